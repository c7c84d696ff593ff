// Our procedures of the cash credit advice: the official receipt's look-up and lines, and the billing
// side's advice line. An official receipt is a pharmacy cash sale: its posted stock-card rows (revenue
// and summary "PH") under the receipt number, the cash sale's (marked "*") and the items a replacement
// issued under the same number.
#include "database/procedures/PostingHelpers.h"
#include "platform/Currency.h"

namespace rv::database::procedures {

namespace {

const char* const kSaleLines =
    "SELECT s.TransDate, s.RefNum, s.ItemID, TRIM(COALESCE(m.ItemName, '') || ' ' || COALESCE(m.ItemDesc, '')) AS Description, "
    "s.Quantity, s.Amount, COALESCE(s.Discount, 0) AS Discount, COALESCE(s.VATAmount, 0) AS VATAmount, COALESCE(s.VATExempt, 0) AS VATExempt, "
    "COALESCE(s.Senior, 0) AS Senior, COALESCE(s.DispenserCode, 0) AS Other, COALESCE(s.CreditMemoNum, '') AS Rate, "
    "COALESCE(s.AcctNum, '') AS TypeDiscount, COALESCE(s.CashName, '') AS CashName, COALESCE(s.RequestByID, '') AS RequestByID, "
    "COALESCE(s.HospNum, '') AS HospNum, COALESCE(s.IdNum, '') AS IdNum, "
    "(SELECT COALESCE(SUM(a.Quantity), 0) FROM BILLING..tbCashCreditAdvise a WHERE a.ORNumber = s.RefNum AND a.ItemID = s.ItemID) AS Advised, "
    "COALESCE(v.OnHand, 0) AS OnHand "
    "FROM tbInvStockCard s LEFT JOIN tbInvMaster m ON m.ItemID = s.ItemID "
    "LEFT JOIN tbInvent v ON v.ItemID = s.ItemID AND v.LocationID = s.LocationID "
    "WHERE s.RefNum = ? AND s.SummaryCode = 'PH' AND s.PostOrReturn = 1 AND s.RevenueID = ? AND s.Quantity > 0 "
    "ORDER BY s.SequenceNumber";

// What a sale line's columns read as.
struct SaleLine {
    QVariant transDate, refNum, itemId, description;
    double quantity = 0, advised = 0, onHand = 0;
    Currency amount, discount, vat, unitPrice;
    QString discountType;
    double rate = 0;
    bool vatExempt = false;
    QString payee, doctor, hospNum, idNum;
};

std::vector<SaleLine> saleLines(Connection& c, const QVariant& receipt, const QVariant& revenue) {
    std::vector<SaleLine> out;
    const Recordset rs = c.query(QString::fromLatin1(kSaleLines), {receipt, revenue});
    for (const QVariantList& r : rs.rows()) {
        SaleLine l;
        l.transDate = r.value(0);
        l.refNum = r.value(1);
        l.itemId = r.value(2);
        l.description = r.value(3);
        l.quantity = r.value(4).toDouble();
        l.amount = Currency::fromVariant(r.value(5));
        l.discount = Currency::fromVariant(r.value(6));
        l.vat = Currency::fromVariant(r.value(7));
        l.vatExempt = r.value(8).toInt() != 0;
        const bool senior = r.value(9).toInt() != 0, other = r.value(10).toInt() != 0;
        // The sale keeps a senior or typed rate in the row's credit-memo field and a type A/B amount in AcctNum.
        l.discountType = senior ? QStringLiteral("SC") : other ? QStringLiteral("OD") : !r.value(12).toString().isEmpty() ? QStringLiteral("AB") : QString();
        l.rate = senior || other ? r.value(11).toString().toDouble() : 0;
        l.payee = r.value(13).toString();
        l.doctor = r.value(14).toString();
        l.hospNum = r.value(15).toString();
        l.idNum = r.value(16).toString();
        l.advised = r.value(17).toDouble();
        l.onHand = r.value(18).toDouble();
        // The price before the line's discount.
        l.unitPrice = l.quantity > 0 ? ((l.amount + l.discount) / l.quantity).roundedHalfEven(4) : Currency();
        out.push_back(l);
    }
    return out;
}

}  // namespace

void registerCreditAdviceProcedures() {
    // The receipt look-up (Pharma_GetProductToReplace) is the cash sale's: a receipt's number and payer.

    // The receipt's lines for the credit advice: its sold lines, then the credit memos already written
    // against it (reference "CM " + the advice they belong to, or the memo number of a return saved
    // before returns named their advice; quantity and amount negative). Balance is what the
    // advices have not credited yet.
    add("Pharma_LoadORDetails", {text("@ORNumber", 20), text("@RevenueID", 5)}, [](Connection& c, ProcArgs& a) {
        std::vector<QVariantList> rows;
        for (const SaleLine& l : saleLines(c, a[0], a[1]))
            rows.push_back({l.transDate, l.refNum, l.itemId, l.description, l.unitPrice.toDouble(), l.quantity, l.quantity - l.advised,
                            l.amount.toDouble(), l.discountType, l.discount.toDouble(), l.vat.toDouble(), l.vatExempt ? 1 : 0, l.rate});
        const Recordset memos = c.query(
            QStringLiteral("SELECT s.TransDate, COALESCE(NULLIF(TRIM(COALESCE(s.RequestNumber, '')), ''), s.CreditMemoNum), s.ItemID, TRIM(COALESCE(m.ItemName, '') || ' ' || COALESCE(m.ItemDesc, '')), "
                           "s.Quantity, s.Amount FROM tbInvStockCard s LEFT JOIN tbInvMaster m ON m.ItemID = s.ItemID "
                           "WHERE s.RefNum = ? AND s.IdNum = 'CASH' AND s.PostOrReturn = 2 AND s.RevenueID = 'PC' ORDER BY s.SequenceNumber"),
            {a[0]});
        for (const QVariantList& r : memos.rows()) {
            const double q = r.value(4).toDouble();
            const Currency amount = Currency::fromVariant(r.value(5));
            rows.push_back({r.value(0), QStringLiteral("CM ") + r.value(1).toString(), r.value(2), r.value(3),
                            q > 0 ? (amount / q).roundedHalfEven(4).toDouble() : 0.0, -q, 0.0, (-amount).toDouble(), QString(), 0.0, 0.0, 0, 0.0});
        }
        return Recordset({QStringLiteral("TransDate"), QStringLiteral("refnum"), QStringLiteral("Code"), QStringLiteral("Product Description"),
                          QStringLiteral("UnitPrice"), QStringLiteral("Quantity"), QStringLiteral("Balance"), QStringLiteral("Amount"),
                          QStringLiteral("DiscountType"), QStringLiteral("Discount"), QStringLiteral("VatAmount"), QStringLiteral("VatExempt"),
                          QStringLiteral("DiscountRate")},
                         std::move(rows));
    });

    // One advice line, pending; the billing side dates it. The last argument is the approving supervisor.
    add("spCash_SaveCMAdvise",
        {text("@RevenueID", 5), text("@AdviseNo", 20), text("@ORNumber", 20), text("@Payee", 100), text("@ItemID", 20), money("@UnitPrice"),
         dbl("@Quantity"), money("@Amount"), text("@UserID", 20), text("@DiscountType", 10), money("@Discount"), money("@VATAmount"),
         integer("@VATExempt"), dbl("@DiscountRate"), integer("@LineNumber"), text("@VerifyID", 20)},
        [](Connection& c, ProcArgs& a) {
            c.execute(QStringLiteral("INSERT INTO BILLING..tbCashCreditAdvise (RevenueID, AdviseNo, ORNumber, Payee, ItemID, UnitPrice, Quantity, "
                                     "Amount, UserID, DiscountType, Discount, VATAmount, VATExempt, DiscountRate, LineNumber, VerifyID, TransDate) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12], a[13], a[14], a[15],
                       vb::toIso(c.serverNow())});
            return Recordset();
        });
}

}  // namespace rv::database::procedures
