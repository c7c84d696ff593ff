#pragma once
#include <optional>
#include "platform/Currency.h"
#include <QDialog>
#include <memory>

namespace Ui {
class frmPriceInOut;
}

namespace rv {

// The price change of one line: the user types a new unit price and the dialog answers it with the new
// amount (whole quantity x new price, every decimal kept). Closing it without Proceed changes nothing.
class frmPriceInOut : public QDialog {
    Q_OBJECT
public:
    struct Result {
        bool proceeded = false;
        Currency ItemPrice;    // the new unit price (the actual price when not proceeded)
        Currency TotalAmount;  // the new amount (the amount passed in when not proceeded)
    };
    static Result Ask(const QString& itemDesc, qint16 itemQuantity, double itemPrice, double newItemPrice, double totalAmount,
                      QWidget* parent = nullptr);

    frmPriceInOut(const QString& itemDesc, qint16 itemQuantity, double itemPrice, double newItemPrice, double totalAmount,
                  QWidget* parent = nullptr);
    ~frmPriceInOut() override;
    const Result& result() const { return result_; }

    // The new-price check: a valid price shows the new total; any other text is refused with a box and
    // the actual price is put back.
    bool txtNewPrice_Validate();
    void imgProceed_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    bool valid() const;
    std::optional<Currency> typedPrice() const;
    std::unique_ptr<Ui::frmPriceInOut> ui;
    Result result_;
    bool validating_ = false;
};

}  // namespace rv
