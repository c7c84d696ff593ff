/*
 * Takes a billing reference number and checks it against the billing search procedure when focus
 * leaves the box. The first option passes the trimmed number and this window's report type to the
 * shared report window and shows it modally. The second option closes the dialog. An event filter
 * on the dialog and its children handles focus-out and key presses. Enter moves the focus, quotes
 * are dropped, and other printable characters typed into line edits are upper-cased.
 */
#include "printing/frmVerification.h"
#include "common/mdlMain.h"
#include "components/clsCurrentUser.h"
#include "platform/AppError.h"
#include "platform/MsgBox.h"
#include "platform/Vb.h"
#include "platform/db/Connection.h"
#include "printing/frmView.h"
#include "ui_frmVerification.h"
#include <QApplication>
#include <QKeyEvent>

namespace rv {

frmVerification::frmVerification(QWidget* parent) : FormDialog(parent), ui(new Ui::frmVerification) {
    ui->setupUi(this);
    connect(ui->optOptions_0, &QPushButton::clicked, this, [this] { optOptions_Click(0); });
    connect(ui->optOptions_1, &QPushButton::clicked, this, [this] { optOptions_Click(1); });
    installEventFilter(this);
    // The filter goes only on the children that exist after setupUi; widgets created later are not
    // filtered.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

frmVerification::~frmVerification() = default;

void frmVerification::txtRefNum_Validate(bool& cancel) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // The number goes to the procedure as a bound value, so no character of it can change the call.
        const db::Recordset rs =
            SessionConnection().call(QStringLiteral("Billing..sp_PARS_SearchRefNum"), {vb::Trim(ui->txtRefNum->text())});
        if (rs.empty()) {
            MsgBox(QStringLiteral("Document doesn't exist!"), vbInformation, QStringLiteral("Notification"));
            // cancel makes eventFilter put the focus back in the number box.
            cancel = true;
        }
    } catch (const std::exception& e) {
        // On failure the cursor is restored before the error box; on success it is restored after
        // the try. Either path restores it once.
        QApplication::restoreOverrideCursor();
        MsgBox(describe(e), vbCritical, QStringLiteral("Error"));
        return;
    }
    QApplication::restoreOverrideCursor();
}

void frmVerification::optOptions_Click(int index) {
    if (index == 0) {
        frmView& view = frmView::Instance();
        view.vlRefnum = vb::Trim(ui->txtRefNum->text());
        view.WhatReport = reportType_;
        view.Show(true);
    } else {
        close();
    }
}

int frmVerification::Form_KeyPress(int keyAscii) {
    if (keyAscii == 13) {
        focusNextChild();
        return 0;
    }
    if (keyAscii == '\'') return 0;
    // Any other key comes back upper-cased, e.g. 'a' (97) becomes 'A' (65).
    return QChar(keyAscii).toUpper().unicode();
}

bool frmVerification::eventFilter(QObject* watched, QEvent* event) {
    // validating_ stops re-entry: the message box shown during the check takes the focus and would
    // raise another FocusOut on the box.
    if (event->type() == QEvent::FocusOut && watched == ui->txtRefNum && !validating_) {
        auto* fe = static_cast<QFocusEvent*>(event);
        // Closing the window or switching to another program does not check the number.
        if (fe->reason() == Qt::ActiveWindowFocusReason || fe->reason() == Qt::PopupFocusReason) return false;
        validating_ = true;
        bool cancel = false;
        txtRefNum_Validate(cancel);
        validating_ = false;
        if (cancel) ui->txtRefNum->setFocus();
        return false;
    }
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    auto* k = static_cast<QKeyEvent*>(event);
    const bool textOrButton = qobject_cast<QLineEdit*>(watched) || qobject_cast<QAbstractButton*>(watched);
    if (!textOrButton) return false;
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        Form_KeyPress(13);
        return true;
    }
    auto* edit = qobject_cast<QLineEdit*>(watched);
    // The original key is consumed and Form_KeyPress's answer is inserted instead, so a quote
    // inserts nothing and 'a' inserts 'A'.
    if (edit && k->text().size() == 1 && k->text()[0].isPrint()) {
        const int c = Form_KeyPress(k->text()[0].unicode());
        if (c != 0) edit->insert(QString(QChar(c)));
        return true;
    }
    return false;
}

}  // namespace rv
