// Our procedures of unit-dose dispensing: the station's and the pharmacy's side of a discontinued order.
#include "database/procedures/PostingHelpers.h"

namespace rv::database::procedures {

void registerUnitDoseProcedures() {
    // The station's order lines of the item for the admission take the status ('R' = discontinued).
    add("Nurse_UpdateUnitDose", {text("@strIDNum", 15), text("@strItemID", 20), text("@strStatus", 1)},
        [](Connection& c, ProcArgs& a) {
            c.execute(QStringLiteral("UPDATE STATION..tbNurseUnitDose SET RecordStatus = ? WHERE IDNum = ? AND DrugCode = ?"),
                      {a.text(2), a.text(0).trimmed(), a.text(1).trimmed()});
            return Recordset();
        });
    // The pharmacy records who discontinued the order and when.
    add("Drug_UpdateUnitDose", {text("@strIDNum", 15), text("@strItemID", 20), text("@strStatus", 1), text("@strUserID", 10)},
        [](Connection& c, ProcArgs& a) {
            c.execute(QStringLiteral("INSERT INTO tbPharmaUnitDose (IDNum, ItemID, RecordStatus, UserID, DiscDate) "
                                     "VALUES (?, ?, ?, ?, ?)"),
                      {a.text(0).trimmed(), a.text(1).trimmed(), a.text(2), a.text(3), vb::toIso(c.serverNow())});
            return Recordset();
        });
    // The latest discontinue of the item: its date and the employee's name (the code when unknown).
    add("Drug_DiscontinueInfo", {text("@strIDNum", 15), text("@strItemID", 20)}, [](Connection& c, ProcArgs& a) {
        return c.query(QStringLiteral("SELECT u.DiscDate AS DiscDate, COALESCE(NULLIF(TRIM(p.Name), ''), u.UserID, '') AS clsCurrentUser "
                                      "FROM tbPharmaUnitDose u LEFT JOIN PASSWORD..tbpasswordmain p ON p.EmployeeId = u.UserID "
                                      "AND p.departmentid = '15' WHERE u.IDNum = ? AND u.ItemID = ? AND u.RecordStatus = 'R' "
                                      "ORDER BY u.LineID DESC LIMIT 1"),
                       {a.text(0).trimmed(), a.text(1).trimmed()});
    });
}

}  // namespace rv::database::procedures
