#pragma once
#include "platform/FormDialog.h"
#include <memory>

namespace Ui {
class frmClearPatient;
}

namespace rv {

class ConsoleMonitors;

// "Clear Patient for Discharge": shows an admission's discharge notice and records the pharmacy's
// clearing with the pharmacist's remarks. A notice cleared already opens read-only.
class frmClearPatient : public FormDialog {
    Q_OBJECT
public:
    frmClearPatient(const QString& idNum, ConsoleMonitors* console = nullptr, QWidget* parent = nullptr);
    ~frmClearPatient() override;

    QString IDNum() const { return mIDNum; }
    // A notice record was found for the admission.
    bool hasRecord() const { return hasRecord_; }

    void cmdSave_Click();
    void cmdIgnore_Click();

protected:
    void Form_Load() override;
    void Form_Unload() override;

private:
    bool hasPendingCreditMemo(const QString& idNum) const;

    std::unique_ptr<Ui::frmClearPatient> ui;
    ConsoleMonitors* console_;
    QString mIDNum;
    bool hasRecord_ = false;
};

}  // namespace rv
