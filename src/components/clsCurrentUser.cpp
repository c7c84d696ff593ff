/*
 * Logs an employee on and holds the resulting session, plus a small utility object that splits
 * words and writes QR bitmaps. LogOn finds the database (the setting, else the RIVANTA_DATABASE
 * folder, else the app-data "database" folder), opens a connection and reads the employee's row
 * for the department. It then has the server check the password. Only a fully successful attempt
 * stores the connection, the employee record and the log-on code. Each attempt first clears the
 * folderRefused_ and rightRefused_ flags, and a failure then sets them to match the message.
 * TakeOver, setSession and logOff change the same session fields later.
 */
#include "components/clsCurrentUser.h"
#include "components/frmLogin.h"
#include "platform/AppError.h"
#include "platform/Modal.h"
#include "platform/Settings.h"
#include "platform/ToldError.h"
#include "platform/db/Connection.h"
#include "platform/db/OpenHook.h"
#include "platform/db/PasswordVerifier.h"
#include "platform/db/Postgres.h"
#include <QImage>
#include <QStandardPaths>
#include <qrcodegen/qrcodegen.hpp>

namespace rv::Volmar_User {

// For "ab,cd" with "," this gives "ab", and the whole text when the delimiter never occurs. An
// empty delimiter is returned as the whole text because indexOf would match it at 0 and give an
// empty word.
QString clsVOLMARClasses::GetWord(const QString& text, const QString& delimiter) const {
    if (delimiter.isEmpty()) return text;
    const int i = text.indexOf(delimiter);
    return i < 0 ? text : text.left(i);
}

bool clsVOLMARClasses::Barcode::GenerateQR(const QString& path, const QString& text) const {
    try {
        // Encoded as the label's QR picture is: one segment, lowest level raised while the version allows.
        const QByteArray utf8 = text.toUtf8();
        // The mask argument of -1 lets the library choose the mask. The 1..40 range takes the
        // smallest version that holds the text; when none does, the library throws, and the
        // handler below turns that into false.
        const auto qr = qrcodegen::QrCode::encodeSegments(qrcodegen::QrSegment::makeSegments(utf8.constData()),
                                                          qrcodegen::QrCode::Ecc::LOW, 1, 40, -1, true);
        const int border = 4, scale = 4;
        // The image is square and includes a quiet zone of 4 modules on each side. For example, a
        // version-1 code of 21 modules gives (21 + 8) * 4 = 116 pixels.
        const int size = (qr.getSize() + 2 * border) * scale;
        QImage img(size, size, QImage::Format_Mono);
        // In the mono palette, index 0 is white and index 1 is black. Filling with 0 makes the
        // whole image, border included, white before dark modules are drawn.
        img.setColor(0, qRgb(255, 255, 255));
        img.setColor(1, qRgb(0, 0, 0));
        img.fill(0);
        // Each dark module becomes a scale-by-scale black block, shifted right and down by the
        // border.
        for (int y = 0; y < qr.getSize(); ++y)
            for (int x = 0; x < qr.getSize(); ++x)
                if (qr.getModule(x, y))
                    for (int dy = 0; dy < scale; ++dy)
                        for (int dx = 0; dx < scale; ++dx)
                            img.setPixel((x + border) * scale + dx, (y + border) * scale + dy, 1);
        // The file is written as BMP whatever the path's extension, and false means it could not
        // be saved.
        return img.save(path, "BMP");
    } catch (const std::exception&) {
        return false;  // a text too long for any QR version
    }
}

// The order is the configured string first, then a folder named by the environment variable, then
// the app-data folder. Only the last two go through db::embeddedHospital.
QString clsCurrentUser::configuredConnectionString() {
    const QString configured = GetSetting(QStringLiteral("Rivanta"), QStringLiteral("Database"),
                                          QStringLiteral("ConnectionString"))
                                   .toString();
    if (!configured.isEmpty()) return configured;
    QString folder = qEnvironmentVariable("RIVANTA_DATABASE");
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/database");
    return db::embeddedHospital(folder);
}

namespace {

// The server refused a statement of the log-on for want of a right on the hospital (a schema, table or function of
// it): the server was reached, but this log-in may not use that hospital.
bool refusedForWantOfARight(const db::Connection& c, const std::exception& e) {
    // Any exception that is not a StatementError gives a null pointer here, so it never counts as
    // a refused right.
    const auto* statement = dynamic_cast<const db::StatementError*>(&e);
    // This only applies to PostgreSQL. 42501 is the SQLSTATE the server reports for a missing
    // privilege.
    return c.backend() == db::Backend::PostgreSQL && statement && statement->State == QLatin1String("42501");
}

// The log-in and database names are taken from the server itself. If that query also fails, they
// are read from the connection string instead.
QString noRightOnHospitalText(db::Connection& c) {
    QString login, database;
    try {
        const db::Recordset rs = c.query(QStringLiteral("SELECT current_user AS login, current_database() AS db"));
        login = rs.text(QStringLiteral("login"));
        database = rs.text(QStringLiteral("db"));
    } catch (const std::exception&) {
        const auto a = db::pg::parseAddress(c.ConnectionString());
        login = a.user;
        database = a.database;
    }
    return QStringLiteral("The server was reached, but the log-in \"%1\" has no right on the hospital in the database \"%2\". "
                          "If this workstation belongs to that hospital, its administrator gives the log-in the hospital's "
                          "workstation role; if not, the workstation's settings name the wrong database: correct the "
                          "connection string there.")
        .arg(login, database);
}

}  // namespace

// The steps are: trim and check the code, open the connection, read the employee row, then check
// the password. Each failure returns at once with its message, and a failure before the end leaves
// any earlier session in place.
bool clsCurrentUser::LogOn(const QString& employeeCode, const QString& password, QString* message) {
    auto fail = [&](const QString& m) {
        if (message) *message = m;
        return false;
    };
    const QString code = employeeCode.trimmed();
    if (code.isEmpty()) return fail(QStringLiteral("Please enter your employee code."));
    std::shared_ptr<db::Connection> c;
    QString connectionString;
    // Both flags are reset at the start so they describe only this attempt, whichever step fails.
    folderRefused_ = rightRefused_ = false;
    try {
        // Where no connection string is set, this opens (or builds) the embedded folder.
        connectionString = configuredConnectionString();
        c = db::Connection::open(connectionString);
    } catch (const std::exception& e) {
        // This is set only when the failed open was of the embedded folder, meaning the string was
        // empty or names an SQLite folder. A server that cannot be reached leaves it false.
        folderRefused_ = connectionString.isEmpty() || !db::Connection::sqliteFolder(connectionString).isEmpty();
        // Already in words (a database in use, a folder that cannot be written): the database answered.
        if (const auto* told = dynamic_cast<const ToldError*>(&e)) return fail(told->Description);
        return fail(QStringLiteral("The database cannot be reached.\n%1").arg(describe(e)));
    }
    // The department is PasswordDeptCode, or "15" while that is blank. The same single department
    // is used for the row read and the password check.
    const QStringList departments{PasswordDeptCode.isEmpty() ? QStringLiteral("15") : PasswordDeptCode};
    EmployeeRecord e;
    // A database that cannot be read now (another workstation holding it past the time-out, a damaged
    // file) is told in the log-on window.
    try {
        // The employee's row is read first: a log-in that may not read it is refused before the server's log-on
        // writes its session.
        if (!readEmployee(*c, code, departments.first(), e)) return fail(QStringLiteral("Invalid employee code or password."));
        // A wrong password and an unknown code give the same words. The exception is an account
        // whose password must be set again, which gets its own text.
        if (!db::logOn(*c, code, departments, password))
            return fail(db::passwordToSetAgain(*c, code, departments) ? db::passwordToSetAgainText()
                                                                       : QStringLiteral("Invalid employee code or password."));
    } catch (const ToldError& ex) {
        return fail(ex.Description);
    } catch (const std::exception& ex) {
        // Here c is open, since reaching this try required a successful open.
        if (refusedForWantOfARight(*c, ex)) {
            // The server's own words are for the administrator, in the log.
            qWarning("The log-on was refused for want of a right on the hospital: %s", qUtf8Printable(describe(ex)));
            rightRefused_ = true;
            return fail(noRightOnHospitalText(*c));
        }
        return fail(QStringLiteral("The database cannot be reached.\n%1").arg(describe(ex)));
    }
    // These three fields are stored only on full success.
    conn_ = c;
    current_ = e;
    logOnCode_ = e.code;
    return true;
}

// The code is trimmed here as well, so TakeOver callers may pass it untrimmed. On no row, out is
// left untouched and false is returned.
bool clsCurrentUser::readEmployee(db::Connection& c, const QString& code, const QString& department,
                                  EmployeeRecord& out) {
    const db::Recordset rs = c.query(QStringLiteral("SELECT EmployeeId, Name, Position, Rights, CheckUserSettings "
                                                    "FROM PASSWORD..tbpasswordmain WHERE EmployeeId = ? AND departmentid = ?"),
                                     {code.trimmed(), department});
    if (rs.empty()) return false;
    out = EmployeeRecord{rs.text(QStringLiteral("EmployeeId")).trimmed(), rs.text(QStringLiteral("Name")),
                         rs.text(QStringLiteral("Position")), rs.text(QStringLiteral("Rights")),
                         rs.flag(QStringLiteral("CheckUserSettings"))};
    return true;
}

// logOnCode_ is not changed, so UserID still answers the employee who logged on, while Current
// answers the one who took over.
bool clsCurrentUser::TakeOver(const QString& employeeCode, const QString& departmentCode) {
    EmployeeRecord e;
    if (!readEmployee(conn(), employeeCode, departmentCode, e)) return false;
    current_ = e;
    return true;
}

// The dialog's OK button calls LogOn on this same object, so a successful close leaves the session
// filled in.
void clsCurrentUser::ShowMain() {
    frmLogin dlg(*this);
    ShowModal(dlg);
}

// All three must hold: there is a connection, it is open, and an employee is set. logOff makes
// this false.
bool clsCurrentUser::Connected() const { return conn_ && conn_->isOpen() && !current_.code.isEmpty(); }

db::Connection& clsCurrentUser::SQLConnection() const { return conn(); }

// Without a connection this is an empty string.
QString clsCurrentUser::ServerName() const {
    return conn_ ? db::Connection::sqliteFolder(conn_->ConnectionString()) : QString();
}

// This sets the same three fields as a successful LogOn but reads no row, so rights stays empty.
void clsCurrentUser::setSession(std::shared_ptr<db::Connection> c, const QString& code, const QString& name,
                                const QString& position, bool checkUserSettings) {
    conn_ = std::move(c);
    current_ = EmployeeRecord{code, name, position, QString(), checkUserSettings};
    logOnCode_ = code;
}

// The two refusal flags are not reset here; they keep describing the last LogOn.
void clsCurrentUser::logOff() {
    conn_.reset();
    current_ = EmployeeRecord{};
    logOnCode_.clear();
}

}  // namespace rv::Volmar_User
