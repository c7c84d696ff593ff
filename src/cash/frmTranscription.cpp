/*
 * Builds in code a list of patients for transcription notes. On load it clears the public
 * properties, ticks Sorted with signals blocked and fills the grid from
 * cash::PatientTranscriptions. Moving the current row shows the prescription orders for that row's
 * ID in the remarks label. Process, also reached by double-click or Enter only while it is
 * enabled, copies the current row's columns into the public properties and closes. Print opens
 * TranscriptionNote.rpt for the current ID, then prints it or saves it as a PDF. Close clears only
 * RoomID and IDNum, and Esc closes without clearing anything.
 */
#include "cash/frmTranscription.h"
#include "charging/CashSale.h"
#include "common/Helpers.h"
#include "common/mdlMain.h"
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"
#include "platform/report/ReportObject.h"
#include "printing/PdfPrinting.h"
#include "printing/PrinterObject.h"
#include "printing/ReportSetup.h"
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace rv {

namespace {
const QString kObject = QStringLiteral("frmTranscription");
}

frmTranscription::frmTranscription(QWidget* parent) : FormDialog(parent) {
    setObjectName(kObject);
    setWindowTitle(QStringLiteral("Transcription Notes"));
    auto* body = new QVBoxLayout(this);
    auto* list = new QGroupBox(QStringLiteral("List of Patients"), this);
    auto* ll = new QVBoxLayout(list);
    flexMSHList_ = new FlexGrid(list);
    flexMSHList_->setObjectName(QStringLiteral("flexMSHList"));
    // A minimum size keeps the grid wide enough for its columns, which ClearGridList sizes from
    // the grid's width.
    flexMSHList_->setMinimumSize(860, 300);
    ll->addWidget(flexMSHList_);
    body->addWidget(list, 1);
    auto* remarks = new QGroupBox(QStringLiteral("Remarks"), this);
    auto* rl = new QVBoxLayout(remarks);
    lblRemarks_ = new QLabel(remarks);
    lblRemarks_->setObjectName(QStringLiteral("lblRemarks"));
    lblRemarks_->setWordWrap(true);
    lblRemarks_->setMinimumHeight(40);
    rl->addWidget(lblRemarks_);
    body->addWidget(remarks);
    auto* buttons = new QHBoxLayout;
    chkSorted_ = new QCheckBox(QStringLiteral("&Sorted"), this);
    chkSorted_->setObjectName(QStringLiteral("chkSorted"));
    buttons->addWidget(chkSorted_);
    buttons->addStretch(1);
    // Buttons are not auto-default, so a focused button does not become the dialog's default.
    auto cmd = [&](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    cmdProcess_ = cmd("cmdProcess", QStringLiteral("P&rocess"));
    cmdPrint_ = cmd("cmdPrint", QStringLiteral("&Print"));
    cmdClose_ = cmd("cmdClose", QStringLiteral("&Close"));
    body->addLayout(buttons);

    // Connects a button to a member handler run inside guardEvent under the given event name.
    auto on = [this](QPushButton* b, const char* name, void (frmTranscription::*handler)()) {
        connect(b, &QPushButton::clicked, this,
                [this, name, handler] { guardEvent(kObject, QString::fromLatin1(name), [&] { (this->*handler)(); }); });
    };
    on(cmdProcess_, "cmdProcess_Click", &frmTranscription::cmdProcess_Click);
    on(cmdPrint_, "cmdPRINT_Click", &frmTranscription::cmdPRINT_Click);
    on(cmdClose_, "cmdClose_Click", &frmTranscription::cmdClose_Click);
    // Toggling Sorted reloads the list in the other order.
    connect(chkSorted_, &QCheckBox::toggled, this, [this] { guardEvent(kObject, QStringLiteral("chkSorted_Click"), [&] { LoadList(); }); });
    // Double-click processes only while Process is enabled, that is, while the list has rows.
    connect(flexMSHList_, &QAbstractItemView::doubleClicked, this, [this] {
        if (cmdProcess_->isEnabled()) guardEvent(kObject, QStringLiteral("flexMSHList_DblClick"), [&] { cmdProcess_Click(); });
    });
    onEnterKey(flexMSHList_, [this] {
        if (cmdProcess_->isEnabled()) guardEvent(kObject, QStringLiteral("flexMSHList_KeyPress"), [&] { cmdProcess_Click(); });
    });
    connect(flexMSHList_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& now) {
        // The remarks follow the ID in column 1 of the new current row.
        if (now.isValid()) guardEvent(kObject, QStringLiteral("flexMSHList_EnterCell"), [&] { LoadRemarks(cell(1)); });
    });
    // Esc closes and keeps the properties as they are.
    onEscape([this] { Unload(); });
}

frmTranscription::~frmTranscription() { unloadQuietly(); }

void frmTranscription::Form_Load() {
    // No value of an earlier choice is left for an opener that reads the properties after Esc.
    IDNum.clear();
    RoomID.clear();
    RequestBy.clear();
    Address.clear();
    Room.clear();
    Station.clear();
    Billed = false;
    // Blocked so that ticking Sorted does not load the list; LoadList runs once, explicitly,
    // below.
    const QSignalBlocker quiet(chkSorted_);
    chkSorted_->setChecked(true);
    ClearGridList();
    LoadList();
}

void frmTranscription::ClearGridList() {
    FlexGrid& g = *flexMSHList_;
    g.clearRows();
    g.setCols(9);
    g.setHeaders({QStringLiteral("Hosp. #"), QStringLiteral("Adm. #"), QStringLiteral("Patient Name"), QStringLiteral("Room"),
                  QStringLiteral("Station"), QStringLiteral("StationID"), QStringLiteral("Billed"), QStringLiteral("Requested By"),
                  QString()});
    // Converts pixels to twips at 15 per pixel, then takes an eighth, rounded: a grid 860 wide
    // gives (12900 + 4) / 8 = 1613.
    const int w = (g.width() * 15 + 4) / 8;  // twips of one eighth of the grid
    // Columns 5 (StationID) and 8 (blank header) are hidden at width 0, but cmdProcess_Click still
    // reads column 8.
    const int widths[9] = {w, w, 4 * w - 100, w, w, 0, w, 4 * w, 0};
    for (int c = 0; c < 9; ++c) g.setColWidth(c, widths[c]);
}

void frmTranscription::LoadList() {
    // The query runs before the grid is cleared; the Sorted check box picks the order.
    const db::Recordset rs = cash::PatientTranscriptions(chkSorted_->isChecked());
    ClearGridList();
    const bool any = !rs.empty();
    // Process and Print are disabled for an empty list, which also blocks double-click and Enter.
    cmdProcess_->setEnabled(any);
    cmdPrint_->setEnabled(any);
    if (!any) return;
    std::vector<QStringList> rows;
    // Every value is turned into text and the rows are handed to the grid's matrix in one call.
    for (const QVariantList& values : rs.rows()) {
        QStringList cells;
        for (const QVariant& v : values) cells << v.toString();
        rows.push_back(cells);
    }
    flexMSHList_->matrix()->setDataRows(std::move(rows));
    SetGridSelectionColors(*flexMSHList_, true);
    // Selects the first data row and loads its remarks directly rather than waiting for a
    // row-change signal.
    flexMSHList_->setRow(1);
    LoadRemarks(cell(1));
}

// The orders are kept per admission; a patient without them leaves the remarks shown before.
void frmTranscription::LoadRemarks(const QString& idNum) {
    if (const std::optional<QString> orders = cash::PrescriptionOrders(idNum)) lblRemarks_->setText(*orders);
}

QString frmTranscription::cell(int col) const {
    const int row = flexMSHList_->Row();
    // Trimmed text of the current row, or empty when no data row is current.
    return row >= 1 ? flexMSHList_->TextMatrix(row, col).trimmed() : QString();
}

void frmTranscription::cmdProcess_Click() {
    // With no data row current, nothing is copied and the window stays open.
    if (flexMSHList_->Row() < 1) return;
    // RoomID and Room both come from the Room column.
    RoomID = cell(3);
    IDNum = cell(1);
    RequestBy = cell(7);
    // Address comes from the hidden, blank-headed column 8.
    Address = cell(8);
    Room = cell(3);
    Station = cell(4);
    // Billed is true when the Billed column holds any text after trimming.
    Billed = !cell(6).isEmpty();
    CancelledForm = false;
    Unload();
}

void frmTranscription::cmdPRINT_Click() {
    const QString id = cell(1);
    if (id.isEmpty()) return;
    // The wait cursor is restored by the destructor of the local struct on every way out,
    // including the early return and any exception.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    // The report gets the ID and the issuing employee's name as parameters.
    OpenReportFileInventory(GetReportPath(QStringLiteral("TranscriptionNote.rpt")),
                            {{QStringLiteral("@IDNUM"), id}, {QStringLiteral("ISSUEDBY"), mdlMain.gEmployeeName}});
    auto report = mdlMain.gReport;
    // The report is taken out of mdlMain.gReport and cleared there, so it is not left for later
    // callers.
    mdlMain.gReport.reset();
    if (!report) return;  // the opening failure was shown
    // With a printer the user chooses it in the print dialog; without one the note becomes a PDF.
    PrintOrSavePdf(*report, QStringLiteral("TranscriptionNote_") + id, 1, true);
}

void frmTranscription::cmdClose_Click() {
    // Only these two properties are cleared; the others keep what Form_Load set.
    RoomID.clear();
    IDNum.clear();
    Unload();
}

}  // namespace rv
