#pragma once
#include "charging/ChargeLine.h"
#include "charging/Discounts.h"
#include "charging/DocumentPoster.h"
#include "charging/PriceContext.h"
#include "charging/SessionContext.h"
#include <QString>
#include <functional>
#include <vector>

namespace rv {

// Who a charge document is for.
struct ChargeParty {
    enum class Kind { InPatient, OutPatient, Employee, CashCustomer };
    Kind kind = Kind::InPatient;
    QString idNum;           // admission, out-patient visit, employee code or cash customer id: the rows' IdNum
    QString hospitalNumber;  // the patient's record; an employee's or cash customer's own number
    QString name, sex, age;
    QString roomId;          // an admitted patient's room
    QString accountNumber, accountName;  // the charged company account, "" when none
    QString doctorId, doctorName;
    bool senior = false;     // senior citizen
    bool pwd = false;        // person with disability
    PriceContext prices;     // the pricing context read for this party

    bool found() const { return !idNum.trimmed().isEmpty(); }
};

// What a window writes into every stock-card row besides the line's own values: the constants that
// tell an in-patient charge from an out-patient one, a unit-dose issue from a manual charge, and a
// return from a charge.
struct StockCardProfile {
    QString room;            // a fixed room ("OPD"); "" takes the party's room
    QString inOut = QStringLiteral("I");
    QString summaryCode = QStringLiteral("PH");
    QString revenueId = QStringLiteral("PH");
    QString itemType = QStringLiteral("D");
    QString clinicId;
    qint16 communication = 0;
    qint16 postOrReturn = 0;
    enum class CreditMemo {
        Empty,         // left empty
        LineDiscount,  // the line's discount ("########0.00"), "0" when the line has none
    } creditMemo = CreditMemo::Empty;
    bool accountOnCard = false;  // the party's account number goes into the row
    bool remarkOnCard = true;    // the line's remark goes into the row
    bool stagePrint = false;     // the line's printed row (description, quantity, price) is filled
    bool grossOnCard = false;    // the row carries the amount before the line discount (billed apart)
    bool accountAsRequester = false;  // the party's account number is the row's requester

    // A pharmacy issue to an out-patient: room "OPD", out, no remark on the card.
    static StockCardProfile outPatientIssue();
};

// A charge document: one party, its lines, their totals and the rows that post them.
//
//   ChargeDocument doc;
//   doc.party = party;                       // from a party look-up
//   doc.lines.push_back(line);               // priced lines (ChargeLine)
//   doc.applyDiscount(i, {LineDiscount::Type::A, 20});
//   doc.net();                               // what the lines charge
//   PostingDocument p;                       // the rows of the lines the window saves
//   for (auto& l : doc.lines) if (doc.postable(l)) p.lines.push_back(doc.postingLine(l, profile, session));
//   DocumentPoster(policy).post(p);
struct ChargeDocument {
    ChargeParty party;
    std::vector<ChargeLine> lines;

    // Whether a line goes into the next posting: an item, open, not posted before, and the window's own
    // save rule (none: every such line).
    using LineRule = std::function<bool(const ChargeLine&)>;
    bool postable(const ChargeLine& l, const LineRule& saveable = {}) const;

    // Totals of the open lines (cancelled and delayed lines count 0). gross is before the line
    // discounts, net after them.
    Currency gross() const;
    Currency discount() const;
    Currency net() const;
    // A window discount of percent / divisor of an amount (the out-patient windows use 100 or 1000),
    // rounded to two decimals as the windows show it.
    static Currency windowDiscount(Currency amount, double percent, double divisor);

    // Puts a type A/B discount on a line's amount (its gross before the discount); a line of no amount
    // takes none. Removing it (LineDiscount rate 0) restores the gross.
    void applyDiscount(size_t index, const LineDiscount& d);

    // One line's stock-card row (and its slip line when the profile stages one).
    PostingLine postingLine(const ChargeLine& l, const StockCardProfile& profile, const SessionContext& session) const;
};

// Puts a type A/B discount on one line (see ChargeDocument::applyDiscount).
void applyLineDiscount(ChargeLine& l, const LineDiscount& d);

// A quantity as the windows write it into text: no exponent, no trailing zeros.
QString plainNumber(double v);

}  // namespace rv
