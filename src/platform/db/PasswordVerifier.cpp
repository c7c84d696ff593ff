#include "platform/db/PasswordVerifier.h"
#include "platform/AppError.h"
#include "platform/db/Connection.h"
#include "platform/modEncryption.h"
#include <QRegularExpression>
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
bool onServer(const Connection& c) { return c.backend() == Backend::PostgreSQL; }

// What the server's functions compare an entry of an earlier version with: the typed text in the old
// cipher form, and in the form of each of the employee's Argon2id entries (one a line).
struct TypedForms {
    QString cipher;
    QString argon;
};
TypedForms typedForms(Connection& c, const QString& employeeId, const QString& departments, const QString& typed) {
    TypedForms f;
    f.cipher = modEncryption::EncryptDecrypt(QStringLiteral("E"), modEncryption::PasswordKey(), typed);
    Recordset rs = c.query(QStringLiteral("SELECT password.password_settings(?, ?) AS s"), {employeeId, departments});
    QStringList entries;
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext()) {
        const QString entry = argon2idEntry(rs.text(QStringLiteral("s")), typed);
        if (!entry.isEmpty()) entries << entry;
    }
    f.argon = entries.join(u'\n');
    return f;
}

// A server hospital set up by an earlier version lacks the password functions until its set-up runs again.
template <typename F>
auto withPasswordFunctions(Connection& c, F f) {
    try {
        return f();
    } catch (const AppError& e) {
        if (c.scalar(QStringLiteral("SELECT to_regprocedure('password.log_on(text,text,text,text,text)') IS NULL")).toBool())
            throw AppError(e.Number, QStringLiteral("Connection"),
                           QStringLiteral("The hospital's database server lacks the password functions of this version of "
                                          "the program. Have the administrator run rivanta-createdb once: it adds them and "
                                          "keeps the hospital's data."));
        throw;
    }
}

// Runs one of the server's checking functions (check_password, log_on) and answers its value.
QVariant serverCheck(Connection& c, const char* function, const QString& employeeId, const QStringList& departments,
                     const QString& typed) {
    return withPasswordFunctions(c, [&] {
        const QString depts = departments.join(u',');
        const TypedForms f = typedForms(c, employeeId, depts, typed);
        return c.scalar(QStringLiteral("SELECT password.%1(?, ?, ?, ?, ?)").arg(QString::fromLatin1(function)),
                        {employeeId, depts, typed, f.cipher, f.argon});
    });
}

bool verifyEmbedded(Connection& c, const QString& employeeId, const QStringList& departments, const QString& typed) {
    QString marks;
    QVariantList params{employeeId};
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

bool usable(const QString& employeeId, const QStringList& departments, const QString& typed) {
    return !employeeId.trimmed().isEmpty() && !departments.isEmpty() && !typed.isEmpty();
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

QString argon2idEntry(const QString& settings, const QString& typed) {
    ensureSodium();
    static const QRegularExpression form(QStringLiteral(R"(^\$argon2id\$v=19\$m=(\d{1,8}),t=(\d{1,3}),p=1\$([A-Za-z0-9+/]{1,64})$)"));
    const auto m = form.match(settings);
    if (!m.hasMatch()) return {};
    const unsigned long long kib = m.captured(1).toULongLong(), ops = m.captured(2).toULongLong();
    // Work factors an entry of this program can have; anything else is not computed.
    if (kib * 1024 < crypto_pwhash_MEMLIMIT_MIN || kib > 1024ull * 1024 || ops < crypto_pwhash_OPSLIMIT_MIN || ops > 64) return {};
    const QByteArray salt64 = m.captured(3).toLatin1();
    unsigned char salt[crypto_pwhash_SALTBYTES];
    size_t saltLength = 0;
    if (sodium_base642bin(salt, sizeof salt, salt64.constData(), static_cast<size_t>(salt64.size()), nullptr, &saltLength,
                          nullptr, sodium_base64_VARIANT_ORIGINAL_NO_PADDING) != 0 ||
        saltLength != sizeof salt)
        return {};
    unsigned char hash[32];
    const QByteArray pw = typed.toUtf8();
    if (crypto_pwhash(hash, sizeof hash, pw.constData(), static_cast<unsigned long long>(pw.size()), salt, ops,
                      static_cast<size_t>(kib * 1024), crypto_pwhash_ALG_ARGON2ID13) != 0)
        return {};
    char encoded[sodium_base64_ENCODED_LEN(sizeof hash, sodium_base64_VARIANT_ORIGINAL_NO_PADDING)];
    sodium_bin2base64(encoded, sizeof encoded, hash, sizeof hash, sodium_base64_VARIANT_ORIGINAL_NO_PADDING);
    return settings + u'$' + QString::fromLatin1(encoded);
}

bool verifyPassword(Connection& c, const QString& employeeId, const QStringList& departments, const QString& typed) {
    ensureSodium();
    if (!usable(employeeId, departments, typed)) return false;
    if (onServer(c)) return serverCheck(c, "check_password", employeeId.trimmed(), departments, typed).toBool();
    return verifyEmbedded(c, employeeId.trimmed(), departments, typed);
}

bool logOn(Connection& c, const QString& employeeId, const QStringList& departments, const QString& typed) {
    ensureSodium();
    if (!usable(employeeId, departments, typed)) return false;
    if (!onServer(c)) return verifyEmbedded(c, employeeId.trimmed(), departments, typed);
    const QString key = serverCheck(c, "log_on", employeeId.trimmed(), departments, typed).toString();
    if (key.isEmpty()) return false;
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
            const TypedForms f = typedForms(c, id, department, typed);
            return c.scalar(QStringLiteral("SELECT password.change_password(?, ?, ?, ?, ?, ?)"),
                            {id, department, typed, f.cipher, f.argon, newPassword})
                .toBool();
        });
    Transaction t(c);
    if (!verifyEmbedded(c, id, {department}, typed)) return false;
    c.execute(QStringLiteral("UPDATE PASSWORD..tbpasswordmain SET Password = ? WHERE EmployeeId = ? AND departmentid = ?"),
              {hashPassword(newPassword), id, department});
    t.commit();
    return true;
}

void storePassword(Connection& c, const QString& employeeId, const QString& department, const QString& plain) {
    if (onServer(c))
        c.execute(QStringLiteral("UPDATE PASSWORD..tbpasswordmain SET Password = rivanta_private.hash_password(?, ?) "
                                 "WHERE EmployeeId = ? AND departmentid = ?"),
                  {plain, fastHashing() ? 4 : 10, employeeId, department});
    else
        c.execute(QStringLiteral("UPDATE PASSWORD..tbpasswordmain SET Password = ? WHERE EmployeeId = ? AND departmentid = ?"),
                  {hashPassword(plain), employeeId, department});
}

void saveRightsOnServer(Connection& c, const QString& employeeId, const std::array<int, 9>& rights,
                        std::optional<int> income, std::optional<int> corrected) {
    QStringList values;
    for (int r : rights) values << QString::number(r != 0 ? 1 : 0);
    const QVariant none(QMetaType::fromType<int>());
    c.scalar(QStringLiteral("SELECT password.save_user_rights(?, ?, ?, ?, ?)"),
             {c.logonKey(), employeeId, values.join(u','), income ? QVariant(*income) : none,
              corrected ? QVariant(*corrected) : none});
}

}  // namespace rv::db
