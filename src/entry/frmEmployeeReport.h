#pragma once
#include "platform/FormDialog.h"
#include <QVariantList>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace rv {

// "Employee Medicines" report options: the summary of medicines charged to employees by company account
// or by business class, for all patients, out-patients or in-patients, over a range of dates. It stays
// open after a report for another choice.
class frmEmployeeReport : public FormDialog {
    Q_OBJECT
public:
    explicit frmEmployeeReport(QWidget* parent = nullptr);

    void chkBC_Click();
    // The company (index 0) or business-class (index 3) look-up of a box the user leaves.
    void txtAccount_Validate(int index);
    // OK: opens the report; Cancel closes.
    void optOptions_Click(int index);

    // The report file and the eight values the report takes, in order.
    QString reportFile() const;
    QVariantList reportValues() const;
    QLineEdit* account(int index) const { return txtAccount_[index]; }

protected:
    void Form_Load() override;

private:
    void companyLookUp();
    void businessClassLookUp();

    QCheckBox* chkBC_ = nullptr;
    QLineEdit* txtAccount_[4] = {};
    QPushButton *cmdFind_ = nullptr, *cmdBC_ = nullptr;
    QRadioButton *optAll_ = nullptr, *optOutPatient_ = nullptr, *optInPatient_ = nullptr;
    QDateEdit *dtpBeginningDate_ = nullptr, *dtpEndDate_ = nullptr;
};

}  // namespace rv
