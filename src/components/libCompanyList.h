#pragma once
#include "components/PickList.h"

namespace rv::libCompanyList {

// Company-account picker.
class clsCompanyList : public clsPicker {
public:
    clsCompanyList() : clsPicker(QStringLiteral("libCompanyList.clsCompanyList")) {}
    using clsPicker::ShowList;
    // The list limited to a class: "FB" the fringe-benefit accounts, any other class the others.
    QString ShowList(const QString& start, const QString& accountClass);

protected:
    PickListQuery query() const override;

private:
    QString class_;
};

}  // namespace rv::libCompanyList
