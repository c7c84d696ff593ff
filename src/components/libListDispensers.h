#pragma once
#include "components/Component.h"

namespace rv::libListDispensers {

// Dispenser picker.
class DispenserList : public clsComponent {
public:
    DispenserList() : clsComponent(QStringLiteral("libListDispensers.DispenserList")) {}
};

}  // namespace rv::libListDispensers
