/*
 * Posts credits against a patient's issued pharmacy items: returns as credit memos and corrections
 * as adjustment slips. Issued lines come from the stock card, summed per charge slip and item.
 * Inside the posting transaction, each document line is checked against what is still returnable
 * and priced from what the slip charged. The lines then go to DocumentPoster through its settle,
 * custom and epilogue hooks. Station return requests kept in tbPharmaCommunication can be read,
 * cancelled, or posted as a credit memo; each request row is closed as its line posts, and rows
 * left out are deleted.
 */
#include "charging/ReturnPosting.h"
#include "charging/QuantityCheck.h"
#include "common/Helpers.h"
#include "common/PatientChecks.h"
#include "common/UserRights.h"
#include "common/mdlMain.h"
#include "platform/AppError.h"
#include "platform/Vb.h"
#include "platform/db/Connection.h"
#include <cmath>
#include <map>

namespace rv {

namespace {

db::Connection& conn() { return SessionConnection(); }

const QString kSource = QStringLiteral("ReturnPosting");

// A save refused for what it asks (a right, a quantity): told as it is, nothing written.
[[noreturn]] void refuse(const QString& text) { throw Refusal(text); }

// Rights are read from the database on every call rather than kept in the session; a refusal
// throws before anything is written.
void requireRight(const SessionContext& session, UserRights::Right right, const QString& what) {
    if (!UserRights::load(conn(), session.employeeCode).has(right))
        refuse(QStringLiteral("You are not allowed to post %1.").arg(what));
}

// Issues are the "PH" lines that are not credits; credits are returns (2, or summary "PC") and
// adjustments (3), whatever sign an older row stored its units and amount with. What an issue charged
// is its net, less its share of a discount billed apart (an employee's slip).
const QString kIssuedLines = QStringLiteral(
    "SELECT s.RefNum AS ChargeSlip, s.ItemID AS ItemID, "
    "TRIM(COALESCE(MAX(m.ItemName), '') || ' ' || COALESCE(MAX(m.ItemDesc), '')) AS Description, "
    "SUM(CASE WHEN s.SummaryCode = 'PH' AND COALESCE(s.PostOrReturn, 0) NOT IN (2, 3) THEN s.Quantity ELSE 0 END) AS Issued, "
    "SUM(CASE WHEN COALESCE(s.PostOrReturn, 0) IN (2, 3) OR s.SummaryCode = 'PC' THEN ABS(s.Quantity) ELSE 0 END) AS Credited, "
    "SUM(CASE WHEN s.SummaryCode = 'PH' AND COALESCE(s.PostOrReturn, 0) NOT IN (2, 3) THEN "
    "CASE WHEN COALESCE(s.NetAmount, 0) <> 0 THEN s.NetAmount ELSE COALESCE(s.Amount, 0) - COALESCE(s.Discount, 0) END "
    "- COALESCE(s.BilledDiscount, 0) ELSE 0 END) AS Charged, "
    "SUM(CASE WHEN COALESCE(s.PostOrReturn, 0) IN (2, 3) OR s.SummaryCode = 'PC' THEN ABS(COALESCE(s.Amount, 0)) ELSE 0 END) AS GivenBack, "
    "COALESCE(MAX(CASE WHEN s.SummaryCode = 'PH' AND COALESCE(s.PostOrReturn, 0) NOT IN (2, 3) THEN s.AcctNum END), '') AS AcctNum "
    "FROM tbInvStockCard s LEFT JOIN tbInvMaster m ON m.ItemID = s.ItemID "
    "WHERE s.IdNum = ? AND COALESCE(s.RefNum, '') <> '' %1 "
    "GROUP BY s.RefNum, s.ItemID "
    "HAVING SUM(CASE WHEN s.SummaryCode = 'PH' AND COALESCE(s.PostOrReturn, 0) NOT IN (2, 3) THEN 1 ELSE 0 END) > 0 "
    "ORDER BY s.RefNum, s.ItemID");

// The condition text is spliced into the query's %1, so params must hold the patient id first,
// then whatever the condition adds.
std::vector<IssuedLine> readIssued(const QString& condition, const QVariantList& params) {
    std::vector<IssuedLine> out;
    const db::Recordset rs = conn().query(kIssuedLines.arg(condition), params);
    for (const QVariantList& row : rs.rows()) {
        IssuedLine l;
        l.chargeSlip = row.value(0).toString().trimmed();
        l.itemId = row.value(1).toString().trimmed();
        l.description = row.value(2).toString();
        l.issued = row.value(3).toDouble();
        l.credited = row.value(4).toDouble();
        l.charged = Currency::fromVariant(row.value(5));
        l.givenBack = Currency::fromVariant(row.value(6));
        l.account = row.value(7).toString().trimmed();
        out.push_back(l);
    }
    return out;
}

// Units and amounts of each slip and item already credited by earlier lines of the same document.
struct TakenLine {
    double units = 0;
    Currency amount;
};
using Taken = std::map<std::pair<QString, QString>, TakenLine>;

// One line of a document as checked: the issued line as the document's earlier lines left it, and
// what this line gives back.
struct CheckedLine {
    IssuedLine issued;
    Currency amount;
};

// Checked and priced inside the document's transaction, so a credit posted meanwhile elsewhere counts,
// and so do the document's earlier lines of the same slip and item.
CheckedLine checkedLine(const QString& patientId, const ReturnLine& line, Taken& taken) {
    // The issued line is reread on every call, so a credit posted elsewhere since the window
    // loaded lowers what is returnable.
    std::optional<IssuedLine> l = IssuedLineOf(patientId, line.chargeSlip, line.itemId);
    if (!l) refuse(QStringLiteral("Item %1 was not issued on charge slip %2.").arg(line.itemId, line.chargeSlip));
    // Only whole positive quantities pass: 2.5, 0 and NaN are all refused.
    if (!(line.quantity > 0) || line.quantity != std::floor(line.quantity))
        refuse(QStringLiteral("Quantity is invalid."));
    // Keyed by the trimmed slip and item, so two lines of one document for the same slip and item
    // share one entry. Their earlier units and money count as already credited before returnable()
    // is asked.
    TakenLine& before = taken[{l->chargeSlip, l->itemId}];
    l->credited += before.units;
    l->givenBack += before.amount;
    const double left = l->returnable();
    if (line.quantity > left)
        refuse(QStringLiteral("Only %1 of item %2 on charge slip %3 can still be returned.")
                   .arg(vb::Format(left, QStringLiteral("0")), line.itemId, line.chargeSlip));
    // The amount is priced before this line's units join taken, so the next line of the same item
    // sees them.
    const CheckedLine checked{*l, l->creditFor(line.quantity)};
    before.units += line.quantity;
    before.amount += checked.amount;
    return checked;
}

// The document's remarks on its print lines, which the slip prints beside each line; the owner's rows, or
// by the number alone when the staging cut the owner's key short (the number is this document's own).
void stageRemarks(const QString& owner, const QString& number, const QString& remarks) {
    if (remarks.isEmpty()) return;
    // execute returns the number of rows changed; zero means no print row carries this owner, so
    // the update is retried by number alone.
    if (conn().execute(QStringLiteral("UPDATE tbPharmaCMPrint SET Remarks = ? WHERE RefNum = ? AND UserID = ?"), {remarks, number, owner}) == 0)
        conn().execute(QStringLiteral("UPDATE tbPharmaCMPrint SET Remarks = ? WHERE RefNum = ?"), {remarks, number});
}

}  // namespace

// The unit price is the charge divided by the issued units; a line with nothing issued prices at
// zero instead of dividing by zero.
Currency IssuedLine::unitAmount() const { return issued > 0 ? charged / issued : Currency(); }

Currency IssuedLine::creditFor(double quantity) const {
    Currency left = (charged - givenBack).roundedHalfAwayFromZero(2);
    if (left < Currency()) left = Currency();
    if (quantity >= returnable()) return left;
    const Currency part = (unitAmount() * quantity).roundedHalfAwayFromZero(2);
    // A partial return is capped at what is left, so the credits never add up to more than the
    // charge.
    return part < left ? part : left;
}

std::vector<IssuedLine> IssuedLines(const QString& patientId, const QString& chargeSlip) {
    // A blank slip lists every slip of the patient.
    if (vb::Trim(chargeSlip).isEmpty()) return readIssued(QString(), {vb::Trim(patientId)});
    return readIssued(QStringLiteral("AND s.RefNum = ?"), {vb::Trim(patientId), vb::Trim(chargeSlip)});
}

std::vector<QString> IssuedChargeSlips(const QString& patientId) {
    std::vector<QString> out;
    // Rows come ordered by RefNum, so comparing with the last slip kept is enough to list each
    // slip once.
    for (const IssuedLine& l : IssuedLines(patientId))
        if (out.empty() || out.back() != l.chargeSlip) out.push_back(l.chargeSlip);
    return out;
}

std::optional<IssuedLine> IssuedLineOf(const QString& patientId, const QString& chargeSlip, const QString& itemId) {
    const auto lines = readIssued(QStringLiteral("AND s.RefNum = ? AND s.ItemID = ?"),
                                  {vb::Trim(patientId), vb::Trim(chargeSlip), vb::Trim(itemId)});
    // The query groups by slip and item, so the first row is the line.
    if (lines.empty()) return std::nullopt;
    return lines.front();
}

QuantityVerdict CheckReturnQuantity(const QString& typed, double limit) {
    const QString t = vb::Trim(typed);
    // Decimals are tested first, so "2.5" is reported as Decimal rather than as an invalid entry.
    // Non-plain text is reported as Zero, and an empty cell skips the form test and is judged by
    // its value.
    if (HasDecimals(t)) return QuantityVerdict::Decimal;
    // What the cell shows is what is returned: "1,000" or "1 OR 1=1" would be read as 1.
    if (!t.isEmpty() && !isPlainQuantity(t)) return QuantityVerdict::Zero;
    const double q = vb::Val(t);
    // The limit is tested before zero: with limit 5, "7" gives OverLimit.
    if (q > limit) return QuantityVerdict::OverLimit;
    if (!(q > 0)) return QuantityVerdict::Zero;
    return QuantityVerdict::Accepted;
}

ReturnPostResult PostReturnDocument(const ReturnDocumentInput& in) {
    // The mode chooses the right to check, the number series, PostOrReturn (2 for a return, 3 for
    // a correction) and, for returns only, the PC revenue and summary codes.
    const bool isReturn = in.mode == ReturnMode::Return;
    requireRight(in.session, isReturn ? UserRights::Returned : UserRights::Correction,
                 isReturn ? QStringLiteral("returned medicines") : QStringLiteral("corrections"));
    ReturnPostResult result;
    // An empty document returns a default, unposted result, but only after the rights check.
    if (in.lines.empty()) return result;

    using Step = PostingPolicy::Step;
    PostingPolicy policy;
    policy.series = isReturn ? PostingPolicy::Series::CreditMemo : PostingPolicy::Series::AdjustmentSlip;
    policy.lineSteps = {Step::StockCard, Step::Custom, Step::Staging};
    const QString patientId = vb::Trim(in.patientId);

    PostingDocument doc;
    doc.session = in.session;
    doc.stagingOwner = in.session.hostId;
    // Cards are built from the typed data only; the amount, QuantityRec and AcctNum are filled in
    // by settle inside the transaction.
    for (const ReturnLine& l : in.lines) {
        PostingLine p;
        StockCardEntry& c = p.card;
        c.HospNum = vb::Trim(in.hospitalNumber);
        c.IdNum = patientId;
        c.ItemID = vb::Trim(l.itemId);
        c.RefNum = vb::Trim(l.chargeSlip);
        c.Quantity = l.quantity;
        c.RequestByID = vb::Trim(in.doctorCode);
        c.LocationID = in.locationId;
        c.RoomID = in.outPatient ? QStringLiteral("OPD") : in.roomId;
        c.Shift = in.session.shift;
        c.Remark = in.remarks;
        c.PostOrReturn = isReturn ? 2 : 3;
        if (isReturn) {
            c.RevenueID = c.SummaryCode = QStringLiteral("PC");
            c.ItemType = QStringLiteral("C");
        }
        if (in.outPatient) c.InOut = QStringLiteral("O");
        p.print.Description = l.description;
        doc.lines.push_back(p);
    }
    // settle accumulates the total by reference while it prices the lines.
    Currency total;
    // Inside the transaction: every line against what is still returnable now, its amount from what the
    // slip charged per unit (the last units: what is left of the charge); an opened late-charges account
    // closes with the document.
    doc.settle = [&](std::vector<PostingLine>& lines) {
        // taken is rebuilt on each settle call, so only this document's own lines count as earlier
        // lines.
        Taken taken;
        for (PostingLine& p : lines) {
            // The slip and item come back from the card, already trimmed, so checkedLine keys
            // taken the same way for every line.
            const CheckedLine checked = checkedLine(patientId, ReturnLine{p.card.RefNum, p.card.ItemID, QString(), p.card.Quantity}, taken);
            const IssuedLine& l = checked.issued;
            // QuantityRec records how many units the slip issued.
            p.card.QuantityRec = l.issued;
            if (!l.account.isEmpty()) p.card.AcctNum = l.account;  // none stays Null, as the reports expect
            p.card.Amount = p.print.Amount = checked.amount;
            if (p.print.Description.trimmed().isEmpty()) p.print.Description = l.description;
            total += p.card.Amount;
        }
        // Late charges are closed only when they are open: out-patients when HasOPDLateCharges
        // says so, in-patients only when discharged and still chargeable.
        if (in.outPatient) {
            if (HasOPDLateCharges(patientId))
                conn().execute(QStringLiteral("UPDATE PATIENT_DATA..tbOutPatient SET LateCharges = 0 WHERE IDNum = ?"), {patientId});
        } else if (IsDischarged(patientId) && IsInPatientChargeable(patientId)) {
            conn().execute(QStringLiteral("UPDATE PATIENT_DATA..tbPatient SET LateCharges = 0 WHERE IDNum = ?"), {patientId});
        }
    };
    // The approver of this save goes on this document's own rows, never on the slip's issue rows.
    const QString approver = vb::Trim(in.approver);
    // The approver is captured by value and runs once per line with the document number; with no
    // approver nothing is updated.
    policy.custom = [approver](const PostingLine& line, const QString& number) {
        if (approver.isEmpty()) return;
        conn().execute(QStringLiteral("UPDATE tbInvStockCard SET VerifyID = ? WHERE RefNum = ? AND ItemID = ? AND CreditMemoNum = ?"),
                       {approver, line.card.RefNum, line.card.ItemID, number});
    };
    const QString owner = doc.stagingOwner;
    // The epilogue captures in by reference, which holds because post finishes before this
    // function returns.
    doc.epilogue = [&](const QString& number) { stageRemarks(owner, number, in.remarks); };
    const PostingResult r = DocumentPoster(policy).post(std::move(doc));
    result.posted = r.posted;
    result.number = r.number;
    result.total = total;
    return result;
}

// --- Station return requests

std::vector<RequestLine> ReturnRequestLines(const QString& hospNum, const QString& idNum, const QString& requestNumber) {
    // Lists the request's unposted, not-rejected rows, with stock on hand taken from location 20
    // only.
    std::vector<RequestLine> out;
    const db::Recordset rs = conn().query(
        QStringLiteral("SELECT a.ChargeSlip, a.ItemID, TRIM(COALESCE(b.ItemName, '') || ' ' || COALESCE(b.ItemDesc, '')) AS Description, "
                       "COALESCE(b.BrandName, '') AS BrandName, COALESCE(a.QtyIssued, 0) AS Issued, "
                       "COALESCE(a.QtyReturned, 0) AS Returned, COALESCE(c.OnHand, 0) AS OnHand, COALESCE(a.Amount, 0) AS Amount "
                       "FROM tbPharmaCommunication a LEFT JOIN tbInvMaster b ON a.ItemID = b.ItemID "
                       "LEFT JOIN tbInvent c ON a.ItemID = c.ItemID AND c.LocationID = '20' "
                       "WHERE a.HospNum = ? AND a.IDNum = ? AND a.RevenueID = 'PC' AND a.CreditMemo = ? "
                       "AND COALESCE(a.RecordStatus, '') <> 'R' AND COALESCE(a.isPosted, 0) = 0 "
                       "ORDER BY Description, a.ChargeSlip"),
        {vb::Trim(hospNum), vb::Trim(idNum), vb::Trim(requestNumber)});
    for (const QVariantList& row : rs.rows()) {
        RequestLine l;
        l.chargeSlip = row.value(0).toString().trimmed();
        l.itemId = row.value(1).toString().trimmed();
        l.description = row.value(2).toString();
        l.brandName = row.value(3).toString();
        l.issued = row.value(4).toDouble();
        // The requested figure is the row's QtyReturned column, what the station asked to give
        // back.
        l.requested = row.value(5).toDouble();
        l.onHand = row.value(6).toDouble();
        l.amount = Currency::fromVariant(row.value(7));
        out.push_back(l);
    }
    return out;
}

RequestHeader ReturnRequestHeader(const QString& idNum, const QString& requestNumber) {
    RequestHeader h;
    const db::Recordset rs = conn().query(
        QStringLiteral("SELECT COALESCE((SELECT COALESCE(NULLIF(b.Name, ''), TRIM(COALESCE(b.LastName, '') || ', ' || COALESCE(b.FirstName, ''))) "
                       "FROM PASSWORD..tbpasswordmain b WHERE b.EmployeeId = a.RequestBy LIMIT 1), '') AS Nurse, "
                       "a.Remarks FROM tbPharmaCommunication a "
                       "WHERE a.CreditMemo = ? AND a.IDNum = ? LIMIT 1"),
        {vb::Trim(requestNumber), vb::Trim(idNum)});
    // With no request row, found stays false and the header is empty.
    if (rs.empty()) return h;
    h.found = true;
    h.nurse = rs.text(QStringLiteral("Nurse"));
    h.remarks = rs.text(QStringLiteral("Remarks"));
    return h;
}

bool IsOpenForLateCharges(const QString& idNum, bool inPatient) {
    const db::Recordset rs = conn().query(
        inPatient ? QStringLiteral("SELECT LateCharges, DCRDate FROM PATIENT_DATA..tbPatient WHERE IDNum = ? LIMIT 1")
                  : QStringLiteral("SELECT LateCharges, DCRDate FROM PATIENT_DATA..tbOutPatient WHERE IDNum = ? LIMIT 1"),
        {vb::Trim(idNum)});
    // A patient with no row counts as open.
    if (rs.empty()) return true;
    // No discharge date, or the no-date value of 01/01/1900: not discharged.
    const QString discharged = rs.text(QStringLiteral("DCRDate")).trimmed();
    // The prefix test works on the text form of the date, which it expects to begin "1900-01-01"
    // for the no-date value.
    if (discharged.isEmpty() || discharged.startsWith(QStringLiteral("1900-01-01"))) return true;
    // A discharged patient is open only while LateCharges is nonzero.
    return rs.number(QStringLiteral("LateCharges")) != 0;
}

int CancelReturnRequest(const QString& requestNumber, const SessionContext& session) {
    requireRight(session, UserRights::Returned, QStringLiteral("returned medicines"));
    // Only unposted rows are deleted, matched on the trimmed memo number; the count deleted is
    // returned.
    return conn().execute(QStringLiteral("DELETE FROM tbPharmaCommunication WHERE TRIM(CreditMemo) = ? AND COALESCE(isPosted, 0) = 0"),
                          {vb::Trim(requestNumber)});
}

RequestPostResult PostReturnRequest(const RequestPostingInput& in) {
    requireRight(in.session, UserRights::Returned, QStringLiteral("returned medicines"));
    RequestPostResult result;
    const QString id = vb::Trim(in.idNum), request = vb::Trim(in.requestNumber);

    using Step = PostingPolicy::Step;
    PostingPolicy policy;
    policy.series = PostingPolicy::Series::CreditMemo;
    policy.lineSteps = {Step::StockCard, Step::Custom, Step::Staging};
    PostingDocument doc;
    doc.session = in.session;
    // The request number is offered to the poster as the document's preferred number.
    doc.preferredNumber = request;
    doc.stagingOwner = in.session.hostId;

    // Lines are settled inside the transaction: fully returned ones are dropped (their rows deleted),
    // the rest are checked against what is still returnable.
    std::vector<ReturnLine> lines = in.lines;
    doc.settle = [&](std::vector<PostingLine>& out) {
        std::vector<PostingLine> keep;
        Taken taken;
        for (const ReturnLine& l : lines) {
            const QString slip = vb::Trim(l.chargeSlip), item = vb::Trim(l.itemId);
            const std::optional<IssuedLine> issued = IssuedLineOf(id, slip, item);
            // A line with nothing left to return is reported as "slip/item", and its pending row
            // is deleted without posting. A line not issued at all goes on to checkedLine, which
            // refuses the whole document.
            if (issued && issued->returnable() <= 0) {
                result.alreadyReturned << slip + u'/' + item;
                conn().execute(QStringLiteral("DELETE FROM tbPharmaCommunication WHERE TRIM(ChargeSlip) = ? AND TRIM(CreditMemo) = ? "
                                              "AND ItemID = ? AND COALESCE(isPosted, 0) = 0"),
                               {slip, request, item});
                continue;
            }
            const CheckedLine line = checkedLine(id, l, taken);
            const IssuedLine& checked = line.issued;
            PostingLine p;
            StockCardEntry& c = p.card;
            c.HospNum = vb::Trim(in.hospitalNumber);
            c.IdNum = id;
            c.ItemID = item;
            c.RefNum = slip;
            c.Quantity = l.quantity;
            c.QuantityRec = checked.issued;
            if (!checked.account.isEmpty()) c.AcctNum = checked.account;
            c.Amount = line.amount;
            c.RequestByID = vb::Trim(in.doctorCode);
            // Location 20 is the same location whose stock on hand ReturnRequestLines shows.
            c.LocationID = QStringLiteral("20");
            // Out-patient lines are posted under room "OP".
            c.RoomID = in.inPatient ? in.roomId : QStringLiteral("OP");
            c.Shift = in.session.shift;
            c.RevenueID = c.SummaryCode = QStringLiteral("PC");
            c.ItemType = QStringLiteral("C");
            c.PostOrReturn = 2;
            c.Remark = in.remarks;
            p.print.Description = checked.description;
            p.print.Amount = c.Amount;
            keep.push_back(p);
        }
        // Rows the pharmacist took out of the list (and lines of no units) leave the request.
        const db::Recordset pending = conn().query(
            QStringLiteral("SELECT ChargeSlip, ItemID FROM tbPharmaCommunication WHERE TRIM(CreditMemo) = ? AND COALESCE(isPosted, 0) = 0"),
            {request});
        for (const QVariantList& row : pending.rows()) {
            const QString slip = row.value(0).toString().trimmed(), item = row.value(1).toString().trimmed();
            bool kept = false;
            for (const PostingLine& p : keep) kept = kept || (p.card.RefNum == slip && p.card.ItemID == item);
            if (kept) continue;
            result.removed += conn().execute(QStringLiteral("DELETE FROM tbPharmaCommunication WHERE TRIM(ChargeSlip) = ? AND "
                                                            "TRIM(CreditMemo) = ? AND ItemID = ? AND COALESCE(isPosted, 0) = 0"),
                                             {slip, request, item});
        }
        // out is replaced outright, so an empty keep posts no lines.
        out = std::move(keep);
    };
    // Each posted line closes its request row under the credit memo; a row posted meanwhile elsewhere
    // stops the document.
    policy.custom = [&](const PostingLine& line, const QString& number) {
        // The row is matched by the request number still in CreditMemo, then overwritten with the
        // memo's number and stamped with the server's time and the poster's employee code.
        const int n = conn().execute(
            QStringLiteral("UPDATE tbPharmaCommunication SET CreditMemo = ?, isPosted = 1, RecordStatus = 'C', ProcessDate = ?, ProcessBy = ? "
                           "WHERE TRIM(ChargeSlip) = ? AND TRIM(CreditMemo) = ? AND ItemID = ? AND COALESCE(isPosted, 0) = 0"),
            {number, vb::toIso(conn().serverNow()), in.session.employeeCode, line.card.RefNum, request, line.card.ItemID});
        if (n == 0)
            refuse(QStringLiteral("The return of item %1 on charge slip %2 is no longer pending; nothing was posted.")
                       .arg(line.card.ItemID, line.card.RefNum));
    };
    const QString owner = doc.stagingOwner;
    doc.epilogue = [&](const QString& number) { stageRemarks(owner, number, in.remarks); };
    const PostingResult r = DocumentPoster(policy).post(std::move(doc));
    result.posted = r.posted;
    result.number = r.number;
    return result;
}

}  // namespace rv
