/*
 * Declares the issued-medicines picker component; it only registers its component name.
 */
#pragma once
#include "components/Component.h"

namespace rv::libIssuedMeds {

// Issued-medicines picker.
class clsIssuedMedicines : public clsComponent {
public:
    clsIssuedMedicines() : clsComponent(QStringLiteral("libIssuedMeds.clsIssuedMedicines")) {}
};

}  // namespace rv::libIssuedMeds
