#pragma once
#include "components/Component.h"

namespace rv::libOPD {

// Out-patient visit look-up: Search loads the visit; a failed search empties the fields.
class OPDPatient : public clsComponent {
public:
    OPDPatient() : clsComponent(QStringLiteral("libOPD.OPDPatient")) {}
    bool Search(const QString& opdNumber);
    QString OPDNumber, PatientName, HospitalNumber, Sex, Age, DoctorCode, Doctor, AccountNumber, AccountName;
    bool SeniorCitizen = false;  // the patient master's senior-citizen mark
};

}  // namespace rv::libOPD
