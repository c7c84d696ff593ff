#pragma once
#include <QDialog>
#include <QString>
#include <memory>

namespace Ui {
class frmRefillList;
}

namespace rv {

class FlexGrid;

// The complete or revoked refill lines of the out-patient of the refill window, with their report.
class frmRefillList : public QDialog {
    Q_OBJECT
public:
    explicit frmRefillList(QWidget* parent = nullptr);
    ~frmRefillList() override;

    QString PatientID;
    void setPatient(const QString& idNum, const QString& name);

    void Form_Activate();
    void SetRefillGridHeaders();
    void LoadRefillList();
    void cmdPRINT_Click();
    void cmdExit_Click();
    QString status() const;
    FlexGrid* grid() const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    std::unique_ptr<Ui::frmRefillList> ui;
};

}  // namespace rv
