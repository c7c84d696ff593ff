#include "common/RequestServing.h"
#include "common/mdlMain.h"
#include "platform/Vb.h"
#include "platform/db/Connection.h"

namespace rv {

namespace {
db::Connection& conn() { return SessionConnection(); }
}  // namespace

db::Recordset ListPendingRequests(const QString& idNum, const QString& stationId) {
    return conn().call(QStringLiteral("Drug_ListPendingRequests"), {idNum.trimmed(), stationId.trimmed()});
}

RequestItem SearchRequestItem(const QString& itemId, const QString& locationId) {
    RequestItem item;
    const db::Recordset rs = conn().call(QStringLiteral("Drug_SearchDrug"), {itemId.trimmed(), locationId.trimmed()});
    if (rs.empty()) return item;
    item.found = true;
    item.DrugCode = rs.text(QStringLiteral("DrugCode"));
    item.DrugName = rs.text(QStringLiteral("DrugName"));
    item.Description = rs.text(QStringLiteral("Description"));
    item.GenericName = rs.text(QStringLiteral("GenericName"));
    item.Barcode = rs.text(QStringLiteral("Barcode"));
    item.inactive = rs.text(QStringLiteral("Status")) == QStringLiteral("1");
    item.StockOnHand = rs.number(QStringLiteral("StockOnHand"));
    item.SellingPriceIn = Currency::fromVariant(rs.value(QStringLiteral("SellingPriceIn")));
    item.SellingPriceOut = Currency::fromVariant(rs.value(QStringLiteral("SellingPriceOut")));
    item.AverageCost = Currency::fromVariant(rs.value(QStringLiteral("AverageCost")));
    item.RateA = rs.number(QStringLiteral("RateA"));
    item.RateB = rs.number(QStringLiteral("RateB"));
    item.MarkupIn = rs.number(QStringLiteral("MarkupIn"));
    return item;
}

QString GenericNameOf(const QString& genericId) {
    const db::Recordset rs = conn().call(QStringLiteral("Drug_SearchGeneric"), {genericId.trimmed()});
    return rs.empty() ? QString() : rs.text(QStringLiteral("GenericName"));
}

QString PatientInitials(const QString& idNum) {
    const db::Recordset rs = conn().call(QStringLiteral("Pharma_PatientInitials"), {idNum});
    return rs.empty() ? QString() : rs.text(QStringLiteral("PatientInitials"));
}

PatientTags GetPatientTags(const QString& idNum) {
    PatientTags tags;
    const db::Recordset rs = conn().call(QStringLiteral("Pharma_PatientTags"), {idNum});
    if (rs.empty()) return tags;
    tags.PatientsMed = rs.number(QStringLiteral("PatientsMed")) != 0;
    tags.VIP = rs.number(QStringLiteral("VIP")) != 0;
    return tags;
}

ColorCoding GetColorCoding() {
    ColorCoding cc;
    const db::Recordset rs = conn().call(QStringLiteral("Pharma_GetColorCoding"));
    if (rs.empty()) return cc;
    cc.found = true;
    cc.Red = rs.text(QStringLiteral("RED"));
    cc.Blue = rs.text(QStringLiteral("BLUE"));
    cc.Green = rs.text(QStringLiteral("GREEN"));
    cc.Orange = rs.text(QStringLiteral("ORANGE"));
    return cc;
}

bool IsMedicareItem(const QString& itemId) {
    const db::Recordset rs = conn().call(QStringLiteral("Pharma_IsMedicareItem"), {itemId});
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
    conn().execute(QStringLiteral("INSERT INTO INVENTORY..tbinvQRCode (ItemID, ItemName, Barcode, Chargeslip, Validate, QRImage) "
                                  "VALUES (?, ?, ?, ?, 'X', ?)"),
                   {itemId, itemName, barcode, chargeSlip, picture});
}

void SetRequestReference(const QString& idNum, const QString& itemAsRequested, const QString& slip, bool stampSavedDate) {
    conn().execute(QStringLiteral("UPDATE STATION..tbNurseCommunicationFile SET ReferenceNum = ?, "
                                  "SavedDate = CASE WHEN ? = 1 THEN ? ELSE SavedDate END "
                                  "WHERE IDNum = ? AND ItemID = ? AND ChargeSlip = ?"),
                   {slip, stampSavedDate ? 1 : 0, vb::toIso(conn().serverNow()), idNum.trimmed(), itemAsRequested.trimmed(), slip});
}

db::Recordset DocPrescription(const QString& idNum, const QString& doctorCode) {
    return conn().call(QStringLiteral("DocPrescription"), {idNum.trimmed(), doctorCode, QStringLiteral("0")});
}

}  // namespace rv
