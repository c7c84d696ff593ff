#pragma once
#include <QDialog>

namespace Ui {
class frmOptions;
}

namespace rv {

// The two settings of the options component: the request-list refresh rate and the senior-citizen
// discount. Opened without blocking; OK saves, Escape or closing saves nothing.
class frmOptions : public QDialog {
    Q_OBJECT
public:
    explicit frmOptions(QWidget* parent = nullptr);
    ~frmOptions() override;

    void Form_Load();
    void cmdOk_Click();

    // The refresh rate as the window reads it: the leading number, nearest whole, ties to even, limited
    // to the 16-bit range the options are kept in.
    static qint16 ReadOption(const QString& text);

private:
    Ui::frmOptions* ui;
};

}  // namespace rv
