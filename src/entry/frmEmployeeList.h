#pragma once
#include "platform/FormDialog.h"

class QLineEdit;
class QPushButton;

namespace rv {

class FlexGrid;

// "Employee List": finds employees by name and registers the chosen one as a new out-patient visit on
// the employee's advances account. registeredId() is the visit registered by this showing, "" when
// the dialog was closed without one.
class frmEmployeeList : public FormDialog {
    Q_OBJECT
public:
    explicit frmEmployeeList(QWidget* parent = nullptr);
    QString Search;  // set before the showing
    void LoadEmployee(const QString& text);
    void cmdRegister_Click();
    const QString& registeredId() const { return registered_; }
    FlexGrid* list() const { return list_; }

protected:
    void Form_Load() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* txtSearch_ = nullptr;
    FlexGrid* list_ = nullptr;
    QString registered_;
    int upOnFirstRow_ = 0;  // Up presses on the list's first row; the second (or the first after a click) leaves
};

}  // namespace rv
