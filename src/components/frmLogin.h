#pragma once
#include <QDialog>

namespace Ui {
class frmLogin;
}

namespace rv::Volmar_User {

class clsCurrentUser;

// The log-on dialog of the session user component: employee code and password.
class frmLogin : public QDialog {
    Q_OBJECT
public:
    explicit frmLogin(clsCurrentUser& user, QWidget* parent = nullptr);
    ~frmLogin() override;

    void cmdOK_Click();
    void cmdCancel_Click();

private:
    // Shows the message whole: the window grows to its wrapped lines (a long refusal names a file).
    void showMessage(const QString& text);
    Ui::frmLogin* ui;
    clsCurrentUser& user_;
};

}  // namespace rv::Volmar_User
