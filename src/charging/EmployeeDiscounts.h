#pragma once
#include "platform/Currency.h"
#include <vector>

namespace rv {

// The employee charge's line discounts, both taken on the line's gross amount.
struct EmployeeDiscount {
    Currency discount;  // "########0.00"
    Currency amount;    // what the line charges after it
};

// Type A: rate percent of the gross (client NOXEL: of the gross without its 12% VAT); the amount is the
// gross less the discount rounded to two decimals.
EmployeeDiscount employeeTypeA(Currency gross, double rate, bool withoutVat);

// Client KQV's automatic employee discount: the employee rate of the gross without its out-patient
// mark-up, then the VAT on what is left is added back.
EmployeeDiscount employeeKqv(Currency gross, double markupOut, double employeeRate, double vatRate);

// A discount billed apart, shared over the lines it was taken off in proportion to their amounts, in
// cents: the shares add up to the total (the largest line takes what rounding leaves).
std::vector<Currency> billedShares(Currency total, const std::vector<Currency>& amounts);

// The credit test: the year's charges plus this charge must stay strictly below the limit.
bool withinCreditLimit(Currency limit, Currency chargesThisYear, Currency net);

}  // namespace rv
