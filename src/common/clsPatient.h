#pragma once
#include <QString>

namespace rv {

// The patient master record the charge windows look up by hospital number, with two checks on an
// admission. The session's one instance is mdlMain.gPatientInfo.
class clsPatient {
public:
    QString MasterAccountCode, MasterAccountName, HospitalNumber;
    // Fills the record from the first row found; a number not on file leaves it as it was.
    bool Search(const QString& hospNum);
    QString Age, Sex, PatientName, PatientInitial;
    // Open credit-memo request lines ('PC', not posted, no record status) of the admission.
    bool checkPatientCMPendingRequest(const QString& idNum);
    // The admission's bill is closed (it has a billing date).
    bool isBilled(const QString& idNum);
};

}  // namespace rv
