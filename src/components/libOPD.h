#pragma once
#include "components/Component.h"

namespace rv::libOPD {

// Out-patient look-up.
class OPDPatient : public clsComponent {
public:
    OPDPatient() : clsComponent(QStringLiteral("libOPD.OPDPatient")) {}
};

}  // namespace rv::libOPD
