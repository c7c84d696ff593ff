#pragma once
#include "platform/FormDialog.h"
#include "platform/db/Recordset.h"
#include <memory>

namespace Ui {
class frmSICancellation;
}

namespace rv {

class FlexGrid;

// Cancels one sales invoice: its items are reversed on the stock card and the invoice is marked
// cancelled, together. The cancel acts on the invoice loaded from the list, never on edited box text.
class frmSICancellation : public FormDialog {
    Q_OBJECT
public:
    explicit frmSICancellation(QWidget* parent = nullptr);
    ~frmSICancellation() override;

    db::Recordset LoadSIDetails();
    void FillItemGrid(const db::Recordset& rows);
    QString computeTotal(const QString& column) const;
    void ClearSIFields();
    // Shows the invoice chosen in the list (the list is shown by cmdFind_Click).
    void loadInvoice(const QString& number, const QString& payee);
    void cmdFind_Click();
    void cmdCancelSI_Click();
    void cmdClose_Click();
    const QString& loadedInvoice() const { return loaded_; }
    FlexGrid* grid() const;

protected:
    void Form_Load() override;

private:
    std::unique_ptr<Ui::frmSICancellation> ui;
    QString loaded_;
};

}  // namespace rv
