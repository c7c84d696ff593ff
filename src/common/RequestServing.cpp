/*
 * Reads what the in-patient request window needs about patients, items and the colour legend,
 * mostly through one stored procedure each on the session connection. It also copies a
 * drug-component item into a plain RequestItem. Two functions write: StoreQRPicture stores a slip
 * line's QR image, and SetRequestReference stamps the serving slip on the nurse request line.
 */
#include "common/RequestServing.h"
#include "common/mdlMain.h"
#include "components/libDrug.h"
#include "platform/Vb.h"
#include "platform/db/Connection.h"

namespace rv {

namespace {
db::Connection& conn() { return SessionConnection(); }
}  // namespace

RequestItem RequestItemOf(libDrug::DrugObject& d) {
    // found stays false here; the stock and price fields are read from d.Invent().
    RequestItem item;
    item.DrugCode = d.DrugCode;
    item.DrugName = d.DrugName;
    item.Description = d.Description;
    item.GenericName = d.GenericName;
    item.Barcode = d.Invent().Barcode;
    // Status is copied as the inactive flag.
    item.inactive = d.Status;
    item.StockOnHand = d.Invent().StockOnHand;
    item.SellingPriceIn = d.Invent().SellingPriceIn;
    item.SellingPriceOut = d.Invent().SellingPriceOut;
    item.AverageCost = d.Invent().AverageCost;
    item.RateA = d.Invent().RateA.toDouble();
    item.RateB = d.Invent().RateB.toDouble();
    item.MarkupIn = d.Invent().MarkupIn;
    return item;
}

QString PatientInitials(const QString& idNum) {
    const db::Recordset rs = conn().call(QStringLiteral("Pharma_PatientInitials"), {idNum});
    return rs.empty() ? QString() : rs.text(QStringLiteral("PatientInitials"));
}

PatientTags GetPatientTags(const QString& idNum) {
    PatientTags tags;
    const db::Recordset rs = conn().call(QStringLiteral("Pharma_PatientTags"), {idNum});
    if (rs.empty()) return tags;
    // Nonzero numbers count as set; with no row both tags stay false.
    tags.PatientsMed = rs.number(QStringLiteral("PatientsMed")) != 0;
    tags.VIP = rs.number(QStringLiteral("VIP")) != 0;
    return tags;
}

ColorCoding GetColorCoding() {
    ColorCoding cc;
    const db::Recordset rs = conn().call(QStringLiteral("Pharma_GetColorCoding"));
    if (rs.empty()) return cc;
    // found is set only when the procedure returns a row, so callers can tell no legend from empty
    // captions.
    cc.found = true;
    cc.Red = rs.text(QStringLiteral("RED"));
    cc.Blue = rs.text(QStringLiteral("BLUE"));
    cc.Green = rs.text(QStringLiteral("GREEN"));
    cc.Orange = rs.text(QStringLiteral("ORANGE"));
    return cc;
}

bool IsMedicareItem(const QString& itemId) {
    const db::Recordset rs = conn().call(QStringLiteral("Pharma_IsMedicareItem"), {itemId});
    // Any Medicare type other than "N" counts, an empty one included; no row means not a Medicare
    // item.
    return !rs.empty() && rs.text(QStringLiteral("MedicareType")) != QStringLiteral("N");
}

LabelItem GetLabelItem(const QString& itemId) {
    LabelItem item;
    const db::Recordset rs = conn().query(QStringLiteral("SELECT COALESCE(Barcode, '') AS BarCode, COALESCE(ItemName, '') AS ItemName, "
                                                         "COALESCE(ItemDesc, '') AS ItemDesc FROM INVENTORY..tbInvMaster WHERE ItemID = ?"),
                                          {itemId});
    if (rs.empty()) return item;
    item.found = true;
    item.Barcode = rs.text(QStringLiteral("BarCode"));
    item.ItemName = rs.text(QStringLiteral("ItemName"));
    item.ItemDesc = rs.text(QStringLiteral("ItemDesc"));
    return item;
}

void StoreQRPicture(const QString& itemId, const QString& itemName, const QString& barcode, const QString& chargeSlip,
                    const QByteArray& picture) {
    // Validate is always written as 'X'. Each call inserts a new row, so repeating a call for the
    // same line adds another picture.
    conn().execute(QStringLiteral("INSERT INTO INVENTORY..tbinvQRCode (ItemID, ItemName, Barcode, Chargeslip, Validate, QRImage) "
                                  "VALUES (?, ?, ?, ?, 'X', ?)"),
                   {itemId, itemName, barcode, chargeSlip, picture});
}

void SetRequestReference(const QString& idNum, const QString& itemAsRequested, const QString& slip, bool stampSavedDate) {
    // The line is matched by patient, the item as requested and a ChargeSlip equal to the slip
    // itself. SavedDate changes only when stampSavedDate is set, and then to the server's time as
    // ISO text. The id and item are trimmed, but the slip is not.
    conn().execute(QStringLiteral("UPDATE STATION..tbNurseCommunicationFile SET ReferenceNum = ?, "
                                  "SavedDate = CASE WHEN ? = 1 THEN ? ELSE SavedDate END "
                                  "WHERE IDNum = ? AND ItemID = ? AND ChargeSlip = ?"),
                   {slip, stampSavedDate ? 1 : 0, vb::toIso(conn().serverNow()), idNum.trimmed(), itemAsRequested.trimmed(), slip});
}

db::Recordset DocPrescription(const QString& idNum, const QString& doctorCode, bool homeMeds) {
    // homeMeds is passed as the text "1" or "0".
    return conn().call(QStringLiteral("DocPrescription"),
                       {idNum.trimmed(), doctorCode, homeMeds ? QStringLiteral("1") : QStringLiteral("0")});
}

}  // namespace rv
