#pragma once
#include "components/Component.h"

namespace rv::libCompany {

// Company-account look-up: Search loads the account; a failed search empties the fields.
class clsCompany : public clsComponent {
public:
    clsCompany() : clsComponent(QStringLiteral("libCompany.clsCompany")) {}
    bool Search(const QString& accountCode);
    QString CompanyCode, CompanyName;
};

}  // namespace rv::libCompany
