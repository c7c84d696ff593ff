/*
 * Drives the stock card and audit trail windows against a seeded hospital database with a fixed
 * clock, and checks what their grids, messages, buttons and printed reports show. The fixture
 * seeds one item's movements at two locations and pins the time to 7 March 2024 11:00. Before each
 * test it resets the shared mdlMain globals: card location 21, rights "A" and no look-up result.
 * Helpers load the window, type item 10001 with a start date, and flatten grid rows into
 * comparable strings. Modal dialogs such as the look-up and the report viewer are handled by
 * callbacks queued with modals->next; these inspect mdlMain.gReport while the viewer is open.
 */
#include "TestSupport.h"
#include "common/PostingLog.h"
#include "common/mdlMain.h"
#include "components/clsCurrentUser.h"
#include "platform/Clock.h"
#include "platform/WindowRegistry.h"
#include "platform/report/ReportObject.h"
#include "printing/ReportSetup.h"
#include "reports/ReportDialogWindows.h"
#include "reports/frmAuditTrail.h"
#include "reports/frmStockCard.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
// The headings and the viewer of the printed card.
#include <QHeaderView>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

using namespace rv;

namespace {

// Item 10001 at the central supply over three days, with rows of another location, another item and
// the day after that must stay out.
const char* const kCard = R"SQL(
INSERT INTO tbInvLocation (LocationID, Location) VALUES ('20', 'MAIN PHARMACY'), ('21', 'CENTRAL SUPPLY');
INSERT INTO tbInvMaster (ItemID, ItemName, ItemDesc, Barcode, Packing, ListCost) VALUES ('10001', 'PARACETAMOL', '500MG TAB', '4800001000011', '100', 3.5), ('10002', 'AMOXICILLIN', '500MG CAP', NULL, NULL, 0);
INSERT INTO tbInvent (ItemID, LocationID, OnHand, AverageCost, Packing, LastInventoryCount) VALUES ('10001', '21', 79, 2.25, NULL, 70), ('10002', '20', 5, 1, NULL, 0);
INSERT INTO tbInvStockCard (SummaryCode, IdNum, ItemID, TransDate, RefNum, CreditMemoNum, Quantity, Amount, UserID, LocationID, Balance)
VALUES ('PH', 'A-1', '10001', '2024-03-04 09:00:00', 'CS-1', NULL, 5, 10, '1001', '21', 95),
       ('PH', 'A-1', '10001', '2024-03-05 08:00:00', 'CS-2', NULL, 10, 20, '1001', '21', 85),
       ('PC', 'A-1', '10001', '2024-03-05 15:00:00', 'CS-2', 'CM-1', 2, 4, '1001', '21', 87),
       ('PH', 'CASH', '10001', '2024-03-06 23:30:00', 'SI-1', NULL, 7, 14, '2002', '21', 80),
       ('PH', 'A-2', '10001', '2024-03-05 10:00:00', 'CS-3', NULL, 1, 2, '1001', '20', 49),
       ('PH', 'A-2', '10002', '2024-03-05 10:00:00', 'CS-3', NULL, 1, 2, '1001', '21', 9),
       ('PH', 'A-2', '10001', '2024-03-07 10:00:00', 'CS-4', NULL, 1, 2, '1001', '21', 79);
)SQL";

// The fixed "now" is the day after the period most tests ask for, so the 7 March row CS-4 can be
// picked but falls outside a 4 to 6 March period.
const QDateTime kNow(QDate(2024, 3, 7), QTime(11, 0));

class StockCardTest : public rvtest::FixedClockHospitalTest {
protected:
    StockCardTest() : FixedClockHospitalTest(QString::fromLatin1(kCard), kNow) {}
    void SetUp() override {
        FixedClockHospitalTest::SetUp();
        // The workstation clock is pinned to the same instant as the base fixture's, so both
        // clocks agree on kNow.
        setWorkstationClock([] { return kNow; });
        // mdlMain is shared global state, so each test starts with location 21 (CENTRAL SUPPLY) as
        // the card's location, rights "A", and no look-up pick left over from an earlier test.
        mdlMain.gStockCardLocationID = QStringLiteral("21");
        mdlMain.gAllowedLocations = QStringLiteral("A");
        mdlMain.gLookupResult = QVariant();
    }
    // Item 10001 from 4 March 2024 typed into the window (validated as leaving the box does, if asked).
    void enterCard(frmStockCard& w, bool validate) {
        w.Load();
        child<QLineEdit>(w, "txtProdCode")->setText(QStringLiteral("10001"));
        // Validation is optional, so callers can check the grid with or without the header having
        // been filled from the code.
        if (validate) w.txtProdCode_Validate();
        child<QDateEdit>(w, "txtStartDate")->setDate(QDate(2024, 3, 4));
    }
    // That card shown in the window's grid.
    void showCard(frmStockCard& w) {
        enterCard(w, false);
        w.cmdOk_Click();
    }
    template <class T>
    T* child(QWidget& w, const char* name) {
        // EXPECT_NE records a failure that names the missing widget but lets the test go on.
        T* c = w.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // The grid's rows as "date | ref | description | in | out | balance".
    static QStringList rows(frmStockCard& w) {
        QStringList out;
        // Joining the six cells of each row lets a whole grid be compared with one QStringList, in
        // grid order.
        for (int r = 0; r < w.rows().rowCount(); ++r)
            out << QStringList{w.rows().text(r, 0), w.rows().text(r, 5), w.rows().text(r, 6), w.rows().text(r, 9),
                               w.rows().text(r, 10), w.rows().text(r, 11)}
                       .join(QStringLiteral(" | "));
        return out;
    }
};

TEST_F(StockCardTest, ListsTheItemsMovementsOfThePeriodWithTheirBalanceInEitherOrder) {
    frmStockCard w;
    w.Load();
    // Before any code is entered, the location comes from gStockCardLocationID ("21"), and neither
    // OK nor Print is enabled.
    EXPECT_EQ(child<QComboBox>(w, "cboLocation")->currentText(), QStringLiteral("CENTRAL SUPPLY"));
    EXPECT_FALSE(child<QPushButton>(w, "cmdOk")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(w, "cmdPRINT")->isEnabled());
    // The end date cannot go past the fixed today of 7 March 2024.
    EXPECT_EQ(child<QDateEdit>(w, "txtEndDate")->maximumDate(), kNow.date());

    // A scanned barcode becomes the item's code and fills the header.
    child<QLineEdit>(w, "txtProdCode")->setText(QStringLiteral("4800001000011"));
    // The barcode matches item 10001's Barcode column. The box is rewritten to the ItemID, and the
    // header is filled from tbInvMaster and from the location 21 row of tbInvent (OnHand 79,
    // AverageCost 2.25, LastInventoryCount 70).
    w.txtProdCode_Validate();
    EXPECT_EQ(child<QLineEdit>(w, "txtProdCode")->text(), QStringLiteral("10001"));
    EXPECT_EQ(child<QLineEdit>(w, "txtProdName")->text(), QStringLiteral("PARACETAMOL 500MG TAB"));
    EXPECT_EQ(child<QLineEdit>(w, "txtOnHand")->text(), QStringLiteral("79"));
    EXPECT_EQ(child<QLineEdit>(w, "txtAveCons")->text(), QStringLiteral("100"));  // the item's packing where the location has none
    EXPECT_EQ(child<QLineEdit>(w, "txtAveCost")->text(), QStringLiteral("2.25"));
    EXPECT_EQ(child<QLineEdit>(w, "txtListCost")->text(), QStringLiteral("3.5"));
    EXPECT_EQ(child<QLineEdit>(w, "txtLastInvCount")->text(), QStringLiteral("70"));

    child<QDateEdit>(w, "txtStartDate")->setDate(QDate(2024, 3, 4));
    child<QDateEdit>(w, "txtEndDate")->setDate(QDate(2024, 3, 6));
    // With 4 to 6 March, the 6 March 23:30 sale is included, so the end day counts up to its end.
    // Balances are the stored Balance values (95, 85, 87, 80), and the PC row shows its credit
    // memo CM-1 as the reference and its quantity as received.
    w.cmdOk_Click();
    // Newest first; the last day's late sale is in, the other location, item and day are out.
    EXPECT_EQ(rows(w), QStringList({"03/06/2024 11:30 PM | SI-1 | Issued | 0 | 7 | 80",
                                    "03/05/2024 03:00 PM | CM-1 | Returned | 2 | 0 | 87",
                                    "03/05/2024 08:00 AM | CS-2 | Issued | 0 | 10 | 85",
                                    "03/04/2024 09:00 AM | CS-1 | Issued | 0 | 5 | 95"}));
    // Print is enabled once rows are shown; it is checked again below for a period that has none.
    EXPECT_TRUE(child<QPushButton>(w, "cmdPRINT")->isEnabled());
    // Column 11, the one rows() reads as the balance, is headed Balance; column 14 is headed User.
    EXPECT_EQ(w.rows().headerData(14, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("User"));
    EXPECT_EQ(w.rows().headerData(11, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Balance"));
    // Row 1 in newest-first order is the CM-1 return; its column 4 carries the full date as a
    // tooltip.
    EXPECT_EQ(w.rows().data(w.rows().index(1, 4), Qt::ToolTipRole).toString(), QStringLiteral("03/05/2024 03:00 PM"));

    child<QRadioButton>(w, "optASC")->click();  // reloads at once
    // Ascending order puts the 4 March issue first and the 6 March late sale last, the reverse of
    // the list above.
    EXPECT_EQ(rows(w).first(), QStringLiteral("03/04/2024 09:00 AM | CS-1 | Issued | 0 | 5 | 95"));
    EXPECT_EQ(rows(w).last(), QStringLiteral("03/06/2024 11:30 PM | SI-1 | Issued | 0 | 7 | 80"));

    // One day only: that day's rows. A reversed period is refused and leaves the grid as it was.
    child<QDateEdit>(w, "txtStartDate")->setDate(QDate(2024, 3, 5));
    child<QDateEdit>(w, "txtEndDate")->setDate(QDate(2024, 3, 5));
    w.cmdOk_Click();
    // Only the CS-2 issue and the CM-1 return fall on 5 March for item 10001 at location 21.
    EXPECT_EQ(w.rows().rowCount(), 2);
    child<QDateEdit>(w, "txtEndDate")->setDate(QDate(2024, 3, 4));
    // The end date is now before the start date: the message is shown, and the two 5 March rows
    // stay in the grid.
    w.cmdOk_Click();
    EXPECT_TRUE(messages->shown(QStringLiteral("Invalid report period...")));
    EXPECT_EQ(w.rows().rowCount(), 2);

    // A period without movements empties the grid and stops printing.
    child<QDateEdit>(w, "txtStartDate")->setDate(QDate(2024, 3, 1));
    child<QDateEdit>(w, "txtEndDate")->setDate(QDate(2024, 3, 2));
    w.cmdOk_Click();
    EXPECT_EQ(w.rows().rowCount(), 0);
    EXPECT_FALSE(child<QPushButton>(w, "cmdPRINT")->isEnabled());
}

TEST_F(StockCardTest, AnUnknownCodeOpensTheLookUpOnceAndNeverLoops) {
    frmStockCard w;
    w.Load();
    struct Case {
        const char* typed;
        const char* picked;  // "" cancels the look-up
        const char* box;
        const char* name;
    };
    // 10002 is not carried at the central supply: no header, and no second look-up either.
    const Case cases[] = {{"ZZZ", "", "", ""}, {"AMOX", "10002", "10002", ""}, {"PARA", "10001", "10001", "PARACETAMOL 500MG TAB"}};
    for (const Case& c : cases) {
        // The name box is cleared each round, so a name filled in by the previous case cannot pass
        // the next check.
        child<QLineEdit>(w, "txtProdName")->clear();
        child<QLineEdit>(w, "txtProdCode")->setText(QString::fromLatin1(c.typed));
        int lookups = 0;
        // The callback counts the look-ups, stores the pick in gLookupResult where the window
        // reads it, and closes the dialog with 0.
        modals->next([&](QDialog&) {
            ++lookups;
            mdlMain.gLookupResult = QString::fromLatin1(c.picked);
            return 0;
        });
        w.txtProdCode_Validate();
        // Activation follows validation, as it would after a real modal closes; the count below
        // shows it opened no second look-up.
        w.Form_Activate();  // the window comes back to the front after the look-up
        EXPECT_EQ(lookups, 1) << c.typed;
        // A cancelled look-up empties the code box; a pick replaces the typed text with the chosen
        // ItemID.
        EXPECT_EQ(child<QLineEdit>(w, "txtProdCode")->text(), QString::fromLatin1(c.box)) << c.typed;
        EXPECT_EQ(child<QLineEdit>(w, "txtProdName")->text(), QString::fromLatin1(c.name)) << c.typed;
    }
}

TEST_F(StockCardTest, LocationsAreCheckedByNameAndRights) {
    frmStockCard w;
    w.Load();
    struct Case {
        const char* name;
        const char* rights;
        const char* type;
        bool ok;
        const char* message;
    };
    // A known name with rights "A" passes, and an unknown name is refused without a message. Empty
    // rights give Unauthorized Access. When location 20 has inventory type "XY", rights "X" pass
    // but "Z" do not; with no type set, "Z" passes.
    const Case cases[] = {{"MAIN PHARMACY", "A", nullptr, true, nullptr},    {"NOWHERE", "A", nullptr, false, nullptr},
                          {"MAIN PHARMACY", "", nullptr, false, "Unauthorized Access..."},
                          {"MAIN PHARMACY", "X", "XY", true, nullptr},      {"MAIN PHARMACY", "Z", "XY", false, "Unauthorized Access..."},
                          {"MAIN PHARMACY", "Z", nullptr, true, nullptr}};
    for (const Case& c : cases) {
        // Messages are cleared so texts() holds only this case's messages.
        messages->clear();
        mdlMain.gAllowedLocations = QString::fromLatin1(c.rights);
        // Each case sets or clears location 20's inventorytype, binding a null QVariant when the
        // case has no type.
        conn().execute(QStringLiteral("UPDATE tbInvLocation SET inventorytype = ? WHERE LocationID = '20'"),
                       {c.type ? QVariant(QString::fromLatin1(c.type)) : QVariant()});
        child<QComboBox>(w, "cboLocation")->setCurrentText(QString::fromLatin1(c.name));
        // Leaving the box runs the check. On success the location's ID 20 becomes the tag and OK
        // is enabled; otherwise the tag is empty and OK is disabled.
        w.cboLocation_LostFocus();
        EXPECT_EQ(w.LocationTag(), c.ok ? QStringLiteral("20") : QString()) << c.name << " " << c.rights;
        EXPECT_EQ(child<QPushButton>(w, "cmdOk")->isEnabled(), c.ok) << c.name << " " << c.rights;
        EXPECT_EQ(messages->texts(), c.message ? QStringList{QString::fromLatin1(c.message)} : QStringList{}) << c.name;
    }
}

TEST_F(StockCardTest, PrintsBothFormsWithTheirValuesByPosition) {
    // Report files are looked for under the program folder, set here to the source tree and reset
    // at the end.
    setProgramFolder(rvtest::sourcePath(QString()));
    frmStockCard w;
    enterCard(w, true);
    child<QDateEdit>(w, "txtEndDate")->setDate(QDate(2024, 3, 6));
    struct Case {
        bool tabular;
        const char* file;
        QVariantList values;
    };
    // Parameters are compared by position. The tabular StockCardReport.rpt takes location, item
    // and both dates as MM/dd/yyyy text. rptStockCard.rpt takes location, both dates as midnight
    // QDateTime values, and the item last.
    const Case cases[] = {
        {true, "StockCardReport.rpt", {"21", "10001", "03/04/2024", "03/06/2024"}},
        {false, "rptStockCard.rpt", {"21", QDateTime(QDate(2024, 3, 4), QTime(0, 0)), QDateTime(QDate(2024, 3, 6), QTime(0, 0)), "10001"}},
    };
    for (const Case& c : cases) {
        child<QCheckBox>(w, "chkTabular")->setChecked(c.tabular);
        modals->next([&](QDialog& viewer) {
            EXPECT_EQ(viewer.windowTitle(), QStringLiteral("Stock Card"));
            auto report = mdlMain.gReport;
            EXPECT_TRUE(report);
            if (!report) return 0;
            EXPECT_TRUE(report->FilePath().endsWith(QString::fromLatin1(c.file)));
            QVariantList given;
            for (auto& f : report->ParameterFields()) given << f.CurrentValue();
            EXPECT_EQ(given, c.values) << c.file;
            EXPECT_EQ(report->recordCount(), 4) << c.file;  // the same four movements as the grid
            EXPECT_GE(report->pageCount(), 1);
            return 0;
        });
        w.cmdPRINT_Click();
        // &c - cases is the case's index, so one viewer has been shown after case 0 and two after
        // case 1. A print that opened no viewer fails here.
        EXPECT_EQ(modals->shown().size(), static_cast<qsizetype>(&c - cases + 1));
    }
    setProgramFolder(QString());
}

// Only what shows is read (bench_stockcard times the same card).
TEST_F(StockCardTest, AnItemWithAHundredThousandMovementsReadsOnlyWhatShows) {
    // The recursive CTE adds 100000 rows for item 10002 at location 21, all at 6 March 08:00. Each
    // has Balance 100000 - i, running from 99999 for i = 1 down to 0 for i = 100000.
    conn().execute(QStringLiteral(
        "INSERT INTO tbInvStockCard (SummaryCode, IdNum, ItemID, TransDate, RefNum, Quantity, UserID, LocationID, Balance) "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
        "SELECT 'PH', 'A-9', '10002', '2024-03-06 08:00:00', 'CS-9', 1, '1001', '21', 100000 - i FROM n"));
    frmStockCard w;
    w.Load();
    // A shown window of fixed size gives the grid a real viewport, whose visible rows are what the
    // page count is measured against.
    w.resize(1000, 600);
    w.show();
    // The pharmacist presses OK in a window that is up: its activation (which checks the code) is not
    // left to arrive while the count waits on a loaded server.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w, 120000));
    child<QLineEdit>(w, "txtProdCode")->setText(QStringLiteral("10002"));
    child<QDateEdit>(w, "txtStartDate")->setDate(QDate(2024, 3, 6));
    w.cmdOk_Click();
    // Pending events are processed and the viewport repainted, so the visible rows have been
    // painted before pagesRead is checked.
    QCoreApplication::processEvents();
    child<QTableView>(w, "grdStock")->viewport()->repaint();
    // The count covers all 100000 movements, even though at most two pages have been read.
    EXPECT_EQ(w.rows().rowCount(), 100000);
    EXPECT_LE(w.rows().pagesRead(), 2);  // only what is on the screen was read
    EXPECT_EQ(w.rows().text(99999, 11), QStringLiteral("99999"));  // the far end is read when reached
}

TEST_F(StockCardTest, AuditTrailListsTheEmployeesLogOnAndLogOff) {
    setProgramFolder(rvtest::sourcePath(QString()));
    // The company name is stored with blanks around it; the report's first parameter expects it
    // trimmed.
    mdlMain.gCompanyName = QStringLiteral(" SAN ISIDRO HOSPITAL ");
    // SaveUserLog runs with the server clock at 08:00 and then at 17:05 on 6 March, which gives
    // the log-on and log-off rows their times.
    db::setServerClock([] { return QDateTime(QDate(2024, 3, 6), QTime(8, 0)); });
    SaveUserLog(QStringLiteral("Login User : TEST USER"));
    db::setServerClock([] { return QDateTime(QDate(2024, 3, 6), QTime(17, 5)); });
    SaveUserLog(QStringLiteral("Logout User : TEST USER"));
    // These three rows must stay out of the 1001 / 6 March / Pharmacy result: another employee,
    // another module and another day.
    conn().execute(QStringLiteral("INSERT INTO tbInvUserLog (EmployeeID, Module, LogText, LogDate) VALUES "
                                  "('2002', 'Pharmacy', 'Login User : OTHER', '2024-03-06 09:00:00'), "
                                  "('1001', 'Billing', 'Posted', '2024-03-06 09:00:00'), "
                                  "('1001', 'Pharmacy', 'Earlier', '2024-03-05 09:00:00')"));
    frmAuditTrail w;
    w.Load();
    EXPECT_FALSE(child<QPushButton>(w, "cmdPRINT")->isEnabled());
    struct Case {
        const char* user;
        QDate start, end;
        const char* message;
        int rows;
    };
    // A row count of -1 means the grid must keep its count from before the case. An empty ID asks
    // for one, and an all-blank ID is ignored without a message. A reversed period is refused, 7
    // March has no rows, and " 1001 " is trimmed and finds the two logs.
    const Case cases[] = {{"", kNow.date(), kNow.date(), "Insert User ID", -1},
                          {"   ", kNow.date(), kNow.date(), nullptr, -1},
                          {"1001", QDate(2024, 3, 6), QDate(2024, 3, 5), "Invalid report period...", -1},
                          {"1001", QDate(2024, 3, 7), QDate(2024, 3, 7), nullptr, 0},
                          {" 1001 ", QDate(2024, 3, 6), QDate(2024, 3, 6), nullptr, 2}};
    for (const Case& c : cases) {
        messages->clear();
        // before keeps the count, so a refused case can show that the grid was left as it was.
        const int before = w.rows().rowCount();
        child<QLineEdit>(w, "txtUserID")->setText(QString::fromLatin1(c.user));
        child<QDateEdit>(w, "txtStartDate")->setDate(c.start);
        child<QDateEdit>(w, "txtEndDate")->setDate(c.end);
        w.cmdShow_Click();
        EXPECT_EQ(messages->texts(), c.message ? QStringList{QString::fromLatin1(c.message)} : QStringList{}) << c.user;
        EXPECT_EQ(w.rows().rowCount(), c.rows < 0 ? before : c.rows) << c.user;
        if (c.rows >= 0) {
            // Print follows each show that ran: it is enabled only when rows were found.
            EXPECT_EQ(child<QPushButton>(w, "cmdPRINT")->isEnabled(), c.rows > 0) << c.user;
        }
    }
    const db::Recordset& rs = w.rows().recordset();
    // The audit trail's dates carry seconds, unlike the stock card grid's.
    EXPECT_EQ(rs.at(0, QStringLiteral("Date")).toString(), QStringLiteral("03/06/2024 08:00:00 AM"));
    EXPECT_EQ(rs.at(0, QStringLiteral("Remarks")).toString(), QStringLiteral("Login User : TEST USER"));
    EXPECT_EQ(rs.at(1, QStringLiteral("Remarks")).toString(), QStringLiteral("Logout User : TEST USER"));

    modals->next([&](QDialog& viewer) {
        EXPECT_EQ(viewer.windowTitle(), QStringLiteral("Audit Trail Logs"));
        QVariantList given;
        for (auto& f : mdlMain.gReport->ParameterFields()) given << f.CurrentValue();
        // The third to sixth parameters are the trimmed user ID, the period as MM/dd/yyyy text,
        // and the module Pharmacy.
        EXPECT_EQ(given, QVariantList({"SAN ISIDRO HOSPITAL", "", "1001", "03/06/2024", "03/06/2024", "Pharmacy"}));
        EXPECT_EQ(mdlMain.gReport->recordCount(), 2);
        // pageTexts(0) is the rendered text of the first page, so this checks that the log-off
        // remark is actually printed.
        EXPECT_TRUE(mdlMain.gReport->pageTexts(0).join(u' ').contains(QStringLiteral("Logout User : TEST USER")));
        return 0;
    });
    w.cmdPRINT_Click();
    EXPECT_EQ(modals->shown().size(), 1);
    setProgramFolder(QString());
}

TEST_F(StockCardTest, OnlyAnEmployeeWithTheRightOpensTheAuditTrail) {
    // Registers the report windows by name, so openWindow can open frmAuditTrail.
    registerReportDialogWindows();
    for (bool right : {false, true}) {
        auto user = std::make_shared<Volmar_User::clsCurrentUser>();
        // The last argument is the right under test; the session uses the hospital's connection
        // for employee 1001.
        user->setSession(hospital->connPtr(), QStringLiteral("1001"), QStringLiteral("TEST USER"), QStringLiteral("Pharmacist"), right);
        mdlMain.gUser = user;
        openWindow(QStringLiteral("frmAuditTrail"));
        int shown = 0;
        // Visible frmAuditTrail windows are counted and closed, so the second round starts with
        // none open.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<frmAuditTrail*>(top) && top->isVisible()) {
                ++shown;
                top->close();
            }
        EXPECT_EQ(shown, right ? 1 : 0);
    }
    clearWindows();
}

}  // namespace

// A month of one item: a receipt, issues, returns and a second receipt, with a sale after the month and no
// stored balances. Each row shows the on-hand after it, in the grid in either order and in both printed
// layouts, where Balance and Clerk are columns of their own.
TEST_F(StockCardTest, RunningBalanceOverAMonthOfIssuesReturnsAndReceipts) {
    setProgramFolder(rvtest::sourcePath(QString()));
    conn().execute(QStringLiteral(
        "INSERT INTO tbInvMaster (ItemID, ItemName, ItemDesc) VALUES ('10003', 'CEFUROXIME', '750MG VIAL');"));
    // Item 10003 has on-hand 85 at location 21, and none of its movements stores a Balance.
    conn().execute(QStringLiteral("INSERT INTO tbInvent (ItemID, LocationID, OnHand) VALUES ('10003', '21', 85)"));
    // RR-1 keeps its received quantity in QuantityRec, while RR-2 keeps it in Quantity with
    // QuantityRec NULL. CS-3 moves nothing and is inserted after the later CS-2 of the same day.
    // CS-4 on 2 March is outside the month.
    conn().execute(QStringLiteral(
        "INSERT INTO tbInvStockCard (SummaryCode, IdNum, ItemID, TransDate, RefNum, Quantity, QuantityRec, UserID, LocationID) VALUES "
        "('RR', '', '10003', '2024-02-01 08:00:00', 'RR-1', 0, 100, '2002', '21'), "
        "('PH', 'A-1', '10003', '2024-02-03 09:00:00', 'CS-1', 10, 0, '1001', '21'), "
        "('PH', 'A-2', '10003', '2024-02-10 14:00:00', 'CS-2', 25, 0, '1001', '21'), "
        "('PH', 'A-3', '10003', '2024-02-10 09:30:00', 'CS-3', 0, 0, '1001', '21'), "
        "('PC', 'A-2', '10003', '2024-02-11 10:00:00', 'CS-2', 5, 0, '1001', '21'), "
        "('RR', '', '10003', '2024-02-20 08:00:00', 'RR-2', 50, NULL, '2002', '21'), "
        "('PH', 'CASH', '10003', '2024-02-28 16:00:00', 'SI-1', 30, 0, '1001', '21'), "
        "('PH', 'A-4', '10003', '2024-03-02 09:00:00', 'CS-4', 5, 0, '1001', '21')"));
    frmStockCard w;
    w.Load();
    child<QLineEdit>(w, "txtProdCode")->setText(QStringLiteral("10003"));
    w.txtProdCode_Validate();
    child<QDateEdit>(w, "txtStartDate")->setDate(QDate(2024, 2, 1));
    child<QDateEdit>(w, "txtEndDate")->setDate(QDate(2024, 2, 29));
    child<QRadioButton>(w, "optASC")->click();
    // The running balance: 100 received, then 100 - 10 = 90, 90 - 0 = 90, 90 - 25 = 65, the return
    // 65 + 5 = 70, the receipt 70 + 50 = 120, and the sale 120 - 30 = 90. Rows follow time, not
    // insertion order.
    const QStringList month{"02/01/2024 08:00 AM | RR-1 | Received | 100 | 0 | 100",
                            "02/03/2024 09:00 AM | CS-1 | Issued | 0 | 10 | 90",
                            "02/10/2024 09:30 AM | CS-3 | Issued | 0 | 0 | 90",
                            "02/10/2024 02:00 PM | CS-2 | Issued | 0 | 25 | 65",
                            "02/11/2024 10:00 AM | CS-2 | Returned | 5 | 0 | 70",
                            "02/20/2024 08:00 AM | RR-2 | Received | 50 | 0 | 120",
                            "02/28/2024 04:00 PM | SI-1 | Issued | 0 | 30 | 90"};
    EXPECT_EQ(rows(w), month);
    EXPECT_EQ(w.rows().text(0, 15), QStringLiteral("RR-1"));  // the receiving report's number
    child<QRadioButton>(w, "optDESC")->click();
    QStringList reversed = month;
    std::reverse(reversed.begin(), reversed.end());
    // Descending order shows the same rows and balances reversed, so each balance belongs to its
    // row, not to its place in the list.
    EXPECT_EQ(rows(w), reversed);

    for (bool tabular : {true, false}) {
        child<QCheckBox>(w, "chkTabular")->setChecked(tabular);
        modals->next([&](QDialog&) {
            auto report = mdlMain.gReport;
            if (!report) return 0;
            QStringList balances;
            for (const auto& l : report->printedLines())
                if (l.kind == ReportObject::PrintedLine::Detail) balances << l.cells.at(l.cells.size() - 2).text;
            EXPECT_EQ(balances, QStringList({"100", "90", "90", "65", "70", "120", "90"})) << tabular;
            // No two items of a line overlap: Balance ends before Clerk begins.
            const auto& def = report->definition();
            // Items in the page header and detail bands count as one line when their tops differ
            // by less than 0.5. Lines are skipped, and an item starting left of another must end
            // no more than 0.01 past the other's left edge.
            for (const auto* band : {&def.pageHeader, &def.detail})
                for (const auto& a : band->items) {
                    for (const auto& b : band->items) {
                        if (&a == &b || a.kind == report::ItemDef::Line || b.kind == report::ItemDef::Line ||
                            std::abs(a.rect.y() - b.rect.y()) >= 0.5)
                            continue;
                        EXPECT_FALSE(a.rect.x() < b.rect.x() && a.rect.right() > b.rect.x() + 0.01)
                            << tabular << ' ' << a.text.toStdString() << " runs into " << b.text.toStdString();
                    }
                }
            return 0;
        });
        w.cmdPRINT_Click();
    }
    setProgramFolder(QString());
}

// The grid's headings and dates are shown whole: no column is narrower than its heading or a date.
TEST_F(StockCardTest, GridColumnsAreWideEnoughForTheirHeadingsAndDates) {
    frmStockCard w;
    showCard(w);
    auto* grid = child<QTableView>(w, "grdStock");
    // Widths are measured in the grid's own font.
    const QFontMetrics fm(grid->font());
    for (int c = 0; c < w.rows().columnCount(); ++c) {
        const QString head = w.rows().headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().trimmed();
        EXPECT_GE(grid->columnWidth(c), fm.horizontalAdvance(head)) << head.toStdString();
    }
    // Columns 0 and 16 hold dates, and the first row's text in each must fit too.
    for (int c : {0, 16}) EXPECT_GE(grid->columnWidth(c), fm.horizontalAdvance(w.rows().text(0, c))) << c;
}

// Each heading shows whole on the screen: it stands at the left of its column, and the column holds the
// heading with its trailing blanks in the header's own font and margins (a centred heading wider than its
// column lost its first letter, "Emp.#" showing as ":mp.#", and "Clerk" its end).
TEST_F(StockCardTest, EachHeadingShowsWholeInTheHeadersFont) {
    frmStockCard w;
    showCard(w);
    auto* grid = child<QTableView>(w, "grdStock");
    QHeaderView* header = grid->horizontalHeader();
    EXPECT_TRUE(header->defaultAlignment() & Qt::AlignLeft);
    const QFontMetrics fm(header->font());
    // PM_HeaderMargin applies on both sides of the text, hence twice.
    const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int c = 0; c < w.rows().columnCount(); ++c) {
        const QString head = w.rows().headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        // The heading is not trimmed here, so its trailing blanks count toward the width it needs.
        EXPECT_GE(header->sectionSize(c), fm.horizontalAdvance(head) + margins) << head.toStdString();
    }
}

// The printed stock card (a landscape page) opens whole in its viewer: the window widens as far as the
// screen allows and zooms out for the rest, so the page is never cut at its right edge.
TEST_F(StockCardTest, ThePrintedPageOpensWholeInItsViewer) {
    setProgramFolder(rvtest::sourcePath(QString()));
    frmStockCard w;
    enterCard(w, true);
    for (const bool tabular : {true, false}) {
        SCOPED_TRACE(tabular ? "tabular" : "card");
        child<QCheckBox>(w, "chkTabular")->setChecked(tabular);
        modals->next([&](QDialog& viewer) {
            // The viewer is shown and events processed, so it has its final size and zoom before
            // the scroll bar is read.
            viewer.show();
            QCoreApplication::processEvents();
            auto* area = viewer.findChild<QScrollArea*>();
            EXPECT_NE(area, nullptr);
            if (area) {
                // A horizontal maximum of 0 means there is nothing to scroll sideways: the whole
                // page width fits.
                EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0) << viewer.width();
            }
            viewer.hide();
            return 0;
        });
        w.cmdPRINT_Click();
    }
    // One viewer was shown for each layout.
    EXPECT_EQ(modals->shown().size(), 2);
    setProgramFolder(QString());
}
