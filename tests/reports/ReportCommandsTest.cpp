/*
 * Checks how registerReportCommands turns menu controls into "Report:<control>" windows. It checks
 * which of those windows exist when no selector window is registered. With recording fakes in
 * place of the four selector windows, it checks which selector each command opens and which
 * ReportType and control settings it hands over. Both depend on mdlMain.gClientCode and on the
 * loaded pharma switches. The fakes keep only the last opening, so each case clears opened and
 * props before opening its command.
 */
#include "TestSupport.h"
#include "common/clsPharmaSwitches.h"
#include "common/mdlMain.h"
#include "platform/WindowRegistry.h"
#include "reports/ReportCommands.h"

using namespace rv;

namespace {

class ReportCommandsTest : public rvtest::SessionTest {
protected:
    // Windows are cleared before the base teardown, so no recorder that captures this fixture
    // stays registered after the fixture is gone.
    void TearDown() override {
        clearWindows();
        SessionTest::TearDown();
    }
    // Fake selectors that record what each command hands them.
    void fakeSelectors() {
        // Each lambda captures the pointer to a string literal, which has static storage, so the
        // captured name stays valid for as long as the recorder is registered.
        for (const char* s : {"frmReports", "frmReportsRange", "frmReportDateRange", "frmLocDateRange"})
            registerWindow(QString::fromLatin1(s), [this, s](const QVariantMap& p) {
                opened = QString::fromLatin1(s);
                props = p;
                // The first field is what the loop reads back as r.opened, so every fake selector
                // reports a successful opening.
                return WindowResult{true, true, false, {}};
            });
    }
    // Name of the last selector opened, or empty when none was.
    QString opened;
    QVariantMap props;
};

}  // namespace

// The registry is emptied before registration, so commands that need a selector window find none
// and are left out. Only the commands that open a report directly become available.
TEST_F(ReportCommandsTest, WithoutSelectorsOnlyTheDirectReportsAreRegistered) {
    clearWindows();
    registerReportCommands();
    for (const char* c : {"mnuAdmissionList", "mnuUnitDoseList", "mnuPHICList"})
        EXPECT_TRUE(windowAvailable(QStringLiteral("Report:") + QString::fromLatin1(c))) << c;
    EXPECT_FALSE(windowAvailable(QStringLiteral("Report:mnuInDetailed")));
    EXPECT_FALSE(windowAvailable(QStringLiteral("Report:mnuIncomeDRAVEK")));
}

TEST_F(ReportCommandsTest, CommandsHandTheirSelectorTypeAndSettingsByClient) {
    openHospital();
    clearWindows();
    fakeSelectors();
    registerReportCommands();
    struct Case {
        const char* control;
        const char* client;
        const char* selector;
        int type;
        const char* setting;  // one setting to check, "" for none
        QVariant value;
    };
    // The same control can expect different results per client. For example, mnuConsReport with
    // "SIRH" opens frmReportsRange with type 22 and has no setting to check, while with "ZOT" it
    // opens frmLocDateRange with type 91 and the classification frame shown. An invalid QVariant
    // as value expects the key to be absent, because props.value returns an invalid QVariant for a
    // missing key.
    const Case cases[] = {
        {"mnuInDetailed", "", "frmReports", 1, "chkShift.enabled", true},
        {"mnuOPD", "", "frmReports", 4, "chkShift.enabled", QVariant()},
        {"mnuForDischarge", "", "frmReports", 3, "cboShift.enabled", false},
        {"mnuDIRCashSales", "", "frmReportsRange", 8, "fraDispenser.visible", false},
        {"mnuTabSummary", "", "frmReportsRange", 93, "Frame1.visible", false},
        {"mnuSeniorCash", "", "frmReportDateRange", 4, "chkSummary.visible", false},
        {"mnuConsReport", "SIRH", "frmReportsRange", 22, "", QVariant()},
        {"mnuConsReport", "ZOT", "frmLocDateRange", 91, "frameClassification.visible", true},
        {"mnuFastSummary", "", "frmLocDateRange", 83, "cbLocation.visible", QVariant()},
        {"mnuFastSummary", "K7TE", "frmLocDateRange", 83, "Caption", "Fast Moving Drugs"},
        {"mnuFastSummary", "WOXEN", "frmLocDateRange", 88, "cbLocation.visible", false},
        {"mnuNotFastSummary", "ZOT", "frmLocDateRange", 89, "Caption", "Slow Moving Drugs"},
        {"mnuNotFastSummary", "K7TE", "frmLocDateRange", 85, "Label1.visible", false},
        {"mnuExpriringDrugs", "", "frmLocDateRange", 90, "Caption", "Expiring Drugs"},
        {"mnuCensus", "", "frmReportsRange", 13, "modal", false},
    };
    for (const Case& c : cases) {
        // The client code is set before each opening because the expected selector, type and
        // settings differ by client in the table above.
        mdlMain.gClientCode = QString::fromLatin1(c.client);
        // Clearing the record first means a command that opens no selector cannot pass on the
        // previous case's name and properties.
        opened.clear();
        props.clear();
        const WindowResult r = openWindow(QStringLiteral("Report:") + QString::fromLatin1(c.control));
        EXPECT_TRUE(r.opened) << c.control;
        EXPECT_EQ(opened, QString::fromLatin1(c.selector)) << c.control << ' ' << c.client;
        EXPECT_EQ(props.value(QStringLiteral("ReportType")).toInt(), c.type) << c.control << ' ' << c.client;
        // An empty setting string starts with the terminating zero, so that case checks only
        // selector and type.
        if (*c.setting) {
            EXPECT_EQ(props.value(QString::fromLatin1(c.setting)), c.value) << c.control << ' ' << c.setting;
        }
    }
    // Switch 202 shows the dispenser frame.
    conn().execute(QStringLiteral("INSERT INTO tbPharmaSwitch (IDKey, KeyValue) VALUES ('202', 1)"));
    // The switches are reloaded from the connection after the insert so the new row is taken into
    // account.
    mdlMain.gPharmaSwitches.release();
    mdlMain.gPharmaSwitches->Load(conn());
    openWindow(QStringLiteral("Report:mnuDIRCashSales"));
    // The table above expected false for this same control; the only change is the inserted switch
    // row.
    EXPECT_EQ(props.value(QStringLiteral("fraDispenser.visible")), QVariant(true));
}
