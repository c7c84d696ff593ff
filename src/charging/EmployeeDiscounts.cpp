/*
 * Free functions for employee charges: two ways to take a discount off a line's gross, a split of
 * a separately billed discount over lines, and the credit-limit test. None of them keeps state.
 */
#include "charging/EmployeeDiscounts.h"

namespace rv {

EmployeeDiscount employeeTypeA(Currency gross, double rate, bool withoutVat) {
    const Currency base = withoutVat ? gross / 1.12 : gross;
    const Currency d = (base * (rate / 100)).roundedHalfAwayFromZero(2);
    return {d, gross - d};
}

EmployeeDiscount employeeKqv(Currency gross, double markupOut, double employeeRate, double vatRate) {
    const Currency base = gross / (markupOut / 100 + 1);
    const Currency d = (base * (employeeRate / 100)).roundedHalfAwayFromZero(2);
    const Currency vat = ((gross - d) * (vatRate / 100)).roundedHalfAwayFromZero(2);
    return {d, gross - d + vat};
}

std::vector<Currency> billedShares(Currency total, const std::vector<Currency>& amounts) {
    std::vector<Currency> shares(amounts.size());
    Currency base;
    size_t largest = 0;
    for (size_t i = 0; i < amounts.size(); ++i) {
        base += amounts[i];
        if (amounts[i] > amounts[largest]) largest = i;
    }
    if (amounts.empty() || base.isZero()) return shares;
    Currency given;
    for (size_t i = 0; i < amounts.size(); ++i) {
        shares[i] = (total * (amounts[i].toDouble() / base.toDouble())).roundedHalfAwayFromZero(2);
        given += shares[i];
    }
    shares[largest] += total - given;
    return shares;
}

bool withinCreditLimit(Currency limit, Currency chargesThisYear, Currency net) { return limit > chargesThisYear + net; }

}  // namespace rv
