#pragma once
#include "charging/ReturnPosting.h"
#include "entrykit/ChargeWindow.h"
#include "returns/ReturnSlip.h"
#include <QSet>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace rv {

// "Post Return": one return request a nursing station wrote for a patient. The lines come from the
// request; the pharmacist changes the quantities (never above what was issued), takes lines out, and
// posts the rest as one credit memo through PostReturnRequest, or cancels the whole request.
class frmPostReturn : public ChargeWindow {
    Q_OBJECT
public:
    explicit frmPostReturn(QWidget* parent = nullptr);
    ~frmPostReturn() override;

    enum Col { colNo = 0, colSlip = 1, colCode = 2, colDesc = 3, colBrand = 4, colIssued = 5, colQty = 6, colOnHand = 7,
               colAmount = 8, colStatus = 9, kCols = 10 };

    // Set by the opener before Form_Load: the patient (numeric: in-patient), the request number.
    QString IDNum, HospNum, CMSlip, PatientName;

    void Form_Load() override;
    void cmdRemoveItem_Click();
    // Cancel Request: the request's pending rows are deleted and the window closes.
    void cmdClearRow_Click() override;
    // The credit memo of the save ("" when nothing was posted).
    const QString& lastDocument() const { return lastDocument_; }
    bool inPatient() const;

protected:
    void loadWindow() override;
    QStringList renderLine(const ChargeLine& l) const override;
    void showTotals(TotalsStep step) override;
    bool commitQuantity(int row, const QString& text) override;
    bool moveOn(int row, int col) override;
    bool CanSaveRow(int row) const override;
    bool Save(int mode) override;
    void printSlip() override;
    void afterSave() override;
    void Form_QueryUnload(bool& cancel, UnloadMode mode) override;

private:
    void loadPatient();
    void loadDetails();
    bool checkSave();
    static QString lineKey(const QString& slip, const QString& item) { return slip.trimmed() + u'/' + item.trimmed(); }

    QLineEdit *txtIDNum_ = nullptr, *txtHospNum_ = nullptr, *txtPatientName_ = nullptr, *txtCMSlip_ = nullptr, *txtTotal_ = nullptr;
    QLabel* lblPatientType_ = nullptr;
    QPlainTextEdit* txtRemarks_ = nullptr;
    QString room_, doctorCode_, nurse_, lastDocument_;
    QSet<QString> returned_;  // "slip/item" of lines nothing is left to return of
    ReturnSlipArgs slip_;
};

}  // namespace rv
