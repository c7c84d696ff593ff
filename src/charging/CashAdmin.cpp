/*
 * Reads and writes the cash side's standing data through the session connection: the default
 * discount rates, sales invoices and their cancellation, surcharge slips, and discount cards.
 * Typed rates and prices go through readTypedAmount, so each entry is read the same way as other
 * typed amounts. SurchargeAmount builds on SurchargePrice and SurchargePercent. The operations
 * that write several rows (cancel, surcharge save, revoke) run in one db::Transaction, which is
 * committed only after the last step. SaveDefaultRates also pushes the saved rates into the
 * session globals and into the assessment's rates.
 */
#include "charging/CashAdmin.h"
#include "charging/CashPricing.h"
#include "charging/Counters.h"
#include "common/mdlMain.h"
#include "components/libDrug.h"
#include "platform/AppError.h"
#include "platform/Vb.h"
#include "platform/db/Connection.h"
#include <QRegularExpression>

namespace rv::cashadmin {

namespace {
db::Connection& conn() { return SessionConnection(); }
// Passes rates as plain decimal text with up to 15 significant digits, so 12.5 is sent as "12.5".
QString plain(double v) { return QString::number(v, 'g', 15); }
}  // namespace

std::optional<DefaultRates> LoadDefaultRates() {
    const db::Recordset rs = conn().first(QStringLiteral("SELECT Cash, Employee, SeniorCitizen, VAT FROM tbPharmaDiscountType"));
    // With no row, the result is nothing, not four Null rates.
    if (rs.empty()) return std::nullopt;
    return DefaultRates{rs.value(0), rs.value(1), rs.value(2), rs.value(3)};
}

std::optional<double> ReadRate(const QString& typed) {
    // A rate typed as every rate is, optionally followed by "%": anything else would be stored as a silent 0.
    static const QRegularExpression percent(QStringLiteral("\\s*%\\s*$"));
    // The trailing "%" and any blanks around it are removed first, so "12.5 %" reads as 12.5. The
    // value is read to 4 decimals.
    const TypedAmount t = readTypedAmount(QString(typed).remove(percent), 4);
    // Currency keeps 10000 raw units per whole, as the division in SurchargePercent shows, so the
    // cap here is 100. A negative or unreadable entry also gives nothing.
    if (!t.okNotNegative() || t.value > Currency::fromRaw(100 * 10000)) return std::nullopt;
    return t.value.toDouble();
}

void SaveDefaultRates(double cash, double employee, double senior, double vat) {
    conn().call(QStringLiteral("Pharma_InsertDiscountType"), {plain(cash), plain(employee), plain(senior), plain(vat)});
    // The rates are read back after the save, with Null columns taken as 0. The session therefore
    // gets what the table now holds, not the arguments that were passed in.
    const db::Recordset rs = conn().first(QStringLiteral(
        "SELECT COALESCE(SeniorCitizen, 0) AS S, COALESCE(Cash, 0) AS C, COALESCE(Employee, 0) AS E, COALESCE(VAT, 0) AS V "
        "FROM tbPharmaDiscountType"));
    // With no row, the assessment rates and the session globals keep their earlier values.
    if (rs.empty()) return;
    // The assessment prices its next row with the rates saved.
    cash::setAssessmentRates({cash::Rate::of(rs.number(QStringLiteral("S"))), cash::Rate::of(rs.number(QStringLiteral("V")))});
    mdlMain.gSeniorCitizenRate = rs.number(QStringLiteral("S"));
    mdlMain.gCashRate = rs.number(QStringLiteral("C"));
    mdlMain.gEmployeeRate = rs.number(QStringLiteral("E"));
    mdlMain.gVATRate = rs.number(QStringLiteral("V"));
}

db::Recordset ListSalesInvoices(const QString& employeeCode) {
    return conn().call(QStringLiteral("sp_Inv_SI_List"), {employeeCode});
}

db::Recordset SearchSalesInvoices(const QString& text) { return conn().call(QStringLiteral("sp_Inv_SI_Search"), {text}); }

db::Recordset SalesInvoiceDetails(const QString& number) {
    return conn().call(QStringLiteral("sp_Inv_SI_Get_Details"), {vb::Trim(number)});
}

CancelResult CancelSalesInvoice(const QString& number, const SessionContext& session) {
    auto& c = conn();
    db::Transaction t(c);
    const QString si = vb::Trim(number);
    // Taking the invoice row first holds it, so a second workstation's cancel waits and then sees it done.
    if (c.execute(QStringLiteral("UPDATE tbInvSalesInvoice SET Cancelled = Cancelled WHERE SINumber = ?"), {si}) == 0)
        return CancelResult::NotFound;
    if (c.scalar(QStringLiteral("SELECT Cancelled FROM tbInvSalesInvoice WHERE SINumber = ?"), {si}).toInt() != 0)
        return CancelResult::AlreadyCancelled;
    // This read runs inside the same transaction, after the invoice row is held. Columns are taken
    // by position: 0 is the item id, 2 the quantity, 3 the amount.
    const db::Recordset items = SalesInvoiceDetails(si);
    for (const auto& row : items.rows()) {
        libDrug::StockCardEntry e;
        e.IdNum = QStringLiteral("CASH");
        e.ItemID = row.value(0).toString();
        // Each reversal is stamped with the server clock, not the workstation clock.
        e.TransDate = vb::FormatDate(c.serverNow(), QStringLiteral("mm/dd/yyyy hh:mm:ss"));
        e.RefNum = si;
        e.Quantity = -row.value(2).toDouble();  // the exact quantity, never rounded to a whole number
        e.QuantityRec = e.Quantity;
        e.Amount = -Currency::fromVariant(row.value(3));
        e.UserID = session.employeeCode;
        // A session without a location posts its reversals to location "20".
        e.LocationID = session.locationId.isEmpty() ? QStringLiteral("20") : session.locationId;
        e.RoomID = QStringLiteral("OPD");
        e.Shift = session.shift;
        e.RevenueID = QStringLiteral("PH");
        e.SummaryCode = QStringLiteral("PH");
        e.ItemType = QStringLiteral("D");
        e.InOut = QStringLiteral("O");
        e.PostOrReturn = 1;
        // Every reversing row goes in before the invoice is marked cancelled. The mark and the
        // user log follow, all committed together.
        c.callNamed(QStringLiteral("Drug_AddStockCard"), libDrug::stockCardArguments(e));
    }
    c.call(QStringLiteral("sp_Inv_SI_Cancel"), {si, session.employeeCode});
    c.call(QStringLiteral("sp_Inv_SaveUserLog"),
           {session.employeeCode, QStringLiteral("Pharmacy"), QStringLiteral("Cancelled Sales Invoice : ") + si});
    t.commit();
    return CancelResult::Cancelled;
}

std::optional<Currency> SurchargePrice(const QString& itemsPrice) {
    const TypedAmount t = readTypedAmount(itemsPrice, 4);
    // Zero, negative or unreadable prices give nothing. For example, "0" and "abc" both give
    // nothing.
    if (!t.ok() || t.value <= Currency()) return std::nullopt;
    return t.value;
}

std::optional<Currency> SurchargeAmount(const QString& itemsPrice, const QString& percent) {
    const std::optional<Currency> price = SurchargePrice(itemsPrice);
    if (!price) return std::nullopt;
    // Example: a price of 250 with percent "12" gives 250 x 0.12 = 30. An unreadable or
    // out-of-range percent counts as 0, so the amount is 0 rather than nothing.
    return *price * (SurchargePercent(percent) / 100.0);
}

int SurchargePercent(const QString& percent) {
    const TypedAmount t = readTypedAmount(percent, 0);
    // The percent is read with no decimals, and raw / 10000 drops any fraction. A negative,
    // unreadable or above-100 entry gives 0.
    return t.okNotNegative() && t.value <= Currency::fromRaw(100 * 10000) ? int(t.value.raw() / 10000) : 0;
}

QString SaveSurcharge(const Currency& itemsPrice, int percent, const Currency& amount, const SessionContext& session) {
    // This check runs before the transaction opens, so a refused price draws no slip number.
    if (itemsPrice <= Currency()) throw AppError(QStringLiteral("Quantity must be greater than zero."));
    auto& c = conn();
    db::Transaction t(c);
    // The number is drawn inside the same transaction that saves the surcharge line.
    const QString slip = counters::DrawSurchargeNumber();
    c.call(QStringLiteral("sp_Pharma_SaveSurcharge"),
           {slip, itemsPrice.toString(), QString::number(percent), amount.toString(), session.employeeCode});
    t.commit();
    return slip;
}

db::Recordset SearchSurcharges(const QString& status, const QString& text) {
    return conn().call(QStringLiteral("sp_Pharma_SearchSurcharge"), {status, vb::Trim(text)});
}

bool RevokeSurcharge(const QString& slip, const SessionContext& session) {
    auto& c = conn();
    db::Transaction t(c);
    // Only an SU line of that slip that is unpaid (no OR number) and not already revoked is
    // changed. A paid or already revoked slip leaves n at 0, so no log is written.
    const int n = c.execute(QStringLiteral("UPDATE BILLING..tbCashAssessment SET RecordStatus = 'R' WHERE RefNum = ? AND RevenueID = 'SU' "
                                           "AND ORNumber IS NULL AND COALESCE(RecordStatus, '') <> 'R'"),
                            {vb::Trim(slip)});
    if (n > 0)
        c.call(QStringLiteral("sp_Inv_SaveUserLog"),
               {session.employeeCode, QStringLiteral("Pharmacy"), QStringLiteral("Revoked Surcharge : ") + vb::Trim(slip)});
    // The transaction is committed even when nothing changed. Only the return value tells the
    // caller what happened.
    t.commit();
    return n > 0;
}

std::optional<Card> LoadCard(const QString& number) {
    const db::Recordset rs = conn().call(QStringLiteral("sp_Pharma_LoadCardMaster"), {vb::Trim(number)});
    if (rs.empty()) return std::nullopt;
    Card k;
    k.number = rs.text(QStringLiteral("CardNum"));
    k.lastName = rs.text(QStringLiteral("LastName"));
    k.firstName = rs.text(QStringLiteral("FirstName"));
    k.middleName = rs.text(QStringLiteral("MiddleName"));
    k.typeId = rs.text(QStringLiteral("CardTypeID"));
    k.typeName = rs.text(QStringLiteral("CardType"));
    k.expiry = vb::fromDbValue(rs.value(QStringLiteral("ExpiryDate"))).date();
    return k;
}

void SaveCard(const Card& k) {
    conn().call(QStringLiteral("sp_Pharma_SaveCardMaster"),
                {vb::Trim(k.number), vb::Trim(k.lastName), vb::Trim(k.firstName), vb::Trim(k.middleName), vb::Trim(k.typeId),
                 k.expiry.toString(QStringLiteral("MM/dd/yyyy"))});
}

QString CardHolder(const Card& k) {
    // The final trim removes the blank left when the middle name is empty. For example, "A, B "
    // becomes "A, B".
    return (vb::Trim(k.lastName) + QStringLiteral(", ") + vb::Trim(k.firstName) + u' ' + vb::Trim(k.middleName)).trimmed();
}

}  // namespace rv::cashadmin
