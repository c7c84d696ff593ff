#pragma once
#include <QDialog>

namespace Ui {
class frmMessageBoxBarCode;
}

namespace rv {

// "CODE NOT ACCEPTED": asked when a scanned code does not match the request line. The answer is left in
// the shared flags gBarcodeRetryScan, gBarcodeChangeRequest and gBarcodeCancelRequest.
class frmMessageBoxBarCode : public QDialog {
    Q_OBJECT
public:
    explicit frmMessageBoxBarCode(QWidget* parent = nullptr);
    ~frmMessageBoxBarCode() override;

    void Form_Load();
    void cmdRetry_Click();
    void cmdChange_Click();
    void cmdCancel_Click();
    void Command1_Click();

private:
    Ui::frmMessageBoxBarCode* ui;
};

}  // namespace rv
