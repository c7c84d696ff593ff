#pragma once
#include "components/Component.h"

namespace rv::libDosage {

// Dosage look-up.
class clsDosage : public clsComponent {
public:
    clsDosage() : clsComponent(QStringLiteral("libDosage.clsDosage")) {}
};

}  // namespace rv::libDosage
