/*
 * Asks for a charge slip copy count in a fixed-size dialog whose text box and spinner are kept in
 * step. The constructor records the mode and runs Form_Load, which shows the stored count in
 * settings mode or 1 in print mode. OK either saves the typed count to the Pharma Module settings
 * or keeps it in NumCopies, which AskCopies returns.
 */
#include "entrykit/frmChargeSlipCopies.h"
#include "common/Helpers.h"
#include "platform/Modal.h"
#include "platform/Settings.h"
#include "platform/Vb.h"
#include "ui_frmChargeSlipCopies.h"

namespace rv {

int frmChargeSlipCopies::AskCopies(QWidget* parent) {
    frmChargeSlipCopies dlg(false, parent);
    ShowModal(dlg);
    // This is 0 after any close without OK, since Form_Load sets it to 0 and only cmdOk_Click
    // changes it.
    return dlg.NumCopies;
}

void frmChargeSlipCopies::EditStoredCopies(QWidget* parent) {
    frmChargeSlipCopies dlg(true, parent);
    ShowModal(dlg);
}

frmChargeSlipCopies::frmChargeSlipCopies(bool settingsMode, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::frmChargeSlipCopies>()) {
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(size());
    fromMain = settingsMode;
    connect(ui->UpDown, &QSpinBox::valueChanged, this, [this] { UpDown_Change(); });
    connect(ui->cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    Form_Load();
}

frmChargeSlipCopies::~frmChargeSlipCopies() = default;

void frmChargeSlipCopies::Form_Load() {
    NumCopies = 0;
    // Print mode always starts at one copy.
    const int shown = fromMain ? GetChargeSlipCopies(false) : 1;
    ui->txtCopies->setText(QString::number(shown));
    // The spinner goes on from the count shown, so its first click moves that count by one.
    const QSignalBlocker quiet(ui->UpDown);
    ui->UpDown->setValue(shown);
}

void frmChargeSlipCopies::UpDown_Change() { ui->txtCopies->setText(QString::number(ui->UpDown->value())); }

void frmChargeSlipCopies::cmdOk_Click() {
    // The text box is read, not the spinner, so a count typed by hand is what counts.
    const double value = vb::Val(ui->txtCopies->text());
    if (fromMain)
        SaveSetting(QStringLiteral("Pharma Module"), QStringLiteral("Settings"), QStringLiteral("ChargeSlipCopies"),
                    QString::number(vb::CInt(value)));
    else
        NumCopies = static_cast<qint16>(vb::CInt(value));
    accept();
}

void frmChargeSlipCopies::Form_Unload() { fromMain = false; }

void frmChargeSlipCopies::done(int r) {
    // Every close, by OK or otherwise, passes here and resets fromMain.
    Form_Unload();
    QDialog::done(r);
}

}  // namespace rv
