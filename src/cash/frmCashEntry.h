#pragma once
#include "charging/GsisRates.h"
#include "charging/CashAssessment.h"
#include "entrykit/ChargeWindow.h"
#include "platform/WindowRegistry.h"
#include <QHash>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QRadioButton;

namespace rv {

// "Assessment Entry": a pharmacy aide prices a cash customer's items, takes the VAT and the discount
// off, and saves them as an assessment the cashier collects; "Save && &Print" prints the slip.
class frmCashEntry : public ChargeWindow {
    Q_OBJECT
public:
    explicit frmCashEntry(QWidget* parent = nullptr);
    ~frmCashEntry() override;

    enum Col {
        colNo = 0, colCode = 1, colGeneric = 2, colDesc = 3, colBrand = 4, colUOM = 5, colUnit = 6, colCost = 7, colQty = 8,
        colStock = 9, colGross = 10, colVAT = 11, colTaxable = 12, colDiscount = 13, colAmount = 14, colCardDiscount = 15,
        kCols = 16
    };
    // The location whose stock and prices the window uses; the session's own location is left alone.
    static constexpr const char* kLocation = "20";

    // The discount choices of the header.
    void optNone_Click();
    void optSeniorCitizen_Click();
    void optManual_Click();
    void cboOthers_Click();
    void cmdComputeDisc_Click();
    void chkTypeA_Click();
    void cboClass_Click();
    void cmdApplyA_Click();
    void chkInPatient_Click();
    void chkOutPatient_Click();
    void cmdDocCode_Click();
    void cmdClearAll_Click();
    // Pre-numbered mode: the next slip's number changed through its own window.
    void mnuEditSequenceNumbers_Click();
    void mnuChangeSISequenceNum_Click();
    void chkEmployee_Click();
    void chkDialysis_Click();
    void chkTorvena_Click();
    void cmdPrintPreview_Click();

    // Who the customer is. mode 1: a miss opens the patient list; mode 2: a miss sets cancel.
    void ValidateIDNum(bool& cancel, int mode);
    // "TORVENA" for a patient on the plan, else "".
    static QString GetHospitalPlan(const QString& idNum);
    void txtIdNumber_Change();
    void txtPatName_KeyPress();
    void txtPatName_LostFocus();
    void cmdSearch_Click();
    void cmdSearchCard_Click();
    void cmdCard_Click();
    void UpdateSCPPWDIDVisibility();
    // The card data a row is saved with: the manufacturer's discount percent, else amount, with the card.
    struct CardInfo {
        double discount = 0;
        QString cardNum, cardTypeId;
    };
    CardInfo GetCardInfo(int row) const;
    const GsisRates& gsisRates() const { return gsisRates_; }
    // Leaving the refund box; false keeps the focus there.
    bool txtRefund_Validate();
    void setSISequenceNumber();
    bool salesInvoiceMode() const { return salesInvoice_; }

    // The discount the rows were last computed with.
    const cash::AssessmentDiscount& applied() const { return applied_; }
    bool CanSaveRow(int row) const override;
    bool Save(int mode) override;

protected:
    void loadWindow() override;
    // A walk-in's assessment is named by the name typed.
    QString documentText() const override;
    bool partyReady() override;
    PriceContext priceContext() const override;
    QStringList renderLine(const ChargeLine& l) const override;
    void showTotals(TotalsStep step) override;
    bool checkLines() override;
    bool validateExtra() override;
    std::optional<QString> postRows(const std::vector<int>& rows, int mode) override;
    void printSlip() override;
    void clearHeader() override;
    void gridReset() override;
    void lineCleared(int row) override;
    void afterSave() override;
    void quantityOptions(int row, QuantityOptions& options, QuantityInput& input) override;

private:
    // What a row carries besides its line: the item's flags and the assessed figures.
    struct RowInfo {
        QString generic;
        Currency cost, fixedPrice;
        bool seniorEligible = false, vatExempt = false, mdrp = false;
        cash::AssessedRow assessed;
        cash::Amount gross;
        Currency priceIn, priceOut;
        double cardDiscount = 0;                  // the card's discount of the item
        double macDiscPercent = 0, macDiscAmount = 0;  // the manufacturer's discount the item carries
    };
    struct Assessment {
        cash::AssessmentHeader header;
        std::vector<cash::AssessmentLine> lines;
    };
    // slipMarks: the SC/PWD ID and S2 number staged for a printed or previewed slip.
    Assessment assessment(const std::vector<int>& rows, bool slipMarks);
    void showFoundPatient(const QString& idNum);
    void fillCardDiscounts();
    void takeCard();
    bool takeRegisteredCard(const WindowResult& r);
    void recomputeNetRefund();
    void buildHeader();
    void clearInfo();
    void startLinesAgain();
    cash::AssessmentDiscount chosenDiscount() const;
    void showSeniorRate();
    cash::CashRounding rounding() const;
    bool patientTicked() const;
    // ValidateQuantity: every entered item has a quantity.
    bool validateQuantity();
    // Computes every row's VAT, discount and amount under the applied discount, and the totals.
    void computeAll();
    void setVatColumns();
    void fitFigures();
    std::vector<cash::RowState> rowStates() const;
    QString discountName() const;

    QHash<QString, RowInfo> info_;  // by item code: an item is entered once
    cash::AssessmentDiscount applied_;
    cash::DiscountLayout layout_ = cash::DiscountLayout::Options;
    bool noDiscountFrames_ = false;
    bool preNumbered_ = false;
    bool chargeAtCost_ = false;
    QString slipName_, slipDoctor_, slipDiscount_, slipMarker_, slipRoom_, slipIdNum_;
    bool slipInPatient_ = false;
    bool salesInvoice_ = false;
    bool lookingUp_ = false;
    bool idTyped_ = false;  // the id number was typed since its last look-up
    int savingMode_ = 0;  // 0 Save, 1 Save & Print, -1 preview
    QString patientRoomID_, previousLocation_;
    bool locationTaken_ = false;

    QCheckBox *chkInPatient_ = nullptr, *chkOutPatient_ = nullptr, *chkTypeA_ = nullptr;
    QLabel *lblCaption_ = nullptr;
    QLineEdit *txtPatName_ = nullptr, *txtIdNumber_ = nullptr, *txtHospNum_ = nullptr, *txtDoctorID_ = nullptr,
              *txtDoctor_ = nullptr, *txtSCNumber_ = nullptr, *txtCheckerID_ = nullptr, *txtCheckerName_ = nullptr,
              *txtDscRate_ = nullptr, *txtTotal_ = nullptr, *txtDiscount_ = nullptr, *txtRefNum_ = nullptr;
    QLabel* lblRefNum_ = nullptr;
    QGroupBox *fraMasterInfo_ = nullptr, *typeB_ = nullptr, *fraOthers_ = nullptr, *typeA_ = nullptr;
    QRadioButton *optNone_ = nullptr, *optSeniorCitizen_ = nullptr, *optManual_ = nullptr;
    QComboBox *cboOthers_ = nullptr, *cboClass_ = nullptr, *cmbA_ = nullptr;
    QPushButton *cmdComputeDisc_ = nullptr, *cmdApplyA_ = nullptr, *cmdClearAll_ = nullptr, *cmdDocCode_ = nullptr,
                *cmdSearch_ = nullptr, *cmdSearchCard_ = nullptr, *cmdCard_ = nullptr, *cmdPrintPreview_ = nullptr,
                *cmdIdnum_ = nullptr;
    QCheckBox *chkDialysis_ = nullptr, *chkTorvena_ = nullptr, *chkEmployee_ = nullptr;
    QLineEdit *txtRoom_ = nullptr, *txtMarvoCard_ = nullptr, *txtCardHolder_ = nullptr, *txtSCPWDID_ = nullptr,
              *txtS2Number_ = nullptr, *txtRefund_ = nullptr, *txtAmountNetRefund_ = nullptr, *txtGSISNumber_ = nullptr;
    QLabel *lblAge_ = nullptr, *lblMarkUp_ = nullptr, *lblHospitalPlan_ = nullptr, *lblCardTypeID_ = nullptr,
           *lblCardType_ = nullptr, *lblSCPWDID_ = nullptr, *lblS2Number_ = nullptr, *lblRefund_ = nullptr,
           *lblNetOfRefund_ = nullptr, *lblGSISNumber_ = nullptr, *lblSCNumber_ = nullptr;
    QGroupBox *frame5_ = nullptr, *fraClass_ = nullptr, *frame6_ = nullptr;
    QPushButton* mnuChangeSISequenceNum_ = nullptr;
    QMenuBar* mnuBar_ = nullptr;
    GsisRates gsisRates_;
};

}  // namespace rv
