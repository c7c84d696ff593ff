#pragma once
#include "components/Component.h"

namespace rv::libCashInvoice {

// Cash invoices (connected only).
class clsCashInvoice : public clsComponent {
public:
    clsCashInvoice() : clsComponent(QStringLiteral("libCashInvoice.clsCashInvoice")) {}
};

}  // namespace rv::libCashInvoice
