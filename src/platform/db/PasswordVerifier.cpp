/*
 * Checks, changes and stores employees' passwords on whichever back end the connection has. On a
 * PostgreSQL server every check and write is done by the server's password functions, with the
 * typed text sent as a protocol parameter. On the embedded database the password rows are read and
 * compared here: argon2id hashes through libsodium, and older values by encrypting the typed text
 * and comparing, such a row being rehashed on its first match. logOn keeps the key the server
 * answers on the connection, and saveRightsOnServer later sends it in place of the password.
 */
#include "platform/db/PasswordVerifier.h"
#include "platform/AppError.h"
#include "platform/db/Connection.h"
#include "platform/modEncryption.h"
#include <sodium.h>

namespace rv::db {

namespace {
// Process-wide switch read at each hash; false keeps libsodium's interactive limits.
bool& fastHashing() {
    static bool f = false;
    return f;
}
void ensureSodium() {
    // Initialised once and the result cached, so after a failure every later call throws again;
    // sodium_init answers 1 when already started, which is not a failure.
    static const int ok = sodium_init();
    if (ok < 0) throw AppError(QStringLiteral("The password library could not start."));
}
bool onServer(const Connection& c) { return c.backend() == Backend::PostgreSQL; }

// A server hospital set up by an earlier version lacks the password functions until its set-up runs again.
template <typename F>
auto withPasswordFunctions(Connection& c, F f) {
    try {
        return f();
    } catch (const AppError& e) {
        // Only a missing log_on function turns the error into the set-up advice, keeping the
        // original number; any other failure is rethrown as it was.
        if (c.scalar(QStringLiteral("SELECT to_regprocedure('password.log_on(text,text,text)') IS NULL")).toBool())
            throw AppError(e.Number, QStringLiteral("Connection"),
                           QStringLiteral("The hospital's database server lacks the password functions of this version of "
                                          "the program. Have the administrator run rivanta-createdb once: it adds them and "
                                          "keeps the hospital's data."));
        throw;
    }
}

// Runs one of the server's checking functions (check_password, log_on) and answers its value. The typed
// password goes as a parameter of the protocol, never in the statement's text.
QVariant serverCheck(Connection& c, const char* function, const QString& employeeId, const QStringList& departments,
                     const QString& typed) {
    return withPasswordFunctions(c, [&] {
        return c.privateScalar(QStringLiteral("SELECT password.%1(?, ?, ?)").arg(QString::fromLatin1(function)),
                               {employeeId, departments.join(u','), typed});
    });
}

bool verifyEmbedded(Connection& c, const QString& employeeId, const QStringList& departments, const QString& typed) {
    QString marks;
    QVariantList params{employeeId};
    for (const QString& d : departments) {
        // One placeholder per department: for {A, B} marks becomes "?,?" and params {id, A, B}.
        // Callers pass a non-empty list, so the IN list is never empty.
        marks += marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(",?");
        params << d;
    }
    // A null Status counts as active, and only active rows of the listed departments are tried.
    Recordset rs = c.query(QStringLiteral("SELECT EmployeeId, departmentid, Password FROM PASSWORD..tbpasswordmain "
                                          "WHERE EmployeeId = ? AND departmentid IN (%1) "
                                          "AND COALESCE(Status, 'A') = 'A'").arg(marks),
                           params);
    const QByteArray typedUtf8 = typed.toUtf8();
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext()) {
        const QString stored = rs.text(QStringLiteral("Password"));
        // A row with no stored password never matches.
        if (stored.isEmpty()) continue;
        if (isPasswordHash(stored)) {
            const QByteArray h = stored.toLatin1();
            // libsodium answers 0 on a match and reads the limits from the stored string itself,
            // so hashes made with fast or normal limits both verify.
            if (crypto_pwhash_str_verify(h.constData(), typedUtf8.constData(),
                                         static_cast<unsigned long long>(typedUtf8.size())) == 0)
                return true;
            continue;
        }
        // A stored value that is not a hash is compared with the legacy encryption of the typed
        // text.
        const QString legacy = modEncryption::EncryptDecrypt(QStringLiteral("E"), modEncryption::PasswordKey(), typed);
        if (legacy == stored) {
            // The matched row is rewritten as an argon2id hash; the condition on the old value
            // leaves it alone if it changed since it was read.
            c.execute(QStringLiteral("UPDATE PASSWORD..tbpasswordmain SET Password = ? "
                                     "WHERE EmployeeId = ? AND departmentid = ? AND Password = ?"),
                      {hashPassword(typed), rs.value(QStringLiteral("EmployeeId")),
                       rs.value(QStringLiteral("departmentid")), stored});
            return true;
        }
    }
    return false;
}

bool usable(const QString& employeeId, const QStringList& departments, const QString& typed) {
    // The employee id is judged trimmed but the typed password as it is, so a password of spaces
    // is still tried.
    return !employeeId.trimmed().isEmpty() && !departments.isEmpty() && !typed.isEmpty();
}
}  // namespace

void setFastPasswordHashing(bool fast) { fastHashing() = fast; }

bool isPasswordHash(const QString& stored) { return stored.startsWith(QStringLiteral("$argon2id$")); }

QString hashPassword(const QString& plain) {
    ensureSodium();
    const QByteArray pw = plain.toUtf8();
    // Sized for the nul-terminated encoded hash, which begins "$argon2id$" and so passes
    // isPasswordHash.
    char out[crypto_pwhash_STRBYTES];
    const auto ops = fastHashing() ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const auto mem = fastHashing() ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    if (crypto_pwhash_str_alg(out, pw.constData(), static_cast<unsigned long long>(pw.size()), ops, mem,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw AppError(QStringLiteral("Out of memory while storing the password."));
    return QString::fromLatin1(out);
}

bool verifyPassword(Connection& c, const QString& employeeId, const QStringList& departments, const QString& typed) {
    ensureSodium();
    if (!usable(employeeId, departments, typed)) return false;
    // A null answer from the server converts to false.
    if (onServer(c)) return serverCheck(c, "check_password", employeeId.trimmed(), departments, typed).toBool();
    return verifyEmbedded(c, employeeId.trimmed(), departments, typed);
}

bool logOn(Connection& c, const QString& employeeId, const QStringList& departments, const QString& typed) {
    ensureSodium();
    if (!usable(employeeId, departments, typed)) return false;
    if (!onServer(c)) return verifyEmbedded(c, employeeId.trimmed(), departments, typed);
    const QString key = serverCheck(c, "log_on", employeeId.trimmed(), departments, typed).toString();
    // An empty key from log_on means the password did not match.
    if (key.isEmpty()) return false;
    // Kept on the connection for saveRightsOnServer, which sends it in place of the password.
    c.setLogonKey(key);
    return true;
}

bool changePassword(Connection& c, const QString& employeeId, const QString& department, const QString& typed,
                    const QString& newPassword) {
    ensureSodium();
    if (!usable(employeeId, {department}, typed) || newPassword.isEmpty()) return false;
    const QString id = employeeId.trimmed();
    if (onServer(c))
        return withPasswordFunctions(c, [&] {
            return c.privateScalar(QStringLiteral("SELECT password.change_password(?, ?, ?, ?)"),
                                   {id, department, typed, newPassword})
                .toBool();
        });
    // The check and the new hash share one transaction, committed only when the old password
    // matched; a legacy row rewritten by the check is part of it too.
    Transaction t(c);
    if (!verifyEmbedded(c, id, {department}, typed)) return false;
    c.execute(QStringLiteral("UPDATE PASSWORD..tbpasswordmain SET Password = ? WHERE EmployeeId = ? AND departmentid = ?"),
              {hashPassword(newPassword), id, department});
    t.commit();
    return true;
}

bool passwordToSetAgain(Connection& c, const QString& employeeId, const QStringList& departments) {
    // The embedded database has no such entry, so there the answer is always false.
    if (!onServer(c) || employeeId.trimmed().isEmpty() || departments.isEmpty()) return false;
    return withPasswordFunctions(c, [&] {
        return c.privateScalar(QStringLiteral("SELECT password.entry_to_set_again(?, ?)"),
                               {employeeId.trimmed(), departments.join(u',')})
            .toBool();
    });
}

QString passwordToSetAgainText() {
    return QStringLiteral("Your password has to be set again by an employee with the User Setting right!");
}

void storePassword(Connection& c, const QString& employeeId, const QString& department, const QString& plain) {
    // On the server the hashing is the server's own function, given the plain text and 4 when fast
    // hashing is on, 10 otherwise, both as parameters.
    if (onServer(c))
        c.privateScalar(QStringLiteral("UPDATE PASSWORD..tbpasswordmain SET Password = rivanta_private.hash_password(?, ?) "
                                       "WHERE EmployeeId = ? AND departmentid = ?"),
                        {plain, fastHashing() ? 4 : 10, employeeId, department});
    else
        c.execute(QStringLiteral("UPDATE PASSWORD..tbpasswordmain SET Password = ? WHERE EmployeeId = ? AND departmentid = ?"),
                  {hashPassword(plain), employeeId, department});
}

void saveRightsOnServer(Connection& c, const QString& employeeId, const std::array<int, 9>& rights,
                        std::optional<int> income, std::optional<int> corrected) {
    QStringList values;
    // Any non-zero right is sent as 1: {0, 5, 1, ...} becomes "0,1,1,...".
    for (int r : rights) values << QString::number(r != 0 ? 1 : 0);
    // A null of type int, so an absent income or correction reaches the server as NULL rather than
    // a number.
    const QVariant none(QMetaType::fromType<int>());
    // The log-on key stands for the employee's password: it is kept out of the statement's text too.
    c.privateScalar(QStringLiteral("SELECT password.save_user_rights(?, ?, ?, ?, ?)"),
                    {c.logonKey(), employeeId, values.join(u','), income ? QVariant(*income) : none,
                     corrected ? QVariant(*corrected) : none});
}

}  // namespace rv::db
