#pragma once
#include "platform/db/Recordset.h"
#include <QString>

namespace rv {

// What the posted-items lists read and write of a patient beside the posted lines.

enum class PatientKind { InPatient, OutPatient };

// The pharmacy's senior-citizen flag of an admission (in-patient) or out-patient visit.
struct SeniorFlag {
    bool found = false;  // the admission or visit exists
    bool on = false;
};
SeniorFlag ReadPharmaSeniorFlag(PatientKind kind, const QString& idNum);
void WritePharmaSeniorFlag(PatientKind kind, const QString& idNum, bool on);

// The patients-med tag of an admission; writing it creates the admission's tag row when it has none.
bool ReadPatientsMed(const QString& idNum);
void WritePatientsMed(const QString& idNum, bool on);

// The senior-citizen ID and booklet number of a patient (by hospital number); a missing value is empty.
struct SeniorCitizenCard {
    bool found = false;
    QString id, booklet;
};
SeniorCitizenCard ReadSeniorCitizenCard(const QString& hospNum);
void UpdateSeniorCitizenCard(const QString& hospNum, const QString& id, const QString& booklet);

// Age and sex of a patient as the drug profile prints them; found false when the patient is unknown.
struct PatientCategory {
    bool found = false;
    QString age, sex;
};
PatientCategory GetPatientsCategory(const QString& idNum);

// The paid pharmacy cash lines of a patient (id and name as stored on the sale), in the columns of the
// cash list: 0 date, 1 reference, 2 issued by, 3 drug name, 4 code, 5 "Issued", 6 quantity, 7 amount,
// 8 discount, 9 empty, 10 user id, 11 "PH", 12 "*" for a card discount ("CF"), 13 unit amount,
// 14 remarks, 15 quantity.
db::Recordset LoadCashList(const QString& idNum, const QString& patientName);

}  // namespace rv
