#pragma once
#include "components/Component.h"
#include "platform/db/Recordset.h"

namespace rv::libPatient {

// Admitted patient and the console's patient lists.
class Patient : public clsComponent {
public:
    Patient() : clsComponent(QStringLiteral("libPatient.Patient")) {}

    // Loads the admission; answers whether it exists. The fields below are that patient's until the next
    // call; a failed look-up empties them, so no caller can post under the previous patient.
    bool LoadInfo(const QString& admissionId);

    QString AdmissionNumber, HospitalNumber, StationID, Station, PatientName, DoctorID, Doctor, RoomNumber, Room,
        Company, Age, Sex;
    // The billing date "mm/dd/yyyy"; "01/01/1900" while the bill is open.
    QString Billed;
    bool SeniorCitizen = false;

    // Patients with pending nursing-station requests, one row per patient, in the console's list columns.
    // station "" = all; option 2 all patients, 1 one station; sortOrder 1 FIFO, 2 sorted; inOut "I" or "O".
    db::Recordset LoadCommunication(const QString& station, const QString& search, int option, int sortOrder,
                                    const QString& inOut);
    // Patients with unit-dose orders; option 1 all patients, 2 one station.
    db::Recordset ListUnitDosePatients(const QString& station, int option, int sortOrder);

private:
    void clearFields();
};

}  // namespace rv::libPatient
