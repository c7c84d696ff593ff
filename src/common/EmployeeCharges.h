#pragma once
#include "platform/Currency.h"
#include "platform/db/Recordset.h"

namespace rv::db {
class Connection;
}
#include <QString>
#include <QStringList>

namespace rv {

// Employees on an employee account whose name starts with the text (HospNum, LastName, FirstName,
// MiddleName, AccountNum).
db::Recordset SearchEmployees(const QString& text);

// The type A list of the employee window: "rate% | code | name", highest rate first.
QStringList EmployeeTypeAEntries();
// The same rows as "rate% name" (the type B lists).
QStringList EmployeeTypeBEntries();

// The name of a billing revenue code; "" when none.
QString GetDiscountName(const QString& revenueId);
// The name a slip gives a discount billed apart: its revenue code's name, or (no code, or one without a
// name) words that say it is the employee's discount.
QString BilledDiscountName(const QString& revenueId);

// The employee charge's discount line in billing, on the session connection so that it joins the
// transaction of the document it belongs to. The patient type is "I" for a numeric id, else "O".
void SaveBillingDiscountLine(const QString& idNum, const QString& hospNum, const QString& refNum, const QString& revenueId,
                             Currency amount, const QString& employeeCode, const QString& roomId);
// The same line on a given connection.
void SaveBillingDiscountLine(db::Connection& c, const QString& idNum, const QString& hospNum, const QString& refNum,
                             const QString& revenueId, Currency amount, const QString& employeeCode, const QString& roomId);

// The billing name and address of an account ("" for each when none).
struct AccountName {
    QString company, address;
};
AccountName GetAccountName(const QString& accountNum);

}  // namespace rv
