#pragma once
#include "components/PickList.h"

namespace rv::libOPDListBare {

// Out-patient picker over registered visits and patient master records (a hospital number without a
// visit). MasterOrRegistered tells which kind the last choice was.
class OPDListPrevious : public clsPicker {
public:
    OPDListPrevious() : clsPicker(QStringLiteral("libOPDListBare.OPDListPrevious")) {}
    QString ShowList(const QString& start = QString()) override;
    bool MasterOrRegistered = false;

protected:
    PickListQuery query() const override;
};

}  // namespace rv::libOPDListBare
