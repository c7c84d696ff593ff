/*
 * Doctor-picker query over active doctors, with a null status counted as active. It matches the
 * code or last name and sorts by last then first name.
 */
#include "components/libDoctorList.h"

namespace rv::libDoctorList {

PickListQuery clsDoctorList::query() const {
    return {QStringLiteral("Doctor List"), QStringLiteral("SELECT DoctorID, LastName || ', ' || COALESCE(FirstName, '') "
                       "FROM BUILD_FILE..tbCoDoctor "
                       "WHERE COALESCE(Status, 'A') = 'A' AND (DoctorID LIKE ? ESCAPE '\\' OR LastName LIKE ? ESCAPE '\\') "
                       "ORDER BY LastName, FirstName"),
            {QStringLiteral("Code"), QStringLiteral("Doctor")}, {1000, 4000}, {}, 2};
}

}  // namespace rv::libDoctorList
