#pragma once
#include "platform/db/Recordset.h"
#include <QString>
#include <optional>

namespace rv {

// The patient record of the cash assessment. The session's one instance is mdlMain.gAssessInfo.
class clsAssessInfo {
public:
    QString Age;
    double MarkUp = 0;
    QString RoomClass, RoomID, MedDescription, MedicareType, CivilStatus, BirthDate, Sex, Barangay, HouseStreet, Address,
        ZipCode, MiddleName, FirstName, LastName, HospNumber, IDnumber;

    db::Recordset PatientList(int option, int option2, const QString& search, const QString& isCurrent);
    // No recordset when nothing matches.
    std::optional<db::Recordset> PatientListCashReturn(const QString& search);
    // Fills the record from the first row; the room, room class and mark-up are emptied first so that a
    // patient without room rows never keeps the previous patient's.
    bool PatientInformationFound(int option, int option2, const QString& search);
    bool GetMedicareType(const QString& key);
    QString GetPatientTotalCharges(const QString& key);
    double GetMaxCharges();
    QString GetGeneric(const QString& itemId);

private:
    void GetRoomNum();
    void GetRoomInfo();
};

}  // namespace rv
