/*
 * A dialog for the workstation's label printer settings, stored under "Rivanta"/"Printer". The
 * constructor connects each button to its handler through guardEvent and then loads the stored
 * values into the fields. The hard-code check box is saved as soon as it is clicked, while font,
 * size, position and the text-line font are saved only by OK after the size passes validation. The
 * font button and the test print act on the shared Printer() object and store nothing.
 */
#include "printing/frmBarcodeSettings.h"
#include "common/Helpers.h"
#include "platform/AppError.h"
#include "platform/MsgBox.h"
#include "platform/Settings.h"
#include "platform/Vb.h"
#include "printing/PrinterObject.h"
#include "ui_frmBarcodeSettings.h"
#include <cmath>

namespace rv {

namespace {

// Every read and write in this dialog uses this fixed application and section.
const QString kApp = QStringLiteral("Rivanta");
const QString kSection = QStringLiteral("Printer");

// Returns the stored value as text, or the fallback when none is stored.
QString setting(const QString& key, const QString& fallback) {
    return GetSetting(kApp, kSection, key, fallback).toString();
}

}  // namespace

frmBarcodeSettings::frmBarcodeSettings(QWidget* parent) : QDialog(parent), ui(new Ui::frmBarcodeSettings) {
    ui->setupUi(this);
    const QString self = QStringLiteral("frmBarcodeSettings");
    // The inner lambda copies self and name, because the outer lambda's reference to self would
    // dangle once the constructor returns.
    auto on = [&](QAbstractButton* button, void (frmBarcodeSettings::*handler)(), const char* name) {
        connect(button, &QAbstractButton::clicked, this,
                [this, handler, self, name] { guardEvent(self, QString::fromLatin1(name), [&] { (this->*handler)(); }); });
    };
    on(ui->chkUseHardCode, &frmBarcodeSettings::chkUseHardCode_Click, "chkUseHardCode_Click");
    on(ui->cmdIDA, &frmBarcodeSettings::cmdIDA_Click, "cmdIDA_Click");
    on(ui->cmd39, &frmBarcodeSettings::cmd39_Click, "cmd39_Click");
    on(ui->cmdSetFont, &frmBarcodeSettings::cmdSetFont_Click, "cmdSetFont_Click");
    on(ui->cmdSetPrinter, &frmBarcodeSettings::cmdSetPrinter_Click, "cmdSetPrinter_Click");
    on(ui->cmdTestPrint, &frmBarcodeSettings::cmdTestPrint_Click, "cmdTestPrint_Click");
    on(ui->cmdOK, &frmBarcodeSettings::cmdOK_Click, "cmdOK_Click");
    // Runs last, after setupUi, so every field it fills already exists.
    guardEvent(self, QStringLiteral("Form_Load"), [this] { Form_Load(); });
}

frmBarcodeSettings::~frmBarcodeSettings() { delete ui; }

void frmBarcodeSettings::Form_Load() {
    // Checked only when the integer part is exactly 1: "1" and "1.9" check it, while "2" and "0"
    // do not.
    ui->chkUseHardCode->setChecked(std::trunc(vb::Val(setting(QStringLiteral("Barcode"), QStringLiteral("0")))) == 1);
    ui->txtFont->setText(setting(QStringLiteral("Font"), QStringLiteral("Code 128")));
    // A stored size that is not a number shows the default instead.
    const QString size = setting(QStringLiteral("FontSize"), QStringLiteral("25"));
    // Formatting with 'g' and 15 digits shows a stored "25.0" as "25".
    ui->txtSize->setText(vb::IsNumeric(size) ? QString::number(vb::NumericValue(size), 'g', 15) : QStringLiteral("25"));
    ui->txtTop->setText(setting(QStringLiteral("top"), QStringLiteral("200")));
    ui->txtLeft->setText(setting(QStringLiteral("left"), QStringLiteral("100")));
    ui->txtFontR->setText(setting(QStringLiteral("txtFontR"), QStringLiteral("Arial Narrow")));
    ui->txtSizeR->setText(setting(QStringLiteral("txtSizeR"), QStringLiteral("8")));
}

bool frmBarcodeSettings::SelectPrinter(const QString& printerName) {
    // The match is exact and case-sensitive against the installed printer names.
    const QStringList printers = InstalledPrinters();
    for (const QString& device : printers) {
        if (device == printerName) {
            SetCurrentPrinter(device);
            // The changed title is the only sign of success the user sees.
            setWindowTitle(QStringLiteral("Printer selected."));
            return true;
        }
    }
    return false;
}

void frmBarcodeSettings::chkUseHardCode_Click() {
    // Stored at the click, so closing the dialog without OK does not undo it.
    SaveSetting(kApp, kSection, QStringLiteral("Barcode"),
                ui->chkUseHardCode->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

// The button's own caption becomes the font name.
void frmBarcodeSettings::cmdIDA_Click() { ui->txtFont->setText(ui->cmdIDA->text()); }

void frmBarcodeSettings::cmd39_Click() { ui->txtFont->setText(QStringLiteral("FREE 3 OF 9")); }

void frmBarcodeSettings::cmdSetFont_Click() {
    // The caption then shows the name the printer reports back, so the user sees the font it took.
    Printer().setFontName(ui->txtFont->text());
    ui->cmdSetFont->setText(Printer().FontName());
}

void frmBarcodeSettings::cmdSetPrinter_Click() {
    // Without that printer nothing changes, and the user is told so.
    if (!SelectPrinter(QStringLiteral("Barcode"))) ShowInfoMessage(QStringLiteral("The printer Barcode is not installed."));
}

bool frmBarcodeSettings::validFontSize() const {
    const QString size = ui->txtSize->text();
    // "0", "-3" and "abc" fail; "12.5" passes.
    return vb::IsNumeric(size) && vb::NumericValue(size) > 0;
}

void frmBarcodeSettings::cmdTestPrint_Click() {
    if (!validFontSize()) {
        ShowInfoMessage(QStringLiteral("Invalid font size."));
        ui->txtSize->setFocus();
        return;
    }
    PrinterObject& printer = Printer();
    printer.setFontName(ui->txtFont->text());
    // The test uses the typed values, not the stored ones.
    printer.FontSize = static_cast<float>(vb::NumericValue(ui->txtSize->text()));
    printer.CurrentX = 100;
    printer.CurrentY = 100;
    printer.Print(QStringLiteral("*1234567890*"));
    QString failure;
    // A failure to finish the document is shown with the printer's own text.
    if (!printer.EndDoc(&failure)) MsgBox(failure, vbExclamation, kProductTitle);
}

void frmBarcodeSettings::cmdOK_Click() {
    if (ui->txtFont->text().isEmpty()) {
        ShowInfoMessage(QStringLiteral("Invalid font."));
        // An empty font is put back to the default before focus returns to it.
        ui->txtFont->setText(QStringLiteral("Code 128"));
        ui->txtFont->setFocus();
        return;
    }
    // A size of 0, below 0 or not a number would make unreadable labels; it is refused, not stored.
    if (!validFontSize()) {
        ShowInfoMessage(QStringLiteral("Invalid font size."));
        ui->txtSize->setFocus();
        return;
    }
    // Only font and size are checked; top, left and the text-line font and size are stored as
    // typed.
    SaveSetting(kApp, kSection, QStringLiteral("Font"), ui->txtFont->text());
    SaveSetting(kApp, kSection, QStringLiteral("FontSize"), ui->txtSize->text());
    SaveSetting(kApp, kSection, QStringLiteral("top"), ui->txtTop->text());
    SaveSetting(kApp, kSection, QStringLiteral("left"), ui->txtLeft->text());
    SaveSetting(kApp, kSection, QStringLiteral("txtFontR"), ui->txtFontR->text());
    SaveSetting(kApp, kSection, QStringLiteral("txtSizeR"), ui->txtSizeR->text());
    // The dialog closes only after every value has been saved.
    accept();
}

}  // namespace rv
