#pragma once
#include <QDialog>
#include <array>

namespace Ui {
class frmUserSetting;
}
class QCheckBox;

namespace rv {

class FlexGrid;

// Grants the pharmacy's rights per employee: find the employee, load the rights, change them, save.
class frmUserSetting : public QDialog {
    Q_OBJECT
public:
    explicit frmUserSetting(QWidget* parent = nullptr);
    ~frmUserSetting() override;

    void Form_Load();
    void LoadEmployee(const QString& search);
    void LoadUserRights(const QString& employeeCode);
    // The employee code and the nine common rights (0 or 1) in the window's order; True when saved.
    bool SaveEmployeeSettings(const QString& employeeCode, const std::array<int, 9>& rights);

    void txtSearch_Change();
    void grdList_Click();
    void chkSelectAll_Click();
    void cmdSave_Click();
    void cmdClose_Click();

    // The employee whose rights the boxes show: Save applies them to this employee.
    const QString& LoadedEmployee() const { return loadedEmployee_; }
    FlexGrid* grid() const;

private:
    std::array<QCheckBox*, 9> commonBoxes() const;
    static int value(const QCheckBox* box);

    Ui::frmUserSetting* ui;
    QString loadedEmployee_;
};

}  // namespace rv
