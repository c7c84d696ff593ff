/*
 * Lets the cashier choose the sales-invoice number to use, and holds static helpers for the number
 * in use. That number is kept in mdlMain.gSISequenceNumber, tagged with the cashier's code in
 * mdlMain.gSISequenceEmployee. SISequenceNumber reads the stored number again through counters
 * whenever the tag differs from the current employee. advanceAfterSave moves it on to
 * counters::NextFreeSINumber after the number just used. The dialog shows the stored number on
 * load and warns about non-digit text as it changes. On OK it refuses non-digits, zero or a used
 * number, stores the typed number and closes, then opens frmCashEntry unless FromCashEntry is set.
 */
#include "cash/frmSISequence.h"
#include "ui_frmSISequence.h"
#include "charging/Counters.h"
#include "common/Helpers.h"
#include "common/mdlMain.h"
#include "platform/AppError.h"
#include "platform/MsgBox.h"
#include "platform/Vb.h"
#include "platform/WindowRegistry.h"
#include <QRegularExpression>

namespace rv {

namespace {
const QString kObject = QStringLiteral("frmSISequence");

// A whole number of digits only: signs, decimals and blanks would be read differently by each reader.
bool wholeNumber(const QString& text) {
    // One to nine digits after trimming: the empty box fails, and nine digits stay below 2^31, so
    // the number converts exactly through vb::Val and qint64.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    return digits.match(text.trimmed()).hasMatch();
}
}  // namespace

frmSISequence::frmSISequence(QWidget* parent) : FormDialog(parent), ui(std::make_unique<Ui::frmSISequence>()) {
    ui->setupUi(this);
    connect(ui->txtORNumber, &QLineEdit::textChanged, this, [this] {
        // loading_ suppresses the check while Form_Load writes the stored number into the box.
        if (!loading_) guardEvent(kObject, QStringLiteral("txtORNumber_Change"), [&] { txtORNumber_Change(); });
    });
    connect(ui->cmdOK, &QPushButton::clicked, this, [this] { guardEvent(kObject, QStringLiteral("cmdOK_Click"), [&] { cmdOK_Click(); }); });
    connect(ui->cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    // Enter in the number box runs the same guarded OK.
    onEnterKey(ui->txtORNumber, [this] { guardEvent(kObject, QStringLiteral("cmdOK_Click"), [&] { cmdOK_Click(); }); });
}

frmSISequence::~frmSISequence() { unloadQuietly(); }

QString frmSISequence::SISequenceNumber() {
    // Example: cashier A chose 150; after cashier B takes over, the codes differ, so B's stored
    // number is read and tagged with B's code before it is returned.
    if (mdlMain.gSISequenceEmployee != mdlMain.gEmployeeCode) setSISequence();
    return mdlMain.gSISequenceNumber;
}

void frmSISequence::setSISequenceNumber(const QString& number) {
    mdlMain.gSISequenceNumber = number;
    // The tag is what SISequenceNumber compares with the current employee code.
    mdlMain.gSISequenceEmployee = mdlMain.gEmployeeCode;
}

QString frmSISequence::getSISequence() {
    // Pads the stored number to six digits, for example 42 becomes "000042".
    return vb::Format(double(counters::StoredSISequence(mdlMain.gEmployeeCode)), QStringLiteral("000000"));
}

bool frmSISequence::checkSISequence(const QString& number) {
    // Leading zeros and blanks do not matter: " 00042" is checked as 42.
    return counters::IsSINumberUsed(qint64(vb::Val(vb::Trim(number))));
}

void frmSISequence::setSISequence() { setSISequenceNumber(getSISequence()); }

void frmSISequence::advanceAfterSave(const QString& usedNumber) {
    // Example: after "000123" is used, NextFreeSINumber(123) is stored as plain digits with no
    // padding.
    setSISequenceNumber(QString::number(counters::NextFreeSINumber(qint64(vb::Val(vb::Trim(usedNumber))))));
}

void frmSISequence::Form_Load() {
    // Set around the programmatic setText so that textChanged does not show the digits warning
    // during load.
    loading_ = true;
    ui->txtCashier->setText(mdlMain.gEmployeeName);
    ui->txtORNumber->setText(getSISequence());
    loading_ = false;
}

void frmSISequence::txtORNumber_Change() {
    // Runs on every change, so clearing the box also shows the message, because the pattern needs
    // at least one digit.
    if (!wholeNumber(ui->txtORNumber->text())) ShowInfoMessage(QStringLiteral("This entry can only contain numbers."));
}

void frmSISequence::cmdOK_Click() {
    const QString typed = ui->txtORNumber->text();
    // "0" and "000" pass the pattern, but vb::Val gives 0, so they are refused here.
    if (!wholeNumber(typed) || vb::Val(typed) < 1) {
        ShowInfoMessage(QStringLiteral("This entry can only contain numbers."));
        ui->txtORNumber->setFocus();
        return;
    }
    // A used number keeps the dialog open with focus back in the box; nothing is stored.
    if (checkSISequence(typed)) {
        MsgBox(QStringLiteral("SI Sequence Number already used."), vbOKOnly);
        ui->txtORNumber->setFocus();
        return;
    }
    // The number is stored as typed, minus blanks, so leading zeros such as "00150" are kept.
    setSISequenceNumber(typed.trimmed());
    CancelledForm = false;
    Unload();
    // The window unloads before the cash entry window opens.
    if (!FromCashEntry) openWindow(QStringLiteral("frmCashEntry"));
}

// Cancel stores nothing and leaves CancelledForm as it was.
void frmSISequence::cmdCancel_Click() { Unload(); }

}  // namespace rv
