/*
 * Builds the pharmacy console's patient lists: patients with pending request lines, patients with
 * unit-dose orders, station returns awaiting posting, and admissions whose labels can be
 * reprinted. It also sets and clears a patient's Rx mark. Each list query first aggregates one row
 * per patient in a subquery, then joins the admission or out-patient table, the patient master and
 * the station name. The shared fragments supply the pending-line test, the display name, the date
 * format and the search condition. The Rx mark written by Pharma_RxOn is what the unit-dose list
 * reads to put "(RX)-" before the room.
 */
#include "database/procedures/ConsoleProcedures.h"
#include "database/procedures/AllProcedures.h"
#include "database/procedures/ProcHelpers.h"

namespace rv::database {

namespace {

// A request line still waiting for the pharmacy: not issued, not closed and not cancelled (refill
// orders wait in the refill list instead).
const QString kPendingLine = QStringLiteral(
    "c.RevenueID = 'PH' AND c.IssuedDate IS NULL AND COALESCE(c.ChargeSlip, '') = '' "
    "AND COALESCE(c.RecordStatus, '') NOT IN ('X', 'C') AND COALESCE(c.isRefill, 0) = 0");

// Gives "Last, First Middle" with missing parts treated as empty. The comma is always inserted, so
// a row with no names still yields ",", because TRIM removes only spaces.
const QString kFullName = QStringLiteral(
    "TRIM(COALESCE(m.LastName, '') || ', ' || COALESCE(m.FirstName, '') || ' ' || COALESCE(m.MiddleName, ''))");

// "yyyy-MM-dd HH:mm:ss" as "MM/dd/yyyy HH:mm".
QString shownDate(const QString& col) {
    // Rearranges a text timestamp by character position: month from 6–7, day from 9–10, year from
    // 1–4, and hours and minutes from 12–16. Null values, or values shorter than 16 characters,
    // show as empty rather than as partial dates.
    return QStringLiteral("CASE WHEN %1 IS NULL OR LENGTH(%1) < 16 THEN '' ELSE SUBSTR(%1, 6, 2) || '/' || "
                          "SUBSTR(%1, 9, 2) || '/' || SUBSTR(%1, 1, 4) || ' ' || SUBSTR(%1, 12, 5) END")
        .arg(col);
}

// Returns the search clause and appends its three patterns to params. The clause must be added to
// the SQL at the point where its placeholders follow all earlier ones. An empty search adds
// neither text nor parameters.
QString searchCondition(const QString& search, QVariantList& params) {
    if (search.trimmed().isEmpty()) return {};
    const QString pattern = db::likeContains(search.trimmed());
    for (int i = 0; i < 3; ++i) params << pattern;
    return QStringLiteral(" AND (x.IDNum LIKE ? ESCAPE '\\' OR COALESCE(m.HospNum, '') LIKE ? ESCAPE '\\' OR %1 LIKE ? "
                          "ESCAPE '\\')")
        .arg(kFullName);
}

}  // namespace

// The inner query counts each patient's pending lines, STAT lines (frequency compared trimmed and
// upper-cased) and first request time. The outer query turns those into the list columns.
db::Recordset pendingRequestPatients(db::Connection& c, const QString& station, const QString& search, int option,
                                     int sortOrder, const QString& inOut, bool erOnly) {
    QVariantList params;
    QString lines = QStringLiteral(
                        "SELECT c.IDNum AS IDNum, MIN(c.StationID) AS StationID, MIN(c.RequestDate) AS FirstRequest, "
                        "SUM(CASE WHEN UPPER(TRIM(COALESCE(c.Frequency, ''))) = 'STAT' THEN 1 ELSE 0 END) AS StatLines, "
                        "COUNT(*) AS PendingLines FROM STATION..tbNurseCommunicationFile c WHERE ") +
                    kPendingLine;
    // The station filter sits inside the inner query, so the counts and first request cover only
    // that station's lines. Its parameter is pushed before any search patterns, which appear later
    // in the SQL.
    if (option == 1) {
        lines += QStringLiteral(" AND c.StationID = ?");
        params << station.trimmed();
    }
    lines += QStringLiteral(" GROUP BY c.IDNum");

    // Only "I", after trimming and ignoring case, selects admissions. Any other value, including
    // empty, lists out-patients.
    const bool inPatients = inOut.trimmed().compare(QStringLiteral("I"), Qt::CaseInsensitive) == 0;
    QString sql = QStringLiteral("SELECT COALESCE(m.HospNum, '') AS HospNum, x.IDNum AS IDNum, %1 AS PatientName, ")
                      .arg(kFullName);
    if (inPatients) {
        sql += QStringLiteral("COALESCE(p.RoomID, '') AS Room, ");
    } else {
        // Out-patients show "ER" when they have a non-zero ER number or patient type 'E', and
        // "OPD" otherwise.
        sql += QStringLiteral("CASE WHEN COALESCE(p.ERNum, 0) <> 0 OR p.PatientType = 'E' THEN 'ER' ELSE 'OPD' END "
                              "AS Room, ");
    }
    sql += QStringLiteral("COALESCE(s.Station, '') AS Station, COALESCE(x.StationID, '') AS StationID, ") +
           shownDate(QStringLiteral("x.FirstRequest")) +
           QStringLiteral(" AS RequestDate, CASE WHEN x.StatLines > 0 THEN '*' ELSE '' END AS Stat, "
                          "x.PendingLines AS PendingLines FROM (") +
           lines + QStringLiteral(") x ");
    // An inner join, so patients with pending lines but no row in the chosen patient table are
    // left out.
    sql += inPatients ? QStringLiteral("JOIN PATIENT_DATA..tbPatient p ON p.IDNum = x.IDNum ")
                      : QStringLiteral("JOIN PATIENT_DATA..tbOutPatient p ON p.IDNum = x.IDNum ");
    sql += QStringLiteral("LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = p.HospNum "
                          "LEFT JOIN BUILD_FILE..tbCoStation s ON s.StationID = x.StationID WHERE 1 = 1");
    // The ER limit applies only to out-patients. For admissions erOnly has no effect.
    if (!inPatients && erOnly) sql += QStringLiteral(" AND (COALESCE(p.ERNum, 0) <> 0 OR p.PatientType = 'E')");
    sql += searchCondition(search, params);
    // sortOrder 1 puts the oldest first request on top. Every other value sorts by name, with the
    // patient id breaking ties.
    sql += sortOrder == 1 ? QStringLiteral(" ORDER BY x.FirstRequest, x.IDNum")
                          : QStringLiteral(" ORDER BY PatientName, x.IDNum");
    return c.query(sql, params);
}

// Takes patients with at least one unit-dose order not marked 'R' or 'X', keeps only admissions
// without a billing date, and marks those found in the Rx table. A patient listed twice in that
// table would appear twice, which Pharma_RxOn avoids by inserting only once.
db::Recordset unitDosePatients(db::Connection& c, const QString& station, int option, int sortOrder) {
    QVariantList params;
    QString orders = QStringLiteral(
        "SELECT u.IDNum AS IDNum, MIN(u.OrderDate) AS FirstOrder FROM STATION..tbNurseUnitDose u "
        "WHERE COALESCE(u.RecordStatus, '') NOT IN ('R', 'X') GROUP BY u.IDNum");
    QString sql = QStringLiteral(
                      "SELECT COALESCE(m.HospNum, '') AS HospNum, x.IDNum AS IDNum, %1 AS PatientName, "
                      "CASE WHEN r.IDNum IS NULL THEN COALESCE(p.RoomID, '') ELSE '(RX)-' || COALESCE(p.RoomID, '') END "
                      "AS RoomMark, COALESCE(p.RoomID, '') AS Room, COALESCE(p.StationID, '') AS StationID, "
                      "COALESCE(s.Station, '') AS Station, '' AS Reserved1, '' AS Reserved2 FROM (")
                      .arg(kFullName) +
                  orders +
                  QStringLiteral(") x JOIN PATIENT_DATA..tbPatient p ON p.IDNum = x.IDNum "
                                 "LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = p.HospNum "
                                 "LEFT JOIN BUILD_FILE..tbCoStation s ON s.StationID = p.StationID "
                                 "LEFT JOIN tbPharmaRxPatient r ON r.IDNum = x.IDNum "
                                 "WHERE p.BillingDate IS NULL");
    // Unlike the pending list, the station limit uses option 2 and checks the patient's current
    // station rather than the orders.
    if (option == 2) {
        sql += QStringLiteral(" AND p.StationID = ?");
        params << station.trimmed();
    }
    // Same ordering rule as the pending list: 1 by first order, anything else by name.
    sql += sortOrder == 1 ? QStringLiteral(" ORDER BY x.FirstOrder, x.IDNum") : QStringLiteral(" ORDER BY PatientName, x.IDNum");
    return c.query(sql, params);
}

}  // namespace rv::database

namespace rv::database::procedures {

// Registers the console procedures. Integer arguments are read as numbers and narrowed to int
// before the list builders are called.
void registerConsoleProcedures() {
    // The patient component's request list (in-patients "I" or out-patients "O") and unit-dose list.
    add("Pharma_PatientListPending",
        {text("@StationID", 10), text("@Search", 50), integer("@Option"), integer("@SortOrder"), text("@InOut", 1)},
        [](Connection& c, ProcArgs& a) {
            // The caller's @InOut decides admissions or out-patients. The ER restriction is always
            // off here.
            return pendingRequestPatients(c, a.text(0), a.text(1), static_cast<int>(a.number(2)),
                                          static_cast<int>(a.number(3)), a.text(4), false);
        });
    add("Pharma_UnitDosePatientList", {text("@StationID", 10), integer("@Option"), integer("@SortOrder")},
        [](Connection& c, ProcArgs& a) {
            return unitDosePatients(c, a.text(0), static_cast<int>(a.number(1)), static_cast<int>(a.number(2)));
        });

    // The emergency-room request list: out-patients seen at the emergency room.
    add("Pharma_PatientListPending_ER",
        {text("@StationID", 10), text("@Search", 50), integer("@Option"), integer("@SortOrder"), text("@InOut", 1)},
        [](Connection& c, ProcArgs& a) {
            // The caller's @InOut is ignored. The ER list is always out-patients with the ER
            // restriction on.
            return pendingRequestPatients(c, a.text(0), a.text(1), static_cast<int>(a.number(2)),
                                          static_cast<int>(a.number(3)), QStringLiteral("O"), true);
        });

    // Station return requests waiting to be posted: "_7.1.1" admissions, "_7.2.1" out-patients not yet
    // confirmed, "_7.2.2" out-patients confirmed but not yet posted.
    add("sp_Pharma_LoadPostReturns", {text("@RevenueID", 2), text("@NodeKey", 10)}, [](Connection& c, ProcArgs& a) {
        // "_7.1.1" selects admissions, and every other key selects out-patients. "_7.2.2" lists
        // status 'C' (confirmed), and any other key lists requests with no status yet.
        const QString key = a.text(1).trimmed();
        const bool inPatients = key == QStringLiteral("_7.1.1");
        const bool previous = key == QStringLiteral("_7.2.2");
        QString sql = QStringLiteral(
                          "SELECT COALESCE(r.HospNum, '') AS HospNum, r.IDNum AS IDNum, COALESCE(r.CreditMemo, '') AS "
                          "RequestNum, %1 AS PatientName, COUNT(*) AS Lines, COALESCE(MAX(r.RecordStatus), '') AS "
                          "Status, '' AS Reserved1, '' AS Reserved2, '' AS Reserved3 FROM tbPharmaCommunication r ")
                          .arg(kFullName);
        sql += inPatients ? QStringLiteral("JOIN PATIENT_DATA..tbPatient p ON p.IDNum = r.IDNum ")
                          : QStringLiteral("JOIN PATIENT_DATA..tbOutPatient p ON p.IDNum = r.IDNum ");
        sql += QStringLiteral("LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = p.HospNum "
                              "WHERE r.RevenueID = ? AND CAST(COALESCE(r.isPosted, 0) AS TEXT) IN ('0', '') AND ");
        sql += previous ? QStringLiteral("COALESCE(r.RecordStatus, '') = 'C'")
                        : QStringLiteral("COALESCE(r.RecordStatus, '') = ''");
        // One row per patient and return request number, with Lines counting its return lines.
        sql += QStringLiteral(" GROUP BY r.HospNum, r.IDNum, r.CreditMemo, PatientName ORDER BY r.IDNum, r.CreditMemo");
        return c.query(sql, {a.text(0).trimmed()});
    });

    // Admitted patients with served pharmacy request lines, whose labels can be printed again: by
    // admission or hospital number, or the start of the name.
    add("Pharma_BarReprint", {text("@Search", 60)}, [](Connection& c, ProcArgs& a) {
        // Served lines are those with a charge slip. Cancelled 'X' and closed 'C' lines are
        // skipped. Per patient, the latest issue date and the largest charge slip value are shown.
        QVariantList params;
        QString sql = QStringLiteral(
                          "SELECT COALESCE(m.HospNum, '') AS HospNum, x.IDNum AS IDNum, %1 AS PatientName, "
                          "COALESCE(p.RoomID, '') AS Room, COALESCE(s.Station, '') AS Station, "
                          "COALESCE(x.StationID, '') AS StationID, x.LastIssued AS LastIssued, "
                          "x.ChargeSlip AS ChargeSlip, x.Lines AS Lines FROM (SELECT c.IDNum AS IDNum, "
                          "MAX(c.StationID) AS StationID, MAX(c.IssuedDate) AS LastIssued, MAX(c.ChargeSlip) AS "
                          "ChargeSlip, COUNT(*) AS Lines FROM STATION..tbNurseCommunicationFile c WHERE c.RevenueID = "
                          "'PH' AND COALESCE(c.ChargeSlip, '') <> '' AND COALESCE(c.RecordStatus, '') NOT IN ('X', "
                          "'C') GROUP BY c.IDNum) x JOIN PATIENT_DATA..tbPatient p ON p.IDNum = x.IDNum "
                          "LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = p.HospNum "
                          "LEFT JOIN BUILD_FILE..tbCoStation s ON s.StationID = x.StationID")
                          .arg(kFullName);
        const QString search = a.text(0).trimmed();
        // With no search, every such admission is listed. Identifiers match anywhere in the text,
        // but the name must start with the search text.
        if (!search.isEmpty()) {
            sql += QStringLiteral(" WHERE x.IDNum LIKE ? ESCAPE '\\' OR COALESCE(m.HospNum, '') LIKE ? ESCAPE '\\' "
                                  "OR %1 LIKE ? ESCAPE '\\'")
                       .arg(kFullName);
            params << db::likeContains(search) << db::likeContains(search) << db::likePrefix(search);
        }
        sql += QStringLiteral(" ORDER BY PatientName, x.IDNum");
        return c.query(sql, params);
    });

    // Marks a patient for Rx only if not already marked, so repeated calls leave a single row. The
    // same id is bound for both placeholders.
    add("Pharma_RxOn", {text("@strIdNum", 10)}, [](Connection& c, ProcArgs& a) {
        c.execute(QStringLiteral("INSERT INTO tbPharmaRxPatient (IDNum, MarkedDate) SELECT ?, GETDATE() "
                                 "WHERE NOT EXISTS (SELECT 1 FROM tbPharmaRxPatient WHERE IDNum = ?)"),
                  {a.text(0).trimmed(), a.text(0).trimmed()});
        return Recordset();
    });
    add("Pharma_RxOff", {text("@strIdNum", 10)}, [](Connection& c, ProcArgs& a) {
        // Removes every Rx row for the patient. An unmarked patient is not an error.
        c.execute(QStringLiteral("DELETE FROM tbPharmaRxPatient WHERE IDNum = ?"), {a.text(0).trimmed()});
        return Recordset();
    });
}

}  // namespace rv::database::procedures
