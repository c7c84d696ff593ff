/*
 * Takes a period and a summary choice, and opens the report that dateRangeReportCode maps the
 * report type and that choice to.
 */
#include "reports/frmReportDateRange.h"
#include "platform/Clock.h"
#include "reports/ReportDialogsOpen.h"
#include "reports/ReportWork.h"
#include "ui_frmReportDateRange.h"
#include <QApplication>

namespace rv {

frmReportDateRange::frmReportDateRange(QWidget* parent) : FormDialog(parent), ui(new Ui::frmReportDateRange) {
    ui->setupUi(this);
    ui->lblStart->setBuddy(ui->dpStartDate);
    ui->lblEnd->setBuddy(ui->dpEndDate);
    connect(ui->cmdGenerate, &QPushButton::clicked, this, [this] { cmdGenerate_Click(); });
    connect(ui->cmdClose, &QPushButton::clicked, this, [this] { Unload(); });
}

frmReportDateRange::~frmReportDateRange() { unloadQuietly(); }

void frmReportDateRange::Form_Load() {
    // Like the other report dialogs, no day after today.
    const QDate today = workstationNow().date();
    startAtToday(ui->dpStartDate, today);
    startAtToday(ui->dpEndDate, today);
}

void frmReportDateRange::cmdGenerate_Click() {
    const int code = dateRangeReportCode(reportType_, ui->chkSummary->isChecked());
    // Zero means there is no report for this type and choice; the click then ends, before any
    // period check.
    if (code == 0) return;
    if (!checkPeriod(ui->dpStartDate->date(), ui->dpEndDate->date())) return;
    // The wait cursor covers only the opening of the report, after the period has passed
    // checkPeriod.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    showReport(code, {{QStringLiteral("StartDate"), reportDay(ui->dpStartDate->date())},
                      {QStringLiteral("EndDate"), reportDay(ui->dpEndDate->date())}});
    QApplication::restoreOverrideCursor();
}

}  // namespace rv
