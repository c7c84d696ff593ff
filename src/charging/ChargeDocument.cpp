/*
 * Sums a charge document's lines, puts type A/B discounts on them and turns each line into a
 * posting row. The totals skip blank lines and lines that are not open. A discounted line keeps
 * its pre-discount amount in gross, so a discount can be replaced or removed without stacking.
 * postingLine draws on the party (numbers, room, account, doctor), the line (item, quantity,
 * amount, doctor, remark), the session (user, location, shift, host) and the profile, whose flags
 * decide which of these reach the stock-card row and whether a print line is filled.
 */
#include "charging/ChargeDocument.h"
#include "platform/Vb.h"

namespace rv {

QString plainNumber(double v) { return vb::plain(v); }

StockCardProfile StockCardProfile::outPatientIssue() {
    StockCardProfile p;
    p.room = QStringLiteral("OPD");
    p.inOut = QStringLiteral("O");
    p.remarkOnCard = false;
    return p;
}

bool ChargeDocument::postable(const ChargeLine& l, const LineRule& saveable) const {
    // Blank, cancelled, delayed and already posted lines never post; an empty rule lets every
    // other line through.
    if (l.isBlank() || !l.isOpen() || l.posted) return false;
    return !saveable || saveable(l);
}

Currency ChargeDocument::gross() const {
    Currency sum;
    for (const ChargeLine& l : lines)
        if (!l.isBlank() && l.isOpen()) sum += l.discounted ? l.gross : l.amount;
    return sum;
}

Currency ChargeDocument::discount() const {
    Currency sum;
    for (const ChargeLine& l : lines)
        if (!l.isBlank() && l.isOpen() && l.discounted) sum += l.discount;
    return sum;
}

Currency ChargeDocument::net() const {
    Currency sum;
    for (const ChargeLine& l : lines)
        if (!l.isBlank() && l.isOpen()) sum += l.amount;
    return sum;
}

Currency ChargeDocument::windowDiscount(Currency amount, double percent, double divisor) {
    // A zero divisor gives no discount instead of dividing by zero. Amount 250 at percent 20 over
    // 100 gives 50.00, as does percent 200 over 1000.
    if (divisor == 0) return Currency();
    return (amount * (percent / divisor)).roundedHalfAwayFromZero(2);
}

void ChargeDocument::applyDiscount(size_t index, const LineDiscount& d) { applyLineDiscount(lines.at(index), d); }

void applyLineDiscount(ChargeLine& l, const LineDiscount& d) {
    // The base is the gross when a discount is already on, so a new discount replaces the old one
    // rather than applying to the already reduced amount.
    const Currency base = l.discounted ? l.gross : l.amount;
    const DiscountedAmount r = rv::applyDiscount(base, d);
    // A zero rate (both zero rates for type B) counts as removal even when the discount reports it
    // applied.
    const bool none = (d.type == LineDiscount::Type::A && d.rate == 0) ||
                      (d.type == LineDiscount::Type::B && d.rate == 0 && d.secondRate == 0);
    // Removal or an unapplied discount puts the base back as both amount and gross and clears the
    // discount.
    if (!r.applied || none) {
        l.amount = base;
        l.gross = base;
        l.discount = Currency();
        l.discounted = false;
    } else {
        l.gross = r.gross;
        l.discount = r.discount;
        l.amount = r.net;
        l.discounted = true;
    }
    // The shown amount text is rewritten in both branches, so it always follows the new amount.
    l.amountText = vb::Format(l.amount, QStringLiteral("#######0.00"));
}

PostingLine ChargeDocument::postingLine(const ChargeLine& l, const StockCardProfile& profile, const SessionContext& s) const {
    PostingLine line;
    StockCardEntry& e = line.card;
    e.HospNum = party.hospitalNumber;
    e.IdNum = party.idNum;
    e.ItemID = l.itemId.trimmed();
    e.Quantity = l.quantity;
    e.QuantityRec = 0;
    // The gross goes on the card only when the profile asks for it and the line is discounted;
    // otherwise the net amount.
    e.Amount = profile.grossOnCard && l.discounted ? l.gross : l.amount;
    e.UserID = s.employeeCode;
    e.DosageID = l.dosageId;
    // The account number is the requester when the profile says so; otherwise the line's doctor,
    // falling back to the party's doctor when the line has none.
    e.RequestByID = profile.accountAsRequester ? party.accountNumber.trimmed() : l.doctorId.isEmpty() ? party.doctorId : l.doctorId;
    e.LocationID = s.locationId;
    // A fixed profile room ("OPD") overrides the party's room.
    e.RoomID = profile.room.isEmpty() ? party.roomId : profile.room;
    e.Shift = s.shift;
    e.SummaryCode = profile.summaryCode;
    e.RevenueID = profile.revenueId;
    e.ItemType = profile.itemType;
    e.InOut = profile.inOut;
    e.ClinicID = profile.clinicId;
    e.Communication = profile.communication;
    e.PostOrReturn = profile.postOrReturn;
    if (profile.remarkOnCard) e.Remark = l.remark;
    e.RequestNumber = l.requestNumber;
    // In LineDiscount mode the credit memo field carries the discount as text, "0" on an
    // undiscounted line.
    if (profile.creditMemo == StockCardProfile::CreditMemo::LineDiscount)
        e.CreditMemoNum = l.discounted ? vb::Format(l.discount, QStringLiteral("########0.00")) : QStringLiteral("0");
    e.DispenserCode = 0;
    e.Sequence = s.hostId;
    if (profile.accountOnCard) e.AcctNum = party.accountNumber.trimmed();
    line.overStockChoice = l.overStockChoice;
    line.stockOnHand = l.stockOnHand;
    // The requested item is carried only when the line was served with a different item.
    if (l.requestedItemId != l.itemId) line.requestItemId = l.requestedItemId;
    if (profile.stagePrint) {
        ChargePrintLine& p = line.print;
        p.Description = l.description;
        p.Quantity = plainNumber(l.quantity);
        // The print line shows the same amount the card carries, gross or net.
        p.Amount = e.Amount;
        p.UnitPrice = l.unitPrice;
        p.Dosage = l.dosageId;
        p.Nurse = l.nurse;
        p.MDRP = l.mdrpPrice ? 1 : 0;
        if (l.discounted) p.Discount = l.discount;
    }
    return line;
}

}  // namespace rv
