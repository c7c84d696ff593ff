#pragma once
#include "components/Component.h"
#include <QDialog>
#include <QStringList>

class QLineEdit;
class QPushButton;

namespace rv {

class FlexGrid;

// What one picker lists: a statement whose two '?' take the typed text as a prefix pattern (code,
// then name), and the grid's headers; the first column is the code the picker answers.
struct PickListQuery {
    QString caption;
    QString sql;
    QStringList headers;
    QList<int> twips;
    QVariantList leadingParams;  // bound before the patterns
    int patternCount = 2;
};

// The modal list of the pickers: a search box over the rows that match it. OK, Enter or a double-click
// on a row picks its code; Esc or the close box picks nothing.
class frmPickList : public QDialog {
    Q_OBJECT
public:
    frmPickList(db::Connection& connection, PickListQuery query, const QString& start, QWidget* parent = nullptr);
    QString pickedCode() const { return picked_; }
    void search();

private:
    void pick();
    db::Connection& conn_;
    PickListQuery query_;
    QLineEdit* txtSearch_;
    FlexGrid* grdList_;
    QPushButton* cmdOK_;
    QString picked_;
};

// A picker component: ShowList shows its list modally and answers the chosen code, "" when cancelled.
class clsPicker : public clsComponent {
public:
    using clsComponent::clsComponent;
    virtual QString ShowList(const QString& start = QString());

protected:
    virtual PickListQuery query() const = 0;
};

}  // namespace rv
