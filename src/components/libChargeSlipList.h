/*
 * Charge-slip picker, a plain component with only its naming constructor.
 */
#pragma once
#include "components/Component.h"

namespace rv::libChargeSlipList {

// Charge-slip picker.
class clsChargeSlip : public clsComponent {
public:
    clsChargeSlip() : clsComponent(QStringLiteral("libChargeSlipList.clsChargeSlip")) {}
};

}  // namespace rv::libChargeSlipList
