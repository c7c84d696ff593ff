#pragma once
#include "components/Component.h"

namespace rv::libCashDate {

// Report date of the cash sale.
class CashDate : public clsComponent {
public:
    CashDate() : clsComponent(QStringLiteral("libCashDate.CashDate")) {}
};

}  // namespace rv::libCashDate
