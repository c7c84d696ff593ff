#pragma once
#include <QString>

namespace rv {

// Station return requests (credit-memo lines in tbPharmaCommunication, revenue 'PC').

// The admission has a return request line not yet posted and not closed.
bool HasPendingCreditMemo(const QString& idNum);
// The credit memo still has the item on an unconfirmed line.
bool IsUnconfirmedReturnLine(const QString& creditMemo, const QString& itemId);
// Confirms the credit memo's unconfirmed lines in the employee's name; answers the rows confirmed.
// A line confirmed meanwhile elsewhere keeps its user and time.
// An employee without a rights row confirms nothing: a Refusal with kConfirmReturnRefusal.
inline const QString kConfirmReturnRefusal = QStringLiteral("You are not allowed to confirm returned medicines.");
int ConfirmReturnRequest(const QString& creditMemo, const QString& employeeCode);

}  // namespace rv
