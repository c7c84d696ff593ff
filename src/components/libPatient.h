#pragma once
#include "components/Component.h"

namespace rv::libPatient {

// Admitted patient and the console's patient lists.
class Patient : public clsComponent {
public:
    Patient() : clsComponent(QStringLiteral("libPatient.Patient")) {}
};

}  // namespace rv::libPatient
