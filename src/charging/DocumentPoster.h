#pragma once
#include "common/Staging.h"
#include "common/UserRights.h"
#include "charging/Counters.h"
#include "charging/SessionContext.h"
#include "components/libDrug.h"
#include "platform/AppError.h"
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace rv {

using StockCardEntry = libDrug::StockCardEntry;

// One line of a document to post: its stock-card row, what its staging row prints, and the request
// line it serves. The poster fills the number, and the time, user and workstation when left empty.
struct PostingLine {
    StockCardEntry card;
    ChargePrintLine print;        // the Staging step's row (a credit memo stages description, quantity, amount)
    QString requestItemId;        // the item the served request line asked for; "" = card.ItemID
    QString overStockChoice;      // the ChoiceLog step's text, with the stock it was asked at
    double stockOnHand = 0;
    bool newSlip = false;         // cash slips: this line opens a new slip (the other lines' pass starts)
};

// The rows of one document, ready to post.
struct PostingDocument {
    // Who posts and from where: the right checked, the rows' user and workstation sequence.
    SessionContext session;
    QString seriesKey;            // the patient id of a per-patient charge-slip series
    QString preferredNumber;      // a credit memo's own number, used when still free (else the series')
    std::vector<PostingLine> lines;
    QString approver;             // the VerifyId step's employee; "" stamps nothing
    bool directTransaction = false;
    QString stagingOwner;         // employee code or workstation id owning the staging rows
    std::function<QString(const QString& number)> logText;  // the user-log line; none = no line
    // The window's own writes that belong to the same document and come before its lines (request lines
    // cancelled in the same save, with their log lines). They run in the document's transaction, also
    // when there is no line to post; then no number is drawn.
    std::function<void()> preface;
    // The window's own writes after its lines, under the document's number (a billing line for the
    // document's discount); they run in the same transaction, only when lines were posted.
    std::function<void(const QString& number)> epilogue;
    // Settles the lines inside the transaction, after the preface and before the lines are written: a
    // window checks them against the data as it stands now, fills what follows from it, or drops lines.
    std::function<void(std::vector<PostingLine>& lines)> settle;
};

// A window's posting: which series numbers the document and what each line writes, in order.
struct PostingPolicy {
    using Series = counters::DocumentSeries;
    enum class Step {
        StockCard,          // the stock-card row (moves the on-hand)
        VerifyId,           // stamps the approver on the line's stock-card row
        DirectTransaction,  // marks the stock-card row direct (1) or not (0)
        ChoiceLog,          // the over-stock answer
        RequestStamp,       // closes the served nursing request line; raises when it is no longer open
        Staging,            // the printed line (charge slip) or credit-memo line
        Custom,             // the window's own write (company medicines, saved date ...), once the number is issued
    };
    Series series = Series::ChargeSlip;
    // The right the current employee must hold when the document posts, read afresh inside its
    // transaction, so a take-over never posts with the previous employee's right. Unset: the unit-dose
    // series needs UnitDose; any other series checks none.
    std::optional<UserRights::Right> right;
    std::vector<Step> lineSteps{Step::StockCard, Step::Staging};
    std::function<void(const PostingLine& line, const QString& number)> custom;
    // The Custom step runs in its place among the lines' steps, under the provisional mark, for a window
    // whose own write needs no number or puts it only where the number is stamped afterwards (the served
    // request line's ReferenceNum): after the number nothing is left to write.
    bool customUnderMark = false;
    int slipLines = 7;  // CashSlip: the most lines one receipt carries
    // Runs in the transaction before a line's steps (the cash sale draws the line's sequence here).
    std::function<void(PostingLine& line)> prepareLine = {};
};

struct PostingResult {
    bool posted = false;  // false: the document had no line; no number was drawn, only the preface ran
    QString number;                // the first number
    std::vector<QString> numbers;  // every number drawn, in order (several for a long cash sale)
};

// Writes one document in one transaction: writes every line's steps in the policy's order under a
// provisional mark, then issues the document's number from its series as the last step and stamps it
// over the mark, runs the lines' Custom steps, the epilogue and the user-log line under the number, and
// commits. So the series' counter is held only from the issue to the commit, and a number is consumed
// only with the document that carries it. On a server a charge slip's or unit-dose slip's number is
// drawn and stamped by one server function; when nothing is left to write under the number (no Custom
// step, no epilogue) that statement travels with the commit, so the series waits for no round trip. (The cash sale draws its receipts as its slips open: its line
// sequence holds the same counter row from the first line anyway.)
// On any failure everything is rolled back and the error re-raised; nothing of the document stays.
// An employee without the policy's right gets a Refusal and nothing is written.
//
//   DocumentPoster poster(policy);
//   PostingResult r = poster.post(document);   // r.number is the slip, credit memo or adjustment slip
class DocumentPoster {
public:
    explicit DocumentPoster(PostingPolicy policy) : policy_(std::move(policy)) {}
    PostingResult post(PostingDocument document) const;
    const PostingPolicy& policy() const { return policy_; }

private:
    void writeStep(PostingPolicy::Step step, PostingLine& line, const PostingDocument& doc, const QString& number) const;
    void stampNumber(const QString& mark, const QString& number, std::vector<PostingLine>& lines, const PostingDocument& doc) const;
    bool hasStep(PostingPolicy::Step step) const;
    bool issuesOnServer() const;
    // The server function's call for this document: issue and stamp over `mark`.
    // `last`: the call goes with the commit; it then also writes the document's user-log line, and with
    // `confirmLater` lets the commit go without waiting for the disk (the confirmation waits after it).
    QVariantList serverIssueParams(const QString& mark, const PostingDocument& doc, bool last, bool confirmLater) const;
    PostingPolicy policy_;
};

// The request line a document would serve was served or cancelled meanwhile (at another workstation);
// the text says by whom. Nothing was posted; the window reloads the request.
class RequestNoLongerPending : public Refusal {
public:
    using Refusal::Refusal;
    [[noreturn]] void raise() const override { throw *this; }
};

// Logs the over-stock answer of a line that had one; for a window whose Custom step logs it.
void logOverStockChoice(const PostingLine& line);
// The company-medicine record of a posted line (its own Custom step): the line's unit price, the mark-up
// and the list cost it was priced with, under the document's number.
void postCompanyMedicine(const PostingLine& line, const QString& number, Currency unitPrice, double markUp, Currency listCost);

}  // namespace rv
