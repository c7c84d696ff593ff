#include "charging/DocumentPoster.h"
#include "charging/Counters.h"
#include "charging/QuantityCheck.h"
#include "common/ChargeSlipNumbers.h"
#include "common/OutPatientCharges.h"
#include "common/PostingLog.h"
#include "common/StockCard.h"
#include "common/mdlMain.h"
#include "platform/AppError.h"
#include "platform/Vb.h"
#include "platform/db/Connection.h"
#include <QRandomGenerator>
#include <algorithm>
#include <set>

namespace rv {

namespace {

db::Connection& conn() { return SessionConnection(); }

// Writers of one item's stock take its row in the same order (item, then location), so that two
// documents sharing items queue instead of deadlocking, and documents without one in common pass.
void lockStock(const std::vector<PostingLine>& lines) {
    std::vector<std::pair<QString, QString>> keys;
    for (const PostingLine& l : lines) keys.emplace_back(l.card.ItemID.trimmed().toUpper(), l.card.LocationID.trimmed().toUpper());
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    QStringList where;
    QVariantList params;
    for (const auto& [item, location] : keys) {
        where << QStringLiteral("(ItemID = ? AND LocationID = ?)");
        params << item << location;
    }
    conn().lockRows(QStringLiteral("SELECT ItemID FROM tbInvent WHERE %1 ORDER BY ItemID, LocationID").arg(where.join(QStringLiteral(" OR "))),
                    params);
}

bool isReturn(PostingPolicy::Series s) {
    return s == PostingPolicy::Series::CreditMemo || s == PostingPolicy::Series::AdjustmentSlip;
}

// Who took the request line away: the slip and employee that served it, or its cancellation.
QString requestGoneText(const QString& idNum, const QString& item, const QString& requestNumber) {
    const db::Recordset rs = conn().query(
        QStringLiteral("SELECT a.ChargeSlip, a.IssuedBy, a.RecordStatus, "
                       "(SELECT MIN(p.Name) FROM PASSWORD..tbpasswordmain p WHERE p.EmployeeId = a.IssuedBy) AS IssuedName "
                       "FROM STATION..tbNurseCommunicationFile a WHERE a.IDNum = ? AND a.ItemID = ? AND a.RequestNum = ?"),
        {idNum, item, requestNumber});
    QString text = QStringLiteral("The request for item %1 is no longer pending").arg(item);
    if (!rs.empty()) {
        const QString status = rs.text(QStringLiteral("RecordStatus")).trimmed();
        const QString slip = rs.text(QStringLiteral("ChargeSlip")).trimmed();
        QString by = rs.text(QStringLiteral("IssuedName")).trimmed();
        const QString code = rs.text(QStringLiteral("IssuedBy")).trimmed();
        if (by.isEmpty()) by = code;
        else if (!code.isEmpty()) by += QStringLiteral(" (") + code + u')';
        if (status == QLatin1String("X") || status == QLatin1String("C")) text += QStringLiteral(": it was cancelled");
        else if (!slip.isEmpty())
            text += QStringLiteral(": it was served under ChargeSlip# %1%2").arg(slip, by.isEmpty() ? QString() : QStringLiteral(" by ") + by);
    }
    return text + QStringLiteral(". Nothing was posted; the request is reloaded.");
}

// A document's rows carry this until its number is issued: unique to the posting, never a number of any
// series, and short enough for every column a number goes into.
QString provisionalMark() {
    constexpr quint64 kSpace = 101559956668416ULL;  // 36^9
    return u'~' + QString::number(QRandomGenerator::system()->generate64() % kSpace, 36).rightJustified(9, u'0');
}

// The server function that issues a charge slip's number and stamps it over the mark.
const QString kServerIssue =
    QStringLiteral("public.issue_charge_slip(text, text, text, text[], text[], integer, text[], text, text, integer, integer)");

// A list as the server reads a text array; every element quoted, so that any text stays one element.
QString serverTextArray(const QStringList& items) {
    QStringList quoted;
    for (QString item : items)
        quoted << u'"' + item.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\"")) + u'"';
    return u'{' + quoted.join(u',') + u'}';
}

// The staging row's owner and patient as the Staging step writes them.
QString stagingOwner(const PostingLine& line, const PostingDocument& doc) {
    return line.print.OwnerKey.isEmpty() ? doc.stagingOwner : line.print.OwnerKey;
}

// The staging table's keys (owner, patient) the document's rows went under, each once.
std::set<std::pair<QString, QString>> stagingKeys(const std::vector<PostingLine>& lines, const PostingDocument& doc) {
    std::set<std::pair<QString, QString>> keys;
    for (const PostingLine& line : lines)
        keys.emplace(stagingOwner(line, doc), line.print.IdNum.isEmpty() ? line.card.IdNum : line.print.IdNum);
    return keys;
}

// The patients whose request lines the document serves, each once.
QStringList requestPatients(const std::vector<PostingLine>& lines) {
    QStringList patients;
    for (const PostingLine& line : lines)
        if (!patients.contains(line.card.IdNum)) patients << line.card.IdNum;
    return patients;
}

}  // namespace

bool DocumentPoster::issuesOnServer() const {
    return (policy_.series == PostingPolicy::Series::ChargeSlip || policy_.series == PostingPolicy::Series::DispensingSlip) &&
           SlipsFromDispensingSeries() && conn().hasServerFunction(kServerIssue);
}

QVariantList DocumentPoster::serverIssueParams(const QString& mark, const PostingDocument& doc, bool last, bool confirmLater) const {
    const QString key = policy_.series == PostingPolicy::Series::ChargeSlip ? DispensingSeriesKey(doc.seriesKey) : QString();
    QVariant owners, ownerPatients, patients;
    if (hasStep(PostingPolicy::Step::Staging)) {
        QStringList o, p;
        for (const auto& [owner, idNum] : stagingKeys(doc.lines, doc)) {
            o << owner;
            p << idNum;
        }
        owners = serverTextArray(o);
        ownerPatients = serverTextArray(p);
    }
    if (hasStep(PostingPolicy::Step::RequestStamp)) {
        patients = serverTextArray(requestPatients(doc.lines));
    }
    const bool log = last && doc.logText;
    return {key,
            mdlMain.gEmployeeCode,
            mark,
            owners,
            ownerPatients,
            int(doc.lines.size()),
            patients,
            log ? QVariant(mdlMain.gEmployeeCode) : QVariant(),
            log ? QVariant(doc.logText(mark)) : QVariant(),
            kMaxNumberDraws,
            last && confirmLater ? 1 : 0};
}

bool DocumentPoster::hasStep(PostingPolicy::Step step) const {
    return std::find(policy_.lineSteps.begin(), policy_.lineSteps.end(), step) != policy_.lineSteps.end();
}

PostingResult DocumentPoster::post(PostingDocument doc) const {
    PostingResult result;
    if (doc.lines.empty() && !doc.preface && !doc.settle) return result;
    // A quantity no line can carry never reaches the stock: the whole document is refused.
    for (const PostingLine& line : doc.lines)
        if (!isPostableQuantity(line.card.Quantity))
            throw AppError(vbObjectError + 100, QStringLiteral("DocumentPoster"),
                           QStringLiteral("The quantity of item %1 cannot be posted; nothing was posted.").arg(line.card.ItemID));
    if (doc.session.employeeCode.trimmed().isEmpty())
        throw AppError(vbObjectError + 100, QStringLiteral("DocumentPoster"),
                       QStringLiteral("The document names no employee posting it; nothing was posted."));
    const bool outermost = !conn().inTransaction();
    db::Transaction t(conn());
    const std::optional<UserRights::Right> right =
        policy_.right ? policy_.right
                      : (policy_.series == PostingPolicy::Series::DispensingSlip ? std::optional(UserRights::UnitDose) : std::nullopt);
    if (right) UserRights::require(conn(), doc.session.employeeCode, *right);
    if (!doc.lines.empty() && hasStep(PostingPolicy::Step::StockCard)) lockStock(doc.lines);
    if (doc.preface) doc.preface();
    if (doc.settle) doc.settle(doc.lines);
    if (doc.lines.empty()) {
        t.commit();
        return result;
    }
    const bool ret = isReturn(policy_.series);
    const QString now = vb::FormatDate(conn().serverNow(), QStringLiteral("mm/dd/yyyy hh:mm:ss"));
    auto fillLine = [&](PostingLine& line, const QString& number) {
        StockCardEntry& c = line.card;
        if (ret) c.CreditMemoNum = number;
        else c.RefNum = number;
        if (c.TransDate.isEmpty()) c.TransDate = now;
        if (c.UserID.isEmpty()) c.UserID = doc.session.employeeCode;
        if (policy_.prepareLine) policy_.prepareLine(line);
        if (c.Sequence.isEmpty()) c.Sequence = doc.session.hostId;
    };
    QString number;
    bool committed = false;
    if (policy_.series == PostingPolicy::Series::CashSlip) {
        // A new receipt every slipLines lines (or where a line opens one), each drawn as it opens.
        int onSlip = 0;
        for (PostingLine& line : doc.lines) {
            if (number.isEmpty() || onSlip >= std::max(1, policy_.slipLines) || line.newSlip) {
                number = counters::IssueDocumentNumber(policy_.series);
                result.numbers.push_back(number);
                onSlip = 0;
            }
            ++onSlip;
            fillLine(line, number);
            for (const PostingPolicy::Step step : policy_.lineSteps) writeStep(step, line, doc, number);
        }
    } else {
        // The rows first, under a mark; the number last, so that the series waits for this commit alone.
        const QString mark = provisionalMark();
        for (PostingLine& line : doc.lines) {
            fillLine(line, mark);
            for (const PostingPolicy::Step step : policy_.lineSteps)
                if (step != PostingPolicy::Step::Custom || policy_.customUnderMark) writeStep(step, line, doc, mark);
        }
        const bool custom = hasStep(PostingPolicy::Step::Custom) && policy_.custom && !policy_.customUnderMark;
        if (issuesOnServer()) {
            const QString call = QStringLiteral("SELECT public.issue_charge_slip(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
            if (!custom && !doc.epilogue) {
                // The series' row is let go at the commit, before the disk write; the confirmation after it
                // waits for the disk (only for a transaction of its own: an outer one commits later).
                number = t.commitAfter(call, serverIssueParams(mark, doc, true, outermost),
                                       outermost ? QStringLiteral("SELECT public.confirm_charge_slip()") : QString())
                             .toString();
                committed = true;
            } else {
                number = conn().scalar(call, serverIssueParams(mark, doc, false, false)).toString();
            }
            for (PostingLine& line : doc.lines) line.card.RefNum = number;
        } else {
            number = counters::IssueDocumentNumber(policy_.series, doc.seriesKey, doc.preferredNumber);
            stampNumber(mark, number, doc.lines, doc);
        }
        result.numbers.push_back(number);
        if (custom)
            for (PostingLine& line : doc.lines) writeStep(PostingPolicy::Step::Custom, line, doc, number);
    }
    if (!committed) {
        if (doc.epilogue) doc.epilogue(number);
        if (doc.logText) SaveUserLog(doc.logText(number));
        t.commit();
    }
    result.posted = true;
    result.number = result.numbers.front();
    return result;
}

void DocumentPoster::writeStep(PostingPolicy::Step step, PostingLine& line, const PostingDocument& doc, const QString& number) const {
    using Step = PostingPolicy::Step;
    const StockCardEntry& c = line.card;
    switch (step) {
    case Step::StockCard:
        Drug_AddStockCard(c);
        break;
    case Step::VerifyId:
        if (!doc.approver.isEmpty())
            conn().execute(QStringLiteral("UPDATE tbInvStockCard SET VerifyID = ? WHERE RefNum = ? AND ItemID = ? AND IdNum = ?"),
                           {doc.approver, c.RefNum, c.ItemID, c.IdNum});
        break;
    case Step::DirectTransaction:
        conn().execute(
            QStringLiteral("UPDATE tbInvStockCard SET isDirectTransaction = ? WHERE RefNum = ? AND ItemID = ? AND IdNum = ?"),
            {doc.directTransaction ? 1 : 0, c.RefNum, c.ItemID, c.IdNum});
        break;
    case Step::ChoiceLog:
        conn().call(QStringLiteral("sp_Pharma_LogChoice"),
                    {line.overStockChoice, c.ItemID, QString::number(c.Quantity), QString::number(line.stockOnHand), c.UserID});
        break;
    case Step::RequestStamp: {
        const QString item = line.requestItemId.isEmpty() ? c.ItemID : line.requestItemId;
        // Only an open line is closed: a line served or cancelled meanwhile (at another workstation)
        // stops the document, so one request is never issued twice.
        const int n = conn().execute(
            QStringLiteral("UPDATE STATION..tbNurseCommunicationFile SET ChargeSlip = ?, IssuedQty = ?, IssuedBy = ?, IssuedDate = ? "
                           "WHERE IDNum = ? AND ItemID = ? AND RequestNum = ? AND IssuedDate IS NULL "
                           "AND COALESCE(ChargeSlip, '') = '' AND COALESCE(RecordStatus, '') NOT IN ('X', 'C')"),
            {number, c.Quantity, c.UserID, vb::toIso(conn().serverNow()), c.IdNum, item, c.RequestNumber});
        if (n == 0) throw RequestNoLongerPending(requestGoneText(c.IdNum, item, c.RequestNumber), QStringLiteral("Request"));
        break;
    }
    case Step::Staging: {
        ChargePrintLine p = line.print;
        if (p.OwnerKey.isEmpty()) p.OwnerKey = doc.stagingOwner;
        if (p.IdNum.isEmpty()) p.IdNum = c.IdNum;
        if (p.ItemID.isEmpty()) p.ItemID = c.ItemID;
        if (isReturn(policy_.series)) {
            AppendCreditMemo(p.OwnerKey, number, p.Description, c.Quantity, p.Amount, c.RefNum, 0, p.IdNum);
        } else {
            p.RefNum = number;
            PostChargeLine(p);
        }
        break;
    }
    case Step::Custom:
        if (policy_.custom) policy_.custom(line, number);
        break;
    }
}

// Puts the issued number where the lines' steps wrote the mark: the stock-card rows, the staging rows
// and the served request lines.
void DocumentPoster::stampNumber(const QString& mark, const QString& number, std::vector<PostingLine>& lines,
                                 const PostingDocument& doc) const {
    const bool ret = isReturn(policy_.series);
    conn().execute(ret ? QStringLiteral("UPDATE tbInvStockCard SET CreditMemoNum = ? WHERE CreditMemoNum = ?")
                       : QStringLiteral("UPDATE tbInvStockCard SET RefNum = ? WHERE RefNum = ?"),
                   {number, mark});
    if (hasStep(PostingPolicy::Step::Staging)) {
        const QString table = ret ? QStringLiteral("tbPharmaCMPrint") : QStringLiteral("tbPharmaChargePrint");
        // By the staging table's whole key (owner, patient, number): an owner's rows may be many.
        int stamped = 0;
        for (const auto& [owner, idNum] : stagingKeys(lines, doc))
            stamped += conn().execute(QStringLiteral("UPDATE %1 SET RefNum = ? WHERE UserID = ? AND IdNum = ? AND RefNum = ?").arg(table),
                                      {number, owner, idNum, mark});
        // A key the staging procedure cut short: the rows are found by the mark alone.
        if (stamped < int(lines.size()))
            conn().execute(QStringLiteral("UPDATE %1 SET RefNum = ? WHERE RefNum = ?").arg(table), {number, mark});
    }
    if (hasStep(PostingPolicy::Step::RequestStamp)) {
        // A reference a Custom step wrote under the mark takes the number too.
        for (const QString& idNum : requestPatients(lines))
            conn().execute(QStringLiteral("UPDATE STATION..tbNurseCommunicationFile SET ChargeSlip = ?, "
                                          "ReferenceNum = CASE WHEN ReferenceNum = ? THEN ? ELSE ReferenceNum END "
                                          "WHERE IDNum = ? AND ChargeSlip = ?"),
                           {number, mark, number, idNum, mark});
    }
    for (PostingLine& line : lines) {
        if (ret) line.card.CreditMemoNum = number;
        else line.card.RefNum = number;
    }
}

void logOverStockChoice(const PostingLine& line) {
    if (line.overStockChoice.isEmpty()) return;
    // Whole digits: a stock of a million is logged as 1000000, not 1e+06.
    auto text = [](double v) { return QString::number(v, 'g', 15); };
    conn().call(QStringLiteral("sp_Pharma_LogChoice"),
                {line.overStockChoice, line.card.ItemID, text(line.card.Quantity), text(line.stockOnHand), line.card.UserID});
}

void postCompanyMedicine(const PostingLine& line, const QString& number, Currency unitPrice, double markUp, Currency listCost) {
    CompanyMedsLine m;
    m.ChargeSlip = number;
    m.HospNum = line.card.HospNum;
    m.IdNum = line.card.IdNum;
    m.ItemID = line.card.ItemID;
    m.UnitPrice = unitPrice;
    m.Quantity = line.card.Quantity;
    m.Amount = line.card.Amount;
    m.MarkUp = markUp;
    m.ListCost = listCost;
    InsertCompanyMeds(m);
}

}  // namespace rv
