/*
 * Exercises the charge-slip copies dialog in its print and settings modes, and the charge-slip
 * number dialog, in a session with a hospital open and the entry kit windows registered. Each test
 * queues a handler with modals->next before the call that shows the dialog. The handler reads and
 * drives the dialog's widgets and returns the dialog's result as the modal answer. The copy count
 * lives in one setting, reached through the fixture's stored and store helpers, so print mode can
 * be checked for leaving it alone and settings mode for writing it.
 */
#include "TestSupport.h"
#include "common/mdlMain.h"
#include "entrykit/SlipPrinter.h"
#include "entrykit/frmChargeSlipCopies.h"
#include "entrykit/frmChargeslip.h"
#include "platform/Settings.h"
#include "platform/WindowRegistry.h"
#include "entrykit/EntryKitWindows.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

using namespace rv;

namespace {

// Fixture that opens a hospital and registers the entry kit windows before each test, and clears
// windows before the session is torn down.
class CopiesDialogs : public rvtest::SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        openHospital();
        registerEntryKitWindows();
    }
    void TearDown() override {
        clearWindows();
        SessionTest::TearDown();
    }
    // The stored value keeps whatever type was saved, so the tests compare it through toString.
    static QVariant stored() {
        return GetSetting(QStringLiteral("Pharma Module"), QStringLiteral("Settings"), QStringLiteral("ChargeSlipCopies"));
    }
    static void store(const QVariant& v) {
        SaveSetting(QStringLiteral("Pharma Module"), QStringLiteral("Settings"), QStringLiteral("ChargeSlipCopies"), v);
    }
};

// These helpers find the dialog's widgets by object name; ok presses the OK button, which is how a
// case accepts.
QLineEdit* box(QDialog& d) { return d.findChild<QLineEdit*>(QStringLiteral("txtCopies")); }
QSpinBox* spinner(QDialog& d) { return d.findChild<QSpinBox*>(QStringLiteral("UpDown")); }
void ok(QDialog& d) { d.findChild<QPushButton*>(QStringLiteral("cmdOk"))->click(); }

// Print mode: what the count starts at, what the spinner and OK give back, and that the close box
// answers 0 and saves nothing.
TEST_F(CopiesDialogs, PrintModeAnswersTheChosenCountOrZero) {
    struct Case {
        const char* name;
        int ups, downs;
        bool pressOk;
        int expected;
    };
    // The count starts at 1. Three ups give 4, fifteen ups stop at 10, and four downs stay at 1.
    // Rejecting answers 0 whatever the spinner shows.
    const Case cases[] = {
        {"OK at once", 0, 0, true, 1},
        {"three ups", 3, 0, true, 4},
        {"stops at 10", 15, 0, true, 10},
        {"stops at 1", 0, 4, true, 1},
        {"closed without OK", 2, 0, false, 0},
    };
    // A stored 5 with a load text of 1 shows that print mode does not start from the saved count,
    // and the last check shows the count is not overwritten.
    store(5);
    for (const Case& c : cases) {
        QString shownAtLoad;
        modals->next([&](QDialog& d) {
            shownAtLoad = box(d)->text();
            EXPECT_TRUE(box(d)->isReadOnly());
            EXPECT_EQ(box(d)->maxLength(), 2);
            for (int i = 0; i < c.ups; ++i) spinner(d)->stepUp();
            for (int i = 0; i < c.downs; ++i) spinner(d)->stepDown();
            if (c.pressOk) ok(d);
            else d.reject();
            return d.result();
        });
        EXPECT_EQ(frmChargeSlipCopies::AskCopies(), c.expected) << c.name;
        EXPECT_EQ(shownAtLoad, QStringLiteral("1")) << c.name;
        EXPECT_EQ(stored().toString(), QStringLiteral("5")) << c.name;
    }
}

// Settings mode shows the stored count (1 when missing, 0 or not a number; ZOT's printing count of 2
// does not apply), the spinner goes on from it, and OK stores the count shown.
TEST_F(CopiesDialogs, SettingsModeShowsAndStoresTheCount) {
    struct Case {
        const char* name;
        QVariant before;
        const char* client;
        int ups;
        bool pressOk;
        const char* shown;
        const char* after;
    };
    const Case cases[] = {
        {"missing, OK stores 1", QVariant(), "", 0, true, "1", "1"},
        {"stored 0 shows 1", QVariant(QStringLiteral("0")), "", 0, true, "1", "1"},
        {"not a number shows 1", QVariant(QStringLiteral("abc")), "", 0, true, "1", "1"},
        {"stored 3, one up gives 4", QVariant(QStringLiteral("3")), "", 1, true, "3", "4"},
        {"ZOT sees its stored count", QVariant(QStringLiteral("3")), "ZOT", 0, true, "3", "3"},
        {"closed without OK keeps it", QVariant(QStringLiteral("3")), "", 2, false, "3", "3"},
    };
    for (const Case& c : cases) {
        // Deleting first makes the missing case real and keeps one case's count from leaking into
        // the next.
        DeleteSetting(QStringLiteral("Pharma Module"), QStringLiteral("Settings"), QStringLiteral("ChargeSlipCopies"));
        if (c.before.isValid()) store(c.before);
        // This is set on every case, so the empty client code of the later cases undoes the ZOT
        // one.
        mdlMain.gClientCode = QString::fromLatin1(c.client);
        QString shownAtLoad;
        modals->next([&](QDialog& d) {
            shownAtLoad = box(d)->text();
            for (int i = 0; i < c.ups; ++i) spinner(d)->stepUp();
            if (c.pressOk) ok(d);
            else d.reject();
            return d.result();
        });
        // Opening with fromMain set selects settings mode. That mode answers NumCopies as 0 even
        // when OK is pressed.
        const WindowResult r = openWindow(QStringLiteral("frmChargeSlipCopies"), {{QStringLiteral("fromMain"), true}});
        EXPECT_TRUE(r.opened) << c.name;
        EXPECT_EQ(r.values.value(QStringLiteral("NumCopies")).toInt(), 0) << c.name;
        EXPECT_EQ(shownAtLoad, QString::fromLatin1(c.shown)) << c.name;
        const QString expectedAfter = QString::fromLatin1(c.after);
        // The check is skipped only for a case that neither presses OK nor stores a count first,
        // where nothing would be there to compare.
        if (c.pressOk || c.before.isValid()) { EXPECT_EQ(stored().toString(), expectedAfter) << c.name; }
    }
}

// A reject is one way to unload. After it, fromMain reads false even though the form was built in
// settings mode.
TEST_F(CopiesDialogs, EveryUnloadLeavesPrintMode) {
    frmChargeSlipCopies d(true);
    d.reject();
    EXPECT_FALSE(d.fromMain);
}

// The saved number as given, larger and wider under pharmacy switch 22.
TEST_F(CopiesDialogs, SlipNumberShowsTheNumberAsGiven) {
    // Each pass deletes switch row 22 and inserts it with value 1 only on the on pass, so the off
    // pass sees no row at all.
    for (const bool on22 : {false, true}) {
        conn().execute(QStringLiteral("DELETE FROM tbPharmaSwitch WHERE IDKey = '22'"));
        if (on22) conn().execute(QStringLiteral("INSERT INTO tbPharmaSwitch (IDKey, KeyValue) VALUES ('22', 1)"));
        QString text;
        int points = 0, width = 0;
        modals->next([&](QDialog& d) {
            auto* l = d.findChild<QLabel*>(QStringLiteral("lblChargeSlip"));
            text = l->text();
            points = l->font().pointSize();
            width = d.width();
            ok(d);
            return d.result();
        });
        openWindow(QStringLiteral("frmChargeslip"), {{QStringLiteral("Chargeslip"), QStringLiteral(" PH00001234 ")}});
        EXPECT_EQ(text, QStringLiteral(" PH00001234 "));
        // With switch 22 on, the label is 48 points in a dialog 562 wide; with it off, 36 points
        // and 470.
        EXPECT_EQ(points, on22 ? 48 : 36);
        EXPECT_EQ(width, on22 ? 562 : 470);
    }
}

}  // namespace
