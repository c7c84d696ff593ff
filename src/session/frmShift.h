#pragma once
#include "platform/FormDialog.h"

namespace Ui {
class frmShift;
}
class QRadioButton;

namespace rv {

// Confirms the work shift (detected from the server's hour until the user has chosen one), fixes the
// workstation's dispensing location and, at client KQV, takes the checker and the next charge-slip
// number. It closes only through Select.
class frmShift : public FormDialog {
    Q_OBJECT
public:
    explicit frmShift(QWidget* parent = nullptr);
    ~frmShift() override;

    // The current shift (1 to 4; 0 before the first choice). It outlives the window: posting windows
    // read it to stamp what they post.
    static qint16 Shift();
    static void setShift(qint16 shift);
    // Property names the window registry passes in and hands back.
    struct Property {
        static inline const QString Shift = QStringLiteral("Shift");
    };

    void Form_Load() override;
    void cmdOk_Click();
    void cmdSearch_Click();
    void txtChargeSlip_KeyPress(int keyAscii);
    void txtCheckerID_KeyPress(int keyAscii);
    void optShift_Click();

    QRadioButton* optMain(int index) const;

public slots:
    void reject() override;  // there is no closing without Select

protected:
    void Form_QueryUnload(bool& cancel, UnloadMode mode) override;
    void Form_Unload() override;

private:
    void pick(int shift);
    bool SaveChargeSlip();

    Ui::frmShift* ui;
    qint16 entryShift_ = 0;
    QString loadedChargeSlip_;
};

}  // namespace rv
