#pragma once
#include "charging/CashPricing.h"
#include <QString>

namespace rv::cash {

// The hospital's cash-sale rates: the senior-citizen rate and the rate that enables "Other Discount".
struct CashSaleRates {
    Rate senior, employee;
};
CashSaleRates ReadCashSaleRates();

// The senior option's caption: "&Senior Disc. (20%)".
QString seniorCaption(Rate senior);

// A drug line posts in the drug pass (sequence "PH"), anything else in the other pass ("SC").
bool isDrugClass(const QString& classId);

}  // namespace rv::cash
