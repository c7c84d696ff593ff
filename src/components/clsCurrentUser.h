#pragma once
#include "components/Component.h"
#include <QString>
#include <memory>

namespace rv::Volmar_User {

// The utility object of the session user component.
class clsVOLMARClasses {
public:
    int UseClasses = 0;
    void InitWithDB() {}
    // The part of the text before the first delimiter (the whole text when there is none).
    QString GetWord(const QString& text, const QString& delimiter) const;

    struct Barcode {
        // Writes the QR code of the text as a bitmap file at the path; answers whether it was written.
        bool GenerateQR(const QString& path, const QString& text) const;
    } objBarcode;
};

// The employee the session runs under: the one who logged on, until another employee takes the session
// over at the lock screen and replaces the whole record.
struct EmployeeRecord {
    QString code, name, position;
    QString rights;                  // the rights letters of the password table ("S": income summary)
    bool checkUserSettings = false;  // may open the rights window and the audit trail
};

// The session user component: logs the employee on and owns the session's one database connection.
class clsCurrentUser : public clsComponent {
public:
    clsCurrentUser() : clsComponent(QStringLiteral("Volmar_User.clsCurrentUser")) {}

    QString PasswordDeptCode;

    // The modal log-on dialog; returns when it closes.
    void ShowMain();
    // What the dialog's OK does: opens the session's database and checks the employee's password for
    // the department. On failure answers false and the message for the user.
    bool LogOn(const QString& employeeCode, const QString& password, QString* message = nullptr);
    // Where the session's database is: the setting "Rivanta"/"Database"/"ConnectionString", else the
    // embedded demo hospital in the user's data folder (built on first start).
    static QString configuredConnectionString();

    bool Connected() const;
    // The last log-on could not open the embedded database folder: the window already said why, in the
    // folder's own words.
    bool folderRefused() const { return folderRefused_; }
    // The last log-on reached the server, which refused this log-in a right on the hospital: the window said so.
    bool rightRefused() const { return rightRefused_; }
    db::Connection& SQLConnection() const;
    std::shared_ptr<db::Connection> SQLConnectionPtr() const { return conn_; }

    // The current employee (after a take-over, the one who took over).
    const EmployeeRecord& Current() const { return current_; }
    QString EmployeeCode() const { return current_.code; }
    QString EmployeeName() const { return current_.name; }
    QString Position() const { return current_.position; }
    bool checkusersettings() const { return current_.checkUserSettings; }
    // Makes the employee's row of the department the session's employee, replacing the whole record;
    // false (and nothing changed) when the department has no such employee.
    bool TakeOver(const QString& employeeCode, const QString& departmentCode);
    // What report files log on with; the embedded database needs no password, so none is held.
    QString ServerName() const;
    QString UserID() const { return logOnCode_; }
    QString ServerPassword() const { return QString(); }

    clsVOLMARClasses& VOLMARClasses() { return classes_; }

    // Tests log a user on without the dialog.
    void setSession(std::shared_ptr<db::Connection> c, const QString& code, const QString& name,
                    const QString& position, bool checkUserSettings);
    void logOff();

private:
    static bool readEmployee(db::Connection& c, const QString& code, const QString& department, EmployeeRecord& out);

    EmployeeRecord current_;
    QString logOnCode_;
    bool folderRefused_ = false;
    bool rightRefused_ = false;
    clsVOLMARClasses classes_;
};

}  // namespace rv::Volmar_User
