#include "common/StockCard.h"
#include "common/mdlMain.h"
#include "platform/AppError.h"
#include "platform/Vb.h"
#include "platform/db/Connection.h"

namespace rv {

namespace {

db::Connection& conn() { return SessionConnection(); }

}  // namespace

void Drug_AddStockCard(const StockCardEntry& e) {
    try {
        conn().callNamed(QStringLiteral("Drug_AddStockCard"), libDrug::stockCardArguments(e));
    } catch (const std::exception& ex) {
        reRaise(QStringLiteral("mdlMain"), QStringLiteral("Drug_AddStockCard"), 0, ex);
    }
}

void Drug_AppendStockCard(const StockCardEntry& entry) {
    try {
        Drug_AddStockCard(entry);
    } catch (const std::exception& e) {
        reRaise(QStringLiteral("mdlMain"), QStringLiteral("Drug_AppendStockCard"), 100, e);
    }
}

void AppendStockCard(const StockCardEntry& entry) {
    try {
        StockCardEntry a = entry;
        // Works on a copy, so the caller's entry keeps its own room.
        a.RoomID = QStringLiteral("OP");
        Drug_AddStockCard(a);
    } catch (const std::exception& e) {
        reRaise(QStringLiteral("mdlMain"), QStringLiteral("AppendStockCard"), 100, e);
    }
}

void RecheckStockBalance(const QString& itemId, const QString& locationId, const QString& refNum, const QString& hospNum,
                         const QString& idNum) {
    // Read and repair under one write lock, so no other workstation's movement slips in between.
    db::Transaction t(conn());
    // The 30-day window is measured from the server clock, so workstation clock drift does not
    // shift it.
    const QDateTime now = conn().serverNow();
    const db::Recordset rs = conn().query(
        QStringLiteral("SELECT SummaryCode, RefNum, HospNum, IdNum, Quantity, Balance, SequenceNumber FROM tbInvStockCard "
                       "WHERE ItemID = ? AND LocationID = ? AND TransDate BETWEEN ? AND ? "
                       "ORDER BY TransDate DESC, SequenceNumber DESC"),
        {itemId, locationId, vb::toIso(now.addDays(-30)), vb::toIso(now)});
    const auto& rows = rs.rows();
    for (int i = 0; i < rs.RecordCount(); ++i) {
        // The three keys are matched with db::compareHospitalText, not plain string equality.
        auto differs = [&](const char* col, const QString& want) {
            return db::compareHospitalText(rs.at(i, QString::fromLatin1(col)).toString(), want) != 0;
        };
        // Rows of other slips, patients or admissions are passed over until the caller's own
        // movement is found.
        if (differs("RefNum", refNum) || differs("HospNum", hospNum) || differs("IdNum", idNum)) continue;
        // A later movement of the item has been posted since: the row's balance is no longer the
        // item's on-hand, and setting on-hand from it would undo that movement.
        if (i > 0) break;
        // With no older movement in the window there is nothing to check the row against.
        if (i + 1 >= static_cast<int>(rows.size())) break;
        const QVariant code = rs.at(i, QStringLiteral("SummaryCode"));
        const QString summary = code.isNull() ? QStringLiteral("0") : code.toString();
        const double quantity = rs.at(i, QStringLiteral("Quantity")).toDouble();
        const double balance = rs.at(i, QStringLiteral("Balance")).toDouble();
        const qint64 sequence = rs.at(i, QStringLiteral("SequenceNumber")).toLongLong();
        const QVariant previousValue = rs.at(i + 1, QStringLiteral("Balance"));
        if (previousValue.isNull()) break;
        const double previous = previousValue.toDouble();
        // Only PH and PC movements are recomputed. Any other code, or a null one (read as "0"),
        // keeps its stored balance and is never rewritten. Example: previous 50 and quantity 5
        // with code PH give 45, so a stored 40 is corrected to 45.
        double expected = balance;
        if (summary == QStringLiteral("PH")) expected = previous - quantity;
        else if (summary == QStringLiteral("PC")) expected = previous + quantity;
        // Uses an exact floating comparison. The on-hand is overwritten with the recomputed
        // balance, which is sound only because this row is the newest in the window.
        if (balance != expected) {
            UpdateStockCardBalance(expected, itemId, locationId, refNum, hospNum, idNum, summary, sequence);
            UpdateOnHand(expected, itemId, locationId);
        }
        // Only the first matching row is ever examined.
        break;
    }
    t.commit();
}

void UpdateStockCardBalance(double balance, const QString& itemId, const QString& locationId, const QString& refNum,
                            const QString& hospNum, const QString& idNum, const QString& summaryCode, qint64 sequenceNumber) {
    // Every key plus the sequence number narrows the update to the single row read in
    // RecheckStockBalance.
    conn().execute(QStringLiteral("UPDATE tbInvStockCard SET Balance = ? WHERE ItemID = ? AND RefNum = ? AND HospNum = ? "
                                  "AND IdNum = ? AND SummaryCode = ? AND LocationID = ? AND SequenceNumber = ?"),
                   {balance, itemId, refNum, hospNum, idNum, summaryCode, locationId, sequenceNumber});
}

void UpdateOnHand(double balance, const QString& itemId, const QString& locationId) {
    // Sets the on-hand outright rather than adjusting it.
    conn().execute(QStringLiteral("UPDATE tbInvent SET OnHand = ? WHERE ItemID = ? AND LocationID = ?"), {balance, itemId, locationId});
}

bool isSaveInStockcard(const QString& orNumber, const QString& adviseNo) {
    try {
        // True when any advice row exists for the OR number and advice number pair.
        return !conn()
                    .query(QStringLiteral("SELECT Amount FROM Billing..tbCashCreditAdvise WHERE ORNumber = ? AND AdviseNo = ?"),
                           {orNumber, adviseNo})
                    .empty();
    } catch (const std::exception& e) {
        reRaise(QStringLiteral("mdlMain"), QStringLiteral("isSaveInStockcard"), 100, e);
    }
}

}  // namespace rv
