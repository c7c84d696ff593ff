/*
 * Gathers the pricing switches and patient facts that choose an item's price, and reads that
 * item's stored prices under them. fromSession copies the session's global switches. forPatient
 * adds the visit's facts on top of them. ItemPrices::read then uses the context to decide which
 * special price lists to query, so a context built without a visit id never reaches them.
 */
#include "charging/PriceContext.h"
#include "common/AccountPrices.h"
#include "common/ItemLookups.h"
#include "common/PatientChecks.h"
#include "common/clsPharmaSwitches.h"
#include "common/mdlMain.h"
#include "platform/db/Connection.h"

namespace rv {

PriceContext PriceContext::fromSession() {
    PriceContext c;
    c.clientCode = mdlMain.gClientCode;
    c.socializePricing = mdlMain.gSocializePricing;
    c.markUpGroup = mdlMain.gMarkUpGroup;
    c.torvenaPricing = mdlMain.gTorvenaFlag;
    c.opdPrice = mdlMain.gOPDPrice;
    c.hmoPrices = mdlMain.gInvSwitch104;
    c.vaPrices = mdlMain.gInvSwitch103;
    c.vatExemptPrices = mdlMain.gInvSwitch106;
    c.hmoMarkup = mdlMain.gHasHMOMarkup;
    c.vatExemptInPrice = mdlMain.gPharmaSwitches->Switch25();
    return c;
}

PriceContext PriceContext::forPatient(const QString& visitId, const QString& accountNum, double roomMarkup) {
    PriceContext c = fromSession();
    c.visitId = visitId.trimmed();
    c.roomMarkup = roomMarkup;
    // A blank visit id stops here: only the session switches, the trimmed visit id and the room
    // mark-up are set, and the patient facts stay as the type initialises them.
    if (c.visitId.isEmpty()) return c;
    c.hmo = GetHMOClass(c.visitId) == QStringLiteral("HMO");
    if (c.vaPrices) c.va = IsVAPatient(c.visitId);
    if (c.torvenaPricing) c.torvena = IsTorvenaPatient(c.visitId);
    if (clientIs("FAYR")) c.company = !HasNoCompany(c.visitId);
    if (clientIs("QIVE")) c.er = IsERPatient(c.visitId);
    if (clientIs("TORVI") || clientIs("TIRO")) c.accountClass = GetOPDAccountClass(c.visitId);
    // This line is reached only with a visit id. An empty or blank account number answers false
    // without a query.
    c.outPriceAccount = IsOutPriceAccount(accountNum);
    return c;
}

bool IsOutPriceAccount(const QString& accountNum) {
    const QString account = accountNum.trimmed();
    if (account.isEmpty()) return false;
    return SessionConnection()
               .scalar(QStringLiteral("SELECT COALESCE(OutPrice, 0) FROM Build_File..tbcoCompany WHERE AccountNum = ?"), {account})
               .toInt() != 0;
}

ItemPrices ItemPrices::read(const QString& itemId, const QString& locationId, const PriceContext& context) {
    ItemPrices p;
    p.itemId = itemId.trimmed();
    const db::Recordset rs = SessionConnection().query(
        QStringLiteral("SELECT SellingPriceIn, SellingPriceOut, AverageCost, RateA, RateB, MarkupIn, MarkupOut "
                       "FROM tbInvent WHERE ItemID = ? AND LocationID = ?"),
        {p.itemId, locationId});
    // With no inventory row for the item at this location, the stored prices and mark-ups keep
    // their defaults, but the fixed, MDRP and list prices below are still looked up.
    if (!rs.empty()) {
        auto money = [&](const char* col) { return Currency::fromVariant(rs.valueOr(QString::fromLatin1(col), 0)); };
        p.spi = money("SellingPriceIn");
        p.spo = money("SellingPriceOut");
        p.averageCost = money("AverageCost");
        p.rateA = money("RateA");
        p.rateB = money("RateB");
        p.markupIn = rs.valueOr(QStringLiteral("MarkupIn"), 0).toDouble();
        p.markupOut = rs.valueOr(QStringLiteral("MarkupOut"), 0).toDouble();
    }
    p.fixedCharge = GetFixedCharge(p.itemId);
    p.fixedPrice = GetFixedPrice(p.itemId);
    p.mdrp = IsMDRP(p.itemId) == 1;
    if (p.mdrp) p.mdrpPrice = GetMDRPDrugPrice(p.itemId);
    p.vatExempt = context.vatExemptPrices && IsVATExempt(p.itemId);
    // Each special list price is read only when its switch is on and the patient qualifies. The
    // Torvena price is also read when torvenaTicked is set, even if the patient is not a Torvena
    // patient.
    if ((context.hmoPrices || context.hmoMarkup) && context.hmo) p.hmoPrice = GetHMOPrice(p.itemId, context.visitId, kPriceListLocation);
    if (context.vaPrices && context.va) p.vaPrice = GetVAPrice(context.visitId, p.itemId, kPriceListLocation);
    if (context.torvenaPricing && (context.torvena || context.torvenaTicked)) p.torvenaPrice = GetTorvenaPrice(p.itemId, kPriceListLocation);
    return p;
}

}  // namespace rv
