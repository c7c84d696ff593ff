// Our procedures of the pharmacy cash sale: transcribed orders waiting to be sold and the official
// receipt whose items are replaced.
#include "database/procedures/PostingHelpers.h"

namespace rv::database::procedures {

void registerCashSaleProcedures() {
    // Patients with transcription lines not yet sold: 0 hospital number, 1 admission number, 2 name,
    // 3 room, 4 station, 5 station id, 6 "Y" once the bill is closed, 7 who requested, 8 address.
    // Sort 1 by name, otherwise by the first line's arrival.
    add("Pharma_PatientTranscription", {text("@strRevenueID", 5), text("@intSort", 2)}, [](Connection& c, ProcArgs& a) {
        const bool byName = a.text(QStringLiteral("@intSort")).trimmed() == QLatin1String("1");
        return c.query(
            QStringLiteral("SELECT COALESCE(p.HospNum, '') AS HospNum, t.IdNum AS IDNum, ") + QString::fromLatin1(kPatientName) +
                QStringLiteral(" AS PatientName, COALESCE(MAX(t.RoomID), p.RoomID, '') AS RoomID, COALESCE(MAX(s.Station), '') AS Station, "
                               "COALESCE(p.StationID, '') AS StationID, CASE WHEN p.BillingDate IS NOT NULL THEN 'Y' ELSE '' END AS Billed, "
                               "COALESCE(MAX(t.RequestBy), '') AS RequestBy, COALESCE(m.Address, '') AS Address "
                               "FROM tbInvPrescription t "
                               "LEFT JOIN PATIENT_DATA..tbPatient p ON p.IDNum = t.IdNum "
                               "LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = p.HospNum "
                               "LEFT JOIN BUILD_FILE..tbCoStation s ON s.StationID = p.StationID "
                               "WHERE t.RevenueID = ? AND COALESCE(t.RefNumber, '') = '' "
                               "GROUP BY t.IdNum, p.HospNum, p.RoomID, p.StationID, p.BillingDate, m.LastName, m.FirstName, m.MiddleName, m.Address ") +
                (byName ? QStringLiteral("ORDER BY 3, t.IdNum") : QStringLiteral("ORDER BY MIN(t.TransDate), t.IdNum")),
            {a.text(QStringLiteral("@strRevenueID")).trimmed()});
    });
    // One patient's transcription lines not yet sold, in the order they were written.
    add("Drug_ListTranscription", {text("@strIDNum", 15), text("@strRoomID", 10), text("@strRevenueID", 5)},
        [](Connection& c, ProcArgs& a) {
            return c.query(QStringLiteral("SELECT COALESCE(GenericCode, '') AS \"Generic Code\", COALESCE(GenericName, '') AS \"Generic Name\", "
                                          "COALESCE(Quantity, 0) AS Quantity, COALESCE(Dosage, '') AS Dosage, COALESCE(Remarks, '') AS Remarks, "
                                          "RequestNum, COALESCE(RefNumber, '') AS RefNumber FROM tbInvPrescription "
                                          "WHERE IdNum = ? AND RevenueID = ? AND COALESCE(RefNumber, '') = '' "
                                          "AND (? = '' OR COALESCE(RoomID, '') = ?) ORDER BY TransDate, RequestNum"),
                           {a.text(QStringLiteral("@strIDNum")).trimmed(), a.text(QStringLiteral("@strRevenueID")).trimmed(),
                            a.text(QStringLiteral("@strRoomID")).trimmed(), a.text(QStringLiteral("@strRoomID")).trimmed()});
        });
    // The items sold on one official receipt of the cash sale, in the order they were posted. Fields by
    // position: 0 item, 1 description, 2 unit price, 3 quantity, 4 stock, 5 amount, 6 discount, 7 date,
    // 8 doctor, 9 hospital number, 10 patient id; then refnum, PaymentFrom and the location it left.
    add("Pharma_GetProductToReplace", {text("@strORNumber", 30)}, [](Connection& c, ProcArgs& a) {
        return c.query(
            QStringLiteral("SELECT s.ItemID AS ItemID, TRIM(COALESCE(m.ItemName, '') || ' ' || COALESCE(m.ItemDesc, '')) AS Description, "
                           "CASE WHEN COALESCE(s.Quantity, 0) = 0 THEN 0 ELSE ROUND(CAST(s.Amount AS NUMERIC) / CAST(s.Quantity AS NUMERIC), 2) END AS UnitPrice, "
                           "s.Quantity AS Quantity, COALESCE(i.OnHand, 0) AS Stock, s.Amount AS Amount, COALESCE(s.Discount, 0) AS Discount, "
                           "s.TransDate AS TransDate, COALESCE(s.RequestByID, '') AS DoctorID, COALESCE(s.HospNum, '') AS HospNum, "
                           "COALESCE(s.IdNum, '') AS IdNum, s.RefNum AS refnum, COALESCE(s.CashName, '') AS PaymentFrom, "
                           "COALESCE(s.LocationID, '') AS LocationID "
                           "FROM tbInvStockCard s LEFT JOIN tbInvMaster m ON m.ItemID = s.ItemID "
                           "LEFT JOIN tbInvent i ON i.ItemID = s.ItemID AND i.LocationID = s.LocationID "
                           "WHERE s.RefNum = ? AND s.RevenueID = 'PH' AND s.SummaryCode = 'PH' AND s.PostOrReturn = 1 AND s.ClinicID = '*' "
                           "ORDER BY s.SequenceNumber"),
            {a.text(QStringLiteral("@strORNumber")).trimmed()});
    });
}

}  // namespace rv::database::procedures
