/*
 * Dispenser look-up that clears both fields before searching, so any false result leaves them
 * empty. A blank code returns false without a query. Only active employees of department 15 match,
 * and at most one row is taken.
 */
#include "components/libDispensers.h"
#include "platform/db/Connection.h"

namespace rv::libDispensers {

bool Dispensers::Search(const QString& code) {
    Code.clear();
    DispenserName.clear();
    const QString key = code.trimmed();
    if (key.isEmpty()) return false;
    const db::Recordset rs = conn().query(
        QStringLiteral("SELECT EmployeeId, Name FROM PASSWORD..tbpasswordmain "
                       "WHERE EmployeeId = ? AND departmentid = '15' AND COALESCE(Status, 'A') = 'A' LIMIT 1"),
        {key});
    if (rs.empty()) return false;
    Code = rs.text(QStringLiteral("EmployeeId"));
    DispenserName = rs.text(QStringLiteral("Name"));
    return true;
}

}  // namespace rv::libDispensers
