#pragma once
#include "components/libDrug.h"
#include <QDateTime>
#include <QString>

namespace rv {

using StockCardEntry = libDrug::StockCardEntry;

// Hands one line to the stock-card procedure, which writes the row and moves the item's on-hand at the
// location in the caller's transaction. Errors are re-raised by the called-procedure convention.
void Drug_AddStockCard(const StockCardEntry& entry);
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
