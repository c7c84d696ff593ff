/*
 * Takes a period and a patient type and opens report 80 with them. PatientType turns the ticked
 * option into the text the report takes.
 */
#include "reports/frmReportEcart.h"
#include "platform/Clock.h"
#include "reports/ReportDialogsOpen.h"
#include "reports/ReportWork.h"
#include "ui_frmReportEcart.h"
#include <QApplication>

namespace rv {

frmReportEcart::frmReportEcart(QWidget* parent) : FormDialog(parent), ui(new Ui::frmReportEcart) {
    ui->setupUi(this);
    connect(ui->cmdGenerate, &QPushButton::clicked, this, [this] { cmdGenerate_Click(); });
    connect(ui->cmdClose, &QPushButton::clicked, this, [this] { Unload(); });
}

frmReportEcart::~frmReportEcart() { unloadQuietly(); }

void frmReportEcart::Form_Load() {
    const QDate today = workstationNow().date();
    // Both ends start at the workstation's date, set directly rather than through startAtToday.
    ui->dpStartDate->setDate(today);
    ui->dpEndDate->setDate(today);
}

QString frmReportEcart::PatientType() const {
    if (ui->optPType_0->isChecked()) return QStringLiteral("ALL");
    if (ui->optPType_1->isChecked()) return QStringLiteral("IPD");
    if (ui->optPType_2->isChecked()) return QStringLiteral("OPD");
    // With no option ticked the patient type goes empty.
    return QString();
}

void frmReportEcart::cmdGenerate_Click() {
    if (!checkPeriod(ui->dpStartDate->date(), ui->dpEndDate->date())) return;
    // The period is checked before the wait cursor is set, so a refused period leaves the cursor
    // as it was.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    showReport(80, {{QStringLiteral("StartDate"), reportDay(ui->dpStartDate->date())},
                    {QStringLiteral("EndDate"), reportDay(ui->dpEndDate->date())},
                    {QStringLiteral("PatientType"), PatientType()}});
    QApplication::restoreOverrideCursor();
}

}  // namespace rv
