#include "ChargeWindowFixture.h"
#include "components/libAdmissionList.h"
#include "entry/EntryWindows.h"
#include "entry/frmEntry.h"
#include "entry/frmEntryMarkup.h"
#include "entrykit/EntryGrid.h"
#include "entrykit/frmOverQty.h"
#include "entrykit/frmOverStock.h"
#include "platform/GridEditor.h"
#include "platform/Settings.h"
#include "platform/Vb.h"
#include "printing/PdfPrinting.h"
#include "printing/PrinterObject.h"
#include "printing/ReportSetup.h"
#include "printing/frmView.h"
#include "session/frmDeletePassword.h"
#include "platform/Modal.h"
#include <QApplication>
#include <QDir>
#include <gtest/gtest-spi.h>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace rv;

namespace {

using rvtest::pdfText;
using rvtest::slipPdf;

const QString kAdm = QStringLiteral("2026000101");  // DELA PAZ, ROSARIO M: room 201, station 01, doctor D001

// The demo hospital with the charge windows registered, the main pharmacy as the dispensing location, and a
// program folder of the test's own (report files copied in, slips written there as PDFs).
class InPatientEntry : public ChargeWindowTest {
protected:
    void start(const QString& client = QStringLiteral("SIRH"), const QString& fixture = {}) {
        console.reset();
        open(client, fixture);
        registerEntryWindows();
        mdlMain.gLocationID = QStringLiteral("20");
        useDrugLookUps();
        useDoctorLookUps();
        mdlMain.gAdmissionList = component<libAdmissionList::PatientList>();
        // The list costs the company-medicine tests price from.
        conn().execute(QStringLiteral("UPDATE tbInvMaster SET ListCost = CASE ItemID WHEN '10001' THEN 10 WHEN '10002' THEN 8.5 "
                                      "WHEN '10004' THEN 60 ELSE ListCost END"));
        messages->clear();
    }
    template <class W>
    std::unique_ptr<W> window() {
        auto w = std::make_unique<W>();
        w->resize(1000, 640);
        w->Form_Load();
        return w;
    }
    template <class W>
    void find(W& w, const QString& adm) {
        w.template findChild<QLineEdit*>(QStringLiteral("txtFind"))->setText(adm);
        w.cmdFind_Click();
    }
    // Types into a cell's editor and presses Enter.
    template <class W>
    bool type(W& w, int row, int col, const QString& text) {
        w.grid()->setCurrentIndex(w.grid()->matrix()->index(row - 1, col));
        w.entry().openEditor();
        w.entry().editor().setText(text);
        return w.entry().commit();
    }
    // One complete line of the in-patient window: item, dosage, quantity.
    void line(frmEntry& w, int row, const char* item, const char* dosage, const char* quantity) {
        ASSERT_TRUE(type(w, row, frmEntry::colCode, QString::fromLatin1(item)));
        ASSERT_TRUE(type(w, row, frmEntry::colDosage, QString::fromLatin1(dosage)));
        ASSERT_TRUE(type(w, row, frmEntry::colQty, QString::fromLatin1(quantity)));
    }
    // The supervisor override: approved by the given employee, or refused when empty.
    void override(const QString& approver) {
        modals->next([approver](QDialog& d) {
            auto& p = dynamic_cast<frmDeletePassword&>(d);
            p.setOKCharge(!approver.isEmpty());
            p.setVerifyID(approver);
            return int(approver.isEmpty() ? QDialog::Rejected : QDialog::Accepted);
        });
    }
    // The report window of a printed slip, closed without printing from it.
    void closeViewer() {
        modals->nextAs<frmView>([](frmView& d) {
            d.clickedPrint = false;
            return int(QDialog::Rejected);
        });
    }
    QString today() { return vb::toIso(conn().serverNow()); }
};

}  // namespace

// The look-up's checks in their order, each with its exact message, and what the window shows after it.
TEST_F(InPatientEntry, LookupChecksInOrderWithTheirMessages) {
    const QString lead = QStringLiteral("DELA PAZ, ROSARIO M ( with Admission # 2026000101 ) ");
    struct Case {
        const char* name;
        const char* fixture;       // run on the demo hospital; %1 is today
        const char* admission;
        const char* approver;      // the supervisor's override, when the bill is closed ("" refuses it)
        bool switch1;
        std::vector<int> answers;  // Yes/No answers
        QStringList messages;
        bool filled;
        bool proceedAnyway, restrictedOnly;
    };
    const Case cases[] = {
        {"unknown admission", "", "2026999999", nullptr, false, {}, {QStringLiteral("Patient number not found!")}, false, false, false},
        {"billed today comes first", "UPDATE PATIENT_DATA.tbPatient SET BillingDate = '%1' WHERE IDNum = '2026000101'", "2026000101",
         nullptr, false, {},
         {QStringLiteral("Patient's bill has been closed today.  Please verify with Billing section.")}, false, false, false},
        {"discharged, no late charges",
         "UPDATE PATIENT_DATA.tbPatient SET DCRDate = '2026-12-01 10:00:00', LateCharges = 0 WHERE IDNum = '2026000101'",
         "2026000101", nullptr, false, {},
         {QStringLiteral("The Patient's account is not open for Late Charges. Kindly coordinate with the PARS Section!")}, false, false,
         false},
        {"discharged, open for late charges",
         "UPDATE PATIENT_DATA.tbPatient SET DCRDate = '2026-12-01 10:00:00', LateCharges = 1 WHERE IDNum = '2026000101'",
         "2026000101", nullptr, false, {}, {}, true, false, false},
        {"billed, override refused",
         "UPDATE PATIENT_DATA.tbPatient SET BillingDate = '2026-11-30 10:00:00' WHERE IDNum = '2026000101'", "2026000101", "",
         false, {}, {QStringLiteral("Patient bill is closed.  You are not allowed to enter charges.")}, false, false, false},
        {"billed, override refused, switch 1: proceed",
         "UPDATE PATIENT_DATA.tbPatient SET BillingDate = '2026-11-30 10:00:00' WHERE IDNum = '2026000101'", "2026000101", "",
         true, {vbYes}, {QStringLiteral("Patient bill is closed. Would you like to proceed?")}, true, true, false},
        {"billed, override accepted skips the cleared and cash checks",
         "UPDATE PATIENT_DATA.tbPatient SET BillingDate = '2026-11-30 10:00:00', Billed = 1 WHERE IDNum = '2026000101';"
         "INSERT INTO tbPharmaClearance (IDNum, DepartmentID) VALUES ('2026000101', 'PH')",
         "2026000101", "9001", false, {}, {}, true, false, false},
        {"cleared", "INSERT INTO tbPharmaClearance (IDNum, DepartmentID) VALUES ('2026000101', 'PH')", "2026000101", nullptr,
         false, {}, {QStringLiteral("The Patient is already cleared.  Please verify with Billing section.")}, false, false, false},
        {"cash basis: only unrestricted items", "UPDATE PATIENT_DATA.tbPatient SET Billed = 1 WHERE IDNum = '2026000101'",
         "2026000101", nullptr, false, {},
         {lead + QStringLiteral("is for cash basis only. Only non-restricted items are available for charging.")}, true, false, true},
        {"cash basis, switch 1: refused", "UPDATE PATIENT_DATA.tbPatient SET Billed = 1 WHERE IDNum = '2026000101'", "2026000101",
         nullptr, true, {vbNo}, {lead + QStringLiteral("is for cash basis only. Would you like to proceed?")}, false, false, false},
        {"tagged under patients med", "INSERT INTO PATIENT_DATA.tbPatient2 (IdNum, PatientsMed) VALUES ('2026000101', 1)",
         "2026000101", nullptr, false, {}, {QStringLiteral("This patient is tagged under patients med.")}, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        if (*c.fixture) {
            QString sql = QString::fromLatin1(c.fixture);
            sql.replace(QStringLiteral("%1"), today());
            for (const QString& one : sql.split(u';')) conn().execute(one);
        }
        if (c.switch1) conn().execute(QStringLiteral("INSERT INTO tbPharmaSwitch (IDKey, KeyValue) VALUES ('1', 1)"));
        if (c.approver) override(QString::fromLatin1(c.approver));
        for (int a : c.answers) messages->answer(a);
        auto w = window<frmEntry>();
        find(*w, QString::fromLatin1(c.admission));
        EXPECT_EQ(messages->texts(), c.messages);
        EXPECT_EQ(!w->patInfo(2).isEmpty(), c.filled);
        EXPECT_EQ(w->grid()->isEnabled(), c.filled);
        EXPECT_EQ(w->proceedAnyway(), c.proceedAnyway);
        EXPECT_EQ(w->restrictedOnly(), c.restrictedOnly);
        if (c.filled) {
            EXPECT_EQ(w->patInfo(0), QStringLiteral("H0001"));
            EXPECT_EQ(w->patInfo(1), QStringLiteral("01 - 2ND FLOOR WEST WING"));
            EXPECT_EQ(w->patInfo(4), QStringLiteral("201 (01)"));
            EXPECT_FALSE(w->patInfo(5).isEmpty());
            EXPECT_EQ(w->patInfo(9), QStringLiteral("F"));
        }
    }
}

// The titles and icons of the refusals, and a cash-basis patient of the company-medicine window, who is
// refused outright (after the patients-med note) and leaves an empty admission box.
TEST_F(InPatientEntry, RefusalsKeepTheirTitlesAndTheMarkupWindowRefusesCashBasis) {
    start();
    conn().execute(QStringLiteral("UPDATE PATIENT_DATA.tbPatient SET DCRDate = '2026-12-01 10:00:00' WHERE IDNum = ?"), {kAdm});
    auto w = window<frmEntry>();
    find(*w, kAdm);
    ASSERT_EQ(messages->boxes().size(), 1u);
    EXPECT_EQ(messages->boxes()[0].title, QStringLiteral("MESSAGE"));
    EXPECT_EQ(messages->boxes()[0].icon(), int(vbInformation));

    start();
    conn().execute(QStringLiteral("UPDATE PATIENT_DATA.tbPatient SET Billed = 1 WHERE IDNum = ?"), {kAdm});
    conn().execute(QStringLiteral("INSERT INTO PATIENT_DATA.tbPatient2 (IdNum, PatientsMed) VALUES (?, 1)"), {kAdm});
    auto m = window<frmEntryMarkup>();
    find(*m, kAdm);
    EXPECT_EQ(messages->texts(),
              (QStringList{QStringLiteral("DELA PAZ, ROSARIO M ( with Admission # 2026000101 ) is for cash basis only. Please verify "
                                          "with the billing section."),
                           QStringLiteral("This patient is tagged under patients med.")}));
    EXPECT_EQ(messages->boxes()[0].title, QStringLiteral("WARNING"));
    EXPECT_EQ(messages->boxes()[0].icon(), int(vbCritical));
    EXPECT_TRUE(m->findChild<QLineEdit*>(QStringLiteral("txtFind"))->text().isEmpty());
    EXPECT_FALSE(m->grid()->isEnabled());
}

// A new look-up never keeps the previous patient's lines: the user is asked, and only Yes drops them.
// A refused look-up leaves no header of the previous patient behind.
TEST_F(InPatientEntry, ANewLookupAsksBeforeDroppingLinesAndNeverKeepsTheOldPatient) {
    start();
    auto w = window<frmEntry>();
    find(*w, kAdm);
    line(*w, 1, "10001", "TID", "6");
    messages->clear();
    messages->answer(vbNo);
    find(*w, QStringLiteral("2026000103"));
    EXPECT_EQ(w->patient().admission, kAdm);
    EXPECT_EQ(w->entry().line(1).itemId, QStringLiteral("10001"));

    messages->answer(vbYes);
    find(*w, QStringLiteral("2026000103"));
    EXPECT_EQ(w->patient().admission, QStringLiteral("2026000103"));
    EXPECT_EQ(w->patInfo(2), QStringLiteral("SANTOS, LEAH C"));
    EXPECT_TRUE(w->entry().line(1).isBlank());

    conn().execute(QStringLiteral("INSERT INTO tbPharmaClearance (IDNum, DepartmentID) VALUES (?, 'PH')"), {kAdm});
    find(*w, kAdm);
    EXPECT_TRUE(w->patient().empty());
    EXPECT_TRUE(w->patInfo(2).isEmpty());
    EXPECT_FALSE(w->grid()->isEnabled());
}

// The window's rule list: the unit price of the entered item and the amount of the committed quantity.
TEST_F(InPatientEntry, PricesByTheRuleList) {
    struct Case {
        const char* name;
        const char* admission;
        const char* fixture;
        const char* item;
        const char* quantity;
        const char* unit;
        const char* amount;
    };
    const Case cases[] = {
        {"selling price in", "2026000101", "", "10001", "4", "3.5", "14.00"},
        {"fixed charge replaces the price", "2026000101", "", "20002", "2", "60", "90.00"},
        {"room-class mark-up under socialized pricing", "2026000101", "UPDATE BUILD_FILE.tbCoRoom SET MarkUp = 10 WHERE RoomID = '201'",
         "10002", "2", "14.03", "28.06"},
        {"HMO member at the HMO price", "2026000102", "", "10001", "2", "3.15", "6.30"},
        {"MDRP item at the MDRP price", "2026000101", "", "10006", "3", "2.1", "6.30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        if (*c.fixture) conn().execute(QString::fromLatin1(c.fixture));
        mdlMain.gSocializePricing = *c.fixture != 0;
        mdlMain.gInvSwitch104 = true;
        auto w = window<frmEntry>();
        find(*w, QString::fromLatin1(c.admission));
        ASSERT_TRUE(w->grid()->isEnabled());
        line(*w, 1, c.item, "OD", c.quantity);
        EXPECT_EQ(w->grid()->TextMatrix(1, frmEntry::colUnit), QString::fromLatin1(c.unit));
        EXPECT_EQ(w->grid()->TextMatrix(1, frmEntry::colAmount), QString::fromLatin1(c.amount));
        EXPECT_EQ(w->patInfo(6), QString::fromLatin1(c.amount));
    }
}

// The quantity commit's refusals and questions; only this commit's own over-stock answer skips the
// large-quantity question.
TEST_F(InPatientEntry, QuantityWarnings) {
    start();
    auto w = window<frmEntry>();
    find(*w, kAdm);
    ASSERT_TRUE(type(*w, 1, frmEntry::colCode, QStringLiteral("10003")));  // 50 on hand at 185.00
    messages->clear();
    EXPECT_FALSE(type(*w, 1, frmEntry::colQty, QStringLiteral("0")));
    EXPECT_FALSE(type(*w, 1, frmEntry::colQty, QStringLiteral("2.5")));
    EXPECT_EQ(messages->texts(), (QStringList{QStringLiteral("Quantity is invalid."), QStringLiteral("Invalid quantity because of the decimal.")}));

    // Above the stock: cancelled in the over-stock question, the choice is kept for the log.
    modals->nextAs<frmOverStock>([](frmOverStock& d) {
        d.imgCancel_Click();
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(type(*w, 1, frmEntry::colQty, QStringLiteral("51")));
    EXPECT_EQ(w->entry().line(1).quantity, 0);
    EXPECT_EQ(w->entry().line(1).overStockChoice, QStringLiteral("Cancel"));

    // 30 x 185.00 is above 5000: the large-quantity question asks, and "change" keeps the line as it was.
    modals->nextAs<frmOverQty>([](frmOverQty& d) {
        d.imgNo_Click();
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(type(*w, 1, frmEntry::colQty, QStringLiteral("30")));
    EXPECT_EQ(modals->shown().size(), 2);
    EXPECT_EQ(w->entry().line(1).quantity, 0);
    EXPECT_TRUE(w->entry().line(1).overStockChoice.isEmpty());

    EXPECT_TRUE(type(*w, 1, frmEntry::colQty, QStringLiteral("27")));
    EXPECT_EQ(w->grid()->TextMatrix(1, frmEntry::colAmount), QStringLiteral("4995.00"));

    // The hospital flag that refuses a quantity above the stock.
    mdlMain.gAllowZeroOnHand = true;
    messages->clear();
    EXPECT_FALSE(type(*w, 1, frmEntry::colQty, QStringLiteral("51")));
    EXPECT_EQ(messages->texts(),
              QStringList{QStringLiteral("Stock is not available to fill Prescription. Please enter quantity not greater than the stock onhand.")});
    mdlMain.gAllowZeroOnHand = false;
}

// The main road: Manual Posting > In-Patient from the console; the pharmacist finds the patient, enters two
// items and prints and saves. Both lines are on the stock card under one slip with the window's patient,
// the slip's lines are staged for the report, the slip is written as a PDF that reads back, the user log
// has its line, and the window is empty for the next patient.
TEST_F(InPatientEntry, ChargingFromTheConsolePostsAndPrintsTheSlip) {
    start();
    const QString preview = mdlMain.gDrug->Drug().Chargeslip().CurrentDispensingChargeSlip();
    QString slip;
    bool emptyAfter = false;
    modals->next([&](QDialog& d) {
        auto& w = dynamic_cast<frmEntry&>(d);
        EXPECT_FALSE(w.grid()->isEnabled());
        EXPECT_FALSE(w.findChild<QPushButton*>(QStringLiteral("cmdSave"))->isEnabled());
        find(w, kAdm);
        EXPECT_EQ(w.patInfo(5), preview);
        line(w, 1, "10001", "TID", "6");
        line(w, 2, "10004", "OD", "1");
        EXPECT_TRUE(type(w, 2, frmEntry::colRemarks, QStringLiteral("KEEP REFRIGERATED")));
        EXPECT_EQ(w.patInfo(6), QStringLiteral("117.00"));
        EXPECT_TRUE(w.findChild<QPushButton*>(QStringLiteral("cmdPrintSave"))->isEnabled());
        closeViewer();
        w.cmdPrintSave_Click();
        slip = w.lastSlip();
        emptyAfter = w.patient().empty() && w.patInfo(2).isEmpty() && w.entry().line(1).isBlank() && !w.grid()->isEnabled();
        return int(QDialog::Accepted);
    });
    console->runMenuCommand(QStringLiteral("mnuManualInPatient"));
    ASSERT_EQ(modals->shown().value(0), QStringLiteral("frmEntry"));
    ASSERT_FALSE(slip.isEmpty());
    EXPECT_EQ(slip, preview);
    EXPECT_TRUE(emptyAfter);

    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE RefNum = ? AND IdNum = ? AND HospNum = 'H0001' AND "
                                   "RoomID = '201' AND RequestByID = 'D001' AND LocationID = '20' AND UserID = '1001' AND "
                                   "Sequence = 'WS-TEST'"),
                    {slip, kAdm}),
              2);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT Amount FROM tbInvStockCard WHERE RefNum = ? AND ItemID = '10001'"), {slip}).toDouble(),
              21.0);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT Remarks FROM tbInvStockCard WHERE RefNum = ? AND ItemID = '10004'"), {slip}).toString(),
              QStringLiteral("KEEP REFRIGERATED"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbPharmaChargePrint WHERE UserID = 'WS-TEST' AND RefNum = ? AND IdNum = ?"),
                    {slip, kAdm}),
              2);
    EXPECT_EQ(logLines(QStringLiteral("Saved  and PrintRequest Under Patient : DELA PAZ, ROSARIO M |  ChargeSlip# : ") + slip), 1);
    EXPECT_NE(mdlMain.gDrug->Drug().Chargeslip().CurrentDispensingChargeSlip(), slip);
    ASSERT_TRUE(QFile::exists(slipPdf(slip)));
    const QString text = pdfText(slipPdf(slip));
    EXPECT_TRUE(text.contains(QStringLiteral("DELA PAZ, ROSARIO M"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("PARACETAMOL 500MG TAB"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("117.00"))) << text.toStdString();
}

// A manual charge is a pharmacy issue like a served request: it takes the stock at the location and the
// patient's list of posted medicines shows it.
TEST_F(InPatientEntry, AManualChargeTakesTheStockAndListsAsPosted) {
    const struct {
        const char* name;
        std::function<QString()> post;  // the slip posted with 4 of item 10001
    } windows[] = {
        {"manual posting",
         [&] {
             auto w = window<frmEntry>();
             find(*w, kAdm);
             line(*w, 1, "10001", "OD", "4");
             w->cmdSave_Click();
             return w->lastSlip();
         }},
        {"company medicines",
         [&] {
             auto w = window<frmEntryMarkup>();
             find(*w, kAdm);
             w->findChild<QLineEdit*>(QStringLiteral("txtMarkUp"))->setText(QStringLiteral("15"));
             EXPECT_TRUE(type(*w, 1, frmEntryMarkup::colCode, QStringLiteral("10001")));
             EXPECT_TRUE(type(*w, 1, frmEntryMarkup::colDosage, QStringLiteral("OD")));
             EXPECT_TRUE(type(*w, 1, frmEntryMarkup::colQty, QStringLiteral("4")));
             w->cmdSave_Click();
             return w->lastSlip();
         }},
    };
    for (const auto& c : windows) {
        SCOPED_TRACE(c.name);
        start();
        auto onHand = [&] {
            return conn().scalar(QStringLiteral("SELECT OnHand FROM tbInvent WHERE ItemID = '10001' AND LocationID = '20'")).toDouble();
        };
        const double before = onHand();
        const QString slip = c.post();
        ASSERT_FALSE(slip.isEmpty());
        EXPECT_EQ(onHand(), before - 4);
        EXPECT_EQ(conn().scalar(QStringLiteral("SELECT Balance FROM tbInvStockCard WHERE RefNum = ? AND IdNum = ?"), {slip, kAdm}).toDouble(),
                  before - 4);
        db::Recordset posted = mdlMain.gDrug->Drug().ListPostedDrugs(kAdm, 2);
        QStringList issued;
        for (; !posted.EOF_(); posted.MoveNext())
            if (posted.value(1).toString() == slip) issued << posted.value(5).toString();
        EXPECT_EQ(issued, QStringList{QStringLiteral("Issued")});
    }
    // The previous orders of the item show the issue, its time as the other lists show times.
    conn().execute(QStringLiteral("UPDATE tbInvStockCard SET TransDate = '2026-12-13 17:05:09' WHERE IdNum = ? AND ItemID = '10001'"),
                   {kAdm});
    FlexGrid previous;
    showPreviousOrders(previous, kAdm, QStringLiteral("10001"));
    ASSERT_EQ(previous.Rows(), 2);
    EXPECT_EQ(previous.TextMatrix(1, 0), QStringLiteral("12/13/2026 05:05:09 PM"));
}

// "&Previous Orders" and "&Print && Save" share Alt+P: the key prints and saves (at the first press, from
// the cell editor) while there is a line to save.
TEST_F(InPatientEntry, AltPPrintsAndSaves) {
    start();
    auto w = window<frmEntry>();
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    find(*w, kAdm);
    line(*w, 1, "10001", "TID", "6");
    const QString preview = w->patInfo(5);
    closeViewer();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);
    EXPECT_EQ(w->lastSlip(), preview);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE IdNum = ? AND RefNum = ?"), {kAdm, preview}), 1);
    EXPECT_TRUE(QFile::exists(slipPdf(preview)));
    w->Unload();
}

// A failure in the middle of a save (the second line's stock row cannot be written) leaves nothing: no
// stock row, no staging, no log line, the series where it was; the window keeps its lines and the program
// goes on, so the pharmacist can save again once the fault is gone.
TEST_F(InPatientEntry, AFailureInTheMiddleOfASaveLeavesNothing) {
    start();
    auto w = window<frmEntry>();
    find(*w, kAdm);
    line(*w, 1, "10001", "TID", "6");
    line(*w, 2, "10004", "OD", "1");
    const QString preview = w->patInfo(5);
    const double onHand = conn().scalar(QStringLiteral("SELECT OnHand FROM tbInvent WHERE ItemID = '10001' AND LocationID = '20'")).toDouble();
    rvtest::failInserts(conn(), QStringLiteral("INVENTORY"), QStringLiteral("tbInvStockCard"), QStringLiteral("disk full"),
                        QStringLiteral("10004"));
    messages->clear();
    w->cmdPrintSave_Click();
    EXPECT_EQ(endRequests, 0);
    ASSERT_FALSE(messages->boxes().empty());
    // Told in words; the database's own text goes to the log only.
    EXPECT_TRUE(messages->boxes().back().text.startsWith(QStringLiteral("The charge slip of ")));
    EXPECT_TRUE(messages->boxes().back().text.contains(QStringLiteral(" could not be saved: the database did not accept it.")))
        << messages->boxes().back().text.toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE IdNum = ?"), {kAdm}), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbPharmaChargePrint")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvUserLog WHERE LogText LIKE 'Saved%'")), 0);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT OnHand FROM tbInvent WHERE ItemID = '10001' AND LocationID = '20'")).toDouble(), onHand);
    EXPECT_EQ(mdlMain.gDrug->Drug().Chargeslip().CurrentDispensingChargeSlip(), preview);
    EXPECT_EQ(w->entry().line(2).itemId, QStringLiteral("10004"));
    EXPECT_TRUE(w->grid()->isEnabled());
    EXPECT_FALSE(QFile::exists(slipPdf(preview)));

    rvtest::stopFailingInserts(conn(), QStringLiteral("INVENTORY"), QStringLiteral("tbInvStockCard"));
    w->cmdSave_Click();
    EXPECT_EQ(w->lastSlip(), preview);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE IdNum = ? AND RefNum = ?"), {kAdm, preview}), 2);
}

// The right to post by hand is the employee's at the keyboard when Save is pressed: after a take-over by
// one without it, both in-patient windows tell the refusal as information, write nothing and keep the line.
TEST_F(InPatientEntry, ASaveAfterATakeOverChecksTheNewEmployeesRight) {
    start();
    conn().execute(QStringLiteral("UPDATE tbPharmaUserSettings SET canManualPosting = 0 WHERE EmployeeID = '1002'"));
    auto refused = [&](auto& w) {
        mdlMain.gEmployeeCode = QStringLiteral("1002");
        messages->clear();
        w.cmdSave_Click();
        mdlMain.gEmployeeCode = QStringLiteral("1001");
        ASSERT_EQ(messages->boxes().size(), 1u) << messages->texts().join(u'|').toStdString();
        EXPECT_EQ(messages->boxes()[0].text, QStringLiteral("You are not allowed to post charges manually."));
        EXPECT_EQ(messages->boxes()[0].icon(), int(vbInformation));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard")), 0);
        EXPECT_EQ(w.entry().line(1).itemId, QStringLiteral("10001"));
    };
    {
        SCOPED_TRACE("in-patient medicines");
        auto w = window<frmEntry>();
        find(*w, kAdm);
        line(*w, 1, "10001", "TID", "6");
        refused(*w);
    }
    {
        SCOPED_TRACE("company medicines");
        auto w = window<frmEntryMarkup>();
        find(*w, kAdm);
        w->findChild<QLineEdit*>(QStringLiteral("txtMarkUp"))->setText(QStringLiteral("15"));
        ASSERT_TRUE(type(*w, 1, frmEntryMarkup::colCode, QStringLiteral("10001")));
        ASSERT_TRUE(type(*w, 1, frmEntryMarkup::colDosage, QStringLiteral("TID")));
        ASSERT_TRUE(type(*w, 1, frmEntryMarkup::colQty, QStringLiteral("3")));
        refused(*w);
    }
}

// Esc is the close box: with a line not yet saved it asks first, from the cell editor or the grid; No keeps
// the window and its line.
TEST_F(InPatientEntry, EscWithAnUnsavedLineAsks) {
    start();
    auto esc = [&](auto& w) {
        w.show();
        w.activateWindow();
        w.entry().openEditor();
        const std::pair<const char*, QWidget*> places[] = {{"cell editor", w.entry().editor().textBox()}, {"grid", w.grid()}};
        for (const auto& [name, target] : places) {
            SCOPED_TRACE(name);
            messages->clear();
            messages->answer(vbNo);
            QTest::keyClick(target, Qt::Key_Escape);
            EXPECT_TRUE(messages->shown(QStringLiteral("You have unsaved entry.  Do you wish to exit?")))
                << messages->texts().join(u'|').toStdString();
            EXPECT_TRUE(w.isVisible());
            EXPECT_EQ(w.entry().line(1).itemId, QStringLiteral("10001"));
        }
    };
    {
        SCOPED_TRACE("in-patient medicines");
        auto w = window<frmEntry>();
        find(*w, kAdm);
        line(*w, 1, "10001", "TID", "6");
        esc(*w);
    }
    {
        SCOPED_TRACE("company medicines");
        auto w = window<frmEntryMarkup>();
        find(*w, kAdm);
        w->findChild<QLineEdit*>(QStringLiteral("txtMarkUp"))->setText(QStringLiteral("15"));
        ASSERT_TRUE(type(*w, 1, frmEntryMarkup::colCode, QStringLiteral("10001")));
        ASSERT_TRUE(type(*w, 1, frmEntryMarkup::colDosage, QStringLiteral("TID")));
        ASSERT_TRUE(type(*w, 1, frmEntryMarkup::colQty, QStringLiteral("3")));
        esc(*w);
    }
}

// Which copies the slip gets: the report window under switch 16 (one copy first under 28), the copies of
// the setting unless printed from the window, two copies without 16, and client ZOT's own question.
TEST_F(InPatientEntry, SlipCopiesMatrix) {
    struct Case {
        const char* name;
        const char* client;
        bool on16, on28, printInViewer;
        int setting, asked;
        int copies;
        bool viewer;
    };
    const Case cases[] = {
        {"16: viewer closed, the setting's copies", "SIRH", true, false, false, 3, 0, 3, true},
        {"16: printed from the viewer, nothing more", "SIRH", true, false, true, 3, 0, 0, true},
        // Without a printer the copy printed first is the slip's one file: the copies after the viewer are not
        // written (nor told) again.
        {"16 and 28: one copy first, the slip's one PDF", "SIRH", true, true, false, 1, 0, 1, true},
        // The report file prints its own two copies; a workstation without a printer is told so.
        {"no 16: the file prints, no viewer", "SIRH", false, false, false, 3, 0, -1, false},
        {"ZOT: the copies asked, 0 means 1", "ZOT", true, false, false, 3, 0, 1, true},
        {"ZOT: the copies asked", "ZOT", true, false, false, 1, 4, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(QString::fromLatin1(c.client));
        conn().execute(QStringLiteral("DELETE FROM tbPharmaSwitch WHERE IDKey IN ('16', '28')"));
        if (c.on16) conn().execute(QStringLiteral("INSERT INTO tbPharmaSwitch (IDKey, KeyValue) VALUES ('16', 1)"));
        if (c.on28) conn().execute(QStringLiteral("INSERT INTO tbPharmaSwitch (IDKey, KeyValue) VALUES ('28', 1)"));
        SaveSetting(QStringLiteral("Pharma Module"), QStringLiteral("Settings"), QStringLiteral("ChargeSlipCopies"), c.setting);
        const int asked = c.asked;
        registerWindow(QStringLiteral("frmChargeSlipCopies"), [asked](const QVariantMap&) {
            WindowResult r;
            r.opened = true;
            r.values.insert(QStringLiteral("NumCopies"), asked);
            return r;
        });
        auto w = window<frmEntry>();
        find(*w, kAdm);
        line(*w, 1, "10001", "TID", "6");
        if (c.viewer)
            modals->nextAs<frmView>([&c](frmView& d) {
                d.clickedPrint = c.printInViewer;
                return int(QDialog::Rejected);
            });
        messages->clear();
        w->cmdPrintSave_Click();
        EXPECT_FALSE(w->lastSlip().isEmpty());
        if (c.copies < 0) {
            EXPECT_TRUE(messages->texts().join(u'|').contains(QStringLiteral("No printer is installed.")));
            continue;
        }
        EXPECT_EQ(w->lastPrint().copies, c.copies);
        EXPECT_EQ(w->lastPrint().viewerShown, c.viewer);
    }
}

// Company medicines: list cost plus the typed mark-up, unrounded; the amount at two decimals; the posted
// line keeps its list cost and the mark-up in the box at Save, which must be one from 0 up; the approver is the supervisor who let this patient's closed
// bill be charged in this window, and nobody for the next patient.
TEST_F(InPatientEntry, CompanyMedicinesPostAtListCostPlusMarkup) {
    start();
    conn().execute(QStringLiteral("UPDATE PATIENT_DATA.tbPatient SET BillingDate = '2026-11-30 10:00:00' WHERE IDNum = ?"), {kAdm});
    auto w = window<frmEntryMarkup>();
    override(QStringLiteral("9001"));
    find(*w, kAdm);
    ASSERT_TRUE(w->grid()->isEnabled());
    EXPECT_EQ(w->patInfo(2), QStringLiteral(" DELA PAZ, ROSARIO M"));

    messages->clear();
    EXPECT_FALSE(type(*w, 1, frmEntryMarkup::colCode, QStringLiteral("10001")));
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Please enter the mark-up percentage.")});
    EXPECT_EQ(messages->boxes()[0].title, QStringLiteral("MARK-UP"));

    w->findChild<QLineEdit*>(QStringLiteral("txtMarkUp"))->setText(QStringLiteral("15"));
    ASSERT_TRUE(type(*w, 1, frmEntryMarkup::colCode, QStringLiteral("10001")));  // list cost 10
    ASSERT_TRUE(type(*w, 1, frmEntryMarkup::colDosage, QStringLiteral("TID")));
    ASSERT_TRUE(type(*w, 1, frmEntryMarkup::colQty, QStringLiteral("3")));
    EXPECT_EQ(w->cell(1, frmEntryMarkup::colUnit), QStringLiteral("11.5"));
    EXPECT_EQ(w->cell(1, frmEntryMarkup::colMarkup), QStringLiteral("15"));
    EXPECT_EQ(w->cell(1, frmEntryMarkup::colListCost), QStringLiteral("10"));
    EXPECT_EQ(w->cell(1, frmEntryMarkup::colAmount), QStringLiteral("34.50"));
    ASSERT_TRUE(type(*w, 2, frmEntryMarkup::colCode, QStringLiteral("10002")));  // list cost 8.5: 9.775
    ASSERT_TRUE(type(*w, 2, frmEntryMarkup::colDosage, QStringLiteral("OD")));
    ASSERT_TRUE(type(*w, 2, frmEntryMarkup::colQty, QStringLiteral("2.5")));     // fractions are taken here
    EXPECT_EQ(w->cell(2, frmEntryMarkup::colUnit), QStringLiteral("9.775"));
    EXPECT_EQ(w->cell(2, frmEntryMarkup::colAmount), QStringLiteral("24.44"));

    // The record takes the mark-up the box holds at Save, so a save reads the box: a mark-up below 0 is
    // refused in words and nothing is posted.
    w->findChild<QLineEdit*>(QStringLiteral("txtMarkUp"))->setText(QStringLiteral("-5"));
    messages->clear();
    w->cmdSave_Click();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("The mark-up percentage must not be below 0.")});
    EXPECT_TRUE(w->lastSlip().isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE IdNum = ?"), {kAdm}), 0);
    // The lines keep the prices they were entered at.
    w->findChild<QLineEdit*>(QStringLiteral("txtMarkUp"))->setText(QStringLiteral("20"));
    w->cmdSave_Click();
    const QString slip = w->lastSlip();
    ASSERT_FALSE(slip.isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE RefNum = ? AND IdNum = ? AND VerifyID = '9001'"),
                    {slip, kAdm}),
              2);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT Amount FROM tbInvStockCard WHERE RefNum = ? AND ItemID = '10001'"), {slip}).toDouble(),
              34.5);
    const db::Recordset meds = conn().query(
        QStringLiteral("SELECT UnitPrice, Quantity, Amount, MarkUp, ListCost, HospNum FROM tbPharmaCompanyMeds WHERE ChargeSlip = ? "
                       "AND IdNum = ? AND ItemID = '10002'"),
        {slip, kAdm});
    ASSERT_FALSE(meds.empty());
    EXPECT_DOUBLE_EQ(meds.number(QStringLiteral("UnitPrice")), 9.775);
    EXPECT_DOUBLE_EQ(meds.number(QStringLiteral("Quantity")), 2.5);
    EXPECT_DOUBLE_EQ(meds.number(QStringLiteral("Amount")), 24.44);
    EXPECT_DOUBLE_EQ(meds.number(QStringLiteral("MarkUp")), 20);
    EXPECT_DOUBLE_EQ(meds.number(QStringLiteral("ListCost")), 8.5);
    EXPECT_EQ(meds.text(QStringLiteral("HospNum")), QStringLiteral("H0001"));
    EXPECT_TRUE(w->patInfo(2).isEmpty());  // a save clears the window

    // The next patient, with an open bill: no approver is stamped.
    find(*w, QStringLiteral("2026000103"));
    w->findChild<QLineEdit*>(QStringLiteral("txtMarkUp"))->setText(QStringLiteral("20"));
    ASSERT_TRUE(type(*w, 1, frmEntryMarkup::colCode, QStringLiteral("10004")));
    ASSERT_TRUE(type(*w, 1, frmEntryMarkup::colDosage, QStringLiteral("OD")));
    w->cmdSave_Click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE RefNum = ? AND VerifyID IS NULL"), {w->lastSlip()}), 1);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT Amount FROM tbInvStockCard WHERE RefNum = ?"), {w->lastSlip()}).toDouble(), 72.0);
}

// Print needs the requesting doctor, prints only a slip its save posted (a refused save keeps the lines
// and prints nothing), and prints that slip.
TEST_F(InPatientEntry, CompanyMedicinePrintPrintsOnlyWhatItSaved) {
    start();
    auto w = window<frmEntryMarkup>();
    find(*w, kAdm);
    w->findChild<QLineEdit*>(QStringLiteral("txtMarkUp"))->setText(QStringLiteral("10"));
    ASSERT_TRUE(type(*w, 1, frmEntryMarkup::colCode, QStringLiteral("10001")));
    ASSERT_TRUE(type(*w, 1, frmEntryMarkup::colQty, QStringLiteral("3")));  // no dosage: incomplete

    auto* doctor = w->findChild<QLineEdit*>(QStringLiteral("txtDocCode"));
    doctor->clear();
    messages->clear();
    w->cmdPrintSave_Click();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("pls add requesting doctor..")});

    doctor->setText(QStringLiteral("D001"));
    messages->clear();
    w->cmdPrintSave_Click();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Entries has incomplete information.  Please check.")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE IdNum = ?"), {kAdm}), 0);
    EXPECT_EQ(w->entry().line(1).itemId, QStringLiteral("10001"));
    EXPECT_TRUE(QDir(PdfFolder()).entryList({QStringLiteral("*.pdf")}).isEmpty());

    ASSERT_TRUE(type(*w, 1, frmEntryMarkup::colDosage, QStringLiteral("BID")));
    EXPECT_EQ(w->cell(1, frmEntryMarkup::colAmount), QStringLiteral("22.00"));  // the frequency's quantity, repriced
    ASSERT_TRUE(type(*w, 2, frmEntryMarkup::colCode, QStringLiteral("10002")));
    ASSERT_TRUE(type(*w, 2, frmEntryMarkup::colDosage, QStringLiteral("OD")));
    w->cmdPrintSave_Click();
    const QString slip = w->lastSlip();
    ASSERT_FALSE(slip.isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE RefNum = ? AND IdNum = ?"), {slip, kAdm}), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbPharmaCompanyMeds WHERE ChargeSlip = ?"), {slip}), 2);
    ASSERT_TRUE(QFile::exists(slipPdf(slip)));
    EXPECT_TRUE(pdfText(slipPdf(slip)).contains(QStringLiteral("AMOXICILLIN 500MG CAP")));
    EXPECT_TRUE(w->patInfo(2).isEmpty());
}

// A case that expects one window while the code opens another fails that case alone: the window is
// cancelled and the program goes on to the later cases.
TEST(QueuedWindows, AnotherWindowThanExpectedFailsOnlyItsCase) {
    static rvtest::ScriptedModals* modals = nullptr;
    static QDialog* other = nullptr;
    rvtest::ScriptedModals scripted;
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("frmPriceInOut"));
    modals = &scripted;
    other = &dialog;
    scripted.nextAs<frmOverQty>([](frmOverQty& d) {
        d.imgNo_Click();
        return int(QDialog::Accepted);
    });
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(ShowModal(*other), int(QDialog::Rejected)), "expected another window, got frmPriceInOut");
    EXPECT_EQ(modals->shown(), QStringList{QStringLiteral("frmPriceInOut")});
}

// Before any patient, the empty previous-orders list spreads its headers over the shown window's width.
TEST_F(InPatientEntry, TheEmptyPreviousOrdersListFillsItsWidthOnceShown) {
    start();
    auto w = window<frmEntry>();
    w->show();
    auto* p = w->findChild<FlexGrid*>(QStringLiteral("flexMSHPrevious"));
    ASSERT_NE(p, nullptr);
    int sum = 0;
    for (int c = 0; c < p->Cols(); ++c) sum += p->columnWidth(c);
    EXPECT_GT(sum, p->width() / 2) << "columns squeezed into " << sum << " of " << p->width();
}
