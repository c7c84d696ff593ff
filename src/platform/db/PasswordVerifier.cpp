#include "platform/db/PasswordVerifier.h"
#include "platform/AppError.h"
#include "platform/db/Connection.h"
#include "platform/modEncryption.h"
#include <sodium.h>

namespace rv::db {

namespace {
bool& fastHashing() {
    static bool f = false;
    return f;
}
void ensureSodium() {
    static const int ok = sodium_init();
    if (ok < 0) throw AppError(QStringLiteral("The password library could not start."));
}
}  // namespace

void setFastPasswordHashing(bool fast) { fastHashing() = fast; }

bool isPasswordHash(const QString& stored) { return stored.startsWith(QStringLiteral("$argon2id$")); }

QString hashPassword(const QString& plain) {
    ensureSodium();
    const QByteArray pw = plain.toUtf8();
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
    if (employeeId.trimmed().isEmpty() || departments.isEmpty()) return false;
    QString marks;
    QVariantList params{employeeId.trimmed()};
    for (const QString& d : departments) {
        marks += marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(",?");
        params << d;
    }
    Recordset rs = c.query(QStringLiteral("SELECT EmployeeId, departmentid, Password FROM PASSWORD..tbpasswordmain "
                                          "WHERE EmployeeId = ? AND departmentid IN (%1) "
                                          "AND COALESCE(Status, 'A') = 'A'").arg(marks),
                           params);
    const QByteArray typedUtf8 = typed.toUtf8();
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext()) {
        const QString stored = rs.text(QStringLiteral("Password"));
        if (stored.isEmpty()) continue;
        if (isPasswordHash(stored)) {
            const QByteArray h = stored.toLatin1();
            if (crypto_pwhash_str_verify(h.constData(), typedUtf8.constData(),
                                         static_cast<unsigned long long>(typedUtf8.size())) == 0)
                return true;
            continue;
        }
        const QString legacy = modEncryption::EncryptDecrypt(QStringLiteral("E"), modEncryption::PasswordKey(), typed);
        if (legacy == stored) {
            c.execute(QStringLiteral("UPDATE PASSWORD..tbpasswordmain SET Password = ? "
                                     "WHERE EmployeeId = ? AND departmentid = ? AND Password = ?"),
                      {hashPassword(typed), rs.value(QStringLiteral("EmployeeId")),
                       rs.value(QStringLiteral("departmentid")), stored});
            return true;
        }
    }
    return false;
}

}  // namespace rv::db
