/*
 * Validates one typed line quantity through a fixed sequence of tests, in this order: mark-up,
 * plain-number form, range, currency limit, requested limit, fraction, then stock. It returns at
 * the first refusal with that refusal's message and title. Otherwise it returns an acceptance
 * carrying the flags the window still has to act on. The posting code reuses isPlainQuantity and
 * isPostableQuantity on their own.
 */
#include "charging/QuantityCheck.h"
#include "platform/Vb.h"
#include <QRegularExpression>
#include <cmath>

namespace rv {

bool isPostableQuantity(double quantity) {
    return std::isfinite(quantity) && std::fabs(quantity) <= kMaxLineQuantity;
}

bool isPlainQuantity(const QString& typed) {
    // Accepts "12", "12." , "12.5" and ".5". Rejects signs, exponents, commas and anything between
    // digits.
    static const QRegularExpression plainNumber(QStringLiteral("^(\\d+(\\.\\d*)?|\\.\\d+)$"));
    return plainNumber.match(typed.trimmed()).hasMatch();
}

bool isLargeQuantity(double quantity, Currency unitPrice, const QuantityOptions& o) {
    return quantity > o.largeQuantity || unitPrice * quantity > o.largeAmount;
}

QuantityCheckResult checkQuantity(const QuantityInput& in, const QuantityOptions& o) {
    QuantityCheckResult r;
    // Each refusal returns a copy of r with accepted still false, keeping whatever quantity was
    // read before the failing test.
    auto refuse = [&](const char* message, const char* title = "") {
        r.message = QString::fromLatin1(message);
        r.title = QString::fromLatin1(title);
        return r;
    };
    if (o.requireMarkup && vb::Trim(in.markupText).isEmpty()) return refuse("Please enter the mark-up percentage.", "MARK-UP");
    // Only a plain number: "1,000", "5abc" or a pasted text would post another value than the one shown.
    const QString text = in.text.trimmed();
    if (!isPlainQuantity(text)) return refuse("Quantity is invalid.");
    r.quantity = vb::Val(text);
    // !(x > 0) also refuses NaN, and zero and negatives fail here too.
    if (!(r.quantity > 0) || r.quantity > kMaxLineQuantity) return refuse("Quantity is invalid.");
    // The amount must stay within what `Currency` holds exactly.
    if (std::fabs(in.unitPrice.toDouble()) * r.quantity >= 1e13) return refuse("Quantity is invalid.");
    // The posted text is rebuilt from the value with 15 significant digits, so "007.50" posts as
    // "7.5".
    r.text = QString::number(r.quantity, 'g', 15);
    if (o.limitToRequested && r.quantity > in.requested)
        return refuse("Quantity issued is greater then quantity requested. Transaction terminated.");
    if (!o.allowFraction && r.quantity != std::trunc(r.quantity)) return refuse("Invalid quantity because of the decimal.");
    // Short stock is a refusal only under refuseShortStock; otherwise the quantity is accepted and
    // askOverStock tells the window to ask.
    if (in.stockOnHand < r.quantity) {
        r.shortStock = o.refuseShortStock;
        if (o.refuseShortStock)
            return refuse("Stock is not available to fill Prescription. Please enter quantity not greater than the stock onhand.",
                          "MESSAGE");
        r.askOverStock = true;
    }
    // The large-quantity flag is set after the over-stock flag, so a window asks the over-stock
    // question first.
    r.askLarge = isLargeQuantity(r.quantity, in.unitPrice, o);
    r.accepted = true;
    return r;
}

}  // namespace rv
