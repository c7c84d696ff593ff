/*
 * Shows the medicines posted to one patient for one of four list kinds: in-patient, out-patient,
 * cash and employee. The constructor shows, hides and renames controls for the kind and routes
 * each handler through guardEvent. A find looks the patient up, clears the form, fills the info
 * labels, and loads the posted lines into the grid with showList. It then derives the totals from
 * the grid text with ComputeTotals and SCDiscounter, and applies the stored senior flag. Because
 * totals are read back from grid cells and labels, the grid must be filled before they are
 * computed, and printing passes the labels' totals to the shared frmView.
 */
#include "posted/PostedList.h"
#include "common/Helpers.h"
#include "common/ItemLookups.h"
#include "common/PostedLists.h"
#include "common/PostingLog.h"
#include "common/mdlMain.h"
#include "components/libAdmissionList.h"
#include "components/libDrug.h"
#include "components/libOPD.h"
#include "components/libOPDList.h"
#include "components/libPatient.h"
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "platform/Geometry.h"
#include "platform/MsgBox.h"
#include "platform/Vb.h"
#include "platform/db/Connection.h"
#include "printing/frmView.h"
#include "ui_PostedList.h"
#include <QKeyEvent>
#include <QMouseEvent>
#include <cmath>

namespace rv {

namespace {

// Every amount written to the grid and to the total labels uses this format.
const QString kTotalsFormat = QStringLiteral("###,###,##0.00");

QString money(double v) { return vb::Format(v, kTotalsFormat); }
QString money(Currency v) { return vb::Format(v, kTotalsFormat); }

// Creates the component on first use and connects it to the session's connection string; later
// calls reuse the object held in the slot, so every find shares it.
template <class T>
T& component(std::shared_ptr<T>& slot) {
    if (!slot) {
        slot = std::make_shared<T>();
        slot->InitConnect(SessionConnection().ConnectionString());
    }
    return *slot;
}

// Supplies both the dialog's object name and the window name passed to guardEvent; a value outside
// the enum gives an empty string.
QString windowName(PostedListKind k) {
    switch (k) {
    case PostedListKind::InPatient: return QStringLiteral("frmListPosted");
    case PostedListKind::OutPatient: return QStringLiteral("frmListPostedOP");
    case PostedListKind::Cash: return QStringLiteral("frmListPostedCash");
    case PostedListKind::Employee: return QStringLiteral("frmListPostedEM");
    }
    return QString();
}

}  // namespace

PostedList::PostedList(PostedListKind kind, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::PostedList>()), kind_(kind) {
    ui->setupUi(this);
    setObjectName(windowName(kind));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    const bool in = kind == PostedListKind::InPatient, op = kind == PostedListKind::OutPatient,
               cash = kind == PostedListKind::Cash, em = kind == PostedListKind::Employee;
    // Every kind other than cash and in-patient, including employee, gets the out-patient title.
    setWindowTitle(cash ? QStringLiteral("List Posted Cash")
                        : in ? QStringLiteral("List of Posted Medicines ( IN-PATIENT )")
                             : QStringLiteral("List of Posted Medicines ( OUT-PATIENT )"));
    ui->Frame1->setVisible(cash);
    ui->chkSenior->setVisible(in || op);
    // The senior box starts disabled; Form_Load (out-patient) or a find enables it.
    ui->chkSenior->setEnabled(false);
    ui->chkPatientsMed->setVisible(in);
    ui->cmdDrugProfile->setVisible(in);
    ui->cmdPrintSeniorList->setVisible(false);
    ui->fraSC->setVisible(false);
    ui->lblAdjusted->setVisible(in || cash);
    ui->lblCapAdjusted->setVisible(in || cash);
    // The employee list has no find controls; its rows come from HospNum in Form_Load.
    for (QWidget* w : std::initializer_list<QWidget*>{ui->lblFind, ui->txtFind, ui->cmdFind}) w->setVisible(!em);
    if (op || em) {
        // The out-patient header: hospital number, name, doctor, age and sex.
        ui->fraPatInfo->setTitle(QStringLiteral("&Patient Name"));
        ui->lblFind->setText(QStringLiteral("&OPD No."));
        ui->cmdPrint->setToolTip(QStringLiteral("Print Posted Medicines"));
        ui->lblCaption_3->setText(QStringLiteral("Age"));
        ui->lblCaption_4->setText(QStringLiteral("Sex"));
        for (QWidget* w : std::initializer_list<QWidget*>{ui->lblCaption_5, ui->lblPatInfo_5, ui->lblCaption_6, ui->lblPatInfo_6})
            w->hide();
        if (em)
            for (QWidget* w : std::initializer_list<QWidget*>{ui->lblCaption_2, ui->lblPatInfo_2, ui->lblCaption_3, ui->lblPatInfo_3,
                                                            ui->lblCaption_4, ui->lblPatInfo_4})
                w->hide();
    }

    connect(ui->cmdFind, &QPushButton::clicked, this, [this] { guardEvent(windowName(kind_), QStringLiteral("cmdFind_Click"), [this] { cmdFind_Click(); }); });
    // keyPressEvent swallows this Return, so the dialog's default button does not also fire.
    connect(ui->txtFind, &QLineEdit::returnPressed, this, [this] { guardEvent(windowName(kind_), QStringLiteral("txtFind_KeyPress"), [this] { cmdFind_Click(); }); });
    // Typed text is forced to upper case with the cursor kept in place; textEdited fires only for
    // user edits, so the setText here does not loop.
    connect(ui->txtFind, &QLineEdit::textEdited, this, [this](const QString& t) {
        const QString upper = t.toUpper();
        if (upper != t) {
            const int pos = ui->txtFind->cursorPosition();
            ui->txtFind->setText(upper);
            ui->txtFind->setCursorPosition(pos);
        }
    });
    // Any change, including a find's own setText, re-enables Find; a successful find disables it
    // again as its last step on the button.
    connect(ui->txtFind, &QLineEdit::textChanged, this, [this] {
        if (!ui->cmdFind->isEnabled()) ui->cmdFind->setEnabled(true);
    });
    // Only the user's click writes the flags; a find sets the boxes without them.
    connect(ui->chkSenior, &QCheckBox::clicked, this, [this] { guardEvent(windowName(kind_), QStringLiteral("chkSenior_Click"), [this] { chkSenior_Click(); }); });
    connect(ui->chkPatientsMed, &QCheckBox::clicked, this, [this] { guardEvent(windowName(kind_), QStringLiteral("chkPatientsMed_Click"), [this] { chkPatientsMed_Click(); }); });
    connect(ui->cmdUpdateSC, &QPushButton::clicked, this, [this] { guardEvent(windowName(kind_), QStringLiteral("cmdUpdateSC_Click"), [this] { cmdUpdateSC_Click(); }); });
    connect(ui->cdmPrintPosted, &QPushButton::clicked, this, [this] { guardEvent(windowName(kind_), QStringLiteral("cdmPrintPosted_Click"), [this] { cdmPrintPosted_Click(); }); });
    connect(ui->cmdPrintSeniorList, &QPushButton::clicked, this, [this] { guardEvent(windowName(kind_), QStringLiteral("cmdPrintSeniorList_Click"), [this] { cmdPrintSeniorList_Click(); }); });
    connect(ui->cmdDrugProfile, &QPushButton::clicked, this, [this] { guardEvent(windowName(kind_), QStringLiteral("cmdDrugProfile_Click"), [this] { cmdDrugProfile_Click(); }); });
    connect(ui->cmdPrint, &QPushButton::clicked, this, [this] { guardEvent(windowName(kind_), QStringLiteral("cmdPrint_Click"), [this] { cmdPrint_Click(); }); });
    // Close is not wrapped in guardEvent.
    connect(ui->cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    ui->flexMSHList->viewport()->installEventFilter(this);
    // Tracking lets MouseMove reach eventFilter without a pressed button, for the gross-amount
    // tooltip.
    ui->flexMSHList->viewport()->setMouseTracking(true);
}

PostedList::~PostedList() = default;

FlexGrid* PostedList::grid() const { return ui->flexMSHList; }

// Indexes 0 to 6 map to the seven info labels and anything else gives null. What each one holds
// depends on the find: the in-patient layout puts station in 3, room in 4, age in 5 and sex in 6,
// while the out-patient layout puts age in 3 and sex in 4.
QLabel* PostedList::patInfo(int index) const {
    QLabel* const labels[] = {ui->lblPatInfo_0, ui->lblPatInfo_1, ui->lblPatInfo_2, ui->lblPatInfo_3,
                              ui->lblPatInfo_4, ui->lblPatInfo_5, ui->lblPatInfo_6};
    return index >= 0 && index < 7 ? labels[index] : nullptr;
}

// Removes thousands commas before vb::Val, so text written by money() can be read back, e.g. "
// 1,234.50" gives 1234.5.
double PostedList::cellAmount(const QString& text) {
    QString t = text;
    t.remove(u',');
    return vb::Val(t.trimmed());
}

void PostedList::Form_Load() {
    loaded_ = true;
    // Example: a discount of 20 gives "&Senior Citizen (20 %)".
    const QString seniorCaption =
        QStringLiteral("&Senior Citizen (") + QString::number(mdlMain.gSeniorCitizenDiscount) + QStringLiteral(" %)");
    ClearGridList();
    switch (kind_) {
    case PostedListKind::InPatient:
        // A preset IDNum locks the find box and runs the find at once; without it the list stays
        // empty until the user searches.
        if (!IDNum.isEmpty()) {
            ui->txtFind->setText(IDNum.trimmed());
            ui->txtFind->setEnabled(false);
            ui->chkSenior->setText(seniorCaption);
            cmdFind_Click();
        }
        break;
    case PostedListKind::OutPatient:
        if (!IDNum.isEmpty()) {
            ui->txtFind->setText(IDNum.trimmed());
            ui->txtFind->setEnabled(false);
            cmdFind_Click();
        }
        // Out-patient enables the senior box even without a preset number; in-patient enables it
        // only after a find.
        ui->chkSenior->setEnabled(true);
        ui->chkSenior->setText(seniorCaption);
        break;
    case PostedListKind::Cash:
        if (!IDNum.isEmpty()) {
            ui->txtFind->setText(IDNum.trimmed());
            ui->txtFind->setEnabled(false);
            cmdFind_Click();
        }
        break;
    case PostedListKind::Employee: {
        patInfo(0)->setText(u' ' + HospNum);
        patInfo(1)->setText(u' ' + PatientName);
        // The employee list is keyed by hospital number rather than by the find box.
        const db::Recordset rs = component(mdlMain.gDrug).Drug().ListPostedDrugs(HospNum.trimmed(), 6);
        // Totals are computed only when rows came back; an empty result leaves the total labels as
        // they were.
        if (rs.empty()) {
            ClearGridList();
        } else {
            showList(rs);
            ComputeTotals();
        }
        break;
    }
    }
}

// Resets the grid to a header row and one blank row, with 14 columns for the in-patient and cash
// layout and 13 otherwise. Widths are in twips from a base w of one eleventh of the grid width: if
// the width converts to 9900 twips, w is 900 and column 2 gets 2600.
void PostedList::ClearGridList() {
    FlexGrid& g = *grid();
    const bool inLayout = kind_ == PostedListKind::InPatient || kind_ == PostedListKind::Cash;
    g.setRows(1);
    g.setCols(inLayout ? 14 : 13);
    applyFormatString(g, inLayout ? QStringLiteral("<Trans. Date |<Ref. # |<Issued by |<Drug Name |<Drug Code |<Transaction |<Quantity |<Encoder")
                                  : QStringLiteral("<Trans. Date |<Ref. # |<Encoder |<Drug Name |<Drug Code |<Transaction |<Quantity |>Amount"));
    g.setRows(2);
    const int w = static_cast<int>(std::lround(pixelsToTwips(g.width()) / 11.0));
    g.setColWidth(0, w);
    g.setColWidth(1, w + 100);
    g.setColWidth(2, 3 * w - 100);
    if (inLayout) {
        g.setColWidth(3, g.ColWidth(2) + 1000);
        g.setColWidth(4, w);
        g.setColWidth(5, w + 100);
        g.setColWidth(6, w);
        g.setColWidth(7, w);
        g.setColWidth(8, w);
        g.setColWidth(9, g.ColWidth(2));
        g.setColWidth(10, g.ColWidth(2));
        g.setColWidth(11, w);
        // A zero width hides the last two columns.
        g.setColWidth(12, 0);
        g.setColWidth(13, 0);
        // Column 0 is set again last, 200 twips wider than the others for this layout.
        g.setColWidth(0, w + 200);
    } else {
        g.setColWidth(3, g.ColWidth(2));
        g.setColWidth(4, w);
        g.setColWidth(5, w + 100);
        g.setColWidth(6, w);
        g.setColWidth(7, w);
        g.setColWidth(9, g.ColWidth(2));
        g.setColWidth(10, w);
        g.setColWidth(11, 0);
        g.setColWidth(12, 0);
        g.setColWidth(8, 3 * w - 100);
    }
}

void PostedList::ClearAll() {
    ui->txtFind->clear();
    for (int i = 0; i < 7; ++i) patInfo(i)->clear();
    ClearGridList();
}

// The recordset's column count and headers replace the ClearGridList layout, and each amount is
// rewritten through money so later reads parse it the same way.
void PostedList::showList(const db::Recordset& rs) {
    FlexGrid& g = *grid();
    g.setCols(static_cast<int>(rs.columns().size()));
    QStringList headers = rs.columns();
    g.setHeaders(headers);
    showRows(g, rs);
    for (int r = 1; r < g.Rows(); ++r) g.setTextMatrix(r, colAmount, money(cellAmount(g.TextMatrix(r, colAmount))));
    // The billed-apart column is hidden, but billedApart still reads its values.
    if (g.Cols() > colBilledApart) g.setColWidth(colBilledApart, 0);
}

// Sums the billed-apart column over ISSUED rows only, compared case-insensitively; it gives zero
// when the grid has no such column.
Currency PostedList::billedApart() const {
    const FlexGrid& g = *grid();
    Currency apart;
    if (g.Cols() <= colBilledApart) return apart;
    for (int r = 1; r < g.Rows(); ++r)
        if (g.TextMatrix(r, colTransaction).trimmed().toUpper() == u"ISSUED")
            apart += Currency::fromDouble(cellAmount(g.TextMatrix(r, colBilledApart)));
    return apart;
}

// Totals come from the grid text, so they reflect whatever showList or SCDiscounter last wrote.
// Any transaction other than ISSUED or ADJUSTED counts as returned, including ClearGridList's
// blank row, which adds 0.
void PostedList::ComputeTotals() {
    const FlexGrid& g = *grid();
    Currency posted, returned, adjusted;
    // The out-patient lists take adjustments off the posted total; the others total them apart.
    const bool outLike = kind_ == PostedListKind::OutPatient || kind_ == PostedListKind::Employee;
    // Example, out-patient: issued 100, adjusted 10, returned 5 and 15 billed apart give Posted 90
    // and Total 90 - 5 - 15 = 70; in-patient with the same lines gives Posted 100, Adjusted 10 and
    // Total 85.
    for (int r = 1; r < g.Rows(); ++r) {
        const QString t = g.TextMatrix(r, colTransaction).trimmed().toUpper();
        const Currency amount = Currency::fromDouble(cellAmount(g.TextMatrix(r, colAmount)));
        if (t == u"ISSUED") posted += amount;
        else if (t == u"ADJUSTED" && outLike) posted -= amount;
        else if (t == u"ADJUSTED") adjusted += amount;
        else returned += amount;
    }
    Currency shownPosted = posted;
    if (kind_ == PostedListKind::Cash) {
        // The cash list's posted total is before the discounts stored on the sales.
        SCDiscounter(false);
        // Example: sales posted at 950 with 50 of stored discounts show Posted 1,000.00, while
        // Total still starts from 950.
        shownPosted += Currency::fromDouble(cellAmount(ui->lblDiscount->text()));
    }
    ui->lblTotalPosted->setText(money(shownPosted));
    ui->lblTotalReturn->setText(money(returned));
    if (outLike) {
        // What was billed apart (an employee's discount) is not owed: the Total is. The employee list
        // shows a discount only when there is one.
        const Currency apart = billedApart();
        // For an employee with nothing billed apart, the discount label keeps its previous text.
        if (kind_ == PostedListKind::OutPatient || !apart.isZero()) ui->lblDiscount->setText(money(apart));
        ui->lblTotal->setText(money(posted - returned - apart));
    } else {
        ui->lblAdjusted->setText(money(adjusted));
        ui->lblTotal->setText(money(posted - adjusted - returned));
    }
}

// For cash, only the stored discounts are summed into the discount label. For the other kinds,
// each row's amount is rebuilt from its gross: with IsDiscount set, rows whose code
// IsSeniorDiscounted lose the rate, and with it cleared the gross goes back unchanged. ISSUED rows
// add and every other row subtracts. Example at 20%: an issued discounted gross of 250 nets 200
// with 50 discount, and a returned one of 100 takes 80 off the total and 20 off the discount. Only
// the discount and Total labels change.
void PostedList::SCDiscounter(bool IsDiscount) {
    FlexGrid& g = *grid();
    if (kind_ == PostedListKind::Cash) {
        // The discounts stored on the sales, read whole (thousands commas and all).
        Currency discount;
        for (int r = 1; r < g.Rows(); ++r) discount += Currency::fromDouble(cellAmount(g.TextMatrix(r, colDiscount)));
        ui->lblDiscount->setText(money(discount));
        return;
    }
    double total = 0, discountTotal = 0;
    const double rate = mdlMain.gSeniorCitizenDiscount / 100.0;
    for (int r = 1; r < g.Rows(); ++r) {
        // A grid without the gross column treats every amount as 0.
        const double amount = g.Cols() > colGross ? cellAmount(g.TextMatrix(r, colGross)) : 0.0;
        const QString code = g.TextMatrix(r, colCode).trimmed();
        const double discount = IsDiscount && !code.isEmpty() && IsSeniorDiscounted(code) ? rate * amount : 0.0;
        const double net = amount - discount;
        if (g.TextMatrix(r, colTransaction).trimmed().toUpper() == u"ISSUED") {
            total += net;
            discountTotal += discount;
        } else {
            total -= net;
            discountTotal -= discount;
        }
        g.setTextMatrix(r, colAmount, money(net));
    }
    // A discount billed apart (an employee's) is a discount too, and not owed.
    const Currency apart = billedApart();
    // The amount billed apart is folded in only when it is nonzero.
    ui->lblDiscount->setText(apart.isZero() ? money(discountTotal) : money(Currency::fromDouble(discountTotal) + apart));
    ui->lblTotal->setText(apart.isZero() ? money(total) : money(Currency::fromDouble(total) - apart));
}

// An unknown category leaves Age and Sex holding their earlier values.
void PostedList::GetParameters(const QString& strIDNum) {
    const PatientCategory c = GetPatientsCategory(strIDNum);
    if (!c.found) return;
    Age = c.age;
    Sex = c.sex;
}

void PostedList::cmdFind_Click() {
    switch (kind_) {
    case PostedListKind::InPatient: findAdmission(); break;
    case PostedListKind::OutPatient: findVisit(); break;
    case PostedListKind::Cash: findCash(); break;
    // The employee list has no find; its rows are loaded once in Form_Load.
    case PostedListKind::Employee: break;
    }
}

// The senior flag as stored: the box shows it without a click, so nothing is written; the discount is
// applied to the list when it is on.
void PostedList::applySeniorFlag(bool on, bool discountPass) {
    {
        const QSignalBlocker quiet(ui->chkSenior);
        ui->chkSenior->setChecked(on);
    }
    // The rate discount is applied only when asked; cash finds pass false because their discounts
    // are stored on the sales.
    if (discountPass && on) SCDiscounter(true);
    ui->fraSC->setVisible(on);
    // The senior-list print button is shown only for the in-patient and cash kinds.
    if (kind_ == PostedListKind::InPatient || kind_ == PostedListKind::Cash) ui->cmdPrintSeniorList->setVisible(on);
}

void PostedList::loadSeniorCard() {
    // Keyed by the hospital number in label 0, so this runs only after a find has filled the
    // labels.
    const SeniorCitizenCard card = ReadSeniorCitizenCard(patInfo(0)->text().trimmed());
    ui->txtSCID->setText(card.id);
    ui->txtBookletNumber->setText(card.booklet);
}

// Selects the first data row; focus moves to the grid only when the dialog was not opened for a
// preset IDNum.
void PostedList::afterFind() {
    FlexGrid& g = *grid();
    if (g.Rows() > 1) {
        g.setRow(1);
        g.setCol(0);
    }
    if (IDNum.isEmpty() && g.isEnabled() && g.isVisible()) g.setFocus();
    SetGridSelectionColors(g, true);
}

// Non-numeric text is treated as a search, and the admission list's result replaces it; an empty
// result returns with the form unchanged.
void PostedList::findAdmission() {
    if (!vb::IsNumeric(ui->txtFind->text()))
        ui->txtFind->setText(component(mdlMain.gAdmissionList).ShowList(ui->txtFind->text()));
    if (ui->txtFind->text().isEmpty()) return;
    libPatient::Patient& p = component(mdlMain.gPatient);
    if (!p.LoadInfo(ui->txtFind->text().trimmed())) {
        ShowInfoMessage(QStringLiteral("Patient not found."));
        if (IDNum.isEmpty()) ui->txtFind->setFocus();
        return;
    }
    // ClearAll also empties the find box, so the admission number is put back from the patient
    // record.
    ClearAll();
    ui->txtFind->setText(p.AdmissionNumber);
    patInfo(0)->setText(p.HospitalNumber);
    patInfo(3)->setText(p.StationID + QStringLiteral(" - ") + p.Station);
    patInfo(1)->setText(p.PatientName);
    patInfo(2)->setText(p.Doctor);
    patInfo(4)->setText(p.RoomNumber + QStringLiteral(" - ") + p.Room);
    patInfo(5)->setText(p.Age);
    patInfo(6)->setText(p.Sex.left(1));
    if (ui->cmdFind->isEnabled()) ui->cmdFind->setEnabled(false);
    const db::Recordset rs = component(mdlMain.gDrug).Drug().ListPostedDrugs(ui->txtFind->text().trimmed(), 2);
    if (rs.empty()) ClearGridList();
    else showList(rs);
    ui->chkSenior->setEnabled(true);
    // Every find shows this patient's totals, 0.00 for a patient without posted lines.
    ComputeTotals();
    // The discount label is reset after the totals, and SCDiscounter rewrites it when the flag is
    // on.
    ui->lblDiscount->setText(money(0.0));
    const SeniorFlag flag = ReadPharmaSeniorFlag(PatientKind::InPatient, p.AdmissionNumber);
    applySeniorFlag(flag.on, true);
    if (flag.on) loadSeniorCard();
    {
        const QSignalBlocker quiet(ui->chkPatientsMed);
        // The box is set under a signal blocker so loading it writes nothing back.
        ui->chkPatientsMed->setChecked(ReadPatientsMed(p.AdmissionNumber));
    }
    afterFind();
}

// The raw text is tried first; on a miss, the out-patient list picks a number, which is then
// searched again trimmed.
void PostedList::findVisit() {
    libOPD::OPDPatient& p = component(mdlMain.gOPDPatient);
    if (!p.Search(ui->txtFind->text()))
        ui->txtFind->setText(component(mdlMain.gOPDList).ShowList(ui->txtFind->text()));
    if (ui->txtFind->text().isEmpty()) return;
    if (!p.Search(ui->txtFind->text().trimmed())) {
        ShowInfoMessage(QStringLiteral("Patient not found."));
        if (IDNum.isEmpty()) ui->txtFind->setFocus();
        return;
    }
    ClearAll();
    ui->txtFind->setText(p.OPDNumber);
    patInfo(0)->setText(p.HospitalNumber);
    patInfo(1)->setText(p.PatientName);
    patInfo(2)->setText(p.Doctor);
    patInfo(3)->setText(p.Age);
    patInfo(4)->setText(p.Sex.left(1));
    if (ui->cmdFind->isEnabled()) ui->cmdFind->setEnabled(false);
    const db::Recordset rs = component(mdlMain.gDrug).Drug().ListPostedDrugs(ui->txtFind->text().trimmed(), 2);
    ui->chkSenior->setEnabled(true);
    if (rs.empty()) ClearGridList();
    else showList(rs);
    ComputeTotals();
    const SeniorFlag flag = ReadPharmaSeniorFlag(PatientKind::OutPatient, p.OPDNumber);
    applySeniorFlag(flag.on, true);
    if (flag.on) loadSeniorCard();
    afterFind();
}

// optType_1 runs the in-patient cash search and optType_2 the out-patient one; with neither
// checked, nothing happens. Only the in-patient search is retried: No closes the dialog, and Yes
// retries it. If the out-patient option is checked by then, the out-patient search runs once
// without a retry loop. Out-patient exceptions reach guardEvent.
void PostedList::findCash() {
    if (!ui->optType_1->isChecked() && !ui->optType_2->isChecked()) return;
    if (ui->optType_2->isChecked()) {
        findCashOutPatient();
        return;
    }
    for (;;) {
        try {
            findCashInPatient();
            return;
        } catch (const std::exception& e) {
            if (MsgBox(describe(e) + QStringLiteral(": Click Yes to Retry, NO to Exit"), vbYesNo + vbQuestion,
                       QStringLiteral("Message : Error")) != vbYes) {
                cmdClose_Click();
                return;
            }
            if (ui->optType_2->isChecked()) {
                findCashOutPatient();
                return;
            }
        }
    }
}

// The result tells whether a patient was loaded; findCash does not use it.
bool PostedList::findCashInPatient() {
    if (!vb::IsNumeric(ui->txtFind->text()))
        ui->txtFind->setText(component(mdlMain.gAdmissionList).ShowList(ui->txtFind->text()));
    if (ui->txtFind->text().isEmpty()) return false;
    libPatient::Patient& p = component(mdlMain.gPatient);
    if (!p.LoadInfo(ui->txtFind->text().trimmed())) {
        MsgBox(QStringLiteral("Patient number not found!"), vbInformation);
        ui->txtFind->setFocus();
        return false;
    }
    ClearAll();
    // These labels and the find box get a leading space, and every reader trims it.
    ui->txtFind->setText(u' ' + p.AdmissionNumber);
    patInfo(0)->setText(u' ' + p.HospitalNumber);
    patInfo(3)->setText(u' ' + p.StationID + QStringLiteral(" - ") + p.Station);
    patInfo(1)->setText(u' ' + p.PatientName);
    patInfo(2)->setText(u' ' + p.Doctor);
    patInfo(4)->setText(u' ' + p.RoomNumber + QStringLiteral(" - ") + p.Room);
    patInfo(5)->setText(u' ' + p.Age);
    patInfo(6)->setText(u' ' + p.Sex.left(1));
    if (ui->cmdFind->isEnabled()) ui->cmdFind->setEnabled(false);
    const db::Recordset rs = LoadCashList(p.AdmissionNumber, p.PatientName);
    if (rs.empty()) ClearGridList();
    else showList(rs);
    ComputeTotals();
    // The rate discount is not applied, since the cash amounts already carry their stored
    // discounts.
    applySeniorFlag(ReadPharmaSeniorFlag(PatientKind::InPatient, p.AdmissionNumber).on, false);
    afterFind();
    return true;
}

bool PostedList::findCashOutPatient() {
    libOPD::OPDPatient& p = component(mdlMain.gOPDPatient);
    if (!p.Search(ui->txtFind->text()))
        ui->txtFind->setText(component(mdlMain.gOPDList).ShowList(ui->txtFind->text()));
    if (ui->txtFind->text().isEmpty()) return false;
    if (!p.Search(ui->txtFind->text().trimmed())) {
        ShowInfoMessage(QStringLiteral("Patient not found."));
        ui->txtFind->setFocus();
        return false;
    }
    ClearAll();
    ui->txtFind->setText(p.OPDNumber);
    patInfo(0)->setText(p.HospitalNumber);
    patInfo(1)->setText(p.PatientName);
    patInfo(2)->setText(p.Doctor);
    // Station is cleared and room shows "OPD", keeping the in-patient label layout that
    // reprintSource reads for the cash kind.
    patInfo(3)->clear();
    patInfo(4)->setText(QStringLiteral("OPD"));
    patInfo(5)->setText(p.Age);
    patInfo(6)->setText(p.Sex.left(1));
    if (ui->cmdFind->isEnabled()) ui->cmdFind->setEnabled(false);
    const db::Recordset rs = LoadCashList(p.OPDNumber, p.PatientName);
    if (rs.empty()) ClearGridList();
    else showList(rs);
    ComputeTotals();
    applySeniorFlag(ReadPharmaSeniorFlag(PatientKind::OutPatient, p.OPDNumber).on, false);
    afterFind();
    return true;
}

// The amounts are recomputed with or without the discount before the flag is stored under the
// number in the find box.
void PostedList::chkSenior_Click() {
    const bool on = ui->chkSenior->isChecked();
    SCDiscounter(on);
    WritePharmaSeniorFlag(kind_ == PostedListKind::OutPatient ? PatientKind::OutPatient : PatientKind::InPatient,
                          ui->txtFind->text().trimmed(), on);
    ui->fraSC->setVisible(on);
    if (kind_ == PostedListKind::InPatient) ui->cmdPrintSeniorList->setVisible(on);
}

void PostedList::chkPatientsMed_Click() { WritePatientsMed(ui->txtFind->text().trimmed(), ui->chkPatientsMed->isChecked()); }

// A patient must be loaded first, since the card is keyed by the hospital number in label 0.
void PostedList::cmdUpdateSC_Click() {
    const QString hospNum = patInfo(0)->text().trimmed();
    if (hospNum.isEmpty()) {
        ShowInfoMessage(QStringLiteral("Patient not found."));
        return;
    }
    UpdateSeniorCitizenCard(hospNum, ui->txtSCID->text().trimmed(), ui->txtBookletNumber->text().trimmed());
    MsgBox(QStringLiteral("SC Updated. Click ok to continue."), vbOKOnly);
}

// The totals handed to the viewer are parsed back from the labels, so what prints matches what is
// shown. TotalAdjusted is set only when withAdjusted is true.
void PostedList::printList(int whatReport, bool withAdjusted, bool log) {
    frmView& v = frmView::Instance();
    v.TotalPosted = cellAmount(ui->lblTotalPosted->text());
    v.TotalReturned = cellAmount(ui->lblTotalReturn->text());
    v.TotalDiscount = cellAmount(ui->lblDiscount->text());
    if (withAdjusted) v.TotalAdjusted = cellAmount(ui->lblAdjusted->text());
    v.WhatReport = static_cast<qint16>(whatReport);
    // The employee list is keyed by hospital number, like its Form_Load query.
    if (kind_ != PostedListKind::Employee) v.AdmNum = ui->txtFind->text().trimmed();
    else v.AdmNum = HospNum.trimmed();
    v.Show(true);
    if (log) SaveUserLog(QStringLiteral("Printed List Posted Medicines under Patient : ") + patInfo(1)->text().trimmed());
}

// Each kind chooses its report number; only the in-patient print is logged.
void PostedList::cdmPrintPosted_Click() {
    switch (kind_) {
    case PostedListKind::InPatient: printList(9, true, true); break;
    case PostedListKind::OutPatient:
    case PostedListKind::Employee: printList(10, false, false); break;
    case PostedListKind::Cash: printList(94, true, false); break;
    }
}

// The senior-citizen copy of the list; a cash patient's is the cash list, like its Print List.
void PostedList::cmdPrintSeniorList_Click() { printList(kind_ == PostedListKind::Cash ? 94 : 9, true, false); }

// The labels are read in the in-patient layout (station 3, room 4); this button is shown only for
// that kind.
void PostedList::cmdDrugProfile_Click() {
    GetParameters(ui->txtFind->text().trimmed());
    frmView& v = frmView::Instance();
    v.WhatReport = 16;
    v.PatientName = patInfo(1)->text().trimmed();
    v.Doctor = patInfo(2)->text().trimmed();
    v.AdmNum = ui->txtFind->text().trimmed();
    v.Room = patInfo(4)->text().trimmed();
    v.HospNum = patInfo(0)->text().trimmed();
    v.Station = patInfo(3)->text().trimmed();
    v.Age = Age;
    v.Sex = Sex;
    v.Show(true);
}

// Takes the reference, date and optional room prefix from the selected row. The out-patient kind
// reads age and sex from labels 3 and 4, while every other kind, including cash out-patients,
// reads station, age and sex from labels 3, 5 and 6.
ReprintSource PostedList::reprintSource() const {
    const FlexGrid& g = *grid();
    const int row = g.Row();
    ReprintSource s;
    s.idNum = ui->txtFind->text().trimmed();
    s.refNum = g.TextMatrix(row, colRef).trimmed();
    s.lineDate = g.TextMatrix(row, colDate);
    s.roomPrefix = g.Cols() > colRoomPrefix ? g.TextMatrix(row, colRoomPrefix) : QString();
    s.doctor = patInfo(2)->text();
    s.patientName = patInfo(1)->text().trimmed();
    if (kind_ == PostedListKind::OutPatient) {
        s.age = patInfo(3)->text();
        s.sex = patInfo(4)->text();
    } else {
        s.station = patInfo(3)->text();
        s.age = patInfo(5)->text();
        s.sex = patInfo(6)->text();
    }
    s.remarks = mRemarks;
    return s;
}

// The transaction text must match "Issued", "Returned" or "Adjusted" exactly; any other text does
// nothing. Kinds other than out-patient and cash reprint as in-patient, and a cash Issued line
// reprints the assessment slip instead of a charge slip.
void PostedList::runReprint(const QString& transaction) {
    const ReprintSource src = reprintSource();
    const ReprintFrom from = kind_ == PostedListKind::OutPatient ? ReprintFrom::OutPatient
                             : kind_ == PostedListKind::Cash     ? ReprintFrom::Cash
                                                                 : ReprintFrom::InPatient;
    ReprintResult r;
    if (transaction == u"Issued")
        r = kind_ == PostedListKind::Cash ? ReprintAssessSlip(src) : ReprintChargeSlip(from, src);
    else if (transaction == u"Returned")
        r = ReprintCreditMemo(from, src, 1);
    else if (transaction == u"Adjusted")
        r = ReprintCreditMemo(from, src, 2);
    else
        return;
    if (!r.found) {
        ShowInfoMessage(QStringLiteral("No posted lines were found for ") + src.refNum + QStringLiteral("."));
        return;
    }
    // Only a reprint that went out is logged.
    if (kind_ == PostedListKind::InPatient && r.output.printed())
        SaveUserLog(QStringLiteral("Re-Printed List Posted Medicines under Patient : ") + patInfo(1)->text().trimmed());
}

void PostedList::cmdPrint_Click() {
    // The button is disabled while a reprint runs, and the guard re-enables it on every exit,
    // including a thrown exception.
    ui->cmdPrint->setEnabled(false);
    struct Enable {
        QPushButton* b;
        ~Enable() { b->setEnabled(true); }
    } enable{ui->cmdPrint};
    if (kind_ == PostedListKind::Employee) return;
    // Row 0 is the header, so nothing is reprinted without a data row selected.
    if (grid()->Row() < 1) return;
    if (mdlMain.gClientCode == QLatin1String("TORVI"))
        while (mRemarks.trimmed().isEmpty()) mRemarks = InputBox(QStringLiteral("Enter Remarks: "), QStringLiteral("Remarks"));
    const QString transaction = grid()->TextMatrix(grid()->Row(), colTransaction).trimmed();
    if (kind_ == PostedListKind::Cash) {
        // A cash reprint that fails says why and leaves the list open.
        try {
            runReprint(transaction);
        } catch (const std::exception& e) {
            MsgBox(describe(e), vbOKOnly);
        }
        return;
    }
    runReprint(transaction);
}

void PostedList::cmdClose_Click() { reject(); }

void PostedList::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        cmdClose_Click();
        return;
    }
    // Return in the find box already runs the find through returnPressed, so it is swallowed here.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && focusWidget() == ui->txtFind) return;
    QDialog::keyPressEvent(e);
}

bool PostedList::eventFilter(QObject* watched, QEvent* e) {
    if (watched == ui->flexMSHList->viewport() && e->type() == QEvent::MouseMove) {
        const QModelIndex at = ui->flexMSHList->indexAt(static_cast<QMouseEvent*>(e)->position().toPoint());
        const FlexGrid& g = *grid();
        // The view's row index is offset by one to reach the TextMatrix row, since row 0 is the
        // header there; the tooltip is left as it was when the mouse is outside a cell.
        if (at.isValid() && g.Cols() > colGross) ui->flexMSHList->setToolTip(g.TextMatrix(at.row() + 1, colGross));
    }
    return QDialog::eventFilter(watched, e);
}

}  // namespace rv
