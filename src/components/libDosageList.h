/*
 * Declares the dosage picker, a clsPicker whose only own behaviour is its query.
 */
#pragma once
#include "components/PickList.h"

namespace rv::libDosageList {

// Dosage picker.
class clsDosageList : public clsPicker {
public:
    clsDosageList() : clsPicker(QStringLiteral("libDosageList.clsDosageList")) {}

protected:
    PickListQuery query() const override;
};

}  // namespace rv::libDosageList
