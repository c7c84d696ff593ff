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

bool withinCreditLimit(Currency limit, Currency chargesThisYear, Currency net) { return limit > chargesThisYear + net; }

}  // namespace rv
