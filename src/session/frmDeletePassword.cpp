/*
 * Asks for an approving employee's code and password, checks them against the departments where
 * that employee holds approval rights, and on success records the code and accepts the dialog. Ask
 * builds a fresh dialog, optionally shrinks it to the validation height, shows it modally and then
 * reads OKCharge and VerifyID. Form_Activate clears both on construction and on every show, so a
 * dialog shown again starts without consent.
 */
#include "session/frmDeletePassword.h"
#include "common/LookupQueries.h"
#include "common/mdlMain.h"
#include "platform/AppError.h"
#include "platform/Geometry.h"
#include "platform/Modal.h"
#include "platform/MsgBox.h"
#include "platform/Vb.h"
#include "platform/db/Connection.h"
#include "platform/db/PasswordVerifier.h"
#include "ui_frmDeletePassword.h"
#include <QRegularExpression>

namespace rv {

frmDeletePassword::frmDeletePassword(QWidget* parent) : FormDialog(parent), ui(new Ui::frmDeletePassword) {
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    connect(ui->cmdEnter, &QPushButton::clicked, this, &frmDeletePassword::cmdEnter_Click);
    onEnterKey(ui->txtUserID, [this] { txtUserID_KeyPress(13); });
    onEnterKey(ui->txtPassword, [this] { txtPassword_KeyPress(13); });
    Form_Activate();
}

frmDeletePassword::~frmDeletePassword() { delete ui; }

// Callers work in twips; the widget's pixel height is converted both ways.
int frmDeletePassword::Height() const { return pixelsToTwips(height()); }
void frmDeletePassword::setHeight(int twips) { resize(width(), twipsToPixels(twips)); }

void frmDeletePassword::showEvent(QShowEvent* e) {
    FormDialog::showEvent(e);
    Form_Activate();
}

void frmDeletePassword::Form_Activate() {
    okCharge_ = false;
    verifyId_.clear();
    ui->txtUserID->setFocus();
}

bool frmDeletePassword::IsAcceptableCode(const QString& employeeCode) {
    // Examples: "A-12" and "emp.7" pass, while "-A", "A--1" and "" fail, because the first
    // character must be a letter or digit and a double hyphen is refused anywhere.
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9._-]*$"));
    return allowed.match(employeeCode).hasMatch() && !employeeCode.contains(QStringLiteral("--"));
}

bool frmDeletePassword::GetPassword(const QString& employeeCode, const QString& password) {
    // An empty password or a refused code answers false without any database query.
    if (!IsAcceptableCode(employeeCode) || password.isEmpty()) return false;
    db::Connection& c = SessionConnection();
    // The departments in which this employee holds both approval rights; the password is then checked
    // against those rows only.
    const QStringList departments = ApprovalDepartments(employeeCode);
    // An employee with no approval department is refused without the password being checked.
    if (departments.isEmpty()) return false;
    return db::verifyPassword(c, employeeCode, departments, password);
}

void frmDeletePassword::cmdEnter_Click() {
    guardEvent(QStringLiteral("frmDeletePassword"), QStringLiteral("cmdEnter_Click"), [&] {
        // Only the code is trimmed, so " E01 " is checked as "E01".
        const QString code = vb::Trim(ui->txtUserID->text());
        // The password exactly as typed, as the log-on window takes it.
        if (GetPassword(code, ui->txtPassword->text())) {
            okCharge_ = true;
            verifyId_ = code;
            accept();
            return;
        }
        // After a refusal the user stays in the dialog with focus in the password box, ready to
        // try again.
        MsgBox(QStringLiteral("Password not valid!"), vbInformation, kProductTitle);
        ui->txtPassword->setFocus();
    });
}

void frmDeletePassword::txtUserID_KeyPress(int keyAscii) {
    if (keyAscii == 13) ui->txtPassword->setFocus();
}

void frmDeletePassword::txtPassword_KeyPress(int keyAscii) {
    if (keyAscii == 13) cmdEnter_Click();
}

QString frmDeletePassword::Ask(bool validation) {
    frmDeletePassword dlg;
    if (validation) dlg.setHeight(kValidationHeight);
    ShowModal(dlg);
    // A dialog closed without approval answers an empty string.
    return dlg.OKCharge() ? dlg.VerifyID() : QString();
}

}  // namespace rv
