#include "entry/frmEntryMarkup.h"
#include "ui_frmEntryMarkup.h"
#include "charging/Chargeability.h"
#include "charging/DocumentPoster.h"
#include "charging/PricingRules.h"
#include "charging/QuantityCheck.h"
#include "common/ChargeSlipNumbers.h"
#include "common/Helpers.h"
#include "common/ItemLookups.h"
#include "common/OutPatientCharges.h"
#include "common/PatientChecks.h"
#include "common/RequestServing.h"
#include "common/clsPharmaSwitches.h"
#include "common/mdlMain.h"
#include "components/PickList.h"
#include "components/libAdmissionList.h"
#include "components/libDoctor.h"
#include "components/libDoctorList.h"
#include "components/libDosage.h"
#include "components/libDosageList.h"
#include "components/libDrug.h"
#include "components/libListDrugs.h"
#include "entrykit/ChargeHeader.h"
#include "entrykit/ItemEntry.h"
#include "entrykit/EntryGrid.h"
#include "entrykit/SlipPrinter.h"
#include "entrykit/frmOverQty.h"
#include "entrykit/frmOverStock.h"
#include "entrykit/frmPriceInOut.h"
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "platform/Geometry.h"
#include "platform/MsgBox.h"
#include "platform/Vb.h"
#include "platform/WindowRegistry.h"
#include "platform/db/Connection.h"
#include "printing/DocumentSetup.h"
#include "session/frmDeletePassword.h"
#include "session/frmShift.h"
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <map>

namespace rv {

namespace {

const QString kObject = QStringLiteral("frmEntryMarkup");
const QString kMessage = QStringLiteral("MESSAGE");

using C = GridEditor::Companion;

using vb::plain;

}  // namespace

frmEntryMarkup::frmEntryMarkup(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::frmEntryMarkup>()) {
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

    // w is a sixteenth of the grid's width; the widths follow the window's own proportions.
    const int w = qRound(pixelsToTwips(ui->flexMSEntry->width() > 100 ? ui->flexMSEntry->width() : 940) / 16.0);
    EntryGrid::Setup s;
    s.columns = {{"<#", 400},
                 {"<Code", w + 400, true, C::Button, 20},
                 {"<Product Description", 5 * w},
                 {"<Dosage Frq.", 2 * w, true, C::Button, 8},
                 {">Quantity", 2 * w, true, C::Spinner, 5, true},
                 {">Stock", 2 * w},
                 {">Amount", 2 * w},
                 {"<Remarks", 5 * w, true},
                 {"< MarkUpIn", 0},
                 {"< MarkUpOut", 0},
                 {"", 500},
                 {"", 500},
                 {"", 0},
                 {"", 1000}};
    s.lines = 30;
    s.lastEntryColumn = colQty;
    s.render = [this](const ChargeLine& l) {
        const size_t row = static_cast<size_t>(&l - entry_->lines().data()) + 1;
        const Extra& x = extra_.at(row);
        return QStringList{l.itemId,         l.description, l.dosageId,
                           l.quantity > 0 ? plain(l.quantity) : QString(),
                           l.isBlank() ? QString() : plain(l.stockOnHand),
                           l.amountText,     l.remark,      l.unitText,
                           x.firstUnit,      x.markup,      x.markup,
                           l.overStockChoice, x.listCost};
    };
    s.commit = [this](int row, int col, const QString& text) {
        bool ok = false;
        guardEvent(kObject, QStringLiteral("txtEntry_DblClick"), [&] { ok = commitCell(row, col, text); });
        refreshButtons();
        return ok;
    };
    s.pick = [this](int, int) { entry_->commit(); };
    entry_ = new EntryGrid(ui->flexMSEntry, s);
    connect(entry_, &EntryGrid::currentLineChanged, this, [this](int row) {
        guardEvent(kObject, QStringLiteral("flexMSEntry_EnterCell"), [&] {
            refreshButtons();
            if (row >= 1 && row <= entry_->lineCount())
                showPreviousOrders(*ui->flexMSHPrevious, patient_.admission, entry_->line(row).itemId);
        });
    });
    connect(ui->flexMSEntry, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.column() == colAmount)
            guardEvent(kObject, QStringLiteral("flexMSEntry_DblClick"), [&] { grdItemList_DblClick(); });
    });

    auto on = [this](QAbstractButton* b, void (frmEntryMarkup::*handler)(), const char* name) {
        connect(b, &QAbstractButton::clicked, this,
                [this, handler, name] { guardEvent(kObject, QString::fromLatin1(name), [&] { (this->*handler)(); }); });
    };
    on(ui->cmdFind, &frmEntryMarkup::cmdFind_Click, "cmdFind_Click");
    on(ui->cmdDocCode, &frmEntryMarkup::cmdDocCode_Click, "cmdDocCode_Click");
    on(ui->cmdClearRow, &frmEntryMarkup::cmdClearRow_Click, "cmdClearRow_Click");
    on(ui->cmdPosted, &frmEntryMarkup::cmdPosted_Click, "cmdPosted_Click");
    on(ui->cmdSave, &frmEntryMarkup::cmdSave_Click, "cmdSave_Click");
    on(ui->cmdPrintSave, &frmEntryMarkup::cmdPrintSave_Click, "cmdPrintSave_Click");
    on(ui->cmdClose, &frmEntryMarkup::cmdClose_Click, "cmdClose_Click");
    wirePatientFind(*ui->txtFind, *ui->cmdFind, *entry_, kObject, [this] { cmdFind_Click(); });
    connect(ui->txtDocCode, &QLineEdit::returnPressed, this,
            [this] { guardEvent(kObject, QStringLiteral("txtDocCode_KeyPress"), [&] { cmdDocCode_Click(); }); });
    connect(ui->txtMarkUp, &QLineEdit::returnPressed, this, [this] {
        if (entry_->editor().isOpen()) entry_->editor().textBox()->setFocus();
    });
}

frmEntryMarkup::~frmEntryMarkup() = default;

FlexGrid* frmEntryMarkup::grid() const { return ui->flexMSEntry; }

QString frmEntryMarkup::patInfo(int index) const { return patInfoText(*this, index); }

void frmEntryMarkup::setPatInfo(int index, const QString& text) { setPatInfoText(*this, index, text); }

QString frmEntryMarkup::cell(int row, int col) const { return grid()->TextMatrix(row, col); }

void frmEntryMarkup::Form_Load() {
    if (loaded_) return;
    loaded_ = true;
    isPrintSave_ = isSaved_ = isPrinted_ = false;
    entry_->reset();
    showPreviousOrders(*ui->flexMSHPrevious, QString(), QString());
    AdmittedPatient a;
    bool billed = false;
    if (!PatientID.trimmed().isEmpty() && loadAdmittedPatient(PatientID, a, billed)) {
        patient_ = a;
        ui->txtFind->setText(u' ' + a.admission);
        setPatInfo(0, u' ' + a.hospitalNumber);
        setPatInfo(2, u' ' + a.name);
        setPatInfo(3, u' ' + a.doctor);
        setPatInfo(7, u' ' + a.company);
        setPatInfo(5, PreviewChargeSlipNumber(a.admission));
    }
    ui->cmdPrintSave->setEnabled(false);
    ui->cmdSave->setEnabled(false);
    ui->cmdClearRow->setEnabled(false);
}

// ---- The patient look-up.

void frmEntryMarkup::clearLine(int row) {
    entry_->line(row) = ChargeLine();
    extra_.at(static_cast<size_t>(row)) = Extra();
    entry_->redraw(row);
}

// A new look-up starts from an empty window, so lines entered for one patient are never posted to the next.
void frmEntryMarkup::clearPatient() {
    patient_ = AdmittedPatient();
    approver_.clear();
    for (int i : {0, 2, 3, 5, 6, 7}) setPatInfo(i, QString());
    ui->txtDocCode->clear();
    extra_.fill(Extra());
    entry_->reset();
    showPreviousOrders(*ui->flexMSHPrevious, QString(), QString());
    refreshButtons();
}

void frmEntryMarkup::cmdFind_Click() {
    AdmittedPatient found;
    bool billed = false;
    if (!findAdmittedPatient(*ui->txtFind, *entry_, patient_.name, [this] { clearPatient(); }, found, billed)) return;
    const QString adm = found.admission.trimmed();
    bool refused = false;
    const Chargeability c = Chargeability::inPatient(adm, found.name, billed);
    if (c.verdict == Chargeability::Verdict::NeedsApproval) {
        approver_ = frmDeletePassword::Ask(false);
        if (approver_.isEmpty()) {
            MsgBox(c.approvalRefused, vbInformation, kMessage);
            return;
        }
        entry_->editor().setText(QString());
    } else if (c.cashBasis) {
        MsgBox(c.message, vbCritical, c.title);
        refused = true;
    } else if (!c.chargeable()) {
        MsgBox(c.message, vbInformation, c.title);
        return;
    }
    if (!admitPatient(*ui->txtFind, adm, refused)) return;

    patient_ = found;
    ui->txtFind->setText(u' ' + found.admission);
    setPatInfo(0, u' ' + found.hospitalNumber);
    setPatInfo(2, u' ' + found.name);
    ui->txtDocCode->setText(found.doctorId);
    setPatInfo(3, u' ' + found.doctor);
    setPatInfo(7, found.company);
    setPatInfo(5, PreviewChargeSlipNumber(adm));
    isSaved_ = isPrinted_ = false;
    ui->cmdFind->setEnabled(false);
    startEntry(*entry_, colCode);
    refreshTotal();
}

void frmEntryMarkup::cmdDocCode_Click() {
    lookUpDoctor(*ui->txtDocCode, [this](const QString& name) { setPatInfo(3, QStringLiteral(" DR. ") + name); }, grid());
}

// ---- Lines.

// The price needs the mark-up as a number: an empty box, or text that is no number, is asked for again.
bool frmEntryMarkup::markupTyped() {
    const QString m = ui->txtMarkUp->text().trimmed();
    if (!m.isEmpty() && vb::IsNumeric(m)) return true;
    MsgBox(QStringLiteral("Please enter the mark-up percentage."), vbInformation, QStringLiteral("MARK-UP"));
    ui->txtMarkUp->setFocus();
    return false;
}

bool frmEntryMarkup::commitCell(int row, int col, const QString& text) {
    if (!markupTyped()) return false;
    switch (col) {
    case colCode: return enterItem(row, text);
    case colDosage: return enterDosage(row, text);
    case colQty: return commitQuantity(row, text);
    case colRemarks: {
        ChargeLine& l = entry_->line(row);
        l.remark = text;
        l.overStockChoice.clear();
        return true;
    }
    default: return false;
    }
}

void frmEntryMarkup::priceItem(int row, const FoundItem& item) {
    ChargeLine& l = entry_->line(row);
    Extra& x = extra_.at(static_cast<size_t>(row));
    const double m = vb::Val(ui->txtMarkUp->text());
    const Currency listCost = GetListCost(item.code);
    const double cost = listCost.toDouble();
    const double unit = cost + m / 100 * cost;
    l.itemId = item.code;
    l.description = item.name + u' ' + item.description;
    l.stockOnHand = item.stock;
    l.locationId = item.locationId;
    l.unitPrice = Currency::fromDouble(unit);
    l.unitText = plain(unit);
    l.referencePrice = l.unitPrice;
    x.firstUnit = plain(unit);
    x.markup = plain(m);
    x.listCost = plain(cost);
    if (l.quantity > 0) {
        const ShownMoney a = showMoney(Currency::fromDouble(unit) * l.quantity, QStringLiteral("######0.00"));
        l.amount = a.value;
        l.amountText = a.text;
    }
}

bool frmEntryMarkup::enterItem(int row, QString code) {
    GridEditor& editor = entry_->editor();
    code = GetItemIDByBarcode(code.trimmed());
    editor.setText(code);
    if (!vb::IsNumeric(code)) {
        auto* picker = dynamic_cast<clsPicker*>(mdlMain.gDrugList.get());
        auto* byLocation = dynamic_cast<libListDrugs::clsListDrugs*>(picker);
        code = picker ? (byLocation ? byLocation->ShowList(code, mdlMain.gLocationID) : picker->ShowList(code)) : QString();
        code = code.trimmed();
        editor.setText(code);
    }
    if (code.isEmpty()) return false;
    for (int r = 1; r <= entry_->lineCount(); ++r) {
        if (r != row && entry_->line(r).itemId.trimmed() == code) {
            MsgBox(QStringLiteral("The same medicine was already requested"), vbExclamation);
            return false;
        }
    }
    const FoundItem item = searchInPatientItem(code, mdlMain.gLocationID, QString());
    if (!item.found) return false;
    if (item.inactive) {
        MsgBox(QStringLiteral("Drug was set to inactive."), vbInformation, kMessage);
        return false;
    }
    if (mdlMain.gAllowZeroOnHand && item.stock <= 0) {
        MsgBox(item.name + QStringLiteral(" has no stocks left. The system can't process the specified item."), vbInformation);
        return false;
    }
    priceItem(row, item);
    refreshTotal();
    return true;
}

bool frmEntryMarkup::enterDosage(int row, const QString& text) {
    auto* dosage = mdlMain.gDosage.get();
    if (!dosage) return false;
    QString value = text.trimmed();
    bool accepted = !value.isEmpty() && dosage->GetInfo(value);
    if (!accepted && mdlMain.gDosageList) {
        value = mdlMain.gDosageList->ShowList().trimmed();
        entry_->editor().setText(value);
        accepted = !value.isEmpty() && dosage->GetInfo(value);
    }
    if (!accepted) return false;
    ChargeLine& l = entry_->line(row);
    l.dosageId = dosage->DosageID;
    l.quantity = vb::Val(dosage->Frequency);
    // The frequency becomes the quantity: the amount follows it, so the posted amount is quantity x price.
    if (!l.isBlank()) {
        const ShownMoney a = showMoney(Currency::fromDouble(vb::Val(l.unitText)) * l.quantity, QStringLiteral("###0.00"));
        l.amount = a.value;
        l.amountText = a.text;
    }
    refreshTotal();
    return true;
}

bool frmEntryMarkup::commitQuantity(int row, const QString& text) {
    if (entry_->line(row).isBlank()) return false;
    QuantityOptions options;
    options.requireMarkup = true;
    options.allowFraction = true;
    options.refuseShortStock = mdlMain.gClientCode == QLatin1String("KQV") && mdlMain.gAllowZeroOnHand;
    QuantityInput in;
    in.text = text.trimmed();
    in.markupText = ui->txtMarkUp->text();
    in.stockOnHand = entry_->line(row).stockOnHand;
    in.unitPrice = entry_->line(row).unitPrice;
    const QuantityCheckResult check = checkQuantity(in, options);
    if (!check.accepted) {
        MsgBox(check.message, vbInformation, check.title.isEmpty() ? kProductTitle : check.title);
        return false;
    }
    QString choice;
    bool accepted = true;
    if (check.askOverStock) {
        const OverStockReply reply = askOverStock(this);
        choice = reply.logChoice;
        accepted = !reply.stopped();
        if (accepted && reply.substitute) {
            const FoundItem item = searchInPatientItem(reply.substituteCode, mdlMain.gLocationID, QString());
            if (!item.found) {
                MsgBox(QStringLiteral("Drug code not found!"), vbExclamation);
                accepted = false;
            } else {
                priceItem(row, item);
            }
        }
    }
    ChargeLine& l = entry_->line(row);
    const double price = vb::Val(l.unitText);
    // Only this commit's own answer decides whether the large-quantity question is asked.
    if (accepted && isLargeQuantity(check.quantity, Currency::fromDouble(price), options) &&
        frmOverQty::Ask(l.description, check.quantity, price, this) == 2)
        accepted = false;
    l.overStockChoice = choice;
    if (accepted) {
        l.quantity = check.quantity;
        const ShownMoney a = showMoney(Currency::fromDouble(price) * check.quantity, QStringLiteral("###0.00"));
        l.amount = a.value;
        l.amountText = a.text;
    }
    entry_->redraw(row);
    refreshTotal();
    return accepted;
}

void frmEntryMarkup::cmdClearRow_Click() {
    const int row = grid()->Row();
    if (row < 1 || row > entry_->lineCount() || entry_->blankRow(row)) return;
    if (MsgBox(QStringLiteral("Are you sure to delete the request?"), vbQuestion + vbYesNo) != vbYes) return;
    clearLine(row);
    ui->cmdClearRow->setEnabled(false);
    entry_->closeEditor();
    entry_->editor().setText(QString());
    if (grid()->isEnabled()) grid()->setFocus();
    refreshTotal();
}

// The price of a line's amount, while the hospital allows price changes. Closing the dialog without a
// new price leaves the line as it was.
void frmEntryMarkup::grdItemList_DblClick() {
    const int row = grid()->Row();
    if (!mdlMain.gAllowPriceChange || row < 1 || row > entry_->lineCount() || grid()->Col() != colAmount ||
        entry_->blankRow(row))
        return;
    ChargeLine& l = entry_->line(row);
    const frmPriceInOut::Result r =
        frmPriceInOut::Ask(l.description, vb::CInt(l.quantity), vb::Val(extra_.at(static_cast<size_t>(row)).firstUnit),
                           vb::Val(l.unitText), l.amount.toDouble(), this);
    if (!r.proceeded) return;
    takeNewPrice(l, r);
    entry_->redraw(row);
    refreshTotal();
}

bool frmEntryMarkup::canSave() const { return entry_->canSave(); }

QString frmEntryMarkup::TotalCharges() const { return entry_->totalText(); }

void frmEntryMarkup::refreshTotal() {
    if (!patient_.empty()) setPatInfo(6, TotalCharges() + u' ');
}

void frmEntryMarkup::refreshButtons() {
    const bool ok = grid()->isEnabled() && canSave();
    ui->cmdSave->setEnabled(ok);
    ui->cmdPrintSave->setEnabled(ok);
    const int row = grid()->Row();
    ui->cmdClearRow->setEnabled(grid()->isEnabled() && row >= 1 && row <= entry_->lineCount() && !entry_->blankRow(row));
}

void frmEntryMarkup::cmdPosted_Click() { openPostedList(ui->txtFind->text().trimmed()); }

// ---- Saving and printing.

bool frmEntryMarkup::zeroEntries() const {
    for (const ChargeLine& l : entry_->lines())
        if (!l.isBlank() && (l.quantity == 0 || l.amountText.trimmed().isEmpty() || l.amount.isZero())) return true;
    return false;
}

frmEntryMarkup::SaveResult frmEntryMarkup::Save() {
    if (zeroEntries()) {
        MsgBox(QStringLiteral("Please check the quantity or amount of the entered items. Some entries have zero value!"), vbCritical,
               QStringLiteral("WARNING"));
        return SaveResult::Refused;
    }
    if (!canSave()) {
        MsgBox(QStringLiteral("Entries has incomplete information.  Please check."), vbExclamation);
        return SaveResult::Refused;
    }
    if (isSaved_) return SaveResult::AlreadySaved;
    const QString adm = patient_.admission.trimmed();
    if (adm.isEmpty()) return SaveResult::Refused;
    const QString markup = ui->txtMarkUp->text().trimmed();
    const QString doctor = ui->txtDocCode->text().trimmed();

    PostingPolicy policy;
    using Step = PostingPolicy::Step;
    policy.lineSteps = {Step::StockCard, Step::Custom, Step::VerifyId};
    if (isPrintSave_) policy.lineSteps.push_back(Step::Staging);
    std::map<QString, std::pair<double, Currency>> priced;  // item -> unit price, list cost
    for (int r = 1; r <= entry_->lineCount(); ++r)
        if (entry_->canSaveRow(r))
            priced[entry_->line(r).itemId.trimmed()] = {vb::Val(entry_->line(r).unitText),
                                                        Currency::fromDouble(vb::Val(extra_.at(static_cast<size_t>(r)).listCost))};
    policy.custom = [&priced, markup](const PostingLine& line, const QString& number) {
        const auto& [unit, listCost] = priced.at(line.card.ItemID);
        CompanyMedsLine m;
        m.ChargeSlip = number;
        m.HospNum = line.card.HospNum;
        m.IdNum = line.card.IdNum;
        m.ItemID = line.card.ItemID;
        m.UnitPrice = Currency::fromDouble(unit);
        m.Quantity = line.card.Quantity;
        m.Amount = line.card.Amount;
        m.MarkUp = vb::Val(markup);
        m.ListCost = listCost;
        InsertCompanyMeds(m);
        logOverStockChoice(line);
    };
    PostingDocument doc;
    doc.seriesKey = IsPharmaSwitchOn(QStringLiteral("22")) ? adm : QString();
    doc.approver = approver_;
    doc.stagingOwner = mdlMain.gHostID;
    if (!inPatientPostingLines(*entry_, patient_, doctor, QString(), doc.lines)) return SaveResult::Refused;
    ui->cmdSave->setEnabled(false);
    const PostingResult result = DocumentPoster(policy).post(doc);
    if (!result.posted) return SaveResult::Refused;
    lastSlip_ = result.number;
    setPatInfo(5, result.number + u' ');
    EntrySaved = true;
    isSaved_ = true;
    if (!isPrintSave_) {
        ClearAll();
        if (ui->txtFind->isEnabled()) ui->txtFind->setFocus();
    }
    return SaveResult::Posted;
}

void frmEntryMarkup::cmdSave_Click() {
    try {
        Save();
    } catch (const std::exception& e) {
        // Nothing was written: the window keeps its lines, so the user can try again.
        MsgBox(describe(e), vbCritical, QStringLiteral("Application Error"));
        refreshButtons();
    }
}

void frmEntryMarkup::cmdPrintSave_Click() {
    if (ui->txtDocCode->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("pls add requesting doctor.."), vbInformation, QStringLiteral("Message"));
        ui->txtDocCode->setFocus();
        return;
    }
    if (zeroEntries()) {
        MsgBox(QStringLiteral("Please check the quantity or amount of the entered items. Some entries have zero value!"), vbCritical,
               QStringLiteral("WARNING"));
        return;
    }
    if (isPrinted_) return;
    ui->cmdPrintSave->setEnabled(false);
    isPrintSave_ = true;
    SaveResult saved = SaveResult::Refused;
    try {
        saved = Save();
    } catch (const std::exception& e) {
        isPrintSave_ = false;
        MsgBox(describe(e), vbCritical, QStringLiteral("Application Error"));
        refreshButtons();
        return;
    }
    // Only a slip this save posted is printed; a refused save keeps the window and its lines.
    if (saved != SaveResult::Posted) {
        isPrintSave_ = false;
        refreshButtons();
        return;
    }
    try {
        PrintChargeSlip();
    } catch (const std::exception& e) {
        MsgBox(describe(e), vbCritical, QStringLiteral("Application Error"));
    }
    ClearAll();
    if (ui->txtFind->isEnabled()) ui->txtFind->setFocus();
    isPrintSave_ = false;
    isPrinted_ = true;
    mdlMain.gReport.reset();
}

void frmEntryMarkup::PrintChargeSlip() {
    ChargeSlipArgs a;
    a.PatientName = patInfo(2).trimmed();
    a.PatientID = ui->txtFind->text().trimmed();
    a.HospNum = patInfo(0).trimmed();
    a.Encoder = mdlMain.gEmployeeName;
    a.TransType = QStringLiteral("Original Copy");
    a.InputUser = mdlMain.gHostID;
    a.RefNum = patInfo(5).trimmed();
    a.Doctor = patInfo(3).trimmed();
    a.Company = SearchAccount(a.PatientID);
    // The header shows no station, age or sex: the slip takes them from the patient found.
    a.Station = patient_.stationId + QStringLiteral(" - ") + patient_.station;
    a.Age = patient_.age;
    a.Sex = patient_.sex.left(1);
    a.RequestDate = vb::FormatDate(SessionConnection().serverNow(), QStringLiteral("MM/dd/yyyy hh:mm AMPM"));
    a.Package = GetExecutivePackage(a.PatientID);
    a.Position = mdlMain.gPosition;
    SlipPrintPolicy policy;
    policy.road = SlipPrintPolicy::Road::CopiesOnly;
    policy.oneCopy = true;
    SlipPrinter(policy).print(a);
}

void frmEntryMarkup::ClearAll() {
    for (int i : {0, 2, 3, 5, 6, 7}) setPatInfo(i, QString());
    ui->txtMarkUp->clear();
    ui->txtDocCode->clear();
    extra_.fill(Extra());
    entry_->reset();
    ui->txtFind->clear();
    entry_->editor().setText(QString());
    ui->cmdPrintSave->setEnabled(false);
    ui->cmdSave->setEnabled(false);
    ui->cmdFind->setEnabled(true);
    patient_ = AdmittedPatient();
    approver_.clear();
}

// ---- Closing.

void frmEntryMarkup::cmdClose_Click() { close(); }

void frmEntryMarkup::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        guardEvent(kObject, QStringLiteral("Form_KeyDown"), [&] { cmdClose_Click(); });
        return;
    }
    QDialog::keyPressEvent(e);
}

void frmEntryMarkup::reject() {
    if (closing_) QDialog::reject();
    else close();
}

void frmEntryMarkup::closeEvent(QCloseEvent* e) {
    if (!closing_ && canSave() && stayForUnsavedEntry()) {
        e->ignore();
        return;
    }
    closing_ = true;
    QDialog::closeEvent(e);
}

}  // namespace rv
