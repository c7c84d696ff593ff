/*
 * Checks the shared helper routines against a session fixture that records message boxes instead
 * of showing them. It covers number parsing and amount formatting, age from a replaceable
 * workstation clock, stored settings, scans over grids of tab-joined rows, focus moved by
 * keystrokes, and the pharmacy and inventory switch readers loaded from seeded tables. Tests that
 * change the default locale set it back to the C locale at their end, so later tests parse and
 * format as before. Each switch test seeds its own database through openHospital before
 * LoadSwitches reads it.
 */
#include "TestSupport.h"
#include "common/Helpers.h"
#include "common/clsPharmaSwitches.h"
#include "common/mdlMain.h"
#include "platform/Clock.h"
#include "platform/FlexGrid.h"
#include "platform/Settings.h"
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>

using namespace rv;

class HelpersTest : public rvtest::SessionTest {};

TEST_F(HelpersTest, NumbersFromTypedText) {
    // Under US English the comma is a group separator and the dot the decimal point, so "1,234.50"
    // reads as 1234.5.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Empty, blank and non-numeric text all read as 0 instead of failing.
    EXPECT_EQ(ToNumber(QString()), 0);
    EXPECT_EQ(ToNumber(QStringLiteral(" ")), 0);
    EXPECT_EQ(ToNumber(QStringLiteral("abc")), 0);
    EXPECT_EQ(ToNumber(QStringLiteral("1,234.50")), 1234.5);
    const struct {
        const char* text;
        bool decimals;
    } cases[] = {{"", false}, {"2", false}, {"2.0", false}, {"2.5", true}, {"-1.5", true}, {"abc", false}, {"7x.5", false}};
    // HasDecimals is true only for a number with a non-zero fraction: "2.0" gives false and "-1.5"
    // true, while "7x.5" gives false because the whole text is not a number.
    for (const auto& c : cases) EXPECT_EQ(HasDecimals(QString::fromLatin1(c.text)), c.decimals) << c.text;
    // The default locale is process-wide, so it is restored here for the tests that follow.
    QLocale::setDefault(QLocale::c());
}

TEST_F(HelpersTest, AmountsRoundTiesToEven) {
    const struct {
        double v;
        const char* text;
    } cases[] = {{0.125, "0.12"}, {0.375, "0.38"}, {5, "5.00"}, {-0.5, "-0.50"}, {2.675, "2.68"}, {1e6 + 0.005, "1000000.00"}};
    // Ties go to the even cent: 0.125 gives 0.12 and 0.375 gives 0.38, and 1000000.005 gives .00.
    // 2.675 is not exact as a double yet expects 2.68, so the rounding follows the decimal digits
    // rather than the binary value. Negative amounts keep two places, as in -0.50.
    for (const auto& c : cases) EXPECT_EQ(FormatAmount(c.v), QString::fromLatin1(c.text)) << c.v;
    // Each single quote is doubled so the text can sit inside a quoted SQL literal.
    EXPECT_EQ(SqlQuote(QStringLiteral("O'BRIEN'S")), QStringLiteral("O''BRIEN''S"));
}

TEST_F(HelpersTest, AgeOnTheWorkstationClock) {
    const struct {
        QDate today;
        const char* birth;
        const char* age;
    } cases[] = {{QDate(2023, 2, 28), "2000-02-29", "22"}, {QDate(2023, 3, 1), "2000-02-29", "23"},
                 {QDate(2024, 2, 29), "2000-02-29", "24"}, {QDate(2026, 12, 12), "1950-12-12", "76"},
                 {QDate(2026, 12, 11), "1950-12-12", "75"}, {QDate(2026, 1, 1), "", ""},
                 {QDate(2026, 1, 1), "not a date", ""}};
    // Age counts whole years up to the clock's date. Someone born on 29 Feb 2000 has a common-year
    // birthday on 1 March, so 28 Feb 2023 gives 22 and 1 Mar 2023 gives 23. The day before a
    // birthday (11 Dec 2026 for 12 Dec 1950) gives 75. Empty or unparsable birth text gives empty
    // text.
    for (const auto& c : cases) {
        setWorkstationClock([d = c.today] { return QDateTime(d, QTime(9, 0)); });
        EXPECT_EQ(AgeInYears(QString::fromLatin1(c.birth)), QString::fromLatin1(c.age)) << c.birth << " on " << c.today.toString().toStdString();
    }
}

TEST_F(HelpersTest, ChargeSlipCopies) {
    const struct {
        const char* stored;  // nullptr: no setting
        const char* client;
        bool outPatient;
        int copies;
    } cases[] = {{nullptr, "SIRH", false, 1}, {"0", "SIRH", false, 1}, {"3", "SIRH", false, 3},
                 {"3", "ZOT", true, 2},       {"3", "ZOT", false, 3},  {"abc", "SIRH", false, 1},
                 {nullptr, "zot", true, 1}};
    for (const auto& c : cases) {
        // The setting outlives each case, so a case with no stored value must delete it, or the
        // previous case's count would be read.
        if (c.stored)
            SaveSetting(QStringLiteral("Pharma Module"), QStringLiteral("Settings"), QStringLiteral("ChargeSlipCopies"),
                        QString::fromLatin1(c.stored));
        else
            DeleteSetting(QStringLiteral("Pharma Module"), QStringLiteral("Settings"), QStringLiteral("ChargeSlipCopies"));
        mdlMain.gClientCode = QString::fromLatin1(c.client);
        // A missing, zero or non-numeric setting falls back to 1 copy, and otherwise the stored
        // count is used. The one exception is a particular client's out-patients, who get 2 even
        // when 3 is stored.
        EXPECT_EQ(GetChargeSlipCopies(c.outPatient), c.copies) << (c.stored ? c.stored : "none") << " " << c.client;
    }
}

namespace {
// The grid gets 13 columns, and each row is padded to 13 cells and joined with tabs, the form in
// which AddItem takes one row.
void fill(FlexGrid& g, const std::vector<QStringList>& rows) {
    g.setCols(13);
    for (const auto& r : rows) {
        QStringList cells(13);
        for (int i = 0; i < r.size(); ++i) cells[i] = r[i];
        g.AddItem(cells.join(u'\t'));
    }
}
// Builds a row with the code in column 1 and the amount in column 12, the two columns the
// duplicate and total tests pass.
QStringList line(const char* code, const char* amount) {
    QStringList l(13);
    l[1] = QString::fromLatin1(code);
    l[12] = QString::fromLatin1(amount);
    return l;
}
}  // namespace

TEST_F(HelpersTest, DuplicateLinesIgnoreCancelledAndEmptyOnes) {
    const struct {
        std::vector<QStringList> rows;
        bool duplicate;
    } cases[] = {{{line("A1", "10"), line("A1", "5")}, true},
                 {{line("A1", "XXX"), line("A1", "5")}, false},
                 {{line("A1", "10"), line("A1", "XXX")}, false},
                 {{line("", "10"), line("", "5")}, false},
                 {{line("A1", "10")}, false},
                 {{}, false},
                 {{line("a1", "10"), line("A1", "5")}, false},
                 {{line("B2", "1"), line("A1", "10"), line("C3", "2"), line("A1", "5")}, true}};
    for (const auto& c : cases) {
        FlexGrid g;
        fill(g, c.rows);
        // A duplicate is two rows anywhere in the grid with the same code in column 1, compared
        // case-sensitively. Rows whose column 12 reads "XXX" and rows with an empty code are left
        // out, and an empty or one-row grid has none.
        EXPECT_EQ(HasDuplicateGridRow(g, 1, 12), c.duplicate) << c.rows.size();
    }
}

TEST_F(HelpersTest, ValueInColumnSkipsTheRowBeingEdited) {
    FlexGrid g;
    fill(g, {line(" A1 ", "1"), line("B2", "2")});
    // The cell " A1 " is trimmed before the exact, case-sensitive comparison, so "a1" misses.
    EXPECT_TRUE(IsValueInGridColumn(g, 1, QStringLiteral("A1"), 1));
    EXPECT_FALSE(IsValueInGridColumn(g, 1, QStringLiteral("a1"), 1));
    // With row 1 made current, that row is skipped, so a value does not count as present merely
    // because the row being edited holds it.
    g.setRow(1);
    EXPECT_FALSE(IsValueInGridColumn(g, 1, QStringLiteral("A1"), 1));
    EXPECT_TRUE(IsValueInGridColumn(g, 1, QStringLiteral("B2"), 1));
}

TEST_F(HelpersTest, ColumnTotalsCountOnlyNumbers) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    FlexGrid g;
    // "XXX", the empty cell and "7x" add nothing, so starting at row 1 the total is 10.50 +
    // 1234.50 = 1245.0.
    fill(g, {line("A", "10.50"), line("B", "XXX"), line("C", "1,234.50"), line("D", ""), line("E", "7x")});
    // A grouped amount adds its whole value, as the numeric test reads it.
    EXPECT_DOUBLE_EQ(SumGridColumn(g, 12, 1), 1245.0);
    // The third argument is the first row summed, so from row 2 the 10.50 in row 1 drops out and
    // only 1234.5 remains.
    EXPECT_DOUBLE_EQ(SumGridColumn(g, 12, 2), 1234.5);
    FlexGrid empty;
    SetGridSelectionColors(empty, true);  // no rows: nothing to colour, no error
    QLocale::setDefault(QLocale::c());
}

TEST_F(HelpersTest, TabKeystrokeMovesToTheNextFieldThatTakesFocus) {
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* first = new QLineEdit(&form);
    layout->addWidget(first);
    layout->addWidget(new QLabel(QStringLiteral("Quantity"), &form));
    auto* disabled = new QLineEdit(&form);
    disabled->setEnabled(false);
    layout->addWidget(disabled);
    auto* second = new QLineEdit(&form);
    layout->addWidget(second);
    // The form must be shown and made active, and pending events processed, before focus settles;
    // the ASSERT stops the test if the starting focus is wrong.
    form.show();
    QApplication::setActiveWindow(&form);
    first->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), first);
    // The tab passes over the label, which takes no focus, and over the disabled edit, landing on
    // the second edit. The shifted tab ("+") then goes back to the first.
    SendKeysText(QStringLiteral("{TAB}"));
    EXPECT_EQ(QApplication::focusWidget(), second);
    SendKeysText(QStringLiteral("+{TAB}"));
    EXPECT_EQ(QApplication::focusWidget(), first);
}

TEST_F(HelpersTest, MessageBoxesCarryTheProductTitle) {
    ShowInfoMessage(QStringLiteral("Saved."));
    ShowErrorMessage(QStringLiteral("disk full"));
    // messages is the fixture's record of every box raised during the test.
    ASSERT_EQ(messages->boxes().size(), 2u);
    EXPECT_EQ(messages->boxes()[0].title, QStringLiteral("Rivanta"));
    EXPECT_EQ(messages->boxes()[0].icon(), int(vbInformation));
    // Error boxes put the fixed contact line and a CRLF before the given text. Info boxes carry
    // the vbInformation icon and error boxes vbCritical.
    EXPECT_EQ(messages->boxes()[1].text,
              QStringLiteral("An error has occured. Please contact IT Personnel for assistance.\r\ndisk full"));
    EXPECT_EQ(messages->boxes()[1].icon(), int(vbCritical));
}

TEST_F(HelpersTest, DatabaseProbes) {
    openHospital();
    // The stub replaces the database time, so ServerNow and GetServerDate both read 13:45 on 12
    // Dec 2026.
    db::setServerClock([] { return QDateTime(QDate(2026, 12, 12), QTime(13, 45, 0)); });
    EXPECT_EQ(ServerNow(), QDateTime(QDate(2026, 12, 12), QTime(13, 45, 0)));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // GetServerDate formats with the default locale, which under US English gives month/day/year
    // and a 12-hour time with PM.
    EXPECT_EQ(GetServerDate(), QStringLiteral("12/12/2026 1:45:00 PM"));
    QLocale::setDefault(QLocale::c());
    EXPECT_TRUE(ColumnExists(QStringLiteral("tbInvMaster"), QStringLiteral("unrestricted")));
    EXPECT_FALSE(ColumnExists(QStringLiteral("tbInvMaster"), QStringLiteral("NoSuchColumn")));
    // A table name carrying a quote and a comment marker finds no column instead of matching
    // tbInvMaster.
    EXPECT_FALSE(ColumnExists(QStringLiteral("tbInvMaster' --"), QStringLiteral("ItemID")));
    db::Recordset rs = conn().query(QStringLiteral("SELECT NULL AS NoValue, 'x' AS Something"));
    // Field names match whatever their case, and a Null field and a missing field both give the
    // supplied default.
    EXPECT_EQ(GetFieldValue(rs, QStringLiteral("NOVALUE"), QStringLiteral("d")).toString(), QStringLiteral("d"));
    EXPECT_EQ(GetFieldValue(rs, QStringLiteral("something"), QStringLiteral("d")).toString(), QStringLiteral("x"));
    EXPECT_EQ(GetFieldValue(rs, QStringLiteral("missing"), 5).toInt(), 5);
    EXPECT_EQ(IfNull(QVariant(), 3).toInt(), 3);
}

class SwitchesTest : public rvtest::SessionTest {};

TEST_F(SwitchesTest, StoredKeysAndTheirReaders) {
    openHospital(QStringLiteral(
        "INSERT INTO tbPharmaSwitch (IDKey, KeyValue) VALUES ('203 ', 1);\n"
        "INSERT INTO tbPharmaSwitch (IDKey, KeyValue) VALUES ('0210', 1);\n"
        "INSERT INTO tbPharmaSwitch (IDKey, KeyValue) VALUES (' 22', 1);\n"
        "INSERT INTO tbPharmaSwitch (IDKey, KeyValue) VALUES ('16', NULL);\n"
        "INSERT INTO tbPharmaSwitch (IDKey, KeyValue) VALUES ('24', 1);\n"
        "INSERT INTO tbPharmaSwitch (IDKey, KeyValue) VALUES ('28', 0);\n"
        "INSERT INTO tbPharmaSwitch (IDKey, KeyValue) VALUES ('28', 1);\n"
        "INSERT INTO tbPharmaSwitch (IDKey, KeyValue) VALUES ('211', 1);\n"
        "INSERT INTO tbPharmaSwitch (IDKey, KeyValue) VALUES ('150', 1);\n"
        "INSERT INTO tbInvSwitch (IDKey, KeyValue) VALUES ('103', 1);\n"
        "INSERT INTO tbInvSwitch (IDKey, KeyValue) VALUES ('104', 2);\n"
        "INSERT INTO tbInvSwitch (IDKey, KeyValue) VALUES ('106', NULL);\n"
        "INSERT INTO BILLING..tbHospitalInfo (ActivateCashierRegularVATDeduction) VALUES ('1');\n"
        "INSERT INTO PATIENT_DATA..tbHospitalInfo (Company, Seafarer) VALUES ('H', 1);\n"));
    // LoadSwitches fills mdlMain.gPharmaSwitches and the gInvSwitch flags from the seeded tables.
    // The checks below compare that object with IsPharmaSwitchOn, which queries the database
    // directly, and the two can differ.
    LoadSwitches();
    auto& sw = *mdlMain.gPharmaSwitches;
    // The object matches the key text exactly; the database comparison ignores trailing blanks only.
    EXPECT_FALSE(sw.Switch(203));
    EXPECT_TRUE(IsPharmaSwitchOn(QStringLiteral("203")));
    // "0210" and " 22" carry extra leading characters, so they match neither "210" nor key 22 by
    // either route.
    EXPECT_FALSE(IsPharmaSwitchOn(QStringLiteral("210")));
    EXPECT_FALSE(IsPharmaSwitchOn(QStringLiteral("22")));
    EXPECT_FALSE(sw.Switch(22));
    // A key stored with a Null KeyValue reads off.
    EXPECT_FALSE(sw.Switch16());
    EXPECT_FALSE(IsPharmaSwitchOn(QStringLiteral("16")));
    EXPECT_TRUE(sw.PharmacyCashStandAlone());
    EXPECT_TRUE(sw.Switch28());  // a key present twice keeps its last row
    // The loaded object reports key 150 off while the direct database probe finds it on.
    EXPECT_FALSE(sw.Switch(150));
    EXPECT_TRUE(IsPharmaSwitchOn(QStringLiteral("150")));
    EXPECT_TRUE(IsPharmaSwitchOn(QStringLiteral("211")));
    EXPECT_FALSE(IsPharmaSwitchOn(QStringLiteral("999")));
    EXPECT_TRUE(mdlMain.gInvSwitch103);
    EXPECT_FALSE(mdlMain.gInvSwitch104);  // a numeric value other than true reads off
    EXPECT_FALSE(mdlMain.gInvSwitch106);
    EXPECT_TRUE(sw.ActivateCashierRegularVATDeduction(QStringLiteral("SIRH")));
    EXPECT_TRUE(sw.IsBrantleHospital());
    EXPECT_TRUE(sw.DisplaySupplierInCommunicationEntry(QStringLiteral("QOLBIN")));
    // The client-code argument is compared case-sensitively.
    EXPECT_FALSE(sw.DisplaySupplierInCommunicationEntry(QStringLiteral("qolbin")));
    EXPECT_TRUE(sw.DisplayPNFInCommunicationEntry(QStringLiteral("FRELT")));
    EXPECT_FALSE(sw.DisplayPNFInCommunicationEntry(QStringLiteral("SIRH")));
    // Loading and probing a well-formed database raises no box.
    EXPECT_TRUE(messages->boxes().empty());
}

TEST_F(SwitchesTest, EmptyTablesReadOffAndAFailedLoadSaysSo) {
    openHospital();
    LoadSwitches();
    // With the tables empty, VAT deduction depends on the client code alone: it is off for one
    // client and on for the other.
    EXPECT_FALSE(mdlMain.gPharmaSwitches->ActivateCashierRegularVATDeduction(QStringLiteral("SIRH")));
    EXPECT_TRUE(mdlMain.gPharmaSwitches->ActivateCashierRegularVATDeduction(QStringLiteral("VAZ")));
    EXPECT_FALSE(mdlMain.gPharmaSwitches->IsBrantleHospital());
    // Once tbInvSwitch is gone, GetInvSwitch catches the failure, returns false and shows the
    // error box with the contact line.
    conn().execute(QStringLiteral("DROP TABLE tbInvSwitch"));
    EXPECT_FALSE(GetInvSwitch(QStringLiteral("103")));
    ASSERT_FALSE(messages->boxes().empty());
    EXPECT_TRUE(messages->boxes().back().text.startsWith(
        QStringLiteral("An error has occured. Please contact IT Personnel for assistance.\r\n")));
}
