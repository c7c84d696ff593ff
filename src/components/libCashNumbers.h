#pragma once
#include "components/Component.h"

namespace rv::libCashNumbers {

// Cash-slip number series.
class CashNumbers : public clsComponent {
public:
    CashNumbers() : clsComponent(QStringLiteral("libCashNumbers.CashNumbers")) {}
};

}  // namespace rv::libCashNumbers
