#pragma once
#include "components/Component.h"

namespace rv::libCompanyList {

// Company-account picker.
class clsCompanyList : public clsComponent {
public:
    clsCompanyList() : clsComponent(QStringLiteral("libCompanyList.clsCompanyList")) {}
};

}  // namespace rv::libCompanyList
