#pragma once
#include "platform/db/Recordset.h"
#include <QDialog>
#include <memory>

namespace Ui {
class frmListPharmaCommunication;
}

namespace rv {

class FlexGrid;

// "List Credit Memo Communication": the stations' return requests of a day by confirmation state; the
// pharmacist confirms a request when the goods are back, and prints its credit memo and the day's list.
class frmListPharmaCommunication : public QDialog {
    Q_OBJECT
public:
    explicit frmListPharmaCommunication(QWidget* parent = nullptr);
    ~frmListPharmaCommunication() override;

    // Read by the report of the printed list while the window is open.
    QString ReportType, ReportTitle;

    db::Recordset ShowDetails(int type, const QString& date, const QString& search);
    bool isValid(const QString& creditMemo, const QString& itemId);
    // Confirms every unconfirmed row of the request; answers the rows confirmed (0 when another
    // workstation confirmed it first).
    int Confirm_ReturnMeds(const QString& creditMemo, const QString& itemId);

    void cmdSearch_Click();
    void cmdConfirm_Click();
    void cmdPRINT_Click();
    void cmdExit_Click();
    void txtSearch_KeyPress(int keyAscii);
    FlexGrid* grid() const;

protected:
    void changeEvent(QEvent* e) override;

private:
    int listType() const;
    void alreadyConfirmed(const QString& creditMemo, const QString& item, const QString& description);

    std::unique_ptr<Ui::frmListPharmaCommunication> ui;
};

}  // namespace rv
