#pragma once
#include <QDialog>
#include <memory>

namespace Ui {
class frmRequestKVRT;
}

namespace rv {

class FlexGrid;

// "Package Request Status": the sister system's package requests of a day with their lines; the
// pharmacist processes the selected request and its charge slip prints.
class frmRequestKVRT : public QDialog {
    Q_OBJECT
public:
    explicit frmRequestKVRT(QWidget* parent = nullptr);
    ~frmRequestKVRT() override;

    void Load_KVRTRequest();
    void Load_KVRTRequestDetails(const QString& chargeSlip);
    bool SavePackage(const QString& chargeSlip);

    void cmdRefresh_Click();
    void dtTransDate_Change();
    void optPending_Click();
    void txtSearchPackage_KeyDown(int keyCode);
    void grdList_Click();
    void grdList_EnterCell();
    void cmdProcess_Click();
    void cmdExit_Click();

    FlexGrid* header() const;
    FlexGrid* details() const;
    // Why the last SavePackage failed ("" when it ran).
    QString lastError() const { return lastError_; }

private:
    QString pendingFlag() const;
    QString currentSlip() const;
    void loadDetailsOfCurrent();

    std::unique_ptr<Ui::frmRequestKVRT> ui;
    QString lastError_;
    bool loading_ = false;
};

}  // namespace rv
