/*
 * Tests the shift dialog. It selects a shift by comparing the server hour with the start hours in
 * tbPharmaShiftTime and, when auto detection is on, enables only the detected option. A later
 * change of shift is confirmed, and the dialog stores the dispensing location; for client KQV it
 * requires a checker and checks the next charge slip number. The fixture seeds shift descriptions,
 * marks the first activation, sets employee 1001 and connects the dispenser objects. Tests replace
 * the server clock with serverTime. The chosen shift is static, so SetUp and TearDown both reset
 * it to 0, and TearDown also restores the real clock.
 */
#include "SessionWindowsSupport.h"
#include "components/libDispensers.h"
#include "components/libListDispensers.h"
#include "platform/WindowRegistry.h"
#include "session/SessionWindows.h"
#include "session/clsShift.h"
#include "session/frmShift.h"
#include "platform/AppError.h"
#include "platform/Clock.h"
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>

using namespace rvtest;
using rv::frmShift;
using rv::mdlMain;

namespace {

// The date is fixed, and only the hour and minute matter to the tests.
QDateTime at(int h, int m) { return QDateTime(QDate(2026, 12, 12), QTime(h, m)); }

class ShiftTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        // Resetting the static shift keeps a previous test's choice from counting as a change
        // here.
        frmShift::setShift(0);
        openHospital(QStringLiteral(
            "INSERT INTO tbShiftDesc (FirstShift, SecondShift, ThirdShift) VALUES ('6AM-2PM', '2PM-10PM', '10PM-6AM');"));
        mdlMain.gFirstActivate = true;
        mdlMain.gEmployeeCode = QStringLiteral("1001");
        auto d = std::make_shared<rv::libDispensers::Dispensers>();
        auto l = std::make_shared<rv::libListDispensers::DispenserList>();
        ASSERT_TRUE(d->InitConnection(hospital->connectionString()));
        ASSERT_TRUE(l->InitConnection(hospital->connectionString()));
        mdlMain.gDispensers = d;
        mdlMain.gDispenserList = l;
    }
    void TearDown() override {
        // An empty function removes the fixed clock set by serverTime.
        rv::db::setServerClock({});
        frmShift::setShift(0);
        SessionTest::TearDown();
    }
    // Replaces nothing: callers delete the earlier row first when they need a single schedule.
    // Minutes are always 0.
    void schedule(int first, int second, int third) {
        conn().execute(QStringLiteral("INSERT INTO tbPharmaShiftTime (FirstHr, FirstMin, SecondHr, SecondMin, ThirdHr, "
                                      "ThirdMin) VALUES (?, 0, ?, 0, ?, 0)"),
                       {first, second, third});
    }
    void serverTime(int h, int m) {
        rv::db::setServerClock([h, m] { return at(h, m); });
    }
    // Gives 1 to 4 for the checked option, or 0 when none is checked.
    static int selected(frmShift& f) {
        const char* names[] = {"optFirst", "optSecond", "optThird", "optFourth"};
        for (int i = 0; i < 4; ++i)
            if (child<QRadioButton>(f, names[i])->isChecked()) return i + 1;
        return 0;
    }
    // Gives one character per first, second and third option, "1" or "0", for enabled or for
    // shown. For example, "010" means only the second option is enabled.
    static QString flags(frmShift& f, bool enabled) {
        QString out;
        for (const char* n : {"optFirst", "optSecond", "optThird"}) {
            auto* o = child<QRadioButton>(f, n);
            out += (enabled ? o->isEnabled() : !o->isHidden()) ? u'1' : u'0';
        }
        return out;
    }
    // Reads whether the test workstation WS-TEST is stored as satellite (1) or not (0).
    int storedLocation() {
        return conn().scalar(QStringLiteral("SELECT isSatelite FROM tbPharmaComputerLocation WHERE HostID = 'WS-TEST'")).toInt();
    }
};

// With starts 6, 14 and 22: 15:40 and 14:00 fall in the second shift, 13:59 in the first and 22:00
// in the third. At 5:59 no start has been reached, so the first shift is selected and, even with
// auto detection, nothing is limited.
TEST_F(ShiftTest, DetectsTheShiftFromTheServerHour) {
    struct Case {
        int first, second, third, hour, minute;
        bool autoDetect;
        int expected;
        const char* enabled;
        const char* visible;
    } cases[] = {
        {6, 14, 22, 15, 40, false, 2, "111", "111"},
        {6, 14, 22, 15, 40, true, 2, "010", "111"},  // only the detected shift can be picked, and it is the one selected
        {6, 14, 22, 13, 59, false, 1, "111", "111"},  // minutes take no part
        {6, 14, 22, 14, 0, false, 2, "111", "111"},
        {6, 14, 22, 22, 0, true, 3, "001", "111"},
        {6, 14, 22, 5, 59, true, 1, "111", "111"},    // no test passes: nothing is limited
        {7, 15, 23, 3, 10, false, 1, "111", "111"},
        {7, 15, 0, 23, 30, false, 2, "111", "110"},   // a third start of 0 is hidden and never detected
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hour << ":" << c.minute << " auto " << c.autoDetect);
        conn().execute(QStringLiteral("DELETE FROM tbPharmaShiftTime"));
        schedule(c.first, c.second, c.third);
        serverTime(c.hour, c.minute);
        mdlMain.gHasAutoDetectShift = c.autoDetect;
        frmShift f;
        EXPECT_EQ(selected(f), c.expected);
        EXPECT_EQ(flags(f, true), QString::fromLatin1(c.enabled));
        EXPECT_EQ(flags(f, false), QString::fromLatin1(c.visible));
        // The detected server time is kept in mdlMain.gShift, minutes included, even though they
        // play no part in picking the shift.
        EXPECT_EQ(mdlMain.gShift->ServerHour(), c.hour);
        EXPECT_EQ(mdlMain.gShift->ServerMin(), c.minute);
        click(f, "cmdOk");
        EXPECT_EQ(f.result(), int(QDialog::Accepted));
        EXPECT_EQ(frmShift::Shift(), c.expected);  // the first showing takes the choice without a question
    }
    EXPECT_TRUE(messages->boxes().empty());
}

// The console loads the window once more after creating it; the second load must not keep what the
// first detection disabled or hid.
TEST_F(ShiftTest, ALoadRepeatedLaterDetectsAfresh) {
    // At 23:30 the first load picks the third shift, or the second when the third start is 0. The
    // repeated Form_Load then runs with a changed schedule and clock.
    mdlMain.gHasAutoDetectShift = true;
    struct Case {
        int third;
        bool scheduleLater;
        int hourLater;
        const char* enabled;
        const char* visible;
    } cases[] = {
        {22, true, 0, "111", "111"},   // past midnight no test passes: the first shift, selectable again
        {0, false, 0, "111", "111"},   // the schedule is gone: all three shown and selectable
        {22, true, 15, "010", "111"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.third << " " << c.scheduleLater << " " << c.hourLater);
        conn().execute(QStringLiteral("DELETE FROM tbPharmaShiftTime"));
        schedule(6, 14, c.third);
        serverTime(23, 30);
        frmShift f;
        ASSERT_EQ(selected(f), c.third ? 3 : 2);
        conn().execute(QStringLiteral("DELETE FROM tbPharmaShiftTime"));
        if (c.scheduleLater) schedule(6, 14, c.third);
        serverTime(c.hourLater, 10);
        f.Form_Load();
        EXPECT_EQ(flags(f, true), QString::fromLatin1(c.enabled));
        EXPECT_EQ(flags(f, false), QString::fromLatin1(c.visible));
        const int chosen = selected(f);
        // Whatever the repeated load selects must also be an option the user can pick.
        EXPECT_TRUE(child<QRadioButton>(f, chosen == 1 ? "optFirst" : chosen == 2 ? "optSecond" : "optThird")->isEnabled());
        click(f, "cmdOk");
        EXPECT_EQ(frmShift::Shift(), chosen);
    }
}

TEST_F(ShiftTest, WithoutAScheduleTheFirstShiftIsSelectedAndTheDefaultsAreNotUsed) {
    // At 16:05 the built-in second start of 15 would pick the second shift, yet the first is
    // selected, because the defaults take no part in the choice.
    rv::setWorkstationClock([] { return at(16, 5); });
    frmShift f;
    EXPECT_EQ(selected(f), 1);
    EXPECT_EQ(flags(f, true), QStringLiteral("111"));
    EXPECT_EQ(flags(f, false), QStringLiteral("111"));
    EXPECT_EQ(child<QLabel>(f, "lblSecond")->text(), QStringLiteral("( 2PM-10PM )"));
    // The built-in times and the workstation's clock were read, but pick nothing.
    EXPECT_EQ(mdlMain.gShift->SecondHour(), 15);
    EXPECT_EQ(mdlMain.gShift->ServerHour(), 16);
    EXPECT_EQ(mdlMain.gShift->ServerMin(), 5);
}

// A shift already chosen after the first activation is shown as stored (3), though 7:00 would
// detect the first; no detection runs, so gShift is never created.
TEST_F(ShiftTest, AChosenShiftIsShownInsteadOfDetected) {
    schedule(6, 14, 22);
    serverTime(7, 0);
    mdlMain.gShiftChosen = true;
    mdlMain.gFirstActivate = false;
    frmShift::setShift(3);
    frmShift f;
    EXPECT_EQ(selected(f), 3);
    EXPECT_FALSE(mdlMain.gShift.exists());
    click(f, "cmdOk");
    EXPECT_EQ(frmShift::Shift(), 3);
    EXPECT_TRUE(messages->boxes().empty());
}

// The stored shift is 1 while 15:00 detects 2, so OK asks before changing. Answering No keeps 1
// and leaves gShiftChosen false.
TEST_F(ShiftTest, ALaterChangeOfShiftIsConfirmed) {
    schedule(6, 14, 22);
    serverTime(15, 0);
    mdlMain.gFirstActivate = false;
    frmShift::setShift(1);

    messages->answer(rv::vbNo);
    {
        frmShift f;
        EXPECT_EQ(selected(f), 2);
        click(f, "cmdOk");
        EXPECT_EQ(f.result(), int(QDialog::Accepted));
    }
    ASSERT_EQ(messages->boxes().size(), 1u);
    EXPECT_EQ(messages->boxes()[0].text, QStringLiteral("Are you sure to change the shift?"));
    EXPECT_EQ(messages->boxes()[0].style, rv::vbYesNo | rv::vbQuestion);
    EXPECT_EQ(messages->boxes()[0].title, QStringLiteral("Rivanta"));
    EXPECT_EQ(frmShift::Shift(), 1);
    EXPECT_FALSE(mdlMain.gShiftChosen);

    messages->answer(rv::vbYes);
    modals->next([](QDialog& d) {
        click(d, "cmdOk");
        return d.result();
    });
    rv::registerSessionWindows();
    // Through the window registry the dialog is shown modally, the queued handler clicks OK, and
    // the result carries the Shift property. clearWindows releases the registered windows
    // afterwards.
    const rv::WindowResult r = rv::openWindow(QStringLiteral("frmShift"));
    EXPECT_EQ(r.values.value(frmShift::Property::Shift).toInt(), 2);
    rv::clearWindows();
    EXPECT_TRUE(mdlMain.gShiftChosen);

    // Keeping the same shift asks nothing.
    messages->clear();
    // The stored shift is now 2 and 15:00 still detects 2, so OK has no change to confirm.
    mdlMain.gShiftChosen = false;
    {
        frmShift f;
        click(f, "cmdOk");
    }
    EXPECT_TRUE(messages->boxes().empty());
    EXPECT_EQ(frmShift::Shift(), 2);
}

TEST_F(ShiftTest, StoresTheDispensingLocation) {
    struct Case {
        const char* client;
        bool satellite;
        const char* location;
    } cases[] = {{"BEXTAL", true, "256"}, {"SIRH", true, "186"}, {"BEXTAL", false, "20"}};
    // For each case, the client code and the satellite option choose gLocationID, and the
    // satellite flag is written to tbPharmaComputerLocation.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.client);
        mdlMain.gClientCode = QString::fromLatin1(c.client);
        {
            frmShift f;
            f.optMain(c.satellite ? 1 : 0)->setChecked(true);
            click(f, "cmdOk");
        }
        EXPECT_EQ(mdlMain.gLocationID, QString::fromLatin1(c.location));
        EXPECT_EQ(storedLocation(), c.satellite ? 1 : 0);
        // The next showing starts from the stored location.
        frmShift again;
        EXPECT_EQ(again.optMain(1)->isChecked(), c.satellite);
    }
}

TEST_F(ShiftTest, TheWindowClosesOnlyThroughSelect) {
    frmShift f;
    f.show();
    // Neither reject nor close hides the window, and close reports false; only cmdOk closes it.
    f.reject();
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(f.close());
    EXPECT_TRUE(f.isVisible());
    click(f, "cmdOk");
    EXPECT_FALSE(f.isVisible());
}

TEST_F(ShiftTest, CheckerIsRequiredAtKqvOnly) {
    mdlMain.gClientCode = QStringLiteral("SIRH");
    {
        // For any client other than KQV the charge slip frame is hidden and the window is
        // shortened. OK then clears any earlier checker id.
        frmShift f;
        EXPECT_TRUE(child<QWidget>(f, "fraChargeSlip")->isHidden());
        // The checker frame lies below the shortened window.
        EXPECT_GE(child<QWidget>(f, "fraChecker")->y(), f.height());
        mdlMain.gCheckerID = QStringLiteral("OLD");
        click(f, "cmdOk");
        EXPECT_EQ(f.result(), int(QDialog::Accepted));
        EXPECT_EQ(mdlMain.gCheckerID, QString());
    }

    mdlMain.gClientCode = QStringLiteral("KQV");
    frmShift f;
    EXPECT_FALSE(child<QWidget>(f, "fraChargeSlip")->isHidden());
    // An ID of blanks only counts as empty, so OK is refused with an information box.
    type(f, "txtCheckerID", QStringLiteral("   "));
    click(f, "cmdOk");
    EXPECT_NE(f.result(), int(QDialog::Accepted));
    ASSERT_EQ(messages->boxes().size(), 1u);
    EXPECT_EQ(messages->boxes()[0].text, QStringLiteral("Please enter the Checker's UserID."));
    EXPECT_EQ(messages->boxes()[0].style, int(rv::vbInformation));
    EXPECT_EQ(messages->boxes()[0].title, QStringLiteral("MESSAGE"));
    EXPECT_EQ(frmShift::Shift(), 1);  // the shift was already taken
}

TEST_F(ShiftTest, CheckerSearch) {
    // Both employees are named CRUZ, so searching by last name would not single one out; the
    // search at 828 uses "dante".
    addEmployee(conn(), QStringLiteral("2001"), QStringLiteral("15"), QStringLiteral("DINA CRUZ"), QStringLiteral("x"));
    addEmployee(conn(), QStringLiteral("2002"), QStringLiteral("15"), QStringLiteral("DANTE CRUZ"), QStringLiteral("x"));
    mdlMain.gClientCode = QStringLiteral("KQV");

    // A known code shows the name at once.
    {
        frmShift f;
        // The typed code is trimmed before lookup, so " 2001 " finds DINA CRUZ without opening the
        // picker.
        type(f, "txtCheckerID", QStringLiteral(" 2001 "));
        click(f, "cmdSearch");
        EXPECT_EQ(child<QLineEdit>(f, "txtCheckerName")->text(), QStringLiteral("DINA CRUZ"));
        EXPECT_TRUE(modals->shown().isEmpty());
    }

    // Otherwise the picker: the chosen checker is shown with a leading blank.
    frmShift f;
    // "dante" is no employee code, so cmdSearch opens the dispenser picker, which lists the single
    // match.
    type(f, "txtCheckerID", QStringLiteral("dante"));
    modals->next([](QDialog& d) {
        auto* list = d.findChild<QListWidget*>(QStringLiteral("lstDispensers"));
        EXPECT_EQ(list->count(), 1);
        list->setCurrentRow(0);
        return int(QDialog::Accepted);
    });
    click(f, "cmdSearch");
    EXPECT_EQ(child<QLineEdit>(f, "txtCheckerID")->text(), QStringLiteral(" 2002"));
    EXPECT_EQ(child<QLineEdit>(f, "txtCheckerName")->text(), QStringLiteral(" DANTE CRUZ"));

    // A cancelled pick changes nothing.
    type(f, "txtCheckerName", QStringLiteral("kept"));
    type(f, "txtCheckerID", QStringLiteral("nobody"));
    modals->next([](QDialog&) { return int(QDialog::Rejected); });
    click(f, "cmdSearch");
    EXPECT_EQ(child<QLineEdit>(f, "txtCheckerName")->text(), QStringLiteral("kept"));

    // On OK the checker id is stored trimmed, but the name is kept as typed, leading blank
    // included.
    type(f, "txtCheckerID", QStringLiteral(" 2002"));
    type(f, "txtCheckerName", QStringLiteral(" DANTE CRUZ"));
    click(f, "cmdOk");
    EXPECT_EQ(mdlMain.gCheckerID, QStringLiteral("2002"));
    EXPECT_EQ(mdlMain.gCheckerName, QStringLiteral(" DANTE CRUZ"));
}

TEST_F(ShiftTest, KqvSavesAChangedNextChargeSlipNumber) {
    mdlMain.gClientCode = QStringLiteral("KQV");
    // The counter starts at 5 and the form shows it padded to six digits as "000005".
    conn().execute(QStringLiteral("INSERT INTO tbChargeSlipTerminal (UserID, ChargeSlip) VALUES ('1001', 5)"));
    // This stock card reference makes 9 count as a charge slip number already used.
    conn().execute(QStringLiteral("INSERT INTO tbInvStockCard (RefNum, IdNum, ItemID) VALUES ('C000009M', 'P1', 'I1')"));
    auto counter = [&] {
        return conn().scalar(QStringLiteral("SELECT ChargeSlip FROM tbChargeSlipTerminal WHERE UserID = '1001'")).toInt();
    };

    struct Case {
        const char* typed;
        bool accepted;
        int stored;
        const char* message;
    } cases[] = {
        {"000005", true, 5, nullptr},  // unchanged: nothing to save
        {"abc", false, 5, "Please enter a valid charge slip number."},
        {"7.5", false, 5, "Please enter a valid charge slip number."},
        {"0", false, 5, "Please enter a valid charge slip number."},
        {"9", false, 5, "Charge slip number is already used."},
        {" 12 ", true, 12, nullptr},
        {"1234567", true, 1234567, nullptr},  // counters of seven or more digits are written in full
        {"99999999999", false, 5, "Please enter a valid charge slip number."},
    };
    // Each case starts from a counter of 5, which 887 restores, so a saved value never leaks into
    // the next case. Zero, fractions, text and values too large are all refused with the same
    // message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        messages->clear();
        frmShift f;
        type(f, "txtCheckerID", QStringLiteral("2001"));
        type(f, "txtChargeSlip", QString::fromLatin1(c.typed));
        click(f, "cmdOk");
        EXPECT_EQ(f.result() == QDialog::Accepted, c.accepted);
        EXPECT_EQ(counter(), c.stored);
        if (c.message) EXPECT_EQ(messages->texts(), QStringList{QString::fromLatin1(c.message)});
        else EXPECT_TRUE(messages->boxes().empty());
        conn().execute(QStringLiteral("UPDATE tbChargeSlipTerminal SET ChargeSlip = 5"));
    }
    frmShift f;
    EXPECT_EQ(child<QLineEdit>(f, "txtChargeSlip")->text(), QStringLiteral("000005"));
}

TEST_F(ShiftTest, AFailingScheduleQueryEndsTheProgramWithItsSource) {
    // Dropping the table makes the schedule query fail when the dialog is constructed.
    conn().execute(QStringLiteral("DROP TABLE tbPharmaShiftTime"));
    EXPECT_TRUE(endsProgram([] { frmShift f; }));
    ASSERT_FALSE(messages->boxes().empty());
    EXPECT_EQ(messages->boxes().back().title, QStringLiteral("Application Error"));

    // Called directly, GetShiftTime throws AppError, and its Source names the class and method
    // where the query failed.
    rv::clsShift s;
    try {
        s.GetShiftTime();
        ADD_FAILURE() << "no error";
    } catch (const rv::AppError& e) {
        EXPECT_EQ(e.Source, QStringLiteral("clsShift.GetShiftTime"));
    }
}

}  // namespace
