#pragma once
#include "platform/FormDialog.h"
#include <memory>

namespace Ui {
class frmBuildDiscount;
}

namespace rv {

// The four default rates (cash, employee, senior citizen, VAT), applied at once in the running program.
class frmBuildDiscount : public FormDialog {
    Q_OBJECT
public:
    explicit frmBuildDiscount(QWidget* parent = nullptr);
    ~frmBuildDiscount() override;

    void cmdSave_Click();
    bool SaveDiscount();

protected:
    void Form_Load() override;

private:
    std::unique_ptr<Ui::frmBuildDiscount> ui;
};

}  // namespace rv
