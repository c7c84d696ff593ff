#pragma once
#include "components/Component.h"

namespace rv::libListDrugs {

// Drug picker.
class clsListDrugs : public clsComponent {
public:
    clsListDrugs() : clsComponent(QStringLiteral("libListDrugs.clsListDrugs")) {}
};

}  // namespace rv::libListDrugs
