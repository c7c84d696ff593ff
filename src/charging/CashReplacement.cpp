#include "charging/CashReplacement.h"
#include "charging/ReceiptLedger.h"
#include "common/StockCard.h"
#include "common/UserRights.h"
#include "common/mdlMain.h"
#include "platform/Vb.h"
#include "platform/db/Connection.h"
#include <map>

namespace rv::cash {

StockCardProfile replacementIssue() {
    StockCardProfile p;
    p.room = QStringLiteral("OPD");
    p.inOut = QStringLiteral("O");
    p.postOrReturn = 1;
    p.itemType.clear();
    return p;
}

namespace {

db::Connection& conn() { return SessionConnection(); }

const QString kAmount = QStringLiteral("Amount");

}  // namespace

ReceiptToReplace LoadReceiptToReplace(const QString& typed) {
    ReceiptToReplace r;
    const db::Recordset raw = conn().call(QStringLiteral("Pharma_GetProductToReplace"), {typed});
    if (raw.empty()) return r;
    r.found = true;
    r.number = raw.at(0, QStringLiteral("refnum")).toString().trimmed();
    const receipt::Ledger ledger = receipt::Ledger::read(r.number);
    r.replaced = ledger.replaced();
    // What was taken back of each item, units and money, comes off its lines in receipt order.
    const QStringList cols = raw.columns();
    const int item = cols.indexOf(QStringLiteral("ItemID")), qty = cols.indexOf(QStringLiteral("Quantity")), amount = cols.indexOf(kAmount),
              discount = cols.indexOf(QStringLiteral("Discount"));
    std::vector<receipt::SaleLineLeft> left;
    for (const QVariantList& row : raw.rows())
        left.push_back({row.value(item).toString(), row.value(qty).toDouble(), Currency::fromVariant(row.value(amount)),
                        Currency::fromVariant(row.value(discount))});
    ledger.apportion(left);
    std::vector<QVariantList> rows;
    for (size_t i = 0; i < left.size(); ++i) {
        if (left[i].units <= 0) continue;
        QVariantList row = raw.rows()[i];
        if (left[i].units != left[i].quantity) {
            row[qty] = left[i].units;
            row[amount] = left[i].money.toDouble();
            if (discount >= 0) row[discount] = left[i].discountLeft.toDouble();
        }
        rows.push_back(row);
    }
    r.nothingLeft = rows.empty();
    r.lines = db::Recordset(cols, std::move(rows));
    return r;
}

Currency ReceiptTotal(const db::Recordset& lines) {
    Currency total;
    for (int r = 0; r < lines.RecordCount(); ++r) total += Currency::fromVariant(lines.at(r, kAmount));
    return total;
}

QString AlreadyReplacedText(const QString& number) { return QStringLiteral("The items of OR# %1 were already replaced.").arg(number); }

QString NothingLeftText(const QString& number) {
    return QStringLiteral("Every item of OR# %1 was already returned on credit advices; nothing is left to replace.").arg(number);
}

QString ReplacedText(const QString& number) { return QStringLiteral("The replacement was saved under OR# %1.").arg(number); }

bool IsReceiptReplaced(const QString& number) {
    return !conn().first(QStringLiteral("SELECT ORNumber FROM tbPharmaCashReplacement WHERE ORNumber = ?"), {vb::Trim(number)}).empty();
}

void PostReplacement(const ReplacementInput& in) {
    auto& c = conn();
    db::Transaction t(c);
    // Taking back a sold receipt's items is a return of medicines: the employee must hold that right now.
    UserRights::require(c, in.session.employeeCode, UserRights::Returned);
    const QString receipt = vb::Trim(in.receipt);
    if (receipt.isEmpty()) throw ReplacementRefused(QStringLiteral("Pls Input valid ornumber to replace.."), QStringLiteral("Message"));
    // The receipt as it stands now: a credit advice saved since the look-up has taken its units already.
    const ReceiptToReplace now = LoadReceiptToReplace(receipt);
    if (!now.found) throw ReplacementRefused(QStringLiteral("Pls Input valid ornumber to replace.."), QStringLiteral("Message"));
    if (now.replaced || IsReceiptReplaced(receipt)) throw ReplacementRefused(AlreadyReplacedText(receipt), QStringLiteral("MESSAGE"));
    if (now.nothingLeft) throw ReplacementRefused(NothingLeftText(receipt), QStringLiteral("MESSAGE"));
    const db::Recordset& sold = now.lines;
    if (in.shownTotal && *in.shownTotal != ReceiptTotal(sold))
        throw ReplacementRefused(QStringLiteral("OR# %1 changed since it was looked up: a credit advice of it was saved meanwhile. "
                                                "Nothing was saved; look the receipt up again.")
                                     .arg(receipt),
                                 QStringLiteral("MESSAGE"));
    Currency total;
    for (const ReplacementLine& l : in.lines) total += l.amount;
    if (total > ReceiptTotal(sold))
        throw ReplacementRefused(QStringLiteral("Total amount must be equal or lesser to the amount of receipts listed on top."),
                                 QStringLiteral("WARNING"));
    // The register's key is the receipt: a second workstation replacing it at the same moment fails here.
    c.execute(QStringLiteral("INSERT INTO tbPharmaCashReplacement (ORNumber, UserID, VerifyID, ReplacedDate, Sequence) VALUES (?, ?, ?, ?, ?)"),
              {receipt, in.session.employeeCode, in.approver, vb::toIso(c.serverNow()), in.session.hostId});

    auto entry = [&](const QString& item, double quantity, Currency amount) {
        StockCardEntry e;
        e.HospNum = sold.at(0, QStringLiteral("HospNum")).toString();
        e.IdNum = sold.at(0, QStringLiteral("IdNum")).toString();
        e.RequestByID = sold.at(0, QStringLiteral("DoctorID")).toString();
        e.ItemID = item;
        e.TransDate = vb::FormatDate(c.serverNow(), QStringLiteral("mm/dd/yyyy hh:mm:ss"));
        e.RefNum = sold.at(0, QStringLiteral("refnum")).toString();
        e.Quantity = e.QuantityRec = quantity;
        e.Amount = amount;
        e.UserID = in.session.employeeCode;
        e.RoomID = in.issue.room;
        e.Shift = in.session.shift;
        e.RevenueID = in.issue.revenueId;
        e.InOut = in.issue.inOut;
        e.DispenserCode = 0;
        e.Sequence = in.session.hostId;
        return e;
    };
    for (int r = 0; r < sold.RecordCount(); ++r) {
        StockCardEntry e = entry(sold.at(r, QStringLiteral("ItemID")).toString(), sold.at(r, QStringLiteral("Quantity")).toDouble(),
                                 -Currency::fromVariant(sold.at(r, kAmount)));
        // Each reversal line is a return: its units go back where the sale took them from.
        e.HospNum = sold.at(r, QStringLiteral("HospNum")).toString();
        e.IdNum = sold.at(r, QStringLiteral("IdNum")).toString();
        e.RequestByID = sold.at(r, QStringLiteral("DoctorID")).toString();
        // Revenue "PH" tells a reversal from a credit advice's return ("PC") in the receipt's ledger.
        e.RevenueID = QStringLiteral("PH");
        e.SummaryCode = QStringLiteral("PC");
        e.PostOrReturn = 2;
        e.LocationID = sold.at(r, QStringLiteral("LocationID")).toString();
        if (e.LocationID.trimmed().isEmpty()) e.LocationID = QStringLiteral("20");
        e.NetAmount = e.Amount;
        // The line's discount share goes back with its units, kept as an advice's return keeps it (a
        // positive amount beside the money given back), so the customer keeps no discount of it.
        e.Discount = Currency::fromVariant(sold.at(r, QStringLiteral("Discount")));
        Drug_AddStockCard(e);
    }
    for (const ReplacementLine& l : in.lines) {
        StockCardEntry e = entry(vb::Trim(l.itemId), l.quantity, l.amount);
        // A sale line of the receipt, as the cash sale writes one: what was charged, after its discount.
        e.Discount = l.discount;
        e.NetAmount = l.amount;
        e.SummaryCode = in.issue.summaryCode;
        e.PostOrReturn = in.issue.postOrReturn;
        e.ClinicID = in.issue.clinicId;
        e.ItemType = in.issue.itemType;
        e.Communication = in.issue.communication;
        e.LocationID = l.locationId.trimmed().isEmpty() ? QStringLiteral("20") : l.locationId;
        Drug_AddStockCard(e);
        if (!l.overStockChoice.isEmpty())
            c.call(QStringLiteral("sp_Pharma_LogChoice"), {l.overStockChoice, e.ItemID, QString::number(l.quantity, 'g', 15),
                                                           QString::number(l.stockOnHand, 'g', 15), e.UserID});
    }
    t.commit();
}

}  // namespace rv::cash
