#pragma once
#include <QDialog>
#include <memory>

namespace Ui {
class frmChargeSlipCopies;
}

namespace rv {

// The number of copies of a charge slip. Settings mode (fromMain) shows the workstation user's stored
// count and saves the one chosen; print mode asks for this one print run and saves nothing. NumCopies is
// 0 until OK, so closing the window answers 0.
class frmChargeSlipCopies : public QDialog {
    Q_OBJECT
public:
    struct Property {
        static constexpr const char* fromMain = "fromMain";
        static constexpr const char* NumCopies = "NumCopies";
    };

    // Print mode: the copies for this print; 0 when the window was closed without OK.
    static int AskCopies(QWidget* parent = nullptr);
    // Settings mode: the stored count, changed when the user presses OK.
    static void EditStoredCopies(QWidget* parent = nullptr);

    explicit frmChargeSlipCopies(bool settingsMode, QWidget* parent = nullptr);
    ~frmChargeSlipCopies() override;

    bool fromMain = false;
    qint16 NumCopies = 0;

    void Form_Load();
    void UpDown_Change();
    void cmdOk_Click();
    void Form_Unload();

protected:
    void done(int r) override;

private:
    std::unique_ptr<Ui::frmChargeSlipCopies> ui;
};

}  // namespace rv
