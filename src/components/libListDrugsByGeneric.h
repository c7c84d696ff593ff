#pragma once
#include "components/PickList.h"

namespace rv::libListDrugsByGeneric {

// Generic picker: answers a generic id.
class clsListGeneric : public clsPicker {
public:
    clsListGeneric() : clsPicker(QStringLiteral("libListDrugsByGeneric.clsListGeneric")) {}

protected:
    PickListQuery query() const override;
};

}  // namespace rv::libListDrugsByGeneric
