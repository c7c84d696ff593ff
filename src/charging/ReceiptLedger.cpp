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
    // What credit advices took back. An advice is written to BILLING (its advice rows) and, with switch 23, to
    // the stock card in INVENTORY (a return per line, carrying the advice's number in RequestNumber). Either
    // file may be older than the other (one put back from a copy): an advice counts once if either holds it.
    struct Taken {
        double units = 0;
        Currency money, discount;
        void add(const Taken& t) {
            units += t.units;
            money += t.money;
            discount += t.discount;
        }
    };
    using ByAdvice = std::map<QString, Taken>;  // by upper-cased advice number
    std::map<QString, ByAdvice> billing, card;  // by upper-cased item
    std::map<QString, Taken> unnamed;           // returns saved before they named their advice, by item
    const auto takenOf = [](const QVariantList& r) {
        return Taken{r.value(2).toDouble(), Currency::fromVariant(r.value(3)), Currency::fromVariant(r.value(4))};
    };
    const db::Recordset advised = c.query(
        QStringLiteral("SELECT AdviseNo, ItemID, SUM(COALESCE(Quantity, 0)), SUM(COALESCE(Amount, 0) - COALESCE(Discount, 0)), "
                       "SUM(COALESCE(Discount, 0)) FROM BILLING..tbCashCreditAdvise WHERE ORNumber = ? GROUP BY AdviseNo, ItemID"),
        {l.receipt_});
    for (const QVariantList& r : advised.rows()) {
        lineOf(r.value(1).toString());
        billing[vb::Trim(r.value(1).toString()).toUpper()][vb::Trim(r.value(0).toString()).toUpper()].add(takenOf(r));
    }
    // The credit memos the stock card lists under the receipt, as the receipt's line picker lists them.
    const db::Recordset returned = c.query(
        QStringLiteral("SELECT COALESCE(RequestNumber, ''), ItemID, SUM(COALESCE(Quantity, 0)), SUM(COALESCE(Amount, 0) - COALESCE(Discount, 0)), "
                       "SUM(COALESCE(Discount, 0)) FROM tbInvStockCard WHERE RefNum = ? AND IdNum = 'CASH' AND PostOrReturn = 2 "
                       "AND RevenueID = 'PC' GROUP BY COALESCE(RequestNumber, ''), ItemID"),
        {l.receipt_});
    for (const QVariantList& r : returned.rows()) {
        lineOf(r.value(1).toString());
        const QString item = vb::Trim(r.value(1).toString()).toUpper(), number = vb::Trim(r.value(0).toString()).toUpper();
        if (number.isEmpty()) unnamed[item].add(takenOf(r));
        else card[item][number].add(takenOf(r));
    }
    for (LedgerLine& line : l.lines_) {
        const QString item = line.itemId.toUpper();
        const ByAdvice& rows = billing[item];
        const ByAdvice& returns = card[item];
        Taken taken, notOnCard;
        for (const auto& [number, t] : rows) {
            taken.add(t);
            if (!returns.count(number)) notOnCard.add(t);
        }
        // An advice whose BILLING rows are gone: its return on the stock card still took the units back.
        for (const auto& [number, t] : returns)
            if (!rows.count(number)) taken.add(t);
        // Returns that name no advice match BILLING's advices without a named return; what they hold beyond
        // those was credited on advices BILLING no longer has.
        const Taken& old = unnamed[item];
        if (old.units > notOnCard.units) {
            taken.units += old.units - notOnCard.units;
            taken.money += old.money - notOnCard.money;
            taken.discount += old.discount - notOnCard.discount;
        }
        line.advised = taken.units;
        line.credited = taken.money;
        line.creditedDiscount = taken.discount;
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
