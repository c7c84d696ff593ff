#pragma once
#include "platform/FormDialog.h"
#include <QDateTime>
#include <memory>

namespace Ui {
class frmPatientList;
}

namespace rv {

class FlexGrid;

// The patient picker: registered in-patients (ListOption 3, current or previous confinements), cash
// transactions (5) or registered out-patients (any other value), filtered by a typed search text.
class frmPatientList : public FormDialog {
    Q_OBJECT
public:
    explicit frmPatientList(QWidget* parent = nullptr);
    ~frmPatientList() override;

    // In.
    QString SearchString;
    int ListOption = 0;
    // Out: isCancel stays True unless the user confirmed a row.
    bool isCancel = true;
    QString HospNumber, ORNumber, PatientsName;
    QDateTime TransDate;

    void PatientList(const QString& search, int kind);
    void PatientListCashReturn(const QString& search);
    void search();
    void cmdOK_Click();
    void cmdCancel_Click();
    FlexGrid* grid() const;

protected:
    void Form_Load() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    std::unique_ptr<Ui::frmPatientList> ui;
    bool loading_ = false;
    int upPresses_ = 0;
};

}  // namespace rv
