#pragma once
#include "charging/SessionContext.h"
#include "charging/DocumentPoster.h"
#include "platform/Currency.h"
#include <QString>
#include <optional>
#include <vector>

namespace rv {

// Returns and adjustments of charged medicines: what a patient may still bring back, and the posting
// of a credit memo (return) or adjustment slip as one document.

enum class ReturnMode { Return = 1, Adjustment = 2 };

// One item issued to a patient on one charge slip, with what was credited against it since.
struct IssuedLine {
    QString chargeSlip, itemId, description;
    double issued = 0;     // units issued on the slip
    double credited = 0;   // units returned or adjusted since, on earlier credit memos and adjustment slips
    Currency charged;      // what the slip charged for the units issued (after its discounts, those billed apart too)
    Currency givenBack;    // what those earlier credits gave back
    QString account;       // the company account the slip charged them to; empty for none

    // Never more than was issued less what came back before.
    double returnable() const { return issued > credited ? issued - credited : 0.0; }
    // The amount charged per unit; 0 for a line that issued nothing.
    Currency unitAmount() const;
    // What crediting that many units gives back: the unit amount times the units, in cents, and the last
    // units what is left of the charge, so that the line never gives back more (or less) than it charged.
    Currency creditFor(double quantity) const;
};

// The patient's issued lines, one per slip and item, in slip order; only those of one slip when given.
std::vector<IssuedLine> IssuedLines(const QString& patientId, const QString& chargeSlip = {});
// The charge slips the patient was issued items on, in slip order.
std::vector<QString> IssuedChargeSlips(const QString& patientId);
// One slip's item; none when the item was not issued to the patient on that slip.
std::optional<IssuedLine> IssuedLineOf(const QString& patientId, const QString& chargeSlip, const QString& itemId);

// The check of a typed return quantity against its limit (the quantity still returnable).
enum class QuantityVerdict { Accepted, Decimal, OverLimit, Zero };
QuantityVerdict CheckReturnQuantity(const QString& typed, double limit);

// One line of a return or adjustment: the slip and item it credits and the units.
struct ReturnLine {
    QString chargeSlip, itemId, description;
    double quantity = 0;
};

// A credit memo or adjustment slip to post.
struct ReturnDocumentInput {
    ReturnMode mode = ReturnMode::Return;
    bool outPatient = false;
    QString patientId, hospitalNumber;
    QString roomId;              // the admission's room; out-patients post "OPD"
    QString doctorCode, remarks;
    QString locationId;          // where returned units go back into stock
    SessionContext session;      // who posts, from which workstation, in which shift
    QString approver;            // the supervisor who approved this save; "" stamps nothing
    std::vector<ReturnLine> lines;
};

struct ReturnPostResult {
    bool posted = false;
    QString number;              // the credit memo or adjustment slip
    Currency total;              // what the document credits
};

// Posts the lines as one document through the document poster: the number is drawn inside the
// transaction, every line is checked again there against what is still returnable, returned units go
// back into stock, and an opened late-charges account is closed. Raises an AppError (nothing written)
// when the employee lacks the right (returns: Returned, adjustments: Correction) or a line asks more
// than may still come back.
ReturnPostResult PostReturnDocument(const ReturnDocumentInput& doc);

// --- A nursing station's return request (tbPharmaCommunication, revenue "PC").

struct RequestLine {
    QString chargeSlip, itemId, description, brandName;
    double issued = 0;        // issued on the slip, as the request holds it
    double requested = 0;     // what the station sends back
    double onHand = 0;
    Currency amount;          // as the request holds it
};

// The pending lines of a request: every unposted row (no row is hidden and so lost at the save).
std::vector<RequestLine> ReturnRequestLines(const QString& hospNum, const QString& idNum, const QString& requestNumber);
// The nurse who wrote the request (last, first middle) and its remarks.
struct RequestHeader {
    bool found = false;
    QString nurse, remarks;
};
RequestHeader ReturnRequestHeader(const QString& idNum, const QString& requestNumber);
// Whether the patient's account takes late charges: not discharged, or opened for late charges. An
// unknown patient passes; a discharged one whose flag is Null counts as closed.
bool IsOpenForLateCharges(const QString& idNum, bool inPatient);
// Deletes the request's pending rows; answers how many. Needs the Returned right.
int CancelReturnRequest(const QString& requestNumber, const SessionContext& session);

struct RequestPostingInput {
    QString idNum, hospitalNumber, requestNumber;
    bool inPatient = true;
    QString roomId, doctorCode, remarks;
    SessionContext session;      // who posts, from which workstation, in which shift
    std::vector<ReturnLine> lines;   // the lines kept with their quantities; removed lines are not here
};
struct RequestPostResult {
    bool posted = false;
    QString number;                  // the credit memo
    QStringList alreadyReturned;     // "slip/item" of lines nothing was left to return of (their rows deleted)
    int removed = 0;                 // pending rows the user took out, deleted
};
// Posts a request as one credit memo in one transaction: the request number becomes the credit
// memo's when no document carries it yet (else the next free number of the series), each posted line's
// request row is stamped with it, lines already fully returned and rows taken out are deleted.
RequestPostResult PostReturnRequest(const RequestPostingInput& in);

}  // namespace rv
