#pragma once
#include "platform/FormDialog.h"
#include <memory>

class QLineEdit;

namespace Ui {
class frmPatlist;
}

namespace rv {

class FlexGrid;

// "Patient List": admitted patients whose request labels can be printed again. A double-click opens the
// request window for the patient and station; for client QEZ in reprint mode ("RP") it only reprints.
class frmPatlist : public FormDialog {
    Q_OBJECT
public:
    explicit frmPatlist(QWidget* parent = nullptr);
    ~frmPatlist() override;

    void cmdSearch_Click();
    void flexMSHList1_dblClick();
    // The first column from position 1 whose header is `name` (case ignored); -1 when none is.
    int GetColumn(const QString& name) const;
    void SetColWidth(const QString& name, int twips);

    FlexGrid* grid() const;
    QLineEdit* txtIndicator() const;
    QLineEdit* txtSearch() const;

private:
    void resetGrid();
    std::unique_ptr<Ui::frmPatlist> ui;
};

}  // namespace rv
