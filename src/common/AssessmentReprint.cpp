/*
 * Chooses the slip for reprinting a saved cash pharmacy assessment and stages its lines for
 * printing. StageAssessmentReprint reads the saved lines through a procedure and empties that
 * slip's earlier staging. It then fills one ChargePrintLine per row, lets StageReprintNet work out
 * the line's net and VAT, and posts it. The clearing and all of the posted lines commit together
 * at the end.
 */
#include "common/AssessmentReprint.h"
#include "common/Staging.h"
#include "common/mdlMain.h"
#include "platform/Vb.h"
#include "platform/db/Connection.h"

namespace rv {

int AssessSlipKind(const QString& refNum) {
    const db::Recordset rs = SessionConnection().query(
        QStringLiteral("SELECT IDNum FROM BILLING..tbCashAssessment WHERE RefNum = ? AND RevenueID = 'PH' LIMIT 1"),
        {refNum});
    if (rs.empty()) return 2;
    const QVariant id = rs.value(QStringLiteral("IDNum"));
    // A Null id counts as non-numeric, so it gets slip 2, the same as an unknown assessment.
    return !id.isNull() && vb::IsNumeric(id.toString()) ? 1 : 2;
}

// The slip prints a line's amount before its discount and VAT, and the net as its total. A line whose amount
// and discount make its unit price times its quantity carries the net; otherwise it carries the gross, and
// the discount and, on the senior road, the VAT its unit price left out come off.
void StageReprintNet(ChargePrintLine& line) {
    const double q = vb::Val(line.Quantity);
    // The price is worked out in cents. For example, unit price 10 and quantity "3" price the line
    // at 30.00.
    const Currency priced = Currency::fromDouble(line.UnitPrice.toDouble() * q).roundedHalfEven(2);
    const Currency tolerance = Currency::fromDouble(0.01);
    const Currency gap = line.Amount + line.Discount - priced;
    // A gap within one cent either way absorbs rounding. For example, an amount of 27 with a
    // discount of 3 against 30.00 priced means the amount is already net. A quantity of zero or
    // less also keeps the amount as the net.
    if (q <= 0 || (gap <= tolerance && gap >= Currency() - tolerance)) {
        line.NetAmount = line.Amount;
        return;
    }
    const QString type = line.DiscountType.left(2).toUpper();
    Currency vat;
    // Only discount types starting with CF, PW or YD (the senior road) strip VAT. For example,
    // amount 33.60, discount 6 and 30.00 priced give VAT 3.60 and a net of 24.00.
    if ((type == u"CF" || type == u"PW" || type == u"YD") && priced < line.Amount) vat = line.Amount - priced;
    // The saved VatAmount is always replaced, by zero for any other discount type.
    line.VATAmount = vat;
    line.NetAmount = line.Amount - line.Discount - vat;
}

AssessReprintStaging StageAssessmentReprint(const QString& refNum) {
    AssessReprintStaging out;
    db::Connection& c = SessionConnection();
    db::Recordset rs = c.call(QStringLiteral("Pharma_GetCashReprint"), {refNum});
    // Without lines nothing is cleared and found stays false.
    if (rs.empty()) return out;
    rs.MoveFirst();
    out.found = true;
    out.userId = rs.text(QStringLiteral("UserID"));
    out.doctor = rs.text(QStringLiteral("Doctor"));
    db::Transaction t(c);
    // The staging is cleared under the first row's UserID, while each staged line takes its
    // OwnerKey from its own row.
    ClearChargePrint(out.userId, QStringLiteral("CASH"), refNum, false);
    for (; !rs.EOF_(); rs.MoveNext()) {
        // The amount is read once because it is also the fallback for TaxableAmount and
        // OrigUnitPrice.
        const QVariant amount = rs.valueOr(QStringLiteral("Amount"), 0);
        ChargePrintLine line;
        line.OwnerKey = rs.text(QStringLiteral("UserID"));
        line.RefNum = refNum;
        line.Description = rs.text(QStringLiteral("Description"));
        line.Quantity = rs.text(QStringLiteral("Quantity"));
        line.Amount = Currency::fromVariant(amount);
        line.IdNum = QStringLiteral("CASH");
        line.ItemID = rs.text(QStringLiteral("ItemID"));
        line.UnitPrice = Currency::fromVariant(rs.valueOr(QStringLiteral("UnitPrice"), 0));
        line.Discount = Currency::fromVariant(rs.valueOr(QStringLiteral("Discount"), 0));
        line.DiscountType = rs.text(QStringLiteral("DiscountType"));
        line.SCNumber = rs.text(QStringLiteral("SCNumber"));  // the slip prints it under "SC #:"
        line.DiscountPercentage = rs.valueOr(QStringLiteral("discountRate"), 0).toDouble();
        line.IsVATExempt = rs.valueOr(QStringLiteral("isVATExempt"), false).toBool();
        line.MDRP = static_cast<qint16>(rs.valueOr(QStringLiteral("IsMDRP"), 0).toInt());
        line.TaxableAmount = Currency::fromVariant(rs.valueOr(QStringLiteral("TaxableAmount"), amount));
        line.VATAmount = Currency::fromVariant(rs.valueOr(QStringLiteral("VatAmount"), 0));
        line.OrigUnitPrice = Currency::fromVariant(rs.valueOr(QStringLiteral("UnitPrice"), amount));
        // The net needs Amount, Discount, UnitPrice, Quantity and DiscountType, so it is worked
        // out only after they are set above.
        StageReprintNet(line);
        PostChargeLine(line);
    }
    t.commit();
    return out;
}

}  // namespace rv
