#include "database/procedures/AllProcedures.h"
#include "database/procedures/ProcHelpers.h"
#include "platform/AppError.h"
#include "platform/Vb.h"

// The procedures of the in-patient request window: the station's open lines of one patient, the item
// as the window searches it, the lines posted under a slip, and the small look-ups of its header.

namespace rv::database::procedures {

namespace {

// An open request line: not issued, not closed, not cancelled, and no refill order.
const QString kOpenLine = QStringLiteral(
    "c.RevenueID = 'PH' AND c.IssuedDate IS NULL AND COALESCE(c.ChargeSlip, '') = '' "
    "AND COALESCE(c.RecordStatus, '') NOT IN ('X', 'C') AND COALESCE(c.isRefill, 0) = 0");

const QString kDoctorName = QStringLiteral(
    "TRIM(COALESCE(d.LastName, '') || CASE WHEN d.LastName IS NULL THEN '' ELSE ', ' END || "
    "COALESCE(d.FirstName, '') || ' ' || COALESCE(d.MiddleName, ''))");

}  // namespace

void registerRequestProcedures() {
    // The station's open lines for one patient, in the order the station entered them.
    add("Drug_ListPendingRequests", {text("@strIDNum", 15), text("@strStationID", 10)}, [](Connection& c, ProcArgs& a) {
        return c.query(
            QStringLiteral("SELECT COALESCE(c.TargetLocationID, '') AS TargetLocationID, c.DoctorID AS DoctorID, ") +
                kDoctorName +
                QStringLiteral(
                    " AS Doctor, c.ItemID AS \"Drug Code\", COALESCE(c.IsGeneric, 0) AS IsGeneric, "
                    "COALESCE(NULLIF(TRIM(COALESCE(c.DosageID, '')), ''), c.Frequency, '') AS Dosage, "
                    "c.Quantity AS Quantity, COALESCE(c.Remarks, '') AS Remarks, c.RequestNum AS RequestNumber, "
                    "COALESCE(c.UserID, '') AS \"user\", "
                    "CASE WHEN c.RequestDate IS NULL OR LENGTH(c.RequestDate) < 16 THEN COALESCE(c.RequestDate, '') ELSE "
                    "SUBSTR(c.RequestDate, 6, 2) || '/' || SUBSTR(c.RequestDate, 9, 2) || '/' || SUBSTR(c.RequestDate, 1, 4) "
                    "|| ' ' || SUBSTR(c.RequestDate, 12, 8) END AS \"Request Date\", "
                    "COALESCE(c.Barcode, m.Barcode, '') AS Barcode, c.Amount AS Amount "
                    "FROM STATION..tbNurseCommunicationFile c "
                    "LEFT JOIN BUILD_FILE..tbCoDoctor d ON d.DoctorID = c.DoctorID "
                    "LEFT JOIN tbInvMaster m ON m.ItemID = c.ItemID "
                    "WHERE c.IDNum = ? AND c.StationID = ? AND ") +
                kOpenLine + QStringLiteral(" ORDER BY c.LineID"),
            {a[0], a[1]});
    });

    // One item at a stock location with what the charge windows price it by. Status "1" = inactive.
    add("Drug_SearchDrug", {text("@strItemID", 20), text("@strLocationID", 10)}, [](Connection& c, ProcArgs& a) {
        return c.query(QStringLiteral(
                           "SELECT m.ItemID AS DrugCode, COALESCE(m.ItemName, '') AS DrugName, "
                           "COALESCE(m.ItemDesc, '') AS Description, COALESCE(g.GenericName, '') AS GenericName, "
                           "CASE WHEN COALESCE(i.ItemStatus, 0) <> 0 OR UPPER(COALESCE(m.Status, 'A')) IN ('I', '1') "
                           "THEN '1' ELSE '0' END AS Status, m.Unrestricted AS Unrestricted, "
                           "COALESCE(i.OnHand, 0) AS StockOnHand, COALESCE(i.SellingPriceIn, 0) AS SellingPriceIn, "
                           "COALESCE(i.SellingPriceOut, 0) AS SellingPriceOut, COALESCE(i.AverageCost, 0) AS AverageCost, "
                           "COALESCE(i.RateA, 0) AS RateA, COALESCE(i.RateB, 0) AS RateB, COALESCE(i.MarkupIn, 0) AS MarkupIn, "
                           "COALESCE(m.Barcode, '') AS Barcode "
                           "FROM tbInvMaster m JOIN tbInvent i ON i.ItemID = m.ItemID AND i.LocationID = ? "
                           "LEFT JOIN tbForGeneric g ON g.GenericID = m.GenericID WHERE m.ItemID = ?"),
                       {a[1], a[0]});
    });
    add("Drug_SearchGeneric", {text("@strGenericID", 20)}, [](Connection& c, ProcArgs& a) {
        return c.query(QStringLiteral("SELECT GenericID, COALESCE(GenericName, '') AS GenericName FROM tbForGeneric "
                                      "WHERE GenericID = ?"),
                       {a[0]});
    });

    // The lines posted under a slip for a patient; UserID is the key their charge-slip staging is kept
    // under: the workstation that posted them.
    add("Pharma_GetChargePrint", {text("@strIDNum", 15), text("@strRefNum", 30)}, [](Connection& c, ProcArgs& a) {
        return c.query(QStringLiteral(
                           "SELECT COALESCE(NULLIF(s.Sequence, ''), s.UserID, '') AS UserID, '' AS DispenserName, "
                           "COALESCE(s.UserID, '') AS Encoder, s.RefNum AS refnum, s.ItemID AS ItemID, s.IdNum AS IDNum, "
                           "s.Quantity AS Quantity, s.Amount AS Amount FROM tbInvStockCard s "
                           "WHERE s.IdNum = ? AND s.RefNum = ? AND s.SummaryCode = 'PH' ORDER BY s.SequenceNumber"),
                       {a[0], a[1]});
    });

    add("Pharma_PatientInitials", {text("@strIDNum", 15)}, [](Connection& c, ProcArgs& a) {
        return c.query(QStringLiteral(
                           "SELECT SUBSTR(COALESCE(m.FirstName, ''), 1, 1) || SUBSTR(COALESCE(m.MiddleName, ''), 1, 1) || "
                           "SUBSTR(COALESCE(m.LastName, ''), 1, 1) AS PatientInitials FROM PATIENT_DATA..tbPatient p "
                           "JOIN PATIENT_DATA..tbMaster m ON m.HospNum = p.HospNum WHERE p.IDNum = ?"),
                       {a.text(0).trimmed()});
    });
    add("Pharma_GetColorCoding", {}, [](Connection& c, ProcArgs&) {
        return c.query(QStringLiteral("SELECT RED, BLUE, GREEN, ORANGE FROM tbPharmaColorCoding LIMIT 1"));
    });
    // Items Medicare does not cover are "N"; an item without a class is not covered either.
    add("Pharma_IsMedicareItem", {text("@strItemID", 20)}, [](Connection& c, ProcArgs& a) {
        return c.query(QStringLiteral("SELECT COALESCE(NULLIF(TRIM(COALESCE(MedicareType, '')), ''), 'N') AS MedicareType "
                                      "FROM tbInvMaster WHERE ItemID = ?"),
                       {a[0]});
    });
    // The patient's latest slip of the doctor's requests (any doctor when none is given), for the prescription.
    add("DocPrescription", {text("@strIDNum", 15), text("@strDoctorID", 15), text("@strOption", 1)}, [](Connection& c, ProcArgs& a) {
        return c.query(QStringLiteral(
                           "SELECT TRIM(COALESCE(m.LastName, '') || ', ' || COALESCE(m.FirstName, '') || ' ' || "
                           "COALESCE(m.MiddleName, '')) AS PatientName, '0' AS isHomeMeds, COALESCE(s.RequestByID, '') AS DoctorID, "
                           "s.RefNum AS refnum FROM tbInvStockCard s LEFT JOIN PATIENT_DATA..tbPatient p ON p.IDNum = s.IdNum "
                           "LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = p.HospNum WHERE s.IdNum = ? AND s.SummaryCode = 'PH' "
                           "AND (? = '' OR s.RequestByID = ?) ORDER BY s.SequenceNumber DESC LIMIT 1"),
                       {a.text(0).trimmed(), a.text(1).trimmed(), a.text(1).trimmed()});
    });
    add("Pharma_PatientTags", {text("@strIDNum", 15)}, [](Connection& c, ProcArgs& a) {
        return c.query(QStringLiteral("SELECT PatientsMed, VIP FROM PATIENT_DATA..tbPatient2 WHERE IdNum = ?"),
                       {a.text(0).trimmed()});
    });
}

}  // namespace rv::database::procedures
