/*
 * Tests frmUserSetting, where the logged-on employee 1001 edits other employees' pharmacy rights
 * in tbPharmaUserSettings. Employees are listed in a FlexGrid. Choosing a row by mouse through
 * choose, or by keyboard, loads that employee's flags into nine common check boxes and two
 * client-only boxes, whose visibility follows mdlMain.gClientCode. Save writes the flags and a
 * line in tbInvUserLog. The helpers turn both the boxes and the stored columns into digit strings
 * so they can be compared, for example "110000011".
 */
#include "SessionWindowsSupport.h"
#include "platform/FlexGrid.h"
#include "session/frmUserSetting.h"
#include <QCheckBox>
#include <QPushButton>
#include <QTest>

using namespace rvtest;
using rv::frmUserSetting;
using rv::mdlMain;

namespace {

// The order of these names fixes each digit position in boxes and setBoxes, and it matches
// stored's default column order. For example, "110000011" sets ManualPosting, ProcessRequest,
// Verification and ViewReport.
const char* kCommon[] = {"chkManualPosting", "chkProcessRequest", "chkUnitDose",     "chkReturned",  "chkCorrection",
                         "chkViewPostedMeds", "chkDrugInquiry",   "chkVerification", "chkViewReport"};

class UserSettingTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        // The 1002 row holds a Null canProcessRequest, so the boxes show "101010101" while stored
        // gives an empty text. Both client-only columns are 1.
        openHospital(QStringLiteral(
            "INSERT INTO tbPharmaUserSettings (EmployeeID, canManualPosting, canProcessRequest, canUnitDose, canReturned, "
            "canCorrection, canViewPostedMeds, canDrugInquiry, canVerification, canViewReport, canViewIncomeReport, "
            "canViewListofCorectedReports) VALUES ('1002', 1, NULL, 1, 0, 1, 0, 1, 0, 1, 1, 1);"));
        addEmployee(conn(), QStringLiteral("1001"), QStringLiteral("15"), QStringLiteral("ANNA REYES"), QStringLiteral("x"));
        // The apostrophe in this name is what the searches " o'h " and "o'h" must match.
        addEmployee(conn(), QStringLiteral("1002"), QStringLiteral("15"), QStringLiteral("BEN O'HARA"), QStringLiteral("x"));
        addEmployee(conn(), QStringLiteral("9001"), QStringLiteral("00"), QStringLiteral("CORA LIM"), QStringLiteral("x"));
        // Rights are changed by an employee who may change them, logged on at this workstation.
        conn().execute(QStringLiteral("UPDATE PASSWORD..tbpasswordmain SET CheckUserSettings = 1 WHERE EmployeeId = '1001'"));
        ASSERT_TRUE(rv::db::logOn(conn(), QStringLiteral("1001"), {QStringLiteral("15")}, QStringLiteral("x")));
    }
    static QString boxes(frmUserSetting& f) {
        QString out;
        for (const char* n : kCommon) out += child<QCheckBox>(f, n)->isChecked() ? u'1' : u'0';
        return out;
    }
    static void setBoxes(frmUserSetting& f, const QString& bits) {
        // bits needs at least nine characters, one per name in kCommon order.
        for (int i = 0; i < 9; ++i) child<QCheckBox>(f, kCommon[i])->setChecked(bits[i] == u'1');
    }
    static void choose(frmUserSetting& f, const QString& code) {
        // Row 0 is the heading, so the search starts at row 1; column 1 holds the employee code.
        // The row is set first and grdList_Click then loads it, as a mouse click does.
        for (int r = 1; r < f.grid()->Rows(); ++r)
            if (f.grid()->TextMatrix(r, 1) == code) {
                f.grid()->setRow(r);
                f.grdList_Click();
                return;
            }
        // ADD_FAILURE records the miss but lets the test go on.
        ADD_FAILURE() << "not listed: " << code.toStdString();
    }
    // The named flags of the employee's row, one digit each.
    QString stored(const QString& code, const char* columns = "canManualPosting canProcessRequest canUnitDose "
                                                               "canReturned canCorrection canViewPostedMeds "
                                                               "canDrugInquiry canVerification canViewReport") {
        const rv::db::Recordset rs = conn().query(
            QStringLiteral("SELECT * FROM tbPharmaUserSettings WHERE EmployeeID = ?"), {code});
        QString digits;
        for (const QString& column : QString::fromLatin1(columns).split(u' ', Qt::SkipEmptyParts)) {
            // A missing row and a Null flag both give an empty text, so stored cannot tell them
            // apart. The test at 264 relies on the Null and the one at 284 on the missing row.
            if (rs.empty() || rs.value(column).isNull()) return {};  // a Null flag makes the whole text Null
            digits += rs.text(column);
        }
        return digits;
    }
    // The number of rows in tbInvUserLog, used to show that a save logged once or not at all.
    int logLines() { return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvUserLog")).toInt(); }
};

TEST_F(UserSettingTest, ListsAndSearchesEmployees) {
    frmUserSetting f;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("User Setting"));
    // Four rows: the heading and the three employees.
    ASSERT_EQ(f.grid()->Rows(), 4);
    EXPECT_EQ(f.grid()->TextMatrix(0, 1), QStringLiteral("Employee Code"));
    EXPECT_EQ(f.grid()->TextMatrix(1, 1), QStringLiteral("1001"));
    EXPECT_EQ(f.grid()->TextMatrix(2, 2), QStringLiteral("BEN O'HARA"));
    EXPECT_EQ(f.grid()->TextMatrix(1, 0), QString());

    // The blanks are ignored and the lower-case text matches "O'HARA", which leaves the heading
    // and 1002.
    type(f, "txtSearch", QStringLiteral(" o'h "));
    ASSERT_EQ(f.grid()->Rows(), 2);
    EXPECT_EQ(f.grid()->TextMatrix(1, 1), QStringLiteral("1002"));
    // The % is matched literally, so only the heading row remains.
    type(f, "txtSearch", QStringLiteral("%"));  // no wildcard
    EXPECT_EQ(f.grid()->Rows(), 1);
    EXPECT_EQ(f.grid()->TextMatrix(0, 2), QStringLiteral("Name"));
}

TEST_F(UserSettingTest, ClientOnlyRightsAreShownAtTheirClients) {
    struct Case {
        const char* client;
        bool income, corrected;
    } cases[] = {{"KELSY", true, false}, {"QURA", false, true}, {"SIRH", false, false}, {"kelsy", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.client);
        mdlMain.gClientCode = QString::fromLatin1(c.client);
        frmUserSetting f;
        EXPECT_EQ(!child<QCheckBox>(f, "chkIncomeReport")->isHidden(), c.income);
        EXPECT_EQ(!child<QCheckBox>(f, "chkCanViewCorrected")->isHidden(), c.corrected);
    }
}

TEST_F(UserSettingTest, SavesAndReloadsRights) {
    frmUserSetting f;
    // Save stays disabled until an employee's rights are loaded.
    EXPECT_FALSE(child<QPushButton>(f, "cmdSave")->isEnabled());  // nothing loaded yet

    choose(f, QStringLiteral("1002"));
    EXPECT_EQ(boxes(f), QStringLiteral("101010101"));  // a Null right reads as clear
    EXPECT_TRUE(child<QPushButton>(f, "cmdSave")->isEnabled());

    // An employee without a row shows every box clear; saving creates the row.
    choose(f, QStringLiteral("1001"));
    EXPECT_EQ(boxes(f), QStringLiteral("000000000"));
    setBoxes(f, QStringLiteral("110000011"));
    click(f, "cmdSave");
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Data successfully saved!")});
    EXPECT_EQ(messages->boxes()[0].style, int(rv::vbOKOnly));
    EXPECT_EQ(messages->boxes()[0].title, QStringLiteral("MESSAGE"));
    EXPECT_EQ(stored(QStringLiteral("1001")), QStringLiteral("110000011"));
    // Saving 1001 leaves 1002's Null flag as it was.
    EXPECT_EQ(stored(QStringLiteral("1002")), QString());  // the Null of the other employee is untouched
    EXPECT_EQ(logLines(), 1);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT LogText FROM tbInvUserLog")).toString(),
              QStringLiteral("Saved User Settings : 1001 (1,1,0,0,0,0,0,1,1)"));

    // A new window reads the rights back from the database, not from the first window's boxes.
    frmUserSetting again;
    choose(again, QStringLiteral("1001"));
    EXPECT_EQ(boxes(again), QStringLiteral("110000011"));
}

TEST_F(UserSettingTest, ShownRightsAlwaysBelongToTheListedEmployeeSaveWrites) {
    frmUserSetting f;
    choose(f, QStringLiteral("1001"));
    setBoxes(f, QStringLiteral("111111111"));
    // A search that leaves 1001 out drops the boxes typed for 1001: they are never written to anybody.
    type(f, "txtSearch", QStringLiteral("o'h"));
    ASSERT_EQ(f.grid()->Rows(), 2);
    EXPECT_NE(f.LoadedEmployee(), QStringLiteral("1001"));
    EXPECT_NE(boxes(f), QStringLiteral("111111111"));
    click(f, "cmdSave");
    EXPECT_EQ(stored(QStringLiteral("1001")), QString());

    // A row reached with the keyboard shows its own rights, and Save writes them to that row's employee.
    type(f, "txtSearch", QString());
    f.grid()->setFocus();
    f.grid()->setRow(1);
    // Key_Down from row 1 loads 1002 without grdList_Click being called.
    QTest::keyClick(f.grid(), Qt::Key_Down);
    ASSERT_EQ(f.grid()->Row(), 2);
    EXPECT_EQ(f.LoadedEmployee(), QStringLiteral("1002"));
    EXPECT_EQ(boxes(f), QStringLiteral("101010101"));
    child<QCheckBox>(f, "chkViewReport")->setChecked(false);
    click(f, "cmdSave");
    // Clearing ViewReport changes only the last digit, 101010101 to 101010100, and the Null
    // ProcessRequest is now stored as 0.
    EXPECT_EQ(stored(QStringLiteral("1002")), QStringLiteral("101010100"));
    EXPECT_EQ(stored(QStringLiteral("1001")), QString());

    // A search that finds nobody never saves rights for an empty code.
    type(f, "txtSearch", QStringLiteral("nobody"));
    EXPECT_EQ(boxes(f), QStringLiteral("000000000"));
    EXPECT_FALSE(child<QPushButton>(f, "cmdSave")->isEnabled());
    click(f, "cmdSave");
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM tbPharmaUserSettings WHERE TRIM(EmployeeID) = ''")).toInt(), 0);
}

TEST_F(UserSettingTest, SelectAllAndTheClientOnlyRights) {
    mdlMain.gClientCode = QStringLiteral("KELSY");
    frmUserSetting f;
    choose(f, QStringLiteral("1002"));
    EXPECT_TRUE(child<QCheckBox>(f, "chkIncomeReport")->isChecked());
    child<QCheckBox>(f, "chkIncomeReport")->setChecked(false);
    // Select All sets the nine common boxes only; the cleared income box stays cleared.
    click(f, "chkSelectAll");
    EXPECT_EQ(boxes(f), QStringLiteral("111111111"));
    EXPECT_FALSE(child<QCheckBox>(f, "chkIncomeReport")->isChecked());  // Select All leaves it alone
    EXPECT_TRUE(child<QCheckBox>(f, "chkCanViewCorrected")->isChecked());  // hidden here, and not saved
    click(f, "cmdSave");
    // "01": the cleared income box is saved as 0, and under KELSY the hidden corrected column
    // keeps its stored 1.
    EXPECT_EQ(stored(QStringLiteral("1002"), "canViewIncomeReport canViewListofCorectedReports"), QStringLiteral("01"));
    // A second click clears the nine boxes again.
    click(f, "chkSelectAll");
    EXPECT_EQ(boxes(f), QStringLiteral("000000000"));

    mdlMain.gClientCode = QStringLiteral("QURA");
    frmUserSetting q;
    choose(q, QStringLiteral("1002"));
    child<QCheckBox>(q, "chkCanViewCorrected")->setChecked(false);
    click(q, "cmdSave");
    // Under QURA the cleared corrected box is saved as 0, and the income column still holds the 0
    // saved under KELSY.
    EXPECT_EQ(stored(QStringLiteral("1002"), "canViewIncomeReport canViewListofCorectedReports"), QStringLiteral("00"));
}

TEST_F(UserSettingTest, AFailedSaveWritesNothingAndSaysWhy) {
    mdlMain.gClientCode = QStringLiteral("KELSY");
    // After the rename, a save under KELSY fails on the column that holds the income right.
    conn().execute(QStringLiteral("ALTER TABLE tbPharmaUserSettings RENAME COLUMN canViewIncomeReport TO canViewIncome"));
    frmUserSetting f;
    choose(f, QStringLiteral("1001"));
    setBoxes(f, QStringLiteral("111111111"));
    click(f, "cmdSave");
    ASSERT_EQ(messages->boxes().size(), 1u);
    EXPECT_EQ(messages->boxes()[0].style, int(rv::vbCritical));
    EXPECT_EQ(messages->boxes()[0].title, QStringLiteral("Warning!"));
    // In words; the database's own text goes to the log only.
    EXPECT_EQ(messages->boxes()[0].text, QStringLiteral("The rights of employee 1001 could not be saved: the database did not accept it. "
                                                        "Nothing was saved; you can save again. If it keeps failing, call IT."));
    EXPECT_FALSE(messages->shown(QStringLiteral("Data successfully saved!")));
    // The rights of the first step are rolled back with the rest.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM tbPharmaUserSettings WHERE EmployeeID = '1001'")).toInt(), 0);
    EXPECT_EQ(logLines(), 0);
}

}  // namespace
