#include "charging/ReceiptLedger.h"
#include "common/mdlMain.h"
#include "platform/Vb.h"
#include "platform/db/Connection.h"
#include <map>
#include <tuple>

namespace rv::receipt {

namespace {

// The receipt's sale lines: the cash sale's (marked "*") and the items a replacement issued under the
// receipt's number (unmarked), which the customer bought with the receipt's money.
const char* const kSold = "FROM tbInvStockCard WHERE RefNum = ? AND RevenueID = 'PH' AND SummaryCode = 'PH' AND PostOrReturn = 1";

}  // namespace

Ledger Ledger::read(const QString& receipt) {
    db::Connection& c = SessionConnection();
    Ledger l;
    l.receipt_ = vb::Trim(receipt);
    c.lockRows(QStringLiteral("SELECT SequenceNumber ") + QLatin1String(kSold) + QStringLiteral(" ORDER BY SequenceNumber"), {l.receipt_});
    std::map<QString, size_t> at;  // by upper-cased item: the hospital compares codes without case
    auto lineOf = [&](const QString& item) -> LedgerLine& {
        const QString key = vb::Trim(item).toUpper();
        auto it = at.find(key);
        if (it == at.end()) {
            it = at.emplace(key, l.lines_.size()).first;
            LedgerLine n;
            n.itemId = vb::Trim(item);
            l.lines_.push_back(n);
        }
        return l.lines_[it->second];
    };
    const db::Recordset sold = c.query(QStringLiteral("SELECT ItemID, SUM(COALESCE(Quantity, 0)), SUM(COALESCE(Amount, 0)) ") +
                                           QLatin1String(kSold) + QStringLiteral(" GROUP BY ItemID ORDER BY MIN(SequenceNumber)"),
                                       {l.receipt_});
    for (const QVariantList& r : sold.rows()) {
        LedgerLine& line = lineOf(r.value(0).toString());
        line.sold += r.value(1).toDouble();
        line.paid += Currency::fromVariant(r.value(2));
    }
    if (l.lines_.empty()) return l;
    const db::Recordset advised = c.query(
        QStringLiteral("SELECT ItemID, SUM(COALESCE(Quantity, 0)), SUM(COALESCE(Amount, 0) - COALESCE(Discount, 0)), "
                       "SUM(COALESCE(Discount, 0)) FROM BILLING..tbCashCreditAdvise WHERE ORNumber = ? GROUP BY ItemID"),
        {l.receipt_});
    for (const QVariantList& r : advised.rows()) {
        LedgerLine& line = lineOf(r.value(0).toString());
        line.advised += r.value(1).toDouble();
        line.credited += Currency::fromVariant(r.value(2));
        line.creditedDiscount += Currency::fromVariant(r.value(3));
    }
    // The replacement's reversal lines: returns under the receipt's own number, revenue "PH" (an advice's
    // stock-card return is revenue "PC" and counted above). Their amounts are stored negated, their
    // discounts as an advice's.
    const db::Recordset reversed = c.query(
        QStringLiteral("SELECT ItemID, SUM(COALESCE(Quantity, 0)), SUM(COALESCE(Amount, 0)), SUM(ABS(COALESCE(Discount, 0))) FROM tbInvStockCard "
                       "WHERE RefNum = ? AND PostOrReturn = 2 AND SummaryCode = 'PC' AND RevenueID = 'PH' GROUP BY ItemID"),
        {l.receipt_});
    for (const QVariantList& r : reversed.rows()) {
        LedgerLine& line = lineOf(r.value(0).toString());
        line.reversed += r.value(1).toDouble();
        line.reversedAmount += -Currency::fromVariant(r.value(2));
        line.reversedDiscount += Currency::fromVariant(r.value(3));
    }
    l.replaced_ = !c.first(QStringLiteral("SELECT ORNumber FROM tbPharmaCashReplacement WHERE ORNumber = ?"), {l.receipt_}).empty();
    return l;
}

const LedgerLine& Ledger::line(const QString& itemId) const {
    static const LedgerLine none;
    const QString key = vb::Trim(itemId);
    for (const LedgerLine& l : lines_)
        if (l.itemId.compare(key, Qt::CaseInsensitive) == 0) return l;
    return none;
}

bool Ledger::exhausted() const {
    for (const LedgerLine& l : lines_)
        if (l.remaining() > 0) return false;
    return true;
}

void Ledger::apportion(std::vector<SaleLineLeft>& lines) const {
    std::map<QString, std::tuple<double, Currency, Currency>> back;  // by item: units, money, discount taken back
    for (const LedgerLine& l : lines_) back[l.itemId.toUpper()] = {l.takenBack(), l.credited + l.reversedAmount, l.creditedDiscount + l.reversedDiscount};
    for (SaleLineLeft& s : lines) {
        auto& [units, money, discount] = back[vb::Trim(s.itemId).toUpper()];
        s.units = s.quantity;
        s.money = s.paid;
        s.discountLeft = s.discount;
        if (units <= 0) continue;
        if (units >= s.quantity) {
            units -= s.quantity;
            money -= s.paid;
            discount -= s.discount;
            s.units = 0;
            s.money = s.discountLeft = Currency();
            continue;
        }
        s.units = s.quantity - units;
        s.money = s.paid - money;
        s.discountLeft = s.discount - discount;
        units = 0;
        money = discount = Currency();
    }
}

}  // namespace rv::receipt
