/*
 * Company picker with an optional account-class filter. The class is held only while the base
 * ShowList runs, so query() sees it, then it is cleared so a plain ShowList lists every active
 * account. A null status counts as active, and a null class counts as not "FB".
 */
#include "components/libCompanyList.h"

namespace rv::libCompanyList {

QString clsCompanyList::ShowList(const QString& start, const QString& accountClass) {
    // The class is trimmed, so " FB " selects the fringe-benefit accounts.
    class_ = accountClass.trimmed();
    const QString code = clsPicker::ShowList(start);
    // Clearing the class here keeps a later one-argument ShowList from inheriting this filter.
    class_.clear();
    return code;
}

PickListQuery clsCompanyList::query() const {
    const QString classRule = class_.isEmpty()             ? QString()
                              : class_ == QLatin1String("FB") ? QStringLiteral("AND Class = 'FB' ")
                                                              : QStringLiteral("AND COALESCE(Class, '') <> 'FB' ");
    return {QStringLiteral("Company List"), QStringLiteral("SELECT AccountNum, Company "
                       "FROM BUILD_FILE..tbCoCompany "
                       "WHERE COALESCE(Status, 'A') = 'A' ") + classRule +
                       QStringLiteral("AND (AccountNum LIKE ? ESCAPE '\\' OR Company LIKE ? ESCAPE '\\') "
                       "ORDER BY Company"),
            {QStringLiteral("Code"), QStringLiteral("Company")}, {1000, 4000}, {}, 2};
}

}  // namespace rv::libCompanyList
