#pragma once
#include "charging/SessionContext.h"
#include "platform/Currency.h"
#include "platform/db/Recordset.h"
#include <QString>
#include <vector>

// Cash credit advices: items a cash customer brings back from a posted pharmacy official receipt.
// An advice is numbered n + "PH" and pending on the billing side until the cashier processes it; with
// pharmacy switch 23 each of its lines also gets a cash credit memo (n + "CM") and a stock-card return.
namespace rv::advice {

// The receipt a typed number names: its number as stored and who paid it.
struct Receipt {
    bool found = false;
    QString number, payee;
};
Receipt FindReceipt(const QString& typed);

// One line of a receipt as the line picker lists it. A line whose reference begins with "CM" is a
// credit memo already written against the receipt (negative quantity and amount).
struct ReceiptLine {
    QString transDate, refNum, itemId, description;
    Currency unitPrice;      // before the line's discount
    double quantity = 0;
    double balance = 0;      // quantity not yet taken back (advices, a replacement)
    Currency amount;         // what the line was paid
    Currency left;           // what was paid for the units not yet taken back
    QString discountType;
    Currency discount, vat;  // of the whole line
    bool vatExempt = false;
    double discountRate = 0;
};
std::vector<ReceiptLine> ReceiptLines(const QString& orNumber);
// What the receipt still holds: the money of its units not yet taken back.
Currency ReceiptHolds(const std::vector<ReceiptLine>& lines);

// Whether advices of the receipt's item are still pending (not yet processed by the cashier).
bool HasPendingAdvices(const QString& orNumber, const QString& itemId);

// One line of an advice to save.
struct AdviceLine {
    QString orNumber, itemId;
    double quantity = 0;
    Currency unitPrice, amount;
    QString discountType;
    Currency discount, vat;
    bool vatExempt = false;
    double discountRate = 0;
    int lineNumber = 0;      // the line's row in the window
};

struct AdviceInput {
    QString payee;
    QString approver;        // the supervisor who approved this save; "" when none was asked
    QString locationId;      // where credited units go back into stock (switch 23)
    SessionContext session;  // who saves, from which workstation, in which shift
    std::vector<AdviceLine> lines;
};

struct AdviceSaved {
    bool saved = false;
    QString number;                    // the advice ("12PH")
    std::vector<QString> creditMemos;  // one per line with switch 23, in line order
};

// Saves the advice in one transaction: the current employee's Returned right, every line checked
// again against what the receipt still allows (its ledger, read and held inside the transaction), the
// advice number, then per line (switch 23) a credit memo number and a stock-card return carrying the
// credited discount and net, and the advice line. The employee who saves is the lines' user,
// the approver is recorded beside it. Raises (nothing written) on a refusal or an error.
AdviceSaved SaveCreditAdvice(const AdviceInput& in);

// The refusal when a line asks more than the receipt still allows.
QString QuantityLimitText(double available);

// The advice lines of a receipt (of one item when itemId is not empty), any status, for the list.
db::Recordset AdvicesOfReceipt(const QString& orNumber, const QString& itemId);

}  // namespace rv::advice
