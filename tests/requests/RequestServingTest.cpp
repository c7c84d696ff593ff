#include "ChargeWindowFixture.h"
#include "PdfFolderFault.h"
#include "database/HospitalDatabase.h"
#include "platform/report/ReportObject.h"
#include "printing/PdfPrinting.h"
#include "printing/ReportSetup.h"
#include "requests/frmCommEntry.h"
#include "printing/frmMessageBoxBarCode.h"
#include "entrykit/frmOverQty.h"
#include "entrykit/frmOverStock.h"
#include "printing/PrinterObject.h"
#include "printing/frmView.h"
#include "platform/Geometry.h"
#include "platform/GridEditor.h"
#include "platform/Vb.h"
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QSet>
#include <iostream>
#include <algorithm>
#include <QElapsedTimer>

using namespace rv;

namespace {

// The demo hospital with the request window registered, the main pharmacy as the dispensing location and
// a program folder of the test's own (the report files copied in, PDFs written there).
class RequestTest : public ChargeWindowTest {
protected:
    void start(const QString& client = QStringLiteral("SIRH"), const QString& fixture = {}) {
        open(client, fixture);
        registerRequestWindows();
        mdlMain.gLocationID = QStringLiteral("20");
        mdlMain.gCanProcessRequest = true;
        useDrugLookUps();
        useDoctorLookUps();
    }
    // A window loaded for the patient and station, as the console opens it.
    std::unique_ptr<frmCommEntry> window(const QString& patient, const QString& station) {
        auto w = std::make_unique<frmCommEntry>();
        w->RequestedStationID = station;
        w->PatientID = patient;
        w->PatientInitial();
        return w;
    }
    void servedButNotPrinted(rvtest::PdfFolderFault::Kind kind, const char* cause);
};

}  // namespace

// The main road: the console's double-click opens the pediatric station's request, the pharmacist cancels
// the generic line and prints and saves; the other lines are on the stock card under one slip, their
// request lines are stamped, the slip is staged and written as a PDF, and the patient leaves the list.
TEST_F(RequestTest, ServingFromTheConsolePostsStampsStagesAndPrints) {
    start();
    console->selectNode(QStringLiteral("@02"));
    const int row = rowWith(1, QStringLiteral("2026000103"));
    ASSERT_GT(row, 0);
    grid().setRow(row);

    QString slipShown;
    QStringList codes;
    modals->next([&](QDialog& d) {
        auto& w = dynamic_cast<frmCommEntry&>(d);
        codes = col(w, frmCommEntry::colCode);
        slipShown = w.patInfo(5);
        EXPECT_EQ(w.grid()->TextMatrix(1, frmCommEntry::colNo), QStringLiteral("1+"));
        EXPECT_EQ(w.grid()->TextMatrix(1, frmCommEntry::colDesc), QStringLiteral("G: PARACETAMOL"));
        EXPECT_FALSE(w.findChild<QPushButton*>(QStringLiteral("cmdPrintSave"))->isEnabled());  // generic line unserved
        w.grid()->setRow(1);
        messages->answer(vbYes);
        w.cmdCancel_Click();
        EXPECT_TRUE(w.findChild<QPushButton*>(QStringLiteral("cmdPrintSave"))->isEnabled());
        w.cmdPrintSave_Click();
        return int(QDialog::Accepted);
    });
    console->flexMSHList_DblClick();
    ASSERT_EQ(codes, (QStringList{QStringLiteral("G001"), QStringLiteral("10005"), QStringLiteral("10003")}));

    const QString slip = conn().scalar(QStringLiteral("SELECT RefNum FROM tbInvStockCard WHERE IdNum = '2026000103'")).toString();
    ASSERT_FALSE(slip.isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE IdNum = '2026000103' AND RefNum = ? AND "
                                   "SummaryCode = 'PH' AND Communication = 1 AND RequestNumber = 'R0004' AND Sequence = 'WS-TEST'"),
                    {slip}),
              2);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT Amount FROM tbInvStockCard WHERE RefNum = ? AND ItemID = '10005'"), {slip}).toDouble(),
              841.0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM STATION.tbNurseCommunicationFile WHERE IDNum = '2026000103' AND "
                                   "ChargeSlip = ? AND ReferenceNum = ? AND IssuedDate IS NOT NULL"),
                    {slip, slip}),
              2);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT RecordStatus FROM STATION.tbNurseCommunicationFile WHERE ItemID = 'G001'")).toString(),
              QStringLiteral("X"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbPharmaChargePrint WHERE UserID = 'WS-TEST' AND RefNum = ? AND "
                                   "IdNum = '2026000103'"),
                    {slip}),
              2);
    EXPECT_TRUE(QFile::exists(rvtest::slipPdf(slip)));
    // The slip names the station the request came from.
    const QString text = rvtest::slipText(slip);
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Station:\\s+3RD FLOOR PEDIA")))) << text.toStdString();
    EXPECT_TRUE(messages->shown(QStringLiteral("Saved and Print Request Under Patient : SANTOS, LEAH C |  ChargeSlip# : ") + slip));
    EXPECT_EQ(logLines(QStringLiteral("Saved and Print Request Under Patient : SANTOS, LEAH C |  ChargeSlip# : ") + slip), 1);
    EXPECT_EQ(logLines(QStringLiteral("Cancelled Request ItemID# : G001 | Under Patient : SANTOS, LEAH C")), 1);
    EXPECT_EQ(slip, slipShown.trimmed());

    // The served request is no longer pending: the station's list no longer shows the patient.
    console->selectNode(QStringLiteral("@02"));
    EXPECT_FALSE(column(1).contains(QStringLiteral("2026000103")));
    auto again = window(QStringLiteral("2026000103"), QStringLiteral("02"));
    EXPECT_TRUE(again->BlankRow(1));
}

// A served request whose charge slip cannot be written (a full disk under the PDF folder, a folder that
// cannot be written): the slip stays saved, once, and one message says so, why, and where it is printed
// again; no file is left, no Application Error, and nothing ends the program.
void RequestTest::servedButNotPrinted(rvtest::PdfFolderFault::Kind kind, const char* cause) {
    start();
    auto w = window(QStringLiteral("2026000103"), QStringLiteral("02"));
    w->grid()->setRow(1);  // the generic line is cancelled, the others are served
    messages->answer(vbYes);
    w->cmdCancel_Click();
    rvtest::PdfFolderFault fault(PdfFolder(), kind);
    if (!fault.possible()) GTEST_SKIP() << fault.why.toStdString();
    messages->clear();
    w->cmdPrintSave_Click();
    const QString slip = conn().scalar(QStringLiteral("SELECT RefNum FROM tbInvStockCard WHERE IdNum = '2026000103'")).toString();
    ASSERT_FALSE(slip.isEmpty()) << messages->texts().join(u'|').toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE RefNum = ?"), {slip}), 2);
    EXPECT_EQ(endRequests, 0);
    // That one message: no confirmation after it says the slip was printed.
    const QString told = QStringLiteral("Charge slip %1 was saved, but its PDF was not written: %2. To print it again, use "
                                        "Others > List of Medicines Posted > In-Patient.")
                             .arg(slip, QString::fromLatin1(cause).arg(QDir::toNativeSeparators(PdfFolder())));
    EXPECT_EQ(messages->texts(), QStringList{told});
    EXPECT_EQ(fault.leftovers(), QStringList());
    EXPECT_FALSE(w->CancelledForm);  // served all the same
    // The save's log line names the command that was run; the next one says the slip was not printed.
    EXPECT_EQ(logLines(QStringLiteral("Saved and Print Request Under Patient : SANTOS, LEAH C |  ChargeSlip# : ") + slip), 1);
    EXPECT_EQ(logLines(told), 1);
}

TEST_F(RequestTest, ASlipOnAFullDiskStaysSavedAndSaysWhereToPrintItAgain) {
    servedButNotPrinted(rvtest::PdfFolderFault::FullDisk, "the disk that holds the folder %1 is full");
}

TEST_F(RequestTest, ASlipInAFolderThatCannotBeWrittenStaysSavedAndSaysWhereToPrintItAgain) {
    servedButNotPrinted(rvtest::PdfFolderFault::ReadOnly, "the folder %1 cannot be written");
}

// Grey save buttons say in their tip which line holds them back and what it lacks, as the manual windows
// do; once the line is settled they are enabled with their own tips.
TEST_F(RequestTest, GreySaveButtonsNameTheLineThatHoldsThemBack) {
    start();
    auto w = window(QStringLiteral("2026000103"), QStringLiteral("02"));
    w->show();
    auto* save = w->findChild<QPushButton*>(QStringLiteral("cmdSave"));
    auto* printSave = w->findChild<QPushButton*>(QStringLiteral("cmdPrintSave"));
    w->grid()->setRow(2);
    w->grdItemList_EnterCell();
    ASSERT_FALSE(printSave->isEnabled());  // the generic line 1 is not served
    const QString generic = QStringLiteral("Line 1 has no item chosen for its generic: it cannot be saved yet.");
    EXPECT_EQ(save->toolTip(), generic);
    EXPECT_EQ(printSave->toolTip(), generic);
    // A served line without its dosage holds the save back too.
    w->line(3).dosageId.clear();
    w->grdItemList_EnterCell();
    EXPECT_EQ(save->toolTip(), generic);
    w->grid()->setRow(1);
    messages->answer(vbYes);
    w->cmdCancel_Click();
    w->grdItemList_EnterCell();
    EXPECT_FALSE(save->isEnabled());
    EXPECT_EQ(save->toolTip(), QStringLiteral("Line 3 has no Dosage Frq.: it cannot be saved yet."));
    w->line(3).dosageId = QStringLiteral("OD");
    w->grdItemList_EnterCell();
    EXPECT_TRUE(save->isEnabled());
    EXPECT_EQ(save->toolTip(), QStringLiteral("Save Entry"));
    EXPECT_EQ(printSave->toolTip(), QStringLiteral("Print/Save Entry"));
}

// Every road of the console opens the request window on the selected patient and station.
TEST_F(RequestTest, EveryConsoleRoadOpensTheRequestWindow) {
    start();
    const std::vector<std::pair<const char*, std::function<void()>>> roads = {
        {"double-click", [&] { console->flexMSHList_DblClick(); }},
        {"Enter", [&] { console->flexMSHList_KeyPress(13); }},
        {"Process Pending Requests", [&] { console->Button(1)->trigger(); }},
    };
    for (const auto& [name, road] : roads) {
        SCOPED_TRACE(name);
        console->selectNode(QStringLiteral("@02"));
        grid().setRow(1);
        QString patient, station;
        modals->next([&](QDialog& d) {
            auto& w = dynamic_cast<frmCommEntry&>(d);
            patient = w.patInfo(7);
            station = w.RequestedStationID;
            return int(QDialog::Rejected);
        });
        road();
        EXPECT_EQ(patient, QStringLiteral("2026000103"));
        EXPECT_EQ(station, QStringLiteral("02"));
    }
}

TEST_F(RequestTest, ClosingWithoutServingReportsCancelledAndWithoutTheRightOpensNothing) {
    start();
    modals->next([](QDialog& d) {
        dynamic_cast<frmCommEntry&>(d).cmdClose_Click();
        return int(QDialog::Rejected);
    });
    WindowResult r = openWindow(QStringLiteral("frmCommEntry"),
                                       {{QStringLiteral("RequestedStationID"), QStringLiteral("01")},
                                        {QStringLiteral("PatientID"), QStringLiteral("2026000101")}});
    EXPECT_TRUE(r.cancelledForm);
    EXPECT_EQ(modals->shown(), QStringList{QStringLiteral("frmCommEntry")});

    // The right taken away after the console loaded the rights.
    conn().execute(QStringLiteral("UPDATE tbPharmaUserSettings SET canProcessRequest = 0 WHERE EmployeeID = '1001'"));
    r = openWindow(QStringLiteral("frmCommEntry"), {{QStringLiteral("RequestedStationID"), QStringLiteral("01")},
                                                          {QStringLiteral("PatientID"), QStringLiteral("2026000101")}});
    EXPECT_TRUE(r.cancelledForm);
    EXPECT_EQ(modals->shown().size(), 1);
    EXPECT_TRUE(messages->shown(QStringLiteral("You are not allowed to process requests.")));
}

// Client QEZ's console passes the admission number to serve; only the barcode list's "RP" makes it a reprint.
TEST_F(RequestTest, QezOpensToServeUnlessTheBarcodeListAsksForAReprint) {
    start(QStringLiteral("QEZ"));
    struct Case {
        const char* name;
        QVariantMap extra;
        bool reprint;
    };
    const Case cases[] = {
        {"console serving", {{QStringLiteral("txtIDNum"), QStringLiteral("2026000101")}}, false},
        {"barcode reprint",
         {{QStringLiteral("txtIDNum"), QStringLiteral("2026000101")}, {QStringLiteral("txtIndicate"), QStringLiteral("RP")}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString title;
        bool saveShown = false;
        modals->next([&](QDialog& d) {
            title = d.windowTitle();
            saveShown = d.findChild<QWidget*>(QStringLiteral("cmdSave"))->isVisibleTo(&d);
            return int(QDialog::Rejected);
        });
        QVariantMap p{{QStringLiteral("RequestedStationID"), QStringLiteral("01")},
                      {QStringLiteral("PatientID"), QStringLiteral("2026000101")}};
        p.insert(c.extra);
        openWindow(QStringLiteral("frmCommEntry"), p);
        EXPECT_EQ(title == QLatin1String("Barcode Reprinting"), c.reprint);
        EXPECT_EQ(saveShown, !c.reprint);
    }
}

TEST_F(RequestTest, LoadingServesTheFirstDoctorsLinesAndLaysTheGridOut) {
    start(QStringLiteral("SIRH"),
          QStringLiteral("INSERT INTO STATION.tbNurseCommunicationFile (IDNum, HospNum, RevenueID, ItemID, Quantity, RequestNum, "
                         "StationID, DoctorID, Frequency, RequestDate, UserID, RecordStatus) VALUES "
                         "('2026000101', 'H0001', 'PH', '10004', 1, 'R0009', '01', 'D002', 'OD', '2026-12-12 09:00:00', 'N09', 'R'),"
                         "('2026000101', 'H0001', 'PH', '99999', 1, 'R0009', '01', 'D001', 'OD', '2026-12-12 09:00:00', 'N09', 'R'),"
                         "('2026000101', 'H0001', 'PH', '10005', 1, 'R0001', '02', 'D001', 'OD', '2026-12-12 09:00:00', 'N09', 'R');"));
    mdlMain.gShowColorAntibioticClass = true;
    auto w = window(QStringLiteral("2026000101"), QStringLiteral("01"));
    // Doctor D001's two lines of station 01; D002's line and the unknown item stay out, leaving no gap.
    EXPECT_EQ(col(*w, frmCommEntry::colCode), (QStringList{QStringLiteral("10001"), QStringLiteral("10002")}));
    EXPECT_EQ(col(*w, frmCommEntry::colNo), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(w->grid()->Cols(), 34);
    EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("txtDocCode"))->text(), QStringLiteral("D001"));
    EXPECT_EQ(w->patInfo(4), QStringLiteral("01 (201)"));
    EXPECT_EQ(w->patInfo(6), QStringLiteral(" 302.75"));  // 10 x 3.50 + 21 x 12.75
    EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("Initial"))->text(), QStringLiteral("RMD"));
    EXPECT_NEAR(w->grid()->ColWidth(frmCommEntry::colStock), 1000, 15);
    EXPECT_EQ(w->grid()->ColWidth(frmCommEntry::colGeneric), 0);
    EXPECT_NEAR(w->grid()->ColWidth(frmCommEntry::colCancelRemarks), 2400, 15);
    EXPECT_TRUE(w->grid()->TextMatrix(0, frmCommEntry::colCancelRemarks).isEmpty());
    EXPECT_FALSE(w->findChild<QPushButton*>(QStringLiteral("cmdSave"))->isEnabled() &&
                 w->grid()->TextMatrix(1, frmCommEntry::colCode).isEmpty());
    EXPECT_EQ(w->grid()->Row(), 1);
    EXPECT_EQ(w->grid()->Col(), 1);
    // The requesting doctor is chosen by code, else in the doctor picker; nothing picked changes nothing.
    auto* doc = w->findChild<QLineEdit*>(QStringLiteral("txtDocCode"));
    doc->setText(QStringLiteral("D002"));
    w->cmdDocCode_Click();
    EXPECT_EQ(doc->text(), QStringLiteral("D002"));
    EXPECT_TRUE(w->patInfo(3).startsWith(QStringLiteral(" DR. O'CONNELL")));
    doc->setText(QStringLiteral("ZZZ"));
    w->cmdDocCode_Click();
    EXPECT_EQ(modals->shown().last(), QStringLiteral("frmPickList"));
    EXPECT_TRUE(w->patInfo(3).startsWith(QStringLiteral(" DR. O'CONNELL")));
    // An antibiotic line takes its class colour.
    EXPECT_EQ(w->grid()->matrix()->cellForeColor(2, 1), fromWinColor(16711935));
}

// The large demo's patients are requests a ward would send: distinct items with a dosage and a quantity,
// served at once with the stock the demo holds.
TEST_F(RequestTest, TheLargeDemosRequestsCanBeServed) {
    start();
    database::DemoOptions large;
    large.extraAdmittedPatients = 30;
    large.extraPendingRequestLines = 300;
    database::addLargeDemo(conn(), large);
    for (const char* patient : {"2025000000", "2025000017"}) {
        SCOPED_TRACE(patient);
        const QString station = conn().scalar(QStringLiteral("SELECT StationID FROM PATIENT_DATA..tbPatient WHERE IDNum = ?"),
                                              {QString::fromLatin1(patient)}).toString();
        auto w = window(QString::fromLatin1(patient), station);
        const QStringList codes = col(*w, frmCommEntry::colCode);
        ASSERT_EQ(codes.size(), 10);
        for (int r = 1; r <= 10; ++r) {
            EXPECT_FALSE(w->grid()->TextMatrix(r, frmCommEntry::colDosage).trimmed().isEmpty()) << r;
            EXPECT_GT(vb::Val(w->grid()->TextMatrix(r, frmCommEntry::colQty)), 0) << r;
        }
        // One request's items are distinct.
        const QStringList morning = codes.mid(0, 5);
        EXPECT_EQ(QSet<QString>(morning.begin(), morning.end()).size(), 5);
        ASSERT_TRUE(w->findChild<QPushButton*>(QStringLiteral("cmdPrintSave"))->isEnabled());
        ASSERT_TRUE(w->findChild<QPushButton*>(QStringLiteral("cmdSave"))->isEnabled());
        w->cmdSave_Click();
        EXPECT_FALSE(w->CancelledForm) << messages->texts().join(u'|').toStdString();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE IdNum = ?"), {QString::fromLatin1(patient)}), 10);
    }
}

// Figures, not checks: on the large demo, the console's In-Patient > All list switched to and painted (the
// first switch beside the next ones) and a 30-line request window opened and painted.
TEST_F(RequestTest, LargeDemoListAndRequestWindowTimings) {
    start();
    database::DemoOptions large;
    large.extraAdmittedPatients = 2000;
    large.extraPendingRequestLines = 20000;
    large.extraItems = 30;
    database::addLargeDemo(conn(), large);
    for (int i = 0; i < 20; ++i)
        conn().execute(QStringLiteral("INSERT INTO STATION..tbNurseCommunicationFile (IDNum, HospNum, RevenueID, ItemID, "
                                      "Quantity, RequestNum, StationID, DoctorID, DosageID, Frequency, RequestDate, UserID, "
                                      "RecordStatus) VALUES ('2025000000', 'HX000000', 'PH', ?, 2, 'RX000000C', '01', "
                                      "'D001', '', 'BID', '2026-12-12 21:00:00', 'N01', 'R')"),
                       {QStringLiteral("3%1").arg(i, 6, 10, QChar(u'0'))});
    console->resize(1200, 700);
    console->show();
    QElapsedTimer t;
    // The program reads the list once after the console shows (startMonitors schedules it).
    t.start();
    console->warmRequestList();
    std::cout << "[ timing ] In-Patient > All read ahead after the console shows: " << t.nsecsElapsed() / 1e6 << " ms"
              << std::endl;
    auto painted = [&](QWidget& w, const std::function<void()>& step) {
        t.start();
        step();
        w.repaint();
        return t.nsecsElapsed() / 1e6;
    };
    const double first = painted(*console, [&] { console->selectNode(QStringLiteral("_1.1")); });
    EXPECT_EQ(grid().Rows() - 1, 2003);
    std::vector<double> next;
    for (int i = 0; i < 5; ++i) {
        console->selectNode(QStringLiteral("@02"));
        next.push_back(painted(*console, [&] { console->selectNode(QStringLiteral("_1.1")); }));
    }
    std::sort(next.begin(), next.end());
    std::cout << "[ timing ] In-Patient > All painted: first " << first << " ms, next median " << next[next.size() / 2]
              << " ms" << std::endl;

    std::vector<double> opens;
    for (int i = 0; i < 5; ++i) {
        std::unique_ptr<frmCommEntry> w;
        opens.push_back(painted(*console, [&] {
            w = window(QStringLiteral("2025000000"), QStringLiteral("01"));
            w->show();
            w->repaint();
        }));
        ASSERT_EQ(w->grid()->Rows() - 1, 30);
    }
    const double firstOpen = opens.front();
    std::sort(opens.begin(), opens.end());
    std::cout << "[ timing ] 30-line request window painted: first " << firstOpen << " ms, median " << opens[opens.size() / 2]
              << " ms" << std::endl;
}

TEST_F(RequestTest, AClosedBillLoadsNothing) {
    start(QStringLiteral("SIRH"), QStringLiteral("UPDATE PATIENT_DATA.tbPatient SET BillingDate = '2026-12-01 00:00:00' "
                                                 "WHERE IDNum = '2026000101';"));
    auto w = window(QStringLiteral("2026000101"), QStringLiteral("01"));
    EXPECT_TRUE(messages->shown(QStringLiteral("Patient bill is closed.  You are not allowed to enter charges.")));
    EXPECT_EQ(w->grid()->Rows(), 2);
    EXPECT_TRUE(w->BlankRow(1));
    EXPECT_TRUE(w->patInfo(7).isEmpty());
}

struct PriceCase {
    const char* name;
    const char* client;
    bool socialize, markUpGroup, hmo;
    const char* setup;
    const char* unit;
    const char* amount;
};

// The in-patient request prices of a loaded line (item 10002, 21 requested unless the case says otherwise).
TEST_F(RequestTest, LoadedLinesArePricedByTheRequestRules) {
    const PriceCase cases[] = {
        {"selling price", "SIRH", false, false, false, "", "12.75", "267.75"},
        {"room mark-up", "SIRH", true, false, false,
         "UPDATE BUILD_FILE.tbCoRoom SET MarkUp = 10 WHERE RoomID = '201';\nUPDATE tbInvent SET SellingPriceIn = 12.5 "
         "WHERE ItemID = '10002';\nUPDATE STATION.tbNurseCommunicationFile SET Quantity = 3 WHERE ItemID = '10002';",
         "13.75", "41.25"},
        {"room mark-up on cost", "ZOT", true, false, false,
         "UPDATE BUILD_FILE.tbCoRoom SET MarkUp = 10 WHERE RoomID = '201';\nUPDATE tbInvent SET AverageCost = 5 "
         "WHERE ItemID = '10002';\nUPDATE STATION.tbNurseCommunicationFile SET Quantity = 3 WHERE ItemID = '10002';",
         "5.5", "16.50"},
        {"mark-up group", "SIRH", false, true, false,
         "UPDATE tbInvent SET RateA = 10, MarkupIn = 15 WHERE ItemID = '10002';\n"
         "UPDATE STATION.tbNurseCommunicationFile SET Quantity = 2 WHERE ItemID = '10002';",
         "11.50", "23.00"},
        {"fixed charge", "SIRH", false, false, false,
         "UPDATE tbInvent SET FixedCharge = 5 WHERE ItemID = '10002';\n"
         "UPDATE STATION.tbNurseCommunicationFile SET Quantity = 4 WHERE ItemID = '10002';",
         "12.75", "20.00"},
        {"HMO member", "SIRH", false, false, true, "UPDATE tbInvent SET HMOMarkupInPrice = 11 WHERE ItemID = '10002';", "11",
         "231.00"},
        {"MDRP wins over HMO", "SIRH", false, false, true,
         "UPDATE tbInvMaster SET isMDRP = 1, MDRPDrugPrice = 7 WHERE ItemID = '10002';\n"
         "UPDATE STATION.tbNurseCommunicationFile SET Quantity = 3 WHERE ItemID = '10002';",
         "7", "21.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start(QString::fromLatin1(c.client), QString::fromLatin1(c.setup));
        if (c.hmo) conn().execute(QStringLiteral("INSERT INTO RADIOLOGY.tbHMOPatient (IDNum, Class) VALUES ('2026000101', 'P')"));
        mdlMain.gSocializePricing = c.socialize;
        mdlMain.gMarkUpGroup = c.markUpGroup;
        mdlMain.gInvSwitch104 = true;
        auto w = window(QStringLiteral("2026000101"), QStringLiteral("01"));
        ASSERT_EQ(w->grid()->TextMatrix(2, frmCommEntry::colCode), QStringLiteral("10002"));
        EXPECT_EQ(w->grid()->TextMatrix(2, frmCommEntry::colSellPriceIn), QString::fromLatin1(c.unit));
        EXPECT_EQ(w->grid()->TextMatrix(2, frmCommEntry::colAmount), QString::fromLatin1(c.amount));
        w.reset();
        console.reset();
        clearWindows();
    }
}

// Validation stops at the first failed check, in its order.
TEST_F(RequestTest, ValidationStopsAtTheFirstFailedCheckInOrder) {
    start();
    const std::vector<std::pair<const char*, std::function<void(frmCommEntry&)>>> cases = {
        {"Entries has incomplete information.  Please check.",
         [&](frmCommEntry& w) { w.line(1).dosageId.clear(); w.findChild<QLineEdit*>(QStringLiteral("txtDocCode"))->clear(); }},
        {"pls add requesting doctor..", [&](frmCommEntry& w) { w.findChild<QLineEdit*>(QStringLiteral("txtDocCode"))->clear(); }},
        {"Item(s) in the list has insufficient stocks. Unable to process request.",
         [&](frmCommEntry& w) {
             conn().execute(QStringLiteral("INSERT INTO tbPharmaSwitch (IDKey, KeyValue) VALUES ('9', 1)"));
             w.line(1).stockOnHand = 5;
             frmCommEntry::setQuantity(w.line(1), QStringLiteral("6"));
         }},
        {"PARACETAMOL 500MG TAB PARACETAMOL 500MG TABLET has no stocks left. The system can't process the specified item. "
         "Please Cancel / Delay Item.",
         [&](frmCommEntry&) {
             mdlMain.gAllowZeroOnHand = true;
             conn().execute(QStringLiteral("UPDATE tbInvent SET OnHand = 0 WHERE ItemID = '10001' AND LocationID = '20'"));
         }},
        {"Please check the quantity or amount of the entered items. Some entries have zero value!",
         [&](frmCommEntry& w) {
             frmCommEntry::setQuantity(w.line(2), QStringLiteral("XXX"));
             frmCommEntry::setAmount(w.line(2), QString());
         }},
        {"Drug in line  2 was set to inactive.\nPlease refer to pharmacy warehouse staff or choose another drug.",
         [&](frmCommEntry&) { conn().execute(QStringLiteral("UPDATE tbInvMaster SET Status = 'I' WHERE ItemID = '10002'")); }},
    };
    for (const auto& [message, arrange] : cases) {
        SCOPED_TRACE(message);
        conn().execute(QStringLiteral("DELETE FROM tbPharmaSwitch WHERE IDKey = '9'"));
        conn().execute(QStringLiteral("UPDATE tbInvent SET OnHand = 5000 WHERE LocationID = '20'"));
        conn().execute(QStringLiteral("UPDATE tbInvMaster SET Status = 'A'"));
        mdlMain.gAllowZeroOnHand = false;
        auto w = window(QStringLiteral("2026000101"), QStringLiteral("01"));
        arrange(*w);
        messages->clear();
        EXPECT_FALSE(w->Validate());
        ASSERT_FALSE(messages->boxes().empty());
        EXPECT_EQ(messages->boxes().front().text, QString::fromLatin1(message));
        EXPECT_EQ(messages->boxes().size(), 1u);
    }
    // A large amount is a question; No stops, Yes goes on to the remaining checks.
    conn().execute(QStringLiteral("UPDATE tbInvent SET OnHand = 5000 WHERE LocationID = '20'"));
    conn().execute(QStringLiteral("UPDATE tbInvMaster SET Status = 'A'"));
    auto w = window(QStringLiteral("2026000101"), QStringLiteral("01"));
    frmCommEntry::setAmount(w->line(1), QStringLiteral("30000.01"));
    messages->clear();
    messages->answer(vbNo);
    EXPECT_FALSE(w->Validate());
    messages->answer(vbYes);
    EXPECT_TRUE(w->Validate()) << messages->texts().join(u'|').toStdString();
    frmCommEntry::setAmount(w->line(1), QStringLiteral("30000"));
    messages->clear();
    EXPECT_TRUE(w->Validate());
    EXPECT_TRUE(messages->boxes().empty());
}

// Cancel and delay only mark the grid (and the delay's log line); saving then cancels the cancelled line at
// the station, leaves the delayed one pending and posts the rest.
TEST_F(RequestTest, CancelAndDelayMarkLinesAndSavingActsOnTheMarks) {
    start(QStringLiteral("SIRH"),
          QStringLiteral("INSERT INTO STATION.tbNurseCommunicationFile (IDNum, HospNum, RevenueID, ItemID, Quantity, RequestNum, "
                         "StationID, DoctorID, Frequency, RequestDate, UserID, RecordStatus) VALUES "
                         "('2026000101', 'H0001', 'PH', '10004', 1, 'R0001', '01', 'D001', 'OD', '2026-12-12 09:00:00', 'N01', 'R'),"
                         "('2026000101', 'H0001', 'PH', '10001', 2, 'R0077', '02', 'D001', 'OD', '2026-12-12 09:00:00', 'N01', 'R');"));
    auto w = window(QStringLiteral("2026000101"), QStringLiteral("01"));
    ASSERT_EQ(col(*w, frmCommEntry::colCode).size(), 3);
    FlexGrid& g = *w->grid();
    g.setRow(1);
    messages->answer(vbNo);
    w->cmdCancel_Click();
    EXPECT_EQ(g.TextMatrix(1, frmCommEntry::colDosage), QStringLiteral("Q6H"));
    messages->answer(vbYes);
    w->cmdCancel_Click();
    EXPECT_EQ(g.TextMatrix(1, frmCommEntry::colDosage), QStringLiteral("CANCELLED"));
    EXPECT_EQ(g.TextMatrix(1, frmCommEntry::colRemarks), QStringLiteral("CANCELLED"));
    for (int c : {9, 10, 11, 12}) EXPECT_EQ(g.TextMatrix(1, c), QStringLiteral("XXX"));
    EXPECT_EQ(g.TextMatrix(1, frmCommEntry::colSCDiscount), frmCommEntry::kGrey);
    EXPECT_EQ(w->patInfo(6), QStringLiteral(" 363.75"));  // 267.75 + 96

    g.setRow(2);
    messages->answer(vbYes);
    w->cmdDelay_Click();
    EXPECT_EQ(g.TextMatrix(2, frmCommEntry::colDosage), QStringLiteral("DELAYED"));
    EXPECT_EQ(logLines(QStringLiteral("Delayed Request ItemID# : 10002 | Under Patient : DELA PAZ, ROSARIO M")), 1);
    EXPECT_EQ(w->patInfo(6), QStringLiteral(" 96.00"));

    messages->clear();
    w->cmdSave_Click();
    EXPECT_FALSE(w->CancelledForm);
    auto status = [&](const char* item, const char* request) {
        return conn()
            .scalar(QStringLiteral("SELECT COALESCE(RecordStatus, '') || '/' || COALESCE(ChargeSlip, '') FROM "
                                   "STATION.tbNurseCommunicationFile WHERE ItemID = ? AND RequestNum = ? AND IDNum = '2026000101'"),
                    {QString::fromLatin1(item), QString::fromLatin1(request)})
            .toString();
    };
    const QString slip = w->patInfo(5).trimmed();
    EXPECT_EQ(status("10001", "R0001"), QStringLiteral("X/"));
    EXPECT_EQ(status("10001", "R0077"), QStringLiteral("R/"));  // another request's line of the same item stays
    EXPECT_EQ(status("10002", "R0001"), QStringLiteral("R/"));  // delayed: still pending
    EXPECT_EQ(status("10004", "R0001"), QStringLiteral("R/") + slip);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE IdNum = '2026000101'")), 1);
    EXPECT_TRUE(messages->shown(QStringLiteral("Saved Request Under Patient : DELA PAZ, ROSARIO M |  ChargeSlip# : ") + slip));
}

// A failure while saving rolls the whole request back: no stock-card row, no stamp, no cancel, no number
// used; the window stays open with its lines and the program goes on.
TEST_F(RequestTest, AFailureInTheMiddleOfASaveLeavesNothing) {
    start(QStringLiteral("SIRH"));
    rvtest::failInserts(conn(), QStringLiteral("INVENTORY"), QStringLiteral("tbInvStockCard"), QStringLiteral("disk I/O error"),
                        QStringLiteral("10003"));
    auto w = window(QStringLiteral("2026000103"), QStringLiteral("02"));
    w->grid()->setRow(1);
    messages->answer(vbYes);
    w->cmdCancel_Click();
    const QString shown = w->patInfo(5);
    const int numbers = count(QStringLiteral("SELECT COUNT(*) FROM tbPharmaIssuedNumber"));
    messages->clear();
    EXPECT_FALSE(rvtest::endsProgram([&] { w->cmdPrintSave_Click(); }));
    EXPECT_EQ(endRequests, 0);
    // Told in words; the database's own text goes to the log only.
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("The request of SANTOS, LEAH C could not be saved: the database did not accept it. "
                                                            "Nothing was saved; the lines are kept, so you can save again. If it keeps "
                                                            "failing, call IT.")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM STATION.tbNurseCommunicationFile WHERE IDNum = '2026000103' AND "
                                   "(COALESCE(ChargeSlip, '') <> '' OR RecordStatus = 'X')")),
              0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbPharmaIssuedNumber")), numbers);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvUserLog WHERE LogText LIKE 'Cancelled Request%'")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvent WHERE ItemID = '10005' AND LocationID = '20' AND OnHand = 120")), 1);
    EXPECT_TRUE(w->CancelledForm);
    EXPECT_EQ(w->patInfo(5), shown);
    EXPECT_TRUE(w->grid()->TextMatrix(2, frmCommEntry::colPosted).isEmpty());
}

// Two workstations open the same request; the first save posts it, the second is refused and posts nothing.
TEST_F(RequestTest, TwoWorkstationsServingOneRequestPostItOnce) {
    start();
    auto first = window(QStringLiteral("2026000101"), QStringLiteral("01"));
    auto second = window(QStringLiteral("2026000101"), QStringLiteral("01"));
    const int width = second->width();
    ASSERT_NE(second->patInfo(6).trimmed(), QString());
    first->cmdSave_Click();
    EXPECT_FALSE(first->CancelledForm);
    messages->clear();
    mdlMain.gHostID = QStringLiteral("WS-OTHER");
    second->cmdSave_Click();
    EXPECT_TRUE(second->CancelledForm);
    // An expected answer, not an error: who served it, and the request shown as it is now (nothing left).
    ASSERT_EQ(messages->boxes().size(), 1u);
    EXPECT_NE(messages->boxes()[0].title, QStringLiteral("Application Error"));
    EXPECT_TRUE(messages->texts()[0].contains(QStringLiteral("no longer pending: it was served under ChargeSlip# ")));
    EXPECT_TRUE(messages->texts()[0].contains(QStringLiteral(" by ")));
    EXPECT_EQ(second->grid()->TextMatrix(1, frmCommEntry::colCode).trimmed(), QString());
    // The reloaded window is the window a fresh opening gives: no total of the lines it no longer shows,
    // and its width once widened, not twice.
    auto fresh = window(QStringLiteral("2026000101"), QStringLiteral("01"));
    EXPECT_EQ(second->patInfo(6), fresh->patInfo(6));
    EXPECT_EQ(second->width(), width);
    EXPECT_EQ(second->width(), fresh->width());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE IdNum = '2026000101'")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT RefNum) FROM tbInvStockCard")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE Sequence = 'WS-OTHER'")), 0);
}

// The save's log line commits with the document, not once the user closes the box: a program killed
// with the box open leaves a served document with its log line.
TEST_F(RequestTest, TheSaveLogLineCommitsWithTheDocument) {
    start();
    auto w = window(QStringLiteral("2026000101"), QStringLiteral("01"));
    const QString slip = w->Save();
    ASSERT_FALSE(slip.isEmpty());
    EXPECT_TRUE(messages->boxes().empty());
    EXPECT_EQ(logLines(QStringLiteral("Saved Request Under Patient : ") + w->patInfo(2).trimmed() +
                       QStringLiteral(" |  ChargeSlip# : ") + slip),
              1);
}

struct QuantityCase {
    const char* typed;
    const char* setup;
    const char* message;  // "" = accepted
    const char* amount;   // the line's amount afterwards
};

// The issued quantity typed over the QTY cell of line 1 (paracetamol, 10 requested, 3.50 each, 5000 in stock).
TEST_F(RequestTest, IssuedQuantityIsCheckedAndRepricedWhenCommitted) {
    const QuantityCase cases[] = {
        {"4", "", "", "14.00"},
        {"0", "", "Quantity is invalid.", "35.00"},
        {"2.5", "", "Invalid quantity because of the decimal.", "35.00"},
        {"11", "INSERT INTO tbInvSwitch (IDKey, KeyValue) VALUES ('110', 1);",
         "Quantity issued is greater then quantity requested. Transaction terminated.", "35.00"},
        {"10", "INSERT INTO tbInvSwitch (IDKey, KeyValue) VALUES ('110', 1);", "", "35.00"},
        {"4", "UPDATE tbInvent SET FixedCharge = 2 WHERE ItemID = '10001';", "", "8.00"},
        // Digits only pass the key filter; a pasted text may hold anything. Neither posts another value.
        {"99999999999999999999", "", "Quantity is invalid.", "35.00"},
        {"1000000000000000", "", "Quantity is invalid.", "35.00"},
        {"1,000", "", "Quantity is invalid.", "35.00"},
        {"two", "", "Quantity is invalid.", "35.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        start(QStringLiteral("SIRH"), QString::fromLatin1(c.setup));
        auto w = window(QStringLiteral("2026000101"), QStringLiteral("01"));
        w->show();
        FlexGrid& g = *w->grid();
        g.setRow(1);
        g.setCol(frmCommEntry::colQty);
        w->grdItemList_EnterCell();
        ASSERT_TRUE(w->editor()->isOpen());
        messages->clear();
        w->editor()->setText(QString::fromLatin1(c.typed));
        w->txtEntry_DblClick();
        EXPECT_EQ(messages->texts().join(u'|'), QString::fromLatin1(c.message));
        EXPECT_EQ(g.TextMatrix(1, frmCommEntry::colAmount), QString::fromLatin1(c.amount));
        if (*c.message) {
            EXPECT_EQ(g.TextMatrix(1, frmCommEntry::colQty), QStringLiteral("10"));
            EXPECT_TRUE(w->editor()->isOpen());
        } else {
            EXPECT_EQ(g.TextMatrix(1, frmCommEntry::colQty), QString::fromLatin1(c.typed));
            EXPECT_EQ(g.Row(), 2);  // on to the next line
            EXPECT_EQ(g.Col(), 1);
        }
        w.reset();
        console.reset();
        clearWindows();
    }
    // The spinner beside the QTY editor: up from nothing gives 1, down keeps a fraction and stops at 0.
    start();
    auto spin = window(QStringLiteral("2026000101"), QStringLiteral("01"));
    spin->show();
    spin->grid()->setRow(1);
    spin->grid()->setCol(frmCommEntry::colQty);
    spin->grdItemList_EnterCell();
    const std::vector<std::tuple<const char*, bool, const char*>> spins = {
        {"", true, "1"}, {"2.5", false, "1.5"}, {"0", false, "0"}, {"9", true, "10"}};
    for (const auto& [from, up, to] : spins) {
        spin->editor()->setText(QString::fromLatin1(from));
        spin->UpDown_Change(up);
        EXPECT_EQ(spin->editor()->text(), QString::fromLatin1(to)) << from;
    }
    spin.reset();
    console.reset();
    clearWindows();
    // With the hospital refusing short stock, more than the stock is refused with its own title.
    start();
    mdlMain.gAllowZeroOnHand = true;
    auto w = window(QStringLiteral("2026000101"), QStringLiteral("01"));
    w->show();
    w->line(1).stockOnHand = 3;
    w->grid()->setRow(1);
    w->grid()->setCol(frmCommEntry::colQty);
    w->grdItemList_EnterCell();
    messages->clear();
    EXPECT_FALSE(w->commitQuantity(QStringLiteral("4")));
    ASSERT_EQ(messages->boxes().size(), 1u);
    EXPECT_EQ(messages->boxes()[0].title, QStringLiteral("MESSAGE"));
    mdlMain.gAllowZeroOnHand = false;
}

// A code typed over a line's Code cell puts that item on the line, priced in full; a generic line so
// becomes a drug line. A code another line holds is refused.
TEST_F(RequestTest, ACodeTypedOnALineSubstitutesItsItem) {
    start(QStringLiteral("SIRH"), QStringLiteral("UPDATE tbInvent SET FixedCharge = 2 WHERE ItemID = '10004';"));
    auto w = window(QStringLiteral("2026000103"), QStringLiteral("02"));
    w->show();
    FlexGrid& g = *w->grid();
    auto type = [&](int row, const char* code) {
        g.setRow(row);
        g.setCol(frmCommEntry::colCode);
        w->grdItemList_EnterCell();
        w->editor()->setText(QString::fromLatin1(code));
        w->txtEntry_DblClick();
    };
    // On a generic line the code is chosen among the generic's drugs, whatever was typed; the generic's
    // own id, which the cell holds, is no filter.
    QStringList offered;
    auto listed = [&offered](QDialog& d) {
        offered = col(*d.findChild<FlexGrid*>(QStringLiteral("grdList")), 0);
        return int(QDialog::Rejected);
    };
    for (const char* typed : {"10001", "G001"}) {
        SCOPED_TRACE(typed);
        offered.clear();
        modals->next(listed);
        type(1, typed);
        EXPECT_EQ(modals->shown().last(), QStringLiteral("frmPickList"));
        EXPECT_EQ(offered, QStringList{QStringLiteral("10001")});
        EXPECT_EQ(g.TextMatrix(1, frmCommEntry::colCode), QStringLiteral("G001"));  // nothing picked: unchanged
    }
    pickItem("10001");
    type(1, "1");
    EXPECT_EQ(g.TextMatrix(1, frmCommEntry::colCode), QStringLiteral("10001"));
    EXPECT_EQ(g.TextMatrix(1, frmCommEntry::colNo), QStringLiteral("1"));
    EXPECT_TRUE(g.TextMatrix(1, frmCommEntry::colGenericMark).isEmpty());
    EXPECT_EQ(g.TextMatrix(1, frmCommEntry::colGenericMark2), QStringLiteral("*"));
    EXPECT_EQ(g.TextMatrix(1, frmCommEntry::colAmount), QStringLiteral("21.00"));  // 6 x 3.50
    EXPECT_EQ(g.TextMatrix(1, frmCommEntry::colCodeAsRequested), QStringLiteral("G001"));
    EXPECT_TRUE(w->canSave());
    type(1, "10005");  // held by line 2
    EXPECT_TRUE(messages->shown(QStringLiteral("The same medicine was already requested")));
    EXPECT_EQ(g.TextMatrix(1, frmCommEntry::colCode), QStringLiteral("10001"));
    // The "..." button beside the code opens the drug picker at the typed name.
    g.setRow(3);
    g.setCol(frmCommEntry::colCode);
    w->grdItemList_EnterCell();
    w->editor()->setText(QStringLiteral("SODIUM"));
    modals->next(listed);
    w->editor()->button()->click();
    EXPECT_EQ(offered, QStringList{QStringLiteral("10004")});
    // A substitute with a fixed charge is charged by it, not by the replaced item's price.
    type(3, "10004");
    // A known dosage is taken by its id.
    g.setRow(3);
    g.setCol(frmCommEntry::colDosage);
    w->grdItemList_EnterCell();
    w->editor()->setText(QStringLiteral("bid"));
    w->txtEntry_DblClick();
    EXPECT_EQ(g.TextMatrix(3, frmCommEntry::colDosage), QStringLiteral("BID"));
    EXPECT_EQ(g.TextMatrix(3, frmCommEntry::colAmount), QStringLiteral("2.00"));
    EXPECT_EQ(g.TextMatrix(3, frmCommEntry::colFixedCharge), QStringLiteral("2"));
    // The substituted generic line is posted against its request line.
    messages->clear();
    w->cmdSave_Click();
    EXPECT_FALSE(w->CancelledForm);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM STATION.tbNurseCommunicationFile WHERE IDNum = '2026000103' AND "
                                   "ItemID = 'G001' AND COALESCE(ChargeSlip, '') <> ''")),
              1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE IdNum = '2026000103' AND ItemID = '10001' "
                                   "AND CreditMemoNum = 'G001'")),
              1);
}

// With the barcode check, each line is confirmed by scanning its barcode; a refused scan leaves the line
// unconfirmed, and leaving the box or declining the cancel confirms nothing.
TEST_F(RequestTest, BarcodeCheckConfirmsOnlyScannedLines) {
    start();
    mdlMain.gCheckBarCode = true;
    auto w = window(QStringLiteral("2026000101"), QStringLiteral("01"));
    w->show();
    FlexGrid& g = *w->grid();
    auto scan = [&](const char* text) {
        w->editor()->setText(QString::fromLatin1(text));
        w->txtEntry_DblClick();
    };
    ASSERT_EQ(g.TextMatrix(1, frmCommEntry::colBarCode), QStringLiteral("4800001000011"));
    EXPECT_FALSE(w->canSave());
    g.setRow(1);
    g.setCol(1);
    w->grdItemList_EnterCell();
    scan("4800001000011");
    EXPECT_EQ(g.TextMatrix(1, frmCommEntry::colScanned), QStringLiteral("1"));
    EXPECT_EQ(g.TextMatrix(1, frmCommEntry::colNo), frmCommEntry::kChecked);
    EXPECT_EQ(g.Row(), 2);
    // Leaving the box by its exit is no answer: the line stays unconfirmed.
    modals->next([](QDialog&) { return int(QDialog::Rejected); });
    scan("999");
    EXPECT_EQ(g.TextMatrix(2, frmCommEntry::colScanned), QStringLiteral("0"));
    EXPECT_EQ(g.TextMatrix(2, frmCommEntry::colNo), frmCommEntry::kWrong);
    // Cancel Request declined at its question: still unconfirmed.
    modals->next([](QDialog& d) {
        dynamic_cast<frmMessageBoxBarCode&>(d).cmdCancel_Click();
        return int(QDialog::Accepted);
    });
    messages->answer(vbNo);
    scan("999");
    EXPECT_EQ(g.TextMatrix(2, frmCommEntry::colScanned), QStringLiteral("0"));
    EXPECT_FALSE(w->canSave());
    // Confirmed by its own barcode, the request may be saved.
    scan("4800001000028");
    EXPECT_EQ(g.TextMatrix(2, frmCommEntry::colScanned), QStringLiteral("1"));
    EXPECT_TRUE(w->canSave());
    mdlMain.gCheckBarCode = false;
}

// A senior's line takes the senior discount by a double-click on its S.C. box and gives it back by another;
// a discount of 100% comes back to the amount before it instead of dividing by zero.
TEST_F(RequestTest, SeniorDiscountTogglesOnTheLine) {
    for (const auto& [percent, discounted] : {std::pair{20, "28"}, std::pair{100, "0"}}) {
        SCOPED_TRACE(percent);
        start();
        mdlMain.gSeniorCitizenDiscount = static_cast<qint16>(percent);
        auto w = window(QStringLiteral("2026000101"), QStringLiteral("01"));
        FlexGrid& g = *w->grid();
        g.setRow(1);
        w->grdItemList_DblClick(frmCommEntry::colSCDiscount);
        EXPECT_EQ(g.TextMatrix(1, frmCommEntry::colAmount), QString::fromLatin1(discounted));
        EXPECT_EQ(g.TextMatrix(1, frmCommEntry::colMark), QStringLiteral("*"));
        EXPECT_EQ(g.TextMatrix(1, frmCommEntry::colSCDiscount), frmCommEntry::kChecked);
        w->grdItemList_DblClick(frmCommEntry::colSCDiscount);
        EXPECT_EQ(vb::Val(g.TextMatrix(1, frmCommEntry::colAmount)), 35.0);
        EXPECT_TRUE(g.TextMatrix(1, frmCommEntry::colMark).isEmpty());
        EXPECT_EQ(w->patInfo(6), QStringLiteral(" 302.75"));
        w.reset();
        console.reset();
        clearWindows();
    }
    mdlMain.gSeniorCitizenDiscount = 0;
}

// Labels: drawn labels go one per line, or one per unit for an item whose label text another item shares;
// cancelled lines get none. Stored QR pictures are kept per line in memory, and the slip's barcode report
// is printed once.
TEST_F(RequestTest, LabelsAndStoredQrPictures) {
    start(QStringLiteral("SIRH"), QStringLiteral("INSERT INTO tbInvMaster (ItemID, ItemName, ItemDesc) "
                                                 "VALUES ('90001', 'AMOXICILLIN 500MG CAP', 'AMOXICILLIN 500MG CAPSULE');"));
    std::vector<PrintedDocument> labels;
    setPrintedDocumentSink([&](const PrintedDocument& d) { labels.push_back(d); });
    auto w = window(QStringLiteral("2026000101"), QStringLiteral("01"));
    FlexGrid& g = *w->grid();
    // The label button (shown by switch 18 before either box is ticked) says what it needs and prints nothing.
    const auto shown = modals->shown().size();
    messages->clear();
    w->cmdPrintBarCode_Click();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Tick \"Barcode\" or \"Qr Code\" to choose the labels to print.")});
    EXPECT_EQ(modals->shown().size(), shown);
    EXPECT_TRUE(labels.empty());
    frmCommEntry::setQuantity(w->line(2), QStringLiteral("3"));
    w->cmdQRCode_Click();
    // Line 1 one label; line 2 (its label text shared with item 90001) three, numbered.
    ASSERT_EQ(labels.size(), 4u);
    auto texts = [](const PrintedDocument& d) {
        QStringList t;
        for (const auto& i : d.items) t << i.text;
        return t;
    };
    EXPECT_TRUE(texts(labels[0]).contains(QStringLiteral("Qty.: 10 Dosage / Q6H")));
    EXPECT_TRUE(texts(labels[0]).contains(QStringLiteral("4800001000011")));
    EXPECT_TRUE(texts(labels[3]).contains(QStringLiteral("Qty.: 3 of 3 Dosage / TID")));
    labels.clear();
    g.setRow(2);
    messages->answer(vbYes);
    w->cmdCancel_Click();
    w->cmdQRCode_Click();
    EXPECT_EQ(labels.size(), 1u);

    mdlMain.gCheckBarCode = true;  // the barcodes are on the lines
    auto scanned = window(QStringLiteral("2026000101"), QStringLiteral("01"));
    mdlMain.gCheckBarCode = false;
    scanned->cmdQRQR_Click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbinvQRCode WHERE Validate = 'X'")), 2);
    const QByteArray picture = conn().scalar(QStringLiteral("SELECT QRImage FROM tbinvQRCode WHERE ItemID = '10001'")).toByteArray();
    EXPECT_TRUE(picture.startsWith("BM"));
    EXPECT_GT(picture.size(), 100);
    // Written once for the slip (no printer here: as a PDF), then shown once.
    EXPECT_TRUE(QFile::exists(rvtest::pdfPath(QStringLiteral("BarCode_") + scanned->patInfo(5))));
    EXPECT_EQ(modals->shown().count(QStringLiteral("frmView")), 1);
    setPrintedDocumentSink({});
}

// The previous orders of a line: the item's headers before any order is found, the orders once there are,
// and a line the station discontinued after it was issued ends the list with "Discontinued".
TEST_F(RequestTest, PreviousOrdersOfTheLineAndADiscontinuedMark) {
    start();
    auto w = window(QStringLiteral("2026000101"), QStringLiteral("01"));
    FlexGrid& g = *w->grid();
    FlexGrid& p = *w->findChild<FlexGrid*>(QStringLiteral("flexMSHPrevious"));
    const QString item = g.TextMatrix(1, frmCommEntry::colCode);
    w->LoadListProfile(QStringLiteral("2026000101"), item, 1);
    EXPECT_EQ(p.TextMatrix(0, 0).trimmed(), QStringLiteral("Trans. Date"));
    EXPECT_EQ(p.TextMatrix(0, 4).trimmed(), QStringLiteral("Remark"));
    EXPECT_EQ(p.Rows(), 2);

    conn().execute(QStringLiteral("INSERT INTO tbInvStockCard (SummaryCode, HospNum, IdNum, ItemID, TransDate, RefNum, Quantity, "
                                  "Amount, UserID, PostOrReturn) VALUES ('PH', 'H0001', '2026000101', ?, '2026-12-01 08:00:00', "
                                  "'T-OLD', 2, 7, '1001', 1)"),
                   {item});
    struct Case {
        const char* name;
        const char* dosage;
        const char* remarks;
        bool mark;
    };
    const Case cases[] = {
        {"an open line", "Q6H", "", false},
        {"issued, then discontinued", "XXX", "--Issued---", true},
        {"discontinued before it was issued", "XXX", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w->line(1).dosageId = QString::fromLatin1(c.dosage);
        w->line(1).remark = QString::fromLatin1(c.remarks);
        w->LoadListProfile(QStringLiteral("2026000101"), item, 1);
        EXPECT_EQ(p.TextMatrix(1, 5), QStringLiteral("T-OLD"));
        EXPECT_EQ(p.Rows(), c.mark ? 3 : 2);
        EXPECT_EQ(p.TextMatrix(p.Rows() - 1, 0), c.mark ? QStringLiteral("Discontinued") : p.TextMatrix(1, 0));
    }
}

// More than the stock asks the over-stock question: cancel leaves the line, proceed issues it and logs the
// answer with the posted line, substitute puts the picked item on the line. A large quantity asks again.
TEST_F(RequestTest, OverStockAndLargeQuantityAnswersDecideTheCommit) {
    start();
    auto w = window(QStringLiteral("2026000101"), QStringLiteral("01"));
    w->show();
    FlexGrid& g = *w->grid();
    w->line(1).stockOnHand = 5;
    auto commit = [&](const char* qty, std::function<void(QDialog&)> answer) {
        g.setRow(1);
        g.setCol(frmCommEntry::colQty);
        w->grdItemList_EnterCell();
        modals->next([answer](QDialog& d) {
            answer(d);
            return int(QDialog::Accepted);
        });
        return w->commitQuantity(QString::fromLatin1(qty));
    };
    EXPECT_FALSE(commit("8", [](QDialog& d) { dynamic_cast<frmOverStock&>(d).imgCancel_Click(); }));
    EXPECT_EQ(g.TextMatrix(1, frmCommEntry::colQty), QStringLiteral("10"));
    EXPECT_EQ(g.TextMatrix(1, frmCommEntry::colChoice), QStringLiteral("Cancel"));

    EXPECT_TRUE(commit("8", [](QDialog& d) { dynamic_cast<frmOverStock&>(d).imgProceed_Click(); }));
    EXPECT_EQ(g.TextMatrix(1, frmCommEntry::colQty), QStringLiteral("8"));
    EXPECT_EQ(g.TextMatrix(1, frmCommEntry::colAmount), QStringLiteral("28.00"));
    EXPECT_EQ(g.TextMatrix(1, frmCommEntry::colChoice), QStringLiteral("Proceed With Transaction"));

    // Substitute: the picker's item takes the line.
    modals->next([](QDialog& d) { dynamic_cast<frmOverStock&>(d).imgFind_Click(); return int(QDialog::Accepted); });
    pickItem("10004");
    w->line(1).stockOnHand = 5;
    g.setRow(1);
    EXPECT_TRUE(w->commitQuantity(QStringLiteral("7")));
    EXPECT_EQ(g.TextMatrix(1, frmCommEntry::colCode), QStringLiteral("10004"));
    EXPECT_EQ(g.TextMatrix(1, frmCommEntry::colCodeAsRequested), QStringLiteral("10001"));
    EXPECT_EQ(g.TextMatrix(1, frmCommEntry::colAmount), QStringLiteral("672.00"));  // 7 x 96

    // 101 units ask the large-quantity question; "change" leaves the line as it was.
    g.setRow(2);
    modals->next([](QDialog& d) { dynamic_cast<frmOverQty&>(d).imgNo_Click(); return int(QDialog::Rejected); });
    EXPECT_FALSE(w->commitQuantity(QStringLiteral("101")));
    EXPECT_EQ(g.TextMatrix(2, frmCommEntry::colQty), QStringLiteral("21"));
    EXPECT_EQ(modals->shown().last(), QStringLiteral("frmOverQty"));

    // The over-stock answer is logged with the posted line.
    messages->clear();
    w->cmdSave_Click();
    EXPECT_FALSE(w->CancelledForm);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE ItemID = '10004' AND CreditMemoNum = '10001'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbPharmaChoiceLog WHERE Choice = 'Find Substitute Drug' AND ItemID = '10004'")),
              1);
}

// A request whose lines are all cancelled is saved without a slip; an empty request saves nothing and says so.
TEST_F(RequestTest, SavesWithoutIssuedLinesPrintNoSlip) {
    start();
    auto w = window(QStringLiteral("2026000102"), QStringLiteral("01"));
    ASSERT_EQ(w->grid()->Rows(), 2);
    w->grid()->setRow(1);
    messages->answer(vbYes);
    w->cmdCancel_Click();
    messages->clear();
    w->cmdPrintSave_Click();
    EXPECT_FALSE(w->CancelledForm);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbPharmaIssuedNumber")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM STATION.tbNurseCommunicationFile WHERE IDNum = '2026000102' "
                                   "AND RecordStatus = 'X'")),
              1);
    EXPECT_TRUE(QDir(PdfFolder()).entryList(QDir::Files).isEmpty());
    // No number was drawn, so none is named: the next save's slip is named once only.
    EXPECT_EQ(messages->texts().join(u'|'), QStringLiteral("Saved Request Under Patient : O'BRIEN, PATRICK J |  ChargeSlip# : "));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvUserLog WHERE LogText = 'Saved Request Under Patient : O''BRIEN, "
                                   "PATRICK J |  ChargeSlip# : '")),
              1);

    auto empty = window(QStringLiteral("2026000102"), QStringLiteral("01"));
    messages->clear();
    empty->cmdSave_Click();
    EXPECT_TRUE(empty->CancelledForm);
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("There is nothing to save.")});
}

// The prescription of the patient's latest slip opens in the report window; a patient without one is told.
// The posted list is opened through the window registry, and a workstation without it is told.
TEST_F(RequestTest, PrescriptionAndPostedList) {
    start();
    auto w = window(QStringLiteral("2026000101"), QStringLiteral("01"));
    // While the request is served, the prescription is the request's.
    w->cmdPrintPrescription_Click();
    EXPECT_EQ(modals->shown().last(), QStringLiteral("frmView"));
    EXPECT_EQ(frmView::Instance().vlRefnum, QStringLiteral("R0001"));
    w->cmdSave_Click();
    const QString slip = w->patInfo(5).trimmed();
    auto again = window(QStringLiteral("2026000101"), QStringLiteral("01"));
    again->cmdPrintPrescription_Click();
    EXPECT_EQ(modals->shown().last(), QStringLiteral("frmView"));
    EXPECT_EQ(frmView::Instance().WhatReport, 102);
    EXPECT_EQ(frmView::Instance().vlRefnum, slip);
    EXPECT_EQ(frmView::Instance().DocCode, QStringLiteral("D001"));

    messages->clear();
    again->cmdPosted_Click();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("The list of posted medicines is not available on this workstation.")});
    QVariantMap asked;
    standIn(QStringLiteral("frmListPosted"), asked);
    again->cmdPosted_Click();
    EXPECT_EQ(asked.value(QStringLiteral("IDNum")), QStringLiteral("2026000101"));
}

// With the hospital's validation on, a supervisor's code and password are asked before posting; the
// approver is stamped on every posted line, and a refusal posts nothing.
TEST_F(RequestTest, ValidationAsksTheSupervisorAndStampsTheApprover) {
    start();
    mdlMain.gHasValidation = true;
    auto signIn = [&](const char* user, const char* password) {
        modals->next([=](QDialog& d) {
            d.findChild<QLineEdit*>(QStringLiteral("txtUserID"))->setText(QString::fromLatin1(user));
            d.findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(QString::fromLatin1(password));
            d.findChild<QPushButton*>(QStringLiteral("cmdEnter"))->click();
            return d.result();
        });
    };
    auto w = window(QStringLiteral("2026000101"), QStringLiteral("01"));
    signIn("9001", "wrong");
    w->cmdSave_Click();
    EXPECT_TRUE(messages->shown(QStringLiteral("Invalid Password.")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard")), 0);
    signIn("9001", "supervisor");
    w->cmdSave_Click();
    EXPECT_FALSE(w->CancelledForm);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE VerifyID = '9001'")), 2);
    mdlMain.gHasValidation = false;
}

// A slip that cannot be printed (its report file is missing) is told; the request stays posted and the
// window closes as served.
TEST_F(RequestTest, APrintingFailureAfterTheSaveLeavesTheRequestPosted) {
    start();
    QFile::remove(programDir.filePath(QStringLiteral("Reports/ChargeSlip.rpt")));
    auto w = window(QStringLiteral("2026000101"), QStringLiteral("01"));
    const QString name = w->patInfo(2).trimmed();
    messages->clear();
    EXPECT_FALSE(rvtest::endsProgram([&] { w->cmdPrintSave_Click(); }));
    const QString slip = conn().scalar(QStringLiteral("SELECT RefNum FROM tbInvStockCard WHERE IdNum = '2026000101'")).toString();
    // The missing file is named, and the confirmation says the request was saved, not printed.
    EXPECT_EQ(messages->texts(),
              (QStringList{QStringLiteral("File %1 does not exists.")
                               .arg(QDir::toNativeSeparators(QDir(ProgramFolder()).filePath(QStringLiteral("ChargeSlip.rpt")))),
                           QStringLiteral("Saved Request Under Patient : ") + name + QStringLiteral(" |  ChargeSlip# : ") + slip}));
    EXPECT_FALSE(w->CancelledForm);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE IdNum = '2026000101'")), 2);
}

// With cancel reasons on, cancelling asks for the reason first: an empty one is refused, blanks are a
// reason; the reason is kept with the cancelled request line when the request is saved.
TEST_F(RequestTest, CancelWithAReason) {
    start(QStringLiteral("SIRH"), QStringLiteral("INSERT INTO tbPharmaSwitch (IDKey, KeyValue) VALUES ('209', 1);"));
    auto w = window(QStringLiteral("2026000101"), QStringLiteral("01"));
    EXPECT_EQ(w->grid()->TextMatrix(0, frmCommEntry::colCancelRemarks), QStringLiteral("Cancel Remarks"));
    w->grid()->setRow(1);
    w->cmdCancel_Click();
    EXPECT_TRUE(messages->boxes().empty());  // the reason frame, no question yet
    auto* reason = w->findChild<QLineEdit*>(QStringLiteral("txtCancelRemarks"));
    w->cmdProceed_Click();
    ASSERT_EQ(messages->boxes().size(), 1u);
    EXPECT_EQ(messages->boxes()[0].text, QStringLiteral("Remarks cannot be save empty. Please enter a Value/Remarks."));
    EXPECT_EQ(messages->boxes()[0].title, QStringLiteral("Error"));
    reason->setText(QStringLiteral("patient's family declined"));
    messages->answer(vbYes);
    w->cmdProceed_Click();
    EXPECT_EQ(w->grid()->TextMatrix(1, frmCommEntry::colCancelRemarks), QStringLiteral("patient's family declined"));
    EXPECT_EQ(w->grid()->TextMatrix(1, frmCommEntry::colDosage), QStringLiteral("CANCELLED"));
    w->cmdSave_Click();
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT CancelRemarks FROM tbPharmaCancelRemarks WHERE ItemID = '10001'")).toString(),
              QStringLiteral("patient's family declined"));
}
