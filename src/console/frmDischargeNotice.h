#pragma once
#include "platform/FormDialog.h"
#include <QIcon>
#include <memory>

namespace Ui {
class frmDischargeNotice;
}

namespace rv {

class ConsoleMonitors;

// "Discharge Notice": the pharmacy's discharge notices with their clearing state. Select gives back the
// admission of a notice that may be cleared (none while the admission has pending requests).
class frmDischargeNotice : public FormDialog {
    Q_OBJECT
public:
    explicit frmDischargeNotice(ConsoleMonitors* console = nullptr, QWidget* parent = nullptr);
    ~frmDischargeNotice() override;

    QString IDNum() const { return mIDNum; }
    bool Valid() const { return mValid; }
    bool CheckPending(const QString& idNum);

    void cmdSelect_Click();
    void cmdClose_Click();
    void cmdPRINT_Click();

    // The images of the list's status icons: "clear" and "open".
    static QIcon statusImage(const QString& key);

protected:
    void done(int r) override;
    void Form_Load() override;
    void Form_Unload() override;

private:

    std::unique_ptr<Ui::frmDischargeNotice> ui;
    ConsoleMonitors* console_;
    QString mIDNum;
    bool mValid = false;
};

}  // namespace rv
