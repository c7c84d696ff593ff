#pragma once
#include "components/libDrug.h"
#include <QDateTime>
#include <QString>

namespace rv {

using StockCardEntry = libDrug::StockCardEntry;

// The 39 values of one stock-card line in the stored procedure's order; the last six are the cash
// assessment's own (the wrappers send False, "", "", 0, 0, 0).
struct AddStockCardArgs {
    QString SummaryCode, HospNum, IdNum, ItemID, TransDate, RevenueID, RefNum;
    double Quantity = 0, QuantityRec = 0, Amount = 0;
    QString UserID, DosageID, ClinicID, ItemType, RequestByID, LocationID, TargetLocationID, RoomID, Remark,
        RequestNumber, InOut;
    qint16 Communication = 0, PostOrReturn = 0;
    QString CreditMemoNum;
    qint16 DispenserCode = 0;
    QString CashName, Sequence;
    QDateTime ReportDate;  // invalid: the line has no report date
    qint16 Shift = 0;
    bool Senior = false;
    QString AcctNum, CashAddress, CashDoctor;
    bool DisCompute = false;
    QString PackageID, DiscountRevenueID;
    double Discount = 0, VATAmount = 0, NetAmount = 0;
};

// Hands one line to the stock-card procedure, which writes the row and moves the item's on-hand at the
// location in the caller's transaction. Errors are re-raised by the called-procedure convention.
void Drug_AddStockCard(const AddStockCardArgs& args);
// The request-serving and refill windows' wrapper.
void Drug_AppendStockCard(const StockCardEntry& entry);
// The pharmacy cash sale's wrapper: the room is always "OP", whatever the entry holds.
void AppendStockCard(const StockCardEntry& entry);

// The balance recheck the prescription-entry window runs after saving a line.
void RecheckStockBalance(const QString& itemId, const QString& locationId, const QString& refNum, const QString& hospNum,
                         const QString& idNum);
void UpdateStockCardBalance(double balance, const QString& itemId, const QString& locationId, const QString& refNum,
                            const QString& hospNum, const QString& idNum, const QString& summaryCode, qint64 sequenceNumber);
void UpdateOnHand(double balance, const QString& itemId, const QString& locationId);

// Whether the billing database holds the cash credit advice.
bool isSaveInStockcard(const QString& orNumber, const QString& adviseNo);

}  // namespace rv
