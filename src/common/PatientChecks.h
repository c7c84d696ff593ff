#pragma once
#include "platform/Currency.h"
#include <QString>

namespace rv {

namespace db {
class Connection;
}

// Questions the charge, serving, return and posted-list windows ask about a patient or an account
// before they let the user charge it. Each reads the first row of one statement; none writes.

// Admitted patients (admission number).
bool IsBilledToday(const QString& idNum);
bool IsInPatientChargeable(const QString& idNum);
bool IsDischarged(const QString& idNum);
bool HasClearance(const QString& idNum);

// Out-patients (out-patient number).
bool IsOPDAdmittedToday(const QString& idNum);
bool HasOPDLateCharges(const QString& idNum);
bool IsERPatient(const QString& idNum);
QString GetOPDAccountClass(const QString& idNum);

// Companies and accounts.
bool IsEmployeeAccount(const QString& accountNum);
Currency GetCreditLimit(const QString& accountNum);
Currency GetChargesAccount(const QString& accountNum, const QString& unused = QString());
QString SearchAccount(const QString& idNum);
bool HasNoCompany(const QString& idNum);
QString GetExecutivePackage(const QString& idNum);

// Places and references.
QString GetStationID(const QString& idNum, const QString& refNum);
// Traps its own errors: the "Application Error" box, then the program ends.
QString GetRoomClassID(const QString& roomId);
bool IsSatelliteLocation();
// The stock location of this client's pharmacy satellite ("256" at BEXTAL, "186" elsewhere).
QString SatelliteLocationID();
bool IsNoDirectReturnSupplies();
QString GetIdNumByRefNum(const QString& refNum);
QString LookupIdNumByRefNum(db::Connection& connection, const QString& refNum);

}  // namespace rv
