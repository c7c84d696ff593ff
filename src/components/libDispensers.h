#pragma once
#include "components/Component.h"

namespace rv::libDispensers {

// Dispenser look-up.
class Dispensers : public clsComponent {
public:
    Dispensers() : clsComponent(QStringLiteral("libDispensers.Dispensers")) {}
};

}  // namespace rv::libDispensers
