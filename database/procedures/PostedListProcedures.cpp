// Our procedures of the posted-items lists and their reprints: the lines posted under a credit memo or
// adjustment slip, the lines of a paid cash sale, and a patient's age and sex.
#include "database/procedures/AllProcedures.h"
#include "database/procedures/ProcHelpers.h"

namespace rv::database::procedures {

namespace {

// The name of an employee by code, for the encoder and dispenser of a slip.
QString employeeName(const char* codeExpr) {
    return QStringLiteral("(SELECT COALESCE(NULLIF(e.Name, ''), TRIM(COALESCE(e.FirstName, '') || ' ' || COALESCE(e.LastName, ''))) "
                          "FROM PASSWORD..tbpasswordmain e WHERE e.EmployeeId = %1 LIMIT 1)")
        .arg(QLatin1String(codeExpr));
}

}  // namespace

void registerPostedListProcedures() {
    // The credits of a credit memo (returns) or of an adjustment slip, one row per line; refnum is the
    // charge slip the credited item was issued on. UserID is the workstation that posted them.
    add("Pharma_GetCMPrint", {text("@strIDNum", 15), text("@strRefNum", 30)}, [](Connection& c, ProcArgs& a) {
        return c.query(QStringLiteral("SELECT COALESCE(NULLIF(s.Sequence, ''), s.UserID, '') AS UserID, "
                                      "COALESCE(%1, '') AS DispenserName, COALESCE(%2, s.UserID, '') AS Encoder, "
                                      "s.ItemID AS ItemID, s.Quantity AS Quantity, s.Amount AS Amount, s.RefNum AS refnum "
                                      "FROM tbInvStockCard s WHERE s.IdNum = ? AND s.CreditMemoNum = ? "
                                      "AND (COALESCE(s.PostOrReturn, 0) IN (2, 3) OR s.SummaryCode = 'PC') "
                                      "ORDER BY s.SequenceNumber")
                           .arg(employeeName("CAST(s.DispenserCode AS TEXT)"), employeeName("s.UserID")),
                       {a.text(0).trimmed(), a.text(1).trimmed()});
    });
    // The paid pharmacy lines of one cash sale, as they were sold.
    add("Pharma_GetCashReprint", {text("@strRefNum", 30)}, [](Connection& c, ProcArgs& a) {
        return c.query(QStringLiteral(
                           "SELECT COALESCE(a.UserID, '') AS UserID, "
                           "COALESCE((SELECT TRIM(COALESCE(d.LastName, '') || ', ' || COALESCE(d.FirstName, '') || ' ' || "
                           "COALESCE(d.MiddleName, '')) FROM BUILD_FILE..tbCoDoctor d WHERE d.DoctorID = a.DoctorID LIMIT 1), '') AS Doctor, "
                           "TRIM(COALESCE(m.ItemName, a.ItemID) || ' ' || COALESCE(m.ItemDesc, '')) AS Description, "
                           "a.Quantity AS Quantity, a.Amount AS Amount, a.ItemID AS ItemID, COALESCE(a.UnitPrice, 0) AS UnitPrice, "
                           "COALESCE(a.Discount, 0) AS Discount, COALESCE(a.DiscountType, '') AS DiscountType, "
                           "COALESCE(a.SCNumber, '') AS SCNumber "
                           "FROM BILLING..tbCashAssessment a LEFT JOIN tbInvMaster m ON m.ItemID = a.ItemID "
                           "WHERE a.RefNum = ? AND a.RevenueID = 'PH' ORDER BY a.LineID"),
                       {a.text(0).trimmed()});
    });
    // Age (whole years on the server's date) and sex of an admitted patient or out-patient.
    add("Pharma_GetPharmaPatientsCategory", {text("@strIDNum", 15)}, [](Connection& c, ProcArgs& a) {
        const QString today = c.serverNow().toString(QStringLiteral("yyyy-MM-dd"));
        return c.query(QStringLiteral(
                           "SELECT CASE WHEN m.BirthDate IS NULL OR m.BirthDate = '' THEN '' ELSE CAST(CAST(SUBSTR(?, 1, 4) AS INTEGER) - "
                           "CAST(SUBSTR(m.BirthDate, 1, 4) AS INTEGER) - CASE WHEN SUBSTR(?, 6, 5) < SUBSTR(m.BirthDate, 6, 5) THEN 1 ELSE 0 END "
                           "AS TEXT) END AS Age, COALESCE(m.Sex, '') AS Sex FROM PATIENT_DATA..tbMaster m WHERE m.HospNum = "
                           "(SELECT HospNum FROM PATIENT_DATA..tbPatient WHERE IDNum = ? UNION ALL "
                           "SELECT HospNum FROM PATIENT_DATA..tbOutPatient WHERE IDNum = ? LIMIT 1)"),
                       {today, today, a.text(0).trimmed(), a.text(0).trimmed()});
    });
}

}  // namespace rv::database::procedures
