#pragma once
#include "platform/Currency.h"
#include <QString>
#include <vector>

namespace rv::receipt {

// What a paid pharmacy cash receipt still allows, per item: the units and money of its sale lines (the
// cash sale's and the items a replacement issued under its number), less what credit advices credited
// (pending or processed; held by BILLING's advice rows or the stock card's returns, once if by both, so
// that a file put back from an older copy gives nothing back twice) and less what a replacement reversed.
// Every road that takes a receipt's units back (the credit advice, the replacement, and the look-ups that
// show the receipt) reads it here, so a unit comes back once.

// One sale line of the receipt, as a look-up lists it, and what is left of it.
struct SaleLineLeft {
    QString itemId;
    double quantity = 0;
    Currency paid, discount;   // the line's amount (after its discount) and its discount
    double units = 0;          // left: units,
    Currency money, discountLeft;  // money and discount not taken back yet
};

struct LedgerLine {
    QString itemId;
    double sold = 0;
    Currency paid;             // what the sale lines charged, after their discounts
    double advised = 0;
    Currency credited;         // advices: amount less discount
    Currency creditedDiscount; // advices: their discount
    double reversed = 0;
    Currency reversedAmount;   // the replacement's reversal lines, as money given back
    Currency reversedDiscount; // and the discount they took back
    double takenBack() const { return advised + reversed; }
    double remaining() const { return sold - advised - reversed; }
    Currency remainingAmount() const { return paid - credited - reversedAmount; }
};

class Ledger {
public:
    // Reads the receipt on the session connection. Inside a transaction it also holds the receipt's sale
    // lines until the transaction ends, so that two workstations taking units back from it take turns.
    static Ledger read(const QString& receipt);

    const QString& receipt() const { return receipt_; }
    bool onFile() const { return !lines_.empty(); }  // the receipt has sale lines
    bool replaced() const { return replaced_; }     // its items were replaced
    const std::vector<LedgerLine>& lines() const { return lines_; }
    // The item's line; an item not sold on the receipt allows nothing.
    const LedgerLine& line(const QString& itemId) const;
    // Whether every unit of the receipt was taken back already.
    bool exhausted() const;
    // What is left of each of the receipt's lines: an item's units taken back come off its lines in
    // receipt order, each line's money (and discount) with its units, so a line taken back in full keeps
    // nothing and the last line of an item keeps what is left of what was paid for it.
    void apportion(std::vector<SaleLineLeft>& lines) const;

private:
    QString receipt_;
    bool replaced_ = false;
    std::vector<LedgerLine> lines_;
};

}  // namespace rv::receipt
