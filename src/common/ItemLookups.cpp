/*
 * Answers the entry windows' questions about items by running one statement or stored procedure on
 * the session connection and reading the first row. The private helpers open, firstText and
 * firstMoney hold the shared rule that no row means empty text or a default Currency. itemBy holds
 * the rule for barcodes and generics. Flags come back false and numbers 0 when nothing matches.
 * The two search functions build their statement in pieces: the fixed part ends in a condition,
 * and one more condition with its bound value is appended before the order.
 */
#include "common/ItemLookups.h"
#include "common/mdlMain.h"
#include "platform/AppError.h"
#include "platform/Vb.h"
#include "platform/db/Connection.h"

namespace rv {

namespace {

db::Connection& conn() { return SessionConnection(); }

// Values are bound to the ? markers in order and never pasted into the statement text.
db::Recordset open(const QString& sql, const QVariantList& params) { return conn().query(sql, params); }

QString firstText(const QString& sql, const QVariantList& params, const QString& col) {
    const db::Recordset rs = open(sql, params);
    // Only the first row is read. No row gives the null QString.
    return rs.empty() ? QString() : rs.text(col);
}

Currency firstMoney(const QString& sql, const QVariantList& params, const QString& col) {
    const db::Recordset rs = open(sql, params);
    // No row gives a default-constructed Currency.
    return rs.empty() ? Currency() : Currency::fromVariant(rs.value(col));
}

// Barcode and generic look-ups: empty stays empty, a match gives its item, no match the text itself.
QString itemBy(const QString& column, const QString& text) {
    if (text.isEmpty()) return QString();
    const db::Recordset rs =
        open(QStringLiteral("SELECT COALESCE(ItemID, '0') AS ItemID FROM tbInvMaster WHERE %1 = ? LIMIT 1").arg(column), {text});
    return rs.empty() ? text : rs.text(QStringLiteral("ItemID"));
}

}  // namespace

QString GetBrandName(const QString& itemId) {
    return firstText(QStringLiteral("SELECT BrandName FROM tbInvMaster WHERE ItemID = ?"), {itemId}, QStringLiteral("BrandName"));
}

QString GetItemNameDesc(const QString& itemId) {
    // A missing description still gives "Name - " because of the COALESCE.
    return firstText(QStringLiteral("SELECT ItemName || ' - ' || COALESCE(ItemDesc, '') AS ItemName FROM tbInvMaster WHERE ItemID = ?"),
                     {itemId}, QStringLiteral("ItemName"));
}

QString GetUnitOfMeasure(const QString& itemId) {
    // The left join keeps items that have no unit, and those read "0". An unknown item gives empty
    // text.
    return firstText(QStringLiteral("SELECT COALESCE(B.UnitOfMeasure, '0') AS UnitOfMeasure FROM tbInvMaster A "
                                    "LEFT JOIN tbInvUnitOfMeasure B ON B.UnitOfMeasureID = A.UnitOfMeasureID WHERE A.ItemID = ?"),
                     {itemId}, QStringLiteral("UnitOfMeasure"));
}

Currency GetMDRPDrugPrice(const QString& itemId) {
    const db::Recordset rs =
        open(QStringLiteral("SELECT COALESCE(MDRPDrugPrice, 0) AS MDRPDrugPrice FROM tbInvMaster WHERE ItemID = ?"), {itemId});
    // valueOr supplies 0 if the column reads as missing or Null.
    return rs.empty() ? Currency() : Currency::fromVariant(rs.valueOr(QStringLiteral("MDRPDrugPrice"), 0));
}

int IsMDRP(const QString& itemId) {
    const db::Recordset rs = open(QStringLiteral("SELECT COALESCE(isMDRP, 0) AS isMDRP FROM tbInvMaster WHERE ItemID = ?"), {itemId});
    // Returns 1 or 0 rather than a bool. An unknown item gives 0.
    return !rs.empty() && rs.flag(QStringLiteral("isMDRP")) ? 1 : 0;
}

bool IsSeniorDiscounted(const QString& itemId) {
    const db::Recordset rs = open(
        QStringLiteral("SELECT COALESCE(isSeniorDiscounted, 0) AS isSeniorDiscounted FROM tbInvMaster WHERE ItemID = ?"), {itemId});
    return !rs.empty() && rs.flag(QStringLiteral("isSeniorDiscounted"));
}

bool IsVATExempt(const QString& itemId) {
    const db::Recordset rs =
        open(QStringLiteral("SELECT COALESCE(isVATExempt, 0) AS isVATExempt FROM tbInvMaster WHERE ItemID = ?"), {itemId});
    return !rs.empty() && rs.flag(QStringLiteral("isVATExempt"));
}

Currency GetFixedEmp(const QString& itemId) {
    return firstMoney(QStringLiteral("SELECT COALESCE(FixedEmp, 0) AS FixedEmp FROM tbInvMaster WHERE ItemID = ?"), {itemId},
                      QStringLiteral("FixedEmp"));
}

// This and GetFixedCharge read tbInvent, not the item master, with the item id as the only
// condition.
Currency GetFixedPrice(const QString& itemId) {
    return firstMoney(QStringLiteral("SELECT COALESCE(FixedPrice, 0) AS FixedPrice FROM tbInvent WHERE ItemID = ?"), {itemId},
                      QStringLiteral("FixedPrice"));
}

Currency GetFixedCharge(const QString& itemId) {
    return firstMoney(QStringLiteral("SELECT COALESCE(FixedCharge, 0) AS FixedCharge FROM tbInvent WHERE ItemID = ?"), {itemId},
                      QStringLiteral("FixedCharge"));
}

QString GetAntibioticClassColor(const QString& itemId) {
    // Classes 1 to 5 each map to a fixed colour number written as text. Any other class, or no
    // row, gives empty text.
    const db::Recordset rs = conn().call(QStringLiteral("Pharma_GetAntiBioticClass"), {itemId});
    if (rs.empty()) return QString();
    const QString cls = rs.text(QStringLiteral("AntibioticClassID"));
    if (cls == QStringLiteral("1")) return QStringLiteral("16711935");
    if (cls == QStringLiteral("2")) return QStringLiteral("16711680");
    if (cls == QStringLiteral("3")) return QStringLiteral("49152");
    if (cls == QStringLiteral("4")) return QStringLiteral("33023");
    if (cls == QStringLiteral("5")) return QStringLiteral("12583104");
    return QString();
}

Currency GetGSISAmount(const QString& itemId) {
    // The location comes from the shared mdlMain.gLocationID, so the answer follows whatever
    // location is current at the time of the call. The third argument is always 1.
    const db::Recordset rs = conn().call(QStringLiteral("Pharma_GetGSISAmount"), {itemId, mdlMain.gLocationID, 1});
    return rs.empty() ? Currency() : Currency::fromVariant(rs.value(QStringLiteral("GSISAmount")));
}

QString GetItemIDByBarcode(const QString& text) { return itemBy(QStringLiteral("Barcode"), text); }

QString GetItemIDByGeneric(const QString& genericId) { return itemBy(QStringLiteral("GenericID"), genericId); }

bool IsDuplicateBarcode(const QString& itemId, const QString& labelText) {
    const db::Recordset rs = conn().call(QStringLiteral("sp_Pharma_DuplicateBarcode"), {vb::Trim(itemId), vb::Trim(labelText)});
    // No row returns true, the same as a duplicate. Both values are trimmed before the call.
    return rs.empty() || rs.flag(QStringLiteral("Duplicate"));
}

double GetDiscountPercentage(int kind) {
    // The kind indexes this table: 1 reads SeniorDiscount and 3 reads CashEmployeeDiscount2. A
    // kind outside 1 to 3 throws before any query runs, so only these fixed names ever reach the
    // statement text.
    static const char* columns[] = {"SeniorDiscount", "CashEmployeeDiscount", "CashEmployeeDiscount2"};
    if (kind < 1 || kind > 3)
        throw AppError(3709, QStringLiteral("mdlMain"),
                       QStringLiteral("The connection cannot be used to perform this operation. It is either closed or invalid in this context."));
    const db::Recordset rs = open(
        QStringLiteral("SELECT COALESCE(%1, 0) AS Discount FROM PATIENT_DATA..tbHospitalInfo LIMIT 1").arg(QString::fromLatin1(columns[kind - 1])),
        {});
    // No hospital row gives 0.
    return rs.empty() ? 0.0 : rs.number(QStringLiteral("Discount"));
}

double GetDiscountInfo(const QString& cardNum, const QString& itemId, const QString& cardTypeId) {
    const db::Recordset rs = conn().call(QStringLiteral("Pharma_GetDiscountInfo"), {cardNum, itemId, cardTypeId});
    // This and CountPurchasedItem read the first row's number and give 0 when there is no row.
    return rs.empty() ? 0.0 : rs.number(QStringLiteral("Discount"));
}

double CountPurchasedItem(const QString& cardNum, const QString& itemId, const QString& cardTypeId) {
    const db::Recordset rs = conn().call(QStringLiteral("sp_Pharma_CountPurchasedItem"), {cardNum, itemId, cardTypeId});
    return rs.empty() ? 0.0 : rs.number(QStringLiteral("Quantity"));
}

QString GetActualAmount(const QString& chargeSlip, const QString& itemId) {
    const db::Recordset rs = conn().call(QStringLiteral("Pharma_GetActualAmount"), {chargeSlip, itemId});
    // The amount is returned as text: "0" with no row, otherwise the Currency's own string form.
    if (rs.empty()) return QStringLiteral("0");
    return Currency::fromVariant(rs.value(QStringLiteral("Amount"))).toString();
}

QString GetPDEASQL() {
    // The argument is passed to the function as the literal text "('20')". No row gives empty
    // text.
    const db::Recordset rs = conn().call(QStringLiteral("INVENTORY.dbo.Fn_Inv_PDEASQL"), {QStringLiteral("('20')")});
    return rs.empty() ? QString() : rs.text(QStringLiteral("PDEA"));
}

db::Recordset SearchItemMaster(const QString& text, const QString& locationCode) {
    const QString t = vb::Trim(text);
    const QString location = vb::Trim(locationCode);
    QString sql;
    QVariantList params;
    // With a location, the item must have a tbInvent row there with ItemStatus 0; without one,
    // only the master is searched. Both fixed parts end in "AND " so the text condition can
    // follow.
    if (!location.isEmpty()) {
        sql = QStringLiteral(
            "SELECT A.ItemID AS \"Code\", A.ItemName AS \"Product Name\", A.ItemDesc AS \"Description\", "
            "B.SupplierName AS \"Supplier\", CASE WHEN D.ItemStatus = 1 THEN 'Inactive' ELSE 'Active' END AS \"Status\", "
            "A.Packing, C.ItemClassificationName FROM tbInvMaster A "
            "JOIN tbInvent D ON A.ItemID = D.ItemID "
            "LEFT JOIN tbInvSupplier B ON A.SupplierID = B.SupplierID "
            "LEFT JOIN tbInvClassification C ON A.ItemClassificationID = C.ItemClassificationID "
            "WHERE D.LocationID = ? AND COALESCE(D.ItemStatus, 0) = 0 AND COALESCE(A.Status, 'A') NOT IN ('I', '1') AND ");
        params << location;
    } else {
        sql = QStringLiteral(
            "SELECT A.ItemID AS \"Code\", A.ItemName AS \"Product Name\", A.ItemDesc AS \"Description\", "
            "B.SupplierName AS \"Supplier\", CASE WHEN COALESCE(A.Status, 'A') IN ('I', '1') THEN 'Inactive' ELSE 'Active' END "
            "AS \"Status\", A.Packing, C.ItemClassificationName FROM tbInvMaster A "
            "LEFT JOIN tbInvSupplier B ON A.SupplierID = B.SupplierID "
            "LEFT JOIN tbInvClassification C ON A.ItemClassificationID = C.ItemClassificationID "
            "WHERE COALESCE(A.Status, 'A') NOT IN ('I', '1') AND ");
    }
    // Example: "123" is bound as an exact ItemID, while "amox" is bound as a name prefix of
    // "AMOX".
    if (vb::IsNumeric(t)) {
        sql += QStringLiteral("A.ItemID = ? ");
        params << t;
    } else {
        sql += QStringLiteral("A.ItemName LIKE ? ESCAPE '\\' ");
        // The ESCAPE clause makes backslash the escape character for the pattern that likePrefix
        // builds.
        params << db::likePrefix(t.toUpper());
    }
    sql += QStringLiteral("ORDER BY A.ItemName, A.ItemDesc");
    return open(sql, params);
}

db::Recordset FindRegulatedDrugs(const QString& filter) {
    // A fixed statement: the regulated list is never run from text kept in the database.
    QString sql = QStringLiteral(
        "SELECT b.ItemID, b.ItemName, b.ItemDesc FROM tbInvMaster b "
        "JOIN tbInvClassification c ON c.ItemClassificationID = b.ItemClassificationID "
        "JOIN tbInvent i ON i.ItemID = b.ItemID AND i.LocationID = '20' "
        "WHERE (c.ItemClassificationName LIKE '%Dangerous Drug%' OR c.ItemClassificationName LIKE '%REGULATED DRUGS%') ");
    QVariantList params;
    const QString f = vb::Trim(filter);
    // A numeric filter matches one ItemID exactly, and other text matches any name containing it.
    // An empty filter adds no condition, so every regulated drug at location '20' is listed.
    if (!f.isEmpty() && vb::IsNumeric(f)) {
        sql += QStringLiteral("AND b.ItemID = ? ");
        params << f;
    } else if (!f.isEmpty()) {
        sql += QStringLiteral("AND b.ItemName LIKE ? ESCAPE '\\' ");
        params << db::likeContains(f);
    }
    sql += QStringLiteral("ORDER BY b.ItemName");
    return open(sql, params);
}

}  // namespace rv
