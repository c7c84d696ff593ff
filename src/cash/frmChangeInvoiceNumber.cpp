/*
 * Lets the user set the next cash slip number. Form_Load puts SlipNumber in the box, where it
 * shows selected and focused, and every edit is turned to upper case. OK, by button or Enter,
 * first runs txtCashNumber_Validate: counters::CheckNextSlipNumber normalises and judges the text,
 * and each kind of refusal shows its own message. Then SetNextSlipNumber stores the number. On
 * success, SlipNumber, CancelledForm and EntrySaved tell the caller the outcome before the dialog
 * unloads.
 */
#include "cash/frmChangeInvoiceNumber.h"
#include "ui_frmChangeInvoiceNumber.h"
#include "charging/Counters.h"
#include "common/Helpers.h"
#include "platform/AppError.h"
#include "platform/MsgBox.h"

namespace rv {

namespace {
const QString kObject = QStringLiteral("frmChangeInvoiceNumber");
}

frmChangeInvoiceNumber::frmChangeInvoiceNumber(QWidget* parent) : FormDialog(parent), ui(std::make_unique<Ui::frmChangeInvoiceNumber>()) {
    ui->setupUi(this);
    // Every typed letter in upper case.
    connect(ui->txtCashNumber, &QLineEdit::textEdited, this, [this](const QString& t) {
        // setText moves the cursor to the end, so the position is saved and put back, letting
        // typing continue mid-text.
        const int pos = ui->txtCashNumber->cursorPosition();
        ui->txtCashNumber->setText(t.toUpper());
        ui->txtCashNumber->setCursorPosition(pos);
    });
    // Enter moves on to OK, which checks the number.
    onEnterKey(ui->txtCashNumber, [this] { guardEvent(kObject, QStringLiteral("cmdOk_Click"), [&] { cmdOk_Click(); }); });
    connect(ui->cmdOk, &QPushButton::clicked, this, [this] { guardEvent(kObject, QStringLiteral("cmdOk_Click"), [&] { cmdOk_Click(); }); });
}

frmChangeInvoiceNumber::~frmChangeInvoiceNumber() { unloadQuietly(); }

void frmChangeInvoiceNumber::Form_Load() { ui->txtCashNumber->setText(SlipNumber.trimmed()); }

void frmChangeInvoiceNumber::showEvent(QShowEvent* e) {
    FormDialog::showEvent(e);
    ui->txtCashNumber->selectAll();
    ui->txtCashNumber->setFocus();
}

bool frmChangeInvoiceNumber::txtCashNumber_Validate() {
    const counters::SlipNumber s = counters::CheckNextSlipNumber(ui->txtCashNumber->text());
    // An empty normalised text leaves what was typed in the box.
    if (!s.text.isEmpty()) ui->txtCashNumber->setText(s.text);
    ui->txtCashNumber->selectAll();
    switch (s.result) {
    case counters::SlipCheck::Ok: return true;
    case counters::SlipCheck::NotValid: ShowInfoMessage(QStringLiteral("Cash slip number is not valid. Pls Check!")); break;
    case counters::SlipCheck::Exists:
        MsgBox(QStringLiteral("Cash slip number already exists! Please check your series number."), vbInformation, QStringLiteral("Message"));
        break;
    case counters::SlipCheck::BelowIssued:
        MsgBox(QStringLiteral("Cash slip number is not above the last slip issued! Please check your series number."), vbInformation,
               QStringLiteral("Message"));
        break;
    }
    ui->txtCashNumber->setFocus();
    return false;
}

void frmChangeInvoiceNumber::cmdOk_Click() {
    if (!txtCashNumber_Validate()) return;
    // Checked again while the counter row is held, so no slip drawn meanwhile is overtaken.
    const counters::SlipNumber s = counters::SetNextSlipNumber(ui->txtCashNumber->text());
    if (s.result != counters::SlipCheck::Ok) {
        // Run again only to show why the number was refused; the refusal itself is already known.
        txtCashNumber_Validate();
        return;
    }
    // SlipNumber takes the stored, normalised form, not the raw text.
    SlipNumber = s.text;
    CancelledForm = false;
    EntrySaved = true;
    Unload();
}

}  // namespace rv
