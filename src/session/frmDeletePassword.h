#pragma once
#include "platform/FormDialog.h"

namespace Ui {
class frmDeletePassword;
}

namespace rv {

// A supervisor's consent at the moment of an action: the code and password of an employee of the
// pharmacy (15) or the administration (00) who holds both approval rights. The caller shows it modally
// and reads OKCharge and VerifyID; a height of 2400 twips hides the closed-bill note.
class frmDeletePassword : public FormDialog {
    Q_OBJECT
public:
    explicit frmDeletePassword(QWidget* parent = nullptr);
    ~frmDeletePassword() override;

    bool OKCharge() const { return okCharge_; }
    void setOKCharge(bool v) { okCharge_ = v; }
    QString VerifyID() const { return verifyId_; }
    void setVerifyID(const QString& v) { verifyId_ = v; }

    // The window's height in twips, as callers set it for the validation look.
    int Height() const;
    void setHeight(int twips);
    static constexpr int kValidationHeight = 2400;

    // True when the pair belongs to an authorised employee.
    bool GetPassword(const QString& employeeCode, const QString& password);
    // Employee codes that could change what the check asks are refused before any query.
    static bool IsAcceptableCode(const QString& employeeCode);

    void Form_Activate();
    void cmdEnter_Click();
    void txtUserID_KeyPress(int keyAscii);
    void txtPassword_KeyPress(int keyAscii);

    // Shows a fresh dialog (the validation look when asked) and answers the approving employee's
    // code, or "" when no consent was given.
    static QString Ask(bool validation);

protected:
    void showEvent(QShowEvent* e) override;

private:
    Ui::frmDeletePassword* ui;
    bool okCharge_ = false;
    QString verifyId_;
};

}  // namespace rv
