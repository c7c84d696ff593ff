/*
 * Takes a period and an optional shift, and opens a range report chosen by report type, shift box,
 * summary box and client code. Report type 1 first prepares this workstation's income summary
 * figures on the session connection, and opens its report only if that succeeds. ViewReport
 * gathers the parameters and reads the classification and dispenser only where their widgets are
 * shown.
 */
#include "reports/frmReportsRange.h"
#include "common/mdlMain.h"
#include "platform/AppError.h"
#include "platform/Clock.h"
#include "platform/MsgBox.h"
#include "reports/ReportDialogsOpen.h"
#include "reports/ReportWork.h"
#include "ui_frmReportsRange.h"
#include <QApplication>

namespace rv {

frmReportsRange::frmReportsRange(QWidget* parent) : FormDialog(parent), ui(new Ui::frmReportsRange) {
    ui->setupUi(this);
    ui->lblShift->setBuddy(ui->cboShift);
    // Hidden at construction. Form_Load shows chkType for report type 1 and the classification
    // widgets for one client; nothing here shows the rest.
    for (QWidget* w : std::initializer_list<QWidget*>{ui->chkSummary, ui->chkType, ui->Frame2, ui->fraDispenser,
                                                      ui->lblClassification, ui->cboClass, ui->chkClass})
        w->setVisible(false);
    ui->Frame1->setEnabled(false);
    connect(ui->cmdGenerate, &QPushButton::clicked, this, [this] { cmdGenerate_Click(); });
    connect(ui->cmdClose, &QPushButton::clicked, this, [this] { Unload(); });
    connect(ui->chkShift, &QCheckBox::clicked, this, [this] { chkShift_Click(); });
    connect(ui->chkClass, &QCheckBox::clicked, this, [this] { chkClass_Click(); });
}

frmReportsRange::~frmReportsRange() { unloadQuietly(); }

void frmReportsRange::Form_Load() {
    ui->chkType->setVisible(false);
    if (reportType_ == 1) {
        setWindowTitle(QStringLiteral("Income Summary Report"));
        ui->chkType->setVisible(true);
    } else {
        setWindowTitle(reportType_ == 17 ? QStringLiteral("Income Report") : QStringLiteral("Reports"));
    }
    ui->cboShift->clear();
    ui->cboShift->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    ui->cboShift->setCurrentIndex(-1);
    // The shift combo starts with no choice, so a ticked shift box with no pick sends an empty
    // shift.
    ui->cboShift->setCurrentText(QString());
    const QDate today = workstationNow().date();
    startAtToday(ui->dpStartDate, today);
    startAtToday(ui->dpEndDate, today);
    LoadClassification();
    LoadDispensers();
    if (mdlMain.gClientCode == QLatin1String("TORVI"))
        for (QWidget* w : std::initializer_list<QWidget*>{ui->lblClassification, ui->cboClass, ui->chkClass}) w->setVisible(true);
}

void frmReportsRange::LoadClassification() {
    ui->cboClass->clear();
    for (const ListEntry& e : ReportClassifications()) ui->cboClass->addItem(e.name, e.id);
    // No class starts chosen; ViewReport sends an empty classification while the box is enabled
    // and nothing is picked.
    ui->cboClass->setCurrentIndex(-1);
}

void frmReportsRange::LoadDispensers() {
    ui->cboDispenser->clear();
    for (const ListEntry& e : ReportDispensers()) ui->cboDispenser->addItem(e.name, e.id);
    ui->cboDispenser->setCurrentIndex(-1);
}

void frmReportsRange::chkShift_Click() { ui->Frame1->setEnabled(ui->chkShift->isChecked()); }
// Ticking chkClass disables the box, which ViewReport takes as every class and sends as "%".
void frmReportsRange::chkClass_Click() { ui->cboClass->setEnabled(!ui->chkClass->isChecked()); }

void frmReportsRange::cmdGenerate_Click() {
    if (!checkPeriod(ui->dpStartDate->date(), ui->dpEndDate->date())) return;
    // The wait cursor is set after the period check, so a refused period leaves the cursor
    // untouched.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (reportType_ == 1)
        ViewReportType1();
    else
        ViewReport(reportsRangeCode(reportType_, ui->chkShift->isChecked(), ui->chkSummary->isChecked(), mdlMain.gClientCode));
    QApplication::restoreOverrideCursor();
}

void frmReportsRange::ViewReport(int code) {
    // A shift only goes with a per-shift report; "All Classifications" or no list means every class.
    const bool classesShown = !ui->cboClass->isHidden();
    QString classification = QStringLiteral("%");
    if (classesShown && ui->cboClass->isEnabled())
        classification = ui->cboClass->currentIndex() >= 0 ? ui->cboClass->currentData().toString() : QString();
    // The dispenser frame is hidden at construction, and while it stays hidden the dispenser goes
    // empty; a shown frame with no pick also sends it empty.
    const QString dispenser = !ui->fraDispenser->isHidden() && ui->cboDispenser->currentIndex() >= 0
                                  ? ui->cboDispenser->currentData().toString()
                                  : QString();
    // Example: chkType ticked sends ReportType 1 and unticked sends 0; the IPD option sends
    // IN_OR_OUT 1, anything else sends 0.
    showReport(code, {{QStringLiteral("StartDate"), reportDay(ui->dpStartDate->date())},
                      {QStringLiteral("EndDate"), reportDay(ui->dpEndDate->date())},
                      {QStringLiteral("ReportType"), ui->chkType->isChecked() ? 1 : 0},
                      {QStringLiteral("Shift"), ui->chkShift->isChecked() ? ui->cboShift->currentText() : QString()},
                      {QStringLiteral("IN_OR_OUT"), ui->optIPD->isChecked() ? 1 : 0},
                      {QStringLiteral("ItemClassificationID"), classification},
                      {QStringLiteral("DispenserCode"), dispenser}});
}

void frmReportsRange::ViewReportType1() {
    const QString client = mdlMain.gClientCode;
    try {
        // This workstation's figures only, cleared and filled together or not at all.
        runWorkSteps(SessionConnection(), incomeSummarySteps(client, reportDay(ui->dpStartDate->date()),
                                                             reportDay(ui->dpEndDate->date())));
    } catch (const std::exception& e) {
        // The cursor is restored so the message box shows a normal pointer. It is set again so
        // that the restore in cmdGenerate_Click stays balanced, and the report is not opened.
        QApplication::restoreOverrideCursor();
        MsgBox(describe(e), vbExclamation, kProductTitle);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return;
    }
    // The code of report type 1 comes from the client code alone.
    ViewReport(incomeSummaryCode(client));
}

}  // namespace rv
