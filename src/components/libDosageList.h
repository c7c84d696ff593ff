#pragma once
#include "components/Component.h"

namespace rv::libDosageList {

// Dosage picker.
class clsDosageList : public clsComponent {
public:
    clsDosageList() : clsComponent(QStringLiteral("libDosageList.clsDosageList")) {}
};

}  // namespace rv::libDosageList
