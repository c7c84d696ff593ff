/*
 * Asks what to do about an over-stock quantity through three picture answers, each a pair of
 * labels: plain (_0) and lit (_1). selection_ holds the keyboard choice, which UpDown cycles
 * through 1 (proceed), 2 (find) and 3 (cancel) and Enter acts on; a mouse release on a pair
 * answers that pair directly. Every answer goes through answerWith, which stores the choice and
 * its log text in answer_ and accepts. answer_ starts as the cancel answer, so a dialog closed in
 * any other way answers "X".
 */
#include "entrykit/frmOverStock.h"
#include "platform/Modal.h"
#include "ui_frmOverStock.h"
#include <QKeyEvent>
#include <QMouseEvent>

namespace rv {

frmOverStock::Answer frmOverStock::Ask(QWidget* parent) {
    frmOverStock dlg(parent);
    ShowModal(dlg);
    return dlg.answer_;
}

frmOverStock::frmOverStock(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::frmOverStock>()) {
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(size());
    setMouseTracking(true);
    for (QLabel* l : {ui->imgProceed_0, ui->imgProceed_1, ui->imgFind_0, ui->imgFind_1, ui->imgCancel_0, ui->imgCancel_1}) {
        l->installEventFilter(this);
        l->setMouseTracking(true);
        l->setCursor(Qt::PointingHandCursor);
    }
    // selection_ starts at 0, so this first downward step sets it to 1 and lights Proceed when the
    // dialog opens.
    UpDown(false);
}

frmOverStock::~frmOverStock() = default;

void frmOverStock::highlight(QLabel* normal, QLabel* lit, bool on) {
    normal->setVisible(!on);
    lit->setVisible(on);
}

void frmOverStock::UpDown(bool up) {
    // The choice wraps around: up from 1 (or from the initial 0) gives 3, and down from 3 gives 1;
    // for example, 2 up gives 1 and 2 down gives 3.
    if (up) selection_ = selection_ <= 1 ? 3 : selection_ - 1;
    else selection_ = selection_ > 2 ? 1 : selection_ + 1;
    highlight(ui->imgProceed_0, ui->imgProceed_1, selection_ == 1);
    highlight(ui->imgFind_0, ui->imgFind_1, selection_ == 2);
    highlight(ui->imgCancel_0, ui->imgCancel_1, selection_ == 3);
}

void frmOverStock::answerWith(const char* choice, const char* log) {
    answer_ = {QString::fromLatin1(choice), QString::fromLatin1(log)};
    accept();
}

bool frmOverStock::event(QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(e)->key()) {
        case Qt::Key_Tab:
        // Tab and Backtab move between the three answers here, and returning true keeps them from
        // moving widget focus.
        case Qt::Key_Down: UpDown(false); return true;
        case Qt::Key_Up:
        case Qt::Key_Backtab: UpDown(true); return true;
        // Esc answers Cancel through answerWith, so the dialog is accepted with "X" rather than
        // rejected.
        case Qt::Key_Escape: imgCancel_Click(); return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (selection_ == 1) answerWith("1", "Proceed with Transaction");
            else if (selection_ == 2) imgFind_Click();
            else imgCancel_Click();
            return true;
        default: break;
        }
    }
    if (e->type() == QEvent::MouseMove) {
        // The pointer over the background shows every answer plain; the keyboard choice stays.
        highlight(ui->imgProceed_0, ui->imgProceed_1, false);
        highlight(ui->imgFind_0, ui->imgFind_1, false);
        highlight(ui->imgCancel_0, ui->imgCancel_1, false);
    }
    return QDialog::event(e);
}

bool frmOverStock::eventFilter(QObject* watched, QEvent* e) {
    auto pair = [&](QLabel* a, QLabel* b) { return watched == a || watched == b; };
    if (e->type() == QEvent::MouseButtonRelease) {
        if (pair(ui->imgProceed_0, ui->imgProceed_1)) imgProceed_Click();
        else if (pair(ui->imgFind_0, ui->imgFind_1)) imgFind_Click();
        else if (pair(ui->imgCancel_0, ui->imgCancel_1)) imgCancel_Click();
        // Every release on a watched label is consumed; only the six answer labels have this
        // filter installed.
        return true;
    }
    if (e->type() == QEvent::MouseMove) {
        // Hovering lights only the pair under the pointer; the other pairs keep their look until
        // the pointer crosses the background, and selection_ does not change.
        if (pair(ui->imgProceed_0, ui->imgProceed_1)) highlight(ui->imgProceed_0, ui->imgProceed_1, true);
        else if (pair(ui->imgFind_0, ui->imgFind_1)) highlight(ui->imgFind_0, ui->imgFind_1, true);
        else if (pair(ui->imgCancel_0, ui->imgCancel_1)) highlight(ui->imgCancel_0, ui->imgCancel_1, true);
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

}  // namespace rv
