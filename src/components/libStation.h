#pragma once
#include "components/Component.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

namespace rv::libStation {

// The nursing stations, as the console's category tree lists them.
class clsStation : public clsComponent {
public:
    clsStation() : clsComponent(QStringLiteral("libStation.clsStation")) {}

    // Active stations with the fields StationID and Station, by station id.
    db::Recordset List() {
        return conn().query(QStringLiteral("SELECT StationID, Station FROM BUILD_FILE..tbCoStation "
                                           "WHERE COALESCE(Status, 'A') = 'A' ORDER BY StationID"));
    }
};

}  // namespace rv::libStation
