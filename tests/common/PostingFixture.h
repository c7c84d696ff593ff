#pragma once
#include "common/ChargeSlipNumbers.h"
#include "common/PostingLog.h"
#include "common/Staging.h"
#include "common/StockCard.h"
#include "common/mdlMain.h"
#include "platform/Vb.h"
#include "platform/db/Connection.h"

namespace rvtest {

// The rows a posting window writes for one saved document, as the windows do it: one transaction,
// the number drawn inside it, one stock-card and one staging line per item, the series advanced after
// the first line, one user-log line.
enum class Family { ChargeSlip, EmployeeSlip, CreditMemo, AdjustmentSlip };

struct PostedLine {
    QString item;
    double quantity = 1;
    double amount = 10;
};

inline QString postDocument(Family family, const QString& idNum, const std::vector<PostedLine>& lines, const QString& tag) {
    using namespace rv;
    auto& c = SessionConnection();
    db::Transaction t(c);
    const bool ret = family == Family::CreditMemo || family == Family::AdjustmentSlip;
    const ReturnDocument kind = family == Family::CreditMemo ? ReturnDocument::CreditMemo : ReturnDocument::AdjustmentSlip;
    const QString number = ret ? DrawReturnNumber(kind) : DrawChargeSlipNumber(idNum);
    const QString now = vb::FormatDate(c.serverNow(), QStringLiteral("mm/dd/yyyy hh:mm:ss"));
    bool first = true;
    for (const auto& l : lines) {
        StockCardEntry e;
        e.HospNum = QStringLiteral("H") + idNum;
        e.IdNum = idNum;
        e.ItemID = l.item;
        e.TransDate = now;
        e.RefNum = ret ? QStringLiteral("ORIG-") + idNum : number;
        e.Quantity = l.quantity;
        e.QuantityRec = ret ? l.quantity : 0;
        e.Amount = l.amount;
        e.UserID = mdlMain.gEmployeeCode;
        e.LocationID = QStringLiteral("20");
        e.RoomID = QStringLiteral("R1");
        e.Shift = 1;
        e.RevenueID = e.SummaryCode = ret ? QStringLiteral("PC") : QStringLiteral("PH");
        e.ItemType = ret ? QStringLiteral("C") : QStringLiteral("D");
        e.Remark = tag;
        e.InOut = QStringLiteral("I");
        e.Communication = 1;
        e.PostOrReturn = ret ? 2 : 1;
        e.CreditMemoNum = ret ? number : QString();
        e.Sequence = mdlMain.gHostID;
        Drug_AppendStockCard(e);
        if (ret) {
            AppendCreditMemo(mdlMain.gEmployeeCode, number, tag, l.quantity, l.amount, e.RefNum, 0, idNum);
        } else {
            ChargeLine p;
            p.OwnerKey = mdlMain.gEmployeeCode;
            p.RefNum = number;
            p.Description = tag;
            p.Quantity = QString::number(l.quantity);
            p.Amount = l.amount;
            p.IdNum = idNum;
            p.ItemID = l.item;
            PostChargeLine(p);
        }
        if (first) {
            ret ? AdvanceReturnSeries(kind) : AdvanceChargeSlipSeries(idNum);
            first = false;
        }
    }
    SaveUserLog(QStringLiteral("Saved ") + number + QStringLiteral(" | ") + tag);
    t.commit();
    return number;
}

}  // namespace rvtest
