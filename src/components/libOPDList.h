#pragma once
#include "components/Component.h"

namespace rv::libOPDList {

// Out-patient picker.
class OPDList : public clsComponent {
public:
    OPDList() : clsComponent(QStringLiteral("libOPDList.OPDList")) {}
};

}  // namespace rv::libOPDList
