// Keys in the session's dialogs: Enter presses the window's default button, Tab passes over what is
// hidden, and a refused entry gives the focus back to the field the message was about.
#include "SessionWindowsSupport.h"
#include "components/libDispensers.h"
#include "components/libListDispensers.h"
#include "printing/frmBarcodeSettings.h"
#include "session/frmDeletePassword.h"
#include "session/frmLogOff.h"
#include "session/frmShift.h"
#include "session/frmUserSetting.h"
#include "platform/FlexGrid.h"
#include <QApplication>
#include <QTest>

using namespace rvtest;
using namespace rv;

namespace {

// Each test runs logged on as employee 1001 through db::logOn, with the shift cleared to 0 and
// both dispenser components given the hospital's connection before they are put into mdlMain.
class DialogKeysTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        openHospital({}, true, QStringLiteral("1001"), QStringLiteral("ANNA REYES"));
        // Logged on as the program does, so that the server takes her changes of rights.
        ASSERT_TRUE(db::logOn(conn(), QStringLiteral("1001"), {QStringLiteral("15")}, QStringLiteral("rivanta")));
        // Shift starts at 0 so that the shift case below can take Shift() > 0 as proof that Enter
        // picked one; TearDown clears it again because the value is static and would reach later
        // tests.
        frmShift::setShift(0);
        mdlMain.gFirstActivate = true;
        auto d = std::make_shared<libDispensers::Dispensers>();
        auto l = std::make_shared<libListDispensers::DispenserList>();
        // Each component is connected before it is published in mdlMain, so a window that reads
        // mdlMain.gDispensers or gDispenserList finds it already connected.
        d->InitConnection(hospital->connectionString());
        l->InitConnection(hospital->connectionString());
        mdlMain.gDispensers = d;
        mdlMain.gDispenserList = l;
    }
    void TearDown() override {
        frmShift::setShift(0);
        SessionTest::TearDown();
    }
    // Shows the window and gives it the keyboard, as the user sees it.
    static void present(QDialog& d) {
        d.show();
        d.activateWindow();
        // Tab and Enter are checked through QApplication::focusWidget, which only reports widgets
        // of the active window, so the dialog must also be made active for the application.
        QApplication::setActiveWindow(&d);
    }
};

// One dialog to try Enter on: make builds it ready to act, pressed tells afterwards whether the
// default button ran, and window names the case in failure traces.
struct EnterCase {
    const char* window;
    std::function<std::unique_ptr<QDialog>()> make;
    std::function<bool(QDialog&, ScriptedMessages&)> pressed;  // the default button's work was done
};

}  // namespace

// Return goes to the dialog itself, not to any button, so a case passes only if the dialog routes
// Enter to its default button.
TEST_F(DialogKeysTest, EnterPressesTheDefaultButton) {
    const EnterCase cases[] = {
        {"shift", [] { return std::make_unique<frmShift>(); },
         [](QDialog& d, ScriptedMessages&) { return d.result() == QDialog::Accepted && frmShift::Shift() > 0; }},
        {"barcode settings", [] { return std::make_unique<frmBarcodeSettings>(); },
         [](QDialog& d, ScriptedMessages&) { return d.result() == QDialog::Accepted; }},
        {"supervisor",
         [] {
             auto d = std::make_unique<frmDeletePassword>();
             // The supervisor's ID and password are filled in before the window is shown, so the
             // default button has an entry to check and OKCharge can report that it was accepted.
             type(*d, "txtUserID", QStringLiteral("9001"));
             type(*d, "txtPassword", QStringLiteral("supervisor"));
             return std::unique_ptr<QDialog>(std::move(d));
         },
         [](QDialog& d, ScriptedMessages&) { return static_cast<frmDeletePassword&>(d).OKCharge(); }},
        {"rights",
         [] {
             auto d = std::make_unique<frmUserSetting>();
             // Choosing grid row 2 and running the row's click loads that user's rights into the
             // window, so the save has something to save; its only visible sign is the "Data
             // successfully saved!" message.
             d->grid()->setRow(2);
             d->grdList_Click();
             return std::unique_ptr<QDialog>(std::move(d));
         },
         [](QDialog&, ScriptedMessages& m) { return m.shown(QStringLiteral("Data successfully saved!")); }},
    };
    for (const EnterCase& c : cases) {
        SCOPED_TRACE(c.window);
        // Cleared for each case so that shown() in the rights case sees only messages from this
        // dialog.
        messages->clear();
        std::unique_ptr<QDialog> d = c.make();
        present(*d);
        QTest::keyClick(d.get(), Qt::Key_Return);
        EXPECT_TRUE(c.pressed(*d, *messages));
    }
}

// Starting at optFirst, each Tab must land on a visible widget that lies wholly inside the window;
// Enter is then pressed on it, and the walk ends once the window is accepted or after 12 steps.
TEST_F(DialogKeysTest, TabInTheShiftWindowPassesOverHiddenFields) {
    int picker = 0;
    // Any modal window opened along the way is counted and closed with its own result; the count
    // must stay 0, so Enter on a field never opens the picker.
    modals->next([&](QDialog& d) {
        ++picker;
        return int(d.result());
    });
    frmShift f;
    present(f);
    child<QWidget>(f, "optFirst")->setFocus();
    QStringList visited;
    for (int i = 0; i < 12; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr);
        visited << w->objectName();
        // The widget's top-left corner is mapped into the window's coordinates, and the whole
        // rectangle, not just that corner, must fit in f.rect().
        EXPECT_TRUE(w->isVisible() && f.rect().contains(QRect(w->mapTo(&f, QPoint(0, 0)), w->size())))
            << w->objectName().toStdString() << " is out of sight";
        QTest::keyClick(w, Qt::Key_Return);
        if (f.result() == QDialog::Accepted) break;
    }
    // The visited names are printed on failure to show the path the Tab key took.
    EXPECT_EQ(picker, 0) << visited.join(u',').toStdString();
    EXPECT_FALSE(visited.contains(QStringLiteral("txtCheckerID")));
}

// Each case leaves one field wrong: an empty employee number sends the focus to txtEmplNo, while
// an empty or wrong password sends it to txtPassword, after the refusal message.
TEST_F(DialogKeysTest, RefusedUnlockGivesTheFocusBackToTheField) {
    struct Case {
        const char* employee;
        const char* password;
        const char* field;
    } cases[] = {{"", "x", "txtEmplNo"}, {"1001", "", "txtPassword"}, {"1001", "wrong", "txtPassword"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.employee) + "/" + c.password);
        frmLogOff f;
        present(f);
        type(f, "txtEmplNo", QString::fromLatin1(c.employee));
        type(f, "txtPassword", QString::fromLatin1(c.password));
        child<QWidget>(f, "txtPassword")->setFocus();
        QTest::keyClick(child<QWidget>(f, "txtPassword"), Qt::Key_Return);  // Enter moves on, then logs on
        EXPECT_EQ(QApplication::focusWidget(), child<QWidget>(f, c.field));
    }
}
