#pragma once
#include "components/Component.h"

namespace rv::libCompany {

// Company-account look-up: Search loads the account; a failed search empties the fields.
class clsCompany : public clsComponent {
public:
    clsCompany() : clsComponent(QStringLiteral("libCompany.clsCompany")) {}
    bool Search(const QString& accountCode);
    // An account of a class: "FB" a fringe-benefit account, any other class any account that is not one.
    bool Search(const QString& accountCode, const QString& accountClass);
    QString CompanyCode, CompanyName, DateEmployed;
};

}  // namespace rv::libCompany
