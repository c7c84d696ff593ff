/*
 * Shows the large-quantity question modally and reports the answer the user clicked. The
 * constructor fills the labels with the item, the quantity, the unit price and their product, and
 * routes the four Yes/No labels through this dialog's event filter. Each answer is a pair of
 * labels: a plain one (_0) and a lit one (_1). Moving the pointer over a pair lights it, and
 * moving it over the dialog's own background turns both pairs plain again. A mouse release on
 * either label of a pair sets choice_ and closes the dialog.
 */
#include "entrykit/frmOverQty.h"
#include "platform/Modal.h"
#include "platform/Vb.h"
#include "ui_frmOverQty.h"
#include <QKeyEvent>

namespace rv {

int frmOverQty::Ask(const QString& drugName, double quantity, double unitPrice, QWidget* parent) {
    frmOverQty dlg(drugName, quantity, unitPrice, parent);
    ShowModal(dlg);
    // choice_ starts at 2, so a dialog closed without clicking Yes or No still answers 2.
    return dlg.choice_;
}

frmOverQty::frmOverQty(const QString& drugName, double quantity, double unitPrice, QWidget* parent)
    : FormDialog(parent), ui(std::make_unique<Ui::frmOverQty>()) {
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(size());
    ui->lblLabel_0->setText(drugName);
    // 'g' with 15 significant digits drops trailing zeros, so 2.5 shows as "2.5" and 100 shows as
    // "100".
    ui->lblLabel_4->setText(QString::number(quantity, 'g', 15));
    ui->lblLabel_5->setText(vb::Format(unitPrice, QStringLiteral("#######.00")));
    // The value is unitPrice times quantity, computed in double before formatting; for example,
    // 12.5 × 4 gives 50.
    ui->lblLabel_6->setText(vb::Format(unitPrice * quantity, QStringLiteral("#######.00")));
    for (QLabel* l : {ui->imgYes_0, ui->imgYes_1, ui->imgNo_0, ui->imgNo_1}) {
        l->installEventFilter(this);
        l->setMouseTracking(true);
        l->setCursor(Qt::PointingHandCursor);
    }
    setMouseTracking(true);
    // Esc goes through imgNo_Click, so choice_ becomes 2 and the dialog is rejected, the same as
    // clicking No.
    onEscape([this] { imgNo_Click(); });
}

frmOverQty::~frmOverQty() = default;

void frmOverQty::imgYes_Click() {
    choice_ = 1;
    accept();
}

void frmOverQty::imgNo_Click() {
    choice_ = 2;
    reject();
}

bool frmOverQty::event(QEvent* e) {
    if (e->type() == QEvent::MouseMove) {
        ui->imgYes_0->show();
        ui->imgYes_1->hide();
        ui->imgNo_0->show();
        ui->imgNo_1->hide();
    }
    return FormDialog::event(e);
}

bool frmOverQty::eventFilter(QObject* watched, QEvent* e) {
    const bool yes = watched == ui->imgYes_0 || watched == ui->imgYes_1;
    const bool no = watched == ui->imgNo_0 || watched == ui->imgNo_1;
    if (e->type() == QEvent::MouseButtonRelease && (yes || no)) {
        yes ? imgYes_Click() : imgNo_Click();
        // Returning true consumes the release, so the label gets no other handling after the
        // dialog has closed.
        return true;
    }
    if (e->type() == QEvent::MouseMove && (yes || no)) {
        (yes ? ui->imgYes_0 : ui->imgNo_0)->hide();
        (yes ? ui->imgYes_1 : ui->imgNo_1)->show();
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

}  // namespace rv
