#pragma once
#include "platform/FormDialog.h"
#include <memory>

class QAction;

namespace Ui {
class frmSurcharge;
class frmSurchargeList;
}

namespace rv {

class FlexGrid;

// A surcharge: a percentage of an items price, issued on an SU slip that the customer pays at the cashier.
class frmSurcharge : public FormDialog {
    Q_OBJECT
public:
    explicit frmSurcharge(QWidget* parent = nullptr);
    ~frmSurcharge() override;

    bool SkipTotalOnce = false;

    void cmdNew_Click();
    void cmdCancel_Click();
    void cmdSave_Click();
    void cmdRevoke_Click();
    void mnuBrowse_Click();
    void ResetSurchargeForm(const QString& slip, bool newEnabled, bool revokeEnabled, bool slipEnabled);
    void FillPercentList();
    bool IsValidSurcharge();
    void ComputeSurchargeTotal();
    // The slip saved last; "" until one is.
    QString SaveSurcharge();
    static void PrintSurChargeslip(const QString& slip, const QString& reprint);

protected:
    void Form_Load() override;

private:
    std::unique_ptr<Ui::frmSurcharge> ui;
    QAction* mnuBrowse = nullptr;
};

// The unpaid, paid or revoked surcharge slips: reprint, revoke.
class frmSurchargeList : public FormDialog {
    Q_OBJECT
public:
    explicit frmSurchargeList(QWidget* parent = nullptr);
    ~frmSurchargeList() override;

    // Opened for revoking: only unpaid slips.
    void revokeOnly();
    void fillGrid();
    void optSurcharge_Click(int index);
    void cmdReprint_Click();
    void cmdRevoke_Click();
    FlexGrid* grid() const;

private:
    QString selectedSlip() const;
    std::unique_ptr<Ui::frmSurchargeList> ui;
};

}  // namespace rv
