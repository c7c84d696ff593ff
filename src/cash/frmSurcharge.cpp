/*
 * Holds two dialogs. frmSurcharge takes a price and a percentage from 5 to 100 and shows the
 * computed surcharge as either one changes. On save it stores the surcharge through
 * cashadmin::SaveSurcharge, shows the new slip number and prints the slip. frmSurchargeList lists
 * slips filtered by status option and search text, and offers reprint and revoke only on the first
 * option; frmSurcharge opens it either for revoking (first option only) or for browsing. Saving
 * and reprinting both print through the static PrintSurChargeslip. SkipTotalOnce lets a form reset
 * skip one total recomputation.
 */
#include "cash/frmSurcharge.h"
#include "ui_frmSurcharge.h"
#include "ui_frmSurchargeList.h"
#include "charging/CashAdmin.h"
#include "common/Helpers.h"
#include "common/mdlMain.h"
#include "entrykit/frmChargeslip.h"
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "platform/Modal.h"
#include "platform/MsgBox.h"
#include "platform/Vb.h"
#include "printing/SavedDocumentPrint.h"
#include "printing/PdfPrinting.h"
#include "printing/PrinterObject.h"
#include "printing/ReportSetup.h"
#include "platform/report/ReportObject.h"
#include "session/CurrentSession.h"
#include <QDir>
#include <QMenuBar>
#include <QRegularExpressionValidator>

namespace rv {

namespace {
const QString kObject = QStringLiteral("frmSurcharge");
const QString kListObject = QStringLiteral("frmSurchargeList");
const QString kPriceRefused = QStringLiteral("Quantity must be greater than zero.");
// Doubles keep up to 15 significant digits in the list grid; other values are shown as their
// string.
QString cell(const QVariant& v) { return v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 15) : v.toString(); }
}  // namespace

frmSurcharge::frmSurcharge(QWidget* parent) : FormDialog(parent), ui(std::make_unique<Ui::frmSurcharge>()) {
    ui->setupUi(this);
    setEnterAsTab(true);
    auto* bar = new QMenuBar(this);
    // The menu bar is set on the dialog's layout so that it sits above the designed controls.
    layout()->setMenuBar(bar);
    mnuBrowse = bar->addAction(QStringLiteral("&Browse"));
    mnuBrowse->setObjectName(QStringLiteral("mnuBrowse"));
    // Only text that stays a number: a decimal point into an empty box is refused, "5." passes.
    ui->txtAmount->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^([0-9]+\\.?[0-9]*)?$")), this));
    // Turns a member-function pointer into a slot that runs it inside guardEvent under the given
    // event name.
    auto guard = [this](const char* name, auto body) {
        return [this, name, body] { guardEvent(kObject, QString::fromLatin1(name), [&] { (this->*body)(); }); };
    };
    connect(ui->cmdNew, &QPushButton::clicked, this, guard("cmdNew_Click", &frmSurcharge::cmdNew_Click));
    connect(ui->cmdCancel, &QPushButton::clicked, this, guard("cmdCancel_Click", &frmSurcharge::cmdCancel_Click));
    connect(ui->cmdSave, &QPushButton::clicked, this, guard("cmdSave_Click", &frmSurcharge::cmdSave_Click));
    connect(ui->cmdRevoke, &QPushButton::clicked, this, guard("cmdRevoke_Click", &frmSurcharge::cmdRevoke_Click));
    connect(mnuBrowse, &QAction::triggered, this, guard("mnuBrowse_Click", &frmSurcharge::mnuBrowse_Click));
    // Both the price text and the percentage recompute the total, so the shown amount follows
    // every edit.
    connect(ui->txtAmount, &QLineEdit::textChanged, this, guard("txtAmount_Change", &frmSurcharge::ComputeSurchargeTotal));
    connect(ui->cbPercent, &QComboBox::currentIndexChanged, this, guard("cbPercent_Change", &frmSurcharge::ComputeSurchargeTotal));
}

frmSurcharge::~frmSurcharge() { unloadQuietly(); }

void frmSurcharge::Form_Load() { FillPercentList(); }

void frmSurcharge::FillPercentList() {
    // Blocked so that refilling the list does not recompute the total for each added item.
    const QSignalBlocker block(ui->cbPercent);
    ui->cbPercent->clear();
    // Adds 5, 10, ... 100: twenty entries, the last one being 100.
    for (int p = 5; p <= 100; p += 5) ui->cbPercent->addItem(QString::number(p));
    ui->cbPercent->setCurrentIndex(ui->cbPercent->count() - 1);
}

void frmSurcharge::ResetSurchargeForm(const QString& slip, bool newEnabled, bool revokeEnabled, bool slipEnabled) {
    ui->txtChargeSlip->setText(slip);
    ui->txtAmount->clear();
    ui->txtTotalAmount->clear();
    ui->cmdNew->setEnabled(newEnabled);
    ui->cmdRevoke->setEnabled(revokeEnabled);
    ui->txtChargeSlip->setEnabled(slipEnabled);
    // Goes back to 100 percent; if the index changes, this fires a recomputation.
    ui->cbPercent->setCurrentIndex(ui->cbPercent->count() - 1);
}

void frmSurcharge::cmdNew_Click() {
    ui->frameSurcharge->setEnabled(true);
    // "NEW" marks a slip not yet saved. Revoke is disabled and the slip box locked while a
    // surcharge is being entered.
    ResetSurchargeForm(QStringLiteral("NEW"), true, false, false);
    ui->txtChargeSlip->setReadOnly(true);
    ui->txtAmount->setFocus();
}

void frmSurcharge::cmdCancel_Click() {
    // Consumed by the first recomputation that the reset below triggers, so that one returns
    // without computing.
    SkipTotalOnce = true;
    ResetSurchargeForm(QString(), true, true, true);
    ui->frameSurcharge->setEnabled(false);
}

// Valid when SurchargeAmount yields a value for the two box texts. The live total uses the same
// call, so the check and the shown total agree.
bool frmSurcharge::IsValidSurcharge() {
    // A price of 0 would save a surcharge of nothing.
    if (cashadmin::SurchargeAmount(ui->txtAmount->text(), ui->cbPercent->currentText())) return true;
    ShowInfoMessage(kPriceRefused);
    ui->txtAmount->setFocus();
    return false;
}

void frmSurcharge::ComputeSurchargeTotal() {
    // The flag skips exactly one call and is cleared as it is used.
    if (SkipTotalOnce) {
        SkipTotalOnce = false;
        return;
    }
    // The amount is optional. Any change that leaves it without a value shows the refusal and
    // empties the total box.
    const auto amount = cashadmin::SurchargeAmount(ui->txtAmount->text(), ui->cbPercent->currentText());
    if (!amount) {
        ShowInfoMessage(kPriceRefused);
        ui->txtTotalAmount->clear();
        return;
    }
    ui->txtTotalAmount->setText(amount->toString());
}

void frmSurcharge::cmdSave_Click() {
    // Nothing is stored or printed unless the check passes.
    if (!IsValidSurcharge()) return;
    // The price saved is the one the box shows: at the four decimals it keeps where they rounded what was typed.
    const QString typed = ui->txtAmount->text();
    if (const QString shown = readTypedAmount(typed, 4).shown(typed, 4); shown != typed) ui->txtAmount->setText(shown);
    // Set after the possible rewrite of the price box, so the skip applies to the reset below and
    // not to that rewrite.
    SkipTotalOnce = true;
    SaveSurcharge();
    ResetSurchargeForm(QString(), true, true, true);
    ui->frameSurcharge->setEnabled(false);
}

QString frmSurcharge::SaveSurcharge() {
    // Called from cmdSave_Click after IsValidSurcharge, and the dereferences here depend on those
    // values being present.
    const Currency price = *cashadmin::SurchargePrice(ui->txtAmount->text());
    const int percent = cashadmin::SurchargePercent(ui->cbPercent->currentText());
    const Currency amount = *cashadmin::SurchargeAmount(ui->txtAmount->text(), ui->cbPercent->currentText());
    // The store returns the new slip number, which is then shown and printed.
    const QString slip = cashadmin::SaveSurcharge(price, percent, amount, currentSession());
    frmChargeslip::ShowNumber(slip, this);
    // An empty reprint text marks the first print of the slip.
    PrintSurChargeslip(slip, QString());
    return slip;
}

void frmSurcharge::PrintSurChargeslip(const QString& slip, const QString& reprint) {
    // The slip number, the encoder's name and the reprint mark go to the report as parameters.
    OpenReportFile(GetReportPath(QStringLiteral("surchargeSlip.rpt")), QStringLiteral("billing"),
                   {{QStringLiteral("ENCODER"), mdlMain.gEmployeeName}, {QStringLiteral("REFNUM"), slip}, {QStringLiteral("REPRINT"), reprint}});
    auto report = mdlMain.gReport;
    // The report is taken out of the shared mdlMain.gReport and cleared there, so no later caller
    // finds this one.
    mdlMain.gReport.reset();
    if (!report) return;  // the opening failure was shown
    // A surcharge saved before its print stays saved when the paper or PDF fails; that is told once.
    PrintSavedDocument({QStringLiteral("Surcharge"), slip, reprint::surcharge(), reprint.isEmpty()}, [&] {
        // The PDF name carries the slip and, for a reprint, a suffix: slip 123 gives
        // "Surcharge_123" or "Surcharge_123_Reprint".
        PrintOrSavePdf(*report, QStringLiteral("Surcharge_") + slip + (reprint.isEmpty() ? QString() : QStringLiteral("_Reprint")));
    });
}

void frmSurcharge::cmdRevoke_Click() {
    frmSurchargeList list(this);
    // Limits the list to the first option before it is shown.
    list.revokeOnly();
    ShowModal(list);
}

void frmSurcharge::mnuBrowse_Click() {
    frmSurchargeList list(this);
    // Browsing keeps all three options and fills the grid for the default first one.
    list.fillGrid();
    ShowModal(list);
}

frmSurchargeList::frmSurchargeList(QWidget* parent) : FormDialog(parent), ui(std::make_unique<Ui::frmSurchargeList>()) {
    ui->setupUi(this);
    // The first option is checked by default, and it is the one fillGrid maps to an empty status.
    ui->optSurcharge_0->setChecked(true);
    ui->fgSurchargeList->setColWidth(0, 300);
    QRadioButton* options[] = {ui->optSurcharge_0, ui->optSurcharge_1, ui->optSurcharge_2};
    // Each radio button passes its own index, which decides which buttons show.
    for (int i = 0; i < 3; ++i)
        connect(options[i], &QRadioButton::clicked, this,
                [this, i] { guardEvent(kListObject, QStringLiteral("optSurcharge_Click"), [&] { optSurcharge_Click(i); }); });
    // Every keystroke in the search box queries the list again.
    connect(ui->txtSearch, &QLineEdit::textChanged, this, [this] { guardEvent(kListObject, QStringLiteral("txtSearch_Change"), [&] { fillGrid(); }); });
    connect(ui->cmdReprint, &QPushButton::clicked, this,
            [this] { guardEvent(kListObject, QStringLiteral("cmdReprint_Click"), [&] { cmdReprint_Click(); }); });
    connect(ui->cmdRevoke, &QPushButton::clicked, this,
            [this] { guardEvent(kListObject, QStringLiteral("cmdRevoke_Click"), [&] { cmdRevoke_Click(); }); });
}

frmSurchargeList::~frmSurchargeList() { unloadQuietly(); }

FlexGrid* frmSurchargeList::grid() const { return ui->fgSurchargeList; }

void frmSurchargeList::revokeOnly() {
    ui->optSurcharge_0->setChecked(true);
    ui->optSurcharge_1->setEnabled(false);
    ui->optSurcharge_2->setEnabled(false);
    fillGrid();
}

void frmSurchargeList::optSurcharge_Click(int index) {
    // Reprint and revoke appear only for the first option; the other lists are read-only.
    ui->cmdReprint->setVisible(index == 0);
    ui->cmdRevoke->setVisible(index == 0);
    fillGrid();
}

void frmSurchargeList::fillGrid() {
    // Maps the checked option to a status filter: the first gives an empty status, the second "1"
    // and the third "R".
    const QString status = ui->optSurcharge_0->isChecked()   ? QString()
                           : ui->optSurcharge_1->isChecked() ? QStringLiteral("1")
                           : ui->optSurcharge_2->isChecked() ? QStringLiteral("R")
                                                             : QString();
    const db::Recordset rs = cashadmin::SearchSurcharges(status, vb::Trim(ui->txtSearch->text()));
    FlexGrid& g = *grid();
    g.clearRows();
    // One extra narrow, blank-headed column comes first, so record column k lands in grid column k
    // + 1.
    const int cols = rs.columns().size() + 1;
    g.setCols(cols);
    // At least two rows, header plus one, even for an empty result.
    g.setRows(std::max(2, rs.RecordCount() + 1));
    g.setHeaders(QStringList{QString()} + rs.columns());
    g.setColWidth(0, 300);
    for (int r = 0; r < rs.RecordCount(); ++r)
        for (int c = 1; c < cols; ++c) g.setTextMatrix(r + 1, c, cell(rs.rows()[size_t(r)].value(c - 1)));
    // Nothing to reprint or revoke in an empty list.
    ui->cmdReprint->setEnabled(!rs.empty());
    ui->cmdRevoke->setEnabled(!rs.empty());
}

QString frmSurchargeList::selectedSlip() const {
    const FlexGrid& g = *grid();
    // Grid column 2 holds record column 1, read as the slip number. A row below 1 is taken as the
    // first data row.
    return vb::Trim(g.TextMatrix(std::max(1, g.Row()), 2));
}

void frmSurchargeList::cmdReprint_Click() {
    const QString slip = selectedSlip();
    // An empty row yields no slip, and nothing is asked or printed.
    if (slip.isEmpty()) return;
    if (MsgBox(QStringLiteral("Reprint Chargeslip#: ") + slip, vbQuestion | vbOKCancel) == vbCancel) return;
    // Uses the static print path with the "Reprint" mark, so the PDF name and reprint parameter
    // differ from the first print.
    frmSurcharge::PrintSurChargeslip(slip, QStringLiteral("Reprint"));
}

void frmSurchargeList::cmdRevoke_Click() {
    const QString slip = selectedSlip();
    if (slip.isEmpty()) return;
    if (MsgBox(QStringLiteral("Revoke Chargeslip #: ") + slip, vbQuestion | vbOKCancel) == vbCancel) return;
    // The message appears only when the revoke reports success; the list is refreshed either way.
    if (cashadmin::RevokeSurcharge(slip, currentSession())) ShowInfoMessage(QStringLiteral("Surcharge revoked."));
    fillGrid();
}

}  // namespace rv
