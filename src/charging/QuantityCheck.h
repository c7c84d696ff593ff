#pragma once
#include "platform/Currency.h"
#include <QString>

namespace rv {

// The checks a typed quantity passes before a line takes it, one routine for every entry window.
// It asks nothing and shows nothing: it answers a refusal (message and title for the window's box)
// or acceptance with the questions the window must still ask (over-stock, then large quantity).
// The largest quantity one line can carry: far above any pharmacy's stock, and small enough that
// quantity x unit price stays exact in `Currency`.
constexpr double kMaxLineQuantity = 99999;

struct QuantityOptions {
    bool requireMarkup = false;      // the company-medicine windows: a mark-up must be typed first
    bool limitToRequested = false;   // request windows under inventory switch 110
    bool allowFraction = false;      // only the in-patient company-medicine window takes 2.5
    bool refuseShortStock = false;   // the hospital flag that refuses a quantity above the stock
    double largeQuantity = 100;      // strictly above: ask
    Currency largeAmount = Currency::fromRaw(5000 * 10000);  // quantity x unit price strictly above: ask
};

struct QuantityInput {
    QString text;          // as typed
    QString markupText;    // the mark-up box, for requireMarkup
    double requested = 0;
    double stockOnHand = 0;
    Currency unitPrice;
};

struct QuantityCheckResult {
    bool accepted = false;
    QString message, title;     // the refusal; title "" means the program's title
    double quantity = 0;        // the typed value
    QString text;               // the value as the line shows and posts it
    bool askOverStock = false;  // quantity above the stock: the over-stock dialog decides
    bool askLarge = false;      // large quantity or amount: the large-quantity dialog decides
    bool shortStock = false;    // refused as above the stock (a window may say it in its own words)
};

QuantityCheckResult checkQuantity(const QuantityInput& input, const QuantityOptions& options);

// Whether a typed quantity is a plain number (digits, one decimal point; blanks around it aside): "1,000",
// "1 OR 1=1" or a digit with a hidden mark beside it read as another value than the one shown.
bool isPlainQuantity(const QString& typed);

// A quantity that a posted line may carry: finite and within kMaxLineQuantity either way.
bool isPostableQuantity(double quantity);

// The large-quantity test alone (a substitute's price can change it after the over-stock answer).
bool isLargeQuantity(double quantity, Currency unitPrice, const QuantityOptions& options);

}  // namespace rv
