/*
 * Registers the procedures of the lock screen and the shift window: the employee look-up and
 * search in the password table, the per-employee rights settings and the employee's charge-slip
 * counter. Employee codes are trimmed with vb::Trim before binding, so codes padded by fixed-width
 * fields still match. The settings and counter writes are upserts keyed by the employee, so saving
 * twice overwrites the row rather than adding a second one.
 */
#include "database/procedures/AllProcedures.h"
#include "database/procedures/ConsoleProcedures.h"
#include "database/procedures/ProcHelpers.h"
#include "platform/Vb.h"

namespace rv::database::procedures {

void registerSessionWindowProcedures() {
    // The lock screen's employee row. The stored password stays in the database: the caller checks it
    // through the password verifier, so only the name and the rights text are answered.
    add("Pharma_GetPassword", {text("@EmployeeID", 20), text("@DepartmentID", 10)}, [](Connection& c, ProcArgs& a) {
        // Only active employees are answered, and a null Status counts as 'A'. LIMIT 1 keeps a
        // single row if the code appears more than once in the department.
        return c.query(QStringLiteral("SELECT COALESCE(Name, '') AS Name, COALESCE(Rights, '') AS Rights "
                                      "FROM PASSWORD..tbpasswordmain WHERE EmployeeId = ? AND departmentid = ? "
                                      "AND COALESCE(Status, 'A') = 'A' LIMIT 1"),
                       {vb::Trim(a.text(0)), vb::Trim(a.text(1))});
    });

    // Employees of the pharmacy and of the administration whose code or name contains the text, by
    // name; one row per employee.
    add("Pharma_SearchEmployee", {text("@Search", 50)}, [](Connection& c, ProcArgs& a) {
        // The same pattern is bound for both the code and the name. The statement's ESCAPE clause
        // makes backslash the escape character for it.
        const QString t = db::likeContains(vb::Trim(a.text(0)));
        // Grouping by EmployeeId with MAX(Name) turns an employee listed in both departments into
        // one row. ORDER BY 2, 1 sorts by name, then by code.
        return c.query(QStringLiteral("SELECT EmployeeId AS \"Employee Code\", MAX(COALESCE(Name, '')) AS Name "
                                      "FROM PASSWORD..tbpasswordmain WHERE departmentid IN ('15', '00') "
                                      "AND (EmployeeId LIKE ? ESCAPE '\\' OR Name LIKE ? ESCAPE '\\') "
                                      "GROUP BY EmployeeId ORDER BY 2, 1"),
                       {t, t});
    });

    add("Pharma_SaveEmployeeSettings",
        {text("@EmployeeID", 20), integer("@canManualPosting"), integer("@canProcessRequest"), integer("@canUnitDose"),
         integer("@canReturned"), integer("@canCorrection"), integer("@canViewPostedMeds"), integer("@canDrugInquiry"),
         integer("@canVerification"), integer("@canViewReport")},
        [](Connection& c, ProcArgs& a) {
            // v holds the trimmed code followed by the nine flags, in the order of the column
            // list, because the values are bound by position.
            QVariantList v{vb::Trim(a.text(0))};
            // Each nonzero argument becomes 1, so a 5 saves 1 and a 0 saves 0.
            for (int i = 1; i < 10; ++i) v << (a[i].toLongLong() != 0 ? 1 : 0);
            c.execute(QStringLiteral(
                          "INSERT INTO tbPharmaUserSettings (EmployeeID, canManualPosting, canProcessRequest, canUnitDose, "
                          "canReturned, canCorrection, canViewPostedMeds, canDrugInquiry, canVerification, canViewReport) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT(EmployeeID) DO UPDATE SET "
                          "canManualPosting = excluded.canManualPosting, canProcessRequest = excluded.canProcessRequest, "
                          "canUnitDose = excluded.canUnitDose, canReturned = excluded.canReturned, "
                          "canCorrection = excluded.canCorrection, canViewPostedMeds = excluded.canViewPostedMeds, "
                          "canDrugInquiry = excluded.canDrugInquiry, canVerification = excluded.canVerification, "
                          "canViewReport = excluded.canViewReport"),
                      v);
            return Recordset();
        });

    // The employee's next charge-slip counter (client KQV), as typed in the shift window.
    add("sp_SaveChargeSlipNumber", {text("@ChargeSlip", 30), text("@UserID", 10)}, [](Connection& c, ProcArgs& a) {
        // The typed text is converted with vb::Val and cast to a whole number, which truncates a
        // fraction: 12.9 stores 12.
        const qint64 next = static_cast<qint64>(vb::Val(a.text(0)));
        // This upsert per UserID replaces the counter with the typed value rather than advancing
        // it. Advancing is done by UpdateChargeSlip_PerUser.
        c.execute(QStringLiteral("INSERT INTO tbChargeSlipTerminal (UserID, ChargeSlip) VALUES (?, ?) "
                                 "ON CONFLICT(UserID) DO UPDATE SET ChargeSlip = excluded.ChargeSlip"),
                  {vb::Trim(a.text(1)), next});
        return Recordset();
    });
}

}  // namespace rv::database::procedures
