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
#include <algorithm>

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
ReturnDocument returnKind(PostingPolicy::Series s) {
    return s == PostingPolicy::Series::CreditMemo ? ReturnDocument::CreditMemo : ReturnDocument::AdjustmentSlip;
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

}  // namespace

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
    db::Transaction t(conn());
    const std::optional<UserRights::Right> right =
        policy_.right ? policy_.right
                      : (policy_.series == PostingPolicy::Series::DispensingSlip ? std::optional(UserRights::UnitDose) : std::nullopt);
    if (right) UserRights::require(conn(), doc.session.employeeCode, *right);
    if (!doc.lines.empty() &&
        std::find(policy_.lineSteps.begin(), policy_.lineSteps.end(), PostingPolicy::Step::StockCard) != policy_.lineSteps.end())
        lockStock(doc.lines);
    if (doc.preface) doc.preface();
    if (doc.settle) doc.settle(doc.lines);
    if (doc.lines.empty()) {
        t.commit();
        return result;
    }
    const bool ret = isReturn(policy_.series);
    const bool dispensing = policy_.series == PostingPolicy::Series::DispensingSlip;
    const bool cash = policy_.series == PostingPolicy::Series::CashSlip;
    QString number = cash         ? counters::DrawCashSlipNumber()
                     : ret        ? DrawReturnNumber(returnKind(policy_.series), doc.preferredNumber)
                     : dispensing ? DrawDispensingSlipNumber()
                                  : DrawChargeSlipNumber(doc.seriesKey);
    result.numbers.push_back(number);
    const QString now = vb::FormatDate(conn().serverNow(), QStringLiteral("mm/dd/yyyy hh:mm:ss"));
    bool first = true;
    int onSlip = 0;
    for (PostingLine& line : doc.lines) {
        if (cash && onSlip > 0 && (onSlip >= std::max(1, policy_.slipLines) || line.newSlip)) {
            number = counters::DrawCashSlipNumber();
            result.numbers.push_back(number);
            onSlip = 0;
        }
        ++onSlip;
        StockCardEntry& c = line.card;
        if (ret) c.CreditMemoNum = number;
        else c.RefNum = number;
        if (c.TransDate.isEmpty()) c.TransDate = now;
        if (c.UserID.isEmpty()) c.UserID = doc.session.employeeCode;
        if (policy_.prepareLine) policy_.prepareLine(line);
        if (c.Sequence.isEmpty()) c.Sequence = doc.session.hostId;
        for (const PostingPolicy::Step step : policy_.lineSteps) writeStep(step, line, doc, number);
        if (first) {
            // The cash series moves with every draw; the others advance once here.
            if (ret) AdvanceReturnSeries(returnKind(policy_.series));
            else if (dispensing) AdvanceDispensingSlipSeries();
            else if (!cash) AdvanceChargeSlipSeries(doc.seriesKey);
            first = false;
        }
    }
    if (doc.epilogue) doc.epilogue(number);
    if (doc.logText) SaveUserLog(doc.logText(number));
    t.commit();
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
