// The assessment window on the demo hospital: a walk-in customer's items priced, the VAT and the discount
// taken off, the assessment saved under one number and its slip printed.
#include "ChargeWindowFixture.h"
#include "cash/CashWindows.h"
#include "charging/GsisRates.h"
#include "cash/frmCashEntry.h"
#include "cash/frmSIRange.h"
#include "cash/frmSISequence.h"
#include "components/clsCurrentUser.h"
#include "reports/ReportCatalogue.h"
#include "components/libDispensers.h"
#include "components/libListDispensers.h"
#include "printing/ReportSetup.h"
#include "printing/frmView.h"
#include "platform/MsgBox.h"
#include "common/clsPharmaSwitches.h"
#include "entrykit/EntryGrid.h"
#include "entrykit/frmChargeslip.h"
#include "session/frmShift.h"
#include "platform/GridEditor.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>

using namespace rv;

namespace {

class CashEntryTest : public ChargeWindowTest {
protected:
    void start(const QString& fixture = {}, bool optionLayout = true, const QString& client = QStringLiteral("SIRH")) {
        registerCashWindows();
        open(client, fixture);
        useDrugLookUps();
        useDoctorLookUps();
        mdlMain.gPharmaOptDiscountType = optionLayout;
    }
    // Sales-invoice mode (switch 24) with the cashier's next number SI000123.
    void salesInvoiceMode() {
        conn().execute(QStringLiteral("DELETE FROM tbPharmaSwitch WHERE IDKey = '24'"));
        conn().execute(QStringLiteral("INSERT INTO tbPharmaSwitch (IDKey, KeyValue) VALUES ('24', 1)"));
        mdlMain.gPharmaSwitches->Load(conn());
        frmSISequence::setSISequenceNumber(QStringLiteral("000123"));
    }
    std::unique_ptr<frmCashEntry> window() {
        auto w = std::make_unique<frmCashEntry>();
        w->Form_Load();
        w->show();  // the cell editor opens only over a shown grid
        return w;
    }
public:
    db::Connection& hospitalDb() { return conn(); }
    static QLineEdit* box(QWidget& w, const char* name) { return w.findChild<QLineEdit*>(QString::fromLatin1(name)); }
    template <class T>
    static T* child(QWidget& w, const char* name) { return w.findChild<T*>(QString::fromLatin1(name)); }
    bool type(frmCashEntry& w, int row, int col, const QString& text) {
        FlexGrid& g = *w.grid();
        g.setCurrentIndex(g.matrix()->index(row - 1, col));
        w.entry().openEditor();
        if (!w.entry().editor().isOpen()) return false;
        w.entry().editor().setText(text);
        return w.entry().commit();
    }
    void addRow(frmCashEntry& w, int row, const char* item, const char* qty) {
        ASSERT_TRUE(type(w, row, frmCashEntry::colCode, QString::fromLatin1(item))) << messages->texts().join(u'|').toStdString();
        ASSERT_TRUE(type(w, row, frmCashEntry::colQty, QString::fromLatin1(qty))) << messages->texts().join(u'|').toStdString();
    }
    static void choose(QRadioButton* o) { o->click(); }
    QStringList row(frmCashEntry& w, int r) {
        QStringList out;
        for (int c = 1; c <= frmCashEntry::colAmount; ++c) out << w.cell(r, c);
        return out;
    }
};

}  // namespace

// The pharmacist's road: the console's command opens the window on a walk-in; a senior citizen's two items
// (one with VAT and the senior discount, one VAT-exempt), "Senior Citizen", Save & Print: one assessment under
// the drawn number, its slip with the VAT-exempt total, and the window back to the next walk-in.
TEST_F(CashEntryTest, WalkInSeniorAssessedSavedAndPrinted) {
    start();
    mdlMain.gInvSwitch106 = true;  // VAT of 12%, VAT-exempt items marked
    QString opened, location;
    mdlMain.gLocationID = QStringLiteral("23");
    modals->next([&](QDialog& d) {
        opened = d.objectName() + u'|' + d.windowTitle();
        location = mdlMain.gLocationID;
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(openWindow(QStringLiteral("frmCashEntry")).opened);
    EXPECT_EQ(opened, QStringLiteral("frmCashEntry|Assessment Entry"));
    // The window works at the main pharmacy; the session's location is the shift's again after it closes.
    EXPECT_EQ(location, QStringLiteral("20"));
    EXPECT_EQ(mdlMain.gLocationID, QStringLiteral("23"));

    auto w = window();
    EXPECT_EQ(child<QLabel>(*w, "lblCaption")->text(), QStringLiteral("WALK-IN"));
    EXPECT_EQ(box(*w, "txtIdNumber")->text(), QStringLiteral("ASSESS"));
    EXPECT_EQ(box(*w, "txtHospNum")->text(), QStringLiteral("CASH"));
    box(*w, "txtPatName")->setText(QStringLiteral("SANTOS, LOLITA  "));
    addRow(*w, 1, "10001", "2");
    addRow(*w, 2, "10004", "1");
    EXPECT_EQ(box(*w, "txtTotal")->text(), QStringLiteral("94.50"));
    choose(child<QRadioButton>(*w, "optSeniorCitizen"));
    // 6.50 with VAT: 5.80 taxable, 0.70 VAT, 20% of 5.80 off; the VAT-exempt 88.00 takes no senior discount here.
    EXPECT_EQ(row(*w, 1).mid(9), (QStringList{"6.50", "0.70", "5.80", "1.16", "4.64"}));
    EXPECT_EQ(row(*w, 2).mid(9), (QStringList{"88.00", "0.00", "88.00", "", "88.00"}));
    EXPECT_EQ(box(*w, "txtTotal")->text(), QStringLiteral("92.64"));
    EXPECT_EQ(box(*w, "txtDiscount")->text(), QStringLiteral("1.16"));
    box(*w, "txtSCNumber")->setText(QStringLiteral("SC-0001949"));

    messages->clear();
    w->cmdPrintSave_Click();
    const QString number = w->lastSlip();
    ASSERT_FALSE(number.isEmpty()) << messages->texts().join(u'|').toStdString();
    const db::Recordset rs = conn().query(QStringLiteral("SELECT Name, ItemID, Quantity, Amount, Discount, DiscountType, SCNumber, IDNum, "
                                                         "HospNum, UnitPrice, VATExempt FROM BILLING..tbCashAssessment "
                                                         "WHERE RefNum = ? ORDER BY LineID"),
                                          {number});
    ASSERT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(rs.at(0, QStringLiteral("Name")).toString(), QStringLiteral("SANTOS, LOLITA"));
    EXPECT_EQ(rs.at(0, QStringLiteral("ItemID")).toString(), QStringLiteral("10001"));
    // The demo's inventory switch 106: the cashier's amount is the gross, beside its discount.
    EXPECT_EQ(Currency::fromVariant(rs.at(0, QStringLiteral("Amount"))), Currency::fromDouble(6.50));
    EXPECT_EQ(Currency::fromVariant(rs.at(0, QStringLiteral("Discount"))), Currency::fromDouble(1.16));
    EXPECT_EQ(rs.at(0, QStringLiteral("DiscountType")).toString(), QStringLiteral("CF"));
    EXPECT_EQ(rs.at(0, QStringLiteral("SCNumber")).toString(), QStringLiteral("SC-0001949"));
    EXPECT_EQ(rs.at(0, QStringLiteral("IDNum")).toString(), QStringLiteral("ASSESS"));
    EXPECT_EQ(rs.at(0, QStringLiteral("HospNum")).toString(), QStringLiteral("CASH"));
    EXPECT_EQ(Currency::fromVariant(rs.at(1, QStringLiteral("Amount"))), Currency::fromDouble(88));
    EXPECT_EQ(rs.at(1, QStringLiteral("VATExempt")).toInt(), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvUserLog WHERE LogText = ?"),
                    {QStringLiteral("Saved and Print Assessment under Patient : SANTOS, LOLITA | Assessment# : ") + number}),
              1);

    const QString slip = rvtest::pdfText(rvtest::pdfPath(QStringLiteral("AssessSlip_") + number));
    EXPECT_TRUE(slip.contains(QStringLiteral("SANTOS, LOLITA"))) << slip.toStdString();
    EXPECT_TRUE(slip.contains(QRegularExpression(QStringLiteral("Less: Senior Citizen\\s+1.16")))) << slip.toStdString();
    EXPECT_TRUE(slip.contains(QRegularExpression(QStringLiteral("VAT removed\\s+0.70")))) << slip.toStdString();
    EXPECT_TRUE(slip.contains(QRegularExpression(QStringLiteral("TOTAL\\s+92.64")))) << slip.toStdString();
    // The senior's ID typed under "SC #".
    EXPECT_TRUE(slip.contains(QRegularExpression(QStringLiteral("SC #:\\s+SC-0001949")))) << slip.toStdString();

    // The next customer.
    EXPECT_EQ(box(*w, "txtPatName")->text(), QStringLiteral("CASH"));
    EXPECT_TRUE(w->BlankRow(1));
    EXPECT_TRUE(child<QRadioButton>(*w, "optNone")->isChecked());
    EXPECT_TRUE(box(*w, "txtTotal")->text().isEmpty());
}

// The discount choices of the options layout on one item (3.25 x 2, cost 1.20 each), without the VAT rule:
// "Others" takes its rate (or charges at cost) only when applied.
TEST_F(CashEntryTest, DiscountChoicesOfTheOptionsLayout) {
    struct Case {
        const char* name;
        const char* option;
        const char* others;  // chosen in the "Others" list
        bool apply;
        const char* rate;    // txtDscRate
        const char* discount, *amount, *total, *totalDiscount;
    };
    const Case cases[] = {
        {"none", "optNone", nullptr, false, "", "", "6.50", "6.50", "0.00"},
        {"senior citizen", "optSeniorCitizen", nullptr, false, "", "1.30", "5.20", "5.20", "1.30"},
        {"cash discount applied", "optManual", "CZ-CASH DISCOUNT", true, "10", "0.65", "5.85", "5.85", "0.65"},
        {"chosen, not applied", "optManual", "CZ-CASH DISCOUNT", false, "10", "", "6.50", "6.50", "0.00"},
        {"at cost", "optManual", "AC-EMPLOYEE AT COST", true, "At Cost", "4.10", "2.40", "2.40", "4.10"},
        {"PWD: the senior road", "optManual", "PW-PWD DISCOUNT", true, "20", "1.30", "5.20", "5.20", "1.30"},
    };
    start();
    auto w = window();
    addRow(*w, 1, "10001", "2");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        choose(child<QRadioButton>(*w, "optNone"));
        choose(child<QRadioButton>(*w, c.option));
        if (c.others) {
            auto* list = child<QComboBox>(*w, "cboOthers");
            list->setCurrentIndex(list->findText(QString::fromLatin1(c.others)));
            ASSERT_GT(list->currentIndex(), 0);
            w->cboOthers_Click();
            EXPECT_EQ(box(*w, "txtDscRate")->text(), QString::fromLatin1(c.rate));
            if (c.apply) w->cmdComputeDisc_Click();
        }
        EXPECT_EQ(w->cell(1, frmCashEntry::colDiscount), QString::fromLatin1(c.discount));
        EXPECT_EQ(w->cell(1, frmCashEntry::colAmount), QString::fromLatin1(c.amount));
        EXPECT_EQ(box(*w, "txtTotal")->text(), QString::fromLatin1(c.total));
        EXPECT_EQ(box(*w, "txtDiscount")->text(), QString::fromLatin1(c.totalDiscount));
    }
}

// The check-box layout: "4. Discounts" enables its frame with 10.00; a class brings its own rate, applied.
TEST_F(CashEntryTest, CheckBoxLayoutAppliesTheClassRate) {
    start({}, false);
    auto w = window();
    EXPECT_TRUE(child<QRadioButton>(*w, "optNone")->parentWidget()->isHidden());
    addRow(*w, 1, "10001", "2");
    child<QCheckBox>(*w, "chkTypeA")->click();
    EXPECT_TRUE(child<QGroupBox>(*w, "TypeA")->isEnabled());
    EXPECT_EQ(child<QComboBox>(*w, "cmbA")->currentText(), QStringLiteral("10.00"));
    auto* classes = child<QComboBox>(*w, "cboClass");
    classes->setCurrentIndex(classes->findText(QStringLiteral("CZ-CASH DISCOUNT")));
    w->cboClass_Click();
    EXPECT_EQ(child<QComboBox>(*w, "cmbA")->currentText(), QStringLiteral("10"));
    w->cmdApplyA_Click();
    EXPECT_EQ(w->cell(1, frmCashEntry::colAmount), QStringLiteral("5.85"));
    child<QCheckBox>(*w, "chkTypeA")->click();  // unticked: the discount comes off
    EXPECT_EQ(w->cell(1, frmCashEntry::colAmount), QStringLiteral("6.50"));

    // The senior class: its name on the slip; the next customer starts without it.
    child<QCheckBox>(*w, "chkTypeA")->click();
    classes->setCurrentIndex(classes->findText(QStringLiteral("CF-SENIOR CITIZENS DISCOUNT")));
    w->cboClass_Click();
    w->cmdApplyA_Click();
    EXPECT_EQ(w->cell(1, frmCashEntry::colAmount), QStringLiteral("5.20"));
    w->cmdPrintSave_Click();
    ASSERT_FALSE(w->lastSlip().isEmpty()) << messages->texts().join(u'|').toStdString();
    const QString slip = rvtest::pdfText(rvtest::pdfPath(QStringLiteral("AssessSlip_") + w->lastSlip()));
    EXPECT_TRUE(slip.contains(QRegularExpression(QStringLiteral("Less: CF-SENIOR CITIZENS DISCOUNT\\s+1.30")))) << slip.toStdString();
    EXPECT_FALSE(child<QCheckBox>(*w, "chkTypeA")->isChecked());
    addRow(*w, 1, "10001", "2");
    EXPECT_EQ(w->cell(1, frmCashEntry::colAmount), QStringLiteral("6.50"));
}

// An out-patient senior in the check-box layout: the percent box shows the 20 taken (not the class's 10),
// the look-up does not widen the window, and the printed slip names the patient's number and foots:
// 10 x 3.25 = 32.50, less 5.80 and the 3.48 VAT, 23.22.
TEST_F(CashEntryTest, OutPatientSeniorSlipFootsAndShowsTheRateTaken) {
    start({}, false);
    mdlMain.gInvSwitch106 = true;
    auto w = window();
    const int width = w->width();
    child<QCheckBox>(*w, "chkOutPatient")->click();
    box(*w, "txtIdNumber")->setText(QStringLiteral("500030B"));
    bool cancel = false;
    w->ValidateIDNum(cancel, 1);
    ASSERT_EQ(box(*w, "txtPatName")->text(), QStringLiteral("SANTOS, LOLITA M"));
    QCoreApplication::processEvents();
    EXPECT_EQ(w->width(), width);
    addRow(*w, 1, "10001", "10");
    EXPECT_EQ(box(*w, "txtTotal")->text(), QStringLiteral("32.50"));
    child<QCheckBox>(*w, "chkTypeA")->click();
    auto* classes = child<QComboBox>(*w, "cboClass");
    classes->setCurrentIndex(classes->findText(QStringLiteral("CF-SENIOR CITIZENS DISCOUNT")));
    w->cboClass_Click();
    EXPECT_EQ(child<QComboBox>(*w, "cmbA")->currentText(), QStringLiteral("20.00"));
    w->cmdApplyA_Click();
    EXPECT_EQ(child<QComboBox>(*w, "cmbA")->currentText(), QStringLiteral("20.00"));
    EXPECT_EQ(row(*w, 1).mid(10), (QStringList{"3.48", "29.02", "5.80", "23.22"}));
    EXPECT_EQ(box(*w, "txtTotal")->text(), QStringLiteral("23.22"));
    EXPECT_EQ(box(*w, "txtDiscount")->text(), QStringLiteral("5.80"));
    w->cmdPrintSave_Click();
    const QString number = w->lastSlip();
    ASSERT_FALSE(number.isEmpty()) << messages->texts().join(u'|').toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BILLING..tbCashAssessment WHERE RefNum = ? AND DiscountRate = '20'"), {number}), 1);
    const QString slip = rvtest::pdfText(rvtest::pdfPath(QStringLiteral("AssessSlip_") + number));
    EXPECT_TRUE(slip.contains(QRegularExpression(QStringLiteral("ID No.:\\s+500030B")))) << slip.toStdString();
    EXPECT_TRUE(slip.contains(QRegularExpression(QStringLiteral("10\\s+3.25\\s+5.80\\s+32.50")))) << slip.toStdString();
    EXPECT_TRUE(slip.contains(QRegularExpression(QStringLiteral("Less: CF-SENIOR CITIZENS DISCOUNT\\s+5.80"))));
    EXPECT_TRUE(slip.contains(QRegularExpression(QStringLiteral("VAT removed\\s+3.48"))));
    EXPECT_TRUE(slip.contains(QRegularExpression(QStringLiteral("TOTAL\\s+23.22"))));
}

// A walk-in's other discount on the plain road: 10 x 3.25 = 32.50 less 3.25 is 29.25, on the window and the
// slip alike, whether the cashier's line carries the net or the gross.
TEST_F(CashEntryTest, WalkInSlipFootsUnderEitherPostedAmount) {
    start();
    for (int posted : {0, 1}) {
        SCOPED_TRACE(posted);
        conn().execute(QStringLiteral("DELETE FROM tbInvSwitch WHERE IDKey = '106'"));
        conn().execute(QStringLiteral("INSERT INTO tbInvSwitch (IDKey, KeyValue) VALUES ('106', ?)"), {posted});
        auto w = window();
        addRow(*w, 1, "10001", "10");
        choose(child<QRadioButton>(*w, "optManual"));
        auto* list = child<QComboBox>(*w, "cboOthers");
        list->setCurrentIndex(list->findText(QStringLiteral("CZ-CASH DISCOUNT")));
        w->cboOthers_Click();
        w->cmdComputeDisc_Click();
        EXPECT_EQ(box(*w, "txtTotal")->text(), QStringLiteral("29.25"));
        w->cmdPrintSave_Click();
        ASSERT_FALSE(w->lastSlip().isEmpty()) << messages->texts().join(u'|').toStdString();
        const QString slip = rvtest::pdfText(rvtest::pdfPath(QStringLiteral("AssessSlip_") + w->lastSlip()));
        EXPECT_TRUE(slip.contains(QRegularExpression(QStringLiteral("10\\s+3.25\\s+3.25\\s+32.50")))) << slip.toStdString();
        EXPECT_TRUE(slip.contains(QRegularExpression(QStringLiteral("Less: CZ-CASH DISCOUNT\\s+3.25"))));
        EXPECT_TRUE(slip.contains(QRegularExpression(QStringLiteral("TOTAL\\s+29.25"))));
        EXPECT_TRUE(slip.contains(QRegularExpression(QStringLiteral("ID No.:\\s+CASH"))));
    }
}

// What a save refuses, word for word, and that a refused save draws no number and writes nothing.
TEST_F(CashEntryTest, RefusedSavesWriteNothing) {
    struct Case {
        const char* name;
        std::function<void(CashEntryTest&, frmCashEntry&)> fill;
        const char* message;
    };
    const Case cases[] = {
        {"no items", [](CashEntryTest&, frmCashEntry&) {}, "Item list empty."},
        {"no quantity",
         [](CashEntryTest& t, frmCashEntry& w) { ASSERT_TRUE(t.type(w, 1, frmCashEntry::colCode, QStringLiteral("10001"))); },
         "Enter quantity for PARACETAMOL 500MG TAB PARACETAMOL 500MG TABLET."},
        {"others without a discount type",
         [](CashEntryTest& t, frmCashEntry& w) {
             t.addRow(w, 1, "10001", "2");
             choose(child<QRadioButton>(w, "optManual"));
         },
         "Please select discount type!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        auto w = window();
        c.fill(*this, *w);
        messages->clear();
        w->cmdSave_Click();
        EXPECT_TRUE(messages->shown(QString::fromLatin1(c.message))) << messages->texts().join(u'|').toStdString();
        EXPECT_TRUE(w->lastSlip().isEmpty());
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BILLING..tbCashAssessment WHERE RefNum LIKE 'PH%' AND RefNum <> 'PH000001'")), 0);
        EXPECT_EQ(conn().scalar(QStringLiteral("SELECT assessmentnum FROM BILLING..tbAssessmentNum")).toInt(), 3);
        w.reset();
        TearDown();
        SetUp();
    }
}

// "Clear All" returns to the walk-in without a discount; a patient tick empties the header and the list, and
// items wait for the patient's name.
TEST_F(CashEntryTest, ClearAllAndThePatientTicks) {
    start();
    auto w = window();
    box(*w, "txtPatName")->setText(QStringLiteral("DELA CRUZ, JUAN"));
    addRow(*w, 1, "10001", "2");
    choose(child<QRadioButton>(*w, "optSeniorCitizen"));
    child<QPushButton>(*w, "cmdClearAll")->click();
    EXPECT_EQ(box(*w, "txtPatName")->text(), QStringLiteral("CASH"));
    EXPECT_EQ(box(*w, "txtIdNumber")->text(), QStringLiteral("ASSESS"));
    EXPECT_TRUE(child<QRadioButton>(*w, "optNone")->isChecked());
    EXPECT_TRUE(box(*w, "txtTotal")->text().isEmpty());
    EXPECT_TRUE(w->BlankRow(1));

    addRow(*w, 1, "10001", "2");
    child<QCheckBox>(*w, "chkOutPatient")->click();
    EXPECT_EQ(child<QLabel>(*w, "lblCaption")->text(), QStringLiteral("OUT-PATIENT"));
    EXPECT_TRUE(w->BlankRow(1));
    EXPECT_TRUE(box(*w, "txtPatName")->text().isEmpty());
    EXPECT_TRUE(box(*w, "txtIdNumber")->text().isEmpty());
    messages->clear();
    EXPECT_FALSE(type(*w, 1, frmCashEntry::colCode, QStringLiteral("10001")));
    EXPECT_TRUE(messages->shown(QStringLiteral("Please enter patient's ID number.")));
    box(*w, "txtIdNumber")->setText(QStringLiteral("500030B"));
    messages->clear();
    EXPECT_FALSE(type(*w, 1, frmCashEntry::colCode, QStringLiteral("10001")));
    EXPECT_TRUE(messages->shown(QStringLiteral("Incomplete Data. Please search registered patient.")));
}

// Pre-numbered mode: the next pre-printed slip is shown, the save takes it and shows the following one; a
// number already used refuses the save and writes nothing.
TEST_F(CashEntryTest, PreNumberedSlips) {
    start();
    mdlMain.gPreNumberAssessment = true;
    conn().execute(QStringLiteral("UPDATE BILLING..tbAssessmentNum SET PreNumberAssessment = 1234"));
    auto w = window();
    EXPECT_TRUE(box(*w, "txtRefNum")->isVisible());
    EXPECT_EQ(box(*w, "txtRefNum")->text(), QStringLiteral("PH00001234"));
    addRow(*w, 1, "10001", "2");
    w->cmdSave_Click();
    EXPECT_EQ(w->lastSlip(), QStringLiteral("PH00001234")) << messages->texts().join(u'|').toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BILLING..tbCashAssessment WHERE RefNum = 'PH00001234'")), 1);
    EXPECT_EQ(box(*w, "txtRefNum")->text(), QStringLiteral("PH00001235"));

    conn().execute(QStringLiteral("UPDATE BILLING..tbAssessmentNum SET PreNumberAssessment = 1234"));
    auto again = window();
    addRow(*again, 1, "10001", "2");
    messages->clear();
    again->cmdSave_Click();
    EXPECT_TRUE(messages->shown(QStringLiteral("Cash slip number already exists! Please check your series number.")));
    EXPECT_TRUE(again->lastSlip().isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BILLING..tbCashAssessment WHERE RefNum LIKE 'PH0000123%'")), 1);
    EXPECT_FALSE(again->BlankRow(1));  // the rows stay for another number
}

// The customer look-up of the header: found at once, or through the patient list (its option and search text),
// a cancelled list, and a pick the re-check does not find. All three boxes show the found patient.
TEST_F(CashEntryTest, PatientLookUpFindsOrFallsBackToTheList) {
    struct Case {
        const char* name;
        const char* tick;        // nullptr: neither box
        const char* typed;
        bool listShown;
        const char* picked;      // what the list hands back
        bool listCancelled;
        bool cancel;
        const char* idNum, *hospNum, *patName;
        int listOption;
    };
    const Case cases[] = {
        {"out-patient found at once", "chkOutPatient", "500030B", false, "", false, false, "500030B", "H0030", "SANTOS, LOLITA M", 0},
        {"in-patient found at once", "chkInPatient", "2026000101", false, "", false, false, "2026000101", "H0001", "DELA PAZ, ROSARIO M", 0},
        {"no box: by hospital number", nullptr, "H0030", false, "", false, false, "H0030", "H0030", "SANTOS, LOLITA M", 0},
        {"picked from the list", "chkOutPatient", "SANTOS", true, "500030B", false, false, "500030B", "H0030", "SANTOS, LOLITA M", 4},
        {"list cancelled", "chkInPatient", "NOBODY", true, "", true, false, "", "", "", 3},
        {"pick not found again", "chkOutPatient", "X", true, "X999", false, true, "X999", "", "", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        QVariantMap asked;
        bool shown = false;
        registerWindow(QStringLiteral("frmPatientList"), [&](const QVariantMap& p) {
            shown = true;
            asked = p;
            WindowResult r;
            r.opened = true;
            r.values = {{QStringLiteral("isCancel"), c.listCancelled}, {QStringLiteral("HospNumber"), QString::fromLatin1(c.picked)}};
            return r;
        });
        auto w = window();
        if (c.tick) child<QCheckBox>(*w, c.tick)->click();
        box(*w, "txtIdNumber")->setText(QString::fromLatin1(c.typed));
        bool cancel = false;
        w->ValidateIDNum(cancel, 1);
        EXPECT_EQ(shown, c.listShown);
        if (c.listShown) {
            EXPECT_EQ(asked.value(QStringLiteral("ListOption")).toInt(), c.listOption);
            EXPECT_EQ(asked.value(QStringLiteral("SearchString")).toString(), QString::fromLatin1(c.typed));
        }
        EXPECT_EQ(cancel, c.cancel);
        EXPECT_EQ(box(*w, "txtIdNumber")->text(), QString::fromLatin1(c.idNum));
        EXPECT_EQ(box(*w, "txtHospNum")->text(), QString::fromLatin1(c.hospNum));
        EXPECT_EQ(box(*w, "txtPatName")->text(), QString::fromLatin1(c.patName));
        w.reset();
        TearDown();
        SetUp();
    }
}

// A found out-patient's items are priced and saved under the patient; typing another number empties the
// name and hospital number until it is looked up.
TEST_F(CashEntryTest, OutPatientAssessmentSavedUnderThePatient) {
    start();
    auto w = window();
    child<QCheckBox>(*w, "chkOutPatient")->click();
    // Typed in lower case and confirmed with Enter, as the pharmacist does.
    box(*w, "txtIdNumber")->setFocus();
    QTest::keyClicks(box(*w, "txtIdNumber"), QStringLiteral("500030b"));
    QTest::keyClick(box(*w, "txtIdNumber"), Qt::Key_Return);
    ASSERT_EQ(box(*w, "txtPatName")->text(), QStringLiteral("SANTOS, LOLITA M"));
    EXPECT_EQ(box(*w, "txtIdNumber")->text(), QStringLiteral("500030B"));
    EXPECT_EQ(box(*w, "txtHospNum")->text(), QStringLiteral("H0030"));
    bool cancel = false;
    EXPECT_FALSE(child<QLabel>(*w, "lblAge")->text().isEmpty());
    addRow(*w, 1, "10001", "2");
    w->cmdSave_Click();
    ASSERT_FALSE(w->lastSlip().isEmpty()) << messages->texts().join(u'|').toStdString();
    const db::Recordset rs = conn().query(
        QStringLiteral("SELECT Name, IDNum, HospNum FROM BILLING..tbCashAssessment WHERE RefNum = ?"), {w->lastSlip()});
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.at(0, QStringLiteral("Name")).toString(), QStringLiteral("SANTOS, LOLITA M"));
    EXPECT_EQ(rs.at(0, QStringLiteral("IDNum")).toString(), QStringLiteral("500030B"));
    EXPECT_EQ(rs.at(0, QStringLiteral("HospNum")).toString(), QStringLiteral("H0030"));

    child<QCheckBox>(*w, "chkOutPatient")->click();
    child<QCheckBox>(*w, "chkOutPatient")->click();
    box(*w, "txtIdNumber")->setText(QStringLiteral("500030B"));
    w->ValidateIDNum(cancel, 1);
    box(*w, "txtIdNumber")->setFocus();
    QTest::keyClick(box(*w, "txtIdNumber"), Qt::Key_X);
    EXPECT_TRUE(box(*w, "txtPatName")->text().isEmpty());
    EXPECT_TRUE(box(*w, "txtHospNum")->text().isEmpty());
}

// The manufacturer's discount kept on the item's stock record goes out with the card: the percent when the
// item has one, else the amount; an item without either is saved without card data.
TEST_F(CashEntryTest, ManufacturersDiscountSavedWithTheCard) {
    start();
    mdlMain.gValidateCardNumber = true;
    struct Case {
        const char* item;
        QVariant percent, amount;
        double saved;
    };
    const Case cases[] = {
        {"10001", 10.0, 0.0, 10},
        {"10002", 0.0, 3.5, 3.5},
        {"10004", 8.0, 2.0, 8},
        {"10005", QVariant(), QVariant(), 0},
    };
    for (const Case& c : cases)
        conn().execute(QStringLiteral("UPDATE tbInvent SET MacDiscPercent = ?, MacDiscAmount = ?, MacMonthlyLimit = NULL WHERE ItemID = ? "
                                      "AND LocationID = '20'"),
                       {c.percent, c.amount, QString::fromLatin1(c.item)});
    auto w = window();
    box(*w, "txtMarvoCard")->setText(QStringLiteral("ramos"));
    w->cmdSearchCard_Click();
    ASSERT_EQ(box(*w, "txtMarvoCard")->text(), QStringLiteral("LC-1000001"));
    int row = 1;
    for (const Case& c : cases) addRow(*w, row++, c.item, "1");
    w->cmdSave_Click();
    ASSERT_FALSE(w->lastSlip().isEmpty()) << messages->texts().join(u'|').toStdString();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const db::Recordset rs = conn().query(
            QStringLiteral("SELECT CardNum, CardTypeID, CardDiscount FROM BILLING..tbCashAssessment WHERE RefNum = ? AND ItemID = ?"),
            {w->lastSlip(), QString::fromLatin1(c.item)});
        ASSERT_EQ(rs.RecordCount(), 1);
        EXPECT_DOUBLE_EQ(rs.number(QStringLiteral("CardDiscount")), c.saved);
        EXPECT_EQ(rs.text(QStringLiteral("CardNum")), c.saved != 0 ? QStringLiteral("LC-1000001") : QString());
        EXPECT_EQ(rs.text(QStringLiteral("CardTypeID")), c.saved != 0 ? QStringLiteral("3") : QString());
    }
}

// The manufacturer's discount has a monthly limit per card: what the card bought of the item this month
// (earlier months do not count) reaching the limit takes the discount off with a warning; an item whose
// card type gives its own discount, or without a limit, is not counted.
TEST_F(CashEntryTest, ManufacturersDiscountStopsAtTheCardsMonthlyLimit) {
    start();
    mdlMain.gValidateCardNumber = true;
    const QString warning = QStringLiteral("Sorry but you have reached the allowed purchases for this item within this month. No "
                                           "manufacturer's discount will be applied.");
    struct Case {
        const char* item;
        QVariant limit;
        double boughtThisMonth, boughtLastMonth;
        bool warned;
        double saved;
    };
    const Case cases[] = {
        {"10002", 6.0, 5, 0, false, 10},    // one below the limit
        {"10002", 6.0, 6, 0, true, 0},      // at the limit
        {"10002", 6.0, 2, 9, false, 10},    // last month's purchases are not counted
        {"10002", QVariant(), 40, 0, false, 10},  // no limit
        {"10001", 6.0, 6, 0, false, 10},    // the loyalty card gives its own discount on 10001
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.item << " bought " << c.boughtThisMonth);
        conn().execute(QStringLiteral("DELETE FROM tbPharmaCardPurchase"));
        conn().execute(QStringLiteral("UPDATE tbInvent SET MacDiscPercent = 10, MacDiscAmount = 0, MacMonthlyLimit = ? WHERE ItemID = ?"),
                       {c.limit, QString::fromLatin1(c.item)});
        const QDateTime now = conn().serverNow();
        const struct {
            double quantity;
            QDateTime when;
        } purchases[] = {{c.boughtThisMonth, now}, {c.boughtLastMonth, now.addMonths(-1)}};
        for (const auto& p : purchases)
            if (p.quantity > 0)
                conn().execute(QStringLiteral("INSERT INTO tbPharmaCardPurchase (CardNum, CardTypeID, ItemID, Quantity, RefNum, "
                                              "PurchaseDate) VALUES ('LC-1000001', 3, ?, ?, 'SI1', ?)"),
                               {QString::fromLatin1(c.item), p.quantity, p.when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
        auto w = window();
        box(*w, "txtMarvoCard")->setText(QStringLiteral("ramos"));
        w->cmdSearchCard_Click();
        ASSERT_EQ(box(*w, "txtMarvoCard")->text(), QStringLiteral("LC-1000001"));
        messages->clear();
        addRow(*w, 1, c.item, "1");
        EXPECT_EQ(messages->shown(warning), c.warned) << messages->texts().join(u'|').toStdString();
        w->cmdSave_Click();
        ASSERT_FALSE(w->lastSlip().isEmpty()) << messages->texts().join(u'|').toStdString();
        const db::Recordset rs = conn().query(
            QStringLiteral("SELECT CardDiscount FROM BILLING..tbCashAssessment WHERE RefNum = ? AND ItemID = ?"),
            {w->lastSlip(), QString::fromLatin1(c.item)});
        ASSERT_EQ(rs.RecordCount(), 1);
        EXPECT_DOUBLE_EQ(rs.number(QStringLiteral("CardDiscount")), c.saved);
    }
}

// The public insurer's rates: missing row or values read as 0. Client XEB loads them with the window, keeps
// the GSIS and SC number boxes hidden on a new customer and on "None", and saves the GSIS number as typed.
TEST_F(CashEntryTest, GsisRatesAndNumberOfClientXEB) {
    start({}, true, QStringLiteral("XEB"));
    struct Case {
        bool row;
        QVariant dependent, member;
        double wantDependent, wantMember;
    };
    const Case cases[] = {
        {false, {}, {}, 0, 0},
        {true, QVariant(), QVariant(), 0, 0},
        {true, 5.0, 12.5, 5, 12.5},
    };
    const db::Recordset kept = conn().query(QStringLiteral("SELECT * FROM tbHospitalInfo"));
    for (const Case& c : cases) {
        conn().execute(QStringLiteral("DELETE FROM tbHospitalInfo"));
        if (c.row)
            conn().execute(QStringLiteral("INSERT INTO tbHospitalInfo (GSISDependent, GSISMember) VALUES (?, ?)"), {c.dependent, c.member});
        const GsisRates r = LoadGSISRates(conn());
        EXPECT_DOUBLE_EQ(r.dependent, c.wantDependent);
        EXPECT_DOUBLE_EQ(r.member, c.wantMember);
    }
    ASSERT_EQ(kept.RecordCount(), 1);
    conn().execute(QStringLiteral("DELETE FROM tbHospitalInfo"));
    conn().execute(QStringLiteral("INSERT INTO tbHospitalInfo (PreNumberAssessment, GSISDependent, GSISMember) VALUES (?, 5, 12.5)"),
                   {kept.at(0, QStringLiteral("PreNumberAssessment"))});

    auto w = window();
    EXPECT_DOUBLE_EQ(w->gsisRates().member, 12.5);
    EXPECT_DOUBLE_EQ(w->gsisRates().dependent, 5);
    for (const char* name : {"txtGSISNumber", "txtSCNumber"}) EXPECT_TRUE(box(*w, name)->isHidden()) << name;
    for (const char* name : {"lblGSISNumber", "lblSCNumber"}) EXPECT_TRUE(child<QLabel>(*w, name)->isHidden()) << name;
    addRow(*w, 1, "10001", "1");
    box(*w, "txtGSISNumber")->setText(QStringLiteral("GS-0042 "));
    w->cmdSave_Click();
    ASSERT_FALSE(w->lastSlip().isEmpty()) << messages->texts().join(u'|').toStdString();
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT GSISNumber FROM BILLING..tbCashAssessment WHERE RefNum = ?"), {w->lastSlip()}).toString(),
              QStringLiteral("GS-0042 "));
    EXPECT_TRUE(box(*w, "txtGSISNumber")->text().isEmpty());
}

// The plan label: a Torvena patient disables "4. Discounts", the next patient off the plan enables it again;
// with the HMO option a non-HMO patient after an HMO one hides the label.
TEST_F(CashEntryTest, PlanLabelFollowsThePatient) {
    start({}, false);
    conn().execute(QStringLiteral("INSERT INTO Build_File..tbCoTorvenaPatient (IDNum, Torvena) VALUES (?, ?)"), {QStringLiteral("500030B"), 1});
    struct Step {
        const char* idNum;
        bool torvenaFlag, hmoOption;
        bool labelShown;
        const char* label;
        bool typeAEnabled;
    };
    const Step steps[] = {
        {"500030B", true, false, true, "TORVENA Patient", false},
        {"500003B", true, false, false, nullptr, true},
        {"500005B", false, true, true, "HMO Patient", true},
        {"500003B", false, true, false, nullptr, true},
    };
    auto w = window();
    child<QCheckBox>(*w, "chkOutPatient")->click();
    for (const Step& s : steps) {
        SCOPED_TRACE(s.idNum);
        mdlMain.gTorvenaFlag = s.torvenaFlag;
        mdlMain.gHasHMOMarkup = s.hmoOption;
        box(*w, "txtIdNumber")->setText(QString::fromLatin1(s.idNum));
        bool cancel = false;
        w->ValidateIDNum(cancel, 2);
        ASSERT_FALSE(cancel);
        EXPECT_EQ(!child<QLabel>(*w, "lblHospitalPlan")->isHidden(), s.labelShown);
        if (s.label) {
            EXPECT_EQ(child<QLabel>(*w, "lblHospitalPlan")->text(), QString::fromLatin1(s.label));
        }
        EXPECT_EQ(child<QCheckBox>(*w, "chkTypeA")->isEnabled(), s.typeAEnabled);
    }
}

// The discount card: a found card fills its boxes and every entered item's card discount; an unknown number
// asks to register it and the card master's saved card comes back into the boxes.
TEST_F(CashEntryTest, CardSearchAndRegistration) {
    start();
    mdlMain.gValidateCardNumber = true;
    auto w = window();
    EXPECT_TRUE(child<QGroupBox>(*w, "Frame5")->isVisible());
    addRow(*w, 1, "10001", "2");
    addRow(*w, 2, "10004", "1");
    box(*w, "txtMarvoCard")->setText(QStringLiteral("ramos"));  // one holder of that name: taken without the list
    w->cmdSearchCard_Click();
    EXPECT_EQ(box(*w, "txtMarvoCard")->text(), QStringLiteral("LC-1000001"));
    EXPECT_EQ(box(*w, "txtCardHolder")->text(), QStringLiteral("RAMOS, PEDRO L"));
    EXPECT_EQ(child<QLabel>(*w, "lblCardTypeID")->text(), QStringLiteral("3"));
    EXPECT_EQ(w->cell(1, frmCashEntry::colCardDiscount), QStringLiteral("5"));
    EXPECT_EQ(w->cell(2, frmCashEntry::colCardDiscount), QStringLiteral("5"));
    // No manufacturer's discount on these items: the rows are saved without card data.
    EXPECT_EQ(w->GetCardInfo(1).cardNum, QString());

    QVariantMap asked;
    registerWindow(QStringLiteral("frmCardMaster"), [&](const QVariantMap& p) {
        asked = p;
        WindowResult r;
        r.values = {{QStringLiteral("txtCardNum"), QStringLiteral("SC-0001949")}, {QStringLiteral("CardHolder"), QStringLiteral("SANTOS, LOLITA M")},
                    {QStringLiteral("txtCardTypeID"), QStringLiteral("1")}, {QStringLiteral("CardType"), QStringLiteral("SENIOR CITIZEN")}};
        return r;
    });
    box(*w, "txtMarvoCard")->setText(QStringLiteral("NEW-1 "));
    messages->clear();
    messages->answer(vbYes);
    modals->next([](QDialog& d) {  // the card list finds nothing to pick
        d.reject();
        return int(QDialog::Rejected);
    });
    w->cmdSearchCard_Click();
    EXPECT_TRUE(messages->shown(QStringLiteral("Card Number doesn't exist. Do you want to register it?")));
    EXPECT_EQ(asked.value(QStringLiteral("txtCardNum")).toString(), QStringLiteral("NEW-1"));
    EXPECT_EQ(asked.value(QStringLiteral("txtCardTypeID")).toString(), QStringLiteral("1"));
    EXPECT_EQ(box(*w, "txtMarvoCard")->text(), QStringLiteral("SC-0001949"));
    EXPECT_EQ(child<QLabel>(*w, "lblCardType")->text(), QStringLiteral("SENIOR CITIZEN"));
}

// Sales-invoice mode: the caption carries the cashier's number, the refund boxes show and the in-patient box
// hides; the save posts the invoice under that number with its refund and moves the number on. A negative
// refund is refused.
TEST_F(CashEntryTest, SalesInvoiceModeSavesUnderTheCashiersNumber) {
    start();
    salesInvoiceMode();
    auto w = window();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Assessment Entry - SI000123"));
    EXPECT_TRUE(child<QCheckBox>(*w, "chkInPatient")->isHidden());
    EXPECT_TRUE(box(*w, "txtRefund")->isVisible());
    addRow(*w, 1, "10001", "2");
    box(*w, "txtRefund")->setText(QStringLiteral("-1"));
    messages->clear();
    EXPECT_FALSE(w->txtRefund_Validate());
    EXPECT_TRUE(messages->shown(QStringLiteral("Refund must not be negative.")));
    box(*w, "txtRefund")->setText(QStringLiteral("7"));
    messages->clear();
    EXPECT_FALSE(w->txtRefund_Validate());
    EXPECT_TRUE(messages->shown(QStringLiteral("Refund must be less than or equal to the current net amount (6.50).")));
    box(*w, "txtRefund")->setText(QStringLiteral("1.5"));
    EXPECT_TRUE(w->txtRefund_Validate());
    EXPECT_EQ(box(*w, "txtAmountNetRefund")->text(), QLocale().toString(5.0, 'f', 2));
    w->cmdPrintSave_Click();
    ASSERT_EQ(w->lastSlip(), QStringLiteral("SI000123")) << messages->texts().join(u'|').toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BILLING..tbCashAssessment WHERE RefNum = 'SI000123'")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE RefNum = 'SI000123'")), 1);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Assessment Entry - SI000124"));
    const QString slip = rvtest::pdfText(rvtest::pdfPath(QStringLiteral("AssessSlip_SI000123")));
    EXPECT_TRUE(slip.contains(QRegularExpression(QStringLiteral("TOTAL\\s+6.50")))) << slip.toStdString();
    // The invoice's date comes from its stock-card lines: it has no assessment lines.
    EXPECT_TRUE(slip.contains(QRegularExpression(QStringLiteral("Date:\\s+\\d\\d/\\d\\d/\\d{4}")))) << slip.toStdString();
    // The refund does not pass to the next customer.
    EXPECT_EQ(box(*w, "txtRefund")->text(), QStringLiteral("0"));
    EXPECT_TRUE(box(*w, "txtAmountNetRefund")->text().isEmpty());
}

// A sales invoice's refund is stored as the box shows it, at two decimals, however the typing ends: by Tab
// (the box then shows 75.50 and the net follows it) or by Save & Print's key with the focus still in the box.
TEST_F(CashEntryTest, SalesInvoiceStoresTheRefundAtTheTwoDecimalsTheBoxShows) {
    struct Case {
        const char* name;
        bool tab;
    };
    const Case cases[] = {{"Tab, then Save & Print's key", true}, {"Save & Print's key, the focus in the box", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        salesInvoiceMode();
        auto w = window();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        addRow(*w, 1, "10001", "500");
        ASSERT_EQ(box(*w, "txtTotal")->text(), QStringLiteral("1625.00"));
        QLineEdit* refund = box(*w, "txtRefund");
        QTest::mouseClick(refund, Qt::LeftButton);
        QTest::keyClick(refund, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(refund, QStringLiteral("75.495"));
        messages->clear();
        if (c.tab) {
            QTest::keyClick(refund, Qt::Key_Tab);
            QApplication::processEvents();
            EXPECT_EQ(refund->text(), QStringLiteral("75.50"));
            EXPECT_EQ(box(*w, "txtAmountNetRefund")->text(), QLocale().toString(1549.5, 'f', 2));
        } else {
            ASSERT_TRUE(refund->hasFocus());
        }
        // The key clicks the button after a short animation: the save has run once the button is up again.
        QPushButton* print = child<QPushButton>(*w, "cmdPrintSave");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([print] { return !print->isDown(); }));
        ASSERT_EQ(w->lastSlip(), QStringLiteral("SI000123")) << messages->texts().join(u'|').toStdString();
        EXPECT_EQ(Currency::fromVariant(conn().scalar(QStringLiteral("SELECT Refund FROM tbInvSalesInvoice WHERE SINumber = 'SI000123'")))
                      .toString(),
                  QStringLiteral("75.5"));
        w.reset();
        TearDown();
        SetUp();
    }
}

// The preview stages the slip under "PREVIEW" and opens report 74; it posts nothing and draws no number, and
// a preview whose own checks fail opens nothing.
TEST_F(CashEntryTest, PreviewPostsNothing) {
    start();
    auto w = window();
    frmView::Instance().WhatReport = 0;
    modals->next([](QDialog&) { return int(QDialog::Rejected); });
    w->cmdPrintPreview_Click();  // nothing entered
    EXPECT_EQ(frmView::Instance().WhatReport, 0);
    EXPECT_TRUE(messages->shown(QStringLiteral("Item list empty.")));
    addRow(*w, 1, "10001", "2");
    w->cmdPrintPreview_Click();
    EXPECT_EQ(frmView::Instance().WhatReport, 74);
    EXPECT_EQ(frmView::Instance().vlRefnum, QStringLiteral("PREVIEW"));
    EXPECT_EQ(frmView::Instance().AdmNum, QStringLiteral("CASH"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbPharmaChargePrint WHERE RefNum = 'PREVIEW'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BILLING..tbCashAssessment WHERE RefNum = 'PREVIEW'")), 0);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT assessmentnum FROM BILLING..tbAssessmentNum")).toInt(), 3);
    EXPECT_FALSE(w->BlankRow(1));
}

// A preview whose slip cannot be read (the server refuses the workstation the assessments' table or their
// schema, the table is missing): the Preview button tells it in words, the log has the database's own, no
// report window opens and the window keeps its line; nothing ends.
TEST_F(CashEntryTest, APreviewWhoseSlipCannotBeReadIsToldAndTheWindowStays) {
    const bool server = rvtest::onServer();
    const QString rights = QStringLiteral("The report cannot be shown: the hospital's server does not let this workstation read "
                                          "BILLING..tbCashAssessment. The hospital's administrator runs rivanta-createdb once, "
                                          "which gives the workstations their rights; then open the report again.");
    const struct {
        const char* what;
        const char* fault;  // null: not on this backend
        QString text;
        const char* logged;
    } cases[] = {
        {"the table refused", server ? "REVOKE SELECT ON billing.tbcashassessment FROM rivanta_workstation" : nullptr, rights,
         "permission denied"},
        {"the schema refused", server ? "REVOKE USAGE ON SCHEMA billing FROM rivanta_workstation" : nullptr, rights,
         "permission denied"},
        {"the table missing",
         server ? "ALTER TABLE billing.tbcashassessment RENAME TO tbgone" : "ALTER TABLE BILLING.tbCashAssessment RENAME TO tbGone",
         QStringLiteral("The report cannot be shown: the hospital's database could not give the data of AssessSlip_Preview.rpt "
                        "(its own words are in the program's log). Tell the hospital's administrator."),
         "tbcashassessment"},
    };
    static QStringList logged;
    struct LogCapture {
        QtMessageHandler before = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) { logged << m; });
        ~LogCapture() { qInstallMessageHandler(before); }
    } capture;
    for (const auto& c : cases) {
        if (!c.fault) continue;
        SCOPED_TRACE(c.what);
        start();
        registerReportCatalogue();
        auto workstation = std::make_unique<rvtest::WorkstationSession>(*hospital);
        auto w = window();
        addRow(*w, 1, "10001", "2");
        conn().execute(QString::fromLatin1(c.fault));
        messages->clear();
        logged.clear();
        const qsizetype windows = modals->shown().size();
        const bool ended = rvtest::endsProgram([&] { child<QPushButton>(*w, "cmdPrintPreview")->click(); });
        EXPECT_FALSE(ended);
        EXPECT_EQ(endRequests, 0);
        ASSERT_EQ(messages->boxes().size(), 1u) << messages->texts().join(u'|').toStdString();
        EXPECT_EQ(messages->boxes()[0].text, c.text);
        EXPECT_NE(messages->boxes()[0].title, QStringLiteral("Application Error"));
        EXPECT_TRUE(logged.join(u'\n').contains(QString::fromLatin1(c.logged), Qt::CaseInsensitive)) << logged.join(u'\n').toStdString();
        EXPECT_EQ(modals->shown().size(), windows) << modals->shown().join(u',').toStdString();
        EXPECT_FALSE(w->BlankRow(1));
        w.reset();
        frmView::ResetInstance();
        workstation.reset();
        TearDown();
        SetUp();
    }
}

// The sales-invoice range: code 98 in detail, 99 summed, the bounds trimmed; the window stays for another.
TEST_F(CashEntryTest, SalesInvoiceRangeOpensTheDetailedOrTheSummedReport) {
    start();
    frmSIRange r;
    r.Load();
    for (bool summary : {true, false}) {
        SCOPED_TRACE(summary);
        r.findChild<QLineEdit*>(QStringLiteral("txtStart"))->setText(QStringLiteral(" 000100 "));
        r.findChild<QLineEdit*>(QStringLiteral("txtEnd"))->setText(QStringLiteral("000150"));
        r.findChild<QCheckBox*>(QStringLiteral("chkSummary"))->setChecked(summary);
        int code = 0;
        QString start, end;
        modals->next([&](QDialog&) {
            code = frmView::Instance().WhatReport;
            start = frmView::Instance().RangeStart;
            end = frmView::Instance().RangeEnd;
            return int(QDialog::Rejected);
        });
        r.cmdOK_Click();
        EXPECT_EQ(code, summary ? 99 : 98);
        EXPECT_EQ(start, QStringLiteral("000100"));
        EXPECT_EQ(end, QStringLiteral("000150"));
        EXPECT_EQ(r.findChild<QLineEdit*>(QStringLiteral("txtStart"))->text(), QStringLiteral(" 000100 "));
    }
}

// Values the window never takes unchecked: an item without stock (zero on hand refused) leaves its row and the
// row below as they were; a quantity typed and then scrolled away is not written; a NULL in the "Others" list
// or in an item's price opens and prices without ending the program.
TEST_F(CashEntryTest, NothingIsWrittenUnchecked) {
    start();
    conn().execute(QStringLiteral("INSERT INTO BUILD_FILE.tbCoRevenueCode (RevenueID, ItemName, LGRP, CashierActive, PHActive, RecordStatus) "
                                  "VALUES ('NL', NULL, 'D', 'Y', 'Y', 'A')"));
    conn().execute(QStringLiteral("UPDATE tbInvent SET OnHand = 0 WHERE ItemID = '10004' AND LocationID = '20'"));
    conn().execute(QStringLiteral("UPDATE tbInvent SET SellingPriceOut = NULL WHERE ItemID = '10002' AND LocationID = '20'"));
    mdlMain.gAllowZeroOnHand = true;
    auto w = window();
    EXPECT_GE(child<QComboBox>(*w, "cboOthers")->findText(QStringLiteral("NL-")), 0);

    addRow(*w, 1, "10001", "2");
    messages->clear();
    EXPECT_FALSE(type(*w, 2, frmCashEntry::colCode, QStringLiteral("10004")));
    EXPECT_TRUE(messages->texts().join(u'|').contains(QStringLiteral("has no stocks left"))) << messages->texts().join(u'|').toStdString();
    EXPECT_TRUE(w->BlankRow(2));
    EXPECT_EQ(w->cell(1, frmCashEntry::colCode), QStringLiteral("10001"));

    // A quantity typed, then the grid scrolled: the edit is dropped, the row keeps its checked quantity.
    FlexGrid& g = *w->grid();
    g.setCurrentIndex(g.matrix()->index(0, frmCashEntry::colQty));
    w->entry().openEditor();
    ASSERT_TRUE(w->entry().editor().isOpen());
    w->entry().editor().setText(QStringLiteral("2.5"));
    g.verticalScrollBar()->setValue(g.verticalScrollBar()->maximum());
    EXPECT_FALSE(w->entry().editor().isOpen());
    EXPECT_EQ(w->cell(1, frmCashEntry::colQty), QStringLiteral("2"));
    EXPECT_EQ(w->cell(1, frmCashEntry::colAmount), QStringLiteral("6.50"));

    // No out-patient price on file counts as none.
    ASSERT_TRUE(type(*w, 2, frmCashEntry::colCode, QStringLiteral("10002")));
    EXPECT_EQ(w->cell(2, frmCashEntry::colUnit), QStringLiteral("0"));
}

// What the hospital's client code changes in the window: the checker frame, the dialysis box and its caption,
// the discount ticked at opening, and the name checks of the two saves.
TEST_F(CashEntryTest, ClientVariants) {
    struct Case {
        const char* client;
        bool optionLayout;
        bool checkerShown;
        const char* dialysis;  // the box's caption when shown
        bool typeATicked;
        int saveMode;          // the save tried on a walk-in "CASH" with one item; -1 none
        const char* name;      // typed before that save
        const char* refusal;
    };
    const Case cases[] = {
        {"SIRH", true, true, nullptr, false, -1, "", nullptr},
        {"BEXTAL", true, false, nullptr, false, 0, "", "Please inser value for Patient/Business Name before saving."},
        {"GAXU", true, true, "In-Patient Price", false, -1, "", nullptr},
        {"QURA", true, true, "Dialysis Patient / Senior Citizen", false, -1, "", nullptr},
        {"YOLVE", false, true, nullptr, true, -1, "", nullptr},
        {"VUSO", true, true, nullptr, false, 1, "CASH", "Enter Patient's Name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.client);
        start({}, c.optionLayout, QString::fromLatin1(c.client));
        auto w = window();
        EXPECT_EQ(child<QGroupBox>(*w, "Frame2")->isVisible(), c.checkerShown);
        auto* dialysis = child<QCheckBox>(*w, "chkDialysis");
        EXPECT_EQ(dialysis->isVisible(), c.dialysis != nullptr);
        if (c.dialysis) {
            EXPECT_EQ(dialysis->text(), QString::fromLatin1(c.dialysis));
        }
        EXPECT_EQ(child<QCheckBox>(*w, "chkTypeA")->isChecked(), c.typeATicked);
        if (c.typeATicked) {
            EXPECT_EQ(child<QComboBox>(*w, "cboClass")->currentText(), QStringLiteral("CZ-CASH DISCOUNT"));
            EXPECT_EQ(child<QComboBox>(*w, "cmbA")->currentText(), QStringLiteral("10.00"));
        }
        if (c.saveMode >= 0) {
            box(*w, "txtPatName")->setText(QString::fromLatin1(c.name));
            addRow(*w, 1, "10001", "2");
            messages->clear();
            if (c.saveMode == 1) w->cmdPrintSave_Click();
            else w->cmdSave_Click();
            EXPECT_TRUE(messages->shown(QString::fromLatin1(c.refusal))) << messages->texts().join(u'|').toStdString();
            EXPECT_TRUE(w->lastSlip().isEmpty());
        }
        if (c.dialysis) {
            // The ticked box prices the items entered after it at the in-patient price.
            dialysis->click();
            addRow(*w, 1, "10001", "1");
            const Currency in = Currency::fromVariant(
                conn().scalar(QStringLiteral("SELECT SellingPriceIn FROM tbInvent WHERE ItemID = '10001' AND LocationID = '20'")));
            EXPECT_EQ(w->cell(1, frmCashEntry::colUnit), in.toString());
        }
        w.reset();
        TearDown();
        SetUp();
    }
}

// With the Torvena flag, the "Torvena" box marks a walk-in as a plan customer: the label shows, "4. Discounts"
// is disabled, the items take the plan's price and the slip names the plan.
TEST_F(CashEntryTest, TorvenaTickPricesAtThePlanPrice) {
    start();
    mdlMain.gTorvenaFlag = true;
    auto w = window();
    auto* torvena = child<QCheckBox>(*w, "chkTorvena");
    ASSERT_TRUE(torvena->isVisible());
    torvena->click();
    EXPECT_TRUE(child<QLabel>(*w, "lblHospitalPlan")->isVisible());
    EXPECT_EQ(child<QLabel>(*w, "lblHospitalPlan")->text(), QStringLiteral("TORVENA PATIENT"));
    EXPECT_FALSE(child<QCheckBox>(*w, "chkTypeA")->isEnabled());
    addRow(*w, 1, "10001", "2");
    EXPECT_EQ(w->cell(1, frmCashEntry::colUnit), QStringLiteral("3.5"));  // the in-patient price stands in for the plan's
    box(*w, "txtPatName")->setText(QStringLiteral("REYES, ANA"));
    w->cmdPrintSave_Click();
    ASSERT_FALSE(w->lastSlip().isEmpty()) << messages->texts().join(u'|').toStdString();
    const QString slip = rvtest::pdfText(rvtest::pdfPath(QStringLiteral("AssessSlip_") + w->lastSlip()));
    EXPECT_TRUE(slip.contains(QStringLiteral("REYES, ANA / Torvena"))) << slip.toStdString();
    // The next walk-in starts off the plan.
    EXPECT_FALSE(torvena->isChecked());
    EXPECT_FALSE(child<QLabel>(*w, "lblHospitalPlan")->isVisible());
    EXPECT_TRUE(child<QCheckBox>(*w, "chkTypeA")->isEnabled());
}

// The checker found by code, else picked from the dispensers' list (a cancelled list changes nothing); with
// pharmacy switch 200 the SC/PWD ID box shows exactly while "Senior Citizen" is chosen.
TEST_F(CashEntryTest, CheckerSearchAndTheSeniorIdBox) {
    start();
    auto d = std::make_shared<libDispensers::Dispensers>();
    auto l = std::make_shared<libListDispensers::DispenserList>();
    d->InitConnection(hospital->connectionString());
    l->InitConnection(hospital->connectionString());
    mdlMain.gDispensers = d;
    mdlMain.gDispenserList = l;
    conn().execute(QStringLiteral("DELETE FROM tbPharmaSwitch WHERE IDKey = '200'"));
    conn().execute(QStringLiteral("INSERT INTO tbPharmaSwitch (IDKey, KeyValue) VALUES ('200', 1)"));
    mdlMain.gPharmaSwitches->Load(conn());
    auto w = window();
    box(*w, "txtCheckerID")->setText(QStringLiteral("1002"));
    w->cmdSearch_Click();
    EXPECT_EQ(box(*w, "txtCheckerName")->text(), QStringLiteral("BEN TOLENTINO"));
    box(*w, "txtCheckerID")->setText(QStringLiteral("99"));
    modals->next([](QDialog&) { return int(QDialog::Rejected); });
    w->cmdSearch_Click();
    EXPECT_EQ(box(*w, "txtCheckerID")->text(), QStringLiteral("99"));
    EXPECT_EQ(box(*w, "txtCheckerName")->text(), QStringLiteral("BEN TOLENTINO"));

    EXPECT_FALSE(box(*w, "txtSCPWDID")->isVisible());
    choose(child<QRadioButton>(*w, "optSeniorCitizen"));
    EXPECT_TRUE(box(*w, "txtSCPWDID")->isVisible());
    choose(child<QRadioButton>(*w, "optNone"));
    EXPECT_FALSE(box(*w, "txtSCPWDID")->isVisible());
}

// A slip that cannot print is found before the save: nothing is written, no number drawn, the rows stay.
TEST_F(CashEntryTest, MissingSlipFileRefusesSaveAndPrintBeforeWriting) {
    start();
    ASSERT_TRUE(QFile::remove(QDir(ProgramFolder()).filePath(QStringLiteral("Reports/AssessSlip.rpt"))));
    auto w = window();
    addRow(*w, 1, "10001", "2");
    messages->clear();
    w->cmdPrintSave_Click();
    EXPECT_TRUE(messages->texts().join(u'|').contains(QStringLiteral("AssessSlip.rpt does not exists."))) << messages->texts().join(u'|').toStdString();
    EXPECT_TRUE(w->lastSlip().isEmpty());
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT assessmentnum FROM BILLING..tbAssessmentNum")).toInt(), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BILLING..tbCashAssessment WHERE RefNum LIKE 'PH%' AND RefNum <> 'PH000001'")), 0);
    EXPECT_FALSE(w->BlankRow(1));
    // Save alone needs no slip.
    w->cmdSave_Click();
    EXPECT_FALSE(w->lastSlip().isEmpty()) << messages->texts().join(u'|').toStdString();
}

// An in-patient found by admission number prints the in-patient slip with the patient's room.
TEST_F(CashEntryTest, InPatientSlipCarriesTheRoom) {
    start();
    auto w = window();
    child<QCheckBox>(*w, "chkInPatient")->click();
    box(*w, "txtIdNumber")->setText(QStringLiteral("2026000101"));
    bool cancel = false;
    w->ValidateIDNum(cancel, 1);
    ASSERT_EQ(box(*w, "txtPatName")->text(), QStringLiteral("DELA PAZ, ROSARIO M"));
    EXPECT_TRUE(box(*w, "txtRoom")->text().startsWith(QStringLiteral("201 - "))) << box(*w, "txtRoom")->text().toStdString();
    addRow(*w, 1, "10001", "2");
    w->cmdPrintSave_Click();
    ASSERT_FALSE(w->lastSlip().isEmpty()) << messages->texts().join(u'|').toStdString();
    const QString slip = rvtest::pdfText(rvtest::pdfPath(QStringLiteral("AssessSlip_") + w->lastSlip()));
    EXPECT_TRUE(slip.contains(QStringLiteral("DELA PAZ, ROSARIO M"))) << slip.toStdString();
    EXPECT_TRUE(slip.contains(QRegularExpression(QStringLiteral("\\b201\\b")))) << slip.toStdString();
    EXPECT_TRUE(slip.contains(QRegularExpression(QStringLiteral("TOTAL\\s+7.00")))) << slip.toStdString();
}

namespace {

// The switches that decide the cashier's amount: inventory switch 106 (also the VAT road, read at start-up)
// and pharmacy switch 17.
void setSwitches(db::Connection& c, bool s106, bool s17) {
    c.execute(QStringLiteral("DELETE FROM tbInvSwitch WHERE IDKey = '106'"));
    c.execute(QStringLiteral("INSERT INTO tbInvSwitch (IDKey, KeyValue) VALUES ('106', ?)"), {s106 ? 1 : 0});
    c.execute(QStringLiteral("DELETE FROM tbPharmaSwitch WHERE IDKey = '17'"));
    c.execute(QStringLiteral("INSERT INTO tbPharmaSwitch (IDKey, KeyValue) VALUES ('17', ?)"), {s17 ? 1 : 0});
    mdlMain.gInvSwitch106 = s106;
    mdlMain.gPharmaSwitches->Load(c);
}

// Answers the slip-number window, keeping the number it showed.
void readSlipNumber(rvtest::ScriptedModals& modals, QString& shown) {
    modals.nextAs<frmChargeslip>([&shown](frmChargeslip& d) {
        shown = d.findChild<QLabel*>(QStringLiteral("lblChargeSlip"))->text();
        return int(QDialog::Accepted);
    });
}

}  // namespace

// What the cashier reads: the gross (the Gross column) when inventory switch 106 or pharmacy switch 17 is on,
// the net otherwise, beside the line's discount; the slip line is staged under the number with the same amount.
// The worked example: 112.00 with VAT for a senior: 100.00 taxable, 12.00 VAT, 20.00 off, 80.00 net.
TEST_F(CashEntryTest, AssessmentPostsTheCashiersAmountBesideItsDiscount) {
    struct Case {
        const char* name;
        bool s106, s17, senior;
        bool gross;                  // the posted amount is the Gross column, else the Amount column
        const char *amount, *discount;  // the worked example's figures, where given
    };
    const Case cases[] = {
        {"106 on, senior", true, false, true, true, "112", "20"},
        {"17 on, senior", false, true, true, true, "112", nullptr},
        {"both off, senior", false, false, true, false, nullptr, nullptr},
        {"106 on, no discount", true, false, false, true, "112", "0"},
        {"both off, no discount", false, false, false, false, "112", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(QStringLiteral("UPDATE tbInvent SET SellingPriceOut = 112 WHERE ItemID = '10001';"));
        setSwitches(conn(), c.s106, c.s17);
        auto w = window();
        addRow(*w, 1, "10001", "1");
        if (c.senior) choose(child<QRadioButton>(*w, "optSeniorCitizen"));
        if (c.s106 && c.senior) { EXPECT_EQ(row(*w, 1).mid(9), (QStringList{"112.00", "12.00", "100.00", "20.00", "80.00"})); }
        const Currency expected = Currency::fromString(w->cell(1, c.gross ? frmCashEntry::colGross : frmCashEntry::colAmount));
        const Currency discount = Currency::fromString(w->cell(1, frmCashEntry::colDiscount));
        QString shown;
        readSlipNumber(*modals, shown);
        w->cmdSave_Click();
        const QString number = w->lastSlip();
        ASSERT_FALSE(number.isEmpty()) << messages->texts().join(u'|').toStdString();
        const db::Recordset rs =
            conn().query(QStringLiteral("SELECT Amount, Discount FROM BILLING..tbCashAssessment WHERE RefNum = ?"), {number});
        ASSERT_EQ(rs.RecordCount(), 1);
        EXPECT_EQ(Currency::fromVariant(rs.at(0, QStringLiteral("Amount"))), expected);
        EXPECT_EQ(Currency::fromVariant(rs.at(0, QStringLiteral("Discount"))), discount);
        if (c.amount) { EXPECT_EQ(expected, Currency::fromString(QString::fromLatin1(c.amount))); }
        if (c.discount) { EXPECT_EQ(discount, Currency::fromString(QString::fromLatin1(c.discount))); }
        const db::Recordset staged = conn().query(
            QStringLiteral("SELECT Amount, NetAmount FROM tbPharmaChargePrint WHERE RefNum = ? AND UserID = ? AND IdNum = 'CASH'"),
            {number, mdlMain.gEmployeeCode});
        ASSERT_EQ(staged.RecordCount(), 1);
        EXPECT_EQ(Currency::fromVariant(staged.at(0, QStringLiteral("Amount"))), expected);
        w.reset();
        TearDown();
        SetUp();
    }
}

// The slip line is staged on every save: Save adds it without clearing, Save & Print and Preview clear the
// encoder's own earlier lines of the number first; another workstation user's lines are never touched.
TEST_F(CashEntryTest, EverySaveStagesTheSlipLineOfItsOwner) {
    struct Case {
        const char* name;
        int mode;  // 0 Save, 1 Save & Print, -1 Preview
        const char* number;
        int ownLines;  // the encoder's lines of the number afterwards
    };
    // The demo's next automatic number is PH000003.
    const Case cases[] = {
        {"Save", 0, "PH000003", 2},
        {"Save & Print", 1, "PH000003", 1},
        {"Preview", -1, "PREVIEW", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        for (const char* user : {"1001", "1002"})
            conn().execute(QStringLiteral("INSERT INTO tbPharmaChargePrint (UserID, RefNum, IdNum, Description, Amount) "
                                          "VALUES (?, ?, 'CASH', 'EARLIER LINE', 1)"),
                           {QString::fromLatin1(user), QString::fromLatin1(c.number)});
        auto w = window();
        addRow(*w, 1, "10001", "2");
        if (c.mode == 0) w->cmdSave_Click();
        if (c.mode == 1) w->cmdPrintSave_Click();
        if (c.mode == -1) w->cmdPrintPreview_Click();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbPharmaChargePrint WHERE RefNum = ? AND UserID = ?"),
                        {QString::fromLatin1(c.number), mdlMain.gEmployeeCode}),
                  c.ownLines)
            << messages->texts().join(u'|').toStdString();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbPharmaChargePrint WHERE RefNum = ? AND UserID = ? AND Description LIKE '10001 - %'"),
                        {QString::fromLatin1(c.number), mdlMain.gEmployeeCode}),
                  1);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbPharmaChargePrint WHERE RefNum = ? AND UserID = '1002'"),
                        {QString::fromLatin1(c.number)}),
                  1);
        w.reset();
        TearDown();
        SetUp();
    }
}

// The customer takes the number to the cashier: after every save the number window shows the number just
// used; in pre-numbered and sales-invoice mode the box or the caption then shows the next one. A preview
// draws no number and shows none.
TEST_F(CashEntryTest, TheNumberWindowShowsTheNumberJustUsed) {
    struct Case {
        const char* name;
        std::function<void(CashEntryTest&)> mode;
        bool preview;
        const char* shown;  // nullptr: no number window
        std::function<QString(frmCashEntry&)> next;
        const char* nextText;
    };
    const Case cases[] = {
        {"automatic", [](CashEntryTest&) {}, false, "PH000003", nullptr, nullptr},
        {"pre-numbered",
         [](CashEntryTest& t) {
             mdlMain.gPreNumberAssessment = true;
             t.hospitalDb().execute(QStringLiteral("UPDATE BILLING..tbAssessmentNum SET PreNumberAssessment = 1234"));
         },
         false, "PH00001234", [](frmCashEntry& w) { return box(w, "txtRefNum")->text(); }, "PH00001235"},
        {"sales invoice",
         [](CashEntryTest& t) {
             t.hospitalDb().execute(QStringLiteral("DELETE FROM tbPharmaSwitch WHERE IDKey = '24'"));
             t.hospitalDb().execute(QStringLiteral("INSERT INTO tbPharmaSwitch (IDKey, KeyValue) VALUES ('24', 1)"));
             mdlMain.gPharmaSwitches->Load(t.hospitalDb());
             frmSISequence::setSISequenceNumber(QStringLiteral("000123"));
         },
         false, "SI000123", [](frmCashEntry& w) { return w.windowTitle(); }, "Assessment Entry - SI000124"},
        {"preview", [](CashEntryTest&) {}, true, nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        c.mode(*this);
        auto w = window();
        addRow(*w, 1, "10001", "2");
        QString shown;
        if (c.preview) {
            w->cmdPrintPreview_Click();
            EXPECT_FALSE(modals->shown().contains(QStringLiteral("frmChargeslip")));
        } else {
            readSlipNumber(*modals, shown);
            w->cmdSave_Click();
            EXPECT_EQ(shown, QString::fromLatin1(c.shown)) << messages->texts().join(u'|').toStdString();
            EXPECT_EQ(w->lastSlip(), QString::fromLatin1(c.shown));
        }
        if (c.next) { EXPECT_EQ(c.next(*w), QString::fromLatin1(c.nextText)); }
        w.reset();
        TearDown();
        SetUp();
    }
}

// A sales invoice's stock card names the customer of the header: the out-patient's visit and hospital numbers,
// the requesting doctor, the shift and the discount's code.
TEST_F(CashEntryTest, SalesInvoiceStockCardNamesThePatient) {
    start();
    salesInvoiceMode();
    frmShift::setShift(3);
    auto w = window();
    child<QCheckBox>(*w, "chkOutPatient")->click();
    box(*w, "txtIdNumber")->setText(QStringLiteral("500030B"));
    bool cancel = false;
    w->ValidateIDNum(cancel, 2);
    ASSERT_EQ(box(*w, "txtHospNum")->text(), QStringLiteral("H0030"));
    box(*w, "txtDoctorID")->setText(QStringLiteral("D001 "));
    addRow(*w, 1, "10001", "2");
    choose(child<QRadioButton>(*w, "optSeniorCitizen"));
    w->cmdSave_Click();
    ASSERT_EQ(w->lastSlip(), QStringLiteral("SI000123")) << messages->texts().join(u'|').toStdString();
    const db::Recordset rs = conn().query(
        QStringLiteral("SELECT IdNum, HospNum, RequestByID, Shift, Remarks FROM tbInvStockCard WHERE RefNum = 'SI000123'"));
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.at(0, QStringLiteral("IdNum")).toString(), QStringLiteral("500030B"));
    EXPECT_EQ(rs.at(0, QStringLiteral("HospNum")).toString(), QStringLiteral("H0030"));
    EXPECT_EQ(rs.at(0, QStringLiteral("RequestByID")).toString(), QStringLiteral("D001"));
    EXPECT_EQ(rs.at(0, QStringLiteral("Shift")).toInt(), 3);
    EXPECT_EQ(rs.at(0, QStringLiteral("Remarks")).toString(), QStringLiteral("CF"));
}

// The assessment's own words at item entry and at "Save && Print", each with its box and title; after an
// unknown code the editor keeps it, with the focus, for correction.
TEST_F(CashEntryTest, EntryMessagesInTheAssessmentsOwnWords) {
    start(QStringLiteral("UPDATE tbInvMaster SET Status = 'I' WHERE ItemID = '10002';"));
    auto w = window();
    addRow(*w, 1, "10001", "2");
    const QString inactive = conn().scalar(QStringLiteral("SELECT ItemName || ' ' || ItemDesc FROM tbInvMaster WHERE ItemID = '10002'")).toString();
    struct Case {
        const char* name;
        int col;
        const char* typed;
        QString text, title;
        int icon;
    };
    mdlMain.gAllowZeroOnHand = true;  // a quantity above the stock is refused
    const Case cases[] = {
        {"the same item again", frmCashEntry::colCode, "10001", QStringLiteral("The same item was already requested"), kProductTitle, vbExclamation},
        {"an unknown code", frmCashEntry::colCode, "99999", QStringLiteral("Item code not found."), kProductTitle, vbInformation},
        {"an inactive item", frmCashEntry::colCode, "10002", inactive + QStringLiteral(" was set to inactive."), kProductTitle, vbInformation},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages->clear();
        EXPECT_FALSE(type(*w, 2, c.col, QString::fromLatin1(c.typed)));
        ASSERT_EQ(messages->boxes().size(), 1u) << messages->texts().join(u'|').toStdString();
        EXPECT_EQ(messages->boxes()[0].text, c.text);
        EXPECT_EQ(messages->boxes()[0].title, c.title);
        EXPECT_EQ(messages->boxes()[0].style & 0x70, c.icon);
        EXPECT_TRUE(w->BlankRow(2));
    }
    // The unknown code stays in the cell's editor, which has the focus.
    messages->clear();
    type(*w, 2, frmCashEntry::colCode, QStringLiteral("99999"));
    EXPECT_TRUE(w->entry().editor().isOpen());
    EXPECT_EQ(w->entry().editor().text(), QStringLiteral("99999"));
    EXPECT_EQ(w->focusWidget(), w->entry().editor().textBox());

    messages->clear();
    EXPECT_FALSE(type(*w, 1, frmCashEntry::colQty, QStringLiteral("6000")));  // 5000 on hand
    EXPECT_EQ(messages->texts(),
              QStringList{QStringLiteral("Stock is not available to fill Prescription. Please enter quantity not greater than the stock on hand.")});

    // Save & Print with an entered item that has no quantity: the critical "WARNING" box, nothing saved.
    ASSERT_TRUE(type(*w, 2, frmCashEntry::colCode, QStringLiteral("10004")));
    messages->clear();
    w->cmdPrintSave_Click();
    ASSERT_EQ(messages->boxes().size(), 1u) << messages->texts().join(u'|').toStdString();
    EXPECT_EQ(messages->boxes()[0].text,
              QStringLiteral("Please check the quantity or amount of the assessed items. Some entries have zero value!"));
    EXPECT_EQ(messages->boxes()[0].title, QStringLiteral("WARNING"));
    EXPECT_EQ(messages->boxes()[0].style & 0x70, int(vbCritical));
    EXPECT_TRUE(w->lastSlip().isEmpty());
}

// Esc in a grid cell leaves the cell editor (its text dropped) and keeps the window and its lines; only Esc
// outside the editor asks whether to close.
TEST_F(CashEntryTest, EscLeavesTheCellBeforeTheWindow) {
    start();
    auto w = window();
    addRow(*w, 1, "10001", "2");
    FlexGrid& g = *w->grid();
    g.setCurrentIndex(g.matrix()->index(1, frmCashEntry::colCode));
    w->entry().openEditor();
    ASSERT_TRUE(w->entry().editor().isOpen());
    QTest::keyClicks(w->entry().editor().textBox(), QStringLiteral("100"));
    messages->clear();
    QTest::keyClick(w->entry().editor().textBox(), Qt::Key_Escape);
    EXPECT_FALSE(w->entry().editor().isOpen());
    EXPECT_TRUE(messages->boxes().empty()) << messages->texts().join(u'|').toStdString();
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->BlankRow(2));
    EXPECT_EQ(w->cell(1, frmCashEntry::colCode), QStringLiteral("10001"));

    messages->answer(vbNo);
    QTest::keyClick(&g, Qt::Key_Escape);
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("You have unsaved entry.  Do you wish to exit?")});
    EXPECT_TRUE(w->isVisible());
}

// The layouts' own parts: the "Menu" menu in pre-numbered mode only; the colour legend's caption, regular and
// fixed price beside the options layout only; the check-box layout's frame titled by its tick alone.
TEST_F(CashEntryTest, MenuAndLegendFollowTheModeAndLayout) {
    struct Case {
        const char* name;
        bool preNumbered, optionLayout;
    };
    const Case cases[] = {{"pre-numbered, options", true, true}, {"automatic, check boxes", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start({}, c.optionLayout);
        mdlMain.gPreNumberAssessment = c.preNumbered;
        auto w = window();
        auto* menu = child<QMenu>(*w, "mnuMenu");
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->title(), QStringLiteral("Menu"));
        EXPECT_EQ(menu->menuAction()->isVisible() && menu->parentWidget()->isVisible(), c.preNumbered);
        for (const char* name : {"lblLegend", "Label3", "Label4"}) EXPECT_EQ(child<QLabel>(*w, name)->isVisible(), c.optionLayout) << name;
        EXPECT_EQ(child<QLabel>(*w, "Label3")->text(), QStringLiteral("Regular Price"));
        EXPECT_TRUE(child<QLabel>(*w, "Label5")->isVisible());
        if (!c.optionLayout) {
            EXPECT_TRUE(child<QGroupBox>(*w, "TypeA")->title().isEmpty());
            auto* classes = child<QComboBox>(*w, "cboClass");
            EXPECT_GE(classes->width(), classes->fontMetrics().horizontalAdvance(QStringLiteral("CF-SENIOR CITIZENS DISCOUNT")));
        }
        w.reset();
        TearDown();
        SetUp();
    }
}

// A large line's figures show whole: the Gross and Amount columns widen to the widest figure.
TEST_F(CashEntryTest, LargeFiguresShowWhole) {
    start(QStringLiteral("UPDATE tbInvent SET SellingPriceOut = 16139.25 WHERE ItemID = '10001';"));
    auto w = window();
    addRow(*w, 1, "10001", "10");
    FlexGrid& g = *w->grid();
    for (int c : {int(frmCashEntry::colGross), int(frmCashEntry::colAmount)}) {
        SCOPED_TRACE(c);
        EXPECT_EQ(w->cell(1, c), QStringLiteral("161392.50"));
        EXPECT_GT(g.columnWidth(c), g.fontMetrics().horizontalAdvance(w->cell(1, c)));
    }
}

// BILLING restored from an older copy: its assessment counter and rows are behind the numbers the issued-number
// register (in INVENTORY) kept. The next save moves the counter past them and saves under a new number; no box
// shows the database's own text.
TEST_F(CashEntryTest, ASaveAfterBillingWasRestoredFromAnOlderCopyTakesTheNextFreeNumber) {
    start();
    auto w = window();
    for (const char* expected : {"PH000003", "PH000004"}) {
        addRow(*w, 1, "10001", "2");
        w->cmdSave_Click();
        ASSERT_EQ(w->lastSlip(), QString::fromLatin1(expected)) << messages->texts().join(u'|').toStdString();
    }
    // What the older copy holds: the counter and the rows of before these two saves.
    conn().execute(QStringLiteral("UPDATE BILLING..tbAssessmentNum SET assessmentnum = 3"));
    conn().execute(QStringLiteral("DELETE FROM BILLING..tbCashAssessment WHERE RefNum IN ('PH000003', 'PH000004')"));
    messages->clear();
    addRow(*w, 1, "10001", "2");
    w->cmdSave_Click();
    EXPECT_EQ(w->lastSlip(), QStringLiteral("PH000005")) << messages->texts().join(u'|').toStdString();
    for (const QString& text : messages->texts()) {
        EXPECT_FALSE(text.contains(QStringLiteral("constraint"), Qt::CaseInsensitive)) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("tbPharmaIssuedNumber"), Qt::CaseInsensitive)) << text.toStdString();
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BILLING..tbCashAssessment WHERE RefNum = 'PH000005'")), 1);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT assessmentnum FROM BILLING..tbAssessmentNum")).toInt(), 6);
    // The series goes on from there.
    addRow(*w, 1, "10001", "2");
    w->cmdSave_Click();
    EXPECT_EQ(w->lastSlip(), QStringLiteral("PH000006")) << messages->texts().join(u'|').toStdString();
}

// The pharmacist's road at the keyboard: the out-patient's number and Enter, then at once the item's code and
// Enter, its quantity and Enter. Each key goes where the focus is: the code lands in the code cell, the
// quantity in the quantity cell, nothing is refused, and the window keeps its width throughout.
TEST_F(CashEntryTest, KeysTypedRightAfterAnOutPatientLookUpFillTheFirstLine) {
    start({}, false);  // the demo hospital's discount layout, the widest header
    auto w = window();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    // At its least width, as the console opens it.
    w->resize(w->minimumSizeHint());
    QCoreApplication::processEvents();
    const int width = w->width();
    auto keys = [](const QString& text) {
        for (const QChar c : text) {
            QWidget* at = QApplication::focusWidget();
            ASSERT_TRUE(at);
            QTest::keyClick(at, c.toLatin1());
        }
        QWidget* at = QApplication::focusWidget();
        ASSERT_TRUE(at);
        QTest::keyClick(at, Qt::Key_Return);
    };
    child<QCheckBox>(*w, "chkOutPatient")->click();
    box(*w, "txtIdNumber")->setFocus();
    keys(QStringLiteral("500030b"));
    ASSERT_EQ(box(*w, "txtPatName")->text(), QStringLiteral("SANTOS, LOLITA M"));
    QCoreApplication::processEvents();
    EXPECT_EQ(w->width(), width);
    messages->clear();
    keys(QStringLiteral("10001"));
    EXPECT_TRUE(messages->boxes().empty()) << messages->texts().join(u'|').toStdString();
    EXPECT_EQ(w->cell(1, frmCashEntry::colCode), QStringLiteral("10001"));
    keys(QStringLiteral("2"));
    EXPECT_TRUE(messages->boxes().empty()) << messages->texts().join(u'|').toStdString();
    EXPECT_EQ(w->cell(1, frmCashEntry::colQty), QStringLiteral("2"));
    EXPECT_EQ(w->cell(1, frmCashEntry::colCode), QStringLiteral("10001"));
    QCoreApplication::processEvents();
    EXPECT_EQ(w->width(), width);
}

// A looked-up patient changes the caption ("OUT-PATIENT" is wider than "WALK-IN") and fills the age: the
// window shown at its least width keeps it, in both discount layouts, and the header's least width does not
// move either (in the option layout another part holds the window's least width and would hide a growth).
TEST_F(CashEntryTest, LookingUpAPatientKeepsTheWindowsWidth) {
    struct Case {
        const char* name;
        bool optionLayout;
        const char* tick;
        const char* number;
        const char* patient;
    };
    const Case cases[] = {
        {"out-patient, check-box layout", false, "chkOutPatient", "500030B", "SANTOS, LOLITA M"},
        {"in-patient, check-box layout", false, "chkInPatient", "2026000101", "DELA PAZ, ROSARIO M"},
        {"out-patient, option layout", true, "chkOutPatient", "500030B", "SANTOS, LOLITA M"},
        {"in-patient, option layout", true, "chkInPatient", "2026000101", "DELA PAZ, ROSARIO M"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start({}, c.optionLayout);
        auto w = window();
        w->resize(w->minimumSizeHint());
        QCoreApplication::processEvents();
        auto* header = child<QGroupBox>(*w, "Frame4");
        const int width = w->width(), least = w->minimumSizeHint().width(), headerLeast = header->minimumSizeHint().width();
        child<QCheckBox>(*w, c.tick)->click();
        box(*w, "txtIdNumber")->setText(QString::fromLatin1(c.number));
        bool cancel = false;
        w->ValidateIDNum(cancel, 1);
        ASSERT_EQ(box(*w, "txtPatName")->text(), QString::fromLatin1(c.patient)) << messages->texts().join(u'|').toStdString();
        EXPECT_FALSE(child<QLabel>(*w, "lblAge")->text().isEmpty());
        QCoreApplication::processEvents();
        EXPECT_EQ(w->width(), width);
        EXPECT_EQ(w->minimumSizeHint().width(), least);
        EXPECT_EQ(header->minimumSizeHint().width(), headerLeast);
        // Each caption is shown whole.
        auto* caption = child<QLabel>(*w, "lblCaption");
        EXPECT_GE(caption->width(), caption->fontMetrics().horizontalAdvance(caption->text()));
        w.reset();
        TearDown();
        SetUp();
    }
}
