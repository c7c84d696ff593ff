/*
 * Dosage-picker query matching the id or dosage text, sorted by id, with three columns: code,
 * dosage and frequency.
 */
#include "components/libDosageList.h"

namespace rv::libDosageList {

PickListQuery clsDosageList::query() const {
    return {QStringLiteral("Dosage List"), QStringLiteral("SELECT DosageID, Dosage, Frequency "
                       "FROM BUILD_FILE..tbCoDosage "
                       "WHERE DosageID LIKE ? ESCAPE '\\' OR Dosage LIKE ? ESCAPE '\\' "
                       "ORDER BY DosageID"),
            {QStringLiteral("Code"), QStringLiteral("Dosage"), QStringLiteral("Frequency")}, {1000, 3000, 1000}, {}, 2};
}

}  // namespace rv::libDosageList
