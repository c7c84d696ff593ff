#pragma once
#include "platform/FormDialog.h"

class QCheckBox;
class QLineEdit;

namespace rv {

// "Report Range": the pharmacy cash sales of a range of sales-invoice numbers, in detail or summed.
// The window stays open after the report closes, ready for the other variant.
class frmSIRange : public FormDialog {
    Q_OBJECT
public:
    explicit frmSIRange(QWidget* parent = nullptr);

    void cmdOK_Click();
    void cmdClose_Click();

private:
    QLineEdit *txtStart_ = nullptr, *txtEnd_ = nullptr;
    QCheckBox* chkSummary_ = nullptr;
};

}  // namespace rv
