// Our procedures of nursing-station requests: cancelling, remarks, take-home and refill lists.
#include "database/procedures/PostingHelpers.h"
#include "platform/AppError.h"
#include <QRegularExpression>

namespace rv::database::procedures {

namespace {

// Take-home (flag 1): patients with pending take-home lines, types 1/2 admitted patients and 3/4
// out-patients, odd types today's orders and even ones earlier orders. Refills (flag 0): one row per
// out-patient and doctor, type 1 open orders of today, 2 open earlier orders, 3 completed orders.
Recordset prescriptionList(Connection& c, int type, bool homeMed, const QString& search) {
    // Today is taken from the server's clock, so every workstation filters by the same day.
    const QString today = day(c.serverNow());
    QVariantList params;
    QString filter;
    // When a search is given, it adds three LIKE tests on IDNum, last name and first name, each
    // bound with the same pattern.
    if (!search.trimmed().isEmpty()) {
        filter = QStringLiteral(" AND (x.IDNum LIKE ? ESCAPE '\\' OR m.LastName LIKE ? ESCAPE '\\' OR m.FirstName LIKE ? ESCAPE '\\')");
        const QString pattern = db::likeContains(search.trimmed());
        params << pattern << pattern << pattern;
    }
    if (homeMed) {
        // For take-home lists, any type outside 1 to 4 returns an empty Recordset without
        // querying.
        if (type < 1 || type > 4) return Recordset();
        // Types 1 and 2 choose tbPatient and types 3 and 4 choose tbOutPatient for the inner join.
        // An odd type (1 or 3) passes true to dayFilter, which selects today's orders.
        const bool inPatient = type <= 2;
        const QString sql =
            QStringLiteral("SELECT x.HospNum AS HospNum, x.IDNum AS IDNum, %1 AS PatientName, COALESCE(MAX(p.RoomID), '') AS Room, "
                           "COALESCE(MAX(s.Station), '') AS Station, COALESCE(MAX(x.StationID), '') AS StationID, "
                           "CASE WHEN MAX(p.BillingDate) IS NOT NULL THEN 'Y' ELSE '' END AS Billed, '' AS Warn "
                           "FROM (SELECT IdNum AS IDNum, HospNum, StationID, RequestDate FROM STATION..tbNurseHomeMeds "
                           "      WHERE COALESCE(RecordStatus, '') NOT IN ('P', 'X')) x "
                           "%2 JOIN PATIENT_DATA..%3 q ON q.IDNum = x.IDNum "
                           "LEFT JOIN PATIENT_DATA..tbPatient p ON p.IDNum = x.IDNum "
                           "LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = x.HospNum "
                           "LEFT JOIN BUILD_FILE..tbCoStation s ON s.StationID = x.StationID "
                           "WHERE %4%5 GROUP BY x.IDNum, x.HospNum, PatientName ORDER BY PatientName, x.IDNum")
                .arg(QString::fromLatin1(kPatientName), QStringLiteral("INNER"),
                     inPatient ? QStringLiteral("tbPatient") : QStringLiteral("tbOutPatient"),
                     dayFilter(QStringLiteral("x.RequestDate"), type % 2 == 1), filter);
        // The day filter (%4) comes before the search conditions (%5) in the SQL, so today's value
        // is put first among the parameters.
        params.prepend(today);
        return c.query(sql, params);
    }
    // For refill lists, any type outside 1 to 3 returns an empty Recordset.
    if (type < 1 || type > 3) return Recordset();
    // A line is closed when it was served or cancelled, or its whole quantity has been refilled.
    const QString open = QStringLiteral("(COALESCE(x.RecordStatus, '') <> 'X' AND COALESCE(x.QtyDispensed, 0) < COALESCE(x.Quantity, 0))");
    QString having;
    // A patient and doctor group whose lines were all cancelled or fully dispensed (for example,
    // 10 of 10 given) has no open lines, so it belongs to type 3 and its Status is 'C'.
    if (type == 3) having = QStringLiteral("SUM(CASE WHEN %1 THEN 1 ELSE 0 END) = 0").arg(open);
    else having = QStringLiteral("SUM(CASE WHEN %1 THEN 1 ELSE 0 END) > 0 AND ").arg(open) +
                  dayFilter(QStringLiteral("MAX(x.RequestDate)"), type == 1);
    const QString sql =
        QStringLiteral("SELECT x.IDNum AS IDNum, %1 AS PatientName, COALESCE(x.DoctorID, '') AS DoctorID, "
                       "TRIM(COALESCE(MAX(d.LastName), '') || CASE WHEN COALESCE(MAX(d.FirstName), '') = '' THEN '' "
                       "ELSE ', ' || MAX(d.FirstName) END) AS DoctorName, "
                       "CASE WHEN SUM(CASE WHEN %2 THEN 1 ELSE 0 END) = 0 THEN 'C' ELSE '' END AS Status, "
                       "COALESCE(MAX(x.StationID), '') AS StationID "
                       "FROM STATION..tbNurseCommunicationFile x "
                       "LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = x.HospNum "
                       "LEFT JOIN BUILD_FILE..tbCoDoctor d ON d.DoctorID = x.DoctorID "
                       "WHERE x.isRefill = 1 AND x.RevenueID = 'PH'%3 "
                       "GROUP BY x.IDNum, x.DoctorID, PatientName HAVING %4 ORDER BY PatientName, x.IDNum")
            .arg(QString::fromLatin1(kPatientName), open, filter, having);
    // Types 1 and 2 use today in the HAVING clause, which comes after the search patterns of the
    // WHERE clause, so today is bound last. Type 3 has no day test.
    if (type != 3) params << today;
    return c.query(sql, params);
}

}  // namespace

void registerNursingRequestProcedures() {
    // A cancelled request line leaves the pending list; the request number narrows it to one request.
    add("Pharma_CancelNursingRequest",
        {text("@strIDNum", 15), text("@strRevenueID", 5), text("@strItemID", 20), text("@strUserID", 10),
         text("@strRequestNum", 20), integer("@intOption")},
        [](Connection& c, ProcArgs& a) {
            // Only lines that are unissued, unslipped and not already cancelled or closed are
            // changed; the cancelling user is written to IssuedBy.
            QString sql = QStringLiteral("UPDATE STATION..tbNurseCommunicationFile SET RecordStatus = 'X', IssuedBy = ? "
                                         "WHERE IDNum = ? AND RevenueID = ? AND ItemID = ? AND IssuedDate IS NULL "
                                         "AND COALESCE(ChargeSlip, '') = '' AND COALESCE(RecordStatus, '') NOT IN ('X', 'C')");
            // The user comes first to match the SET placeholder, followed by the patient, revenue
            // and item of the WHERE clause.
            QVariantList params{a[3], a[0], a[1], a[2]};
            // With no request number, every pending line of that item for the patient and revenue
            // is cancelled.
            if (!a[4].isNull()) {
                sql += QStringLiteral(" AND RequestNum = ?");
                params << a[4];
            }
            c.execute(sql, params);
            return Recordset();
        });
    add("spPharma_CancelRemarks",
        {text("@strHospNum", 15), text("@strIDNum", 15), text("@strPatientType", 1), text("@strItemID", 20),
         dbl("@fltQuantity"), dbl("@fltAmount"), text("@strDosage", 50), text("@strRevenueID", 5), text("@strDoctorID", 15),
         text("@strUserID", 10), text("@strRequestNum", 20), text("@strChargeSlip", 30), text("@strRemarks", 255),
         text("@strCancelRemarks", 255)},
        [](Connection& c, ProcArgs& a) {
            // The 14 arguments are bound in their declared order, which matches the column list;
            // TransDate comes from the server.
            QVariantList params = a.values();
            c.execute(QStringLiteral("INSERT INTO tbPharmaCancelRemarks (HospNum, IdNum, PatientType, ItemID, Quantity, Amount, "
                                     "DosageFrequency, RevenueID, DoctorID, UserID, RequestNum, ChargeSlip, Remarks, CancelRemarks, "
                                     "TransDate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, GETDATE())"),
                      params);
            return Recordset();
        });
    add("Pharma_PrescriptionList", {integer("@intOption"), text("@isHomeMed", 1), text("@Search", 60)},
        [](Connection& c, ProcArgs& a) {
            // The take-home list is chosen only when the flag is exactly "1". The search text is
            // passed untrimmed and is trimmed inside prescriptionList.
            return prescriptionList(c, a[0].toInt(), a.text(1).trimmed() == QStringLiteral("1"), a.text(2));
        });
}

}  // namespace rv::database::procedures
