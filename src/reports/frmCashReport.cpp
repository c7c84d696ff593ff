#include "reports/frmCashReport.h"
#include "common/mdlMain.h"
#include "platform/AppError.h"
#include "platform/Clock.h"
#include "platform/MsgBox.h"
#include "reports/ReportDialogsOpen.h"
#include "reports/ReportWork.h"
#include "ui_frmCashReport.h"
#include <QApplication>

namespace rv {

frmCashReport::frmCashReport(QWidget* parent) : FormDialog(parent), ui(new Ui::frmCashReport) {
    ui->setupUi(this);
    ui->Label1->setBuddy(ui->dpReportDate);
    connect(ui->cmdGenerate, &QPushButton::clicked, this, [this] { cmdGenerate_Click(); });
    connect(ui->cmdClose, &QPushButton::clicked, this, [this] { Unload(); });
    onEscape([this] { Unload(); });
}

frmCashReport::~frmCashReport() { unloadQuietly(); }

void frmCashReport::Form_Load() {
    if (reportType_ == 1) setWindowTitle(QStringLiteral("Daily Income Report"));
    startAtToday(ui->dpReportDate, workstationNow().date());
}

void frmCashReport::cmdGenerate_Click() {
    if (reportType_ != 1) return;
    const QDate day = ui->dpReportDate->date();
    const bool all = ui->optAll->isChecked();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // The employee at work now, also after another employee unlocked the session.
        runWorkSteps(SessionConnection(), cashIncomeSteps(all, reportDay(day), mdlMain.gEmployeeCode));
    } catch (const std::exception& e) {
        // Nothing of the preparation stays: the report is not opened on half-filled figures.
        QApplication::restoreOverrideCursor();
        MsgBox(describe(e), vbExclamation, kProductTitle);
        return;
    }
    QVariantMap p{{QStringLiteral("ReportDate"), day}};
    if (all) {
        // The daily report reads its period and dispenser too: the prepared day, every dispenser.
        p.insert(QStringLiteral("StartDate"), reportDay(day));
        p.insert(QStringLiteral("EndDate"), reportDay(day));
        p.insert(QStringLiteral("DispenserCode"), QString());
    }
    showReport(all ? 29 : 30, p);
    QApplication::restoreOverrideCursor();
}

}  // namespace rv
