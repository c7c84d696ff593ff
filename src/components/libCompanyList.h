#pragma once
#include "components/PickList.h"

namespace rv::libCompanyList {

// Company-account picker.
class clsCompanyList : public clsPicker {
public:
    clsCompanyList() : clsPicker(QStringLiteral("libCompanyList.clsCompanyList")) {}

protected:
    PickListQuery query() const override;
};

}  // namespace rv::libCompanyList
