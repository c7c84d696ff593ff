/*
 * Supplies the generic picker's query: generics matched by id or name prefix, ordered by name and
 * capped at 1000 rows, with the pattern bound to both LIKE placeholders.
 */
#include "components/libListDrugsByGeneric.h"

namespace rv::libListDrugsByGeneric {

PickListQuery clsListGeneric::query() const {
    return {QStringLiteral("Generic List"), QStringLiteral("SELECT GenericID, GenericName "
                       "FROM tbForGeneric "
                       "WHERE GenericID LIKE ? ESCAPE '\\' OR GenericName LIKE ? ESCAPE '\\' "
                       "ORDER BY GenericName LIMIT 1000"),
            {QStringLiteral("Code"), QStringLiteral("Generic Name")}, {1000, 4000}, {}, 2};
}

}  // namespace rv::libListDrugsByGeneric
