/*
 * Tests the options dialog, which shows the stored communication timer and senior citizen discount
 * and, on OK, writes what was typed to three places: tbPharmaOptions, the mdlMain globals and the
 * shared clsOptions object. The fixture seeds the values 10 and 20, connects a clsOptions to the
 * hospital database and sets the globals to match, so each test starts with all three in
 * agreement.
 */
#include "SessionWindowsSupport.h"
#include "components/libOptions.h"
#include "session/frmOptions.h"
#include <QTest>

using namespace rvtest;
using rv::frmOptions;
using rv::mdlMain;

namespace {

class OptionsTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        // The stored row, the options object and the globals all start at 10/20, so any later
        // difference comes from the dialog.
        openHospital(QStringLiteral("INSERT INTO tbPharmaOptions (CommunicationTimer, SeniorCitizenDiscount) VALUES (10, 20);"));
        auto o = std::make_shared<rv::libOptions::clsOptions>();
        ASSERT_TRUE(o->InitConnection(hospital->connectionString()));
        mdlMain.gOptions = o;
        mdlMain.gCommunicationTimer = 10;
        mdlMain.gSeniorCitizenDiscount = 20;
    }
    // Joins both stored columns with '/', so one comparison checks both; the seeded row reads
    // "10/20".
    QString stored() {
        return conn()
            .scalar(QStringLiteral("SELECT CommunicationTimer || '/' || SeniorCitizenDiscount FROM tbPharmaOptions"))
            .toString();
    }
};

TEST_F(OptionsTest, ShowsTheStoredOptions) {
    frmOptions f;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Options"));
    EXPECT_EQ(child<QLineEdit>(f, "txtRefreshRate")->text(), QStringLiteral("10"));
    EXPECT_EQ(child<QLineEdit>(f, "txtSCDiscount")->text(), QStringLiteral("20"));
}

// The cases show how typed text becomes a number: blanks inside are dropped (" 1 2" gives 12),
// trailing text is ignored ("15 mins" gives 15), text with no number gives 0, 12.5 gives 12 and
// 13.5 gives 14. Values beyond a signed 16-bit integer are clamped to 32767 or -32768.
TEST_F(OptionsTest, OkReadsEachBoxLeniently) {
    struct Case {
        const char* typed;
        int value;
    } cases[] = {
        {"12.5", 12}, {"13.5", 14}, {"", 0}, {"abc", 0}, {"15 mins", 15}, {" 1 2", 12}, {"-3", -3},
        {"99999", 32767}, {"-40000", -32768},  // beyond what the option holds: the nearest it can hold
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        frmOptions f;
        type(f, "txtRefreshRate", QString::fromLatin1(c.typed));
        type(f, "txtSCDiscount", QStringLiteral("7"));
        click(f, "cmdOk");
        EXPECT_EQ(f.result(), int(QDialog::Accepted));
        EXPECT_EQ(mdlMain.gCommunicationTimer, c.value);
        EXPECT_EQ(mdlMain.gSeniorCitizenDiscount, 7);
        EXPECT_EQ(stored(), QStringLiteral("%1/7").arg(c.value));
        EXPECT_EQ(mdlMain.gOptions->CommunicationTimer, c.value);
    }
    // No case, not even empty or non-numeric text, raises a message box.
    EXPECT_TRUE(messages->boxes().empty());
}

TEST_F(OptionsTest, EscapeSavesNothing) {
    frmOptions f;
    f.show();
    type(f, "txtRefreshRate", QStringLiteral("3"));
    type(f, "txtSCDiscount", QStringLiteral("5"));
    // Escape closes the dialog without running OK, so the database and both globals keep 10 and
    // 20.
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(stored(), QStringLiteral("10/20"));
    EXPECT_EQ(mdlMain.gCommunicationTimer, 10);
    EXPECT_EQ(mdlMain.gSeniorCitizenDiscount, 20);
}

TEST_F(OptionsTest, WithoutTheOptionsComponentTheProgramEnds) {
    mdlMain.gOptions.reset();
    // With no options object, merely constructing the dialog ends the program after an
    // "Application Error" box; endsProgram catches that ending so the test can continue.
    EXPECT_TRUE(endsProgram([] { frmOptions f; }));
    EXPECT_EQ(messages->boxes().back().title, QStringLiteral("Application Error"));
}

}  // namespace
