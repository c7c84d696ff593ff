#pragma once
#include "components/Component.h"

namespace rv::libCompany {

// Company-account look-up.
class clsCompany : public clsComponent {
public:
    clsCompany() : clsComponent(QStringLiteral("libCompany.clsCompany")) {}
};

}  // namespace rv::libCompany
