#pragma once
#include "platform/FormDialog.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace rv {

class FlexGrid;

// "Transcription Notes": the patients whose transcribed prescription orders wait at the pharmacy, the
// chosen patient's order remarks and transcription note; "P&rocess" hands the chosen patient to the
// opener through the properties.
class frmTranscription : public FormDialog {
    Q_OBJECT
public:
    explicit frmTranscription(QWidget* parent = nullptr);
    ~frmTranscription() override;

    // Filled by "P&rocess" from the chosen row; all emptied when the window loads.
    QString IDNum, RoomID, RequestBy, Address, Room, Station;
    bool Billed = false;  // the chosen patient's bill is closed

    void LoadList();
    void LoadRemarks(const QString& idNum);
    void cmdProcess_Click();
    void cmdPRINT_Click();
    void cmdClose_Click();
    FlexGrid* grid() const { return flexMSHList_; }

protected:
    void Form_Load() override;

private:
    void ClearGridList();
    QString cell(int col) const;

    FlexGrid* flexMSHList_ = nullptr;
    QCheckBox* chkSorted_ = nullptr;
    QLabel* lblRemarks_ = nullptr;
    QPushButton *cmdProcess_ = nullptr, *cmdPrint_ = nullptr, *cmdClose_ = nullptr;
};

}  // namespace rv
