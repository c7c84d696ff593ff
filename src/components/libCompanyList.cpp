#include "components/libCompanyList.h"

namespace rv::libCompanyList {

PickListQuery clsCompanyList::query() const {
    return {QStringLiteral("Company List"), QStringLiteral("SELECT AccountNum, Company "
                       "FROM BUILD_FILE..tbCoCompany "
                       "WHERE COALESCE(Status, 'A') = 'A' AND (AccountNum LIKE ? ESCAPE '\\' OR Company LIKE ? ESCAPE '\\') "
                       "ORDER BY Company"),
            {QStringLiteral("Code"), QStringLiteral("Company")}, {1000, 4000}, {}, 2};
}

}  // namespace rv::libCompanyList
