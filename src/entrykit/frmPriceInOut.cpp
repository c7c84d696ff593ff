/*
 * Asks for a new unit price for one line and answers it together with the amount it makes. result_
 * starts with the passed price and amount and proceeded false, and only imgProceed_Click
 * overwrites it, so any other way of closing reports the old values. typedPrice reads the new
 * price to four decimals and accepts only amounts above zero. txtNewPrice_Validate runs on Enter,
 * and again one event-loop turn after focus leaves the field; it either refreshes the total or
 * refuses the price with a box. validating_ keeps the focus changes caused by that box from
 * starting a second check.
 */
#include "entrykit/frmPriceInOut.h"
#include "platform/Modal.h"
#include "platform/MsgBox.h"
#include "platform/Vb.h"
#include "ui_frmPriceInOut.h"
#include <QKeyEvent>
#include <QTimer>

namespace rv {

frmPriceInOut::Result frmPriceInOut::Ask(const QString& itemDesc, qint16 itemQuantity, double itemPrice, double newItemPrice,
                                         double totalAmount, QWidget* parent) {
    frmPriceInOut dlg(itemDesc, itemQuantity, itemPrice, newItemPrice, totalAmount, parent);
    ShowModal(dlg);
    return dlg.result_;
}

frmPriceInOut::frmPriceInOut(const QString& itemDesc, qint16 itemQuantity, double itemPrice, double newItemPrice,
                             double totalAmount, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::frmPriceInOut>()) {
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(size());
    // Only result_ gets Currency values; the labels below format the passed doubles directly.
    result_.ItemPrice = Currency::fromDouble(itemPrice);
    result_.TotalAmount = Currency::fromDouble(totalAmount);
    ui->lblCaption->setText(QStringLiteral("Change In-Patient Price"));
    ui->lblDesc->setText(itemDesc);
    ui->lblOldPrice->setText(vb::Format(itemPrice, QStringLiteral("######00.00")));
    // Totals are later computed by reading this label back with vb::Val, so they use the quantity
    // as displayed.
    ui->lblQuantity->setText(vb::Format(itemQuantity, QStringLiteral("######0")));
    ui->txtNewPrice->setText(vb::Format(newItemPrice, QStringLiteral("#######0.00")));
    ui->txtTotalAmount->setText(vb::Format(totalAmount, QStringLiteral("######0.00")));
    ui->txtNewPrice->installEventFilter(this);
    ui->txtTotalAmount->installEventFilter(this);
    for (QLabel* l : {ui->imgProceed_0, ui->imgProceed_1}) {
        l->installEventFilter(this);
        l->setCursor(Qt::PointingHandCursor);
    }
}

frmPriceInOut::~frmPriceInOut() = default;

void frmPriceInOut::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    ui->txtNewPrice->setFocus();
    // The proposed price starts fully selected, so typing replaces it.
    ui->txtNewPrice->selectAll();
}

// The new price as typed, to the ten-thousandth a unit price keeps; none unless an amount above 0.
std::optional<Currency> frmPriceInOut::typedPrice() const {
    const TypedAmount t = readTypedAmount(ui->txtNewPrice->text(), 4);
    // Zero, a negative amount or unreadable text such as "abc" gives no price, which valid()
    // treats as invalid.
    if (!t.ok() || t.value <= Currency()) return std::nullopt;
    return t.value;
}

bool frmPriceInOut::valid() const { return typedPrice().has_value(); }

bool frmPriceInOut::txtNewPrice_Validate() {
    // A call that arrives while the refusal box is up answers true without checking, so no second
    // box can stack on the first.
    if (validating_) return true;
    if (valid()) {
        // The price taken, at the four decimals a unit price keeps where they rounded what was typed.
        const QString shown = readTypedAmount(ui->txtNewPrice->text(), 4).shown(ui->txtNewPrice->text(), 4);
        // The field is rewritten only when the four-decimal form differs from what was typed.
        if (shown != ui->txtNewPrice->text()) ui->txtNewPrice->setText(shown);
        ui->txtTotalAmount->setText(
            vb::Format((*typedPrice() * vb::Val(ui->lblQuantity->text())).toDouble(), QStringLiteral("########00.00")));
        return true;
    }
    validating_ = true;
    MsgBox(QStringLiteral("Please enter valid amount."), vbInformation, QStringLiteral("Message"));
    // The text put back is the old price as formatted in its label, not the new price proposed
    // when the dialog opened.
    ui->txtNewPrice->setText(ui->lblOldPrice->text());
    ui->txtNewPrice->setFocus();
    ui->txtNewPrice->selectAll();
    validating_ = false;
    return false;
}

void frmPriceInOut::imgProceed_Click() {
    // A refused price stops Proceed here, and the dialog stays open with the old price back in the
    // field.
    if (!txtNewPrice_Validate()) return;
    const Currency price = *typedPrice();
    const Currency amount = price * vb::Val(ui->lblQuantity->text());
    // The field now shows the amount's own Currency text, and the same amount goes into result_.
    ui->txtTotalAmount->setText(amount.toString());
    result_ = {true, price, amount};
    accept();
}

bool frmPriceInOut::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (enter && watched == ui->txtNewPrice) {
            // Moving focus here also raises a FocusOut on the new-price field, which queues the
            // deferred check; that check runs later on whatever text this call leaves.
            ui->txtTotalAmount->setFocus();
            txtNewPrice_Validate();
            return true;
        }
        if (enter && watched == ui->txtTotalAmount) {
            imgProceed_Click();
            return true;
        }
    }
    if (e->type() == QEvent::FocusOut && watched == ui->txtNewPrice && !validating_ && isVisible()) {
        // The zero-delay timer runs the check after the focus change has finished. The isVisible
        // test skips it while the dialog is hidden.
        QTimer::singleShot(0, this, [this] { txtNewPrice_Validate(); });
    }
    if (e->type() == QEvent::MouseButtonRelease && (watched == ui->imgProceed_0 || watched == ui->imgProceed_1)) {
        imgProceed_Click();
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

}  // namespace rv
