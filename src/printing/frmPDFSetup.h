#pragma once
#include <QDialog>
#include <memory>

namespace Ui {
class frmPDFSetup;
}

namespace rv {

// The PDF settings: "UsePDF" and "PDFPrinter" of the program's "Settings".
class frmPDFSetup : public QDialog {
    Q_OBJECT
public:
    explicit frmPDFSetup(QWidget* parent = nullptr);
    ~frmPDFSetup() override;

    void Form_Load();
    void cmdOk_Click();
    void cmdUnload_Click();

private:
    std::unique_ptr<Ui::frmPDFSetup> ui;
};

}  // namespace rv
