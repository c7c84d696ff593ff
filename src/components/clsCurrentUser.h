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
    db::Connection& SQLConnection() const;
    std::shared_ptr<db::Connection> SQLConnectionPtr() const { return conn_; }

    QString EmployeeCode() const { return employeeCode_; }
    QString EmployeeName() const { return employeeName_; }
    QString Position() const { return position_; }
    // What report files log on with; the embedded database needs no password, so none is held.
    QString ServerName() const;
    QString UserID() const { return employeeCode_; }
    QString ServerPassword() const { return QString(); }
    bool checkusersettings() const { return checkUserSettings_; }

    clsVOLMARClasses& VOLMARClasses() { return classes_; }

    // Tests log a user on without the dialog.
    void setSession(std::shared_ptr<db::Connection> c, const QString& code, const QString& name,
                    const QString& position, bool checkUserSettings);
    void logOff();

private:
    QString employeeCode_, employeeName_, position_;
    bool checkUserSettings_ = false;
    clsVOLMARClasses classes_;
};

}  // namespace rv::Volmar_User
