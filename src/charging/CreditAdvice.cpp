/*
 * Reads a pharmacy official receipt's lines together with what each line still allows to be taken
 * back, and saves a cash credit advice against them. ReceiptLines and SaveCreditAdvice both work
 * through receipt::Ledger. The first apportions the remaining units and money onto the sale lines
 * for the picker. The second reads the ledger again inside the posting transaction and checks
 * every line against it. SaveCreditAdvice puts all its writes in the document's preface, so
 * DocumentPoster runs them after reading the Returned right, and any throw rolls back the advice
 * number, the memo numbers and every row together.
 */
#include "charging/CreditAdvice.h"
#include "charging/Counters.h"
#include "charging/DocumentPoster.h"
#include "charging/ReceiptLedger.h"
#include "common/StockCard.h"
#include "common/clsPharmaSwitches.h"
#include "common/mdlMain.h"
#include "platform/AppError.h"
#include "platform/Vb.h"
#include "platform/db/Connection.h"
#include <map>

namespace rv::advice {

namespace {

// Every query and write here goes through the session connection, which is the connection the
// counters' draws need their transaction on.
db::Connection& conn() { return SessionConnection(); }

// The revenue code passed both to the OR-details procedure and to the advice-saving procedure.
const QString kRevenue = QStringLiteral("PH");

}  // namespace

Receipt FindReceipt(const QString& typed) {
    Receipt r;
    const db::Recordset rs = conn().call(QStringLiteral("Pharma_GetProductToReplace"), {typed});
    // No row means no receipt: found stays false, and number and payee stay empty.
    if (rs.empty()) return r;
    r.found = true;
    r.number = rs.text(QStringLiteral("refnum"));
    r.payee = rs.text(QStringLiteral("PaymentFrom"));
    return r;
}

std::vector<ReceiptLine> ReceiptLines(const QString& orNumber) {
    std::vector<ReceiptLine> out;
    const db::Recordset rs = conn().call(QStringLiteral("Pharma_LoadORDetails"), {orNumber, kRevenue});
    for (size_t i = 0; i < rs.rows().size(); ++i) {
        const QVariantList& row = rs.rows()[i];
        // Columns are looked up by name. A column the procedure does not return gives a default
        // QVariant, because QList::value answers an out-of-range index that way, so the field
        // reads as empty or zero.
        auto at = [&](const char* name) { return row.value(rs.columns().indexOf(QString::fromLatin1(name))); };
        ReceiptLine l;
        l.transDate = at("TransDate").toString();
        l.refNum = at("refnum").toString();
        l.itemId = at("Code").toString();
        l.description = at("Product Description").toString();
        l.unitPrice = Currency::fromVariant(at("UnitPrice"));
        l.quantity = at("Quantity").toDouble();
        l.balance = at("Balance").toDouble();
        l.amount = Currency::fromVariant(at("Amount"));
        l.discountType = at("DiscountType").toString();
        l.discount = Currency::fromVariant(at("Discount"));
        l.vat = Currency::fromVariant(at("VatAmount"));
        l.vatExempt = at("VatExempt").toInt() != 0;
        l.discountRate = at("DiscountRate").toDouble();
        out.push_back(l);
    }
    // What each sale line still allows comes from the receipt's ledger (advices and a replacement alike).
    std::vector<receipt::SaleLineLeft> left;
    // These pointers into out stay valid because out is not resized after this loop; sold[i] pairs
    // with left[i] by position.
    std::vector<ReceiptLine*> sold;
    for (ReceiptLine& l : out) {
        // Credit-memo rows are not sale lines: they keep the procedure's Balance and an unset
        // left, and take no part in apportioning.
        if (l.refNum.startsWith(QLatin1String("CM"))) continue;
        left.push_back({l.itemId, l.quantity, l.amount, l.discount});
        sold.push_back(&l);
    }
    // apportion rewrites the units and money of each entry in place, keeping the order.
    receipt::Ledger::read(orNumber).apportion(left);
    for (size_t i = 0; i < sold.size(); ++i) {
        // The shown balance is clamped at zero, while left is taken exactly as apportioned.
        sold[i]->balance = std::max(0.0, left[i].units);
        sold[i]->left = left[i].money;
    }
    return out;
}

Currency ReceiptHolds(const std::vector<ReceiptLine>& lines) {
    Currency total;
    // Credit-memo rows add only their unset left, so the total is the sale lines' remaining money.
    for (const ReceiptLine& l : lines) total += l.left;
    return total;
}

bool HasPendingAdvices(const QString& orNumber, const QString& itemId) {
    // Pending means RecordStatus is null or empty. Both keys are trimmed, so stray spaces from the
    // window do not miss a match.
    return conn()
               .scalar(QStringLiteral("SELECT COUNT(*) FROM BILLING..tbCashCreditAdvise WHERE COALESCE(RecordStatus, '') = '' "
                                      "AND ORNumber = ? AND ItemID = ?"),
                       {vb::Trim(orNumber), vb::Trim(itemId)})
               .toInt() > 0;
}

QString QuantityLimitText(double available) { return QStringLiteral("Qty returned should be less than or equal to ") + vb::plain(available); }

AdviceSaved SaveCreditAdvice(const AdviceInput& in) {
    AdviceSaved saved;
    // With no lines nothing is posted, and saved.saved stays false.
    if (in.lines.empty()) return saved;
    PostingPolicy policy;
    policy.right = UserRights::Returned;
    PostingDocument doc;
    doc.session = in.session;
    // A copy, because the last units of an item get their amount rewritten below, while in stays
    // untouched.
    std::vector<AdviceLine> lines = in.lines;  // the amounts as the receipt's ledger settles them
    // The advice's own rows: it posts no charge line, so the whole save runs as the document's preface,
    // in its transaction and after the right was read afresh.
    doc.preface = [&] {
        // Each line against what its receipt still allows now: another workstation may have credited or
        // replaced it meanwhile. The ledger holds the receipt until this transaction ends.
        std::map<QString, receipt::Ledger> ledgers;
        // Keyed by upper-cased OR and item, so several lines of one item count against one
        // remaining quantity. With 5 remaining, lines of 3 and 3 mean the first passes and the
        // second fails against an available 2.
        std::map<std::pair<QString, QString>, std::pair<double, Currency>> taken;  // units and money asked so far
        for (AdviceLine& l : lines) {
            const QString orNumber = vb::Trim(l.orNumber), item = vb::Trim(l.itemId);
            // One ledger read per receipt, whatever the case of the typed OR number.
            auto it = ledgers.find(orNumber.toUpper());
            if (it == ledgers.end()) it = ledgers.emplace(orNumber.toUpper(), receipt::Ledger::read(orNumber)).first;
            auto& [asked, askedMoney] = taken[{orNumber.toUpper(), item.toUpper()}];
            const receipt::LedgerLine& held = it->second.line(item);
            const double available = held.remaining() - asked;
            // A zero or negative quantity is refused too; the message shows available clamped at
            // zero.
            if (l.quantity <= 0 || l.quantity > available)
                throw Refusal(QuantityLimitText(std::max(0.0, available)) + QStringLiteral(" (item ") + item + QStringLiteral(", OR# ") +
                              orNumber + QStringLiteral("). Nothing was saved."));
            // The last units give back what is left of what was paid for them, so the item's advices add
            // up to its payment (three of 10.00 give 3.33, 3.33 and 3.34).
            if (l.quantity == available) l.amount = held.remainingAmount() - askedMoney + l.discount;
            asked += l.quantity;
            askedMoney += l.amount - l.discount;
        }
        // Drawn only after every line has passed its check, so a refusal above throws before any
        // advice number is drawn.
        saved.number = counters::DrawCreditAdviceNumber();
        // Read once per save, so every line follows the same switch state.
        const bool stockReturn = IsPharmaSwitchOn(QStringLiteral("23"));
        // Server time, so all stock-card rows of this save carry one timestamp whatever the
        // workstation's clock says.
        const QString now = vb::FormatDate(conn().serverNow(), QStringLiteral("mm/dd/yyyy hh:mm:ss"));
        const QString encoder = in.session.employeeCode;
        for (const AdviceLine& l : lines) {
            if (stockReturn) {
                // One memo per line, drawn in line order, which is the order of creditMemos.
                const QString memo = counters::DrawCashCreditMemoNumber();
                saved.creditMemos.push_back(memo);
                StockCardEntry c;
                c.IdNum = QStringLiteral("CASH");
                c.ItemID = vb::Trim(l.itemId);
                c.TransDate = now;
                c.RefNum = vb::Trim(l.orNumber);
                c.Quantity = l.quantity;
                c.Amount = l.amount;
                // What the customer gets back is the amount less the line's share of the sale's discount.
                c.Discount = l.discount;
                c.NetAmount = l.amount - l.discount;
                c.UserID = encoder;
                c.LocationID = in.locationId;
                c.RoomID = QStringLiteral("OPD");
                c.Shift = in.session.shift;
                c.RevenueID = c.SummaryCode = QStringLiteral("PC");
                c.ItemType = QStringLiteral("D");
                c.InOut = QStringLiteral("O");
                c.PostOrReturn = 2;
                c.CreditMemoNum = memo;
                // The advice this return belongs to, so that the receipt's lines name it by its advice number.
                c.RequestNumber = saved.number;
                c.Sequence = in.session.hostId;
                Drug_AddStockCard(c);
                // The row just added is found again by receipt, item and its own memo number,
                // which differs per line, and only that row gets the approver.
                if (!vb::Trim(in.approver).isEmpty())
                    conn().execute(QStringLiteral("UPDATE tbInvStockCard SET VerifyID = ? WHERE RefNum = ? AND ItemID = ? AND CreditMemoNum = ?"),
                                   {vb::Trim(in.approver), c.RefNum, c.ItemID, memo});
            }
            // Written for every line whether switch 23 is on or not, and all lines share
            // saved.number.
            conn().call(QStringLiteral("BILLING..spCash_SaveCMAdvise"),
                        {kRevenue, saved.number, l.orNumber, in.payee, l.itemId, l.unitPrice.toDouble(), l.quantity, l.amount.toDouble(),
                         encoder, l.discountType, l.discount.toDouble(), l.vat.toDouble(), l.vatExempt ? 1 : 0, l.discountRate,
                         l.lineNumber, vb::Trim(in.approver)});
        }
    };
    // A refusal or error thrown in the preface leaves this call by exception, so saved.saved
    // becomes true only when post returns.
    DocumentPoster(policy).post(std::move(doc));
    saved.saved = true;
    return saved;
}

db::Recordset AdvicesOfReceipt(const QString& orNumber, const QString& itemId) {
    // The user-name subquery takes one matching employee row and falls back to an empty name when
    // there is none.
    QString sql = QStringLiteral(
        "SELECT DISTINCT a.TransDate AS transdate, a.ORNumber AS ornumber, a.AdviseNo AS adviseno, a.ItemID AS itemid, "
        "COALESCE(b.ItemName, '') AS itemname, a.UnitPrice AS UnitPrice, a.Quantity AS quantity, a.Amount AS Amount, "
        "COALESCE((SELECT TRIM(COALESCE(c.LastName, '') || ', ' || COALESCE(c.FirstName, '')) FROM PASSWORD..tbpasswordmain c "
        "WHERE c.EmployeeId = a.UserID LIMIT 1), '') AS clsCurrentUser "
        "FROM BILLING..tbCashCreditAdvise a LEFT JOIN tbInvMaster b ON a.ItemID = b.ItemID WHERE a.ORNumber = ?");
    QVariantList params{orNumber};
    // An empty itemId lists every item of the receipt; otherwise the item is bound as a second
    // parameter.
    if (!itemId.isEmpty()) {
        sql += QStringLiteral(" AND a.ItemID = ?");
        params << itemId;
    }
    sql += QStringLiteral(" ORDER BY transdate, adviseno, itemid");
    return conn().query(sql, params);
}

}  // namespace rv::advice
