#pragma once
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace rv::db {

class Connection;

// Passwords of PASSWORD..tbpasswordmain. This is the one place that checks or sets them: it answers yes
// or no and never hands a stored value out. An inactive entry (Status other than 'A') never verifies.
//
// Embedded database: salted Argon2id hashes checked here; an entry still in the old cipher form is
// checked by enciphering the typed text, and rewritten as a hash when it matches.
// Server: the workstation never reads the stored column; the server's password functions check the typed
// password against the server's own salted hash. An entry of an earlier version there (Argon2id made on a
// workstation, the old cipher form) opens nothing until the password is set again.
bool verifyPassword(Connection& c, const QString& employeeId, const QStringList& departments, const QString& typed);

// verifyPassword for the employee who takes the session: on the server the connection then acts for this
// employee in the functions that change rights.
bool logOn(Connection& c, const QString& employeeId, const QStringList& departments, const QString& typed);

// An employee's own new password, given the one he has; false (and nothing changed) when that is wrong.
bool changePassword(Connection& c, const QString& employeeId, const QString& department, const QString& typed,
                    const QString& newPassword);

// After a refused check: whether the employee's entry is of an earlier version, which the server cannot
// check (always false on the embedded database), and the text that tells him so.
bool passwordToSetAgain(Connection& c, const QString& employeeId, const QStringList& departments);
QString passwordToSetAgainText();

// Sets the stored password of an employee's entry as the hospital's administrator does (the demo hospital).
void storePassword(Connection& c, const QString& employeeId, const QString& department, const QString& plain);

// Server only: the rights of the pharmacy's functions saved through the server's function, in the name of
// the employee logged on through this connection (who must be allowed to change rights); `income` and
// `corrected` are left as they are when not given.
void saveRightsOnServer(Connection& c, const QString& employeeId, const std::array<int, 9>& rights,
                        std::optional<int> income, std::optional<int> corrected);

// The stored form of a new password on the embedded database.
QString hashPassword(const QString& plain);
bool isPasswordHash(const QString& stored);

// Tests use the smallest work factors so that hashing takes microseconds.
void setFastPasswordHashing(bool fast);

}  // namespace rv::db
