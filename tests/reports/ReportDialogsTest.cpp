/*
 * Tests the report dialogs and the functions that pick their report codes. The pure mappings
 * (reportsRangeCode, dailyReportCode, dateRangeReportCode, locDateRangeOpening,
 * incomeSummarySteps) are checked against case tables. The dialogs are driven through their named
 * child widgets and click handlers against a test hospital, often seeded with kSales. The fixture
 * registers the real dialog windows and answers "frmView" by recording each property map. It fixes
 * both clocks at 6 March 2024 10:00, so default dates and date limits are known. Work prepared per
 * workstation is read back by SessionKey, which follows the host id source.
 */
#include "TestSupport.h"
#include "common/mdlMain.h"
#include "platform/Clock.h"
#include "platform/WindowRegistry.h"
#include "reports/ReportDialogWindows.h"
#include "reports/ReportWork.h"
#include "reports/frmCashReport.h"
#include "reports/frmDispReport.h"
#include "reports/frmLocDateRange.h"
#include "reports/frmPostedDrugs.h"
#include "reports/frmReportFilter.h"
#include "components/libDrug.h"
#include "reports/frmReportDateRange.h"
#include "reports/frmReportEcart.h"
#include "reports/frmReports.h"
#include "reports/frmReportsRange.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace rv;

namespace {

// Cash sales (IdNum CASH) and patient issues on two days, by two encoders.
const char* const kSales = R"SQL(
INSERT INTO tbInvStockCard (SummaryCode, IdNum, ItemID, TransDate, RevenueID, RefNum, Quantity, Amount, NetAmount, UserID, LocationID, InOut)
VALUES ('PH', 'CASH', '10001', '2024-03-04 09:00:00', 'PH', 'SI-1', 2, 20, 20, '1001', '20', 'O'),
       ('PH', 'CASH', '10001', '2024-03-04 23:59:00', 'PH', 'SI-2', 1, 10, 10, '2002', '20', 'O'),
       ('PH', 'CASH', '10002', '2024-03-05 10:00:00', 'PH', 'SI-3', 3, 45, 45, '1001', '20', 'O'),
       ('PH', 'A-1', '10001', '2024-03-04 11:00:00', 'PH', 'CS-1', 4, 40, 40, '1001', '20', 'I'),
       ('PH', 'O-1', '10002', '2024-03-05 12:00:00', 'PH', 'CS-2', 5, 75, 75, '1001', '20', 'O'),
       ('PC', 'A-1', '10001', '2024-03-05 13:00:00', 'PH', 'CM-1', 1, 10, 10, '1001', '20', 'I');
)SQL";

// Session fixture for the dialog tests: "frmView" openings are collected in opened, and both
// clocks are pinned.
class ReportDialogsTest : public rvtest::SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        registerReportDialogWindows();
        // The report window is answered here: each opening is recorded with its properties.
        registerWindow(QStringLiteral("frmView"), [this](const QVariantMap& p) {
            opened.push_back(p);
            return WindowResult{};
        });
        // Both the workstation and the server clock give 6 March 2024. The maximum dates and
        // default end dates ("03/06/2024") expected below come from this.
        setWorkstationClock([] { return QDateTime(QDate(2024, 3, 6), QTime(10, 0)); });
        db::setServerClock([] { return QDateTime(QDate(2024, 3, 6), QTime(10, 0)); });
    }
    void TearDown() override {
        clearWindows();
        SessionTest::TearDown();
    }
    // A missing child is reported as a failure naming the widget, and nullptr is returned to the
    // caller.
    template <class T>
    T* child(QWidget& w, const char* name) {
        T* c = w.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // Returns an empty map when nothing opened, so lookups give invalid values and lastCode gives
    // 0 instead of reading back() of an empty vector.
    QVariantMap last() const { return opened.empty() ? QVariantMap() : opened.back(); }
    // The report code handed to frmView travels under the "WhatReport" key.
    int lastCode() const { return last().value(QStringLiteral("WhatReport")).toInt(); }
    // Rows of the income summary kept for a workstation: (period start, section, item, quantity).
    QStringList summaryOf(const QString& host) {
        QStringList out;
        const db::Recordset rs = conn().query(QStringLiteral("SELECT PeriodStart, Section, ItemID, Quantity FROM tbPharmaIncomeSummary "
                                                             "WHERE SessionKey = ? ORDER BY Section, ItemID"),
                                              {host});
        for (const auto& r : rs.rows())
            out << QStringLiteral("%1 %2 %3 %4").arg(r[0].toString(), r[1].toString(), r[2].toString()).arg(r[3].toDouble());
        return out;
    }
    // Every "frmView" opening since the last clear, oldest first.
    std::vector<QVariantMap> opened;
};

// Each row maps report type, shift, summary and client to a code. Type 1 gives 61 for "FAYR" and
// "NOXEL" and 6 otherwise, and lowercase "fayr" gives 6, so the client comparison is
// case-sensitive. For type 8, shift alone gives 38, summary with or without shift gives 48, and
// neither gives 29. Types 92 and 93 keep their own numbers.
TEST(ReportCodes, DateRangeChooserMapsNumberShiftAndSummary) {
    struct Case {
        int type;
        bool shift, summary;
        const char* client;
        int code;
    };
    const Case cases[] = {
        {1, false, false, "", 6},      {1, false, false, "XEB", 6},  {1, false, false, "FAYR", 61},
        {1, false, false, "NOXEL", 61}, {1, false, false, "fayr", 6}, {2, false, false, "", 25},
        {4, true, true, "", 31},       {8, false, false, "", 29},    {8, true, false, "", 38},
        {8, true, true, "", 48},       {8, false, true, "", 48},     {9, false, false, "", 39},
        {9, true, false, "", 40},      {10, true, false, "", 42},    {11, false, false, "", 43},
        {11, true, false, "", 44},     {12, false, false, "", 45},   {12, true, false, "", 46},
        {13, false, false, "", 47},    {17, false, false, "", 68},   {21, false, false, "", 73},
        {22, false, false, "", 78},    {24, false, false, "", 97},   {92, true, false, "", 92},
        {93, false, false, "", 93},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reportsRangeCode(c.type, c.shift, c.summary, QString::fromLatin1(c.client)), c.code)
            << c.type << " shift " << c.shift << " summary " << c.summary << " " << c.client;
}

// Checks that dailyReportCode returns the daily code and reports, through a bool pointer, whether
// the shift goes with it. Type 12 gives 64 whether per shift or not. Type 13 and type 0 give 0.
TEST(ReportCodes, DailyChooserAndDateRangeDialog) {
    struct Daily {
        int type;
        bool perShift;
        int code;
        bool withShift;
    };
    const Daily daily[] = {{1, false, 4, false},  {1, true, 34, true},   {2, true, 2, false},  {3, false, 14, false},
                           {4, true, 36, true},   {4, false, 5, false},  {5, true, 8, false},  {6, true, 35, true},
                           {6, false, 27, false}, {7, true, 37, true},   {7, false, 28, false}, {8, false, 13, false},
                           {11, true, 60, false}, {12, false, 64, true}, {12, true, 64, true}, {13, false, 0, false},
                           {0, true, 0, false}};
    for (const Daily& d : daily) {
        // The out flag starts as the opposite of the expected value, so the check proves the
        // function writes it in every case rather than leaving it as it was.
        bool withShift = !d.withShift;
        EXPECT_EQ(dailyReportCode(d.type, d.perShift, &withShift), d.code) << d.type << " " << d.perShift;
        EXPECT_EQ(withShift, d.withShift) << d.type << " " << d.perShift;
    }
    struct Range {
        int type;
        bool summary;
        int code;
    };
    // The summary flag picks between paired codes, e.g. type 1 gives 55 with summary and 54
    // without. Type 7 with summary gives 0.
    const Range ranges[] = {{1, true, 55}, {1, false, 54}, {2, true, 52}, {2, false, 53}, {3, true, 51}, {3, false, 50},
                            {4, true, 62}, {5, true, 63},  {6, false, 77}, {7, true, 0}};
    for (const Range& r : ranges) EXPECT_EQ(dateRangeReportCode(r.type, r.summary), r.code) << r.type << " " << r.summary;
}

// Checks what locDateRangeOpening picks from menu text and client: report type, caption, whether
// the location is hidden, and whether classification is shown. "Consumption Report" for "SIRH"
// gives type 0, so no location dialog is described for that client.
TEST(ReportCodes, LocationDialogOpeningsByClient) {
    struct Case {
        const char* menu;
        const char* client;
        int type;
        const char* caption;
        bool hideLocation, classification;
    };
    const Case cases[] = {
        {"Fast Moving Drugs Summary", "SIRH", 83, "", false, false},
        {"Fast Moving Drugs Summary", "ZOT", 88, "Fast Moving Drugs", true, false},
        {"Fast Moving Drugs Summary", "K7TE", 83, "Fast Moving Drugs", true, false},
        {"Fast Moving Drugs by Classification", "WOXEN", 84, "", true, false},
        {"Slow Moving Drugs Summary", "WOXEN", 89, "Slow Moving Drugs", true, false},
        {"Slow Moving Drugs Summary", "", 85, "", false, false},
        {"Slow Moving Drugs by Classification", "K7TE", 86, "", false, false},
        {"Expiring Drugs", "", 90, "Expiring Drugs", true, false},
        {"Consumption Report", "ZOT", 91, "", false, true},
        {"Consumption Report", "SIRH", 0, "", false, false},
    };
    for (const Case& c : cases) {
        const LocDateRangeOpening o = locDateRangeOpening(QString::fromLatin1(c.menu), QString::fromLatin1(c.client));
        EXPECT_EQ(o.reportType, c.type) << c.menu << " " << c.client;
        EXPECT_EQ(o.caption, QString::fromLatin1(c.caption)) << c.menu << " " << c.client;
        EXPECT_EQ(o.hideLocation, c.hideLocation) << c.menu << " " << c.client;
        EXPECT_EQ(o.classification, c.classification) << c.menu << " " << c.client;
    }
}

// Checks that incomeSummarySteps builds an ordered list of stored-procedure steps per client.
// Clearing steps carry no parameters and loading steps carry the start/end pair. The comparison is
// vector equality, so order counts: for "SIRH", two clearing steps come before its single load.
TEST(ReportCodes, IncomeSummaryStatementsPerClient) {
    const QVariantList p{QStringLiteral("03/01/2024"), QStringLiteral("03/31/2024")};
    struct Case {
        const char* client;
        std::vector<std::pair<const char*, bool>> steps;  // procedure, takes the period
    };
    const Case cases[] = {
        {"FAYR", {{"PharmaIncomeSummary_Delete_Ver1", false}, {"PharmaIncomeSummary_Load_Ver1", true}, {"PharmaIncomeSummary_Load_Two_Ver1", true}}},
        {"NOXEL", {{"PharmaIncomeSummary_Clear", false}, {"PharmaIncomeSummary_Load_InAndOut", true}, {"PharmaIncomeSummary_Load_Cash", true}}},
        {"XEB", {{"PharmaIncomeSummary_Delete", false}, {"PharmaIncomeSummary_Load", true}, {"PharmaIncomeSummary_Load_Two", true}}},
        {"SIRH", {{"Pharma_IncomeSummaryDeleteCash", false}, {"PharmaIncomeSummary_Delete", false}, {"PharmaIncomeSummary_Load", true}}},
    };
    for (const Case& c : cases) {
        std::vector<WorkStep> expected;
        for (const auto& [name, period] : c.steps) expected.push_back({QString::fromLatin1(name), period ? p : QVariantList{}});
        // Compares whole WorkStep vectors, so name, parameters and order must all match.
        EXPECT_EQ(incomeSummarySteps(QString::fromLatin1(c.client), p[0].toString(), p[1].toString()), expected) << c.client;
    }
}

// Two workstations prepare the same client's summary for different days under their own host ids.
// Each one's rows are read back by SessionKey to show that they do not mix.
TEST_F(ReportDialogsTest, IncomeSummaryOfTwoWorkstationsStaysApartAndAFailedLoadKeepsTheEarlierFigures) {
    openHospital(QString::fromLatin1(kSales));
    // The host id is switched before the steps run, so the rows they write carry that
    // workstation's key.
    auto prepare = [&](const QString& host, const QString& client, const char* s, const char* e) {
        db::setHostIdSource([host] { return host; });
        runWorkSteps(conn(), incomeSummarySteps(client, QString::fromLatin1(s), QString::fromLatin1(e)));
    };
    prepare(QStringLiteral("WS-A"), QStringLiteral("XEB"), "03/04/2024", "03/04/2024");
    prepare(QStringLiteral("WS-B"), QStringLiteral("XEB"), "03/05/2024", "03/05/2024");
    // The whole of the 4th (the 23:59 sale too) for A; the 5th, a return counted back, for B.
    EXPECT_EQ(summaryOf(QStringLiteral("WS-A")),
              QStringList({"03/04/2024 CASH 10001 3", "03/04/2024 IPD 10001 4"}));
    // For B: CASH is SI-3's 3. The PC row CM-1 of quantity 1 is counted as -1. O-1's 5 (CS-2) is
    // the OPD line.
    EXPECT_EQ(summaryOf(QStringLiteral("WS-B")),
              QStringList({"03/05/2024 CASH 10002 3", "03/05/2024 IPD 10001 -1", "03/05/2024 OPD 10002 5"}));

    // A preparation whose load fails leaves A's figures as they were: the clearing is undone with it.
    rvtest::failInserts(conn(), QStringLiteral("INVENTORY"), QStringLiteral("tbPharmaIncomeSummary"), QStringLiteral("disk full"));
    EXPECT_ANY_THROW(prepare(QStringLiteral("WS-A"), QStringLiteral("XEB"), "03/05/2024", "03/05/2024"));
    // Failing inserts are turned off before the SIRH preparation below, which must be able to
    // write.
    rvtest::stopFailingInserts(conn(), QStringLiteral("INVENTORY"), QStringLiteral("tbPharmaIncomeSummary"));
    EXPECT_EQ(summaryOf(QStringLiteral("WS-A")),
              QStringList({"03/04/2024 CASH 10001 3", "03/04/2024 IPD 10001 4"}));

    // Another client's set clears only the cash part first, then everything of its own, then loads.
    prepare(QStringLiteral("WS-A"), QStringLiteral("SIRH"), "03/05/2024", "03/05/2024");
    EXPECT_EQ(summaryOf(QStringLiteral("WS-A")), QStringList({"03/05/2024 IPD 10001 -1", "03/05/2024 OPD 10002 5"}));
    // B's three rows from its own preparation are untouched by A's runs.
    EXPECT_EQ(summaryOf(QStringLiteral("WS-B")).size(), 3);
}

// A hospital of an earlier version, whose reports' view of the stock card lacks the corrections: the next
// open makes the view again, which counts a correction (PostOrReturn 3) as a credit of its day, and the
// workstations read it as before.
TEST_F(ReportDialogsTest, AnEarlierVersionsViewOfTheStockCardIsMadeAgainAtTheNextOpen) {
    // The extra stock-card row is the correction: quantity 1, amount 15, PostOrReturn 3, credit
    // memo AS-1, with no SummaryCode.
    openHospital(QString::fromLatin1(kSales) +
                 QStringLiteral("INSERT INTO tbInvStockCard (SummaryCode, IdNum, ItemID, TransDate, RefNum, Quantity, Amount, UserID, "
                                "LocationID, InOut, PostOrReturn, CreditMemoNum) VALUES (NULL, 'O-1', '10002', '2024-03-05 15:00:00', "
                                "'CS-2', 1, 15, '1001', '20', 'O', 3, 'AS-1');"));
    // On a server database, the owner of the "inventory" schema is looked up in the PostgreSQL
    // catalogue, and the view is dropped and remade under that role. RESET ROLE returns to the
    // test's own role afterwards.
    const bool server = rvtest::onServer();
    // Made as the schemas' owner, as an earlier version's set-up made it.
    const QString owner = server ? conn().scalar(QStringLiteral("SELECT pg_get_userbyid(nspowner) FROM pg_namespace WHERE nspname = 'inventory'"))
                                       .toString()
                                 : QString();
    if (server) conn().execute(QStringLiteral("SET ROLE \"%1\"").arg(owner));
    conn().execute(QStringLiteral("DROP VIEW INVENTORY..vwInvSaleLine"));
    // This view has no Adjusted column and fixes Returns at 0, so the correction query below
    // cannot run against it as it stands.
    conn().execute(QStringLiteral(
        "CREATE VIEW INVENTORY..vwInvSaleLine AS SELECT s.SequenceNumber AS SequenceNumber, CASE WHEN s.SummaryCode = 'PC' OR "
        "COALESCE(s.PostOrReturn, 0) = 2 THEN 1 ELSE 0 END AS Returned, s.Amount AS LineNet, s.Quantity AS Quantity, s.Amount AS Amount, "
        "s.Amount AS Charges, 0 AS Returns, 0 AS Discount, s.Amount AS Net FROM INVENTORY..tbInvStockCard s"));
    if (server) conn().execute(QStringLiteral("RESET ROLE"));
    // Selects the Adjusted column that only the remade view has, joined to the AS-1 correction
    // row.
    const QString correction = QStringLiteral("SELECT v.Adjusted AS Adjusted, v.Quantity AS Quantity, v.Returns AS Returns, v.Net AS Net "
                                              "FROM vwInvSaleLine v JOIN tbInvStockCard s ON s.SequenceNumber = v.SequenceNumber "
                                              "WHERE s.CreditMemoNum = 'AS-1'");

    // A fresh connection with its own Workstation name is the "next open" that is expected to make
    // the view again.
    auto later = db::Connection::open(hospital->connectionString() + QStringLiteral(";Workstation=LATER"));
    const db::Recordset rs = later->query(correction);
    ASSERT_EQ(rs.RecordCount(), 1);
    // The correction of quantity 1 and amount 15 is expected back as Adjusted 1, Quantity -1,
    // Returns 15 and Net -15.
    EXPECT_EQ(rs.number(QStringLiteral("Adjusted")), 1);
    EXPECT_EQ(rs.number(QStringLiteral("Quantity")), -1);
    EXPECT_EQ(Currency::fromVariant(rs.value(QStringLiteral("Returns"))).toString(), QStringLiteral("15"));
    EXPECT_EQ(Currency::fromVariant(rs.value(QStringLiteral("Net"))).toString(), QStringLiteral("-15"));
    later->close();
    // On a server, a workstation login must also be able to read the remade view and get the same
    // single row.
    if (server) {
        rvtest::WorkstationLogin login(*hospital);
        auto ws = db::Connection::open(login.cs);
        EXPECT_EQ(ws->query(correction).RecordCount(), 1);
        ws->close();
    }
}

// For each client the dialog prepares the income summary before opening frmView. "FAYR" expects
// code 61 and leaves four summary rows under WS-TEST; "SIRH" expects code 6 and two rows. The
// start date is set to 4 March; the end stays at the pinned today.
TEST_F(ReportDialogsTest, IncomeSummaryDialogPreparesThenOpensTheClientsCode) {
    openHospital(QString::fromLatin1(kSales));
    for (const char* client : {"FAYR", "SIRH"}) {
        mdlMain.gClientCode = QString::fromLatin1(client);
        // A fresh dialog per client, with the report type set before Load, as every dialog test
        // here does.
        frmReportsRange d;
        d.setReportType(1);
        d.Load();
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Income Summary Report"));
        EXPECT_FALSE(child<QCheckBox>(d, "chkType")->isHidden());
        child<QDateEdit>(d, "dpStartDate")->setDate(QDate(2024, 3, 4));
        d.cmdGenerate_Click();
        EXPECT_EQ(lastCode(), std::string(client) == "FAYR" ? 61 : 6);
        EXPECT_EQ(last().value("StartDate").toString(), QStringLiteral("03/04/2024"));
        EXPECT_EQ(last().value("ReportType").toInt(), 1);
        EXPECT_EQ(summaryOf(QStringLiteral("WS-TEST")).size(), std::string(client) == "FAYR" ? 4 : 2) << client;
    }
}

// Inserts employee 2002 with a NULL first name and classification 7, so the dispenser and class
// combos have one real entry each. Each case sets the per-shift, summary, dispenser and class
// controls and checks the code and values handed to frmView.
TEST_F(ReportDialogsTest, DateRangeChooserHandsOverShiftDispenserAndClassification) {
    openHospital(QStringLiteral(
        "INSERT INTO PASSWORD..tbpasswordmain (EmployeeId, departmentid, LastName, FirstName) VALUES ('2002', '15', 'REYES', NULL);\n"
        "INSERT INTO tbInvClassification (ItemClassificationID, ItemClassificationName) VALUES ('7', 'VITAMINS');"));
    struct Case {
        const char* client;
        bool perShift, summary, dispenserShown, allClasses;
        int shiftIndex, dispenserIndex, classIndex;
        int code;
        const char* shift;
        const char* dispenser;
        const char* classification;
    };
    // Read the cases this way. Shift index 1 or 2 gives "2" or "3". Dispenser index 0 is "(ALL
    // USERS)" and sends "", and index 1 sends "2002" only while the frame is visible. For "SIRH"
    // the class is always "%". For "TORVI" it is "7" when picked, "%" when all classes are ticked,
    // and "" when neither.
    const Case cases[] = {
        // Unchecked "PER SHIFT": the chosen shift stays behind.
        {"SIRH", false, false, true, false, 1, 1, -1, 29, "", "2002", "%"},
        {"SIRH", true, false, true, false, 1, 0, -1, 38, "2", "", "%"},
        {"SIRH", true, false, false, false, -1, 1, -1, 38, "", "", "%"},
        {"SIRH", true, true, false, false, 2, -1, -1, 48, "3", "", "%"},
        {"TORVI", false, false, false, false, -1, -1, 0, 29, "", "", "7"},
        {"TORVI", false, false, false, true, -1, -1, 0, 29, "", "", "%"},
        {"TORVI", false, false, false, false, -1, -1, -1, 29, "", "", ""},
    };
    for (const Case& c : cases) {
        mdlMain.gClientCode = QString::fromLatin1(c.client);
        frmReportsRange d;
        d.setReportType(8);
        d.Load();
        child<QWidget>(d, "fraDispenser")->setVisible(c.dispenserShown);
        child<QCheckBox>(d, "chkShift")->setChecked(c.perShift);
        // setChecked does not emit clicked, so the click handlers are called directly to apply the
        // box's effect on the other controls.
        d.chkShift_Click();
        child<QCheckBox>(d, "chkSummary")->setChecked(c.summary);
        child<QComboBox>(d, "cboShift")->setCurrentIndex(c.shiftIndex);
        auto* disp = child<QComboBox>(d, "cboDispenser");
        EXPECT_EQ(disp->itemText(0), QStringLiteral("(ALL USERS)"));
        EXPECT_EQ(disp->itemText(1), QStringLiteral("REYES,"));  // no first name: the rest of it stands
        disp->setCurrentIndex(c.dispenserIndex);
        child<QCheckBox>(d, "chkClass")->setChecked(c.allClasses);
        d.chkClass_Click();
        // Picks classification 7 by its item data rather than by position; -1 clears the
        // selection.
        child<QComboBox>(d, "cboClass")->setCurrentIndex(c.classIndex >= 0 ? child<QComboBox>(d, "cboClass")->findData("7") : -1);
        d.cmdGenerate_Click();
        const QString what = QStringLiteral("%1 shift %2 summary %3").arg(c.client).arg(c.perShift).arg(c.summary);
        EXPECT_EQ(lastCode(), c.code) << what.toStdString();
        EXPECT_EQ(last().value("Shift").toString(), QString::fromLatin1(c.shift)) << what.toStdString();
        EXPECT_EQ(last().value("DispenserCode").toString(), QString::fromLatin1(c.dispenser)) << what.toStdString();
        EXPECT_EQ(last().value("ItemClassificationID").toString(), QString::fromLatin1(c.classification)) << what.toStdString();
        // Every case expects IN_OR_OUT 1.
        EXPECT_EQ(last().value("IN_OR_OUT").toInt(), 1);
    }
}

// Shows that the cash report writes only rows keyed by this workstation, and that regenerating
// replaces them. The cash lambda lists the RefNums in Pharma_IncomeCash for one SessionKey.
TEST_F(ReportDialogsTest, CashReportLoadsOnlyThisWorkstationsDayAndEncoder) {
    openHospital(QString::fromLatin1(kSales));
    auto cash = [&](const QString& host) {
        QStringList out;
        const db::Recordset rs =
            conn().query(QStringLiteral("SELECT RefNum FROM Pharma_IncomeCash WHERE SessionKey = ? ORDER BY RefNum"), {host});
        for (const auto& r : rs.rows())
            out << r[0].toString();
        return out;
    };
    // Another workstation's preparation of another day.
    db::setHostIdSource([] { return QStringLiteral("WS-OTHER"); });
    // WS-OTHER's preparation of the 5th leaves SI-3 under its own key before WS-TEST starts.
    runWorkSteps(conn(), cashIncomeSteps(true, QStringLiteral("03/05/2024"), QString()));
    db::setHostIdSource([] { return QStringLiteral("WS-TEST"); });

    frmCashReport d;
    d.setReportType(1);
    d.Load();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Daily Income Report"));
    EXPECT_TRUE(child<QRadioButton>(d, "optCurrent")->isChecked());
    // The date cannot go past the pinned today.
    EXPECT_EQ(child<QDateEdit>(d, "dpReportDate")->maximumDate(), QDate(2024, 3, 6));
    child<QDateEdit>(d, "dpReportDate")->setDate(QDate(2024, 3, 4));
    d.cmdGenerate_Click();
    EXPECT_EQ(lastCode(), 30);
    EXPECT_EQ(last().value("ReportDate").toDate(), QDate(2024, 3, 4));
    // SI-2 is also a cash sale of the 4th, but encoded by 2002, and it is left out. With the
    // current option only SI-1 comes in.
    EXPECT_EQ(cash(QStringLiteral("WS-TEST")), QStringList({"SI-1"}));

    // Generating again replaces this workstation's rows; the other workstation's stay.
    child<QRadioButton>(d, "optAll")->setChecked(true);
    d.cmdGenerate_Click();
    // The all option opens code 29 for the single chosen day and brings in SI-2 as well.
    EXPECT_EQ(lastCode(), 29);
    EXPECT_EQ(last().value("StartDate").toString(), QStringLiteral("03/04/2024"));
    EXPECT_EQ(last().value("EndDate").toString(), QStringLiteral("03/04/2024"));
    EXPECT_EQ(cash(QStringLiteral("WS-TEST")), QStringList({"SI-1", "SI-2"}));
    EXPECT_EQ(cash(QStringLiteral("WS-OTHER")), QStringList({"SI-3"}));

    // Any other kind does nothing.
    opened.clear();
    // Report type 2 gets its own title, but generating opens no report.
    frmCashReport other;
    other.setReportType(2);
    other.Load();
    other.cmdGenerate_Click();
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(other.windowTitle(), QStringLiteral("Cash Daily Income Report"));
}

// Checks what the smaller dialogs hand over: the e-cart dialog, the daily chooser, the date-range
// dialog, the dispenser report, and the location dialog opened through the registry.
TEST_F(ReportDialogsTest, SmallDialogsHandOverTheirChoices) {
    openHospital(QStringLiteral("INSERT INTO tbInvLocation (LocationID, Location) VALUES ('20', 'MAIN PHARMACY'), ('17', 'MAC PHARMACY');"));
    {
        frmReportEcart d;
        d.Load();
        EXPECT_TRUE(child<QRadioButton>(d, "optPType_0")->isChecked());
        EXPECT_EQ(child<QDateEdit>(d, "dpStartDate")->date(), QDate(2024, 3, 6));
        child<QRadioButton>(d, "optPType_2")->setChecked(true);
        child<QDateEdit>(d, "dpStartDate")->setDate(QDate(2024, 1, 5));
        d.cmdGenerate_Click();
        // The third patient-type option sends "OPD", and the end date defaults to the pinned
        // today.
        EXPECT_EQ(lastCode(), 80);
        EXPECT_EQ(last().value("PatientType").toString(), QStringLiteral("OPD"));
        EXPECT_EQ(last().value("StartDate").toString(), QStringLiteral("01/05/2024"));
        EXPECT_EQ(last().value("EndDate").toString(), QStringLiteral("03/06/2024"));
        // A period that ends before it starts is refused and opens nothing.
        opened.clear();
        child<QDateEdit>(d, "dpStartDate")->setDate(QDate(2024, 3, 6));
        child<QDateEdit>(d, "dpEndDate")->setDate(QDate(2024, 3, 5));
        d.cmdGenerate_Click();
        EXPECT_TRUE(opened.empty());
        // The refusal is shown as a message, and nothing is added to opened.
        EXPECT_TRUE(messages->shown(QStringLiteral("Invalid report period...")));
    }
    {
        frmReports d;
        d.setReportType(12);
        d.Load();
        child<QComboBox>(d, "cboShift")->setCurrentIndex(1);
        d.cmdGenerate_Click();
        // Type 12 ticks "Shift" by itself and sends the shift as index + 1, here "2", matching
        // dailyReportCode's 64 with the shift.
        EXPECT_EQ(lastCode(), 64);
        EXPECT_EQ(last().value("Shift").toString(), QStringLiteral("2"));
        EXPECT_TRUE(child<QCheckBox>(d, "chkShift")->isChecked());
        EXPECT_EQ(last().value("ReportDate").toDate(), QDate(2024, 3, 6));
        frmReports daily;
        daily.setReportType(4);
        daily.Load();
        daily.cmdGenerate_Click();
        // Type 4 without a shift gives code 5 and no Shift key at all, as dailyReportCode(4,
        // false) says.
        EXPECT_EQ(lastCode(), 5);
        EXPECT_FALSE(last().contains("Shift"));
    }
    {
        frmReportDateRange d;
        d.setReportType(2);
        d.Load();
        EXPECT_EQ(child<QDateEdit>(d, "dpEndDate")->maximumDate(), QDate(2024, 3, 6));
        child<QCheckBox>(d, "chkSummary")->setChecked(true);
        d.cmdGenerate_Click();
        // Type 2 with summary ticked gives 52, as dateRangeReportCode(2, true) says.
        EXPECT_EQ(lastCode(), 52);
    }
    {
        frmDispReport d;
        d.Load();
        EXPECT_TRUE(child<QWidget>(d, "dpEndDate")->isHidden());
        EXPECT_EQ(child<QRadioButton>(d, "optFirst")->text(), QStringLiteral("7 am - 3 pm"));  // no shift names set here
        // Spaces around the typed code are dropped: "2002" is sent.
        child<QLineEdit>(d, "txtIssued")->setText(QStringLiteral(" 2002 "));
        child<QCheckBox>(d, "chkShift")->setChecked(true);
        d.chkShift_Click();
        d.cmdGenerate_Click();
        EXPECT_EQ(lastCode(), 11);
        EXPECT_EQ(last().value("DispenserCode").toString(), QStringLiteral("2002"));
        // With the shift ticked and no other shift chosen, "1" is sent.
        EXPECT_EQ(last().value("Shift").toString(), QStringLiteral("1"));
        child<QCheckBox>(d, "chkShift")->setChecked(false);
        d.chkShift_Click();
        child<QRadioButton>(d, "optDaily_1")->setChecked(true);
        // Choosing the range shows the end date, and generating then gives 20 with no shift and
        // the pinned today as start.
        d.optDaily_Click(1);
        EXPECT_FALSE(child<QWidget>(d, "dpEndDate")->isHidden());
        d.cmdGenerate_Click();
        EXPECT_EQ(lastCode(), 20);
        EXPECT_EQ(last().value("Shift").toString(), QString());
        EXPECT_EQ(last().value("StartDate").toString(), QStringLiteral("03/06/2024"));
    }
    {
        // Through the registry, as the console opens it: the caller's control settings after the load.
        mdlMain.gClientCode = QStringLiteral("SIRH");
        registerWindow(QStringLiteral("frmView"), [this](const QVariantMap& p) {
            opened.push_back(p);
            return WindowResult{};
        });
        // Answers the next modal dialog: it picks "MAC PHARMACY" (ID 17), presses OK, and checks
        // that the title came from the "Caption" property.
        modals->next([&](QDialog& d) {
            auto* loc = d.findChild<QComboBox*>(QStringLiteral("cbLocation"));
            EXPECT_TRUE(loc->isEnabled());
            loc->setCurrentIndex(loc->findText(QStringLiteral("MAC PHARMACY")));
            d.findChild<QPushButton*>(QStringLiteral("cmdOk"))->click();
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Fast"));
            return 0;
        });
        // Settings passed to openWindow are applied to the dialog after its load.
        openWindow(QStringLiteral("frmLocDateRange"), {{"ReportType", 83}, {"Caption", "Fast"}});
        EXPECT_EQ(lastCode(), 83);
        EXPECT_EQ(last().value("LocationID").toString(), QStringLiteral("17"));
        EXPECT_EQ(last().value("ItemClassificationID").toString(), QStringLiteral("%"));
        mdlMain.gClientCode = QStringLiteral("K7TE");
        // For "K7TE", the location combo is disabled and Label1 hidden. Left untouched, the combo
        // sends location "20".
        modals->next([&](QDialog& d) {
            EXPECT_FALSE(d.findChild<QComboBox*>(QStringLiteral("cbLocation"))->isEnabled());
            EXPECT_TRUE(d.findChild<QWidget*>(QStringLiteral("Label1"))->isHidden());
            d.findChild<QPushButton*>(QStringLiteral("cmdOk"))->click();
            return 0;
        });
        openWindow(QStringLiteral("frmLocDateRange"), {{"ReportType", 84}, {"Label1.Visible", false}, {"cbLocation.Visible", false}});
        EXPECT_EQ(lastCode(), 84);
        EXPECT_EQ(last().value("LocationID").toString(), QStringLiteral("20"));
    }
}


// The drug distribution dialog: a found item goes with its name and stock, a typed change forgets it,
// "all drugs" sends none, the log book asks for its own code.
TEST_F(ReportDialogsTest, PostedDrugsDialogSendsOnlyTheItemItFound) {
    openHospital(QStringLiteral("INSERT INTO tbInvMaster (ItemID, ItemName, ItemDesc) VALUES ('10001', 'PARACETAMOL', '500MG TAB');\n"
                                "INSERT INTO tbInvent (ItemID, LocationID, OnHand) VALUES ('10001', '20', 80);"));
    // The dialog finds drugs through mdlMain.gDrug, so it is given a connection to the test
    // hospital first.
    mdlMain.gDrug = std::make_shared<libDrug::clsDrug>();
    ASSERT_TRUE(mdlMain.gDrug->InitConnection(hospital->connectionString()));
    mdlMain.gLocationID = QStringLiteral("20");
    frmPostedDrugs d;
    d.Load();
    auto* find = child<QLineEdit>(d, "txtFind");
    auto* generate = child<QPushButton>(d, "cmdGenerate");
    EXPECT_FALSE(generate->isEnabled());

    // An unknown code shows a message and leaves Generate disabled.
    find->setText(QStringLiteral("99999"));
    d.cmdFind_Click();
    EXPECT_TRUE(messages->shown(QStringLiteral("Drug code not found!")));
    EXPECT_FALSE(generate->isEnabled());

    find->setText(QStringLiteral("10001"));
    d.cmdFind_Click();
    ASSERT_TRUE(generate->isEnabled()) ;
    child<QDateEdit>(d, "dpStart")->setDate(QDate(2024, 3, 1));
    d.cmdGenerate_Click();
    EXPECT_EQ(lastCode(), 7);
    EXPECT_EQ(last().value("DrugCode").toString(), QStringLiteral("10001"));
    EXPECT_TRUE(last().value("DrugName").toString().startsWith(QStringLiteral("PARACETAMOL")));
    // OnHand is the stock of the item at location 20, where the setup put 80.
    EXPECT_EQ(last().value("OnHand").toString(), QStringLiteral("80"));
    EXPECT_EQ(last().value("StartDate").toString(), QStringLiteral("03/01/2024"));

    // A typed change forgets the item: nothing to report until it is found again.
    QTest::keyClick(find, Qt::Key_2);
    EXPECT_FALSE(generate->isEnabled());

    // With all drugs and the log book ticked, generating is allowed again without a found item and
    // gives code 22 with no drug.
    child<QCheckBox>(d, "chkAll")->setChecked(true);
    d.chkAll_Click();
    child<QCheckBox>(d, "chkLog")->setChecked(true);
    d.cmdGenerate_Click();
    EXPECT_EQ(lastCode(), 22);
    EXPECT_EQ(last().value("DrugCode").toString(), QString());
    EXPECT_EQ(last().value("DrugName").toString(), QString());

    opened.clear();
    // An end before the start opens nothing.
    child<QDateEdit>(d, "dpEnd")->setDate(QDate(2024, 2, 1));
    d.cmdGenerate_Click();
    EXPECT_TRUE(opened.empty()) << "a period ending before it starts opens nothing";
}

// The item filter dialog: the item picked through the look-up and the period go to code 95.
TEST_F(ReportDialogsTest, ReportFilterSendsThePickedItemAndPeriod) {
    openHospital();
    mdlMain.gLocationID = QStringLiteral("20");
    frmReportFilter d;
    d.Load();
    child<QLineEdit>(d, "txtItemCode")->setText(QStringLiteral("PARA"));
    // The look-up dialog is answered by setting mdlMain.gLookupResult and returning 1; the dialog
    // copies that result into the item code field.
    modals->next([](QDialog&) {
        mdlMain.gLookupResult = QStringLiteral("10001");
        return 1;
    });
    d.cmdItemSearch_Click();
    EXPECT_EQ(child<QLineEdit>(d, "txtItemCode")->text(), QStringLiteral("10001"));
    child<QDateEdit>(d, "dpStartDate")->setDate(QDate(2024, 3, 4));
    d.cmdOk_Click();
    EXPECT_EQ(lastCode(), 95);
    EXPECT_EQ(last().value("ItemID").toString(), QStringLiteral("10001"));
    EXPECT_EQ(last().value("StartDate").toString(), QStringLiteral("03/04/2024"));
    // The end date defaults to the pinned today.
    EXPECT_EQ(last().value("EndDate").toString(), QStringLiteral("03/06/2024"));

    // A cancelled look-up keeps what was there.
    modals->next([](QDialog&) {
        mdlMain.gLookupResult = QVariant();
        return 0;
    });
    d.cmdItemSearch_Click();
    EXPECT_EQ(child<QLineEdit>(d, "txtItemCode")->text(), QStringLiteral("10001"));
}

}  // namespace

// "Daily" and "Range (Distribution)" are one choice and the shifts another: with "Shift" ticked, clicking
// the range unticks "Daily", keeps the shift, and Generate opens the Distribution Report of the period.
TEST_F(ReportDialogsTest, DispenserReportRangeAndDailyAreOneChoiceApartFromTheShift) {
    // Uses real click() calls on a shown dialog, so the signals fire instead of the handlers being
    // called directly.
    openHospital();
    frmDispReport d;
    d.Load();
    d.show();
    auto* daily = child<QRadioButton>(d, "optDaily_0");
    auto* range = child<QRadioButton>(d, "optDaily_1");
    child<QLineEdit>(d, "txtIssued")->setText(QStringLiteral("2002"));
    child<QCheckBox>(d, "chkShift")->click();
    child<QRadioButton>(d, "optSecond")->click();
    range->click();
    EXPECT_TRUE(range->isChecked());
    EXPECT_FALSE(daily->isChecked());
    // The second shift stays chosen after the range is clicked, because shift and period are
    // separate groups.
    EXPECT_TRUE(child<QRadioButton>(d, "optSecond")->isChecked());
    EXPECT_FALSE(child<QWidget>(d, "dpEndDate")->isHidden());
    child<QDateEdit>(d, "dpReportDate")->setDate(QDate(2024, 3, 1));
    child<QPushButton>(d, "cmdGenerate")->click();
    // The range gives code 20 with shift "2" and the chosen start date.
    EXPECT_EQ(lastCode(), 20);
    EXPECT_EQ(last().value("Shift").toString(), QStringLiteral("2"));
    EXPECT_EQ(last().value("StartDate").toString(), QStringLiteral("03/01/2024"));

    // Back to the day: the range is unticked and the one-day list opens.
    daily->click();
    EXPECT_FALSE(range->isChecked());
    child<QPushButton>(d, "cmdGenerate")->click();
    // Back on the day the one-day code 11 opens.
    EXPECT_EQ(lastCode(), 11);
}
