#pragma once
#include "platform/FormDialog.h"
#include <memory>

namespace Ui {
class frmUnpostedCreditAdvise;
}

namespace rv {

class FlexGrid;

// "Unposted Credit Advise": the credit advice lines of one receipt (of one of its items when ItemID is
// given), pending or processed, and the reprint of the advice slip of the chosen line. Writes nothing.
class frmUnpostedCreditAdvise : public FormDialog {
    Q_OBJECT
public:
    explicit frmUnpostedCreditAdvise(QWidget* parent = nullptr);
    ~frmUnpostedCreditAdvise() override;

    QString ORNumber, ItemID;

    void cmdReprint_Click();
    FlexGrid* grid() const;

protected:
    void Form_Load() override;

private:
    std::unique_ptr<Ui::frmUnpostedCreditAdvise> ui;
};

}  // namespace rv
