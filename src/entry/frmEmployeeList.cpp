/*
 * Builds a dialog that lists employees matching the search box and registers the chosen one as an
 * out-patient visit on the employee's account. Each change of the search text reloads the grid
 * through LoadEmployee. Register, Enter on the list or a double-click runs cmdRegister_Click,
 * which checks the account, saves the registration and keeps the new visit id in registered_.
 * Form_Load clears that id before each showing and seeds the search from Search. The event filter
 * moves focus between the box and the list with the arrow keys, counting Up presses on the list's
 * first row in upOnFirstRow_.
 */
#include "entry/frmEmployeeList.h"
#include "common/EmployeeCharges.h"
#include "common/clsEmployeeReg.h"
#include "common/mdlMain.h"
#include "platform/FlexGrid.h"
#include "platform/Keys.h"
#include "platform/MsgBox.h"
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace rv {

namespace {
// Headings of the grid's five columns; kFields names the record field shown under each heading in
// the same order, so the two lists must change together.
const QStringList kHeads{QStringLiteral("HospNum"), QStringLiteral("LastName"), QStringLiteral("FirstName"),
                         QStringLiteral("MiddleName"), QStringLiteral("Account # ")};
const char* const kFields[] = {"HospNum", "LastName", "FirstName", "MiddleName", "AccountNum"};
}  // namespace

frmEmployeeList::frmEmployeeList(QWidget* parent) : FormDialog(parent) {
    setObjectName(QStringLiteral("frmEmployeeList"));
    setWindowTitle(QStringLiteral("Employee List"));
    auto* v = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("&Search"), this);
    txtSearch_ = new QLineEdit(this);
    txtSearch_->setObjectName(QStringLiteral("txtSearch"));
    label->setBuddy(txtSearch_);
    top->addWidget(label);
    top->addWidget(txtSearch_, 1);
    v->addLayout(top);
    list_ = new FlexGrid(this);
    list_->setObjectName(QStringLiteral("flexMSHList"));
    list_->setMinimumSize(620, 300);
    // Row 0 holds the headings, so employees start at grid row 1.
    list_->setCols(5);
    list_->setRows(1);
    for (int c = 0; c < 5; ++c) list_->setTextMatrix(0, c, kHeads[c]);
    v->addWidget(list_, 1);
    auto* buttons = new QHBoxLayout;
    auto button = [&](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    QPushButton* reg = button("cmdRegister", QStringLiteral("&Register"));
    buttons->addStretch(1);
    QPushButton* ok = button("cmdOK", QStringLiteral("&OK"));
    QPushButton* cancel = button("cmdCancel", QStringLiteral("E&xit"));
    v->addLayout(buttons);
    connect(reg, &QPushButton::clicked, this, &frmEmployeeList::cmdRegister_Click);
    connect(list_, &QAbstractItemView::doubleClicked, this, &frmEmployeeList::cmdRegister_Click);
    // OK and Exit register nobody; Esc is the close box.
    connect(ok, &QPushButton::clicked, this, [this] { Unload(); });
    connect(cancel, &QPushButton::clicked, this, [this] { Unload(); });
    onEnterKey(list_, [this] { cmdRegister_Click(); });
    // Runs a fresh search on every change of the text, whether typed or set by Form_Load.
    connect(txtSearch_, &QLineEdit::textChanged, this, [this](const QString& t) { LoadEmployee(t); });
    // Down leaves the search box for the list; Up on the list's first row comes back.
    txtSearch_->installEventFilter(this);
    list_->installEventFilter(this);
    // A click on the first row, or with no current row, arms the count so that the next Up goes
    // back to the search box; a click on any other row clears it.
    connect(list_, &QAbstractItemView::clicked, this, [this] { upOnFirstRow_ = list_->currentIndex().row() <= 0 ? 1 : 0; });
    connect(list_, &FlexGrid::rowColChanged, this, [this](int row, int) {
        if (row != 1) upOnFirstRow_ = 0;
    });
    // textEdited comes only from typing, so the setText here does not trigger itself again, while
    // textChanged still reloads the list with the upper-cased text.
    connect(txtSearch_, &QLineEdit::textEdited, txtSearch_, [this](const QString& t) {
        if (t != t.toUpper()) txtSearch_->setText(t.toUpper());
    });
}

bool frmEmployeeList::eventFilter(QObject* watched, QEvent* event) {
    // Focus arriving on the first row arms the count, so a single Up then returns to the search
    // box.
    if (watched == list_ && event->type() == QEvent::FocusIn && list_->currentIndex().row() <= 0) upOnFirstRow_ = 1;
    // The select-all is queued to run after the focus change has finished, so the box's own cursor
    // placement on focus does not undo it.
    if (watched == txtSearch_ && event->type() == QEvent::FocusIn) QTimer::singleShot(0, txtSearch_, &QLineEdit::selectAll);
    if (event->type() != QEvent::KeyPress) return FormDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (watched == txtSearch_ && key == Qt::Key_Down && list_->isEnabled()) {
        list_->setFocus();
        return true;
    }
    // Up or PageUp on the first row is always swallowed: at count 1 it returns focus to the search
    // box and resets the count, otherwise it only raises the count. From 0, the first press makes
    // 1 and the second press leaves.
    if (watched == list_ && (key == Qt::Key_Up || key == Qt::Key_PageUp) && list_->currentIndex().row() <= 0) {
        if (upOnFirstRow_ == 1) {
            upOnFirstRow_ = 0;
            txtSearch_->setFocus();
        } else {
            ++upOnFirstRow_;
        }
        return true;
    }
    return FormDialog::eventFilter(watched, event);
}

void frmEmployeeList::Form_Load() {
    // Cleared on each showing so that registeredId() reports only a visit registered during this
    // showing.
    registered_.clear();
    // With no preset Search the list loads from the box's current text; otherwise setting the text
    // fires textChanged, which loads it.
    if (Search.isEmpty()) LoadEmployee(txtSearch_->text());
    else txtSearch_->setText(Search);
}

// A search that finds nobody leaves the list as it was.
void frmEmployeeList::LoadEmployee(const QString& text) {
    const db::Recordset rs = SearchEmployees(text);
    // An empty result returns before the grid is touched, so the previous rows stay.
    if (rs.empty()) return;
    // One row per record plus the heading row; 3 employees give 4 rows.
    list_->setRows(rs.RecordCount() + 1);
    for (int r = 0; r < rs.RecordCount(); ++r)
        for (int c = 0; c < 5; ++c) list_->setTextMatrix(r + 1, c, rs.at(r, QString::fromLatin1(kFields[c])).toString());
    // Model row 0 is grid row 1, the first employee, as cmdRegister_Click's +1 shows.
    list_->setCurrentIndex(list_->matrix()->index(0, 0));
}

void frmEmployeeList::cmdRegister_Click() {
    // The model row is one below the grid row that TextMatrix reads; with no current index, row
    // stays 0 and nothing is registered.
    const int row = list_->currentIndex().isValid() ? list_->currentIndex().row() + 1 : 0;
    // A row without a hospital number, such as the blank row of an empty list, registers nobody.
    if (row < 1 || list_->TextMatrix(row, 0).trimmed().isEmpty()) return;
    const QString hosp = list_->TextMatrix(row, 0), account = list_->TextMatrix(row, 4);
    clsEmployeeReg& reg = *mdlMain.gEmployeeReg;
    // The account must pass the "S" check before anything is saved; a failing one is reported and
    // the dialog closes with registered_ still empty.
    if (!reg.isValidAccount(account, QStringLiteral("S"))) {
        MsgBox(QStringLiteral("Account Not Valid, Employee doesnt have Advances Account"), vbInformation, QStringLiteral("MESSAGE"));
        Unload();
        return;
    }
    // Cleared so that the id read after SaveData can only be the one this save produced.
    reg.OPD_ID.clear();
    // When the save fails the dialog stays open and registered_ stays empty; CancelledForm is
    // cleared only on success.
    if (reg.SaveData(hosp, account, QStringLiteral("C"))) {
        registered_ = reg.OPD_ID;
        CancelledForm = false;
        Unload();
    }
}

}  // namespace rv
