/*
 * Supplies the out-patient picker's query: visits matched by visit number or patient last name,
 * newest admission first, capped at 1000 rows, with no leading arguments.
 */
#include "components/libOPDList.h"

namespace rv::libOPDList {

PickListQuery OPDList::query() const {
    return {QStringLiteral("Out-Patients"), QStringLiteral("SELECT o.IDNum, m.LastName || ', ' || COALESCE(m.FirstName, ''), o.AdmDate "
                       "FROM PATIENT_DATA..tbOutPatient o "
                       "LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = o.HospNum "
                       "WHERE o.IDNum LIKE ? ESCAPE '\\' OR m.LastName LIKE ? ESCAPE '\\' "
                       "ORDER BY o.AdmDate DESC LIMIT 1000"),
            {QStringLiteral("OPD No."), QStringLiteral("Patient"), QStringLiteral("Date")}, {1400, 4000, 1800}, {}, 2};
}

}  // namespace rv::libOPDList
