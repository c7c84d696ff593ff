/*
 * Shows an employee's pharmacy audit-trail entries for a date period in a read-only grid and
 * prints them as a report. RecordsetModel wraps a db::Recordset as a table model and falls back to
 * fixed design headers while the recordset has no columns, so the empty grid keeps its layout.
 * Show validates the user ID and period, queries AuditTrailLogs and swaps the result into the
 * model. Print is enabled only after a search that found rows.
 */
#include "reports/frmAuditTrail.h"
#include "common/mdlMain.h"
#include "platform/AppError.h"
#include "platform/Clock.h"
#include "platform/MsgBox.h"
#include "printing/ReportSetup.h"
#include "reports/ReportWork.h"
#include "ui_frmAuditTrail.h"
#include <QApplication>
#include <QHeaderView>

namespace rv {

// Wraps the swap in a model reset so the view drops its old rows and columns before reading the
// new recordset.
void RecordsetModel::setRecordset(db::Recordset rs) {
    beginResetModel();
    rs_ = std::move(rs);
    endResetModel();
}

int RecordsetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rs_.RecordCount(); }

int RecordsetModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    // An empty recordset has no columns, so the design list sets the count (3 here) and the
    // headers.
    return rs_.columns().isEmpty() ? static_cast<int>(design_.size()) : static_cast<int>(rs_.columns().size());
}

QVariant RecordsetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    return rs_.rows()[static_cast<size_t>(index.row())].value(index.column()).toString();
}

QVariant RecordsetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    // Out-of-range sections give an empty QVariant from value().
    return rs_.columns().isEmpty() ? design_.value(section) : rs_.columns().value(section);
}

frmAuditTrail::frmAuditTrail(QWidget* parent) : FormDialog(parent), ui(new Ui::frmAuditTrail) {
    ui->setupUi(this);
    // The blank first header stands for the recordset's first column until a search fills in real
    // names.
    model_ = new RecordsetModel({QString(), QStringLiteral("Date"), QStringLiteral("Remarks")}, this);
    ui->grdList->setModel(model_);
    ui->grdList->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ui->grdList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(ui->cmdShow, &QPushButton::clicked, this, [this] { cmdShow_Click(); });
    connect(ui->cmdPRINT, &QPushButton::clicked, this, [this] { cmdPRINT_Click(); });
    connect(ui->cmdExit, &QPushButton::clicked, this, [this] { Unload(); });
}

frmAuditTrail::~frmAuditTrail() { unloadQuietly(); }

void frmAuditTrail::Form_Load() {
    const QDate today = workstationNow().date();
    // Neither picker can go past the workstation's date.
    for (QDateEdit* d : {ui->txtStartDate, ui->txtEndDate}) {
        d->setDate(today);
        d->setMaximumDate(today);
    }
    // Printing waits for a search that found entries, so a report is never printed for nobody.
    ui->cmdPRINT->setEnabled(false);
}

void frmAuditTrail::cmdShow_Click() {
    if (ui->txtUserID->text().isEmpty()) {
        MsgBox(QStringLiteral("Insert User ID"), vbOKOnly, kProductTitle);
        ui->txtUserID->setFocus();
    }
    const QString user = ui->txtUserID->text().trimmed();
    // The search stops here on an empty or spaces-only ID; the message above appears only when the
    // field is truly empty.
    if (user.isEmpty()) return;
    if (ui->txtEndDate->date() < ui->txtStartDate->date()) {
        MsgBox(QStringLiteral("Invalid report period..."), vbOKOnly, kProductTitle);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        db::Recordset rs = AuditTrailLogs(user, reportDay(ui->txtStartDate->date()), reportDay(ui->txtEndDate->date()));
        const bool any = !rs.empty();
        // A search with no rows installs an empty recordset, clearing the grid back to the design
        // headers and disabling Print.
        model_->setRecordset(any ? std::move(rs) : db::Recordset());
        ui->cmdPRINT->setEnabled(any);
        if (any) {
            // Widths are set only when there are rows, since only then does the grid have the
            // queried columns.
            ui->grdList->setColumnWidth(1, 180);
            ui->grdList->setColumnWidth(2, 460);
        }
    } catch (const std::exception& e) {
        // The cursor is restored on both the error and normal paths, so a failed query does not
        // leave the wait cursor set.
        QApplication::restoreOverrideCursor();
        MsgBox(describe(e), vbOKOnly, kProductTitle);
        return;
    }
    QApplication::restoreOverrideCursor();
}

void frmAuditTrail::cmdPRINT_Click() {
    // Printing reads the current user field and dates, with the module fixed as "Pharmacy" to
    // match the query.
    const QVariantList values{mdlMain.gCompanyName.trimmed(), mdlMain.gCompanyAddress.trimmed(), ui->txtUserID->text().trimmed(),
                              reportDay(ui->txtStartDate->date()), reportDay(ui->txtEndDate->date()),
                              QStringLiteral("Pharmacy")};
    try {
        SetCrystalLogOn(GetReportPath(QStringLiteral("rptAuditTrail.rpt")), values);
    } catch (const std::exception& e) {
        MsgBox(describe(e), vbExclamation, kProductTitle);
        return;
    }
    // Shown only if logging on to the report file did not throw.
    ShowReport(false, QStringLiteral("Audit Trail Logs"), false, false);
}

}  // namespace rv
