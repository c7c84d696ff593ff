/*
 * Log-on dialog whose OK runs clsCurrentUser::LogOn with the typed code and password. During the
 * attempt, OK is disabled and a lock-wait notifier shows the waiting text in the message label.
 * Success accepts the dialog, while failure shows the message, clears the password and puts focus
 * back on it.
 */
#include "components/frmLogin.h"
#include "components/clsCurrentUser.h"
#include "platform/db/Connection.h"
#include "ui_frmLogin.h"
#include <QLabel>
#include <QLayout>

namespace rv::Volmar_User {

frmLogin::frmLogin(clsCurrentUser& user, QWidget* parent) : QDialog(parent), ui(new Ui::frmLogin), user_(user) {
    ui->setupUi(this);
    ui->lblMessage->clear();
    connect(ui->cmdOK, &QPushButton::clicked, this, &frmLogin::cmdOK_Click);
    connect(ui->cmdCancel, &QPushButton::clicked, this, &frmLogin::cmdCancel_Click);
}

frmLogin::~frmLogin() { delete ui; }

void frmLogin::cmdOK_Click() {
    QString message;
    ui->cmdOK->setEnabled(false);
    // A log-on that waits for another workstation's lock says so here.
    auto before = db::setLockWaitNotifier([this](bool waiting) { showMessage(waiting ? db::lockWaitText() : QString()); });
    bool ok = false;
    try {
        ok = user_.LogOn(ui->txtEmployeeCode->text(), ui->txtPassword->text(), &message);
    } catch (...) {
        db::setLockWaitNotifier(std::move(before));
        ui->cmdOK->setEnabled(true);
        throw;
    }
    db::setLockWaitNotifier(std::move(before));
    ui->cmdOK->setEnabled(true);
    if (ok) {
        accept();
        return;
    }
    showMessage(message);
    ui->txtPassword->clear();
    ui->txtPassword->setFocus();
}

void frmLogin::cmdCancel_Click() { reject(); }

void frmLogin::showMessage(const QString& text) {
    QLabel* label = ui->lblMessage;
    label->setText(text);
    // A top-level window does not follow a wrapped label's height by itself.
    label->setMinimumHeight(text.isEmpty() ? 0 : label->heightForWidth(label->width()));
    if (layout()) layout()->activate();
    if (height() < sizeHint().height()) resize(width(), sizeHint().height());
}

}  // namespace rv::Volmar_User
