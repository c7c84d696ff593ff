#pragma once
#include "platform/FormDialog.h"
#include "platform/db/Recordset.h"
#include <memory>

namespace Ui {
class frmSIList;
}

namespace rv {

class FlexGrid;

// The sales-invoice picker of the cancellation window. Closing it without "Select Sales Invoice"
// chooses nothing (refnum stays empty).
class frmSIList : public FormDialog {
    Q_OBJECT
public:
    explicit frmSIList(QWidget* parent = nullptr);
    ~frmSIList() override;

    QString refnum, Payee, TransDate;
    double TotalAmount = 0, TotalDiscount = 0;

    db::Recordset LoadSIList();
    db::Recordset SearchSI(const QString& text);
    void FillSIGrid(const db::Recordset& rows);
    void cmdFind_Click();
    void cmdSelect_Click();
    FlexGrid* grid() const;

protected:
    void Form_Load() override;

private:
    std::unique_ptr<Ui::frmSIList> ui;
};

}  // namespace rv
