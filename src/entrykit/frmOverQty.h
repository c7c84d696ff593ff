#pragma once
#include "platform/FormDialog.h"
#include <memory>

namespace Ui {
class frmOverQty;
}
class QLabel;

namespace rv {

// The large-quantity question ("Transaction Suspended"): the item, the quantity, the unit price and the
// value they make. Ask() answers 1 (the entries are correct) or 2 (change them); Esc, No and closing the
// window all answer 2.
class frmOverQty : public FormDialog {
    Q_OBJECT
public:
    static int Ask(const QString& drugName, double quantity, double unitPrice, QWidget* parent = nullptr);

    frmOverQty(const QString& drugName, double quantity, double unitPrice, QWidget* parent = nullptr);
    ~frmOverQty() override;
    int Choice() const { return choice_; }
    void imgYes_Click();
    void imgNo_Click();

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    std::unique_ptr<Ui::frmOverQty> ui;
    int choice_ = 2;
};

}  // namespace rv
