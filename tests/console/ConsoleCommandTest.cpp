// The console's command table: what each client code shows, what rights gate, the unit-dose checks,
// assessment revoke and reprint, and the two patient lists.
#include "ConsoleFixture.h"
#include "PdfWorkstation.h"
#include "platform/report/ReportObject.h"
#include "printing/PdfPrinting.h"
#include "printing/PrinterObject.h"
#include <QDir>
#include <QRegularExpression>
#include <QPushButton>
#include "console/frmPatientList.h"
#include "console/frmPatlist.h"
#include "platform/Modal.h"
#include "platform/MsgBox.h"
#include <QLineEdit>
#include <QSet>
#include <QTest>
#include <QApplication>

using namespace rv;

namespace {

// The entries whose visibility depends on the client code or on the client's own rights.
const QStringList kWatched{
    "mnuListOfCorrectedItems", "mnuSurcharge", "mnuStockCard", "mnuCensus", "mnuPHICList", "mnuEmployeeMedicines",
    "mnuCardTransactions", "mnuSeniorCash", "mnuDCSRep", "mnuIncomeTransdate", "mnuSOAL", "mnuAutoDispense",
    "mnuDIRIP", "mnuInSummary", "mnuDIROut", "mnuIPDOPD", "mnuConsumption1", "mnuTotalDailyOutPut",
    "mnuSummReturns", "mnuFirstDoseReport", "mnuPackageRequest", "mnuAdmissionListDateRange", "mnuAdmissionList",
    "mnuMonCash", "mnuFastClassification", "mnuNotFastMovingClassification", "mnuTabulatedIncomeReport",
    "mnuDailyIncome", "mnuMonthlyCash"};

// These are the watched entries a client shows when it adds and hides nothing, and each case's
// expectation starts from this set. For KELSY that is these nine, plus mnuStockCard and
// mnuAutoDispense, less the six it hides: mnuAdmissionList, mnuDailyIncome, mnuMonthlyCash,
// mnuStockCard and mnuAutoDispense.
const QStringList kBase{"mnuCensus", "mnuPHICList", "mnuEmployeeMedicines", "mnuCardTransactions",
                        "mnuSeniorCash",  "mnuDCSRep",  "mnuAdmissionList", "mnuDailyIncome", "mnuMonthlyCash"};

// Holds one client code's expectations. `shown` is added to kBase and `hidden` is taken out of it.
// The two captions are compared verbatim with the discharge entry and the employees' medicines
// entry, '&' mnemonic marker included.
struct ClientCase {
    const char* client;
    QStringList shown, hidden;  // beside the common set
    const char* discharge;
    const char* employees;
};

// Fakes registered through fake() append to `opened` and `props` together, so index i of both
// describes the same opening; tests clear both before each step they check.
class ConsoleCommandTest : public ConsoleTest {
protected:
    // Only kWatched is consulted, so entries outside it never change the comparison, and the
    // result is a set, so order does not matter.
    QSet<QString> visibleWatched() {
        QSet<QString> out;
        for (const QString& n : kWatched)
            if (console->menuEntry(n)->isVisible()) out << n;
        return out;
    }
    // Every window a command names is a fake that records its opening and properties.
    void fakeEveryWindow() {
        // Commands whose windowOfEntry is empty get no fake; every other role, "Report:" roles
        // included, is replaced by a recorder.
        for (const QString& n : frmPharma::commandNames()) {
            const QString role = frmPharma::windowOfEntry(n);
            if (!role.isEmpty()) fake(role);
        }
        // These two roles are faked by name as well, beside those the command table maps.
        fake(QStringLiteral("frmCommEntryOP"));
        fake(QStringLiteral("frmSISequence"));
    }
    void fake(const QString& role) {
        // The role is captured by value so each fake records its own name; every fake answers with
        // a default WindowResult.
        registerWindow(role, [this, role](const QVariantMap& p) {
            opened << role;
            props << p;
            return WindowResult{};
        });
    }
    QStringList opened;
    QList<QVariantMap> props;
};

}  // namespace

TEST_F(ConsoleCommandTest, EachClientCodeShowsItsOwnCommands) {
    const ClientCase cases[] = {
        {"KELSY", {"mnuStockCard", "mnuAutoDispense"},
         {"mnuCensus", "mnuPHICList", "mnuEmployeeMedicines", "mnuCardTransactions", "mnuSeniorCash", "mnuDCSRep"},
         "Da&ily Discharge Report", "&Employee's Medicines"},
        {"BEXTAL",
         {"mnuIPDOPD", "mnuConsumption1", "mnuTotalDailyOutPut", "mnuSummReturns", "mnuFirstDoseReport",
          "mnuPackageRequest", "mnuAdmissionListDateRange"},
         {"mnuAdmissionList"}, "Discharge List Report", "&Employee's Medicines"},
        {"NOXEL", {"mnuDIRIP", "mnuInSummary", "mnuDIROut"}, {}, "Da&ily Discharge Report", "&Employee's Medicines"},
        {"ZOT", {"mnuSurcharge", "mnuStockCard", "mnuTabulatedIncomeReport"}, {}, "Da&ily Discharge Report",
         "&Employee's Medicines"},
        {"QURA", {"mnuListOfCorrectedItems"}, {}, "Da&ily Discharge Report", "&Employee's Medicines"},
        {"KQV", {"mnuIncomeTransdate"}, {}, "Da&ily Discharge Report", "&Employee's Medicines"},
        {"FAYR", {"mnuSOAL"}, {}, "Da&ily Discharge Report", "&Employee's Medicines"},
        {"XEB", {"mnuMonCash"}, {}, "Da&ily Discharge Report", "Sister's Medicines"},
        {"TIRO", {"mnuMonCash"}, {}, "Da&ily Discharge Report", "&Employee's Medicines"},
        {"WOXEN", {"mnuStockCard"}, {}, "Da&ily Discharge Report", "&Employee's Medicines"},
    };
    for (const ClientCase& c : cases) {
        SCOPED_TRACE(c.client);
        // Each client needs a fresh console and window registry, so the fixture is torn down and
        // set up again. SetUp registers the real windows anew, which is why the fakes follow it
        // and must come before open().
        TearDown();
        SetUp();
        fakeEveryWindow();
        open(QString::fromLatin1(c.client));
        // Expected set = kBase ∪ shown − hidden. For BEXTAL that is the nine base entries plus
        // seven, less mnuAdmissionList: fifteen in all.
        QSet<QString> expected(kBase.begin(), kBase.end());
        for (const QString& s : c.shown) expected << s;
        for (const QString& h : c.hidden) expected.remove(h);
        EXPECT_EQ(visibleWatched(), expected);
        // The captions keep their '&'; XEB's employees entry reads "Sister's Medicines", with
        // none.
        EXPECT_EQ(console->menuEntry(QStringLiteral("mnuDischarge"))->text(), QString::fromUtf8(c.discharge));
        EXPECT_EQ(console->menuEntry(QStringLiteral("mnuEmployeesMeds"))->text(), QString::fromUtf8(c.employees));
        // With every window present, a shown entry is disabled only by the load rules or the tree.
        QStringList disabled;
        // Every command is checked here, not only the watched ones. The expected list is compared
        // in commandNames order, so a further disabled command or a reordering fails.
        for (const QString& n : frmPharma::commandNames())
            if (console->menuEntry(n)->isVisible() && !console->menuEntry(n)->isEnabled()) disabled << n;
        // The transcription command waits for a node of the cash branch.
        EXPECT_EQ(disabled, (QStringList{"mnuPending", "mnuProcessTranscription"}));
        // These three states hold for every client code in the table.
        EXPECT_FALSE(console->Button(2)->isVisible());
        EXPECT_FALSE(console->menuEntry(QStringLiteral("mnuPopUp2"))->isVisible());
        EXPECT_FALSE(console->menuEntry(QStringLiteral("mnuFIFO"))->isChecked());
    }
}

// A report command opens its report through the catalogue's role and stays disabled until it exists.
TEST_F(ConsoleCommandTest, ReportCommandsOpenTheirCatalogueRole) {
    // Counts the commands whose role starts with "Report:"; adding or removing a report command
    // changes the expected 52.
    int reports = 0;
    for (const QString& n : frmPharma::commandNames())
        if (frmPharma::windowOfEntry(n).startsWith(QStringLiteral("Report:"))) ++reports;
    EXPECT_EQ(reports, 52);
    // Only this one report role is registered. So mnuInDetailed is enabled, while mnuInSummarized,
    // whose report does not exist, stays disabled.
    fake(QStringLiteral("Report:mnuInDetailed"));
    open();
    EXPECT_TRUE(enabled("mnuInDetailed"));
    EXPECT_FALSE(enabled("mnuInSummarized"));
    console->runMenuCommand(QStringLiteral("mnuInDetailed"));
    EXPECT_EQ(opened, QStringList{"Report:mnuInDetailed"});
    // Without the report right nothing of the Reports menu runs, whatever road reaches it.
    conn().execute(QStringLiteral("UPDATE tbPharmaUserSettings SET canViewReport = 0 WHERE EmployeeID = '1001'"));
    console->LoadUserSettings(QStringLiteral("1001"));
    EXPECT_FALSE(enabled("mnuReport"));
    // Running the command directly, not through the disabled menu, still opens nothing: `opened`
    // keeps its single earlier entry.
    console->runMenuCommand(QStringLiteral("mnuInDetailed"));
    EXPECT_EQ(opened.size(), 1);
}

// The properties each window command sets before its window shows.
TEST_F(ConsoleCommandTest, WindowCommandsSetTheirProperties) {
    // The fakes are registered before open() so the console finds every window when it loads.
    fakeEveryWindow();
    open();
    struct Case {
        const char* entry;
        const char* window;
        QVariantMap props;
    };
    // Each expected map is compared whole, so any property set beyond those listed fails the case;
    // mnuEmployeesMeds must set none.
    const Case cases[] = {
        {"mnuPostOutPatient", "frmReturnOP", {{"ReturnOrAdjustment", 1}}},
        {"mnuAdjustmentInPatient", "frmReturn", {{"ReturnOrAdjustment", 2}}},
        {"mnuListOutPatient", "frmListPostedOP", {{"IDNum", QString()}}},
        {"mnuVerification", "frmVerification", {{"ReportType", 18}}},
        {"mnuECIR", "frmReportEcart", {{"ReportType", 11}}},
        {"mnuChargeSlip", "frmChargeSlipCopies", {{"fromMain", true}}},
        {"mnuEmployeesMeds", "frmEmployee", {}},
        {"mnuAssessment", "frmCashEntry", {{"isTransNote", false}}},
        {"mnuReprint", "frmPatlist", {{"txtIndicator", "RP"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // Cleared per case so front() is this command's window and properties.
        opened.clear();
        props.clear();
        console->runMenuCommand(QString::fromLatin1(c.entry));
        // ASSERT rather than EXPECT, so props.front() is never read when nothing opened.
        ASSERT_EQ(opened, QStringList{QString::fromLatin1(c.window)});
        EXPECT_EQ(props.front(), c.props);
    }
    // The credit-advice reprint asks the receipt first; an empty answer opens nothing.
    opened.clear();
    // answerInput queues the reply to the next input box. The first run gets an empty answer and
    // the second gets "OR". `opened` ending with a single entry proves the empty answer opened
    // nothing.
    messages->answerInput(QString());
    console->runMenuCommand(QStringLiteral("mnuCashReprint"));
    messages->answerInput(QStringLiteral("OR"));
    console->runMenuCommand(QStringLiteral("mnuCashReprint"));
    ASSERT_EQ(opened, QStringList{"frmUnpostedCreditAdvise"});
    // The answer becomes ORNumber and ItemID is set empty; the map is compared whole.
    EXPECT_EQ(props.back(), (QVariantMap{{"ORNumber", "OR"}, {"ItemID", QString()}}));
    EXPECT_EQ(messages->inputBoxes().back().title, QStringLiteral("Reprint Credit Advise"));
}

// The employee's medicines, on the menu as on its button, take the manual-posting right.
TEST_F(ConsoleCommandTest, AnEmployeeWithoutTheRightReachesNoGatedCommand) {
    fakeEveryWindow();
    // Employee 1002 under client SIRH, with no fixture rows.
    open(QStringLiteral("SIRH"), QString(), QStringLiteral("1002"));
    // Removing this employee's settings row and reloading leaves them with no rights, so every
    // gated road below must do nothing.
    conn().execute(QStringLiteral("DELETE FROM tbPharmaUserSettings WHERE EmployeeID = '1002'"));
    console->LoadUserSettings(QStringLiteral("1002"));
    for (const char* e : {"mnuEmployeesMeds", "mnuManualInPatient", "mnuPostInPatient", "mnuAdjustmentOutPatient",
                          "mnuListInPatient", "mnuVerification", "mnuStockCard", "mnuRevokeAssess"})
        console->runMenuCommand(QString::fromLatin1(e));
    // Toolbar buttons are addressed by index, a second road to the same commands as the menu
    // entries above.
    for (int b : {4, 5, 7, 8, 10, 11, 18}) console->tbrPharma_ButtonClick(b);
    EXPECT_TRUE(opened.isEmpty()) << opened.join(u',').toStdString();
    EXPECT_FALSE(enabled("mnuEmployeesMeds"));
    EXPECT_FALSE(enabled("mnuRevokeAssess"));
    // The refusals are silent: no message box appears, and the end-request counter stays at zero.
    EXPECT_TRUE(messages->boxes().empty());
    EXPECT_EQ(endRequests, 0);
}

struct UnitDoseCase {
    const char* what;
    const char* fixture;
    const char* text;  // "" when the dispensing window opens
    const char* title;
};

TEST_F(ConsoleCommandTest, UnitDoseChecksStopAtTheFirstRefusal) {
    // One unit-dose order for admission 2026000101 at station 01, so the patient is listed under
    // node _3.1.
    const QString order = QStringLiteral(
        "INSERT INTO STATION.tbNurseUnitDose (IDNum, DrugCode, Quantity, StationID, OrderDate) "
        "VALUES ('2026000101', '10001', 4, '01', '2026-12-12 06:00:00');\n");
    // The three refusal conditions are separate script fragments that a case concatenates: a
    // discharge notice, a PH clearance and the Billed flag.
    const QString notice = QStringLiteral(
        "INSERT INTO STATION.tbNurseDischargeNotice (IDNum, RevenueID, NoticeDate) VALUES ('2026000101', 'PH', "
        "'2026-12-12 07:00:00');\n");
    const QString cleared = QStringLiteral("INSERT INTO tbPharmaClearance (IDNum, DepartmentID) VALUES ('2026000101', 'PH');\n");
    const QString billed = QStringLiteral("UPDATE PATIENT_DATA.tbPatient SET Billed = 1 WHERE IDNum = '2026000101';\n");
    // Each refusal text is the patient's name followed by one of these tails. The leading and
    // doubled spaces are part of the expected text.
    const std::string n = " ( with Admission # 2026000101 ) ";
    const std::string cash = n + "is for cash basis only. Please verify with the billing section.";
    const std::string dn = n + " is with discharge notice. Please verify with the billing section.";
    const std::string cl = n + " is already cleared. Please verify with the billing section.";
    struct Case {
        const char* what;
        QString fixture;
        std::string tail;
        const char* title;
    };
    // "cash basis first" has all three conditions yet expects only the cash message, and "notice
    // before clearance" has both yet expects the notice one. So the checks run billed, then
    // notice, then clearance, and stop at the first hit.
    const Case cases[] = {
        {"chargeable", QString(), "", ""},
        {"cash basis first", billed + notice + cleared, cash, "WARNING"},
        {"notice before clearance", notice + cleared, dn, "WARNING"},
        {"cleared", cleared, cl, "MESSAGE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fixture rows stay in the database, so each case starts from a fresh session and registry
        // before its own script runs.
        TearDown();
        SetUp();
        opened.clear();
        fake(QStringLiteral("frmUDEntry"));
        // KELSY is a client whose menu shows mnuAutoDispense.
        open(QStringLiteral("KELSY"), order + c.fixture);
        console->selectNode(QStringLiteral("_3.1"));
        // rowWith returns 0 when no row matches, which the assert rejects before the row is used.
        const int row = rowWith(1, QStringLiteral("2026000101"));
        ASSERT_GT(row, 0);
        grid().setRow(row);
        // Read before the command runs, since every refusal text begins with it.
        const QString name = grid().TextMatrix(row, 2).trimmed();
        console->runMenuCommand(QStringLiteral("mnuAutoDispense"));
        if (c.tail.empty()) {
            EXPECT_EQ(opened, QStringList{"frmUDEntry"});
            EXPECT_TRUE(messages->boxes().empty());
            continue;
        }
        EXPECT_TRUE(opened.isEmpty());
        // Exactly one box: the first failing check ends the command.
        ASSERT_EQ(messages->boxes().size(), 1u);
        EXPECT_EQ(messages->boxes().front().text, name + QString::fromStdString(c.tail));
        EXPECT_EQ(messages->boxes().front().title, QString::fromLatin1(c.title));
        // Both titles, WARNING and MESSAGE, come with the critical icon.
        EXPECT_EQ(messages->boxes().front().icon(), vbCritical);
    }
}

// A revoke asks first, logs only what it revoked, and reloads the list either way.
TEST_F(ConsoleCommandTest, RevokingAnAssessmentAsksAndLogsOnlyARevoke) {
    // The assessment row has no RecordStatus, so status() reads '' through COALESCE until a revoke
    // sets it.
    open(QStringLiteral("SIRH"),
         QStringLiteral("INSERT INTO BILLING.tbCashAssessment (RefNum, Name, ItemID, RevenueID, Quantity, Amount, "
                        "UserID, IDNum, TransDate) VALUES ('A100', 'JUAN CRUZ', '10001', 'PH', 1, 10, '1001', 'CASH', "
                        "'2026-12-12 08:00:00');"));
    auto status = [&] {
        return conn().scalar(QStringLiteral("SELECT COALESCE(RecordStatus, '') FROM BILLING.tbCashAssessment WHERE RefNum = 'A100'")).toString();
    };
    const QString line = QStringLiteral("Revoked Assessment. AssessSlip# : A100");
    // Answering No leaves the status unchanged, though the confirmation text is still shown.
    messages->answer(vbNo);
    console->RevokeAssessment(QStringLiteral("A100"));
    EXPECT_EQ(status(), QString());
    EXPECT_EQ(messages->boxes().front().text, QStringLiteral("Are you sure to revoke this request?"));
    messages->answer(vbYes);
    console->RevokeAssessment(QStringLiteral("A100"));
    EXPECT_EQ(status(), QStringLiteral("R"));
    EXPECT_TRUE(messages->shown(QStringLiteral("Request has been revoked.")));
    // Revoking it again fails on the server: no second log line.
    messages->answer(vbYes);
    console->RevokeAssessment(QStringLiteral("A100"));
    EXPECT_TRUE(messages->shown(QStringLiteral("Error in Saving. ")));
    EXPECT_EQ(logLines(line), 1);
    // An empty number asks nothing.
    messages->clear();
    // An empty number returns before any confirmation, and nothing asks the application to end.
    console->RevokeAssessment(QString());
    EXPECT_TRUE(messages->boxes().empty());
    EXPECT_EQ(endRequests, 0);
}

// Reprint Assessment with the demo's switches 16 and 28: the slip is shown once and printed once after the
// window (28's copy before the window belongs to the employee slip); printed from the window, nothing after.
// Without a printer it is one PDF named by the assessment's number and one message.
TEST_F(ConsoleCommandTest, ReprintAssessmentPrintsTheSlipOnce) {
    // The temporary directory is the program folder of the PDF workstation for the whole test;
    // endPdfWorkstation closes it at the end.
    QTemporaryDir program;
    rvtest::beginPdfWorkstation(program.path());
    open();
    // A precondition taken from the demo's switch rows; every case below depends on both switches
    // being on.
    ASSERT_TRUE(mdlMain.gPharmaSwitches->Switch16() && mdlMain.gPharmaSwitches->Switch28());
    struct Case {
        const char* how;
        bool printer, printInWindow;
        int paper;
        QStringList pdfs;
    };
    // "no printer" must stay the last case, because its PDF is left in the folder and read after
    // the loop.
    const Case cases[] = {
        {"on paper, window closed", true, false, 1, {}},
        {"on paper, printed from the window", true, true, 1, {}},
        {"no printer", false, false, 0, {QStringLiteral("AssessSlipReprint_PH000001.pdf")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // The folder is emptied per case, so entryList sees only the files this case wrote.
        QDir(PdfFolder()).removeRecursively();
        int paper = 0;
        // An empty list means no printer is installed, which sends the slip to a PDF instead.
        setInstalledPrintersSource([&c] { return c.printer ? QStringList{QStringLiteral("Slip Printer")} : QStringList(); });
        // Each print adds its copy count to `paper`, so a slip printed twice would read 2.
        setPrintSink([&](ReportObject&, const QString&, int n) { paper += n; });
        // Node _4.2.1 lists the unpaid assessments, with PH000001 in column 0.
        console->selectNode(QStringLiteral("_4.2.1"));
        const int row = rowWith(0, QStringLiteral("PH000001"));
        ASSERT_GT(row, 0);
        grid().setRow(row);
        // Counted before the command, so only the modals it shows are compared.
        const qsizetype before = modals->shown().size();
        // The next modal optionally presses its own Print button, then closes as rejected. One
        // sheet in both paper cases shows that printing from the window replaces the print after
        // it.
        modals->next([&c](QDialog& d) {
            if (c.printInWindow) d.findChild<QPushButton*>(QStringLiteral("cmdPrint"))->click();
            return int(QDialog::Rejected);
        });
        messages->clear();
        console->mnuReprintAssess_Click();
        EXPECT_EQ(modals->shown().mid(before), QStringList{QStringLiteral("frmView")});
        EXPECT_EQ(paper, c.paper);
        EXPECT_EQ(QDir(PdfFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files), c.pdfs);
        // One message per PDF written, and none when the slip went to paper.
        EXPECT_EQ(messages->boxes().size(), static_cast<size_t>(c.pdfs.size()));
    }
    // The slip foots: 10 x 3.25 = 32.50, less the 6.50 discount, 26.00.
    const QString slip = rvtest::pdfText(QDir(PdfFolder()).filePath(QStringLiteral("AssessSlipReprint_PH000001.pdf")));
    // Quantity, unit price, discount and line amount appear on one line, in that order.
    EXPECT_TRUE(slip.contains(QRegularExpression(QStringLiteral("10\\s+3.25\\s+6.50\\s+32.50")))) << slip.toStdString();
    EXPECT_TRUE(slip.contains(QRegularExpression(QStringLiteral("Less: [^\\n]*\\s+6.50"))));
    EXPECT_TRUE(slip.contains(QRegularExpression(QStringLiteral("TOTAL\\s+26.00"))));
    // The senior's ID stored with the assessment, as the first print shows it.
    EXPECT_TRUE(slip.contains(QRegularExpression(QStringLiteral("SC #:\\s+SC-2024-0456"))));
    // The sink captured the loop's `paper` by reference, which no longer exists, so it is reset
    // before the workstation ends.
    setPrintSink({});
    rvtest::endPdfWorkstation();
}

// The picker's caption and list follow its kind; OK on an empty list returns no pick.
TEST_F(ConsoleCommandTest, PatientPickerKindsAndCaptions) {
    open();
    struct Case {
        int option;
        const char* caption;
        bool confinement;
        const char* header0;
    };
    // Option 0 takes the out-patient caption and header like 4. Only option 3 shows Frame1, and
    // option 5 heads its first column with the OR number.
    const Case cases[] = {
        {3, "PatientList (Registered IN-PATIENT)", true, "Admission No. "},
        {4, "PatientList (Registered OUT-PATIENT)", false, "Admission No. "},
        {0, "PatientList (Registered OUT-PATIENT)", false, "Admission No. "},
        {5, "PatientList (Cash Transaction)", false, "OR #. "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        // A fresh picker per case, so nothing of the previous kind carries over.
        frmPatientList f;
        f.ListOption = c.option;
        // A search that matches no one, so OK meets an empty list.
        f.SearchString = QStringLiteral("ZZZNOBODY");
        f.Load();
        EXPECT_EQ(f.windowTitle(), QString::fromLatin1(c.caption));
        EXPECT_EQ(f.findChild<QWidget*>(QStringLiteral("Frame1"))->isVisibleTo(&f), c.confinement);
        EXPECT_EQ(f.grid()->TextMatrix(0, 0), QString::fromLatin1(c.header0));
        EXPECT_EQ(f.findChild<QLineEdit*>(QStringLiteral("txtSearch"))->text(), QStringLiteral("ZZZNOBODY"));
        // OK with nothing listed must set isCancel rather than return a pick.
        f.cmdOK_Click();
        EXPECT_TRUE(f.isCancel) << "nothing listed, nothing picked";
    }
}

// Up on the first row: a click there lets the first press leave for the search box; arriving there with
// the arrows, the first press stays and the second leaves.
TEST_F(ConsoleCommandTest, PatientPickerUpArrowLeavesTheFirstRow) {
    open();
    frmPatientList f;
    f.ListOption = 3;
    f.Load();
    // Shown and activated because focus moves and key events are checked below.
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    FlexGrid* g = f.grid();
    // The header plus at least two patients, so rows 1 and 2 both exist.
    ASSERT_GE(g->Rows(), 3) << "the admitted in-patients are listed";
    auto* search = f.findChild<QLineEdit*>(QStringLiteral("txtSearch"));
    auto inGrid = [&] { return QApplication::focusWidget() == g; };

    g->setFocus();
    g->setRow(1);
    // The click goes to the centre of the model's first cell; after it, one Up moves focus to
    // txtSearch.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, 0)).center());
    QTest::keyClick(g, Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), search) << "after a click on row 1 the first Up leaves";

    // This time row 1 is reached by arrow from row 2, and the first Up on it keeps focus in the
    // grid.
    g->setFocus();
    g->setRow(2);
    QTest::keyClick(g, Qt::Key_Up);
    ASSERT_EQ(g->Row(), 1);
    QTest::keyClick(g, Qt::Key_Up);
    EXPECT_TRUE(inGrid()) << "arriving with the arrows, the first Up on row 1 stays";
    // The second press here is PageUp, not Up, and it is the press that moves focus to the search
    // box.
    QTest::keyClick(g, Qt::Key_PageUp);
    EXPECT_EQ(QApplication::focusWidget(), search) << "and the second leaves";
}

// The barcode list finds served patients and opens the request window; client QEZ in reprint mode only.
TEST_F(ConsoleCommandTest, BarcodeReprintListOpensTheRequestWindow) {
    // Both clients run the same steps; only the txtIDNum property differs between them.
    for (const char* client : {"SIRH", "QEZ"}) {
        SCOPED_TRACE(client);
        TearDown();
        SetUp();
        opened.clear();
        props.clear();
        fake(QStringLiteral("frmCommEntry"));
        // Gives admission 2026000101 a charge slip and an issued date, which makes it a served
        // patient the reprint list can find.
        open(QString::fromLatin1(client),
             QStringLiteral("UPDATE STATION.tbNurseCommunicationFile SET ChargeSlip = 'C000001', IssuedDate = "
                            "'2026-12-12 09:00:00' WHERE IDNum = '2026000101';"));
        frmPatlist w;
        // "RP" puts the list in reprint mode, the same indicator mnuReprint sets.
        w.txtIndicator()->setText(QStringLiteral("RP"));
        w.txtSearch()->setText(QStringLiteral("NOBODY AT ALL"));
        w.cmdSearch_Click();
        // A search without matches leaves only the header row and disables the grid.
        EXPECT_FALSE(w.grid()->isEnabled());
        EXPECT_EQ(w.grid()->Rows(), 1);
        w.txtSearch()->setText(QStringLiteral("2026000101"));
        w.cmdSearch_Click();
        ASSERT_TRUE(w.grid()->isEnabled());
        ASSERT_EQ(w.grid()->Rows(), 2);
        EXPECT_EQ(w.grid()->TextMatrix(0, 1), QStringLiteral("Admission #"));
        // GetColumn returns -1 for the title of column 0, because its search starts past that
        // column.
        EXPECT_EQ(w.GetColumn(QStringLiteral("Hospital #")), -1) << "column 0 is never examined";
        w.grid()->setRow(1);
        w.flexMSHList1_dblClick();
        ASSERT_EQ(opened, QStringList{"frmCommEntry"});
        EXPECT_EQ(props.front().value(QStringLiteral("PatientID")), QStringLiteral("2026000101"));
        EXPECT_EQ(props.front().value(QStringLiteral("RequestedStationID")), QStringLiteral("01"));
        // The property is present for QEZ and absent for SIRH.
        EXPECT_EQ(props.front().contains(QStringLiteral("txtIDNum")), QLatin1String(client) == QLatin1String("QEZ"));
    }
}
