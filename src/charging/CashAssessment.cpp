/*
 * Prices items for the cash assessment, works out the discount type, name and rate that each saved
 * line reports, checks the grid rows before a save, and posts the assessment. SaveAssessment draws
 * a number: a sales invoice number, a pre-numbered slip, an assessment number, or the fixed
 * preview number. For each line that has an item, it either writes a stock-card row (sales
 * invoices) or calls Pharma_GlobalAssess, and it stages a print line when asked or when
 * previewing. The invoice header and the user log follow, all inside one transaction. A line's
 * info (type, name, rate) feeds both what is posted and what is printed on the slip. The header's
 * discount lists come from the revenue codes table.
 */
#include "charging/CashAssessment.h"
#include "charging/Counters.h"
#include "charging/PricingRules.h"
#include "common/Staging.h"
#include "common/mdlMain.h"
#include "components/libDrug.h"
#include "platform/AppError.h"
#include "platform/Vb.h"
#include "platform/db/Connection.h"
#include <QRegularExpression>

namespace rv::cash {

namespace {
db::Connection& conn() { return SessionConnection(); }
QString firstTwo(const QString& s) { return s.left(2); }
// Rates are turned into plain decimal text with up to 15 significant digits.
QString plainRate(Currency r) { return QString::number(r.toDouble(), 'g', 15); }
}  // namespace

// --- Item prices --------------------------------------------------------------------------------

quint32 rowColour(bool mdrp, Currency fixedPrice, bool vatExempt) {
    // The order of these checks sets the precedence. An MDRP item that also has a fixed price gets
    // the MDRP colour, and the VAT-exempt colour goes only to rows that have neither.
    if (mdrp) return kColourMdrp;
    if (!fixedPrice.isZero()) return kColourFixed;
    if (vatExempt) return kColourVatExempt;
    return kColourRegular;
}

CashItemPrice priceCashItem(const PriceContext& context, const ItemPrices& item) {
    const PriceResult r = priceLine(PricingRules::cashAssessmentEntry(), context, item, 0);
    CashItemPrice p;
    p.price = r.unit;
    p.priceIn = r.reference;
    // Fixed, MDRP and room mark-up prices are every price of the row; the mark-up group has its own
    // price out (the unit price); otherwise the price out is the selling price out.
    const bool samePrice = item.fixedPrice > Currency() || item.mdrp || (context.socializePricing && context.roomMarkup != 0);
    const bool torvenaOrHmo = context.torvenaPricing || context.hmoMarkup;
    const bool markupGroup = !samePrice && !torvenaOrHmo && !context.dialysisTicked && context.markUpGroup;
    // Example: with no fixed price, no MDRP, no room mark-up, no TORVENA or HMO pricing, dialysis
    // unticked and the mark-up group on, the price out is r.unit. The same item with HMO mark-up
    // on takes item.spo instead.
    p.priceOut = (samePrice || markupGroup) ? r.unit : item.spo;
    p.colour = rowColour(item.mdrp, item.fixedPrice, item.vatExempt);
    return p;
}

// --- The discount a saved line reports ------------------------------------------------------------

RowDiscountInfo GetRowDiscountInfo(const RowDiscountInput& in) {
    const AssessmentDiscount& d = in.discount;
    RowDiscountInfo info;
    // The box rate is parsed once here and is used only by the Others option.
    const Rate boxRate = Rate::fromText(d.rateBox.trimmed());
    // The employee class name survives only under the Options layout, with None (unless the client
    // is XEB) or Unchosen. Every other branch sets its own name.
    if (in.employeeDiscountPH) info.name = in.employeeClass;
    if (d.layout == DiscountLayout::Options) {
        switch (d.option) {
        case DiscountOption::Senior:
            info.name = QStringLiteral("CF-SENIOR CITIZENS DISCOUNT");
            info.rate = assessmentRates().senior.value;
            break;
        case DiscountOption::Others:
            info.name = d.others.trimmed();
            info.rate = boxRate.value;
            break;
        case DiscountOption::None:
            info.rate = Currency();
            if (d.clientCode == u"XEB") info.name.clear();
            break;
        // Unchosen changes neither the name nor the rate.
        case DiscountOption::Unchosen: break;
        }
    } else if (d.typeATicked) {
        info.rate = Rate::fromText(d.percentList).value;
        info.name = d.classText;
    } else {
        info.rate = Currency();
        info.name.clear();
    }
    // For client XEB, a fixed-price row loses its discount rate. The only exception is the senior
    // option, which keeps its rate even on a fixed price.
    if (d.clientCode == u"XEB" && !(d.layout == DiscountLayout::Options && d.option == DiscountOption::Senior) &&
        !in.rowFixedPrice.isZero())
        info.rate = Currency();
    // For client YAKO, the type is the rate itself as text, so 12.5 gives "12.5". Otherwise the
    // type is the first two characters of the name, so "CF-SENIOR CITIZENS DISCOUNT" gives "CF".
    info.type = d.clientCode == u"YAKO" ? plainRate(info.rate) : firstTwo(info.name);
    // switch13 rebuilds the type from the choice itself, overriding both YAKO's rate text and the
    // employee class. Senior gives "CF", Others gives the first two characters of the typed name,
    // and None or Unchosen gives an empty type. The other layout takes the first two characters of
    // the class text.
    if (in.switch13) {
        if (d.layout == DiscountLayout::Options) {
            switch (d.option) {
            case DiscountOption::Senior: info.type = QStringLiteral("CF"); break;
            case DiscountOption::Others: info.type = firstTwo(d.others.trimmed()); break;
            default: info.type.clear(); break;
            }
        } else {
            info.type = firstTwo(d.classText.trimmed());
        }
    }
    return info;
}

bool discountTypeMissing(const AssessmentDiscount& d) {
    // Only Others with a blank or all-space name counts as missing. No other option or layout ever
    // does.
    return d.layout == DiscountLayout::Options && d.option == DiscountOption::Others && d.others.trimmed().isEmpty();
}

// --- The discount lists of the header ---------------------------------------------------------------

namespace {
QStringList revenueEntries(const QString& sql) {
    QStringList out;
    // Each row becomes "RevenueID-ItemName", kept in the query's ItemName order.
    for (db::Recordset rs = conn().query(sql); !rs.EOF_(); rs.MoveNext())
        out << rs.text(QStringLiteral("RevenueID")) + u'-' + rs.text(QStringLiteral("ItemName"));
    return out;
}
}  // namespace

QStringList discountClasses() {
    return revenueEntries(QStringLiteral("SELECT RevenueID, ItemName FROM BUILD_FILE..tbCoRevenueCode "
                                         "WHERE LGRP = 'D' AND CashierActive = 'Y' ORDER BY ItemName"));
}

QStringList otherDiscounts() {
    // Unlike discountClasses, this filters on the pharmacy flag and on an active record status
    // instead of the cashier flag.
    return revenueEntries(QStringLiteral("SELECT RevenueID, ItemName FROM BUILD_FILE..tbCoRevenueCode "
                                         "WHERE LGRP = 'D' AND PHActive = 'Y' AND RecordStatus = 'A' ORDER BY ItemName"));
}

std::optional<DiscountRate> discountRateOf(const QString& code) {
    const db::Recordset rs = conn().first(
        QStringLiteral("SELECT COALESCE(Rate, 0) AS Rate, COALESCE(ChargeAtCost, 0) AS ChargeAtCost "
                       "FROM BUILD_FILE..tbCoDiscountRates WHERE DiscountCode = ? AND RevenueID = 'PH'"),
        {code});
    // Gives nothing when the code has no PH rate row. When a row exists, a Null rate or a Null
    // charge-at-cost flag reads as 0.
    if (rs.empty()) return std::nullopt;
    return DiscountRate{Currency::fromVariant(rs.value(QStringLiteral("Rate"))), rs.number(QStringLiteral("ChargeAtCost")) != 0};
}

// --- Checks before a save --------------------------------------------------------------------------

bool canSaveRow(const RowState& r) { return !r.blank && vb::Val(r.quantityText) > 0 && !r.code.trimmed().isEmpty(); }

QString noSaveRows(const std::vector<RowState>& rows) {
    QString s;
    for (size_t i = 0; i < rows.size(); ++i)
        if (!rows[i].blank && !canSaveRow(rows[i])) s += u' ' + QString::number(i + 1) + QStringLiteral(", ");
    s.chop(2);
    return s;
}

SaveCheck checkRows(const std::vector<RowState>& rows, bool preNumbered) {
    SaveCheck c;
    for (const RowState& r : rows)
        if (!r.code.isEmpty() && vb::Val(r.quantityText) == 0) {
            c.message = QStringLiteral("Enter quantity for ") + r.description + u'.';
            return c;
        }
    // An empty vector also counts as all blank, so it gets the empty-list message.
    const bool allBlank = std::all_of(rows.begin(), rows.end(), [](const RowState& r) { return r.blank; });
    if (allBlank) {
        c.message = preNumbered ? QStringLiteral("You have no entries yet.") : QStringLiteral("Item list empty.");
        return c;
    }
    // At least one row must be saveable. When none is, the message lists every non-blank row that
    // fails.
    if (std::none_of(rows.begin(), rows.end(), canSaveRow)) {
        c.message = (preNumbered ? QStringLiteral("You have incomplete entry in line # ") : QStringLiteral("Incomplete entry in line # ")) +
                    noSaveRows(rows);
        return c;
    }
    // A coded row with a blank or zero amount gives a warning rather than a plain refusal: warning
    // is set, but ok stays false.
    for (const RowState& r : rows) {
        if (r.code.isEmpty()) continue;
        if (vb::Val(r.quantityText) == 0 || r.amountText.trimmed().isEmpty() || vb::Val(r.amountText) == 0) {
            c.warning = true;
            c.message = QStringLiteral("Please check the quantity or amount of the assessed items. Some entries have zero value!");
            return c;
        }
    }
    c.ok = true;
    return c;
}

// --- Posting ----------------------------------------------------------------------------------------

namespace {

QVariantMap globalAssessArgs(const QString& number, const AssessmentHeader& h, const AssessmentLine& l, const AssessmentSave& how) {
    // Pre-numbered slips round the amount and unit price to 2 places, half to even. For example,
    // 12.345 becomes 12.34 and 12.355 becomes 12.36.
    const bool pre = how.numbering == Numbering::PreNumbered;
    Currency unitPrice = l.unitPrice;
    Currency discount = l.discount;
    Amount amount = l.amount;
    if (pre) {
        amount = amount.roundedHalfEven(2);
        unitPrice = unitPrice.roundedHalfEven(2);
    }
    // Only the first matching branch applies. switch207 zeroes the discount, otherwise switch206
    // rounds it, otherwise client VORKIT sends the line amount as the unit price.
    if (how.switch207) {
        discount = Currency();
    } else if (how.switch206) {
        discount = discount.roundedHalfEven(2);
    } else if (how.clientCode == u"VORKIT") {
        unitPrice = amount.toCurrency();
    }
    // @CASHPRICE is always zero, and @MDRP carries the line's fixed price. Pre-numbered lines send
    // TORVENA as false and no GSIS number.
    return {
        {QStringLiteral("@REFNUM"), number},
        {QStringLiteral("@NAME"), h.name},
        {QStringLiteral("@ITEMID"), l.itemId},
        {QStringLiteral("@REVENUEID"), QStringLiteral("PH")},
        {QStringLiteral("@QUANTITY"), l.quantity},
        {QStringLiteral("@AMOUNT"), QVariant::fromValue(amount.toCurrency())},
        {QStringLiteral("@DEPARTMENTID"), QString()},
        {QStringLiteral("@USERID"), how.postingUser},
        {QStringLiteral("@IDNUM"), h.idNum.trimmed()},
        {QStringLiteral("@HOSPNUM"), h.hospNum.trimmed()},
        {QStringLiteral("@DOCTORID"), h.doctorId},
        {QStringLiteral("@UNITPRICE"), QVariant::fromValue(unitPrice)},
        {QStringLiteral("@DISCOUNT"), QVariant::fromValue(discount)},
        // The saved type and rate are the line's own, whatever the variant: one rate, stored once.
        {QStringLiteral("@DISCOUNTTYPE"), l.info.type},
        {QStringLiteral("@DISCOUNTNAME"), l.info.name},
        {QStringLiteral("@CHECKERID"), h.checkerId.trimmed()},
        {QStringLiteral("@SCNUMBER"), h.scNumber.trimmed()},
        {QStringLiteral("@CARDNUM"), l.cardNum},
        {QStringLiteral("@SHIFT"), QString::number(h.shift)},
        {QStringLiteral("@CARDTYPEID"), l.cardTypeId},
        {QStringLiteral("@CARDDISCOUNT"), l.cardDiscount},
        {QStringLiteral("@CASHPRICE"), QVariant::fromValue(Currency())},
        {QStringLiteral("@MDRP"), QVariant::fromValue(l.fixedPrice)},
        {QStringLiteral("@TORVENA"), pre ? false : h.torvena},
        {QStringLiteral("@GSISNUMBER"), pre ? QString() : h.gsisNumber},
        {QStringLiteral("@LOCATIONID"), QString()},
        {QStringLiteral("@DISCOUNTRATE"), plainRate(l.info.rate)},
    };
}

// The invoice's stock card names the customer of the header: an out-patient's invoice is traced to the patient.
void postSalesInvoiceLine(const QString& number, const AssessmentHeader& h, const AssessmentLine& l, const AssessmentSave& how) {
    db::Connection& c = conn();
    libDrug::StockCardEntry e;
    // TransDate and ReportDate both come from the server clock: TransDate with the time,
    // ReportDate as the date only.
    const QString now = vb::FormatDate(c.serverNow(), QStringLiteral("mm/dd/yyyy hh:mm:ss"));
    e.HospNum = h.hospNum.trimmed();
    e.IdNum = h.idNum.trimmed();
    e.RequestByID = h.doctorId.trimmed();
    e.Shift = h.shift;
    e.ItemID = l.itemId;
    e.TransDate = now;
    e.RefNum = number;
    e.Quantity = l.quantity;
    e.QuantityRec = l.quantity;
    e.Amount = l.amount.toCurrency();
    e.UserID = how.postingUser;
    // Sales invoice stock moves post to the price-list location, whereas CancelSalesInvoice posts
    // to the session's location.
    e.LocationID = kPriceListLocation;
    e.RoomID = QStringLiteral("OPD");
    e.RevenueID = QStringLiteral("PH");
    e.SummaryCode = QStringLiteral("PH");
    e.ItemType = QStringLiteral("D");
    e.InOut = QStringLiteral("O");
    e.PostOrReturn = 1;
    // Remark keeps the first two characters of the discount name, while DiscountRevenueID takes
    // the computed type, which can differ under YAKO or switch13.
    e.Remark = l.info.name.left(2);
    e.ReportDate = vb::FormatDate(c.serverNow(), QStringLiteral("mm/dd/yyyy"));
    e.DiscountRevenueID = l.info.type;
    e.Discount = l.discount;
    e.VATAmount = l.vat;  // the caller gives VAT only on the senior road
    e.NetAmount = l.netAmount;
    c.callNamed(QStringLiteral("Drug_AddStockCard"), libDrug::stockCardArguments(e));
}

}  // namespace

AssessmentSaved SaveAssessment(const AssessmentHeader& h, const std::vector<AssessmentLine>& lines, const AssessmentSave& how) {
    db::Connection& c = conn();
    db::Transaction t(c);
    AssessmentSaved saved;
    // A preview uses the fixed preview number and calls no counter.
    if (how.preview)
        saved.number = kPreviewNumber;
    else if (how.numbering == Numbering::SalesInvoice)
        saved.number = counters::DrawSalesInvoiceNumber(how.encoder, how.salesInvoice);
    else if (how.numbering == Numbering::PreNumbered)
        saved.number = counters::DrawPreNumberedSlip();
    else
        saved.number = counters::DrawAssessmentNumber();
    const QString& number = saved.number;

    // This runs before any line is staged, so the erase never removes this call's own print lines.
    if (how.clearStaging || how.preview)
        c.call(QStringLiteral("Pharma_EraseCharge"), {how.encoder, kSlipIdNum, number});

    for (const AssessmentLine& l : lines) {
        // Lines without an item are skipped for posting and staging alike.
        if (l.itemId.trimmed().isEmpty()) continue;
        if (!how.preview) {
            if (how.numbering == Numbering::SalesInvoice) {
                postSalesInvoiceLine(number, h, l, how);
                // The VAT-exempt mark is set on the stock-card rows just written, matched by
                // reference number and item.
                if (how.vatExemptMarks && l.vatExempt)
                    c.execute(QStringLiteral("UPDATE tbInvStockCard SET VATExempt = 1 WHERE RefNum = ? AND ItemID = ?"), {number, l.itemId});
            } else {
                c.callNamed(QStringLiteral("Pharma_GlobalAssess"), globalAssessArgs(number, h, l, how));
                // Pre-numbered slips never get the VAT-exempt mark in the cash assessment table.
                if (how.vatExemptMarks && l.vatExempt && how.numbering != Numbering::PreNumbered)
                    c.execute(QStringLiteral("UPDATE BILLING..tbCashAssessment SET VATExempt = 1 WHERE RefNum = ? AND ItemID = ?"),
                              {number, l.itemId});
            }
        }
        // A preview stages print lines but posts nothing, because every posting step above needs
        // preview to be off.
        if (how.stage || how.preview) {
            const bool pre = how.numbering == Numbering::PreNumbered;
            ChargePrintLine p;
            p.OwnerKey = how.encoder;
            p.RefNum = number;
            p.Description = l.description;
            p.Quantity = l.quantityText;
            p.Amount = l.amount.toCurrency();
            p.IdNum = kSlipIdNum;
            p.ItemID = l.itemId;
            // VORKIT prints the line amount as the unit price, as globalAssessArgs also posts when
            // neither discount switch is on.
            p.UnitPrice = how.clientCode == u"VORKIT" ? l.amount.toCurrency() : l.unitPrice;
            p.Discount = l.discount;
            p.DiscountType = l.info.name.left(2);
            p.DiscountPercentage = l.info.rate.toDouble();
            p.IsVATExempt = l.vatExempt;
            p.MDRP = l.mdrp;
            p.SCPWDID = h.scPwdId;
            // The senior's ID typed under "SC #", which the slip prints.
            p.SCNumber = h.scNumber.trimmed();
            p.S2ID = h.s2Number;
            // The slip's total is the lines' net, whatever amount the cashier's line carries.
            p.NetAmount = l.netAmount;
            // Pre-numbered slips leave the taxable amount, VAT and original unit price unset on
            // the print line.
            if (!pre) {
                p.TaxableAmount = l.taxable;
                p.VATAmount = l.vat;
                p.OrigUnitPrice = l.origUnitPrice;
            }
            PostChargeLine(p);
        }
    }

    // The invoice header is saved after its lines, using the caller's totals. The next free SI
    // number is then read back for the following invoice.
    if (!how.preview && how.numbering == Numbering::SalesInvoice) {
        c.call(QStringLiteral("sp_Inv_SI_Save"),
               {number, QVariant::fromValue(how.total), QVariant::fromValue(how.totalDiscount), h.name.trimmed(), how.encoder,
                vb::FormatDate(c.serverNow(), QStringLiteral("mm/dd/yyyy hh:mm:ss")), how.invoiceDiscountType,
                QVariant::fromValue(how.refund)});
        saved.nextSalesInvoice = counters::NextFreeSINumber(how.salesInvoice);
    }
    // logText is optional. When it is set, it builds the log text from the number just drawn.
    if (!how.preview && how.logText)
        c.call(QStringLiteral("sp_Inv_SaveUserLog"), {how.encoder, QStringLiteral("Pharmacy"), how.logText(number)});
    t.commit();
    return saved;
}

bool CheckSlipExists(const QString& number) {
    // Text of the form "PH" plus digits (any case, leading zeros ignored) is checked against the
    // assessment counter, so "ph000123" asks about 123. Anything else, including more than 15
    // digits, is looked up as a PH line in the cash assessment table.
    static const QRegularExpression slip(QStringLiteral("^PH0*([0-9]{1,15})$"), QRegularExpression::CaseInsensitiveOption);
    const auto m = slip.match(number.trimmed());
    if (!m.hasMatch()) return !conn().first(QStringLiteral("SELECT RefNum FROM BILLING..tbCashAssessment WHERE RefNum = ? AND RevenueID = 'PH'"),
                                            {number.trimmed()})
                                    .empty();
    return counters::IsAssessmentNumberUsed(m.captured(1).toLongLong());
}

ManufacturerDiscount manufacturerDiscount(const QString& itemId, const QString& locationId) {
    ManufacturerDiscount d;
    const db::Recordset rs = conn().query(
        QStringLiteral("SELECT MacDiscPercent, MacDiscAmount, MacMonthlyLimit FROM tbInvent WHERE ItemID = ? AND LocationID = ?"), {itemId, locationId});
    // With no inventory row for that item and location, every field keeps its default.
    if (rs.empty()) return d;
    d.percent = rs.number(QStringLiteral("MacDiscPercent"));
    d.amount = rs.number(QStringLiteral("MacDiscAmount"));
    d.monthlyLimit = rs.number(QStringLiteral("MacMonthlyLimit"));
    return d;
}

}  // namespace rv::cash
