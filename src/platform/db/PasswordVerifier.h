#pragma once
#include <QString>
#include <QStringList>

namespace rv::db {

class Connection;

// Passwords of PASSWORD..tbpasswordmain are salted Argon2id hashes. This is the one place that reads the
// stored column: it answers yes or no and never hands the stored value out. An entry still in the old
// cipher form is checked by enciphering the typed text, and rewritten as a hash when it matches. An
// inactive entry (Status other than 'A') never verifies.
bool verifyPassword(Connection& c, const QString& employeeId, const QStringList& departments, const QString& typed);

// The stored form of a new password.
QString hashPassword(const QString& plain);
bool isPasswordHash(const QString& stored);

// Tests use libsodium's smallest work factors so that hashing takes microseconds.
void setFastPasswordHashing(bool fast);

}  // namespace rv::db
