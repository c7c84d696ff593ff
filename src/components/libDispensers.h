#pragma once
#include "components/Component.h"

namespace rv::libDispensers {

// Dispenser look-up: the pharmacy's employees (department 15) who dispense and check.
class Dispensers : public clsComponent {
public:
    Dispensers() : clsComponent(QStringLiteral("libDispensers.Dispensers")) {}

    // Finds the dispenser with this code; on True, Code and DispenserName hold it, else both are empty.
    bool Search(const QString& code);

    QString Code;
    QString DispenserName;
};

}  // namespace rv::libDispensers
