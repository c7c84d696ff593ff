#pragma once
#include "platform/db/Recordset.h"
#include <QString>

namespace rv::db {
class Connection;
}

namespace rv::database {

// Patients with pending pharmacy request lines, one row per patient, in the console's list columns:
// 0 hospital #, 1 patient id, 2 name, 3 room, 4 station name, 5 requesting station id, 6 first request
// time, 7 "*" when a line is stat, 8 number of pending lines. inOut "I" lists admissions, "O" out-patients
// (erOnly: only emergency-room patients). option 1 limits to `station`; sortOrder 1 oldest request
// first, 2 by name.
db::Recordset pendingRequestPatients(db::Connection& c, const QString& station, const QString& search, int option,
                                     int sortOrder, const QString& inOut, bool erOnly);

// Admitted patients with active unit-dose orders: 0 hospital #, 1 admission #, 2 name, 3 room with "(RX)-"
// in front when the admission is marked Rx, 4 room, 5 station id, 6 station name, 7 and 8 empty.
// option 2 limits to `station`; sortOrder as above.
db::Recordset unitDosePatients(db::Connection& c, const QString& station, int option, int sortOrder);


}  // namespace rv::database
