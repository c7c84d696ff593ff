#pragma once
#include "platform/db/Recordset.h"
#include <QString>
#include <QStringList>

namespace rv {

// The look-up and list statements of the small windows, kept out of the windows themselves. Typed text
// matches from its start; a text starting with two digits is taken as a code.

// Active card types (Code, Description): by number when the text is numeric, else by name.
db::Recordset SearchCardTypes(const QString& text);
// Card holders (Code, LastName, FirstName, MiddleName, CardTypeID, CardTypeName) by card number or last name.
db::Recordset SearchCardHolders(const QString& text);
// Business classes (Code, Description) by code, or medicine classes by description.
db::Recordset SearchBusinessClasses(const QString& text);

// Active nursing stations (Station, StationID) by name.
db::Recordset ActiveStations();
// The name of the station (or clinic) with this id; the id itself when no station has it.
QString StationName(const QString& stationId);
// The names of the three shifts (FirstShift, SecondShift, ThirdShift); no row when none are set.
db::Recordset ShiftDescriptions();
// The pharmacy departments ('15', '00') in which the employee holds both approval rights.
QStringList ApprovalDepartments(const QString& employeeCode);

// Whether an active item at the location is at or below its minimum stock level.
bool HasCriticalStock(const QString& locationId);
// The hospital's idle limit of the pharmacy console in seconds; 59 when unset or without a hospital row.
qint64 ConsoleIdleLimit();

// Admitted patients whose request labels can be printed again (Pharma_BarReprint): hospital #, admission #,
// name, room, station, station id, last issue, slip, lines.
db::Recordset BarcodeReprintPatients(const QString& search);

}  // namespace rv
