/*
 * Registers the procedures by name, each as a lambda that binds its arguments, mostly trimmed,
 * into parameterised SQL and returns a Recordset. Every request monitor shares one open-line test:
 * kOpenTest, with kOpenLine adding the bound revenue code in front. patientJoin picks the patient
 * table for each Kind. anyOpen answers yes or no with one row, while openCount counts patients.
 * Procedures that take a date parse it through dayOf and bind a half-open range from that day to
 * the next. The two writing procedures run their statements inside a db::Transaction and commit
 * only after every statement has succeeded.
 */
#include "database/procedures/AllProcedures.h"
#include "database/procedures/MonitorProcedures.h"
#include "database/procedures/ProcHelpers.h"
#include "platform/AppError.h"
#include "platform/db/Procedures.h"
#include <QDate>

// The procedures the console's monitors poll, and those of the discharge notices, the station return
// confirmations and the package requests of the sister system. The polls run every few seconds on every
// workstation, so each one reads only the open rows through a partial index.

namespace rv::database::procedures {

namespace {

// A station request line still waiting for the pharmacy: not issued, not closed and not cancelled
// (refill orders wait in the refill list instead).
// "c.IssuedDate IS NULL" lets the planner use the partial index of open lines.
// The same test is kept by the triggers of STATION's tbNurseCommOpenLines: change both together.
const QString kOpenTest = QStringLiteral(
    "c.IssuedDate IS NULL AND COALESCE(c.ChargeSlip, '') = '' "
    "AND COALESCE(c.RecordStatus, '') NOT IN ('X', 'C') AND COALESCE(c.isRefill, 0) = 0");
// Because the revenue placeholder comes first, any query that appends more conditions after
// kOpenLine must bind the revenue code before their values, as Pharma_CheckWithPending does.
const QString kOpenLine = QStringLiteral("c.RevenueID = ? AND ") + kOpenTest;

// Needs tbMaster joined as alias m. With LastName 'Cruz', FirstName 'Ana' and no middle name, the
// concatenation is 'Cruz, Ana ', and TRIM turns it into 'Cruz, Ana'.
const QString kFullName = QStringLiteral(
    "TRIM(COALESCE(m.LastName, '') || ', ' || COALESCE(m.FirstName, '') || ' ' || COALESCE(m.MiddleName, ''))");

// Chooses the patient table a monitor filters by; ER is a narrower filter over the same
// out-patient table as Out.
enum class Kind { In, Out, ER };

// Returns a JOIN fragment that refers to the request alias c, so it can only follow a FROM that
// names tbNurseCommunicationFile as c.
QString patientJoin(Kind kind) {
    switch (kind) {
    case Kind::In: return QStringLiteral("JOIN PATIENT_DATA..tbPatient p ON p.IDNum = c.IDNum");
    case Kind::Out: return QStringLiteral("JOIN PATIENT_DATA..tbOutPatient p ON p.IDNum = c.IDNum");
    case Kind::ER:
        // Because the Out join has no such exclusion, ER patients are also found by the Out
        // monitors.
        return QStringLiteral("JOIN PATIENT_DATA..tbOutPatient p ON p.IDNum = c.IDNum "
                              "AND (COALESCE(p.ERNum, 0) <> 0 OR p.PatientType = 'E')");
    }
    // Reached only for a value outside the enum; the empty fragment would leave the query with no
    // patient join at all.
    return {};
}

// One row when any patient of the kind has an open line. Straight from the open lines, so the search
// stops at the first match instead of first gathering every patient.
Recordset anyOpen(Connection& c, const QString& revenue, Kind kind) {
    // The single bound value is the revenue code for kOpenLine's placeholder. Callers read an
    // empty result as "nothing open" and one row as "something open".
    return c.query(QStringLiteral("SELECT c.IDNum FROM STATION..tbNurseCommunicationFile c ") + patientJoin(kind) +
                       QStringLiteral(" WHERE ") + kOpenLine + QStringLiteral(" LIMIT 1"),
                   {revenue.trimmed()});
}

// The number of patients of the kind with open lines, as the console's list shows them. Written as a
// join so that the planner starts from the smaller side: few out-patients are probed in the open
// lines' index instead of every open line being read.
// In-patients are counted from the open lines per patient that the triggers keep: one row per patient
// rather than every open line.
Recordset openCount(Connection& c, const QString& revenue, Kind kind) {
    // The per-patient table is filtered on OpenLines > 0, so rows left at zero by the triggers are
    // not counted.
    if (kind == Kind::In)
        return c.query(QStringLiteral("SELECT COUNT(*) AS reqCount FROM STATION..tbNurseCommOpenLines x "
                                      "JOIN PATIENT_DATA..tbPatient p ON p.IDNum = x.IDNum "
                                      "WHERE x.RevenueID = ? AND x.OpenLines > 0"),
                       {revenue.trimmed()});
    // GROUP BY c.IDNum leaves one row per patient, so a patient with three open lines adds 1, not
    // 3, to reqCount.
    return c.query(QStringLiteral("SELECT COUNT(*) AS reqCount FROM (SELECT c.IDNum FROM STATION..tbNurseCommunicationFile c ") +
                       patientJoin(kind) + QStringLiteral(" WHERE ") + kOpenLine + QStringLiteral(" GROUP BY c.IDNum) x"),
                   {revenue.trimmed()});
}

// "MM/dd/yyyy" (as the windows send dates) to the ISO day; raises on anything else.
QDate dayOf(const QString& text) {
    // The text is trimmed first, so padded values from fixed-width fields still parse.
    QDate d = QDate::fromString(text.trimmed(), QStringLiteral("MM/dd/yyyy"));
    // Only the first 10 characters are tried as an ISO date, so a value such as a date followed by
    // a time still yields its day.
    if (!d.isValid()) d = QDate::fromString(text.trimmed().left(10), QStringLiteral("yyyy-MM-dd"));
    // The message reads like the server's own date-conversion error and carries kReRaiseNumber.
    if (!d.isValid())
        throw AppError(kReRaiseNumber, QStringLiteral("Connection"),
                       QStringLiteral("Conversion failed when converting date from character string."));
    return d;
}
// Dates are bound as yyyy-MM-dd text, and the half-open ranges below compare against these
// strings.
QString isoDay(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// The refill list's own procedure, when the hospital has one: the pending refills are its current list.
Recordset currentRefills(Connection& c) {
    // When no procedure of that name is registered, the result is an empty Recordset, so both
    // refill monitors report nothing pending.
    if (!db::Procedures::instance().find(QStringLiteral("Pharma_PrescriptionList"))) return Recordset();
    // The arguments are option 1, take-home "0" and no search, which is the refill list of today's
    // open orders as prescriptionList builds it.
    return c.call(QStringLiteral("Pharma_PrescriptionList"), {QStringLiteral("1"), QStringLiteral("0"), QString()});
}

}  // namespace

QString openRequestLineCondition() { return kOpenLine; }
QString openRequestLineTest() { return kOpenTest; }

void registerMonitorProcedures() {
    // ---- Request monitors.
    add("PharmaCsr_Check_Communication_In", {text("@RevenueID", 2)},
        [](Connection& c, ProcArgs& a) { return anyOpen(c, a.text(0), Kind::In); });
    add("PharmaCsr_Check_Communication_Out", {text("@RevenueID", 2)},
        [](Connection& c, ProcArgs& a) { return anyOpen(c, a.text(0), Kind::Out); });
    add("PharmaCsr_Check_Communication_Out_ER", {text("@RevenueID", 2)},
        [](Connection& c, ProcArgs& a) { return anyOpen(c, a.text(0), Kind::ER); });
    add("PharmaCsr_Check_Communication_In_Count", {text("@RevenueID", 2)},
        [](Connection& c, ProcArgs& a) { return openCount(c, a.text(0), Kind::In); });
    add("PharmaCsr_Check_Communication_Out_Count", {text("@RevenueID", 2)},
        [](Connection& c, ProcArgs& a) { return openCount(c, a.text(0), Kind::Out); });
    add("PharmaCsr_Check_Communication_Out_Count_ER", {text("@RevenueID", 2)},
        [](Connection& c, ProcArgs& a) { return openCount(c, a.text(0), Kind::ER); });
    // The revenue argument is accepted but not used; refills are not split by department here.
    add("Pharma_Check_Communication_Refill", {text("@RevenueID", 2)}, [](Connection& c, ProcArgs&) {
        Recordset rs = currentRefills(c);
        // Returns one row with Pending = 1 when the refill list has any row, and no rows
        // otherwise, matching the shape anyOpen gives the other monitors.
        return rs.empty() ? Recordset() : Recordset({QStringLiteral("Pending")}, {{1}});
    });
    add("Pharma_Check_Communication_Refill_Count", {text("@RevenueID", 2)}, [](Connection& c, ProcArgs&) {
        // Counts rows of the refill list, which holds one row per out-patient and doctor, not one
        // row per line.
        return Recordset({QStringLiteral("reqCount")}, {{currentRefills(c).RecordCount()}});
    });

    // ---- Alerts: lots at a pharmacy location that expire within 90 days of the server's date.
    add("sp_inv_PharmaExpiringDrugs", {}, [](Connection& c, ProcArgs&) {
        // With the server's day at D, limit is D+90. The bound value is D+91 and the test is <, so
        // lots expiring at any time on day D+90 are included.
        const QDate limit = db::serverClockNow().date().addDays(90);
        return c.query(QStringLiteral("SELECT e.ItemID, COALESCE(i.ItemName, '') AS ItemName, e.LocationID, e.LotNo, "
                                      "e.ExpiryDate, e.Quantity FROM tbInvLotExpiry e "
                                      "LEFT JOIN tbInvMaster i ON i.ItemID = e.ItemID "
                                      "WHERE e.ExpiryDate < ? AND e.Quantity > 0 ORDER BY e.ExpiryDate"),
                       {isoDay(limit.addDays(1))});
    });

    // ---- Discharge notices.
    add("Pharma_LoadDischargeNotice", {text("@DepartmentID", 2)}, [](Connection& c, ProcArgs& a) {
        // The clearance is left-joined, so cleared patients still appear, with their ClearDate.
        // ORDER BY NoticeDate IS NULL puts undated notices after the dated ones, because false
        // sorts before true.
        return c.query(QStringLiteral("SELECT ") + kFullName +
                           QStringLiteral(" AS PatientName, p.RoomID AS RoomID, n.IDNum AS IDNum, n.DischargeNurse AS "
                                          "DischargeNurse, n.NoticeDate AS NoticeDate, cl.ClearDate AS ClearDate "
                                          "FROM STATION..tbNurseDischargeNotice n "
                                          "JOIN PATIENT_DATA..tbPatient p ON p.IDNum = n.IDNum "
                                          "LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = p.HospNum "
                                          "LEFT JOIN tbPharmaClearance cl ON cl.IDNum = n.IDNum AND cl.DepartmentID = n.RevenueID "
                                          "WHERE n.RevenueID = ? AND p.BillingDate IS NULL ORDER BY n.NoticeDate IS NULL, n.NoticeDate, n.IDNum"),
                       {a.text(0).trimmed()});
    });
    // Unlike the list above, this count leaves out patients who are already cleared, so it can be
    // smaller than the list's row count.
    add("Pharma_LoadDischargeNoticeCount", {text("@DepartmentID", 2)}, [](Connection& c, ProcArgs& a) {
        return c.query(QStringLiteral("SELECT COUNT(*) AS RecCount FROM STATION..tbNurseDischargeNotice n "
                                      "JOIN PATIENT_DATA..tbPatient p ON p.IDNum = n.IDNum "
                                      "WHERE n.RevenueID = ? AND p.BillingDate IS NULL AND NOT EXISTS "
                                      "(SELECT 1 FROM tbPharmaClearance cl WHERE cl.IDNum = n.IDNum AND "
                                      "cl.DepartmentID = n.RevenueID)"),
                       {a.text(0).trimmed()});
    });
    add("Pharma_LoadDischargeNoticePatient", {text("@IDNum", 15), text("@DepartmentID", 2)},
        [](Connection& c, ProcArgs& a) {
            // When a patient has several notices from the same department, only the most recent
            // one by NoticeDate is returned.
            return c.query(
                QStringLiteral("SELECT m.LastName, m.FirstName, m.MiddleName, p.HospNum, n.IDNum, p.AdmDate, "
                               "TRIM(COALESCE(d.LastName, '') || ', ' || COALESCE(d.FirstName, '')) AS Doctor, p.RoomID, "
                               "n.NoticeDate, n.OrderedDate, n.DischargeNurse, n.Remarks, cl.UserID, cl.ClearDate, "
                               "cl.ClearRemarks FROM STATION..tbNurseDischargeNotice n "
                               "JOIN PATIENT_DATA..tbPatient p ON p.IDNum = n.IDNum "
                               "LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = p.HospNum "
                               "LEFT JOIN BUILD_FILE..tbCoDoctor d ON d.DoctorID = p.DoctorID "
                               "LEFT JOIN tbPharmaClearance cl ON cl.IDNum = n.IDNum AND cl.DepartmentID = n.RevenueID "
                               "WHERE n.IDNum = ? AND n.RevenueID = ? ORDER BY n.NoticeDate DESC LIMIT 1"),
                {a.text(0).trimmed(), a.text(1).trimmed()});
        });
    add("Pharma_CheckWithPending", {text("@IDNum", 15), text("@RevenueID", 2)}, [](Connection& c, ProcArgs& a) {
        // The revenue code is bound first and the IDNum second, because kOpenLine's placeholder
        // precedes the appended IDNum test.
        return c.query(QStringLiteral("SELECT COUNT(*) AS total FROM STATION..tbNurseCommunicationFile c WHERE ") + kOpenLine +
                           QStringLiteral(" AND c.IDNum = ?"),
                       {a.text(1).trimmed(), a.text(0).trimmed()});
    });
    // Clearing twice (two workstations at once) leaves one clearance row.
    add("Pharma_ClearPatientForDischarge",
        {text("@IDNum", 15), text("@DepartmentID", 2), text("@UserID", 10), text("@Remarks", 500)},
        [](Connection& c, ProcArgs& a) {
            const QString id = a.text(0).trimmed();
            // An empty admission number is refused before any transaction is opened.
            if (id.isEmpty())
                throw AppError(kReRaiseNumber, QStringLiteral("Pharma_ClearPatientForDischarge"),
                               QStringLiteral("No admission to clear."));
            db::Transaction t(c);
            // The insert happens only when no row exists yet for this admission and department,
            // which is why the id and the department are bound a second time for the NOT EXISTS
            // test. The remarks are stored untrimmed.
            c.execute(QStringLiteral("INSERT INTO tbPharmaClearance (IDNum, DepartmentID, UserID, ClearDate, ClearRemarks) "
                                     "SELECT ?, ?, ?, GETDATE(), ? WHERE NOT EXISTS (SELECT 1 FROM tbPharmaClearance "
                                     "WHERE IDNum = ? AND DepartmentID = ?)"),
                      {id, a.text(1).trimmed(), a.text(2).trimmed(), a.text(3), id, a.text(1).trimmed()});
            t.commit();
            return Recordset();
        });
    // Returns every notice for the admission across all departments, with no billing filter, so
    // the caller sees each department that holds one.
    add("Pharma_LoadDischargeNoticeWarning", {text("@IDNum", 15)}, [](Connection& c, ProcArgs& a) {
        return c.query(QStringLiteral("SELECT IDNum, RevenueID, NoticeDate FROM STATION..tbNurseDischargeNotice "
                                      "WHERE IDNum = ?"),
                       {a.text(0).trimmed()});
    });

    // ---- Station return requests.
    add("Pharma_ConfirmReturnMeds", {}, [](Connection& c, ProcArgs&) {
        // GROUP BY returns each unconfirmed credit memo once, however many item lines it has.
        return c.query(QStringLiteral("SELECT CreditMemo FROM tbPharmaCommunication WHERE COALESCE(RecordStatus, '') = '' "
                                      "AND CreditMemo IS NOT NULL GROUP BY CreditMemo"));
    });
    add("Pharma_CreditMemoCommunication",
        {text("@Type", 1), text("@Search", 50), text("@StartDate", 10), text("@EndDate", 10)},
        [](Connection& c, ProcArgs& a) {
            // Type 1 keeps unconfirmed lines and type 2 keeps confirmed ('C') lines. Any other
            // value, including non-numeric text (which toInt turns into 0), adds no status filter.
            const int type = a.text(0).trimmed().toInt();
            // Both dates are parsed before any query runs, so an invalid date raises. The end date
            // is made inclusive by binding the following day with <.
            QVariantList params{isoDay(dayOf(a.text(2))), isoDay(dayOf(a.text(3)).addDays(1))};
            // The patient name is taken from whichever record matches: the in-patient, then the
            // out-patient, then the hospital number stored on the request.
            QString sql = QStringLiteral(
                              "SELECT r.IDNum AS AdmNum, %1 AS Patients, r.ChargeSlip, r.CreditMemo, r.ItemID AS Code, "
                              "COALESCE(i.ItemName, '') AS Description, r.QtyIssued AS Issued, r.QtyReturned AS Returned, "
                              "r.Amount, COALESCE(r.RecordStatus, '') AS Status, r.RequestDate AS ReturnedDate, "
                              "r.RequestBy AS ReturnedBy, r.ProcessDate AS ConfirmedDate, r.ProcessBy AS ConfirmedBy "
                              "FROM tbPharmaCommunication r "
                              "LEFT JOIN PATIENT_DATA..tbPatient p ON p.IDNum = r.IDNum "
                              "LEFT JOIN PATIENT_DATA..tbOutPatient o ON o.IDNum = r.IDNum "
                              "LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = COALESCE(p.HospNum, o.HospNum, r.HospNum) "
                              "LEFT JOIN tbInvMaster i ON i.ItemID = r.ItemID "
                              "WHERE r.CreditMemo IS NOT NULL AND r.RequestDate >= ? AND r.RequestDate < ?")
                              .arg(kFullName);
            if (type == 1) sql += QStringLiteral(" AND COALESCE(r.RecordStatus, '') = ''");
            if (type == 2) sql += QStringLiteral(" AND r.RecordStatus = 'C'");
            const QString search = a.text(1).trimmed();
            if (!search.isEmpty()) {
                // The same pattern is bound once for each of the three LIKE tests, after the two
                // dates, in the order the tests appear.
                sql += QStringLiteral(" AND (r.IDNum LIKE ? ESCAPE '\\' OR r.CreditMemo LIKE ? ESCAPE '\\' OR ") + kFullName +
                       QStringLiteral(" LIKE ? ESCAPE '\\')");
                for (int i = 0; i < 3; ++i) params << db::likeContains(search);
            }
            sql += QStringLiteral(" ORDER BY r.CreditMemo, r.ItemID");
            return c.query(sql, params);
        });

    // ---- Package requests of the sister system.
    add("Pharma_CheckKVRTRequest", {text("@RevenueID", 2), text("@Date", 10)}, [](Connection& c, ProcArgs& a) {
        // Returns at most one pending charge slip, so the caller learns only whether any request
        // is pending that day.
        const QDate d = dayOf(a.text(1));
        return c.query(QStringLiteral("SELECT ChargeSlip FROM tbPharmaPackageRequest WHERE RevenueID = ? AND "
                                      "RequestDate >= ? AND RequestDate < ? AND COALESCE(Status, '') = '' LIMIT 1"),
                       {a.text(0).trimmed(), isoDay(d), isoDay(d.addDays(1))});
    });
    add("Pharma_GetKVRTRequest_Header",
        {text("@RevenueID", 2), text("@Date", 10), text("@Pending", 1), text("@Search", 50)},
        [](Connection& c, ProcArgs& a) {
            const QDate d = dayOf(a.text(1));
            // The parameters follow the order of the placeholders: revenue, day start, next day
            // start, and then any search patterns appended below.
            QVariantList params{a.text(0).trimmed(), isoDay(d), isoDay(d.addDays(1))};
            QString sql = QStringLiteral("SELECT r.HospNum, r.IDNum, ") + kFullName +
                          QStringLiteral(" AS PatientName, COALESCE(r.Company, '') AS Company, r.ChargeSlip "
                                         "FROM tbPharmaPackageRequest r LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = r.HospNum "
                                         "WHERE r.RevenueID = ? AND r.RequestDate >= ? AND r.RequestDate < ?");
            // Only the exact text "1" restricts the list to pending requests; any other value
            // lists all requests for the day.
            if (a.text(2).trimmed() == QStringLiteral("1")) sql += QStringLiteral(" AND COALESCE(r.Status, '') = ''");
            const QString search = a.text(3).trimmed();
            if (!search.isEmpty()) {
                sql += QStringLiteral(" AND (r.ChargeSlip LIKE ? ESCAPE '\\' OR COALESCE(m.LastName, '') LIKE ? ESCAPE '\\')");
                params << db::likeContains(search) << db::likeContains(search);
            }
            sql += QStringLiteral(" ORDER BY r.RequestDate, r.ChargeSlip");
            return c.query(sql, params);
        });
    add("Pharma_GetKVRTRequest_Details", {text("@ChargeSlip", 20), text("@Pending", 1)}, [](Connection& c, ProcArgs& a) {
        // Mark is always returned blank. Status shows PENDING for a blank Status value and
        // PROCESSED for any other value.
        QString sql = QStringLiteral("SELECT '' AS Mark, d.ChargeSlip, d.ItemID, COALESCE(i.ItemName, '') AS ItemName, "
                                     "d.Quantity, d.Amount, CASE WHEN COALESCE(d.Status, '') = '' THEN 'PENDING' "
                                     "ELSE 'PROCESSED' END AS Status FROM tbPharmaPackageRequestDetail d "
                                     "LEFT JOIN tbInvMaster i ON i.ItemID = d.ItemID WHERE d.ChargeSlip = ?");
        // As in the header query, "1" limits the lines to pending ones.
        if (a.text(1).trimmed() == QStringLiteral("1")) sql += QStringLiteral(" AND COALESCE(d.Status, '') = ''");
        return c.query(sql + QStringLiteral(" ORDER BY d.LineID"), {a.text(0).trimmed()});
    });
    // Marks the request and its lines processed in one transaction; a request processed already (by
    // this or another workstation) is refused, so it is never processed twice.
    add("Pharma_GetKVRTRequest_Process", {text("@ChargeSlip", 20), text("@UserID", 10), text("@RevenueID", 2)},
        [](Connection& c, ProcArgs& a) {
            const QString slip = a.text(0).trimmed();
            db::Transaction t(c);
            const int n = c.execute(QStringLiteral("UPDATE tbPharmaPackageRequest SET Status = 'P', ProcessDate = GETDATE(), "
                                                   "ProcessBy = ? WHERE ChargeSlip = ? AND RevenueID = ? AND "
                                                   "COALESCE(Status, '') = ''"),
                                    {a.text(1).trimmed(), slip, a.text(2).trimmed()});
            // Because the update matches only blank-status rows, a second call for the same slip
            // updates 0 rows and raises. More than one matching request row also raises.
            if (n != 1)
                throw AppError(kReRaiseNumber, QStringLiteral("Pharma_GetKVRTRequest_Process"),
                               QStringLiteral("Package request %1 is not pending.").arg(slip));
            // The lines are matched by charge slip alone, with no revenue test, and only those
            // still pending are marked.
            c.execute(QStringLiteral("UPDATE tbPharmaPackageRequestDetail SET Status = 'P' WHERE ChargeSlip = ? AND "
                                     "COALESCE(Status, '') = ''"),
                      {slip});
            t.commit();
            return Recordset();
        });
}

}  // namespace rv::database::procedures
