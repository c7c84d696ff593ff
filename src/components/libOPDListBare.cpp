/*
 * Offers registered visits and bare patient records in one picker. After a choice, it looks the
 * number up in both tables to tell which kind was chosen.
 */
#include "components/libOPDListBare.h"
#include "platform/db/Connection.h"

namespace rv::libOPDListBare {

PickListQuery OPDListPrevious::query() const {
    // Four LIKE placeholders take the pattern, two per branch; ORDER BY 2 sorts the rows from both
    // branches together by patient name.
    return {QStringLiteral("Out-Patients and Patient Records"),
            QStringLiteral("SELECT o.IDNum, m.LastName || ', ' || COALESCE(m.FirstName, ''), 'Visit' FROM PATIENT_DATA..tbOutPatient o "
                           "LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = o.HospNum "
                           "WHERE o.IDNum LIKE ? ESCAPE '\\' OR m.LastName LIKE ? ESCAPE '\\' "
                           "UNION ALL SELECT m.HospNum, m.LastName || ', ' || COALESCE(m.FirstName, ''), 'Record' "
                           "FROM PATIENT_DATA..tbMaster m WHERE m.HospNum LIKE ? ESCAPE '\\' OR m.LastName LIKE ? ESCAPE '\\' "
                           "ORDER BY 2 LIMIT 1000"),
            {QStringLiteral("Number"), QStringLiteral("Patient"), QStringLiteral("Kind")},
            {1400, 4000, 900},
            {},
            4};
}

QString OPDListPrevious::ShowList(const QString& start) {
    // Reset first, so a cancelled or empty choice leaves it false.
    MasterOrRegistered = false;
    const QString id = clsPicker::ShowList(start);
    if (!id.isEmpty())
        MasterOrRegistered =
            conn().query(QStringLiteral("SELECT IDNum FROM PATIENT_DATA..tbOutPatient WHERE IDNum = ?"), {id}).empty() &&
            !conn().query(QStringLiteral("SELECT HospNum FROM PATIENT_DATA..tbMaster WHERE HospNum = ?"), {id}).empty();
    return id;
}

}  // namespace rv::libOPDListBare
