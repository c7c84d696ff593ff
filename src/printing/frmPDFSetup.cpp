/*
 * A dialog that reads and writes "PDFPrinter" and "UsePDF" under the product title's "Settings".
 * The constructor loads both; OK saves both and closes, and the other button closes without
 * saving.
 */
#include "printing/frmPDFSetup.h"
#include "platform/AppError.h"
#include "platform/MsgBox.h"
#include "platform/Settings.h"
#include "platform/Vb.h"
#include "ui_frmPDFSetup.h"

namespace rv {

namespace {
const QString kSection = QStringLiteral("Settings");
}

frmPDFSetup::frmPDFSetup(QWidget* parent) : QDialog(parent), ui(new Ui::frmPDFSetup) {
    ui->setupUi(this);
    connect(ui->cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(ui->cmdUnload, &QPushButton::clicked, this, [this] { cmdUnload_Click(); });
    Form_Load();
}

// The unique_ptr frees the generated ui.
frmPDFSetup::~frmPDFSetup() = default;

void frmPDFSetup::Form_Load() {
    guardEvent(QStringLiteral("frmPDFSetup"), QStringLiteral("Form_Load"), [&] {
        ui->txtPDF->setText(
            GetSetting(kProductTitle, kSection, QStringLiteral("PDFPrinter"), QStringLiteral("PDFCreator")).toString());
        // Any stored value whose number is not 0 turns PDF on; it is written back as "1" or "0".
        const int use = static_cast<int>(vb::Val(GetSetting(kProductTitle, kSection, QStringLiteral("UsePDF"), 0).toString()));
        ui->chkPDF->setChecked(use != 0);
    });
}

void frmPDFSetup::cmdOk_Click() {
    guardEvent(QStringLiteral("frmPDFSetup"), QStringLiteral("cmdOk_Click"), [&] {
        SaveSetting(kProductTitle, kSection, QStringLiteral("PDFPrinter"), ui->txtPDF->text());
        SaveSetting(kProductTitle, kSection, QStringLiteral("UsePDF"),
                    ui->chkPDF->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        close();
    });
}

// Closes without saving, so the stored settings keep their previous values.
void frmPDFSetup::cmdUnload_Click() { close(); }

}  // namespace rv
