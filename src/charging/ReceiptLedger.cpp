#include "charging/ReceiptLedger.h"
#include "common/mdlMain.h"
#include "platform/Vb.h"
#include "platform/db/Connection.h"
#include <map>

namespace rv::receipt {

namespace {

// The cash sale's own lines of the receipt; the replacement's new items under the same number are not.
const char* const kSold =
    "FROM tbInvStockCard WHERE RefNum = ? AND RevenueID = 'PH' AND SummaryCode = 'PH' AND PostOrReturn = 1 AND ClinicID = '*'";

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
        QStringLiteral("SELECT ItemID, SUM(COALESCE(Quantity, 0)), SUM(COALESCE(Amount, 0) - COALESCE(Discount, 0)) "
                       "FROM BILLING..tbCashCreditAdvise WHERE ORNumber = ? GROUP BY ItemID"),
        {l.receipt_});
    for (const QVariantList& r : advised.rows()) {
        LedgerLine& line = lineOf(r.value(0).toString());
        line.advised += r.value(1).toDouble();
        line.credited += Currency::fromVariant(r.value(2));
    }
    // The replacement's reversal lines: returns under the receipt's own number, revenue "PH" (an advice's
    // stock-card return is revenue "PC" and counted above). Their amounts are stored negated.
    const db::Recordset reversed = c.query(
        QStringLiteral("SELECT ItemID, SUM(COALESCE(Quantity, 0)), SUM(COALESCE(Amount, 0)) FROM tbInvStockCard "
                       "WHERE RefNum = ? AND PostOrReturn = 2 AND SummaryCode = 'PC' AND RevenueID = 'PH' GROUP BY ItemID"),
        {l.receipt_});
    for (const QVariantList& r : reversed.rows()) {
        LedgerLine& line = lineOf(r.value(0).toString());
        line.reversed += r.value(1).toDouble();
        line.reversedAmount += -Currency::fromVariant(r.value(2));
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

}  // namespace rv::receipt
