#pragma once
#include "charging/CashPricing.h"
#include "charging/PriceContext.h"
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// The cash assessment without its window: an item's prices, the saved discount of a line, the checks
// before a save, and the save itself (one transaction, the number drawn inside it).
namespace rv::cash {

// --- Item prices --------------------------------------------------------------------------------

// The price a row takes when its item is entered, and its in-patient and out-patient prices.
struct CashItemPrice {
    Currency price, priceIn, priceOut;
    quint32 colour = 0;  // Windows colour number of the row
};
CashItemPrice priceCashItem(const PriceContext& context, const ItemPrices& item);

// Row back colours: MDRP, else fixed price, else VAT-exempt, else the regular (info background).
constexpr quint32 kColourMdrp = 0xFF80FF, kColourFixed = 0xC0FFC0, kColourVatExempt = 0xFFC0C0, kColourRegular = 0x80000018;
quint32 rowColour(bool mdrp, Currency fixedPrice, bool vatExempt);

// --- The discount a saved line reports ------------------------------------------------------------

struct RowDiscountInput {
    AssessmentDiscount discount;   // the header's choice (layout, option, lists, rate box, client)
    bool employeeDiscountPH = false;
    QString employeeClass;         // cboClassEmployee
    bool switch13 = false;
    Currency rowFixedPrice;
};
struct RowDiscountInfo {
    QString name, type;
    Currency rate;
};
// The senior-citizen / PWD discount the line reports is the rate applied (assessmentRates()).
RowDiscountInfo GetRowDiscountInfo(const RowDiscountInput& in);

// "Please select discount type!" when "Others" is chosen with nothing in its list.
bool discountTypeMissing(const AssessmentDiscount& d);

// --- The discount lists of the header ---------------------------------------------------------------

// Entries "RevenueID-ItemName" of the pharmacy's discount kinds: the cashier's (class list) or the
// pharmacy's active ones ("Others" list).
QStringList discountClasses();
QStringList otherDiscounts();
// The pharmacy's rate of a discount code; none when the code has no rate row.
struct DiscountRate {
    Currency rate;
    bool atCost = false;
};
std::optional<DiscountRate> discountRateOf(const QString& code);

// --- Checks before a save --------------------------------------------------------------------------

// A grid row as the checks read it.
struct RowState {
    QString code, description, quantityText, amountText;
    bool blank = true;  // no text in any column
};
struct SaveCheck {
    bool ok = false;
    QString message;  // the information box's text; "" when ok
    bool warning = false;  // the zero-value box (critical icon, title "WARNING")
};
// NoSaveRows: " 2,  5".
QString noSaveRows(const std::vector<RowState>& rows);
bool canSaveRow(const RowState& r);
// ValidateQuantity, the empty list, the incomplete lines, the zero values; in that order.
// preNumbered: the pre-numbered save's texts ("You have no entries yet." ...).
SaveCheck checkRows(const std::vector<RowState>& rows, bool preNumbered = false);

// --- Posting ----------------------------------------------------------------------------------------

enum class Numbering { Ordinary, PreNumbered, SalesInvoice };

struct AssessmentHeader {
    QString name;               // customer name, trailing blanks removed
    QString idNum, hospNum;     // "ASSESS" / "CASH" for a walk-in
    QString doctorId, checkerId, scNumber, gsisNumber;
    QString scPwdId, s2Number;  // staged on the slip (switches 200 / 201)
    bool torvena = false;
    qint16 shift = 0;
};

struct AssessmentLine {
    QString itemId, description;  // description: code + " - " + product description (+ generic on the slip)
    QString quantityText;
    double quantity = 0;
    Amount amount;                // Round2 of the row amount: the gross under inventory switch 106 or pharmacy switch 17
    Currency unitPrice, discount;
    RowDiscountInfo info;
    bool vatExempt = false;
    qint16 mdrp = 0;
    Currency vat, taxable, origUnitPrice, netAmount, fixedPrice;
    QString cardNum, cardTypeId;
    double cardDiscount = 0;
};

struct AssessmentSave {
    Numbering numbering = Numbering::Ordinary;
    bool stage = false;           // the slip's lines are staged (every save of the automatic and invoice numbering)
    bool clearStaging = false;    // print: the encoder's earlier lines of this number are cleared first
    bool preview = false;         // stage under "PREVIEW", post nothing, draw nothing
    QString postingUser;          // the verifier when validation is on, else the encoder
    QString encoder;              // the staging owner, the invoice's user and the user log's
    QString clientCode;
    bool switch207 = false, switch206 = false;
    bool vatExemptMarks = false;  // inventory switch 106
    // Sales-invoice mode.
    qint64 salesInvoice = 0;      // the number the cashier confirmed
    Currency total, totalDiscount, refund;
    QString invoiceDiscountType;  // the last grid row's type
    // The user-log line of the saved number; none writes no line.
    std::function<QString(const QString& number)> logText;
};

struct AssessmentSaved {
    QString number;
    qint64 nextSalesInvoice = 0;  // sales-invoice mode: the next free number
};

// The id number the slip's lines are staged under: the slip reads every assessment under "CASH".
inline const QString kSlipIdNum = QStringLiteral("CASH");
inline const QString kPreviewNumber = QStringLiteral("PREVIEW");

// Writes one assessment in one transaction: the number (drawn inside it, none for a preview), every
// line with its marks, the staged slip lines, the invoice header, the user-log line. On any error
// everything is rolled back and the error re-raised: nothing of the assessment stays, no number is used.
AssessmentSaved SaveAssessment(const AssessmentHeader& header, const std::vector<AssessmentLine>& lines, const AssessmentSave& how);

// Whether a pharmacy cash assessment carries this slip number; numbers compare as numbers.
bool CheckSlipExists(const QString& number);

// The manufacturer's discount of an item at a location: a percent and an amount (0 when none), and the
// units one card may buy with it in a month (0: no limit).
struct ManufacturerDiscount {
    double percent = 0;
    double amount = 0;
    double monthlyLimit = 0;
};
ManufacturerDiscount manufacturerDiscount(const QString& itemId, const QString& locationId);

}  // namespace rv::cash
