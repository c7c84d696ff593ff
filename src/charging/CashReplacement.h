#pragma once
#include "charging/ChargeDocument.h"
#include "charging/SessionContext.h"
#include "platform/AppError.h"
#include "platform/Currency.h"
#include "platform/db/Recordset.h"
#include <QString>
#include <optional>
#include <vector>

namespace rv::cash {

// Replacement of the items of a paid cash sale: the customer brings back the official receipt and takes
// other items for no more than its total. The receipt's lines are reversed (their units come back into
// stock) and the new items issued, all under the receipt's own number, in one transaction.

// A receipt as the replacement finds it. Its lines are those Pharma_GetProductToReplace gives (fields by
// position for the receipt grid: 0 item, 1 description, 2 unit price, 3 quantity, 4 stock, 5 amount, ...
// 8 doctor, 9 hospital number, 10 patient id; by name refnum, PaymentFrom), each less what credit
// advices already credited of it (units and money); a line credited in full is left out.
struct ReceiptToReplace {
    bool found = false;        // the number names a cash sale
    QString number;            // as stored
    bool replaced = false;     // its items were replaced already
    bool nothingLeft = false;  // every unit was taken back already
    db::Recordset lines;       // what is left to replace
};
ReceiptToReplace LoadReceiptToReplace(const QString& typed);
// The sum of the receipt lines' amounts.
Currency ReceiptTotal(const db::Recordset& lines);
// Whether the receipt's items were replaced already.
bool IsReceiptReplaced(const QString& number);
// The refusals of a receipt that cannot be replaced.
QString AlreadyReplacedText(const QString& number);
QString NothingLeftText(const QString& number);
// What the window says once the replacement is written: it has no number of its own, it posts under the receipt's.
QString ReplacedText(const QString& number);

struct ReplacementLine {
    QString itemId, locationId;
    double quantity = 0;
    Currency amount;
    QString overStockChoice;  // the answer when the quantity passed the stock ("" when not asked)
    double stockOnHand = 0;
    Currency discount;        // the type A discount taken off the amount
};

// The stock-card rows of a replacement's new items: out of the pharmacy as a cash sale's, out-patient,
// with no item type.
StockCardProfile replacementIssue();

struct ReplacementInput {
    QString receipt;        // the receipt as the look-up found it
    std::vector<ReplacementLine> lines;
    SessionContext session;
    QString approver;       // the supervisor who approved this save; "" when none was asked
    // The receipt total the window showed: a receipt credited meanwhile is not replaced on stale figures.
    std::optional<Currency> shownTotal;
    // The issued lines' stock-card rows (the window's profile); the reversals are its returns under "PC".
    StockCardProfile issue = replacementIssue();
};

// A replacement refused before anything was written (already replaced, over the receipt's total ...).
class ReplacementRefused : public Refusal {
public:
    using Refusal::Refusal;
    [[noreturn]] void raise() const override { throw *this; }
};

// Posts the replacement in one transaction: the employee's right, the receipt not replaced before and
// read again through its ledger (held until the end, net of credit advices), the new total not above the receipt's, one reversal line per receipt line (its units back
// into the location they left, the amount negated, the line's discount share taken back), one line per new item with its over-stock answer
// logged, and the receipt entered in the replacement register (who replaced it, and who approved). Raises ReplacementRefused or the database's error; nothing is then written.
void PostReplacement(const ReplacementInput& in);

}  // namespace rv::cash
