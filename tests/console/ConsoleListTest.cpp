// The console's lists: layouts per category, loaders, search, opening a row, refresh.
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include "ConsoleFixture.h"
#include "database/HospitalDatabase.h"

using namespace rv;

namespace {

// A third admission, requested earliest from station 02, and an out-patient request whose id ends in a digit.
const char* kRequests = R"SQL(
INSERT INTO STATION.tbNurseCommunicationFile (IDNum, HospNum, RevenueID, ItemID, Quantity, RequestNum, StationID,
    DoctorID, Frequency, RequestDate, UserID, RecordStatus)
VALUES ('2026000103', 'H0003', 'PH', '10001', 4, 'R0009', '02', 'D001', 'Q4H', '2026-12-12 06:00:00', 'N05', 'R');
INSERT INTO PATIENT_DATA.tbOutPatient (IDNum, HospNum, AdmDate, ERNum, PatientType, DoctorID)
VALUES ('500009', 'H0001', '2026-12-12 08:30:00', 0, 'O', 'D002');
INSERT INTO STATION.tbNurseCommunicationFile (IDNum, HospNum, RevenueID, ItemID, Quantity, RequestNum, StationID,
    DoctorID, Frequency, RequestDate, UserID, RecordStatus)
VALUES ('500009', 'H0001', 'PH', '10004', 1, 'R0010', '03', 'D002', 'OD', '2026-12-12 11:00:00', 'N03', 'R');
INSERT INTO STATION.tbNurseUnitDose (IDNum, DrugCode, Quantity, StationID, OrderDate, RecordStatus)
VALUES ('2026000101', '10001', 4, '01', '2026-12-12 06:00:00', '');
INSERT INTO STATION.tbNurseUnitDose (IDNum, DrugCode, Quantity, StationID, OrderDate, RecordStatus)
VALUES ('2026000103', '10002', 3, '02', '2026-12-12 05:00:00', 'R');
)SQL";

// One recorded opening: the role of the fake and the property map it was handed.
struct Opened {
    QString window;
    QVariantMap properties;
};

}  // namespace

// `opened` collects every fake opening in order. `onOpen`, when set, runs inside the fake before
// it answers, so a test can change the database as a real entry window would.
class ConsoleListTest : public ConsoleTest {
protected:
    // Every request window records what it was handed and answers as told.
    void fakeWindows(bool saved) {
        for (const char* w : {"frmCommEntry", "frmCommEntryOP", "frmUDEntry", "frmRefill", "frmCommEntryPres",
                              "frmPostReturn", "frmEntryCash"})
            registerWindow(QString::fromLatin1(w), [this, w, saved](const QVariantMap& p) {
                opened.push_back({QString::fromLatin1(w), p});
                if (onOpen) onOpen(p);
                WindowResult r;
                r.cancelledForm = !saved;
                r.entrySaved = saved;
                return r;
            });
    }
    std::vector<Opened> opened;
    std::function<void(const QVariantMap&)> onOpen;
};

TEST_F(ConsoleListTest, RequestListsShowOneRowPerPatientInTheFixedColumns) {
    // Cancelled answers, so nothing here reloads the list.
    fakeWindows(false);
    open(QStringLiteral("SIRH"), QString::fromLatin1(kRequests));
    console->selectNode(QStringLiteral("_1.1"));
    EXPECT_EQ(row(0).mid(0, 4), (QStringList{"Hospital #", "Admission #", "Patient Name", "Room"}));
    // The header plus three in-patients: the demo's 2026000101 and 2026000102, and the third
    // admission from kRequests.
    ASSERT_EQ(grid().Rows(), 4);
    // The whole first row is fixed, all nine columns. Columns 4, 5 and 8 carry values even though
    // they are hidden below.
    EXPECT_EQ(row(1), (QStringList{"H0001", "2026000101", "DELA PAZ, ROSARIO M", "201", "2ND FLOOR WEST WING", "01",
                                   "12/12/2026 08:00", "", "2"}));
    EXPECT_EQ(column(1), (QStringList{"2026000101", "2026000102", "2026000103"})) << "sorted by name";
    // Hidden by zero width, so these columns stay readable by position.
    for (int c : {4, 5, 8}) EXPECT_EQ(grid().ColWidth(c), 0) << c;
    EXPECT_TRUE(grid().isEnabled());
    EXPECT_TRUE(enabled("mnuPending"));

    // The FIFO command steps Sorted: the first click gives 1, the second 2, not back to 0.
    console->mnuFIFO_Click();
    EXPECT_EQ(console->Sorted(), 1);
    // 2026000103, requested at 06:00, is the oldest request and moves to the top.
    EXPECT_EQ(column(1), (QStringList{"2026000103", "2026000101", "2026000102"})) << "oldest request first";
    console->mnuFIFO_Click();
    EXPECT_EQ(console->Sorted(), 2);

    // A key starting with '@' selects a station; only the third admission was requested from
    // station 02.
    console->selectNode(QStringLiteral("@02"));
    EXPECT_EQ(column(1), (QStringList{"2026000103"}));

    // Out-patients, with the stat request marked.
    console->selectNode(QStringLiteral("_2.1"));
    // The out-patient order, with 500009 from kRequests second.
    EXPECT_EQ(column(1), (QStringList{"521001B", "500009", "500002B", "521002B"}));
    // Row 3 (500002B) is the stat request. It has a '*' in column 7, red text from column 0, a
    // pale orange back in column 7, and no red in column 8. isStatRow tells rows 2 and 3 apart.
    EXPECT_EQ(grid().TextMatrix(3, 7), QStringLiteral("*"));
    EXPECT_FALSE(console->isStatRow(2));
    EXPECT_TRUE(console->isStatRow(3));
    EXPECT_EQ(grid().matrix()->cellForeColor(3, 0), QColor(255, 0, 0));
    EXPECT_EQ(grid().matrix()->cellBackColor(3, 7), QColor(255, 224, 192));
    EXPECT_NE(grid().matrix()->cellForeColor(3, 8), QColor(255, 0, 0));
}

TEST_F(ConsoleListTest, NodesWithoutAListNeverShowThePreviousRows) {
    open(QStringLiteral("SIRH"), QString::fromLatin1(kRequests));
    // Each node is entered straight from the filled in-patient list, so any leftover rows would
    // show.
    for (const char* key : {"_1.2", "_1", "_0", "_4.1", "_4.1.1", "_4.2.2"}) {
        SCOPED_TRACE(key);
        console->selectNode(QStringLiteral("_1.1"));
        ASSERT_EQ(grid().Rows(), 4);
        console->selectNode(QString::fromLatin1(key));
        // An emptied list keeps the header of the request layout, one blank row and a disabled
        // grid.
        EXPECT_EQ(grid().Rows(), 2);
        EXPECT_EQ(row(1).join(QString()), QString());
        EXPECT_FALSE(grid().isEnabled());
        EXPECT_EQ(row(0).mid(0, 4), (QStringList{"Hospital #", "Admission #", "Patient Name", "Room"}));
    }
    // Cash lists without rows switch processing off.
    console->selectNode(QStringLiteral("_4.1.1"));
    EXPECT_FALSE(enabled("mnuProcessAssessment"));
    EXPECT_FALSE(console->Button(14)->isEnabled());
}

TEST_F(ConsoleListTest, CurrentRowIsKeptAndLoweredToTheLastRow) {
    open(QStringLiteral("SIRH"), QString::fromLatin1(kRequests));
    console->selectNode(QStringLiteral("_1.1"));
    // A current row past the end: 7, with only 3 rows listed.
    console->mCurrentRow = 7;
    console->ClickTreeView();
    // ClickTreeView reloads and lowers the row to the last one, 3, in both the field and the grid.
    EXPECT_EQ(console->mCurrentRow, 3);
    EXPECT_EQ(grid().Row(), 3);
    console->selectNode(QStringLiteral("@03"));
    EXPECT_EQ(console->mCurrentRow, 1);
}

TEST_F(ConsoleListTest, UnitDoseListCarriesTheRxMark) {
    // Registered so mnuAutoDispense has its dispensing window.
    registerWindow(QStringLiteral("frmUDEntry"), [](const QVariantMap&) { return WindowResult{}; });
    open(QStringLiteral("KELSY"), QString::fromLatin1(kRequests));
    console->selectNode(QStringLiteral("_3.1"));
    // The 2026000103 order carries RecordStatus 'R' and is left out.
    ASSERT_EQ(column(1), (QStringList{"2026000101"})) << "discontinued orders are not listed";
    EXPECT_TRUE(enabled("mnuAutoDispense"));
    // Key code 46 on the unit-dose list toggles the Rx mark, which prefixes the room with "(RX)-".
    console->flexMSHList_KeyDown(46);
    EXPECT_EQ(grid().TextMatrix(1, 3), QStringLiteral("(RX)-201"));
    // Reloading keeps the mark, so it is read back from the database rather than only painted in
    // the grid.
    console->ClickTreeView();
    EXPECT_EQ(grid().TextMatrix(1, 3), QStringLiteral("(RX)-201")) << "the mark is stored";
    // A right click on row 1 opens the popup with mnuRxOn checked for a marked patient.
    console->flexMSHList_MouseDown(Qt::RightButton, 1, false);
    EXPECT_TRUE(console->menuEntry(QStringLiteral("mnuRxOn"))->isChecked());
    console->flexMSHList_KeyDown(46);
    EXPECT_EQ(grid().TextMatrix(1, 3), QStringLiteral("201"));

    // Delete on a request list is no Rx command: the room stays.
    console->selectNode(QStringLiteral("_1.1"));
    // tbPharmaRxPatient is empty after this, which shows the second toggle also removed the stored
    // mark.
    console->flexMSHList_KeyDown(46);
    EXPECT_EQ(grid().TextMatrix(1, 3), QStringLiteral("201"));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM tbPharmaRxPatient")).toInt(), 0);

    // Without the unit-dose right the list may show but not dispense.
    mdlMain.gCanUnitDose = false;
    console->selectNode(QStringLiteral("_3.1"));
    EXPECT_FALSE(enabled("mnuAutoDispense"));
}

TEST_F(ConsoleListTest, TakeHomeRefillAndReturnListsHaveTheirOwnLayouts) {
    // Sets Seafarer and every tbNurseSetup Value to 1, and adds return request RQ-0001 for
    // 2026000101. The return list depends on the setup value and empties once it reads '0' below.
    open(QStringLiteral("SIRH"),
         QStringLiteral("UPDATE PATIENT_DATA.tbHospitalInfo SET Seafarer = 1;\n"
                        "UPDATE STATION.tbNurseSetup SET Value = '1';\n"
                        "INSERT INTO tbPharmaCommunication (IDNum, HospNum, CreditMemo, RevenueID) "
                        "VALUES ('2026000101', 'H0001', 'RQ-0001', 'PC');"));
    // Shown at a fixed size so the column widths compared below are laid out.
    console->resize(1400, 700);
    console->show();
    console->selectNode(QStringLiteral("_5.1.1"));
    // Titles are compared with their trailing spaces.
    EXPECT_EQ(row(0), (QStringList{"Hospital #", "Admission #", "Patient Name", "Room  ", "Station ", "StationID ",
                                   "Billed ", "Warn"}));
    console->selectNode(QStringLiteral("_6.2"));
    EXPECT_EQ(row(0), (QStringList{"Admission #", "Patient Name", " DocID  ", "Doctor Name  ", "Status    ", "StationID"}));
    EXPECT_EQ(grid().ColWidth(2), 0);

    console->selectNode(QStringLiteral("_7.1.1"));
    ASSERT_EQ(grid().Rows(), 2);
    EXPECT_EQ(row(0).mid(0, 6), (QStringList{"Hospital #", "Admission #", "Request #", "Patient Name", "Lines", "Status"}));
    EXPECT_EQ(row(1).mid(0, 4), (QStringList{"H0001", "2026000101", "RQ-0001", "DELA PAZ, ROSARIO M"}));
    // The name column is about three times the width of the first, within 30 units.
    EXPECT_NEAR(grid().ColWidth(3), 3 * grid().ColWidth(0), 30);
    EXPECT_EQ(grid().ColWidth(6), 0);

    // Once the setup no longer allows posting returns, the node shows an empty list.
    conn().execute(QStringLiteral("UPDATE STATION..tbNurseSetup SET Value = '0'"));
    console->ClickTreeView();
    EXPECT_EQ(grid().Rows(), 2);
    EXPECT_FALSE(grid().isEnabled());
}

// The unpaid and revoked assessment lists title the columns their rows bring: the assessment number, the
// customer, the id the assessment was made under and its date, also after a search.
TEST_F(ConsoleListTest, AssessmentListsTitleTheColumnsTheyShow) {
    // PH000009 is stored with RecordStatus 'R', so it appears on the revoked list _4.3.1.
    // PH000001, an unpaid demo assessment, is on _4.2.1.
    open(QStringLiteral("SIRH"),
         QStringLiteral("INSERT INTO BILLING.tbCashAssessment (RefNum, Name, ItemID, RevenueID, Quantity, Amount, UserID, IDNum, "
                        "HospNum, RecordStatus, TransDate) VALUES ('PH000009', 'CRUZ, ANA', '10001', 'PH', 1, 3.25, '1001', "
                        "'ASSESS', 'CASH', 'R', GETDATE());"));
    const QStringList titles{"Assessment #", "Customer Name", "ID No.", "Date"};
    const struct {
        const char* node;
        const char* number;
        const char* name;
    } lists[] = {{"_4.2.1", "PH000001", "SANTOS, LORNA"}, {"_4.3.1", "PH000009", "CRUZ, ANA"}};
    for (const auto& l : lists) {
        SCOPED_TRACE(l.node);
        console->selectNode(QString::fromLatin1(l.node));
        ASSERT_EQ(grid().Rows(), 2);
        EXPECT_EQ(row(0).mid(0, 4), titles);
        EXPECT_EQ(row(1).mid(0, 3), (QStringList{l.number, l.name, "ASSESS"}));
        // The date cell comes from the stored TransDate, so only its presence is checked.
        EXPECT_FALSE(row(1).at(3).isEmpty());
        // Every column shown has its title; the columns without one are hidden.
        for (int c = 0; c < grid().Cols(); ++c)
            EXPECT_EQ(grid().ColWidth(c) > 0, c < titles.size()) << c;
        // Searching by the name's first four letters keeps the titles and finds only this
        // assessment.
        console->LoadPatientSearch(QString::fromLatin1(l.name).left(4));
        EXPECT_EQ(row(0).mid(0, 4), titles);
        EXPECT_EQ(column(0), QStringList{QString::fromLatin1(l.number)});
    }
}

// The paid assessments list titles its columns: the dispensed mark, the customer's id, name and room and
// the date before the assessment and OR numbers; the columns without a title are hidden. The columns stay
// where processing and reprint read them (0 the mark, 1 id, 2 name, 3 room, 7 assessment number), also
// after a search.
TEST_F(ConsoleListTest, PaidAssessmentListTitlesTheColumnsItShows) {
    // A processed assessment with an OR number for admission 2026000101, so it lands on the paid
    // list _4.1.1.
    open(QStringLiteral("SIRH"),
         QStringLiteral("INSERT INTO BILLING.tbCashAssessment (RefNum, Name, ItemID, RevenueID, Quantity, Amount, UserID, IDNum, "
                        "HospNum, TransDate, ORNumber, Processed) VALUES ('PH000007', 'DELA PAZ, ROSARIO M', '10001', 'PH', 2, 6.50, "
                        "'1001', '2026000101', 'H0001', GETDATE(), 'OR-0042', 1);"));
    // The empty titles at 5, 6 and 8 mark hidden columns. Positions 0, 1, 2, 3, 7 and 9 are the
    // ones read below.
    const QStringList titles{"Dispensed", "ID No.", "Customer Name", "Room", "Date", "", "", "Assessment #", "", "OR #"};
    // "" means the plain list; "DELA" runs a search over it, which must keep the same layout.
    for (const char* search : {"", "DELA"}) {
        SCOPED_TRACE(search);
        console->selectNode(QStringLiteral("_4.1.1"));
        if (*search) console->LoadPatientSearch(QString::fromLatin1(search));
        ASSERT_EQ(grid().Rows(), 2);
        ASSERT_GE(grid().Cols(), titles.size());
        EXPECT_EQ(row(0).mid(0, titles.size()), titles);
        const QStringList r = row(1);
        EXPECT_EQ((QStringList{r[0], r[1], r[2], r[3], r[7], r[9]}),
                  (QStringList{"*", "2026000101", "DELA PAZ, ROSARIO M", "201", "PH000007", "OR-0042"}));
        // Every column shown has its title; the columns without one are hidden.
        for (int c = 0; c < grid().Cols(); ++c)
            EXPECT_EQ(grid().ColWidth(c) > 0, c < titles.size() && !titles[c].isEmpty()) << c;
    }
}

TEST_F(ConsoleListTest, SearchReloadsOnlyTheSearchableLists) {
    open(QStringLiteral("SIRH"), QString::fromLatin1(kRequests));
    console->selectNode(QStringLiteral("_2.1"));
    // The search box shows on the out-patient list.
    EXPECT_TRUE(console->findChild<QWidget*>(QStringLiteral("pictSearch"))->isVisibleTo(console.get()));
    // The apostrophe in "o'brien" reaches the search as text, and "%" matches no one, so it is
    // taken literally. "" restores the whole list in its usual order.
    struct {
        const char* text;
        QStringList ids;
    } cases[] = {{"o'brien", {"500002B"}}, {"5000", {"500009", "500002B"}}, {"%", {}},
                   {"", {"521001B", "500009", "500002B", "521002B"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        console->LoadPatientSearch(QString::fromLatin1(c.text));
        // An empty result disables the grid and keeps the header plus one blank row.
        if (c.ids.isEmpty()) {
            EXPECT_FALSE(grid().isEnabled());
            EXPECT_EQ(grid().Rows(), 2);
        } else {
            EXPECT_EQ(column(1), c.ids);
        }
    }
    // On any other list Enter changes nothing.
    console->selectNode(QStringLiteral("_1.1"));
    // On the in-patient list the search leaves all three patients listed and shows no message.
    console->LoadPatientSearch(QStringLiteral("SANTOS"));
    EXPECT_EQ(grid().Rows(), 4);
    EXPECT_TRUE(messages->boxes().empty());
}

TEST_F(ConsoleListTest, DoubleClickOpensTheWindowOfTheListsCategory) {
    // Cancelled answers, so the list stays as loaded between cases.
    fakeWindows(false);
    // KELSY, so node _3.1 has its unit-dose list.
    open(QStringLiteral("KELSY"), QString::fromLatin1(kRequests));
    struct {
        const char* node;
        int row;
        const char* window;
        const char* patient;
    } cases[] = {
        {"_1.1", 1, "frmCommEntry", "2026000101"},
        {"@02", 1, "frmCommEntry", "2026000103"},
        {"_2.1", 3, "frmCommEntryOP", "500002B"},
        // An out-patient id ending in a digit still goes to the out-patient window.
        {"_2.1", 2, "frmCommEntryOP", "500009"},
        {"_3.1", 1, "frmUDEntry", "2026000101"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.node);
        opened.clear();
        console->selectNode(QString::fromLatin1(c.node));
        grid().setRow(c.row);
        console->flexMSHList_DblClick();
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].window, QString::fromLatin1(c.window));
        EXPECT_EQ(opened[0].properties.value(QStringLiteral("PatientID")).toString().trimmed(),
                  QString::fromLatin1(c.patient));
    }
    // The opening also passes the row's station: the name and id of station 03, where 500002B's
    // request came from.
    console->selectNode(QStringLiteral("_2.1"));
    grid().setRow(3);
    console->flexMSHList_DblClick();
    EXPECT_EQ(opened.back().properties.value(QStringLiteral("StationName")), QStringLiteral("EMERGENCY ROOM"));
    EXPECT_EQ(opened.back().properties.value(QStringLiteral("RequestedStationID")), QStringLiteral("03"));

    // Nothing opens without the right, on a node without a list, or for a closed bill.
    opened.clear();
    mdlMain.gCanProcessRequest = false;
    console->selectNode(QStringLiteral("_1.1"));
    console->flexMSHList_DblClick();
    mdlMain.gCanProcessRequest = true;
    console->selectNode(QStringLiteral("_1.2"));
    console->flexMSHList_DblClick();
    conn().execute(QStringLiteral("UPDATE PATIENT_DATA..tbPatient SET BillingDate = '2026-12-12 10:00:00' "
                                  "WHERE IDNum = '2026000101'"));
    console->selectNode(QStringLiteral("_1.1"));
    grid().setRow(1);
    console->flexMSHList_DblClick();
    EXPECT_TRUE(opened.empty());
    // Only the closed bill explains itself; the first two refusals show nothing.
    EXPECT_EQ(messages->texts(), QStringList{"Patient's bill has been closed.  Please verify with Billing section."});
}

TEST_F(ConsoleListTest, ASavedEntryReloadsTheListOnActivationACancelledOneDoesNot) {
    // Saved answers, so the console reloads after the window closes.
    fakeWindows(true);
    // The serving window issues the patient's lines.
    onOpen = [this](const QVariantMap& p) {
        conn().execute(QStringLiteral("UPDATE STATION..tbNurseCommunicationFile SET IssuedDate = GETDATE() WHERE IDNum = ?"),
                       {p.value(QStringLiteral("PatientID"))});
    };
    open(QStringLiteral("SIRH"), QString::fromLatin1(kRequests));
    console->selectNode(QStringLiteral("_1.1"));
    console->flexMSHList_DblClick();
    // The list is reloaded at once: 2026000101 is gone, and no refresh is left pending for
    // activation.
    EXPECT_EQ(column(1), (QStringList{"2026000102", "2026000103"}));
    EXPECT_FALSE(mdlMain.gRefreshOnActivate);

    // The registry is cleared and refilled with cancelling fakes. onOpen stays set, so this
    // opening issues the next patient's lines too.
    clearWindows();
    opened.clear();
    fakeWindows(false);
    console->flexMSHList_DblClick();
    EXPECT_EQ(opened.size(), 1u);
    // 2026000102 is now issued in the database, yet it is still listed: a cancelled window leaves
    // the rows as they were.
    EXPECT_EQ(column(1), (QStringList{"2026000102", "2026000103"})) << "a cancelled window does not reload";
    EXPECT_FALSE(mdlMain.gRefreshOnActivate);
}

TEST_F(ConsoleListTest, RefillButtonWithoutPendingRefillsSaysSo) {
    open(QStringLiteral("SIRH"), QStringLiteral("UPDATE PATIENT_DATA.tbHospitalInfo SET Seafarer = 1;"));
    // The count label alone decides the outcome: "0" gives the message and selects node _1, "2"
    // selects the refill list _6.1.
    console->findChild<QLabel*>(QStringLiteral("lblRCount"))->setText(QStringLiteral("0"));
    console->cmdRefill_Click();
    EXPECT_EQ(messages->texts(), QStringList{"There is no Refill Pending Request."});
    EXPECT_EQ(console->selectedKey(), QStringLiteral("_1"));
    console->findChild<QLabel*>(QStringLiteral("lblRCount"))->setText(QStringLiteral("2"));
    console->cmdRefill_Click();
    EXPECT_EQ(console->selectedKey(), QStringLiteral("_6.1"));
}

// The refill button reads yellow on dark red (or navy while it blinks), never pale text on the grey face.
TEST_F(ConsoleListTest, TheRefillButtonIsYellowOnItsOwnColour) {
    open(QStringLiteral("SIRH"), QStringLiteral("UPDATE PATIENT_DATA.tbHospitalInfo SET Seafarer = 1;"));
    auto* button = console->findChild<QPushButton*>(QStringLiteral("cmdRefill"));
    ASSERT_TRUE(button);
    // Sized to its hint so the grab holds only the button.
    button->resize(button->sizeHint());
    const QImage image = button->grab().toImage();
    int grey = 0, dark = 0, yellow = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Sorts pixels into light grey with near-equal channels, dark red or navy, and yellow;
            // anything else counts toward no class.
            if (c.red() > 150 && qAbs(c.red() - c.green()) < 20 && qAbs(c.green() - c.blue()) < 20) ++grey;
            else if (c.red() < 140 && c.green() < 40 && (c.blue() < 40 || c.red() < 40)) ++dark;
            else if (c.red() > 200 && c.green() > 200 && c.blue() < 60) ++yellow;
        }
    const int all = image.width() * image.height();
    // More than half must be dark, under a tenth grey, and some yellow.
    EXPECT_GT(dark, all / 2) << "dark " << dark << " grey " << grey << " of " << all;
    EXPECT_LT(grey, all / 10);
    EXPECT_GT(yellow, 0);
}

// The lists of the large hospital (bench_console_list times these steps).
TEST_F(ConsoleListTest, LargeHospitalListsSwitchAndSearch) {
    // Built without open(). The large demo is filled first, then the client code, patient
    // component and console are set by hand; no ClientName update or switch load runs here.
    openHospital(QString(), false);
    database::DemoOptions large;
    large.extraAdmittedPatients = 2000;
    large.extraPendingRequestLines = 20000;
    database::fillDemo(conn(), large);
    mdlMain.gClientCode = QStringLiteral("SIRH");
    auto patient = std::make_shared<libPatient::Patient>();
    patient->InitConnect(hospital->connectionString());
    mdlMain.gPatient = patient;
    console = std::make_unique<frmPharma>();
    console->Form_Load();
    console->resize(1200, 700);
    console->show();

    console->selectNode(QStringLiteral("_1.1"));
    // Rows() counts the header, so 2003 patients are listed.
    EXPECT_EQ(grid().Rows() - 1, 2003);
    console->selectNode(QStringLiteral("@02"));
    console->mnuFIFO_Click();
    console->selectNode(QStringLiteral("_2.1"));
    console->selectNode(QStringLiteral("_1.1"));
    // Switching away and back rebuilds the same 2003 rows.
    EXPECT_EQ(grid().Rows() - 1, 2003);
    // The search and FIFO steps assert nothing; they are the steps being timed.
    console->selectNode(QStringLiteral("_2.1"));
    console->LoadPatientSearch(QStringLiteral("PATIENT12"));
}

TEST_F(ConsoleListTest, TheEmptyRowOfAnEmptyListOpensNothing) {
    fakeWindows(true);
    // Setup value '1' lets the return list load. mCanReturned and the process right are set so
    // that no right stops the openings below.
    open(QStringLiteral("SIRH"), QStringLiteral("UPDATE STATION.tbNurseSetup SET Value = '1';"));
    mdlMain.gCanProcessRequest = true;
    console->mCanReturned = true;

    // A return list without rows keeps the grid as it was (enabled after the in-patient rows).
    console->selectNode(QStringLiteral("_1.1"));
    ASSERT_TRUE(grid().isEnabled());
    // With no return rows, the grid keeps the enabled state left by the in-patient list.
    console->selectNode(QStringLiteral("_7.1.1"));
    ASSERT_TRUE(grid().isEnabled());
    ASSERT_EQ(grid().Rows(), 2);
    // Neither a double-click nor key 13 on the blank row may open anything.
    console->flexMSHList_DblClick();
    console->flexMSHList_KeyPress(13);

    // An in-patient list without rows: the toolbar button the node click enabled opens nothing either.
    conn().execute(QStringLiteral("UPDATE STATION..tbNurseCommunicationFile SET IssuedDate = GETDATE()"));
    console->selectNode(QStringLiteral("_1.1"));
    ASSERT_EQ(grid().Rows(), 2);
    ASSERT_TRUE(console->Button(1)->isEnabled());
    console->tbrPharma_ButtonClick(1);
    console->runMenuCommand(QStringLiteral("mnuPending"));

    // `opened.front()` is read only in the failure message, so only when something did open.
    EXPECT_TRUE(opened.empty()) << opened.front().window.toStdString();
    EXPECT_TRUE(messages->boxes().empty());
}

TEST_F(ConsoleListTest, ProcessPendingRequestsOnARefillRowServesTheRefill) {
    fakeWindows(false);
    // A refill line for out-patient 500009 at station 03: isRefill 1, fully dispensed, with a NULL
    // status.
    open(QStringLiteral("SIRH"),
         QStringLiteral("UPDATE PATIENT_DATA.tbHospitalInfo SET Seafarer = 1;\n"
                        "INSERT INTO STATION.tbNurseCommunicationFile (IDNum, HospNum, RevenueID, ItemID, Quantity, "
                        "QtyDispensed, DoctorID, StationID, RequestDate, RecordStatus, isRefill) VALUES "
                        "('500009', 'H0001', 'PH', '10004', 30, 30, 'D002', '03', '2026-12-01 08:00:00', NULL, 1);"));
    mdlMain.gCanProcessRequest = true;
    console->selectNode(QStringLiteral("_6.3"));
    // The refill list _6.3 shows the patient id in column 0.
    ASSERT_EQ(column(0), QStringList{"500009"});
    ASSERT_TRUE(enabled("mnuPending"));
    // mnuPending on a refill row opens frmRefill, not a request window, and passes the row's
    // station.
    console->runMenuCommand(QStringLiteral("mnuPending"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].window, QStringLiteral("frmRefill"));
    EXPECT_EQ(opened[0].properties.value(QStringLiteral("PatientID")), QStringLiteral("500009"));
    EXPECT_EQ(opened[0].properties.value(QStringLiteral("RequestedStationID")), QStringLiteral("03"));
}

TEST_F(ConsoleListTest, ReturnListShowsRequestsTheStationLeftUnpostedAsEmptyText) {
    // A server's integer column cannot hold the empty text: there the station's mark is 0.
    open(QStringLiteral("SIRH"),
         QStringLiteral("UPDATE STATION.tbNurseSetup SET Value = '1';\n"
                        "INSERT INTO tbPharmaCommunication (IDNum, HospNum, CreditMemo, RevenueID, isPosted) VALUES "
                        "('2026000101', 'H0001', 'RQ-0001', 'PC', %1), ('2026000102', 'H0002', 'RQ-0002', 'PC', NULL), "
                        "('2026000103', 'H0003', 'RQ-0003', 'PC', 1);")
             .arg(rvtest::onServer() ? QStringLiteral("0") : QStringLiteral("''")));
    console->selectNode(QStringLiteral("_7.1.1"));
    // %1 above is 0 on a server and '' otherwise, while RQ-0002 holds NULL and RQ-0003 is posted.
    // Empty text (or 0) and NULL both count as unposted, so only the posted RQ-0003 is left out.
    EXPECT_EQ(column(2), (QStringList{"RQ-0001", "RQ-0002"}));
}

TEST_F(ConsoleListTest, UnitDoseCommandOnANodeWithoutAListOpensNothing) {
    fakeWindows(true);
    open(QStringLiteral("KELSY"), QString::fromLatin1(kRequests));
    mdlMain.gCanUnitDose = true;
    // The unit-dose list loads, so the grid is enabled going into _3.2.
    console->selectNode(QStringLiteral("_3.1"));
    ASSERT_TRUE(grid().isEnabled());
    // KELSY lists no stations for unit dose: "By Station" has no list, yet its node enables the command.
    console->selectNode(QStringLiteral("_3.2"));
    ASSERT_TRUE(enabled("mnuAutoDispense"));
    // The command is enabled on _3.2, yet it opens nothing and shows no message.
    console->runMenuCommand(QStringLiteral("mnuAutoDispense"));
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(messages->boxes().empty());
}
