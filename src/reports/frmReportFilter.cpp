/*
 * Takes an item and a period and opens report 95 with them. The item is typed, or chosen in the
 * item lookup dialog.
 */
#include "reports/frmReportFilter.h"
#include "common/mdlMain.h"
#include "entrykit/frmItemLookup.h"
#include "platform/Clock.h"
#include "platform/Keys.h"
#include "platform/Modal.h"
#include "reports/ReportDialogsOpen.h"
#include "reports/ReportWork.h"
#include "ui_frmReportFilter.h"

namespace rv {

frmReportFilter::frmReportFilter(QWidget* parent) : FormDialog(parent), ui(new Ui::frmReportFilter) {
    ui->setupUi(this);
    connect(ui->cmdItemSearch, &QPushButton::clicked, this, [this] { cmdItemSearch_Click(); });
    connect(ui->cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(ui->cmdCancel, &QPushButton::clicked, this, [this] { Unload(); });
    onEnterKey(ui->txtItemCode, [this] { cmdItemSearch_Click(); });
}

frmReportFilter::~frmReportFilter() { unloadQuietly(); }

void frmReportFilter::Form_Load() {
    const QDate today = workstationNow().date();
    ui->dpStartDate->setDate(today);
    ui->dpEndDate->setDate(today);
}

void frmReportFilter::cmdItemSearch_Click() {
    // The lookup runs modally at the current location, seeded with the typed code. Its pick comes
    // back through the shared gLookupResult, not through the dialog.
    frmItemLookup lookup(this);
    lookup.setLocationCode(mdlMain.gLocationID);
    lookup.setSearchString(ui->txtItemCode->text());
    ShowModal(lookup);
    const QString picked = mdlMain.gLookupResult.toString();
    // An empty result leaves the code and name as they were.
    if (picked.isEmpty()) return;
    ui->txtItemCode->setText(picked);
    ui->txtItemName->setText(lookup.ItemName);
}

void frmReportFilter::cmdOk_Click() {
    if (!checkPeriod(ui->dpStartDate->date(), ui->dpEndDate->date())) return;
    // The item code goes as it stands in the box, untrimmed and possibly empty.
    showReport(95, {{QStringLiteral("ItemID"), ui->txtItemCode->text()},
                    {QStringLiteral("StartDate"), reportDay(ui->dpStartDate->date())},
                    {QStringLiteral("EndDate"), reportDay(ui->dpEndDate->date())}});
}

}  // namespace rv
