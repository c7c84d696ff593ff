#pragma once
#include "components/PickList.h"

namespace rv::libAdmissionList {

// Admitted-patient picker: admissions not yet discharged.
class PatientList : public clsPicker {
public:
    PatientList() : clsPicker(QStringLiteral("libAdmissionList.PatientList")) {}

protected:
    PickListQuery query() const override;
};

}  // namespace rv::libAdmissionList
