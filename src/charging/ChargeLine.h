#pragma once
#include "platform/Currency.h"
#include <QString>

namespace rv {

// One line of a charge document as an entry window keeps it, from the item look-up to the posted
// stock-card row. The grid draws its cells from these fields and never reads them back. Money is
// Currency; the texts beside the prices are the window's display of them (its own patterns).
struct ChargeLine {
    enum class State { Open, Cancelled, Delayed };

    QString itemId;             // the item charged (after any substitution)
    QString requestedItemId;    // the item a request line asked for; empty on a manual line
    QString description, brandName, unitOfMeasure;
    QString locationId;         // the stock location the units leave
    double requested = 0;       // quantity the request asked for
    double quantity = 0;        // quantity charged
    double stockOnHand = 0;
    Currency unitPrice;         // the price the amount is computed from
    Currency referencePrice;    // the window's second price (the other selling price, or the marked-up price)
    Currency fixedCharge;       // when not zero, the amount is quantity x fixed charge
    Currency gross;             // amount before a type A/B discount
    Currency discount;
    Currency amount;            // what the line charges
    QString quantityText;       // the quantity as typed (or the dosage's frequency)
    QString unitText, amountText;
    bool mdrpPrice = false;     // priced at the MDRP price (shown pink)
    bool discounted = false;    // a type A/B discount is on the line
    bool rateOff = false;       // priced at the window's rate off the reference price (the amount follows it)
    QString dosageId, remark, requestNumber, doctorId, nurse;
    QString chargeSlip;         // a returned line: the slip that issued it
    double issued = 0;          // a returned line: units that may still come back from that slip
    QString overStockChoice;    // the over-stock answer logged with the line; empty when none was asked
    State state = State::Open;
    bool posted = false;        // saved under an earlier slip of this window; never posted again

    // A request line (a station's request, a take-home list, a refill) as served.
    QString genericName, supplier;
    bool formulary = false;       // on the national formulary (PNF)
    bool generic = false;         // a request for a generic, not yet given one of its items
    bool genericRequest = false;  // the request named a generic (kept after an item was given)
    QString barcode;              // the item's barcode that the line's scan is checked against
    // The scan mark in the number column: none, still to scan, scanned wrong, checked.
    enum class Scan { None, Unchecked, Wrong, Checked } scan = Scan::None;
    bool scanned = false;         // the scan check of the line is done (right, taken over or cancelled)
    Currency basePrice;           // the unit price the price dialog offers (and rewrites)
    QString grossText;            // the amount before the senior discount, as it was shown
    bool discountBox = false;     // the senior discount's box is drawn on the line
    QString cancelRemark;         // why the line was cancelled, as typed
    double dispensed = 0;         // units issued against the request line before (a refill's earlier fills)
    QString requestedBy;          // who entered the request line
    QString requestDate;          // when, as the request list gives it

    bool isOpen() const { return state == State::Open; }

    bool isBlank() const { return itemId.trimmed().isEmpty(); }
};

}  // namespace rv
