/*
 * Takes one day and, where the report allows, a shift, and opens the report that dailyReportCode
 * picks for the report type and the shift box. Form_Load titles the window by report type and
 * leaves the shift combo with no choice. chkShift_Click opens the shift frame.
 */
#include "reports/frmReports.h"
#include "platform/Clock.h"
#include "reports/ReportDialogsOpen.h"
#include "reports/ReportWork.h"
#include "ui_frmReports.h"
#include <QApplication>

namespace rv {

frmReports::frmReports(QWidget* parent) : FormDialog(parent), ui(new Ui::frmReports) {
    ui->setupUi(this);
    ui->lblDate->setBuddy(ui->dpReportDate);
    ui->Label1->setBuddy(ui->cboShift);
    ui->Frame1->setEnabled(false);
    connect(ui->cmdGenerate, &QPushButton::clicked, this, [this] { cmdGenerate_Click(); });
    connect(ui->cmdClose, &QPushButton::clicked, this, [this] { Unload(); });
    connect(ui->chkShift, &QCheckBox::clicked, this, [this] { chkShift_Click(); });
}

frmReports::~frmReports() { unloadQuietly(); }

void frmReports::Form_Load() {
    static const char* const captions[] = {"Daily Income Report", "Daily Discharge Report", "Patients for Discharge",
                                           "OPD Daily Income Report", "Cash Daily Income Report",
                                           "Daily Income Report Summarized", "OPD Daily Income Report Summarized"};
    // Types 1 to 7 index the captions from 1, so type 4 gives "OPD Daily Income Report"; any other
    // type gets "Reports".
    setWindowTitle(reportType_ >= 1 && reportType_ <= 7 ? QString::fromLatin1(captions[reportType_ - 1]) : QStringLiteral("Reports"));
    ui->cboShift->clear();
    ui->cboShift->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    ui->cboShift->setCurrentIndex(-1);
    // Blanking the text as well as the index starts the combo with no shift shown.
    ui->cboShift->setCurrentText(QString());
    startAtToday(ui->dpReportDate, workstationNow().date());
}

void frmReports::chkShift_Click() { ui->Frame1->setEnabled(ui->chkShift->isChecked()); }

void frmReports::cmdGenerate_Click() {
    if (reportType_ == 12) {
        // This report always takes a shift.
        ui->chkShift->setChecked(true);
        // setChecked does not emit clicked, so the handler is called by hand to enable the shift
        // frame.
        chkShift_Click();
    }
    bool withShift = false;
    // withShift tells whether this report takes the shift; a code of 0 ends the click.
    const int code = dailyReportCode(reportType_, ui->chkShift->isChecked(), &withShift);
    if (code == 0) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QVariantMap p{{QStringLiteral("ReportDate"), ui->dpReportDate->date()}};
    if (withShift) p.insert(QStringLiteral("Shift"), ui->cboShift->currentText());
    showReport(code, p);
    QApplication::restoreOverrideCursor();
}

}  // namespace rv
