/*
 * Collects a period, an optional location and an optional drug classification, and opens the
 * report whose code was set as the report type. Form_Load dates both ends by the server's clock
 * and fills the combos. cmdOk_Click checks the period and turns each combo into an id through
 * chosenId.
 */
#include "reports/frmLocDateRange.h"
#include "common/Helpers.h"
#include "common/mdlMain.h"
#include "reports/ReportDialogsOpen.h"
#include "reports/ReportWork.h"
#include "ui_frmLocDateRange.h"
#include <QApplication>

namespace rv {

namespace {
void fill(QComboBox* box, const std::vector<ListEntry>& entries) {
    box->clear();
    for (const ListEntry& e : entries) box->addItem(e.name, e.id);
    // No entry starts chosen.
    box->setCurrentIndex(-1);
}
// The id of the chosen entry; a name typed by hand that is no entry is taken as it stands.
QString chosenId(const QComboBox* box) {
    // Only an exact match of the whole current text counts; a typed name with an extra space
    // matches no entry and goes on trimmed.
    const int i = box->findText(box->currentText());
    if (i >= 0 && box->currentText() == box->itemText(i)) return box->itemData(i).toString();
    return box->currentText().trimmed();
}
}  // namespace

frmLocDateRange::frmLocDateRange(QWidget* parent) : FormDialog(parent), ui(new Ui::frmLocDateRange) {
    ui->setupUi(this);
    setWindowTitle(QString());
    ui->frameClassification->setVisible(false);
    ui->frameClassification->setEnabled(false);
    connect(ui->cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(ui->cmdCancel, &QPushButton::clicked, this, [this] { Unload(); });
    connect(ui->chkClassification, &QCheckBox::clicked, this, [this] { chkClassification_Click(); });
}

frmLocDateRange::~frmLocDateRange() { unloadQuietly(); }

void frmLocDateRange::Form_Load() {
    const QDate today = ServerNow().date();
    ui->dpStartDate->setDate(today);
    ui->dpEndDate->setDate(today);
    // Only report types 83 and 85 take a location. For the others the box is emptied and disabled,
    // so cmdOk_Click sends an empty location.
    const bool withLocation = reportType_ == 83 || reportType_ == 85;
    ui->cbLocation->setEnabled(withLocation);
    if (withLocation) fill(ui->cbLocation, AllLocations());
    else ui->cbLocation->clear();
    fill(ui->cbClassification, DrugClassifications());
}

void frmLocDateRange::chkClassification_Click() {
    ui->frameClassification->setEnabled(ui->chkClassification->isChecked());
}

void frmLocDateRange::cmdOk_Click() {
    if (!checkPeriod(ui->dpStartDate->date(), ui->dpEndDate->date())) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // One client code always sends the fixed location "20", whatever the box holds.
    const QString location = mdlMain.gClientCode == QLatin1String("K7TE") ? QStringLiteral("20")
                             : ui->cbLocation->isEnabled()                   ? chosenId(ui->cbLocation)
                                                                             : QString();
    // An unticked classification goes as "%"; the ends of the period go through reportDay.
    showReport(reportType_,
               {{QStringLiteral("ItemClassificationID"),
                 ui->chkClassification->isChecked() ? chosenId(ui->cbClassification) : QStringLiteral("%")},
                {QStringLiteral("LocationID"), location},
                {QStringLiteral("StartDate"), reportDay(ui->dpStartDate->date())},
                {QStringLiteral("EndDate"), reportDay(ui->dpEndDate->date())}});
    QApplication::restoreOverrideCursor();
}

}  // namespace rv
