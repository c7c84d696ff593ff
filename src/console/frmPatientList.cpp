/*
 * Picks a patient or a cash transaction from a grid that the global assess-info object fills
 * according to ListOption. The choice is handed back through public fields. With auto search on,
 * which Form_Load sets, every text change, and every radio click, reloads the grid; with it off,
 * the Search button or Enter does. cmdOK_Click copies the current row into HospNumber, or for
 * ListOption 5 into ORNumber, PatientsName and TransDate, then clears isCancel and unloads. Cancel
 * and Escape unload with isCancel left true. The event filter turns typed letters into capitals
 * and moves focus between the search box and the grid with the arrow keys.
 */
#include "console/frmPatientList.h"
#include "common/Helpers.h"
#include "common/clsAssessInfo.h"
#include "common/mdlMain.h"
#include "platform/FlexGrid.h"
#include "platform/Geometry.h"
#include "platform/Vb.h"
#include "ui_frmPatientList.h"
#include <QApplication>
#include <QKeyEvent>

namespace rv {

namespace {
// The cursor is restored on every way out of a load, including an exception.
struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};
}  // namespace

frmPatientList::frmPatientList(QWidget* parent) : FormDialog(parent), ui(std::make_unique<Ui::frmPatientList>()) {
    ui->setupUi(this);
    // With auto search on, the Search button is disabled because typing already searches.
    connect(ui->chkAuto, &QCheckBox::toggled, this, [this](bool on) { ui->cmdSearch->setEnabled(!on); });
    connect(ui->cmdSearch, &QPushButton::clicked, this, [this] { search(); });
    // loading_ stops searches set off while Form_Load is still preparing the window.
    connect(ui->txtSearch, &QLineEdit::textChanged, this, [this] {
        if (ui->chkAuto->isChecked() && !loading_) search();
    });
    // Radio clicks search only in auto mode; otherwise the new choice applies at the next Search.
    for (QRadioButton* o : {ui->optCurrent, ui->optPrevious})
        connect(o, &QRadioButton::clicked, this, [this] {
            if (ui->chkAuto->isChecked()) search();
        });
    onEnterKey(ui->txtSearch, [this] { search(); });
    onEnterKey(ui->flexMSHList, [this] { cmdOK_Click(); });
    connect(ui->flexMSHList, &QAbstractItemView::doubleClicked, this, [this] { cmdOK_Click(); });
    connect(ui->cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(ui->cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    onEscape([this] { cmdCancel_Click(); });
    ui->txtSearch->installEventFilter(this);
    // Up on the first row leaves the grid at once after a click there, at the second press after arriving
    // there with the arrows (so a key held down does not jump out of the list).
    FlexGrid* g = ui->flexMSHList;
    // The grid gets key and focus events, while mouse releases arrive through its viewport, so
    // both objects are filtered.
    g->installEventFilter(this);
    g->viewport()->installEventFilter(this);
    // Leaving row 1 resets the counter, so the next arrival at row 1 starts counting Up presses
    // from zero.
    connect(g, &FlexGrid::rowColChanged, this, [this](int row, int) {
        if (row != 1) upPresses_ = 0;
    });
}

frmPatientList::~frmPatientList() { unloadQuietly(); }

FlexGrid* frmPatientList::grid() const { return ui->flexMSHList; }

void frmPatientList::Form_Load() {
    // isCancel is set at load, so a window closed without OK reads as cancelled.
    isCancel = true;
    loading_ = true;
    ui->chkAuto->setChecked(true);
    ui->cmdSearch->setEnabled(false);
    ui->Frame1->setVisible(false);
    // The frame is shown only for ListOption 3; options 3 and 5 also get their own titles.
    if (ListOption == 3) {
        setWindowTitle(QStringLiteral("PatientList (Registered IN-PATIENT)"));
        ui->Frame1->setVisible(true);
    } else if (ListOption == 5) {
        setWindowTitle(QStringLiteral("PatientList (Cash Transaction)"));
    } else {
        setWindowTitle(QStringLiteral("PatientList (Registered OUT-PATIENT)"));
    }
    loading_ = false;
    // A caller's text is searched through the auto search its change sets off.
    if (SearchString.isEmpty()) search();
    else ui->txtSearch->setText(SearchString);
}

// Typed letters go in as capitals; text put in by the caller keeps its case.
bool frmPatientList::eventFilter(QObject* watched, QEvent* e) {
    // A single lowercase character is inserted as a capital and the original key is swallowed;
    // other characters pass through.
    if (watched == ui->txtSearch && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const QString t = k->text();
        if (t.size() == 1 && t.at(0).isLower()) {
            ui->txtSearch->insert(t.toUpper());
            return true;
        }
        // Down in the search box moves focus into the list.
        if (k->key() == Qt::Key_Down) {
            ui->flexMSHList->setFocus();
            return true;
        }
    }
    FlexGrid* g = ui->flexMSHList;
    if ((watched == g->viewport() && e->type() == QEvent::MouseButtonRelease) ||
        (watched == g && e->type() == QEvent::FocusIn)) {
        // A click on row 1, or arriving in the grid on row 1, arms the counter so the next Up
        // leaves the grid at once.
        if (g->Row() == 1) upPresses_ = 1;
    } else if (watched == g && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Example: arrive at row 1 by pressing Up from row 2, leaving the counter at 0. The next
        // Up raises it to 1, and the Up after that moves focus to the search box. Both presses are
        // swallowed, so the grid itself never moves.
        if ((key == Qt::Key_Up || key == Qt::Key_PageUp) && g->Row() == 1) {
            if (upPresses_ == 1) {
                upPresses_ = 0;
                ui->txtSearch->setFocus();
            } else {
                ++upPresses_;
            }
            return true;
        }
    }
    return FormDialog::eventFilter(watched, e);
}

void frmPatientList::search() {
    if (ListOption == 5) PatientListCashReturn(ui->txtSearch->text());
    else PatientList(ui->txtSearch->text(), ListOption);
}

void frmPatientList::PatientList(const QString& searchText, int kind) {
    // "2" asks for previous confinements and "1" for current ones.
    const QString confinement = ui->optPrevious->isChecked() ? QStringLiteral("2") : QStringLiteral("1");
    const BusyCursor busy;
    FlexGrid& g = *ui->flexMSHList;
    showRows(g, mdlMain.gAssessInfo->PatientList(kind, 1, searchText, confinement));
    const QStringList captions{QStringLiteral("Admission No. "), QStringLiteral("Hospital No. "),
                               QStringLiteral("Last Name"), QStringLiteral("First Name "),
                               QStringLiteral("Middle Name")};
    // The grid is widened to at least five columns so that every caption has a cell, even when
    // fewer columns come back.
    if (g.Cols() < captions.size()) g.setCols(static_cast<int>(captions.size()));
    for (int c = 0; c < captions.size(); ++c) g.setTextMatrix(0, c, captions[c]);
    // Column 0 gets a sixth of the grid's width in twips, and the other columns get that width
    // plus their extra. For example, a 6000-twip grid gives 1000 for columns 0, 1 and 5, 1100 for
    // columns 2 to 4 and 2000 for column 6.
    g.setColWidth(0, vb::CInt(pixelsToTwips(g.width()) / 6.0));
    const int w = g.ColWidth(0);
    const int extra[] = {0, 0, 100, 100, 100, 0, 1000};
    for (int c = 1; c < 7 && c < g.Cols(); ++c) g.setColWidth(c, w + extra[c]);
    SetGridSelectionColors(g, true);
}

void frmPatientList::PatientListCashReturn(const QString& searchText) {
    const BusyCursor busy;
    FlexGrid& g = *ui->flexMSHList;
    const auto rows = mdlMain.gAssessInfo->PatientListCashReturn(searchText);
    // When no rows come back, the old rows are cleared rather than left showing.
    if (rows) showRows(g, *rows);
    else g.clearRows();
    const QStringList captions{QStringLiteral("OR #. "),     QStringLiteral("Patient Name "),
                               QStringLiteral("ItemId "),    QStringLiteral("Description  "),
                               QStringLiteral("Trans Date    "), QStringLiteral("TransType")};
    if (g.Cols() < captions.size()) g.setCols(static_cast<int>(captions.size()));
    for (int c = 0; c < captions.size(); ++c) g.setTextMatrix(0, c, captions[c]);
    // Here the base width is a seventh of the grid's width, with different extras for the six cash
    // columns.
    g.setColWidth(0, vb::CInt(pixelsToTwips(g.width()) / 7.0));
    const int w = g.ColWidth(0);
    const int extra[] = {0, 500, 100, 500, 400, 200};
    for (int c = 1; c < 6 && c < g.Cols(); ++c) g.setColWidth(c, w + extra[c]);
    SetGridSelectionColors(g, true);
}

void frmPatientList::cmdOK_Click() {
    FlexGrid& g = *ui->flexMSHList;
    const int row = g.Row();
    // An empty list has nothing to confirm: the caller would take an empty number for a pick.
    if (row <= 0 || row >= g.Rows()) return;
    isCancel = false;
    if (ListOption == 5) {
        // A row with an empty OR number takes the server's current time and an empty ORNumber, and
        // PatientsName keeps whatever it held before.
        if (g.TextMatrix(row, 0).isEmpty()) {
            TransDate = ServerNow();
            ORNumber.clear();
        } else {
            // The stored date in column 4 is kept with its time set to midnight.
            TransDate = QDateTime(vb::parseStoredDateTime(g.TextMatrix(row, 4)).date(), QTime());
            ORNumber = g.TextMatrix(row, 0);
            PatientsName = g.TextMatrix(row, 1);
        }
    } else {
        // For every list other than 5, only column 0 of the row is handed back.
        HospNumber = g.TextMatrix(row, 0);
    }
    // Unload runs on both OK and Cancel; the caller tells them apart by isCancel.
    Unload();
}

void frmPatientList::cmdCancel_Click() {
    isCancel = true;
    Unload();
}

}  // namespace rv
