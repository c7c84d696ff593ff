#pragma once
#include "components/Component.h"

namespace rv::libOPDListBare {

// Out-patient picker (previous visits).
class OPDListPrevious : public clsComponent {
public:
    OPDListPrevious() : clsComponent(QStringLiteral("libOPDListBare.OPDListPrevious")) {}
};

}  // namespace rv::libOPDListBare
