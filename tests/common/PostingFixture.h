#pragma once
#include "charging/DocumentPoster.h"
#include "common/ChargeSlipNumbers.h"
#include "common/PostingLog.h"
#include "common/Staging.h"
#include "common/StockCard.h"
#include "common/mdlMain.h"
#include "platform/Vb.h"
#include "platform/db/Connection.h"
#include "session/CurrentSession.h"

namespace rvtest {

// One saved document of a posting window, written through the shared poster: one stock-card and one
// staging line per item, the series advanced after the first line, one user-log line.
enum class Family { ChargeSlip, EmployeeSlip, CreditMemo, AdjustmentSlip };

struct PostedLine {
    QString item;
    double quantity = 1;
    double amount = 10;
};

// With `requestNum` each line also closes the open request line of its item under that request number.
inline QString postDocument(Family family, const QString& idNum, const std::vector<PostedLine>& lines, const QString& tag,
                            const QString& requestNum = {}) {
    using namespace rv;
    const bool ret = family == Family::CreditMemo || family == Family::AdjustmentSlip;
    PostingPolicy policy;
    policy.series = !ret ? PostingPolicy::Series::ChargeSlip
                         : family == Family::CreditMemo ? PostingPolicy::Series::CreditMemo : PostingPolicy::Series::AdjustmentSlip;
    if (!requestNum.isEmpty())
        policy.lineSteps = {PostingPolicy::Step::StockCard, PostingPolicy::Step::RequestStamp, PostingPolicy::Step::Staging};
    PostingDocument doc;
    doc.session = currentSession();
    doc.seriesKey = idNum;
    doc.stagingOwner = mdlMain.gEmployeeCode;
    doc.logText = [tag](const QString& number) { return QStringLiteral("Saved ") + number + QStringLiteral(" | ") + tag; };
    for (const auto& l : lines) {
        PostingLine p;
        StockCardEntry& e = p.card;
        e.HospNum = QStringLiteral("H") + idNum;
        e.IdNum = idNum;
        e.ItemID = l.item;
        e.RefNum = ret ? QStringLiteral("ORIG-") + idNum : QString();
        e.Quantity = l.quantity;
        e.QuantityRec = ret ? l.quantity : 0;
        e.Amount = Currency::fromDouble(l.amount);
        e.LocationID = QStringLiteral("20");
        e.RoomID = QStringLiteral("R1");
        e.Shift = 1;
        e.RevenueID = e.SummaryCode = ret ? QStringLiteral("PC") : QStringLiteral("PH");
        e.ItemType = ret ? QStringLiteral("C") : QStringLiteral("D");
        e.Remark = tag;
        e.RequestNumber = requestNum;
        e.InOut = QStringLiteral("I");
        e.Communication = 1;
        e.PostOrReturn = ret ? 2 : 1;
        p.print.Description = tag;
        p.print.Quantity = QString::number(l.quantity);
        p.print.Amount = e.Amount;
        doc.lines.push_back(p);
    }
    return DocumentPoster(policy).post(doc).number;
}

}  // namespace rvtest
