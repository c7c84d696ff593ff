/*
 * Declares the out-patient visit picker; its only override supplies the list query.
 */
#pragma once
#include "components/PickList.h"

namespace rv::libOPDList {

// Out-patient visit picker.
class OPDList : public clsPicker {
public:
    OPDList() : clsPicker(QStringLiteral("libOPDList.OPDList")) {}

protected:
    PickListQuery query() const override;
};

}  // namespace rv::libOPDList
