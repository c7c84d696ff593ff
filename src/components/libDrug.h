#pragma once
#include "components/Component.h"

namespace rv::libDrug {

// Items, stock, prices and the document series.
class clsDrug : public clsComponent {
public:
    clsDrug() : clsComponent(QStringLiteral("libDrug.clsDrug")) {}
};

}  // namespace rv::libDrug
