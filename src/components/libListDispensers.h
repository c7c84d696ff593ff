#pragma once
#include "components/Component.h"
#include "platform/db/Recordset.h"

namespace rv::libListDispensers {

// Dispenser picker: a modal list of the pharmacy's dispensers.
class DispenserList : public clsComponent {
public:
    DispenserList() : clsComponent(QStringLiteral("libListDispensers.DispenserList")) {}

    // Shows the list filtered by the starting text (code or name prefix); answers the chosen code,
    // or "" when cancelled.
    QString ShowList(const QString& startText);

    // The dispensers whose code or name begins with the text, by name.
    db::Recordset Find(const QString& text);
};

}  // namespace rv::libListDispensers
