/*
 * Builds the out-patient manual-posting window on the shared ChargeWindow. The description below
 * fixes its grid columns, pricing rules, stock-card profile and posting right, and the overrides
 * fill the header, draw each line, show totals and shape the posting. A visit comes in through the
 * header look-up, which accepts only visits that Chargeability calls chargeable. Each item found
 * also stores its GSIS amount in gsis_ for a hidden column. Several discount and transaction
 * controls exist only as hidden widgets whose values feed the totals and the posting, and
 * printSlip chooses the manual or the regular slip by a hospital switch.
 */
#include "entry/frmEntryOP.h"
#include "charging/Chargeability.h"
#include "common/AccountPrices.h"
#include "charging/DocumentPoster.h"
#include "charging/PricingRules.h"
#include "charging/PriceContext.h"
#include "common/Helpers.h"
#include "common/ItemLookups.h"
#include "common/OutPatientCharges.h"
#include "common/PatientChecks.h"
#include "common/PostingLog.h"
#include "common/RequestServing.h"
#include "common/Staging.h"
#include "common/clsPharmaSwitches.h"
#include "common/mdlMain.h"
#include "components/libDrug.h"
#include "entrykit/ChargeHeader.h"
#include "entrykit/ItemEntry.h"
#include "entrykit/EntryGrid.h"
#include "entrykit/SlipPrinter.h"
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "platform/Geometry.h"
#include "platform/GridEditor.h"
#include "platform/MsgBox.h"
#include "platform/Vb.h"
#include "platform/WindowRegistry.h"
#include "platform/db/Connection.h"
#include "platform/report/ReportObject.h"
#include "printing/DocumentSetup.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace rv {

namespace {

// A leading '<' or '>' sets a column's left or right alignment, as in FlexGrid format strings;
// only these ten captions are visible, and the hidden columns after Remarks have none.
const QString kFormat = QStringLiteral("<# |<Code |<Product Description |<Brand Name  |<UOM |<Dosage Frq. |>Quantity |>Stock |>Amount |<Remarks");
// Background of the MDRP legend label made in buildHeader.
const QColor kMdrp = fromWinColor(0xFF80FF);

// Fixed traits handed to ChargeWindow at construction, so they are in place before any override
// runs.
ChargeWindowDescription outPatientDescription() {
    ChargeWindowDescription s;
    s.objectName = QStringLiteral("frmEntryOP");
    s.title = QStringLiteral("Manual Posting ( OUT-PATIENT )");
    s.party = ChargeParty::Kind::OutPatient;
    using C = GridEditor::Companion;
    using W = frmEntryOP;
    // Only code, dosage, quantity and remarks get a companion setting: code gets a look-up button
    // and the other three none; colQty is named again as the last argument.
    s.columns = entryColumns(kFormat, W::kCols, {{W::colCode, C::Button}, {W::colDosage, C::None}, {W::colQty, C::None}, {W::colRemarks, C::None}},
                             W::colQty);
    s.entryRules = &PricingRules::outPatientEntry();
    s.quantityRules = &PricingRules::outPatientQuantity();
    s.substituteRules = &PricingRules::outPatientSubstitute();
    s.stockCard = StockCardProfile::outPatientIssue();
    // Out-patient issue profile, with the stock card's credit memo set to follow line discounts.
    s.stockCard.creditMemo = StockCardProfile::CreditMemo::LineDiscount;
    s.postedListRole = QStringLiteral("frmListPostedOP");
    s.posting.right = UserRights::ManualPosting;
    s.priceChange = ChargeWindowDescription::PriceChange::ClientItem;
    s.recheckItemsAtSave = true;
    s.logOverStock = true;
    return s;
}

}  // namespace

// The description is built before the base constructor runs, so the base sees the finished
// columns; the header comes after, once the base's header slot and grid exist.
frmEntryOP::frmEntryOP(QWidget* parent) : ChargeWindow(outPatientDescription(), parent) {
    buildHeader();
}

frmEntryOP::~frmEntryOP() = default;

void frmEntryOP::buildHeader() {
    header_ = new OutPatientHeader(headerSlot(), grid(), OutPatientHeader::Look());
    header_->txtAcctNum->setEnabled(false);  // filled by the look-ups only
    header_->cmdAcctNum->setEnabled(false);
    setChargeSlipLabel(header_->lblChargeSlip);
    setPartyBox(header_->txtIDNum);
    // Starts hidden; cmdHospNum_Click shows it only for an existing patient while the global
    // Torvena flag is set, and afterSave hides it again.
    lblTorvena_ = new QLabel(QStringLiteral("TORVENA  PATIENT"), header_->frame);
    lblTorvena_->setObjectName(QStringLiteral("lblTorvena"));
    lblTorvena_->setStyleSheet(QStringLiteral("background-color: %1; color: %2;")
                                   .arg(fromWinColor(0x00FFC0C0).name(), fromWinColor(0x0099523E).name()));
    lblTorvena_->hide();
    header_->layout->addWidget(lblTorvena_, 5, 0, 1, 2);

    // Kept for the discount rules and the posting, never shown in this window.
    txtDiscount_ = new QLineEdit(QStringLiteral("0"), this);
    txtDiscount_->setObjectName(QStringLiteral("txtDiscount"));
    lblGross_ = new QLabel(this);
    lblGross_->setObjectName(QStringLiteral("lblGross"));
    lblDiscount_ = new QLabel(this);
    lblDiscount_->setObjectName(QStringLiteral("lblDiscount"));
    chkDirectTransaction_ = new QCheckBox(QStringLiteral("Direct Transaction"), this);
    chkDirectTransaction_->setObjectName(QStringLiteral("chkDirectTransaction"));
    cmbA_ = new QComboBox(this);
    cmbA_->setObjectName(QStringLiteral("cmbA"));
    cmbB1_ = new QComboBox(this);
    cmbB1_->setObjectName(QStringLiteral("cmbB1"));
    cmbB2_ = new QComboBox(this);
    cmbB2_->setObjectName(QStringLiteral("cmbB2"));
    // Hidden but still read: txtDiscount_ feeds the window discount in showTotals,
    // chkDirectTransaction_ goes into the posting, and the three combos are filled with discount
    // rates at load.
    for (QWidget* w : std::initializer_list<QWidget*>{txtDiscount_, lblGross_, lblDiscount_, chkDirectTransaction_, cmbA_, cmbB1_, cmbB2_})
        w->hide();

    auto* label5 = new QLabel(QStringLiteral("MDRP"), this);
    label5->setObjectName(QStringLiteral("Label5"));
    label5->setStyleSheet(QStringLiteral("background-color: %1;").arg(kMdrp.name()));
    label5->setMaximumWidth(60);
    body()->addWidget(label5);
    // The header's look-up runs cmdHospNum_Click, so the drop-lines question and the chargeability
    // check come before every visit change.
    header_->onLookUp([this] { cmdHospNum_Click(); });
}

QStringList frmEntryOP::renderLine(const ChargeLine& l) const {
    // A row counts as an item when it has an id or a description; other rows leave the stock,
    // gross, first-price and fixed-charge cells blank instead of showing zeros.
    const bool item = !l.itemId.isEmpty() || !l.description.isEmpty();
    // Cells run in column order from colCode to colPosted, one fewer than kCols; after Remarks
    // come unit price, GSIS amount, discount, the amount again as gross, reference price,
    // over-stock choice, fixed charge and "P" for posted rows.
    return {l.itemId,
            l.description,
            l.brandName,
            l.unitOfMeasure,
            l.dosageId,
            l.quantityText,
            item ? vb::plain(l.stockOnHand) : QString(),
            l.amountText,
            l.remark,
            l.unitText,
            gsis_.value(l.itemId),
            l.discounted ? vb::Format(l.discount, QStringLiteral("########0.00")) : QString(),
            item ? l.amountText : QString(),
            item ? vb::plain(l.referencePrice.toDouble()) : QString(),
            l.overStockChoice,
            item ? l.fixedCharge.toString() : QString(),
            l.posted ? QStringLiteral("P") : QString()};
}

// ---- Loading.

void frmEntryOP::loadWindow() {
    if (clientIs("NOXEL")) chkDirectTransaction_->hide();
    addColorLegend(QStringLiteral("LEGEND - Grid Font Color"));
    setGrid();
    // A PatientID set before loading preloads that visit into the header.
    if (!PatientID.isEmpty()) header_->showVisit(party_, PatientID);
    fillDiscountRates(*cmbA_, *cmbB1_, *cmbB2_);
}

void frmEntryOP::gridReset() {
    FlexGrid& g = *grid();
    const int w = gridLayoutTwips();
    // Example: a layout width of 11500 twips gives u = 500, so the description is 2500 wide,
    // colUnit through colChoice are 0 wide (hidden), and colFixed and colPosted are 500.
    const int u = static_cast<int>(vb::Round(w / 23.0));
    const int widths[kCols] = {300, u, 5 * u, 4 * u, u, 2 * u, 2 * u, 2 * u, 2 * u, 5 * u, 0, 0, 0, 0, 0, 0, 500, 500};
    for (int c = 0; c < kCols; ++c) g.setColWidth(c, widths[c]);
    // Code is wider than u: for w = 11500 it is round(575 + 300) = 875 twips.
    g.setColWidth(colCode, static_cast<int>(vb::Round(w / 20.0 + 300)));
    // The totals labels are emptied with the grid; showTotals fills them again.
    lblGross_->clear();
    lblDiscount_->clear();
    header_->lblNet->clear();
}

QString frmEntryOP::seriesKey() const {
    // With switch 22 on, the charge-slip series is keyed by the trimmed patient id; otherwise the
    // key is empty.
    return IsPharmaSwitchOn(QStringLiteral("22")) ? header_->txtIDNum->text().trimmed() : QString();
}

// ---- Header look-ups.

void frmEntryOP::cmdHospNum_Click() {
    // A new look-up may discard the entered lines; if the user declines, the current visit stays.
    if (!askToDropLines()) return;
    OutPatientSearch how;
    // Only those two clients search previous visits as well.
    how.previousVisits = clientIs("NOXEL") || clientIs("KQV");
    // The lambda vets the chosen visit: one that Chargeability refuses shows its message and is
    // rejected, leaving found false.
    const bool found = header_->lookUp(party_, how, [](const ChargeParty& visit) {
        const Chargeability c = Chargeability::outPatient(visit.idNum);
        if (!c.chargeable()) MsgBox(c.message, vbInformation, c.title);
        return c.chargeable();
    });
    // The label changes only for a found, existing patient with the global flag set; otherwise it
    // keeps its current state.
    if (found && !header_->newPatient && mdlMain.gTorvenaFlag) lblTorvena_->setVisible(IsTorvenaPatient(party_.idNum));
}

bool frmEntryOP::newPatient() const { return header_->newPatient; }

void frmEntryOP::cmdAcctNum_Click() { header_->lookUpAccount(); }

void frmEntryOP::cmdDocCode_Click() { header_->lookUpDoctor(); }

// ---- Entry.

bool frmEntryOP::partyReady() {
    // Only a blank id, after trimming, stops entry; nothing else about the id is checked here.
    if (!header_->txtIDNum->text().trimmed().isEmpty()) return true;
    MsgBox(QStringLiteral("Please enter patient's ID number."), vbInformation);
    header_->txtIDNum->setFocus();
    return false;
}

// Prices are looked up for the trimmed patient id and the account shown in the header.
PriceContext frmEntryOP::priceContext() const { return PriceContext::forPatient(header_->txtIDNum->text().trimmed(), header_->txtAcctNum->text()); }

bool frmEntryOP::findItem(const QString& code, ChargeLine& line) {
    // The GSIS amount is stored only for items the base look-up found, keyed by item id, so a
    // repeated item overwrites its own entry; renderLine reads it back for colGSIS.
    if (!ChargeWindow::findItem(code, line)) return false;
    gsis_.insert(line.itemId, GetGSISAmount(code).toString());
    return true;
}

// The header totals: the gross (formatted again unless the step's pattern is empty), the window discount
// (its percent over the divisor the step uses) and the net.
void frmEntryOP::showTotals(TotalsStep step) {
    // By default the gross uses "##000.00", the discount and net "###000.00", and the divisor is
    // 1000.
    QString grossPattern = QStringLiteral("##000.00"), discountPattern = QStringLiteral("###000.00"), netPattern = discountPattern;
    double divisor = 1000;
    // Example for the Quantity step: the gross shows exactly as TotalCharges returns it, the
    // divisor drops to 100, and the discount and net switch to "#######.00".
    if (step == TotalsStep::Quantity) {
        grossPattern.clear();
        divisor = 100;
        discountPattern = netPattern = QStringLiteral("#######.00");
    } else if (step == TotalsStep::ClearRow) {
        grossPattern = QStringLiteral("####000.00");
    }
    const QString total = TotalCharges();
    lblGross_->setText(grossPattern.isEmpty() ? total : vb::Format(vb::Val(total), grossPattern));
    // The gross is read back from the label, so the discount works on the value as displayed after
    // formatting.
    const Currency gross = Currency::fromDouble(vb::Val(lblGross_->text().trimmed()));
    const Currency discount = ChargeDocument::windowDiscount(gross, vb::Val(txtDiscount_->text().trimmed()), divisor);
    lblDiscount_->setText(vb::Format(discount, discountPattern));
    header_->lblNet->setText(vb::Format(gross - discount, netPattern));
}

// ---- Posting.

bool frmEntryOP::validateExtra() { return doctorLicensed(header_->txtDocCode->text(), header_->lblDoctor->text()); }

void frmEntryOP::preparePosting(PostingPolicy& policy, PostingDocument& doc, int mode) {
    // party_ is refreshed from the header first, so the posted id and name are what the header
    // shows at saving.
    header_->readParty(party_);
    // A new patient has no id yet and is posted under the fixed id NEWOPD.
    if (header_->newPatient) party_.idNum = QStringLiteral("NEWOPD");
    using Step = PostingPolicy::Step;
    // Line steps run in list order: stock card and id check, then the direct-transaction step for
    // NOXEL only, and the custom step last.
    policy.lineSteps = {Step::StockCard, Step::VerifyId};
    if (clientIs("NOXEL")) policy.lineSteps.push_back(Step::DirectTransaction);
    policy.lineSteps.push_back(Step::Custom);
    doc.seriesKey = seriesKey();
    doc.directTransaction = chkDirectTransaction_->isChecked();
    const QString name = party_.name;
    // mode and name are captured by value, so the text is built later, once the slip number is
    // known; mode 1 gives "Saved and Print Request under Patient : <name> | ChargeSlip# : <slip>".
    doc.logText = [mode, name](const QString& slip) {
        return QStringLiteral("Saved ") + (mode == 1 ? QStringLiteral("and Print ") : QString()) +
               QStringLiteral("Request under Patient : ") + name + QStringLiteral(" | ChargeSlip# : ") + slip;
    };
}

void frmEntryOP::printSlip() {
    // Under the Brantle hospital switch the manual slip replaces the regular one.
    if (mdlMain.gPharmaSwitches->IsBrantleHospital()) PrintManualChargeSlip();
    else PrintChargeSlip();
}

void frmEntryOP::clearHeader() {
    header_->clear();
    // An empty discount box reads as 0 in showTotals, so the next document starts without a window
    // discount.
    txtDiscount_->clear();
}

void frmEntryOP::afterSave() {
    // The base clean-up runs first; then the Torvena label is hidden for the next visit.
    ChargeWindow::afterSave();
    lblTorvena_->hide();
}

// ---- Printing.

// The slip's lines are staged again from its posted rows (under the id the rows were posted with), then
// the slip prints: the report window under switch 16 (one copy first under 28), then the copies unless
// printed there.
void frmEntryOP::PrintChargeSlip() {
    try {
        // The id the rows were posted under takes precedence; the header id is used only when none
        // is recorded.
        const QString id = postedIdNum().isEmpty() ? header_->txtIDNum->text().trimmed() : postedIdNum();
        const QString slip = chargeSlipLabel()->text().trimmed();
        SlipRestaging how;
        // KQV restages with the brand first.
        how.brandFirst = clientIs("KQV");
        // restagePostedSlip returns the user name that goes onto the slip arguments.
        const QString user = restagePostedSlip(id, slip, how);
        SlipPrintPolicy policy;
        policy.reportFile = QStringLiteral("OPDChargeSlip.rpt");
        policy.road = SlipPrintPolicy::Road::ViewerThenCopies;
        policy.outPatientCopies = true;
        policy.reprintRoad = reprint::postedOutPatient();
        // The copies window is opened on demand; a missing or non-numeric NumCopies reads as 0.
        policy.askCopies = [] {
            const WindowResult r = openWindow(QStringLiteral("frmChargeSlipCopies"));
            return r.values.value(QStringLiteral("NumCopies")).toInt();
        };
        SlipPrinter(policy).print(header_->slipArgs(id, slip, user));
    } catch (const std::exception& e) {
        // Any std::exception is passed to reRaise under this window's name and the method name.
        reRaise(objectName(), QStringLiteral("PrintChargeSlip"), 0, e);
    }
}

void frmEntryOP::PrintManualChargeSlip() {
    // Switch 211 changes two things: the slip carries no input-user code, and it goes to
    // SetChargeSlipReportFile instead of the viewer.
    const bool on211 = IsPharmaSwitchOn(QStringLiteral("211"));
    const QString id = postedIdNum().isEmpty() ? header_->txtIDNum->text().trimmed() : postedIdNum();
    ChargeSlipArgs a;
    // patInfo indices used here: 0 name, 1 hospital number, 2 sex, 3 age.
    a.PatientName = patInfo(0);
    a.PatientID = id;
    a.HospNum = patInfo(1);
    a.Encoder = mdlMain.gEmployeeName;
    a.InputUser = on211 ? QString() : mdlMain.gEmployeeCode;
    a.RefNum = chargeSlipLabel()->text();
    a.Doctor = header_->lblDoctor->text();
    a.Company = SearchAccount(id);
    a.Age = patInfo(3);
    a.Sex = patInfo(2);
    // The request date is the server's current time, not the workstation's.
    a.RequestDate = vb::FormatDate(SessionConnection().serverNow(), QStringLiteral("MM/dd/yyyy hh:mm AMPM"));
    a.Package = GetExecutivePackage(id);
    a.Position = mdlMain.gPosition;
    a.Account = header_->lblAccount->text();
    const QString file = QStringLiteral("OPDChargeSlip_Manual.rpt");
    if (on211) {
        SetChargeSlipReportFile(file, QString(), a);
        return;
    }
    SlipPrintPolicy policy;
    policy.reportFile = file;
    // The manual slip opens in the viewer only, with no copies prompt.
    policy.road = SlipPrintPolicy::Road::ViewerOnly;
    policy.reprintRoad = reprint::postedOutPatient();
    SlipPrinter(policy).print(a);
}

}  // namespace rv
