#include "entrykit/frmListDrugs.h"
#include "platform/Modal.h"
#include "ui_frmListDrugs.h"
#include <QKeyEvent>

namespace rv {

QString frmListDrugs::Ask(QWidget* parent) {
    frmListDrugs dlg(parent);
    ShowModal(dlg);
    return dlg.location_;
}

frmListDrugs::frmListDrugs(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::frmListDrugs>()) {
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    connect(ui->Command1, &QPushButton::clicked, this, &frmListDrugs::Command1_Click);
    ui->Option1_0->installEventFilter(this);
    ui->Option1_1->installEventFilter(this);
    ui->Option1_0->setFocus();
}

frmListDrugs::~frmListDrugs() = default;

void frmListDrugs::Command1_Click() {
    location_ = ui->Option1_0->isChecked() ? QStringLiteral("20") : QStringLiteral("109");
    accept();
}

bool frmListDrugs::eventFilter(QObject* watched, QEvent* e) {
    // A key that types a character on an option (Enter, Esc, a letter ...) confirms the selected option;
    // the arrow keys still move between the options.
    if (e->type() == QEvent::KeyPress && (watched == ui->Option1_0 || watched == ui->Option1_1)) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (!k->text().isEmpty()) {
            Command1_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

}  // namespace rv
