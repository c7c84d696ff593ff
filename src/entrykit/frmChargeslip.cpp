/*
 * Shows a saved document's number in a fixed-size tool window with a large font. ShowNumber stores
 * the number, runs Form_Load for the layout and the label text, then shows the dialog modally
 * until OK accepts it.
 */
#include "entrykit/frmChargeslip.h"
#include "common/clsPharmaSwitches.h"
#include "platform/Geometry.h"
#include "platform/Modal.h"
#include "ui_frmChargeslip.h"

namespace rv {

void frmChargeslip::ShowNumber(const QString& number, QWidget* parent) {
    frmChargeslip dlg(parent);
    dlg.Chargeslip = number;
    // Form_Load is called by hand after Chargeslip is set, because the label text comes from that
    // field.
    dlg.Form_Load();
    ShowModal(dlg);
}

frmChargeslip::frmChargeslip(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::frmChargeslip>()) {
    ui->setupUi(this);
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QFont f(QStringLiteral("Segoe UI"));
    f.setPointSize(36);
    ui->lblChargeSlip->setFont(f);
    setFixedSize(size());
    connect(ui->cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
}

frmChargeslip::~frmChargeslip() = default;

void frmChargeslip::Form_Load() {
    // Switch 22 raises the font to 48 points and widens the label, the window and the OK button's
    // position; the sizes are twips converted to pixels.
    if (IsPharmaSwitchOn(QStringLiteral("22"))) {
        QFont f = ui->lblChargeSlip->font();
        f.setPointSize(48);
        ui->lblChargeSlip->setFont(f);
        ui->lblChargeSlip->resize(twipsToPixels(8220), ui->lblChargeSlip->height());
        // The size is fixed again because the constructor fixed it at the smaller layout.
        setFixedSize(twipsToPixels(8430), height());
        ui->cmdOk->move(twipsToPixels(3255), ui->cmdOk->y());
    }
    ui->lblChargeSlip->setText(Chargeslip);
}

void frmChargeslip::cmdOk_Click() { accept(); }

}  // namespace rv
