/*
 * Pharmacy drug component working through its owner's connection. Document numbers come from
 * series rows in tbPharmaDocumentCounter: Current peeks, Update advances, and Take does both in
 * one statement. Look-ups fill DrugObject's fields and inventory record. List methods return
 * recordsets of requests, postings, unit doses and profiles. A stock-card line is written by a
 * named call, whose arguments stockCardArguments builds from the entry.
 */
#include "components/libDrug.h"
#include "platform/Vb.h"
#include "platform/db/Connection.h"

namespace rv::libDrug {

namespace {

// These are the series keys. The last two are also the printed prefixes of credit-memo and
// adjustment-slip numbers.
const QString kDispensing = QStringLiteral("CS");
const QString kCreditMemo = QStringLiteral("CM");
const QString kAdjustment = QStringLiteral("AS");

// With no patient key the series is "CS"; with key "123" it is "CS/123", so each patient key
// counts on its own.
QString dispensingSeries(const QString& patientKey) {
    const QString key = vb::Trim(patientKey);
    return key.isEmpty() ? kDispensing : kDispensing + u'/' + key;
}

// A series without a row is at 1.
qint64 current(db::Connection& c, const QString& series) {
    // This only reads the counter. Nothing is reserved until advance or take runs.
    const QVariant v = c.scalar(QStringLiteral("SELECT Counter FROM tbPharmaDocumentCounter WHERE Series = ?"), {series});
    return v.isNull() ? 1 : v.toLongLong();
}

void advance(db::Connection& c, const QString& series) {
    // A series with no row counts as 1, so its first advance inserts 2; after that, each advance
    // adds one.
    c.execute(QStringLiteral("INSERT INTO tbPharmaDocumentCounter (Series, Counter) VALUES (?, 2) "
                             "ON CONFLICT(Series) DO UPDATE SET Counter = tbPharmaDocumentCounter.Counter + 1"),
              {series});
}

// The number the series stands at; the series moves on by one and its row stays held (a series without
// a row stands at 1).
qint64 take(db::Connection& c, const QString& series) {
    const db::Recordset rs = c.query(QStringLiteral("INSERT INTO tbPharmaDocumentCounter (Series, Counter) VALUES (?, 2) "
                                                    "ON CONFLICT(Series) DO UPDATE SET Counter = tbPharmaDocumentCounter.Counter + 1 "
                                                    "RETURNING Counter"),
                                     {series});
    // RETURNING gives the counter after the increment, so one is subtracted. With no row, 2 is
    // inserted and 1 is returned; with a row at 5, it becomes 6 and 5 is returned.
    return rs.value(0).toLongLong() - 1;
}

// For example, padded(42, 6) gives "000042". A number wider than the width is not cut.
QString padded(qint64 n, int width) { return QStringLiteral("%1").arg(n, width, 10, QChar(u'0')); }

}  // namespace

QString formatDispensingChargeSlip(qint64 counter, const QString& patientKey) {
    const QString key = vb::Trim(patientKey);
    // Without a key, 42 gives "0000042"; with key "A1" it gives "A1-0042".
    return key.isEmpty() ? padded(counter, 7) : key + u'-' + padded(counter, 4);
}
// For example, 42 gives "CM000042", and formatAdjustmentSlip gives "AS000042".
QString formatCreditMemo(qint64 counter) { return kCreditMemo + padded(counter, 6); }
QString formatAdjustmentSlip(qint64 counter) { return kAdjustment + padded(counter, 6); }

// Current and Update are separate calls, so the shown number is used only once the matching Update
// advances its series.
QString clsChargeslip::CurrentDispensingChargeSlip(const QString& patientKey) const {
    return formatDispensingChargeSlip(current(owner_.connection(), dispensingSeries(patientKey)), patientKey);
}
void clsChargeslip::UpdateDispensingChargeSlip(const QString& patientKey) {
    advance(owner_.connection(), dispensingSeries(patientKey));
}
QString clsChargeslip::CurrentCreditMemo() const {
    return formatCreditMemo(current(owner_.connection(), kCreditMemo));
}
void clsChargeslip::UpdateCreditMemo() { advance(owner_.connection(), kCreditMemo); }
QString clsChargeslip::CurrentAdjustmentSlip() const {
    return formatAdjustmentSlip(current(owner_.connection(), kAdjustment));
}
void clsChargeslip::UpdateAdjustmentSlip() { advance(owner_.connection(), kAdjustment); }
// Take formats the number the single statement returned, with no separate read beforehand.
QString clsChargeslip::TakeDispensingChargeSlip(const QString& patientKey) {
    return formatDispensingChargeSlip(take(owner_.connection(), dispensingSeries(patientKey)), patientKey);
}
QString clsChargeslip::TakeCreditMemo() { return formatCreditMemo(take(owner_.connection(), kCreditMemo)); }
QString clsChargeslip::TakeAdjustmentSlip() { return formatAdjustmentSlip(take(owner_.connection(), kAdjustment)); }

// Both helpers are built with the owning clsDrug, so every query here goes through the owner's
// connection.
DrugObject::DrugObject(clsDrug& owner) : owner_(owner), chargeslip_(owner), generic_(owner) {}

// The fields are cleared before the query, so a miss leaves them empty. Unlike SearchDrug, a blank
// id still runs the query.
bool clsGeneric::Search(const QString& genericId) {
    GenericID.clear();
    GenericName.clear();
    const db::Recordset rs = owner_.connection().query(
        QStringLiteral("SELECT GenericID, GenericName FROM tbForGeneric WHERE GenericID = ?"), {vb::Trim(genericId)});
    if (rs.empty()) return false;
    GenericID = rs.text(QStringLiteral("GenericID"));
    GenericName = rs.text(QStringLiteral("GenericName"));
    return true;
}

// These are the empty-item defaults: Status is false, Unrestricted is true, and the inventory
// record is reset.
void DrugObject::clearItem() {
    DrugCode.clear();
    DrugName.clear();
    Description.clear();
    GenericID.clear();
    GenericName.clear();
    UnitOfMeasure.clear();
    BrandName.clear();
    Status = false;
    Unrestricted = true;
    OralOrInjectible.clear();
    invent_ = InventRecord();
}

// The code matches either the item id or a non-empty barcode, and the ORDER BY prefers an id
// match. The inventory columns come from a left join at the location, so an item with no stock row
// there is still found. The third parameter is ignored.
bool DrugObject::SearchDrug(const QString& code, const QString& locationId, const QString&) {
    clearItem();
    const QString key = vb::Trim(code);
    if (key.isEmpty()) return false;
    const db::Recordset rs = owner_.connection().query(
        QStringLiteral("SELECT m.ItemID, m.ItemName, m.ItemDesc, m.BrandName, m.Barcode, m.GenericID, m.UnitOfMeasureID, "
                       "m.Status, m.Unrestricted, m.OralOrInjectible, g.GenericName, i.OnHand, i.SellingPriceIn, i.SellingPriceOut, i.AverageCost, "
                       "i.RateA, i.RateB, i.MarkupIn, i.MarkupOut "
                       "FROM tbInvMaster m LEFT JOIN tbForGeneric g ON g.GenericID = m.GenericID "
                       "LEFT JOIN tbInvent i ON i.ItemID = m.ItemID AND i.LocationID = ? "
                       "WHERE m.ItemID = ? OR (m.Barcode = ? AND m.Barcode <> '') ORDER BY CASE WHEN m.ItemID = ? THEN 0 ELSE 1 END LIMIT 1"),
        {locationId, key, key, key});
    if (rs.empty()) return false;
    DrugCode = rs.text(QStringLiteral("ItemID"));
    DrugName = rs.text(QStringLiteral("ItemName"));
    Description = rs.text(QStringLiteral("ItemDesc"));
    BrandName = rs.text(QStringLiteral("BrandName"));
    GenericID = rs.text(QStringLiteral("GenericID"));
    GenericName = rs.text(QStringLiteral("GenericName"));
    UnitOfMeasure = rs.text(QStringLiteral("UnitOfMeasureID"));
    const QString status = rs.text(QStringLiteral("Status")).trimmed().toUpper();
    // The text is trimmed and uppercased first, so " i " counts the same as "I".
    Status = status == QStringLiteral("I") || status == QStringLiteral("1");
    const QVariant unrestricted = rs.value(QStringLiteral("Unrestricted"));
    // A null Unrestricted is taken as unrestricted, matching the default in clearItem.
    Unrestricted = unrestricted.isNull() || unrestricted.toInt() != 0;
    OralOrInjectible = rs.text(QStringLiteral("OralOrInjectible")).trimmed();
    auto money = [&](const char* col) { return Currency::fromVariant(rs.valueOr(QString::fromLatin1(col), 0)); };
    invent_.StockOnHand = rs.number(QStringLiteral("OnHand"));
    invent_.SellingPriceIn = money("SellingPriceIn");
    invent_.SellingPriceOut = money("SellingPriceOut");
    invent_.AverageCost = money("AverageCost");
    invent_.RateA = money("RateA");
    invent_.RateB = money("RateB");
    invent_.MarkupIn = rs.number(QStringLiteral("MarkupIn"));
    invent_.MarkupOut = rs.number(QStringLiteral("MarkupOut"));
    invent_.Barcode = rs.text(QStringLiteral("Barcode"));
    return true;
}

// Only pharmacy lines ('PH') are listed that have no issue date, no charge slip, no record status
// of X or C, and no refill flag. IsGeneric is 1 when the line is flagged, or when its code matches
// a generic but no item.
db::Recordset DrugObject::ListPendingRequests(const QString& idNum, const QString& stationId) {
    // In the order the station entered them; refill orders are served by their own window.
    return owner_.connection().query(
        QStringLiteral("SELECT COALESCE(n.TargetLocationID, '') AS TargetLocationID, n.DoctorID, "
                       "COALESCE(d.LastName || ', ' || d.FirstName, '') AS Doctor, n.ItemID AS \"Drug Code\", "
                       "CASE WHEN COALESCE(n.IsGeneric, 0) <> 0 OR (m.ItemID IS NULL AND g.GenericID IS NOT NULL) THEN 1 "
                       "ELSE 0 END AS IsGeneric, "
                       "COALESCE(n.Frequency, n.DosageID, '') AS Dosage, n.Quantity, n.Remarks, n.RequestNum AS RequestNumber, "
                       "n.UserID AS \"user\", n.RequestDate AS \"Request Date\", COALESCE(n.Barcode, m.Barcode, '') AS Barcode, "
                       "n.Amount AS Amount, n.LineID "
                       "FROM STATION..tbNurseCommunicationFile n "
                       "LEFT JOIN tbInvMaster m ON m.ItemID = n.ItemID "
                       "LEFT JOIN tbForGeneric g ON g.GenericID = n.ItemID "
                       "LEFT JOIN BUILD_FILE..tbCoDoctor d ON d.DoctorID = n.DoctorID "
                       "WHERE n.IDNum = ? AND n.StationID = ? AND n.RevenueID = 'PH' AND n.IssuedDate IS NULL "
                       "AND COALESCE(n.ChargeSlip, '') = '' AND COALESCE(n.RecordStatus, '') NOT IN ('X', 'C') "
                       "AND COALESCE(n.isRefill, 0) = 0 ORDER BY n.LineID"),
        {vb::Trim(idNum), vb::Trim(stationId)});
}

db::Recordset DrugObject::ListPostedDrugs(const QString& idOrHospNum, int option) {
    // PostOrReturn 3 gives Adjusted; 2, or summary code PC, gives Returned; anything else gives
    // Issued. This expression is pasted into each %1 below.
    const QString kind = QStringLiteral(
        "CASE WHEN COALESCE(s.PostOrReturn, 0) = 3 THEN 'Adjusted' "
        "WHEN COALESCE(s.PostOrReturn, 0) = 2 OR s.SummaryCode = 'PC' THEN 'Returned' ELSE 'Issued' END");
    // The amount is NetAmount when it is non-zero, else Amount minus Discount. For example, Amount
    // 100, Discount 20 and NetAmount 0 give 80.
    const QString sql = QStringLiteral(
        "SELECT s.TransDate AS \"Trans. Date\", "
        "CASE WHEN %1 = 'Issued' THEN s.RefNum ELSE s.CreditMemoNum END AS \"Ref. #\", "
        "COALESCE((SELECT e.Name FROM PASSWORD..tbpasswordmain e WHERE e.EmployeeId = s.UserID LIMIT 1), '') AS \"Issued by\", "
        "TRIM(COALESCE(m.ItemName, '') || ' ' || COALESCE(m.ItemDesc, '')) AS \"Drug Name\", s.ItemID AS \"Drug Code\", "
        "%1 AS \"Transaction\", s.Quantity AS \"Quantity\", "
        "CASE WHEN COALESCE(s.NetAmount, 0) <> 0 THEN s.NetAmount ELSE COALESCE(s.Amount, 0) - COALESCE(s.Discount, 0) END "
        "AS \"Amount\", COALESCE(s.UserID, '') AS \"Encoder\", COALESCE(s.LocationID, '') AS \"Location\", "
        "COALESCE(s.Remarks, '') AS \"Remarks\", '' AS \"Room\", "
        "CASE WHEN COALESCE(s.Senior, 0) <> 0 THEN '*' ELSE '' END AS \"SC\", COALESCE(s.Amount, 0) AS \"Gross\", "
        "CASE WHEN %1 = 'Issued' THEN '' ELSE COALESCE(s.RefNum, '') END AS \"Charge Slip\", s.Quantity AS \"Qty\", "
        "CASE WHEN %1 = 'Issued' THEN COALESCE(s.BilledDiscount, 0) ELSE 0 END AS \"Billed Apart\" "
        "FROM tbInvStockCard s LEFT JOIN tbInvMaster m ON m.ItemID = s.ItemID "
        "WHERE %2 = ? AND (s.SummaryCode IN ('PH', 'PC') OR COALESCE(s.PostOrReturn, 0) IN (2, 3)) "
        "ORDER BY s.TransDate, s.SequenceNumber")
                            .arg(kind, option == 6 ? QStringLiteral("s.HospNum") : QStringLiteral("s.IdNum"));
    return owner_.connection().query(sql, {vb::Trim(idOrHospNum)});
}

db::Recordset DrugObject::ListUnitDose(const QString& idNum) {
    // Null columns come back as empty text or 0, so callers read no nulls except DrugCode.
    return owner_.connection().query(
        QStringLiteral("SELECT DrugCode, COALESCE(RecordStatus, '') AS RecordStatus, COALESCE(DosageID, '') AS DosageID, "
                       "COALESCE(Quantity, 0) AS Quantity, COALESCE(Amount, 0) AS Amount, COALESCE(Remark, '') AS Remark "
                       "FROM STATION..tbNurseUnitDose WHERE IDNum = ? ORDER BY LineID"),
        {vb::Trim(idNum)});
}

db::Recordset DrugObject::ListProfile(const QString& idNum, const QString& itemId) {
    // These are the dispensed lines of one item for the admission, newest first.
    return owner_.connection().query(
        QStringLiteral("SELECT s.TransDate AS \"Date\", s.ItemID AS \"Code\", m.ItemName AS \"Description\", s.Quantity, "
                       "s.DosageID AS \"Dosage\", s.RefNum AS \"Charge Slip\" FROM tbInvStockCard s "
                       "LEFT JOIN tbInvMaster m ON m.ItemID = s.ItemID "
                       "WHERE s.IdNum = ? AND s.ItemID = ? AND s.SummaryCode = 'PH' ORDER BY s.TransDate DESC, s.SequenceNumber DESC"),
        {vb::Trim(idNum), vb::Trim(itemId)});
}

db::Recordset DrugObject::ListProfileGeneric(const QString& idNum, const QString& genericId) {
    // This uses an inner join, so lines whose item has no master row cannot match the generic and
    // are left out.
    return owner_.connection().query(
        QStringLiteral("SELECT s.TransDate AS \"Date\", s.ItemID AS \"Code\", m.ItemName AS \"Description\", s.Quantity, "
                       "s.DosageID AS \"Dosage\", s.RefNum AS \"Charge Slip\" FROM tbInvStockCard s "
                       "JOIN tbInvMaster m ON m.ItemID = s.ItemID "
                       "WHERE s.IdNum = ? AND m.GenericID = ? AND s.SummaryCode = 'PH' ORDER BY s.TransDate DESC, s.SequenceNumber DESC"),
        {vb::Trim(idNum), vb::Trim(genericId)});
}

void DrugObject::AppendStockCard(const StockCardEntry& e) {
    // The procedure receives every argument by name, as built by stockCardArguments.
    owner_.connection().callNamed(QStringLiteral("Drug_AddStockCard"), stockCardArguments(e));
}

// Keys are the procedure's parameter names. Money fields are wrapped with fromValue, and Senior is
// true only when it equals exactly 1, so 2 is passed as false.
QVariantMap stockCardArguments(const StockCardEntry& e) {
    const QDateTime reportDate = vb::parseUsDateTime(e.ReportDate);
    return QVariantMap{
        {QStringLiteral("@STRSUMMARYCODE"), e.SummaryCode},
        {QStringLiteral("@STRHOSPNUM"), e.HospNum},
        {QStringLiteral("@STRIDNUM"), e.IdNum},
        {QStringLiteral("@STRITEMID"), e.ItemID},
        {QStringLiteral("@TRANSDATE"), e.TransDate},
        {QStringLiteral("@STRREVENUEID"), e.RevenueID},
        {QStringLiteral("@STRREFNUM"), e.RefNum},
        {QStringLiteral("@FLTQUANTITY"), e.Quantity},
        {QStringLiteral("@FLTQUANTITYREC"), e.QuantityRec},
        {QStringLiteral("@FLTAMOUNT"), QVariant::fromValue(e.Amount)},
        {QStringLiteral("@STRUSERID"), e.UserID},
        {QStringLiteral("@STRDOSAGEID"), e.DosageID},
        {QStringLiteral("@STRCLINICID"), e.ClinicID},
        {QStringLiteral("@STRITEMTYPE"), e.ItemType},
        {QStringLiteral("@STRREQUESTBYID"), e.RequestByID},
        {QStringLiteral("@STRLOCATIONID"), e.LocationID},
        {QStringLiteral("@STRTARGETLOCATIONID"), e.TargetLocationID},
        {QStringLiteral("@STRROOMID"), e.RoomID},
        {QStringLiteral("@STRREMARK"), e.Remark},
        {QStringLiteral("@STRREQUESTNUMBER"), e.RequestNumber},
        {QStringLiteral("@STRINOUT"), e.InOut},
        {QStringLiteral("@INTCOMMUNICATION"), e.Communication},
        {QStringLiteral("@INTPOSTORRETURN"), e.PostOrReturn},
        {QStringLiteral("@STRCREDITMEMONUM"), e.CreditMemoNum},
        {QStringLiteral("@INTDISPENSERCODE"), e.DispenserCode},
        {QStringLiteral("@STRCASHNAME"), e.CashName},
        {QStringLiteral("@STRSEQUENCE"), e.Sequence},
        // A line without a valid report date stores none (not the runtime's zero date).
        {QStringLiteral("@DATREPORTDATE"), reportDate.isValid() ? QVariant(reportDate) : QVariant()},
        {QStringLiteral("@INTSHIFT"), e.Shift},
        {QStringLiteral("@BITSENIOR"), e.Senior == 1},
        {QStringLiteral("@STRACCTNUM"), e.AcctNum},
        {QStringLiteral("@STRCASHADDRESS"), e.CashAddress},
        {QStringLiteral("@STRCASHDOCTOR"), e.CashDoctor},
        {QStringLiteral("@DISCOMPUTE"), e.DisCompute},
        {QStringLiteral("@PACKAGEID"), e.PackageID},
        {QStringLiteral("@STRDISCOUNTREVENUEID"), e.DiscountRevenueID},
        {QStringLiteral("@FLTDISCOUNT"), QVariant::fromValue(e.Discount)},
        {QStringLiteral("@FLTVATAMOUNT"), QVariant::fromValue(e.VATAmount)},
        {QStringLiteral("@FLTNETAMOUNT"), QVariant::fromValue(e.NetAmount)},
        {QStringLiteral("@FLTBILLEDDISCOUNT"), QVariant::fromValue(e.BilledDiscount)},
    };
}

// DrugObject keeps a reference to this object. It is owned through drug_ and is destroyed with it.
clsDrug::clsDrug() : clsComponent(QStringLiteral("libDrug.clsDrug")), drug_(std::make_unique<DrugObject>(*this)) {}

}  // namespace rv::libDrug
