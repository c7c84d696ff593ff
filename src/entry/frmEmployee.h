#pragma once
#include "entrykit/ChargeWindow.h"
#include <QHash>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace rv {

// "Employee Medicines": charges pharmacy items to a hospital employee on the company account the
// employee belongs to, at the employee prices and discounts, within the account's credit limit. The
// lines post under one charge slip with the discount's billing line in one transaction; "Save and
// &Print" prints the employee charge slip.
class frmEmployee : public ChargeWindow {
    Q_OBJECT
public:
    explicit frmEmployee(QWidget* parent = nullptr);
    ~frmEmployee() override;

    enum Col {
        RowNo = 0, ItemCode, Description, BrandName, UnitOfMeasure, DosageFrequency, Quantity, StockOnHand, Amount, Remarks,
        UnitPrice, DiscountMark, DiscountAmount, GrossAmount, MarkupIn, MarkupOut, StockChoiceLog, FixedEmployeePrice, RateA,
        RateB, MarkupGroupPrice, MarkupGroupAmount, MDRPFlag, kCols
    };
    // The frame's names of the entry columns.
    static constexpr int colCode = ItemCode, colDosage = DosageFrequency, colQty = Quantity;

    void cmdHospNum_Click();
    void cmdAcctNum_Click();
    void txtAcctNum_KeyPress();  // Enter: the fringe question
    void chkFringe_Click();
    void chkTypeA_Click();
    void cmdApplyA_Click();
    void txtDiscount_LostFocus();
    // Client BEXTAL's price basis: the employee pays the unit cost (the margin over the selling price is
    // billed as the discount) or the out-patient selling price, with type A available.
    void optUnitCost_Click();
    void optIN_Click();
    QString GetDiscountCode() const;
    void PrintSave();
    bool Save(int mode) override;

    bool IsNewPatient() const { return newPatient_; }
    Currency totalDiscount() const { return discount_; }
    Currency totalNet() const { return net_; }

protected:
    void loadWindow() override;
    bool partyReady() override;
    PriceContext priceContext() const override;
    QStringList renderLine(const ChargeLine& l) const override;
    void showTotals(TotalsStep step) override;
    bool validateFirst() override;
    bool validateExtra() override;
    void preparePosting(PostingPolicy& policy, PostingDocument& doc, int mode) override;
    void arrangePosting(PostingDocument& doc) override;
    void printSlip() override;
    void clearHeader() override;
    void afterSave() override;
    bool findItem(const QString& code, ChargeLine& line) override;
    bool priceChangeAllowed(const ChargeLine&) const override { return false; }
    void gridReset() override;

private:
    struct ItemFigures {
        Currency fixedEmployee, rateA, rateB, markupGroupPrice, mdrpPrice, averageCost;
        double markupIn = 0, markupOut = 0;
        bool mdrp = false, senior = false;
    };
    void buildHeader();
    void showChargeSlip();
    void askFringe(bool thenLookUpAccount);
    void setFringe(bool on);
    void loadCredit();
    void applyTypeA(double rate);
    void applyKqv();
    void removeDiscounts();
    void applyPrice();
    bool unitCostBasis() const;
    void refreshTotals();
    bool discountOnLines() const;
    bool creditCheckApplies() const;

    QHash<QString, ItemFigures> figures_;
    QLineEdit *txtIDNum_ = nullptr, *txtAcctNum_ = nullptr, *txtDiscount_ = nullptr;
    QPushButton *cmdHospNum_ = nullptr, *cmdAcctNum_ = nullptr, *cmdApplyA_ = nullptr;
    QLabel *lblAccount0_ = nullptr, *lblAccount1_ = nullptr, *lblGross_ = nullptr, *lblDiscount_ = nullptr, *lblNet_ = nullptr;
    QLabel *lblCreditLimit_ = nullptr, *lblCredit_ = nullptr, *lblCreditTotal_ = nullptr, *lblTotalCredit_ = nullptr;
    QCheckBox *chkFringe_ = nullptr, *chkTypeA_ = nullptr;
    QComboBox* cmbA_ = nullptr;
    QGroupBox *typeA_ = nullptr, *frame5_ = nullptr;
    QRadioButton *optIN_ = nullptr, *optUnitCost_ = nullptr;
    bool newPatient_ = false, typeAApplied_ = false, credit_ = false, saveFailed_ = false;
    QString approver_;
    double typeARate_ = 0;
    // The rate the Discount box took (0 to 100), which prices a line and the totals, and the text the box
    // showed for it: a box whose text differs holds typing not read yet.
    Currency discountRate_;
    QString discountShown_;
    bool refusingDiscount_ = false;
    void showDiscount(const QString& text);
    void setRate(Currency rate);
    void priceAtRate();
    QString rateHeld(Currency& held) const;
    bool takeDiscount();
    bool discountPending() const;
    bool cellCommitAllowed(int row, int col) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    Currency gross_, discount_, net_, creditLimit_, chargesThisYear_;
    QString printName_, printSlip_, printAccount_, printAccountName_, printId_;
};

}  // namespace rv
