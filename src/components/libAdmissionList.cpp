/*
 * Query for the admitted-patient picker. A row counts as not discharged when DCRDate is null,
 * empty or starts with "1900". The search text is matched against the admission number or the last
 * name, sorted by name and capped at 1000 rows.
 */
#include "components/libAdmissionList.h"

namespace rv::libAdmissionList {

PickListQuery PatientList::query() const {
    return {QStringLiteral("Admitted Patients"), QStringLiteral("SELECT p.IDNum, m.LastName || ', ' || COALESCE(m.FirstName, ''), p.RoomID "
                       "FROM PATIENT_DATA..tbPatient p "
                       "LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = p.HospNum "
                       "WHERE COALESCE(NULLIF(p.DCRDate, ''), '1900') LIKE '1900%' AND (p.IDNum LIKE ? ESCAPE '\\' OR m.LastName LIKE ? ESCAPE '\\') "
                       "ORDER BY m.LastName, m.FirstName LIMIT 1000"),
            {QStringLiteral("Admission"), QStringLiteral("Patient"), QStringLiteral("Room")}, {1400, 4000, 900}, {}, 2};
}

}  // namespace rv::libAdmissionList
