#include "cash/frmEntryCash.h"
#include "charging/Counters.h"
#include "common/OutPatientCharges.h"
#include "common/clsDrugInfo.h"
#include "common/mdlMain.h"
#include "components/libPatient.h"
#include "entrykit/ChargeHeader.h"
#include "entrykit/SlipPrinter.h"
#include "platform/MsgBox.h"
#include "platform/Vb.h"
#include "platform/report/ReportObject.h"
#include "printing/ReportSetup.h"
#include "platform/FlexGrid.h"
#include <QCheckBox>
#include <QPushButton>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>

namespace rv {

namespace {

const QString kMoney = QStringLiteral("##,###,##0.00");
const QString kCustomer = QStringLiteral("CASH");

ChargeWindowDescription cashDescription() {
    ChargeWindowDescription s;
    s.objectName = QStringLiteral("frmEntryCash");
    s.title = QStringLiteral("Pharmacy Cash Sales");
    s.party = ChargeParty::Kind::CashCustomer;
    const char* const heads[] = {"<#", "<Code", "<Product Description", ">Quantity", ">Unit Price", ">Amount", ">Stock",
                                 "<Senior", "<Disc.", ">Discount"};
    for (int c = 0; c < frmEntryCash::kCols; ++c) {
        EntryColumn col;
        col.header = QString::fromLatin1(heads[c]);
        col.editable = c == frmEntryCash::colCode || c == frmEntryCash::colQty;
        col.companion = c == frmEntryCash::colCode ? GridEditor::Companion::Button : GridEditor::Companion::None;
        col.numeric = c == frmEntryCash::colQty;
        s.columns.push_back(col);
    }
    s.col.code = frmEntryCash::colCode;
    s.col.desc = frmEntryCash::colDesc;
    s.col.qty = frmEntryCash::colQty;
    s.col.amount = frmEntryCash::colAmount;
    s.col.stock = frmEntryCash::colStock;
    s.col.dosage = -1;  // no dosage and no remark on a cash sale
    s.col.remarks = -1;
    // Prices come from the cash-sale rules (repriceAll), never from the charge rules.
    s.stockCard.room = QStringLiteral("OP");
    s.stockCard.inOut = QStringLiteral("O");
    s.stockCard.clinicId = QStringLiteral("*");
    s.stockCard.postOrReturn = 1;
    s.stockCard.remarkOnCard = false;
    s.posting.series = PostingPolicy::Series::CashSlip;
    s.posting.right = UserRights::ManualPosting;
    s.posting.lineSteps = {PostingPolicy::Step::StockCard};
    s.gridCaption = QStringLiteral("Items");
    s.clearRowCaption = QStringLiteral("&Clear Row");
    return s;
}

}  // namespace

frmEntryCash::frmEntryCash(QWidget* parent) : ChargeWindow(cashDescription(), parent) { buildHeader(); }

frmEntryCash::~frmEntryCash() = default;

void frmEntryCash::buildHeader() {
    QVBoxLayout* slot = headerLayout();
    auto* fra = new QGroupBox(QStringLiteral("Customer"), headerSlot());
    auto* g = new QGridLayout(fra);
    auto box = [&](const char* name) {
        auto* e = new QLineEdit(fra);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    auto value = [&](const char* name) {
        auto* l = new QLabel(fra);
        l->setObjectName(QString::fromLatin1(name));
        l->setFrameShape(QFrame::StyledPanel);
        l->setMinimumWidth(100);
        return l;
    };
    auto check = [&](const char* name, const QString& text) {
        auto* c = new QCheckBox(text, fra);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    };
    txtName_ = box("txtName");
    txtName_->setText(kCustomer);
    txtDoctor_ = box("txtDoctor");
    lblCSSlip_ = value("lblCSSlip");
    g->addWidget(new QLabel(QStringLiteral("&Name"), fra), 0, 0);
    g->addWidget(txtName_, 0, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Receipt #"), fra), 0, 4);
    g->addWidget(lblCSSlip_, 0, 5);
    g->addWidget(new QLabel(QStringLiteral("&Doctor"), fra), 1, 0);
    g->addWidget(txtDoctor_, 1, 1, 1, 3);
    txtRemarks_ = box("txtRemarks");
    txtRemarks_->setReadOnly(true);  // the prescription orders, shown only
    g->addWidget(new QLabel(QStringLiteral("Remarks "), fra), 1, 4);
    g->addWidget(txtRemarks_, 1, 5);

    chkSenior_ = check("chkSenior", QStringLiteral("&Senior Disc."));
    chkAtCost_ = check("chkAtCost", QStringLiteral("&At Cost"));
    chkOther_ = check("chkOther", QStringLiteral("&Other Discount"));
    txtOtherDesc_ = box("txtOtherDesc");
    txtOtherDesc_->setMaximumWidth(60);
    txtOtherDesc_->setEnabled(false);
    g->addWidget(chkSenior_, 2, 0, 1, 2);
    g->addWidget(chkAtCost_, 2, 2);
    g->addWidget(chkOther_, 2, 3);
    g->addWidget(txtOtherDesc_, 2, 4);
    g->addWidget(new QLabel(QStringLiteral("%"), fra), 2, 5);

    chkTypeA_ = check("chkTypeA", QStringLiteral("Type &A"));
    chkTypeB_ = check("chkTypeB", QStringLiteral("Type &B"));
    cmbA_ = new QComboBox(fra);
    cmbA_->setObjectName(QStringLiteral("cmbA"));
    cmbB1_ = new QComboBox(fra);
    cmbB1_->setObjectName(QStringLiteral("cmbB1"));
    cmbB2_ = new QComboBox(fra);
    cmbB2_->setObjectName(QStringLiteral("cmbB2"));
    g->addWidget(chkTypeA_, 3, 0);
    g->addWidget(cmbA_, 3, 1);
    g->addWidget(chkTypeB_, 3, 2);
    g->addWidget(cmbB1_, 3, 3);
    g->addWidget(cmbB2_, 3, 4);

    txtCash_ = box("txtCash");
    lblTotal_ = value("lblTotal");
    lblDiscount_ = value("lblDiscount");
    lblChange_ = value("lblChange");
    g->addWidget(new QLabel(QStringLiteral("Total"), fra), 4, 0);
    g->addWidget(lblTotal_, 4, 1);
    g->addWidget(new QLabel(QStringLiteral("Discount"), fra), 4, 2);
    g->addWidget(lblDiscount_, 4, 3);
    g->addWidget(new QLabel(QStringLiteral("&Cash Tendered"), fra), 5, 0);
    g->addWidget(txtCash_, 5, 1);
    g->addWidget(new QLabel(QStringLiteral("Change"), fra), 5, 2);
    g->addWidget(lblChange_, 5, 3);
    slot->addWidget(fra);

    // A cash sale is always paid and receipted: no save without the receipt, no posted list.
    cmdSave_->hide();
    cmdPosted_->hide();

    auto reprice = [this] { guardEvent(objectName(), QStringLiteral("Discount_Click"), [&] { repriceAll(); }); };
    for (QCheckBox* c : {chkSenior_, chkAtCost_, chkTypeA_, chkTypeB_}) connect(c, &QCheckBox::toggled, this, reprice);
    connect(chkTypeA_, &QCheckBox::toggled, this, [this](bool on) { if (on) chkTypeB_->setChecked(false); });
    connect(chkTypeB_, &QCheckBox::toggled, this, [this](bool on) { if (on) chkTypeA_->setChecked(false); });
    for (QComboBox* c : {cmbA_, cmbB1_, cmbB2_}) connect(c, &QComboBox::currentIndexChanged, this, reprice);
    connect(chkOther_, &QCheckBox::toggled, this, [this](bool on) {
        txtOtherDesc_->setEnabled(on);
        if (!on) txtOtherDesc_->clear();
        guardEvent(objectName(), QStringLiteral("chkOther_Click"), [&] { repriceAll(); });
    });
    connect(txtOtherDesc_, &QLineEdit::editingFinished, this, [this] {
        guardEvent(objectName(), QStringLiteral("txtOtherDesc_Validate"), [&] {
            txtOtherDesc_Validate();
            repriceAll();
        });
    });
    connect(txtCash_, &QLineEdit::returnPressed, this,
            [this] { guardEvent(objectName(), QStringLiteral("txtCash_KeyPress"), [&] { txtCash_KeyPress(); }); });
    connect(grid(), &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        if (i.column() == colOther)
            guardEvent(objectName(), QStringLiteral("grdItemList_DblClick"), [&] { toggleOtherMark(i.row() + 1); });
    });
}

void frmEntryCash::loadWindow() {
    rates_ = cash::ReadCashSaleRates();
    chkSenior_->setText(cash::seniorCaption(rates_.senior));
    // Other Discount is offered only where the hospital set a cash employee rate.
    chkOther_->setEnabled(rates_.employee.value > Currency());
    fillDiscountRates(*cmbA_, *cmbB1_, *cmbB2_);
    party_.idNum = kCustomer;
    party_.hospitalNumber = kCustomer;
    setGrid();
    partyChanged();  // a walk-in customer needs no look-up: the grid takes items at once
    lblCSSlip_->setText(counters::PeekCashSlipNumber());
    if (!PatientID.trimmed().isEmpty()) loadTranscription();
}

void frmEntryCash::loadTranscription() {
    transcriptionId_ = PatientID.trimmed();
    if (mdlMain.gPatient && mdlMain.gPatient->LoadInfo(transcriptionId_)) {
        txtName_->setText(mdlMain.gPatient->PatientName.trimmed());
        txtDoctor_->setText(mdlMain.gPatient->Doctor.trimmed());
        const db::Recordset rs = cash::TranscriptionLines(transcriptionId_, RoomID);
        const int n = std::min(rs.RecordCount(), entry().lineCount());
        for (int i = 0; i < n; ++i) {
            ChargeLine& l = entry().line(i + 1);
            // The line waits for its product: the generic asked for, its quantity, dosage and remarks.
            l.requestedItemId = rs.at(i, QStringLiteral("Generic Code")).toString();
            l.description = rs.at(i, QStringLiteral("Generic Name")).toString();
            l.quantity = rs.at(i, QStringLiteral("Quantity")).toDouble();
            l.quantityText = vb::plain(l.quantity);
            l.dosageId = rs.at(i, QStringLiteral("Dosage")).toString();
            l.remark = rs.at(i, QStringLiteral("Remarks")).toString();
            l.requestNumber = rs.at(i, QStringLiteral("RequestNum")).toString();
            entry().redraw(i + 1);
        }
        if (rs.RecordCount() > n)
            MsgBox(QStringLiteral("The transcription has %1 lines; the first %2 are listed. Sell the others in another sale.")
                       .arg(rs.RecordCount())
                       .arg(n),
                   vbInformation, QStringLiteral("MESSAGE"));
    }
    if (const std::optional<QString> orders = cash::PrescriptionOrders(transcriptionId_)) txtRemarks_->setText(*orders);
}

void frmEntryCash::gridReset() {
    FlexGrid& g = *grid();
    const int widths[kCols] = {400, 1000, 4800, 1000, 1200, 1300, 1000, 700, 700, 1200};  // twips
    for (int c = 0; c < kCols; ++c) g.setColWidth(c, widths[c]);
    lblTotal_->clear();
    lblDiscount_->clear();
    lblChange_->clear();
}

QStringList frmEntryCash::renderLine(const ChargeLine& l) const {
    // A transcription line before its product is picked shows what was asked for, marked "*".
    if (l.isBlank() && !l.requestNumber.isEmpty())
        return {l.requestedItemId, l.description + QStringLiteral(" *"), l.quantityText, QString(), QString(), QString(), QString(),
                QString(), QString()};
    if (l.isBlank()) return QStringList(kCols - 1, QString());
    const ItemInfo info = items_.value(l.itemId);
    auto shown = [](Currency c) { return c.isZero() ? QString() : vb::Format(c, QStringLiteral("#########0.00")); };
    return {l.itemId,
            l.description,
            l.quantityText,
            shown(l.unitPrice),
            shown(l.amount),
            vb::plain(l.stockOnHand),
            info.prices.discountable ? QStringLiteral("*") : QString(),
            info.prices.selected ? QStringLiteral("*") : QString(),
            info.typeDiscount.isZero() ? QString() : vb::Format(info.typeDiscount, QStringLiteral("#########0.00"))};
}

bool frmEntryCash::findItem(const QString& code, ChargeLine& l) {
    clsDrugInfo d;
    if (!d.Search(code.trimmed(), mdlMain.gLocationID)) return false;
    if (!d.Active) {
        MsgBox(QStringLiteral("Drug was set to inactive."), vbInformation, QStringLiteral("MESSAGE"));
        return false;
    }
    l.itemId = code.trimmed();
    l.description = (d.DrugName.trimmed() + u' ' + d.Description.trimmed()).trimmed();
    l.stockOnHand = d.StockOnHand;
    l.locationId = mdlMain.gLocationID;
    l.dosageId.clear();
    ItemInfo info;
    info.prices.priceIn = Currency::fromDouble(d.SellingPriceIn);
    info.prices.priceOut = Currency::fromDouble(d.SellingPriceOut);
    info.prices.unitCost = Currency::fromDouble(d.UnitCost);
    info.prices.discountable = d.Discounted;
    info.drug = cash::isDrugClass(d.Classification);
    info.classId = d.Classification.trimmed();
    items_.insert(l.itemId, info);
    // The quantity's checks read the regular price until the line is priced.
    l.unitPrice = info.prices.priceOut;
    return true;
}

cash::TypeDiscount frmEntryCash::typeDiscount() const {
    cash::TypeDiscount t;
    t.typeA = chkTypeA_->isChecked();
    t.a = cash::Rate::fromText(cmbA_->currentText());
    t.b1 = cash::Rate::fromText(cmbB1_->currentText());
    t.b2 = cash::Rate::fromText(cmbB2_->currentText());
    return t;
}

bool frmEntryCash::typeChosen() const { return chkTypeA_->isChecked() || chkTypeB_->isChecked(); }

// Every line is priced again from its item's prices whenever a line, an option or a rate changes, so an
// option taken back leaves no discount behind and discounts never stack.
void frmEntryCash::repriceAll() {
    const cash::Rate typed = cash::Rate::fromText(txtOtherDesc_->text());
    const bool other = chkOther_->isChecked() && typed.acceptable() && !typed.isZero();
    for (int r = 1; r <= entry().lineCount(); ++r) {
        ChargeLine& l = entry().line(r);
        if (l.isBlank() || l.posted) continue;
        ItemInfo& info = items_[l.itemId];
        info.prices.quantity = l.quantity;
        cash::CashSaleOptions o;
        o.atCost = chkAtCost_->isChecked();
        o.seniorRate = rates_.senior;
        o.typedRate = typed;
        cash::CashSalePrice p;
        // The typed rate wins over the senior rate on a line marked for it.
        if (other && info.prices.selected) {
            o.employee = true;
            p = cash::priceCashSaleLine(info.prices, o, true);
        } else {
            o.senior = chkSenior_->isChecked();
            p = cash::priceCashSaleLine(info.prices, o, false);
        }
        info.seniorApplied = p.discounted && !(other && info.prices.selected);
        info.otherApplied = p.discounted && other && info.prices.selected;
        cash::CashSaleOptions plain;
        plain.atCost = o.atCost;
        const cash::CashSalePrice regular = cash::priceCashSaleLine(info.prices, plain, false);
        l.unitPrice = p.unit;
        l.gross = regular.amount;
        l.amount = p.amount;
        info.typeDiscount = Currency();
        // Type A/B takes only an undiscounted line: a line never carries two discounts.
        if (typeChosen() && !p.discounted && !l.quantityText.isEmpty()) {
            const cash::TypeDiscounted t = cash::applyTypeDiscount(p.amount, typeDiscount());
            info.typeDiscount = t.discount;
            l.amount = t.net;
        }
        l.discount = l.gross - l.amount;
        l.discounted = !l.discount.isZero();
        l.amountText = l.amount.isZero() ? QString() : vb::Format(l.amount, QStringLiteral("#########0.00"));
        l.unitText = vb::Format(l.unitPrice, QStringLiteral("#########0.00"));
        entry().redraw(r);
    }
    Currency discount;
    for (int r = 1; r <= entry().lineCount(); ++r)
        if (!entry().line(r).isBlank()) discount += entry().line(r).discount;
    lblTotal_->setText(vb::Format(total(), kMoney));
    lblDiscount_->setText(discount > Currency() ? vb::Format(discount, kMoney) : QString());
    lblChange_->clear();
    Currency cash;
    if (readCash(cash)) {
        const cash::Change c = cash::changeFor(cash, total());
        if (c.covered) lblChange_->setText(vb::Format(c.change, QStringLiteral("##,###,###0.00")));
    }
}

Currency frmEntryCash::total() const {
    Currency sum;
    for (int r = 1; r <= entry().lineCount(); ++r) {
        const ChargeLine& l = entry().line(r);
        if (!l.isBlank() && !l.posted) sum += l.amount;
    }
    return sum;
}

void frmEntryCash::showTotals(TotalsStep) { repriceAll(); }

void frmEntryCash::toggleOtherMark(int row) {
    if (row < 1 || row > entry().lineCount() || entry().line(row).isBlank()) return;
    ItemInfo& info = items_[entry().line(row).itemId];
    info.prices.selected = !info.prices.selected;
    repriceAll();
}

bool frmEntryCash::txtOtherDesc_Validate() {
    const QString text = txtOtherDesc_->text().trimmed();
    if (text.isEmpty()) return true;
    const QString number = QString(text).remove(u'%').trimmed();
    bool ok = false;
    const double v = number.toDouble(&ok);
    if (ok && cash::Rate::of(v).acceptable()) return true;
    MsgBox(QStringLiteral("Sorry, the discount must be from 0% up to less than 100%."), vbExclamation, QStringLiteral("MESSAGE"));
    txtOtherDesc_->clear();
    return false;
}

bool frmEntryCash::readCash(Currency& cash) const {
    const QString text = txtCash_->text().remove(u',').trimmed();
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || v < 0) return false;
    cash = Currency::fromDouble(v);
    return true;
}

void frmEntryCash::txtCash_KeyPress() {
    Currency cash;
    lblChange_->clear();
    if (!readCash(cash)) return;
    const cash::Change c = cash::changeFor(cash, total());
    if (!c.covered) {
        MsgBox(QStringLiteral("Amount is greater than tendered cash."), vbExclamation, QStringLiteral("MESSAGE"));
        return;
    }
    lblChange_->setText(vb::Format(c.change, QStringLiteral("##,###,###0.00")));
    txtCash_->setText(vb::Format(cash, kMoney));
}

bool frmEntryCash::CanSaveRow(int row) const {
    if (row < 1 || row > entry().lineCount() || BlankRow(row)) return false;
    const ChargeLine& l = entry().line(row);
    return !l.itemId.trimmed().isEmpty() && l.quantity > 0 && l.amount > Currency();
}

bool frmEntryCash::validateExtra() {
    if (!txtOtherDesc_Validate()) return false;
    // Every line is posted in the drug or the other pass, which its item's class decides: a line whose
    // item has no class would be neither, so the sale waits until the item master gives it one.
    for (int r = 1; r <= entry().lineCount(); ++r) {
        const ChargeLine& l = entry().line(r);
        if (l.isBlank() || l.posted || !items_.value(l.itemId).classId.isEmpty()) continue;
        MsgBox(QStringLiteral("Item %1 (%2) has no classification. Please have it classified before the sale.")
                   .arg(l.itemId.trimmed(), l.description.trimmed()),
               vbExclamation, QStringLiteral("MESSAGE"));
        return false;
    }
    repriceAll();
    Currency cash;
    if (!readCash(cash)) {
        MsgBox(QStringLiteral("Please enter the cash tendered."), vbExclamation, QStringLiteral("MESSAGE"));
        txtCash_->setFocus();
        return false;
    }
    const cash::Change c = cash::changeFor(cash, total());
    if (!c.covered) {
        MsgBox(QStringLiteral("Amount is greater than tendered cash."), vbExclamation, QStringLiteral("MESSAGE"));
        txtCash_->setFocus();
        return false;
    }
    printCash_ = vb::Format(cash, kMoney);
    printChange_ = vb::Format(c.change, kMoney);
    return true;
}

void frmEntryCash::preparePosting(PostingPolicy& policy, PostingDocument& doc, int) {
    party_.idNum = kCustomer;
    party_.hospitalNumber = kCustomer;
    party_.name = txtName_->text().trimmed().isEmpty() ? kCustomer : txtName_->text().trimmed();
    printName_ = party_.name;
    printDiscount_ = chkSenior_->isChecked()  ? chkSenior_->text().remove(u'&')
                     : chkOther_->isChecked() ? QStringLiteral("Other Discount (%1%)").arg(txtOtherDesc_->text().trimmed())
                     : chkTypeA_->isChecked() ? QStringLiteral("Type A (%1)").arg(cmbA_->currentText())
                     : chkTypeB_->isChecked() ? QStringLiteral("Type B (%1, %2)").arg(cmbB1_->currentText(), cmbB2_->currentText())
                                              : QString();
    const QHash<QString, ItemInfo> items = items_;
    policy.prepareLine = [items](PostingLine& line) {
        line.card.Sequence = counters::DrawCashLineSequence(items.value(line.card.ItemID).drug);
    };
    // A transcription line is marked sold with the sale, so it is never sold twice.
    const QString patient = transcriptionId_;
    policy.lineSteps = {PostingPolicy::Step::StockCard, PostingPolicy::Step::Custom};
    policy.custom = [patient](const PostingLine& line, const QString& number) {
        if (!patient.isEmpty() && !line.card.RequestNumber.trimmed().isEmpty())
            cash::MarkTranscriptionSold(patient, line.card.RequestNumber, number);
    };
    const QString name = party_.name;
    doc.logText = [name](const QString& slip) { return QStringLiteral("Cash sale to ") + name + QStringLiteral(" | OR# : ") + slip; };
}

// Drug lines post first and the other lines start a receipt of their own.
void frmEntryCash::arrangePosting(PostingDocument& doc) {
    const QString doctor = txtDoctor_->text().trimmed();
    const bool senior = chkSenior_->isChecked();
    std::stable_partition(doc.lines.begin(), doc.lines.end(),
                          [this](const PostingLine& l) { return items_.value(l.card.ItemID).drug; });
    for (size_t i = 0; i < doc.lines.size(); ++i) {
        PostingLine& line = doc.lines[i];
        StockCardEntry& c = line.card;
        const ItemInfo info = items_.value(c.ItemID);
        const ChargeLine* source = nullptr;
        for (int r = 1; r <= entry().lineCount() && !source; ++r)
            if (entry().line(r).itemId == c.ItemID) source = &entry().line(r);
        c.RequestByID = c.UserID;
        c.CashName = party_.name;
        c.CashDoctor = doctor;
        c.ReportDate = mdlMain.gCashReportDate;
        c.Senior = senior && info.drug && info.seniorApplied ? 1 : 0;
        c.DispenserCode = info.seniorApplied || info.otherApplied ? 1 : 0;
        if (info.seniorApplied) c.CreditMemoNum = rates_.senior.value.toString();
        else if (info.otherApplied) c.CreditMemoNum = cash::Rate::fromText(txtOtherDesc_->text()).value.toString();
        c.AcctNum = info.typeDiscount.isZero() ? QString() : vb::Format(info.typeDiscount, QStringLiteral("#########0.00"));
        if (source) {
            c.Discount = source->discount;
            c.NetAmount = source->amount;
        }
        line.newSlip = i > 0 && !info.drug && items_.value(doc.lines[i - 1].card.ItemID).drug;
    }
}

// The receipt reads the committed rows of this sale's receipt numbers.
void frmEntryCash::printSlip() {
    const std::vector<QString>& slips = lastSlips();
    if (slips.empty()) return;
    QStringList numbers;
    for (const QString& s : slips) numbers << s;
    const QVariantMap values{
        {QStringLiteral("@REFNUM"), numbers.join(QStringLiteral(", "))},
        {QStringLiteral("@STRUSERID"), QString()},  // the employee's receipts are the report menu's reading
        {QStringLiteral("REMARKS"), numbers.size() > 1 ? QStringLiteral("OR# ") + numbers.join(QStringLiteral(", ")) : QStringLiteral("OR# ") + numbers.first()},
        {QStringLiteral("POSITION"), mdlMain.gPosition},
        {QStringLiteral("CUSTOMER"), printName_},
        {QStringLiteral("DISCOUNT"), printDiscount_},
        {QStringLiteral("CASH"), printCash_},
        {QStringLiteral("CHANGE"), printChange_},
    };
    const std::shared_ptr<ReportObject> report = OpenDocument(QStringLiteral("ORPrint.rpt"), values);
    SlipPrintPolicy policy;
    policy.reportFile = QStringLiteral("ORPrint.rpt");
    policy.road = SlipPrintPolicy::Road::CopiesOnly;
    policy.oneCopy = true;
    policy.pdfPrefix = QStringLiteral("ORPrint_");
    SlipPrinter(policy).print(report, slips.front());
}

void frmEntryCash::clearHeader() {
    items_.clear();
    txtName_->setText(kCustomer);
    txtDoctor_->clear();
    txtRemarks_->clear();
    txtCash_->clear();
    lblChange_->clear();
    lblTotal_->clear();
    lblDiscount_->clear();
    party_.idNum = kCustomer;
    party_.hospitalNumber = kCustomer;
    lblCSSlip_->setText(counters::PeekCashSlipNumber());
}

void frmEntryCash::afterSave() {
    EntrySaved = true;
    partyChanged();
    // A transcription is sold once: the window closes with it.
    if (!transcriptionId_.isEmpty()) close();
}

}  // namespace rv
