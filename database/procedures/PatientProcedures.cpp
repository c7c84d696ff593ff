// Our procedures of patients and accounts: checks before charging, accounts, out-patient numbers.
#include "database/procedures/PostingHelpers.h"
#include "platform/AppError.h"
#include <QRegularExpression>

namespace rv::database::procedures {

// Fills the shared procedure registry with the patient and account procedures below, each under
// the name and parameter list a client calls it by; the registration order here does not matter,
// since every add() stands alone.
void registerPatientProcedures() {
    // Employees (patient records on an employee account of class "S") whose last or first name starts with
    // the text, or whose hospital number is the text.
    add("Pharma_CompanySearchEmp", {text("@strSearch", 60)}, [](Connection& c, ProcArgs& a) {
        // The trimmed text serves twice: escaped as a name prefix and, unescaped, for the exact
        // hospital-number match.
        QString t = a.text(0).trimmed();
        // The backslash is doubled first so that the escapes added for % and _ are not themselves
        // doubled; user text such as "a_b" becomes the literal prefix "a\_b%". With empty text the
        // pattern is just "%", which lists every employee whose last or first name is not null.
        t.replace(u'\\', QStringLiteral("\\\\")).replace(u'%', QStringLiteral("\\%")).replace(u'_', QStringLiteral("\\_"));
        // Only accounts of class S or FB qualify, through the inner join on the company table. The
        // three parameters fill the last-name prefix, the first-name prefix and the exact hospital
        // number, in that order.
        return c.query(QStringLiteral("SELECT m.HospNum AS HospNum, COALESCE(m.LastName, '') AS LastName, COALESCE(m.FirstName, '') AS FirstName, "
                                      "COALESCE(m.MiddleName, '') AS MiddleName, m.AccountNum AS AccountNum "
                                      "FROM PATIENT_DATA..tbMaster m JOIN BUILD_FILE..tbCoCompany k ON k.AccountNum = m.AccountNum "
                                      "WHERE k.Class IN ('S', 'FB') AND (m.LastName LIKE ? ESCAPE '\\' OR m.FirstName LIKE ? ESCAPE '\\' "
                                      "OR m.HospNum = ?) ORDER BY m.LastName, m.FirstName"),
                       {t + u'%', t + u'%', a.text(0).trimmed()});
    });
    // The billing name and address of an account.
    add("sp_Pars_GetAccountName", {text("@AccountNum", 15)}, [](Connection& c, ProcArgs& a) {
        // An unknown account yields an empty recordset, not a row of blanks.
        return c.query(QStringLiteral("SELECT Company, Address FROM BUILD_FILE..tbCoCompany WHERE AccountNum = ?"), {a[0]});
    });
    add("Radiology_CheckIfHMO", {text("@strIDNum", 15)}, [](Connection& c, ProcArgs& a) {
        // An ID with no row in the HMO table yields an empty recordset.
        return c.query(QStringLiteral("SELECT Class FROM RADIOLOGY..tbHMOPatient WHERE IDNum = ?"), {a[0]});
    });
    add("sp_Bui_GetTorvenaPatient", {text("@strIDNum", 15)}, [](Connection& c, ProcArgs& a) {
        // A null Torvena reads as 0; an ID with no row yields no row at all.
        return c.query(QStringLiteral("SELECT COALESCE(Torvena, 0) AS Torvena FROM Build_File..tbCoTorvenaPatient WHERE IDNum = ?"),
                       {a[0]});
    });
    add("Pharma_CheckClearance", {text("@strIDNum", 15)}, [](Connection& c, ProcArgs& a) {
        return c.query(QStringLiteral("SELECT IDNum, DepartmentID, ClearDate FROM tbPharmaClearance WHERE IDNum = ?"), {a[0]});
    });
    add("Pharma_GetOpdAdmissionDate", {text("@strIDNum", 15)}, [](Connection& c, ProcArgs& a) {
        // SUBSTR keeps the first 10 characters of the stored timestamp, its yyyy-MM-dd day.
        // DateToday is the server's day in the same form, so the two compare as text. The first
        // placeholder is that day and the second the ID, matching the parameter order.
        return c.query(QStringLiteral("SELECT SUBSTR(AdmDate, 1, 10) AS AdmDate, ? AS DateToday "
                                      "FROM PATIENT_DATA..tbOutPatient WHERE IDNum = ?"),
                       {day(c.serverNow()), a[0]});
    });
    add("Pharma_SearchAccount", {text("@strIDNum", 15)}, [](Connection& c, ProcArgs& a) {
        // The ID is looked up among in-patients and out-patients together, and LIMIT 1 keeps a
        // single row. The LEFT JOIN still returns an account that has no company row, with Company
        // as ''.
        return c.query(QStringLiteral("SELECT p.AccountNum AS AccountNum, COALESCE(k.Company, '') AS Company FROM "
                                      "(SELECT AccountNum FROM PATIENT_DATA..tbPatient WHERE IDNum = ? UNION ALL "
                                      " SELECT AccountNum FROM PATIENT_DATA..tbOutPatient WHERE IDNum = ?) p "
                                      "LEFT JOIN BUILD_FILE..tbCoCompany k ON k.AccountNum = p.AccountNum LIMIT 1"),
                       {a[0], a[0]});
    });
    // The station a posted slip came from: the request line that the slip served, else the patient's station.
    add("Pharma_GetStation", {text("@strIDNum", 15), text("@strRefNum", 30)}, [](Connection& c, ProcArgs& a) {
        // A default Recordset is empty, so the fallback below also runs when no reference number
        // is given.
        Recordset rs;
        if (!a.text(1).isEmpty())
            rs = c.query(QStringLiteral("SELECT COALESCE(StationID, '') AS StationID FROM STATION..tbNurseCommunicationFile "
                                        "WHERE IDNum = ? AND ChargeSlip = ? LIMIT 1"),
                         {a[0], a[1]});
        // Reached when the slip matched no request line or no slip was passed. The result can
        // still be empty when the ID is not an admitted patient.
        if (rs.empty())
            rs = c.query(QStringLiteral("SELECT COALESCE(StationID, '') AS StationID FROM PATIENT_DATA..tbPatient WHERE IDNum = ?"),
                         {a[0]});
        return rs;
    });
    // What the account owes for the server's current year: its medicine charges of the year less their
    // discounts billed apart, less what came back of them (returns and adjustments, whenever made). A
    // credit counts for the year of the charge it credits, so one of last year's charges frees nothing of
    // this year's; one written without the account (an earlier version's) counts for the account of the
    // line it credits. A credit whose charge is not on the card counts by its own date, as it always did.
    add("Pharma_GetChargesAccount", {text("@strAccountNum", 15)}, [](Connection& c, ProcArgs& a) {
        // The year comes from the server's clock, so every workstation agrees on which year is
        // current.
        const int year = c.serverNow().date().year();
        // Both bounds are padded to four digits. Year Y gives "Y-01-01" here and "(Y+1)-01-01"
        // below, a half-open range that also catches timestamps late on the year's last day.
        const QString from = QStringLiteral("%1-01-01").arg(year, 4, 10, QLatin1Char('0'));
        const QString to = QStringLiteral("%1-01-01").arg(year + 1, 4, 10, QLatin1Char('0'));
        // Charges count Amount less BilledDiscount, while credits count -ABS(Amount), whatever
        // sign they were stored with: a charge of 100 with 10 billed apart, plus a return stored
        // as +30, sums to 90 - 30 = 60. A credit from the year's start onward counts when a
        // matching PH line (same IdNum, RefNum and ItemID) falls in the year on this account. It
        // also counts when it is on this account, dated in the year, and has no matching charge at
        // all. The eleven parameters follow the placeholders in order, and with nothing matched
        // the result is 0.
        return c.query(QStringLiteral(
                           "SELECT COALESCE(SUM(CASE WHEN s.SummaryCode = 'PC' OR COALESCE(s.PostOrReturn, 0) IN (2, 3) "
                           "THEN -ABS(COALESCE(s.Amount, 0)) ELSE COALESCE(s.Amount, 0) - COALESCE(s.BilledDiscount, 0) END), 0) AS Amount "
                           "FROM tbInvStockCard s WHERE "
                           "(COALESCE(s.SummaryCode, '') <> 'PC' AND COALESCE(s.PostOrReturn, 0) NOT IN (2, 3) AND s.AcctNum = ? "
                           "AND s.TransDate >= ? AND s.TransDate < ?) "
                           "OR ((s.SummaryCode = 'PC' OR COALESCE(s.PostOrReturn, 0) IN (2, 3)) AND s.TransDate >= ? "
                           "AND (s.AcctNum = ? OR COALESCE(s.AcctNum, '') = '') "
                           "AND (EXISTS (SELECT 1 FROM tbInvStockCard i WHERE i.IdNum = s.IdNum AND i.RefNum = s.RefNum "
                           "AND i.ItemID = s.ItemID AND i.SummaryCode = 'PH' AND COALESCE(i.PostOrReturn, 0) NOT IN (2, 3) "
                           "AND i.TransDate >= ? AND i.TransDate < ? AND (s.AcctNum = ? OR i.AcctNum = ?)) "
                           "OR (s.AcctNum = ? AND s.TransDate < ? AND NOT EXISTS (SELECT 1 FROM tbInvStockCard i WHERE i.IdNum = s.IdNum "
                           "AND i.RefNum = s.RefNum AND i.ItemID = s.ItemID AND i.SummaryCode = 'PH' "
                           "AND COALESCE(i.PostOrReturn, 0) NOT IN (2, 3)))))"),
                       {a[0], from, to, from, a[0], from, to, a[0], a[0], a[0], to});
    });
    // The company that pays for a patient; empty when the patient pays for himself.
    add("Pharma_GetCompany", {text("@strIDNum", 15)}, [](Connection& c, ProcArgs& a) {
        // Company is '' when the account is null or equals the hospital number (self-pay), or when
        // the account has no company row. An ID found in neither table yields no row.
        return c.query(QStringLiteral("SELECT CASE WHEN p.AccountNum IS NULL OR p.AccountNum = p.HospNum THEN '' "
                                      "ELSE COALESCE(k.Company, '') END AS Company FROM "
                                      "(SELECT HospNum, AccountNum FROM PATIENT_DATA..tbPatient WHERE IDNum = ? UNION ALL "
                                      " SELECT HospNum, AccountNum FROM PATIENT_DATA..tbOutPatient WHERE IDNum = ?) p "
                                      "LEFT JOIN BUILD_FILE..tbCoCompany k ON k.AccountNum = p.AccountNum LIMIT 1"),
                       {a[0], a[0]});
    });
    add("sp_Build_GetExecutivePackage", {text("@strIDNum", 15)}, [](Connection& c, ProcArgs& a) {
        // A null package reads as ''.
        return c.query(QStringLiteral("SELECT COALESCE(Package, '') AS Package FROM BUILD_FILE..tbCoPatientPackage WHERE IDNum = ?"),
                       {a[0]});
    });
    // Charging on account is closed once the bill is.
    add("Pharma_OkeyCharge", {text("@strIDNum", 15)}, [](Connection& c, ProcArgs& a) {
        // A null Billed counts as not billed, giving OK = 1. An ID absent from tbPatient, such as
        // an out-patient only, yields no row.
        return c.query(QStringLiteral("SELECT CASE WHEN COALESCE(Billed, 0) <> 0 THEN 0 ELSE 1 END AS OK "
                                      "FROM PATIENT_DATA..tbPatient WHERE IDNum = ?"),
                       {a[0]});
    });
    // An out-patient visit can be charged while it is open.
    add("Pharma_OkeyChargeOPD", {text("@strIDNum", 15)}, [](Connection& c, ProcArgs& a) {
        // A visit counts as open when RecordStatus is null or empty; a row comes back only then.
        return c.query(QStringLiteral("SELECT IDNum FROM PATIENT_DATA..tbOutPatient WHERE IDNum = ? AND COALESCE(RecordStatus, '') = ''"),
                       {a[0]});
    });
    add("Pharma_MasterPatientInfo", {text("@strHospNum", 15)}, [](Connection& c, ProcArgs& a) {
        const QString today = day(c.serverNow());
        // Age is the difference of the birth year and the server's year, less 1 when today's
        // "MM-dd" text sorts before the birthday's. With a year difference of 34, today at "03-01"
        // and a birthday at "08-15", the age is 33. This relies on BirthDate being stored
        // zero-padded as yyyy-MM-dd. TRIM drops the trailing space left by an empty middle name.
        return c.query(QStringLiteral(
                           "SELECT TRIM(COALESCE(m.LastName, '') || ', ' || COALESCE(m.FirstName, '') || ' ' || COALESCE(m.MiddleName, '')) "
                           "AS PatientName, m.HospNum AS HospNum, COALESCE(m.Sex, '') AS Sex, "
                           "CASE WHEN m.BirthDate IS NULL OR m.BirthDate = '' THEN '' ELSE CAST(CAST(SUBSTR(?, 1, 4) AS INTEGER) - "
                           "CAST(SUBSTR(m.BirthDate, 1, 4) AS INTEGER) - CASE WHEN SUBSTR(?, 6, 5) < SUBSTR(m.BirthDate, 6, 5) THEN 1 ELSE 0 END "
                           "AS TEXT) END AS Age, "
                           "COALESCE(m.AccountNum, '') AS MasterAccountCode, COALESCE(k.Company, '') AS MasterAccountName "
                           "FROM PATIENT_DATA..tbMaster m LEFT JOIN BUILD_FILE..tbCoCompany k ON k.AccountNum = m.AccountNum "
                           "WHERE m.HospNum = ?"),
                       {today, today, a[0]});
    });
    add("Pharma_GetMedicareType", {text("@strIDNum", 15)}, [](Connection& c, ProcArgs& a) {
        // Empty strings stand in for nulls; an ID with no row yields no row.
        return c.query(QStringLiteral("SELECT COALESCE(MedicareType, '') AS MedicareType, COALESCE(Description, '') AS Description "
                                      "FROM tbPharmaMedicareType WHERE IDNum = ?"),
                       {a[0]});
    });
    add("Pharma_GetPatientTotalCharges", {text("@strIDNum", 15)}, [](Connection& c, ProcArgs& a) {
        // PC rows subtract Amount as stored. HAVING COUNT(*) > 0 makes an ID with no stock-card
        // lines return no row instead of one row holding a NULL total.
        return c.query(QStringLiteral("SELECT SUM(CASE WHEN SummaryCode = 'PC' THEN -Amount ELSE Amount END) AS TotalAmount "
                                      "FROM tbInvStockCard WHERE IdNum = ? HAVING COUNT(*) > 0"),
                       {a[0]});
    });
    add("Pharma_GetRoomClassAndMarkUp", {text("@strIDNum", 15)}, [](Connection& c, ProcArgs& a) {
        // The inner join gives no row when the patient has no room or the room is not in tbCoRoom;
        // a null MarkUp reads as 0.
        return c.query(QStringLiteral("SELECT COALESCE(r.RoomClassID, '') AS RoomClass, COALESCE(r.MarkUp, 0) AS MarkUp "
                                      "FROM PATIENT_DATA..tbPatient p JOIN BUILD_FILE..tbCoRoom r ON r.RoomID = p.RoomID WHERE p.IDNum = ?"),
                       {a[0]});
    });
    // The next out-patient number, drawn in one statement.
    add("sp_aopd_GetNewOPDID", {output(text("@IdNum", 10))}, [](Connection& c, ProcArgs& a) {
        // The first call creates the OPD series at 100001 and each later call raises it by one.
        // The read and the increment happen in one statement, with RETURNING giving back the new
        // value.
        const Recordset rs = c.query(QStringLiteral("INSERT INTO tbPharmaDocumentCounter (Series, Counter) VALUES ('OPD', 100001) "
                                                    "ON CONFLICT(Series) DO UPDATE SET Counter = tbPharmaDocumentCounter.Counter + 1 RETURNING Counter"));
        // The number is handed back as decimal text in the output parameter, for example "100001".
        a.setOutput(QStringLiteral("@IdNum"), QString::number(rs.value(0).toLongLong()));
        // The caller gets nothing but the output parameter.
        return Recordset();
    });
    {
        // Positions in this list are the indices the body reads, so the order must match the
        // clients' call: index 0 is the hospital number, 1 the ID and 2 the account.
        std::vector<ParamDef> params{text("@strHospNum", 15), text("@strIDNum", 15), text("@strAccountNum", 15)};
        // @p4 through @p11 take indices 3 to 10; they are accepted but never stored.
        for (int i = 4; i <= 11; ++i) params.push_back(text(qPrintable(QStringLiteral("@p%1").arg(i)), 50));
        // Patient type sits at index 11.
        params.push_back(text("@strPatientType", 1));
        // @p13 through @p16 take indices 12 to 15, again not stored.
        for (int i = 13; i <= 16; ++i) params.push_back(text(qPrintable(QStringLiteral("@p%1").arg(i)), 50));
        // Indices 16, 17 and 18 are read as the ER number, user and admission time.
        params.push_back(integer("@intERNum"));
        params.push_back(text("@strUserID", 10));
        params.push_back(text("@TransDate", 30));
        add("sp_aopd_Update_tbOutpatient", params, [](Connection& c, ProcArgs& a) {
            // The column order differs from the parameter order: the ID (a[1]) comes before the
            // hospital number (a[0]). When the TransDate text is no date, storedTime() falls back
            // to the server's time.
            c.execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbOutPatient (IDNum, HospNum, AccountNum, PatientType, ERNum, UserID, AdmDate) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                      {a[1], a[0], a[2], a[11], a[16], a[17], storedTime(c, a[18])});
            // The procedure returns no rows.
            return Recordset();
        });
    }
}

}  // namespace rv::database::procedures
