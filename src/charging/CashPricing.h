#pragma once
#include "platform/Currency.h"
#include <QString>
#include <optional>
#include <vector>

namespace rv::cash {

// An exact decimal with five places. The cash assessment rounds to five decimals under the regular
// VAT deduction rule, one place more than Currency keeps; everything else rounds to two.
class Amount {
public:
    constexpr Amount() = default;
    static constexpr Amount fromRaw(int64_t hundredThousandths) { Amount a; a.raw_ = hundredThousandths; return a; }
    static Amount fromCurrency(Currency c) { return fromRaw(c.raw() * 10); }
    // A cell's number: the plain decimal text ("1,000.50" counts its grouping out); 0 for anything else.
    static Amount fromText(const QString& text);
    constexpr int64_t raw() const { return raw_; }
    // Money as stored: the nearest ten-thousandth, a tie going to the even digit.
    Currency toCurrency() const;
    Amount roundedHalfEven(int decimals) const;
    Amount roundedHalfAwayFromZero(int decimals) const;
    QString plain() const;                 // "80", "89.28571", "-0.5"
    QString fixed(int decimals) const;     // rounds half to even first: "0.00" patterns
    double toDouble() const { return static_cast<double>(raw_) / 100000.0; }

    constexpr Amount operator+(Amount o) const { return fromRaw(raw_ + o.raw_); }
    constexpr Amount operator-(Amount o) const { return fromRaw(raw_ - o.raw_); }
    Amount& operator+=(Amount o) { raw_ += o.raw_; return *this; }
    constexpr auto operator<=>(const Amount&) const = default;
    bool isZero() const { return raw_ == 0; }

private:
    int64_t raw_ = 0;
};

// A percentage read from a list or a box: every "%" removed, the leading number read; 0 when none.
struct Rate {
    Currency value;  // exact, four decimals
    static Rate fromText(const QString& text);
    // A rate a person typed, every "%" aside, read as every typed amount is; none when it is no amount.
    static std::optional<Rate> fromTyped(const QString& text);
    static Rate of(double percent) { return {Currency::fromDouble(percent)}; }
    bool isZero() const { return value.isZero(); }
    // Rates that the windows accept: from 0 up to, not including, 100.
    bool acceptable() const { return value >= Currency() && value < Currency::fromRaw(100 * 10000); }
    // A type A or B rate is taken as a whole number, a half going to the even neighbour.
    Rate whole() const { return {value.roundedHalfEven(0)}; }
};

// value x rate / 100, unrounded: exact to the rounding the caller asks for.
Amount percentOf(Amount value, Rate rate, int decimals);

// --- Cash assessment ---------------------------------------------------------------------------

// Round2 and FormatNumber2: five decimals and plain text under the regular VAT deduction rule, else two
// decimals and "0.00"; ties go to the even digit.
struct CashRounding {
    bool regularVat = false;
    int decimals() const { return regularVat ? 5 : 2; }
    Amount round(Amount a) const { return a.roundedHalfEven(decimals()); }
    QString format(Amount a) const { return regularVat ? a.plain() : a.fixed(2); }
};

enum class DiscountLayout { Options, CheckBoxes };
enum class DiscountOption { Unchosen, None, Senior, Others };

// The window's discount choice, as the header holds it.
struct AssessmentDiscount {
    DiscountLayout layout = DiscountLayout::Options;
    DiscountOption option = DiscountOption::None;
    QString others;       // cboOthers: "PW-...", "CZ-CASH DISCOUNT"
    QString classText;    // cboClass (check-box layout)
    QString percentList;  // cmbA
    QString rateBox;      // txtDscRate
    bool chargeAtCost = false;
    bool typeATicked = true;  // check-box layout: "4. Discounts" ticked; unticked, no discount applies
    QString clientCode;

    // The senior-citizen / PWD road: VAT removed, 20% on the eligible rows.
    bool isSenior() const;
    bool noDiscount() const {
        return (layout == DiscountLayout::Options && option == DiscountOption::None) || (layout == DiscountLayout::CheckBoxes && !typeATicked);
    }
    // The percentage an "other" discount takes (0: none).
    Rate otherRate() const;
};

struct AssessmentRow {
    Amount gross;            // unit price x quantity as the row shows it
    double quantity = 0;
    Currency unitCost;       // at cost
    bool seniorEligible = false;  // the item carries the senior-citizen discount
    bool vatExempt = false;
};

struct AssessedRow {
    Amount taxable, vat, discount, amount;
    std::optional<Currency> netUnitPrice;  // set on the VAT road when the row is not VAT-exempt
    bool vatRoad = false;
};

// The hospital's senior-citizen discount and VAT rate, in percent, as the rates window keeps them; a
// hospital without a rates row prices with 20 and 12.
struct AssessmentRates {
    Rate senior = Rate::of(20);
    Rate vat = Rate::of(12);
};
// The rates in force: set where the rates are loaded (at start-up, and by the rates window's save), so a
// changed rate prices the next row without a restart.
AssessmentRates assessmentRates();
void setAssessmentRates(const AssessmentRates& rates);

// One coded row under the discount choice. vatDivisor106: inventory switch 106 (the VAT is taken out).
AssessedRow assessRow(const AssessmentRow& row, const AssessmentDiscount& discount, const CashRounding& rounding,
                      bool vatDivisor106, const AssessmentRates& rates);
// The same with the rates in force.
AssessedRow assessRow(const AssessmentRow& row, const AssessmentDiscount& discount, const CashRounding& rounding,
                      bool vatDivisor106);

// The discount an "other" discount takes from an amount, rounded as Round2 rounds.
Amount otherDiscount(Amount amount, Currency rowCost, const AssessmentDiscount& discount, const CashRounding& rounding);

// The VAT and Taxable columns are shown on the VAT road only.
bool showsVatColumns(const AssessmentDiscount& discount, const CashRounding& rounding);

// GetTotalCharges / GetTotalDiscount: the sum rounded to two decimals, half to even, whatever the rule.
Amount totalOf(const std::vector<Amount>& cells);

// The refund of a sales invoice: accepted when an amount, not negative and not above the net total; taken
// at the two decimals the box shows. More than money holds is above any total.
struct RefundCheck {
    bool accepted = false;
    bool keepFocusSilently = false;  // empty text
    QString message;                 // the refusal shown in an information box
    Amount refund;
};
RefundCheck checkRefund(const QString& text, Amount netTotal, const QString& totalText);

// --- Pharmacy cash sale and replacement --------------------------------------------------------

// amount - amount x rate / 100, as the grid shows it ("#########0.00": two decimals, half away from zero).
Currency discountedShown(Currency amount, Rate rate);

struct CashSaleLine {
    Currency priceIn, priceOut, unitCost;
    double quantity = 0;
    bool discountable = false;  // the item master marks it (column 11)
    bool selected = false;      // the user picked it for the typed rate (column 12)
};

struct CashSaleOptions {
    bool atCost = false, senior = false, employee = false;
    Rate seniorRate, employeeRate, typedRate;
};

struct CashSalePrice {
    Currency unit, amount;  // 0 is shown blank
    bool discounted = false;
};

// DiscountItems (typed = false) and OtherDiscountItems (typed = true) for one row.
CashSalePrice priceCashSaleLine(const CashSaleLine& line, const CashSaleOptions& options, bool typed);

// Type A (one rate) and type B (two successive rates) of the cash sale; rates are taken whole.
struct TypeDiscount {
    bool typeA = true;
    Rate a, b1, b2;
};
// The discount of one undiscounted amount and the net, both shown with two decimals.
struct TypeDiscounted {
    Currency discount, net;
};
TypeDiscounted applyTypeDiscount(Currency undiscounted, const TypeDiscount& d);

// RoundPrice(p, 0.25): up to the next quarter (12.10 -> 12.25, 12.80 -> 13.00).
Currency roundUpToQuarter(Currency p);

// The replacement's line amount: quantity x unit price shown with two decimals, up to the next quarter
// (3 x 10.10 = 30.30 gives 30.50; 1 x 10.01 gives 10.25).
Currency replacementAmount(Currency unitPrice, double quantity);
// The replacement's type A discount of one undiscounted amount: the discount and the net, each up to the
// next quarter (10.10 at 5%: 0.505 gives 0.75, the net 9.35 gives 9.50). Taken from the undiscounted
// amount every time, so applying again never discounts a discount.
TypeDiscounted replacementTypeA(Currency undiscounted, Rate a);

// The tendered cash against the total: the change is shown only when the cash covers the total.
struct Change {
    bool covered = false;
    Currency change;
};
Change changeFor(Currency tendered, Currency total);

}  // namespace rv::cash
