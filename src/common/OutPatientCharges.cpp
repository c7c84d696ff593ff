/*
 * Reads pharmacy discount rates and item list costs, writes one company-medicine record per posted
 * line, and fetches a slip's posted lines for printing, all on the session connection. Each
 * function runs one statement or stored procedure and keeps no state between calls.
 */
#include "common/OutPatientCharges.h"
#include "common/mdlMain.h"
#include "platform/db/Connection.h"

namespace rv {

namespace {
db::Connection& conn() { return SessionConnection(); }
}  // namespace

QStringList DiscountRateTexts(bool typeA) {
    // The column is picked from two fixed names, so only rows with TypeA (or TypeB) set to 1 are
    // read, and a Null rate reads as 0.
    const db::Recordset rs = conn().query(
        QStringLiteral("SELECT COALESCE(Discount, 0) AS Discount FROM tbPharmaDiscounts WHERE %1 = 1 ORDER BY Discount")
            .arg(typeA ? QStringLiteral("TypeA") : QStringLiteral("TypeB")));
    QStringList rates;
    for (int i = 0; i < rs.RecordCount(); ++i)
        rates << QString::number(rs.at(i, QStringLiteral("Discount")).toDouble(), 'g', 15) + u'%';
    return rates;
}

Currency GetListCost(const QString& itemId) {
    const db::Recordset rs =
        conn().query(QStringLiteral("SELECT COALESCE(ListCost, 0) AS ListCost FROM tbInvMaster WHERE ItemID = ?"), {itemId.trimmed()});
    return rs.empty() ? Currency() : Currency::fromVariant(rs.valueOr(QStringLiteral("ListCost"), 0));
}

void InsertCompanyMeds(const CompanyMedsLine& l) {
    conn().call(QStringLiteral("sp_Pharma_Insert_CompanyMeds"),
                {l.ChargeSlip, l.HospNum, l.IdNum, l.ItemID, QVariant::fromValue(l.UnitPrice), l.Quantity,
                 QVariant::fromValue(l.Amount), l.MarkUp, QVariant::fromValue(l.ListCost)});
}

db::Recordset GetChargePrintLines(const QString& idNum, const QString& slip) {
    return conn().call(QStringLiteral("Pharma_GetChargePrint"), {idNum, slip});
}

db::Recordset GetChargePrintLinesWithDiscounts(const QString& idNum, const QString& slip) {
    return conn().call(QStringLiteral("Pharma_GetChargePrint_New"), {idNum, slip});
}

}  // namespace rv
