#pragma once
#include <QDialog>

namespace Ui {
class frmBarcodeSettings;
}

namespace rv {

// The label printer settings of this workstation ("Rivanta"/"Printer"): barcode font, size and position,
// the font of the text lines, the choice of the "Barcode" printer and a test print.
class frmBarcodeSettings : public QDialog {
    Q_OBJECT
public:
    explicit frmBarcodeSettings(QWidget* parent = nullptr);
    ~frmBarcodeSettings() override;

    // Makes the first installed printer of that device name current; answers whether one was found.
    bool SelectPrinter(const QString& printerName);

    void Form_Load();
    void chkUseHardCode_Click();
    void cmdIDA_Click();
    void cmd39_Click();
    void cmdSetFont_Click();
    void cmdSetPrinter_Click();
    void cmdTestPrint_Click();
    void cmdOK_Click();

private:
    // A size the label printer can use: a number above 0.
    bool validFontSize() const;

    Ui::frmBarcodeSettings* ui;
};

}  // namespace rv
