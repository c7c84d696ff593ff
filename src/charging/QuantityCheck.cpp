#include "charging/QuantityCheck.h"
#include "platform/Vb.h"
#include <cmath>

namespace rv {

bool isLargeQuantity(double quantity, Currency unitPrice, const QuantityOptions& o) {
    return quantity > o.largeQuantity || unitPrice * quantity > o.largeAmount;
}

QuantityCheckResult checkQuantity(const QuantityInput& in, const QuantityOptions& o) {
    QuantityCheckResult r;
    auto refuse = [&](const char* message, const char* title = "") {
        r.message = QString::fromLatin1(message);
        r.title = QString::fromLatin1(title);
        return r;
    };
    if (o.requireMarkup && vb::Trim(in.markupText).isEmpty()) return refuse("Please enter the mark-up percentage.", "MARK-UP");
    r.quantity = vb::Val(in.text);
    if (!(r.quantity > 0)) return refuse("Quantity is invalid.");
    if (o.limitToRequested && r.quantity > in.requested)
        return refuse("Quantity issued is greater then quantity requested. Transaction terminated.");
    if (!o.allowFraction && r.quantity != std::trunc(r.quantity)) return refuse("Invalid quantity because of the decimal.");
    if (in.stockOnHand < r.quantity) {
        if (o.refuseShortStock)
            return refuse("Stock is not available to fill Prescription. Please enter quantity not greater than the stock onhand.",
                          "MESSAGE");
        r.askOverStock = true;
    }
    r.askLarge = isLargeQuantity(r.quantity, in.unitPrice, o);
    r.accepted = true;
    return r;
}

}  // namespace rv
