/*
 * Builds the option dialog for the employee medicines summary report and turns its choices into a
 * report run. Four account boxes pair a typed code with a read-only name: box 0 with box 1 for the
 * company, and box 3 with box 2 for the business class. chkBC_Click decides which pair is active
 * and clears the other. Leaving a code box, or pressing its "..." finder, runs
 * txtAccount_Validate, which looks the code up and fills in the name. OK passes reportFile() and
 * the eight reportValues() to the report setup and shows the report, leaving the dialog open;
 * Cancel closes it.
 */
#include "entry/frmEmployeeReport.h"
#include "common/EmployeeCharges.h"
#include "common/Helpers.h"
#include "common/clsCardInfo.h"
#include "common/mdlMain.h"
#include "components/libCompany.h"
#include "components/libCompanyList.h"
#include "platform/AppError.h"
#include "platform/AfterLockWait.h"
#include "platform/MsgBox.h"
#include "printing/ReportSetup.h"
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace rv {

namespace {

const QString kObject = QStringLiteral("frmEmployeeReport");

// Dates reach the report as text in month/day/year form, the same format the date pickers display.
QString day(const QDate& d) { return d.toString(QStringLiteral("MM/dd/yyyy")); }

}  // namespace

frmEmployeeReport::frmEmployeeReport(QWidget* parent) : FormDialog(parent) {
    setObjectName(kObject);
    setWindowTitle(QStringLiteral("Employee Medicines"));
    // Enter moves to the next field in the same way Tab does.
    setEnterAsTab(true);
    auto* v = new QVBoxLayout(this);
    auto* frame = new QGroupBox(QStringLiteral("REPORT OPTIONS"), this);
    auto* g = new QGridLayout(frame);

    // Editable boxes clean their typing and run the look-up when they are left; read-only boxes
    // only show the name that the look-up finds.
    auto box = [&](int index, bool readOnly) {
        auto* e = new QLineEdit(frame);
        e->setObjectName(QStringLiteral("txtAccount_%1").arg(index));
        e->setReadOnly(readOnly);
        if (!readOnly) {
            // Typed letters are upper-cased and an apostrophe never reaches the box.
            connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
                const QString clean = t.toUpper().remove(u'\'');
                if (clean != t) {
                    // The cursor moves back by the number of apostrophes removed before it: typing
                    // "AB'C" with the cursor at 4 leaves "ABC" with the cursor at 3.
                    const int pos = e->cursorPosition() - static_cast<int>(t.left(e->cursorPosition()).count(u'\''));
                    e->setText(clean);
                    e->setCursorPosition(pos);
                }
            });
            // Also on a click into another window: one during another workstation's lock wait looks up once
            // it ends.
            connect(e, &QLineEdit::editingFinished, this, [this, index] {
                // Each box has its own key, so a look-up queued for one box does not take the
                // place of one queued for another.
                const QByteArray key = "txtAccount_Validate" + QByteArray::number(index);
                afterLockWaitOnce(this, key.constData(), [this, index] {
                    guardEvent(objectName(), QStringLiteral("txtAccount_Validate"), [&] { txtAccount_Validate(index); });
                });
            });
        }
        txtAccount_[index] = e;
        return e;
    };
    auto finder = [&](const char* name) {
        auto* b = new QPushButton(QStringLiteral("..."), frame);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        b->setFixedWidth(32);
        return b;
    };

    chkBC_ = new QCheckBox(QStringLiteral("By Business Class"), frame);
    chkBC_->setObjectName(QStringLiteral("chkBC"));
    g->addWidget(chkBC_, 0, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Business Class"), frame), 1, 0);
    // The business-class code goes in box 3 and its description in box 2; the company row below
    // uses box 0 for the code and box 1 for the name.
    g->addWidget(box(3, false), 1, 1);
    cmdBC_ = finder("cmdBC");
    g->addWidget(cmdBC_, 1, 2);
    g->addWidget(box(2, true), 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Company"), frame), 2, 0);
    g->addWidget(box(0, false), 2, 1);
    cmdFind_ = finder("cmdFind");
    g->addWidget(cmdFind_, 2, 2);
    g->addWidget(box(1, true), 2, 3);
    txtAccount_[1]->setMinimumWidth(280);

    auto* fraPatientType = new QGroupBox(QStringLiteral("Patient Type"), frame);
    fraPatientType->setObjectName(QStringLiteral("fraPatientType"));
    auto* types = new QHBoxLayout(fraPatientType);
    auto option = [&](const char* name, const QString& text) {
        auto* o = new QRadioButton(text, fraPatientType);
        o->setObjectName(QString::fromLatin1(name));
        types->addWidget(o);
        return o;
    };
    optAll_ = option("optAll", QStringLiteral("ALL"));
    optOutPatient_ = option("optOutPatient", QStringLiteral("Out-Patient"));
    optInPatient_ = option("optInPatient", QStringLiteral("In-Patient"));
    // ALL is selected at the start, and reportValues sends it as "A".
    optAll_->setChecked(true);
    g->addWidget(fraPatientType, 3, 1, 1, 3);

    auto date = [&](const char* name) {
        auto* d = new QDateEdit(frame);
        d->setObjectName(QString::fromLatin1(name));
        d->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
        d->setCalendarPopup(true);
        return d;
    };
    dtpBeginningDate_ = date("dtpBeginningDate");
    dtpEndDate_ = date("dtpEndDate");
    auto* dates = new QHBoxLayout;
    dates->addWidget(dtpBeginningDate_);
    dates->addWidget(new QLabel(QStringLiteral("TO"), frame));
    dates->addWidget(dtpEndDate_);
    dates->addStretch(1);
    g->addWidget(new QLabel(QStringLiteral("Report Date"), frame), 4, 0);
    g->addLayout(dates, 4, 1, 1, 3);
    v->addWidget(frame);

    auto* label3 = new QLabel(QStringLiteral("Enter Account Number for specific company  or <ESC>/Cancel to exit"), this);
    label3->setObjectName(QStringLiteral("Label3"));
    v->addWidget(label3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // Button 0 is OK and button 1 is Cancel; optOptions_Click tells them apart by this index.
    for (int i = 0; i < 2; ++i) {
        auto* b = new QPushButton(i == 0 ? QStringLiteral("&OK") : QStringLiteral("&Cancel"), this);
        b->setObjectName(QStringLiteral("optOptions_%1").arg(i));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this,
                [this, i] { guardEvent(objectName(), QStringLiteral("optOptions_Click"), [&] { optOptions_Click(i); }); });
    }
    v->addLayout(buttons);

    connect(chkBC_, &QCheckBox::clicked, this, [this] { guardEvent(objectName(), QStringLiteral("chkBC_Click"), [&] { chkBC_Click(); }); });
    // The finders leave their box, which runs its look-up.
    connect(cmdFind_, &QPushButton::clicked, this, [this] {
        guardEvent(objectName(), QStringLiteral("cmdFind_Click"), [&] { txtAccount_Validate(0); });
    });
    connect(cmdBC_, &QPushButton::clicked, this, [this] {
        guardEvent(objectName(), QStringLiteral("cmdBC_Click"), [&] { txtAccount_Validate(3); });
    });
}

void frmEmployeeReport::Form_Load() {
    const QDate today = ServerNow().date();
    dtpBeginningDate_->setDate(today);
    dtpEndDate_->setDate(today);
    // Starts in company mode: the business-class box and its finder stay disabled until chkBC is
    // ticked, which matches chkBC_Click with the box clear.
    txtAccount_[3]->setEnabled(false);
    cmdBC_->setEnabled(false);
}

void frmEmployeeReport::chkBC_Click() {
    const bool bc = chkBC_->isChecked();
    // The pair being switched off is cleared, because reportValues sends both the company code and
    // the business-class code; ticking the box empties the company code and name.
    if (bc) {
        txtAccount_[0]->clear();
        txtAccount_[1]->clear();
    } else {
        txtAccount_[3]->clear();
        txtAccount_[2]->clear();
    }
    txtAccount_[0]->setEnabled(!bc);
    cmdFind_->setEnabled(!bc);
    txtAccount_[3]->setEnabled(bc);
    cmdBC_->setEnabled(bc);
}

void frmEmployeeReport::txtAccount_Validate(int index) {
    // Every index other than 3 runs the company look-up.
    if (index == 3) businessClassLookUp();
    else companyLookUp();
}

// An empty code means every company: the picker opens only for a code typed.
void frmEmployeeReport::companyLookUp() {
    QLineEdit* code = txtAccount_[0];
    const QString typed = code->text().trimmed();
    if (typed.isEmpty()) {
        txtAccount_[1]->clear();
        return;
    }
    // When the company objects are not set, error 91 is thrown instead of dereferencing them.
    if (!mdlMain.gCompany || !mdlMain.gCompanyList)
        throw AppError(91, kObject, QStringLiteral("Object variable or With block variable not set"));
    libCompany::clsCompany& company = *mdlMain.gCompany;
    const QString cls = QStringLiteral("Y");
    // A code that is found as typed is kept; otherwise the company list opens with the typed text
    // and the trimmed choice is used, which is empty when nothing is chosen.
    const QString taken = company.Search(typed, cls) ? typed : mdlMain.gCompanyList->ShowList(typed, cls).trimmed();
    // With nothing chosen, both boxes are cleared and focus returns to the code box for new
    // typing.
    if (taken.isEmpty()) {
        code->clear();
        txtAccount_[1]->clear();
        code->setFocus();
        return;
    }
    // The chosen code is searched again so that company holds that record before the boxes are
    // filled from it; a failed search leaves both boxes as they were.
    if (!company.Search(taken, cls)) {
        MsgBox(QStringLiteral("Account code does not exist."), vbExclamation, kProductTitle);
        if (code->isEnabled()) code->setFocus();
        return;
    }
    // The box gets the stored form of the code, and the name is shown after a leading space.
    code->setText(company.CompanyCode);
    txtAccount_[1]->setText(u' ' + company.CompanyName);
}

// An empty code means every business class.
void frmEmployeeReport::businessClassLookUp() {
    const QString typed = txtAccount_[3]->text().trimmed();
    if (typed.isEmpty()) {
        txtAccount_[2]->clear();
        return;
    }
    clsBusinessClass bc;
    if (bc.SearchBusinessClass(typed)) {
        txtAccount_[3]->setText(bc.Code);
        txtAccount_[2]->setText(bc.Description);
    } else {
        // When the class is not found, only the message is shown; the typed code and any earlier
        // description stay.
        MsgBox(QStringLiteral("Business Class doesn't exists."), vbInformation, QStringLiteral("MESSAGE"));
    }
}

QString frmEmployeeReport::reportFile() const {
    return chkBC_->isChecked() ? QStringLiteral("EmployeeMedBC_Summary.rpt") : QStringLiteral("EmployeeMed_Summary.rpt");
}

QVariantList frmEmployeeReport::reportValues() const {
    const QString account = txtAccount_[0]->text().trimmed();
    // No account: every company, and no company named on the report.
    const AccountName name = account.isEmpty() ? AccountName{} : GetAccountName(account);
    // Patient type: "I" for in-patient, "O" for out-patient, and "A" for anything else, which is
    // the ALL option.
    const QString type = optInPatient_->isChecked() ? QStringLiteral("I") : optOutPatient_->isChecked() ? QStringLiteral("O") : QStringLiteral("A");
    // Position matters: account code, company address, upper-cased account name and address,
    // beginning and end dates, patient type, then the business-class code.
    return {account,
            mdlMain.gCompanyAddress,
            name.company.toUpper(),
            name.address.toUpper(),
            day(dtpBeginningDate_->date()),
            day(dtpEndDate_->date()),
            type,
            txtAccount_[3]->text().trimmed()};
}

void frmEmployeeReport::optOptions_Click(int index) {
    if (index == 1) {
        Unload();
        return;
    }
    // The wait cursor covers only the report setup and is restored on both paths before any
    // message or viewer appears.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        SetCrystalLogOn(GetReportPath(reportFile()), reportValues());
    } catch (const std::exception& e) {
        // A report that cannot be found is told; the window stays open for another choice.
        QApplication::restoreOverrideCursor();
        MsgBox(describe(e), vbExclamation, kProductTitle);
        return;
    }
    QApplication::restoreOverrideCursor();
    ShowReport(true, QStringLiteral("Employee Medicines"), false, false);
}

}  // namespace rv
