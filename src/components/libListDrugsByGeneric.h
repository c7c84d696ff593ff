#pragma once
#include "components/Component.h"

namespace rv::libListDrugsByGeneric {

// Drug picker by generic name.
class clsListGeneric : public clsComponent {
public:
    clsListGeneric() : clsComponent(QStringLiteral("libListDrugsByGeneric.clsListGeneric")) {}
};

}  // namespace rv::libListDrugsByGeneric
