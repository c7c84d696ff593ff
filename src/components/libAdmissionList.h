#pragma once
#include "components/Component.h"

namespace rv::libAdmissionList {

// Admitted-patient picker.
class PatientList : public clsComponent {
public:
    PatientList() : clsComponent(QStringLiteral("libAdmissionList.PatientList")) {}
};

}  // namespace rv::libAdmissionList
