// Our procedures of the staging tables the printed documents read, and the choice log.
#include "database/procedures/PostingHelpers.h"
#include "platform/AppError.h"
#include <QRegularExpression>

namespace rv::database::procedures {

namespace {

// Owner keys of the staging tables hold an employee code or a workstation's host id (up to 30
// characters); cut shorter, two workstations with a common prefix would clear each other's rows and
// the reports, which ask for the full key, would find none.
constexpr int kOwnerKeySize = 30;

}  // namespace

// Each print table has an erase keyed by owner, patient and reference, and an append. The appends
// never replace rows, so erasing a slip before appending its lines again keeps a reprint from
// doubling them.
void registerStagingProcedures() {
    add("Pharma_EraseCharge", {text("@strUserID", kOwnerKeySize), text("@strIdNum", 15), text("@strRefNum", 30)},
        [](Connection& c, ProcArgs& a) {
            // Only the rows of this owner for this patient's slip are deleted, so another owner
            // staging the same slip keeps its rows.
            c.execute(QStringLiteral("DELETE FROM tbPharmaChargePrint WHERE UserID = ? AND IdNum = ? AND RefNum = ?"), {a[0], a[1], a[2]});
            return Recordset();
        });
    add("Pharma_EraseCharge_Dump", {text("@strUserID", kOwnerKeySize), text("@strIdNum", 15), text("@strRefNum", 30)},
        [](Connection& c, ProcArgs& a) {
            c.execute(QStringLiteral("DELETE FROM tbPharmaChargePrintDump WHERE UserID = ? AND IdNum = ? AND RefNum = ?"),
                      {a[0], a[1], a[2]});
            return Recordset();
        });
    // The nineteen parameters are declared in the insert's column order because a.values()
    // supplies them by position. A new parameter must go in at the same place in both lists.
    add("Pharma_AppendCharge",
        {text("@strUserID", kOwnerKeySize), text("@strRefNum", 30), text("@strDescription", 200), dbl("@intQuantity"), money("@monAmount"),
         text("@strIdNum", 15), text("@strItemID", 20), money("@monUnitPrice"), money("@monDiscount"), text("@DiscountType", 20),
         text("@Dosage", 100), text("@Nurse", 100), text("@SCNumber", 20), dbl("@DiscountPercentage"), boolean("@isVATExempt"),
         money("@TaxableAmount"), money("@VATAmount"), money("@OrigUnitPrice"), money("@NetAmount")},
        [](Connection& c, ProcArgs& a) {
            c.execute(QStringLiteral("INSERT INTO tbPharmaChargePrint (UserID, RefNum, Description, Quantity, Amount, IdNum, ItemID, "
                                     "UnitPrice, Discount, DiscountType, Dosage, Nurse, SCNumber, DiscountPercentage, isVATExempt, "
                                     "TaxableAmount, VATAmount, OrigUnitPrice, NetAmount) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      a.values());
            return Recordset();
        });
    // The dump append takes thirteen values. Here DiscountPercentage comes before Dosage, matching
    // this table's column list, unlike the main append.
    add("Pharma_AppendCharge_dump",
        {text("@strUserID", kOwnerKeySize), text("@strRefNum", 30), text("@strDescription", 200), dbl("@intQuantity"), money("@monAmount"),
         text("@strIdNum", 15), text("@strItemID", 20), money("@monUnitPrice"), money("@monDiscount"),
         dbl("@DiscountPercentage"), text("@Dosage", 100), text("@Nurse", 100), text("@SCNumber", 20)},
        [](Connection& c, ProcArgs& a) {
            c.execute(QStringLiteral("INSERT INTO tbPharmaChargePrintDump (UserID, RefNum, Description, Quantity, Amount, IdNum, "
                                     "ItemID, UnitPrice, Discount, DiscountPercentage, Dosage, Nurse, SCNumber) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      a.values());
            return Recordset();
        });
    // The patient and reference keys are declared 10 wide here, the same widths Pharma_AppendCM
    // uses for them.
    add("Pharma_EraseCM", {text("@strID", kOwnerKeySize), text("@strIdNum", 10), text("@strRefNum", 10)}, [](Connection& c, ProcArgs& a) {
        c.execute(QStringLiteral("DELETE FROM tbPharmaCMPrint WHERE UserID = ? AND IdNum = ? AND RefNum = ?"), {a[0], a[1], a[2]});
        return Recordset();
    });
    // The money argument @monQuantity fills the Amount column, since the values bind by position
    // against the column list.
    add("Pharma_AppendCM",
        {text("@strUserID", kOwnerKeySize), text("@strRefNum", 10), text("@strDescription", 90), dbl("@intQuantity"), money("@monQuantity"),
         text("@strChargeSlip", 30), integer("@intQtyIssued"), text("@strIdNum", 10)},
        [](Connection& c, ProcArgs& a) {
            c.execute(QStringLiteral("INSERT INTO tbPharmaCMPrint (UserID, RefNum, Description, Quantity, Amount, ChargeSlip, "
                                     "QtyIssued, IdNum) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                      a.values());
            return Recordset();
        });
    add("Pharma_DeleteCashPrint", {text("@strUserID", kOwnerKeySize)}, [](Connection& c, ProcArgs& a) {
        // The cash print is cleared by owner alone, so every slip of that owner goes at once.
        c.execute(QStringLiteral("DELETE FROM tbPharmaCashPrint WHERE UserID = ?"), {a[0]});
        return Recordset();
    });
    // The over-stock answer given for a posted line.
    add("sp_Pharma_LogChoice",
        {text("@strChoice", 50), text("@strItemID", 20), text("@strQuantity", 20), text("@strStock", 20), text("@strEmployeeCode", 10)},
        [](Connection& c, ProcArgs& a) {
            // Choice, quantity and stock are stored as the text given, stamped with the server's
            // time.
            c.execute(QStringLiteral("INSERT INTO tbPharmaChoiceLog (Choice, ItemID, Quantity, Stock, EmployeeCode, LogDate) "
                                     "VALUES (?, ?, ?, ?, ?, GETDATE())"),
                      {a[0], a[1], a[2], a[3], a[4]});
            return Recordset();
        });
    // A company medicine charged at list cost plus a mark-up, beside its stock-card row.
    add("sp_Pharma_Insert_CompanyMeds",
        {text("@strChargeSlip", 30), text("@strHospNum", 15), text("@strIdNum", 15), text("@strItemID", 20),
         money("@monUnitPrice"), dbl("@fltQuantity"), money("@monAmount"), dbl("@fltMarkUp"), money("@monListCost")},
        [](Connection& c, ProcArgs& a) {
            // TransDate takes whatever storedTime gives when no time is passed. The other nine
            // values bind in their declared order.
            c.execute(QStringLiteral("INSERT INTO tbPharmaCompanyMeds (ChargeSlip, HospNum, IdNum, ItemID, UnitPrice, Quantity, "
                                     "Amount, MarkUp, ListCost, TransDate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], storedTime(c, QVariant())});
            return Recordset();
        });
}

}  // namespace rv::database::procedures
