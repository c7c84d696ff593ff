#pragma once
#include "platform/Currency.h"
#include "platform/db/Recordset.h"
#include <QString>
#include <QStringList>

namespace rv {

// What the out-patient charge windows read and write besides the shared posting helpers.

// The type A (or type B) discount rates as the rate lists show them ("1.12%", "20%"), lowest first.
QStringList DiscountRateTexts(bool typeA);
// An item's list cost, 0 when it has none.
Currency GetListCost(const QString& itemId);
// The company-medicine record of one posted line.
struct CompanyMedsLine {
    QString ChargeSlip, HospNum, IdNum, ItemID;
    Currency UnitPrice, Amount, ListCost;
    double Quantity = 0, MarkUp = 0;
};
void InsertCompanyMeds(const CompanyMedsLine& line);
// The posted lines of a slip, as the slip's staging is rebuilt from them (Pharma_GetChargePrint).
db::Recordset GetChargePrintLines(const QString& idNum, const QString& slip);
// The same lines followed by the slip's discounts billed apart, each flagged DiscountLine
// (Pharma_GetChargePrint_New): an employee's slip.
db::Recordset GetChargePrintLinesWithDiscounts(const QString& idNum, const QString& slip);

}  // namespace rv
