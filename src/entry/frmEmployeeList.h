#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace rv {

class FlexGrid;

// "Employee List": finds employees by name and registers the chosen one as a new out-patient visit on
// the employee's advances account. registeredId() is the visit registered by this showing, "" when
// the dialog was closed without one.
class frmEmployeeList : public QDialog {
    Q_OBJECT
public:
    explicit frmEmployeeList(QWidget* parent = nullptr);
    QString Search;
    void Form_Load();
    void LoadEmployee(const QString& text);
    void cmdRegister_Click();
    const QString& registeredId() const { return registered_; }
    FlexGrid* list() const { return list_; }

private:
    QLineEdit* txtSearch_ = nullptr;
    FlexGrid* list_ = nullptr;
    QString registered_;
};

}  // namespace rv
