/*
 * Tests the program's start-up (`Main`) and its loaders against a test hospital database,
 * scripting every modal window instead of waiting for a user. The fixture seeds hospital rows and
 * one pharmacy employee with a stored password, and queues handlers that fill and click the log-on
 * dialog through `modals->next`. A console factory records the splash progress bar's value at the
 * moment start-up asks for its main window, and message boxes are collected in `messages`. The
 * tests cover a full start, settings that steer the drug picker and PDF printer, and each way a
 * start can fail. They also cover loader null handling and faulty, read-only, unbuildable or
 * locked embedded database folders.
 */
#include "PdfFolderFault.h"
#include "RawConnection.h"
#include "TestSupport.h"
#include "common/clsPharmaSwitches.h"
#include "common/mdlMain.h"
#include "components/Component.h"
#include "components/clsCurrentUser.h"
#include "components/frmLogin.h"
#include "components/libListDrugs.h"
#include "components/libListDrugsByGeneric.h"
#include "database/HospitalDatabase.h"
#include "platform/AppError.h"
#include "platform/Settings.h"
#include "platform/SingleInstance.h"
#include "platform/db/Connection.h"
#include "platform/db/PasswordVerifier.h"
#include "platform/db/Postgres.h"
#include "session/Configuration.h"
#include "session/Startup.h"
#include "session/frmSplash.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <sys/stat.h>

using namespace rv;

namespace {

// Seed rows for the hospital tables. MaximumReceiptEntry and DefaultDiscount are NULL so that a
// start must fall back to defaults (20 and 1 in the success test). ByGeneric 0 selects the plain
// drug list, and PHECartLocID is NULL.
const char* kHospital =
    "INSERT INTO PATIENT_DATA..tbHospitalInfo (Company, Address1, ClientName, ByGeneric, PHECartLocID) "
    "VALUES ('RIVERSIDE GENERAL', '1 River Road', 'SIRH', 0, NULL);\n"
    "INSERT INTO tbHospitalInfo (isSocializePricing, MaximumReceiptEntry, DefaultDiscount, isSeparateER, "
    "IsHasAutoDetectShift) VALUES (1, NULL, NULL, 1, 0);\n"
    "INSERT INTO tbPharmaDiscountType (SeniorCitizen, Cash, Employee, VAT) VALUES (20, 5, 10, 12);\n"
    "INSERT INTO tbPharmaOptions (CommunicationTimer, SeniorCitizenDiscount) VALUES (10, 20);\n";

// Counts shown top-level widgets. A successful start expects exactly 1, the console with the
// splash closed, and each failure expects 0.
int visibleWindows() {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) ++n;
    return n;
}

// Fixture that owns the console widget handed to start-up and remembers how far the splash had got
// when the console was requested.
class StartupTest : public rvtest::SessionTest {
public:
    void SetUp() override {
        SessionTest::SetUp();
        // Start-up calls this factory when it builds its main window. The splash bar is read
        // first, or -1 when no splash exists. The fixture keeps ownership through `console`, so
        // tests can compare `gMainConsole` with `console.get()`.
        setConsoleFactory([this]() -> QWidget* {
            barAtConsole = currentSplash() ? currentSplash()->pb()->value() : -1;
            console = std::make_unique<QWidget>();
            return console.get();
        });
    }
    void TearDown() override {
        // The factory is cleared before the widget is released, so nothing can hand out a pointer
        // to a destroyed console. The same order lets the failure table tear down and set up again
        // inside one test.
        setConsoleFactory({});
        if (console) console->close();
        console.reset();
        // Lets events queued by the closed windows run before the base fixture tears down the
        // rest.
        QApplication::processEvents();
        SessionTest::TearDown();
    }
    using SessionTest::conn;
    using SessionTest::modals;
    // A hospital with one pharmacy employee whose log-on the dialog is answered with.
    void prepare(const QString& extraSql = {}) {
        // The extra SQL is appended after the seed rows, so a caller's UPDATE finds the inserted
        // row and a caller's INSERT adds to it.
        openHospital(QString::fromLatin1(kHospital) + extraSql);
        // The doubled quote stores a name that contains one apostrophe. Department '15' is what
        // `gUser->PasswordDeptCode` is later expected to hold.
        conn().execute(QStringLiteral("INSERT INTO PASSWORD..tbpasswordmain (EmployeeId, departmentid, Name, "
                                      "Position, CheckUserSettings) VALUES ('2001', '15', 'MARIA O''NEIL', 'Pharmacist', 1)"));
        // The password contains a quote, so the log-on path must carry it through intact to match.
        db::storePassword(conn(), QStringLiteral("2001"), QStringLiteral("15"), QStringLiteral("Pa55'word"));
        // Clearing the module state lets each check see only what `Main` itself loaded. For
        // example, the log-on-cancelled row expects an empty company name.
        mdlMain = MainModule{};  // start-up begins with nothing
    }
    // Queues the answer for the next modal dialog: fill both fields, press OK, and hand back the
    // dialog's result. That result is Accepted only when the log-on succeeded and closed the
    // dialog.
    void answerLogOn(const QString& code, const QString& password) {
        modals->next([code, password](QDialog& dlg) {
            dlg.findChild<QLineEdit*>(QStringLiteral("txtEmployeeCode"))->setText(code);
            dlg.findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(password);
            dlg.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
            return dlg.result();
        });
    }

    // The chief pharmacist's log-on typed once, then Cancel: what the log-on window said.
    QString logOnThenCancel() {
        QString told;
        // Capturing `told` by reference works because `Main` runs the handler before it returns.
        // The label is read after OK and before Cancel, so it holds the answer to the typed
        // log-on.
        modals->next([&](QDialog& dlg) {
            dlg.findChild<QLineEdit*>(QStringLiteral("txtEmployeeCode"))->setText(QStringLiteral("1001"));
            dlg.findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(QStringLiteral("rivanta"));
            dlg.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
            told = dlg.findChild<QLabel*>(QStringLiteral("lblMessage"))->text();
            dlg.findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
            return dlg.result();
        });
        // Cancelling the log-on always makes the start fail, so every caller's `Main` is expected
        // to return false.
        EXPECT_FALSE(Main());
        return told;
    }

    // The program started on the demo folder `folder` (built there when missing), the log-on typed once and
    // then cancelled: what the log-on window said. The folder's own sentence is the last word: no message
    // box follows it.
    QString logOnMessage(const QString& folder) {
        // A missing folder is built as a demo hospital, and the environment variable points
        // start-up at `folder`. Both are undone before any checks run, so a failed expectation
        // cannot leak them into the next case.
        db::setEmbeddedHospitalMaker([](const QString& f) { return database::ensureDemoHospital(f); });
        qputenv("RIVANTA_DATABASE", folder.toLocal8Bit());
        const QString told = logOnThenCancel();
        qunsetenv("RIVANTA_DATABASE");
        db::setEmbeddedHospitalMaker({});
        // No message box may follow, because the log-on window's own sentence must be the only
        // explanation given.
        EXPECT_EQ(messages->texts().join(u'|'), QString());
        return told;
    }

    // Console created by the factory. It stays null when start-up never asks for one.
    std::unique_ptr<QWidget> console;
    // Splash progress at console creation, or -1 if there was no splash or no console was asked
    // for.
    int barAtConsole = -1;
};

}  // namespace

// A full successful start. The employee, hospital, discount and option values each come from the
// rows written by `prepare`.
TEST_F(StartupTest, SuccessShowsTheConsoleWithEverythingLoaded) {
    prepare();
    answerLogOn(QStringLiteral("2001"), QStringLiteral("Pa55'word"));
    ASSERT_TRUE(Main());
    // The splash had reached 21 by the time the console was requested.
    EXPECT_EQ(barAtConsole, 21);
    EXPECT_TRUE(messages->boxes().empty()) << messages->texts().join(u'|').toStdString();
    auto& m = mdlMain;
    EXPECT_EQ(m.gMainConsole, console.get());
    EXPECT_TRUE(console->isVisible());
    EXPECT_EQ(visibleWindows(), 1);  // the splash is gone
    EXPECT_FALSE(m.gExitRequested);
    EXPECT_TRUE(m.gFirstActivate);
    EXPECT_FALSE(m.gShiftChosen);
    EXPECT_TRUE(m.gLocationID.isEmpty());
    EXPECT_EQ(m.gEmployeeCode, QStringLiteral("2001"));
    EXPECT_EQ(m.gEmployeeName, QStringLiteral("MARIA O'NEIL"));
    EXPECT_EQ(m.gPosition, QStringLiteral("Pharmacist"));
    EXPECT_EQ(m.gHostID, QStringLiteral("WS-TEST"));
    EXPECT_EQ(m.gCompanyName, QStringLiteral("RIVERSIDE GENERAL"));
    EXPECT_EQ(m.gClientCode, QStringLiteral("SIRH"));
    EXPECT_TRUE(m.gPHECartLocID.isEmpty());  // read only with pharmacy switch 1
    EXPECT_EQ(m.gAllowedLocations, QStringLiteral("A"));
    EXPECT_EQ(m.gStockCardLocationID, QStringLiteral("21"));
    EXPECT_DOUBLE_EQ(m.gSeniorCitizenRate, 20);
    EXPECT_DOUBLE_EQ(m.gEmployeeRate, 10);
    EXPECT_DOUBLE_EQ(m.gVATRate, 12);
    EXPECT_EQ(m.gMaximumReceiptEntry, 20);  // Null columns take their defaults
    EXPECT_EQ(m.gDefaultDiscount, 1);
    EXPECT_TRUE(m.gSocializePricing);
    EXPECT_TRUE(m.gSeparateER);
    EXPECT_EQ(m.gCommunicationTimer, 10);
    EXPECT_EQ(m.gSeniorCitizenDiscount, 20);
    // ByGeneric 0 in the seed row selects the plain drug list rather than the by-generic one.
    EXPECT_TRUE(std::dynamic_pointer_cast<libListDrugs::clsListDrugs>(m.gDrugList) != nullptr);
    EXPECT_EQ(m.gUser->PasswordDeptCode, QStringLiteral("15"));
    // With no switch 210 row, no PDF printer is set up.
    EXPECT_FALSE(m.gPDFCreator);
}

// ByGeneric 1 switches the drug picker to the by-generic list. Switch 210 turns the PDF printer
// on, and switch 1 makes the PHECartLocID value be read.
TEST_F(StartupTest, DrugPickerFollowsByGenericAndPdfPrinterFollowsSwitch210) {
    prepare(QStringLiteral("UPDATE PATIENT_DATA..tbHospitalInfo SET ByGeneric = 1, PHECartLocID = NULL;\n"
                           "INSERT INTO tbPharmaSwitch (IDKey, KeyValue) VALUES ('210', 1);\n"
                           "INSERT INTO tbPharmaSwitch (IDKey, KeyValue) VALUES ('1', 1);\n"));
    answerLogOn(QStringLiteral("2001"), QStringLiteral("Pa55'word"));
    ASSERT_TRUE(Main());
    EXPECT_TRUE(std::dynamic_pointer_cast<libListDrugsByGeneric::clsListGeneric>(mdlMain.gDrugList) != nullptr);
    EXPECT_TRUE(mdlMain.gPDFCreator);
    // The expected cart location is "20" even though the column was set to NULL above.
    EXPECT_EQ(mdlMain.gPHECartLocID, QStringLiteral("20"));
}

TEST_F(StartupTest, UsePdfSettingOfOneLeavesThePdfPrinterOut) {
    prepare(QStringLiteral("INSERT INTO tbPharmaSwitch (IDKey, KeyValue) VALUES ('210', 1);\n"));
    // The saved UsePDF value of 1 outweighs switch 210, so no PDF printer is created.
    SaveSetting(QStringLiteral("Rivanta"), QStringLiteral("Settings"), QStringLiteral("UsePDF"), 1);
    answerLogOn(QStringLiteral("2001"), QStringLiteral("Pa55'word"));
    ASSERT_TRUE(Main());
    EXPECT_FALSE(mdlMain.gPDFCreator);
}

// Table of start-up failures. Each row arranges one fault and names the single box expected, or no
// box at all.
TEST_F(StartupTest, EachFailureEndsWithItsMessageAndNoWindow) {
    struct Row {
        const char* name;
        std::function<void(StartupTest&)> arrange;
        const char* text;  // nullptr: no message at all
        int icon;
        const char* title;
    };
    // Rows run in order inside one test, each on a freshly set-up fixture and hospital.
    const std::vector<Row> rows{
        {"second copy",
         [](StartupTest&) { setPrevInstanceCheck([] { return true; }); },
         "Rivanta program already loaded.", vbInformation, "Rivanta"},
        {"log-on cancelled",
         [](StartupTest& t) { t.modals->next([](QDialog&) { return int(QDialog::Rejected); }); },
         "Unable to connect to server. Please contance EDP personell for assistance.", vbInformation, "Rivanta"},
        {"a server out of reach, then the log-on cancelled",
         [](StartupTest& t) {
             // Points the saved connection at a server address the log-on cannot reach. OK then
             // leaves the dialog open with a "cannot be reached" line, and Cancel ends the start
             // with the same box as a plain cancel.
             SaveSetting(QStringLiteral("Rivanta"), QStringLiteral("Database"), QStringLiteral("ConnectionString"),
                         QStringLiteral("Provider=PostgreSQL;Host=127.0.0.1;Port=1;Database=rivanta;User=rivanta"));
             t.modals->next([](QDialog& dlg) {
                 dlg.findChild<QLineEdit*>(QStringLiteral("txtEmployeeCode"))->setText(QStringLiteral("2001"));
                 dlg.findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(QStringLiteral("Pa55'word"));
                 dlg.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
                 EXPECT_TRUE(dlg.findChild<QLabel*>(QStringLiteral("lblMessage"))->text().contains(QStringLiteral("cannot be reached")));
                 dlg.findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
                 return dlg.result();
             });
         },
         "Unable to connect to server. Please contance EDP personell for assistance.", vbInformation, "Rivanta"},
        {"no host id",
         [](StartupTest& t) {
             // An empty host id is found only after the log-on. The checks for this row show the
             // hospital information and drug list were already loaded and the splash bar was still
             // at 0.
             db::setHostIdSource([] { return QString(); });
             t.answerLogOn(QStringLiteral("2001"), QStringLiteral("Pa55'word"));
         },
         "No Host ID was detected!  Please refer to your EDP staff.", vbCritical, "OH! NO!"},
        {"a component does not connect",
         [](StartupTest& t) {
             // The drug-list component refuses to connect, and the box is expected while the
             // splash bar reads 4.
             ComponentFaults::failConnect(QStringLiteral("libListDrugs.clsListDrugs"));
             t.answerLogOn(QStringLiteral("2001"), QStringLiteral("Pa55'word"));
         },
         "Important component was unable to connect to server.;Please contact EDP personell for assistance.",
         vbInformation, "Rivanta"},
        {"no hospital row",
         [](StartupTest& t) {
             // With no hospital row the start fails silently, which is why this row's text is
             // nullptr.
             t.conn().execute(QStringLiteral("DELETE FROM PATIENT_DATA..tbHospitalInfo"));
             t.answerLogOn(QStringLiteral("2001"), QStringLiteral("Pa55'word"));
         },
         nullptr, 0, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Tear down first and then set up again. On the first row this undoes the SetUp that gtest
        // already ran, so every row starts from the same state.
        TearDown();
        SetUp();
        prepare();
        row.arrange(*this);
        int barAtMessage = -1;
        // Installed after `arrange` and before `Main`, so the handler counts only boxes raised by
        // the start. It also records the splash progress at the moment of the box.
        setMsgBoxHandler([&](const MsgBoxCall& call) {
            barAtMessage = currentSplash() ? currentSplash()->pb()->value() : -1;
            const_cast<std::vector<MsgBoxCall>&>(messages->boxes()).push_back(call);
            return int(vbOK);
        });
        EXPECT_FALSE(Main());
        // Whatever the failure, no window stays shown, no console is kept, and no exit request is
        // left set.
        EXPECT_EQ(visibleWindows(), 0);
        EXPECT_EQ(mdlMain.gMainConsole, nullptr);
        EXPECT_FALSE(mdlMain.gExitRequested);
        if (!row.text) {
            EXPECT_TRUE(messages->boxes().empty());
            continue;
        }
        ASSERT_EQ(messages->boxes().size(), 1u) << messages->texts().join(u'|').toStdString();
        const MsgBoxCall& box = messages->boxes().front();
        EXPECT_EQ(box.text, QString::fromLatin1(row.text));
        EXPECT_EQ(box.icon(), row.icon);
        EXPECT_EQ(box.title, QString::fromLatin1(row.title));
        // Checks that apply to one row only, chosen by its name.
        if (QString::fromLatin1(row.name) == QStringLiteral("a component does not connect")) {
            EXPECT_EQ(barAtMessage, 4);
        }
        if (QString::fromLatin1(row.name) == QStringLiteral("no host id")) {
            // The hospital information and switches were still read; no component was connected.
            EXPECT_EQ(mdlMain.gCompanyName, QStringLiteral("RIVERSIDE GENERAL"));
            EXPECT_TRUE(mdlMain.gDrugList != nullptr);
            EXPECT_EQ(barAtMessage, 0);
        }
        // Cancelling stops the start before any hospital information is read. The name is still
        // empty from the reset in `prepare`.
        if (QString::fromLatin1(row.name) == QStringLiteral("log-on cancelled")) {
            EXPECT_TRUE(mdlMain.gCompanyName.isEmpty());
        }
        if (QString::fromLatin1(row.name) == QStringLiteral("second copy")) {
            // A second running copy is refused before the log-on dialog ever opens.
            EXPECT_TRUE(modals->shown().isEmpty());
        }
    }
}

// A wrong password and a malformed code both leave the dialog open with the same generic line.
// Cancel then ends the start with the usual cancel box.
TEST_F(StartupTest, WrongPasswordKeepsTheDialogOpenAndNamesNoReason) {
    prepare();
    modals->next([](QDialog& dlg) {
        dlg.findChild<QLineEdit*>(QStringLiteral("txtEmployeeCode"))->setText(QStringLiteral("2001"));
        // This differs from the stored password only in the case of its first letter, so the check
        // is case-sensitive.
        dlg.findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(QStringLiteral("pa55'word"));
        dlg.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        EXPECT_EQ(dlg.result(), int(QDialog::Rejected));
        EXPECT_EQ(dlg.findChild<QLabel*>(QStringLiteral("lblMessage"))->text(), QStringLiteral("Invalid employee code or password."));
        // The password field is emptied after a refusal, while the employee code is kept.
        EXPECT_TRUE(dlg.findChild<QLineEdit*>(QStringLiteral("txtPassword"))->text().isEmpty());
        // A code ending in a quote and a comment marker is refused like any unknown employee.
        dlg.findChild<QLineEdit*>(QStringLiteral("txtEmployeeCode"))->setText(QStringLiteral("2001' --"));
        dlg.findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(QStringLiteral("x"));
        dlg.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        EXPECT_EQ(dlg.result(), int(QDialog::Rejected));
        dlg.findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
        return dlg.result();
    });
    EXPECT_FALSE(Main());
    EXPECT_TRUE(messages->shown(QStringLiteral("Unable to connect to server. Please contance EDP personell for assistance.")));
}

// A workstation whose settings name a hospital on which its log-in has no right (another hospital's database, or a
// kiosk log-in given the log-on function alone): the log-on window says that the server was reached and the log-in
// has no right there, and what to do; it stays open as at any refused log-on, the program then ends without a box
// that calls the server out of reach, and nothing is written. The right refused is the password schema's, the log-on
// function's or the password table's.
TEST_F(StartupTest, ALogInWithNoRightOnTheHospitalIsToldSoAndNothingIsWritten) {
    // Creating roles and granting rights needs the server, so the embedded store skips this test.
    if (!rvtest::onServer()) GTEST_SKIP() << "needs the server";
    const struct {
        const char* name;
        // Each case is one set of grants. Every set stops short of what a log-on needs, so each
        // hits a different refused right.
        std::vector<const char*> grants;  // what the administrator gave the log-in on this hospital
    } cases[] = {
        {"another hospital's log-in", {}},
        {"a log-in that reads the employees but may not log on",
         {"GRANT USAGE ON SCHEMA password TO %1", "GRANT SELECT (employeeid, departmentid, name, position, rights, "
                                                  "checkusersettings) ON password.tbpasswordmain TO %1"}},
        {"a kiosk log-in", {"GRANT USAGE ON SCHEMA password TO %1", "GRANT EXECUTE ON FUNCTION password.log_on(text, text, text) TO %1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        prepare();
        // The process id keeps the role name apart from other test processes running at the same
        // time.
        const QString login = QStringLiteral("rivanta_noright_%1").arg(QCoreApplication::applicationPid());
        struct Login {
            StartupTest& t;
            QString role;
            // Runs when the loop body leaves scope, including on `continue` or a failed
            // expectation. It drops the role's grants and then the role, so the next case can
            // create the same name again.
            ~Login() {
                t.conn().execute(QStringLiteral("DROP OWNED BY %1").arg(role));
                t.conn().execute(QStringLiteral("DROP ROLE %1").arg(role));
            }
        };
        // Removes a role left over from an earlier run with the same process id before creating it
        // afresh.
        conn().execute(QStringLiteral("DROP ROLE IF EXISTS %1").arg(login));
        conn().execute(QStringLiteral("CREATE ROLE %1 LOGIN").arg(login));
        const Login dropped{*this, login};
        for (const char* grant : c.grants) conn().execute(QString::fromLatin1(grant).arg(login));
        // The workstation's saved connection is the hospital's own, with only the user swapped for
        // the new role.
        SaveSetting(QStringLiteral("Rivanta"), QStringLiteral("Database"), QStringLiteral("ConnectionString"),
                    hospital->connectionString().replace(QStringLiteral("User=postgres"), QStringLiteral("User=") + login));
        QString told;
        bool stayedOpen = false, passwordCleared = false;
        modals->next([&](QDialog& dlg) {
            dlg.findChild<QLineEdit*>(QStringLiteral("txtEmployeeCode"))->setText(QStringLiteral("2001"));
            dlg.findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(QStringLiteral("Pa55'word"));
            dlg.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
            told = dlg.findChild<QLabel*>(QStringLiteral("lblMessage"))->text();
            // The dialog counts as still open when OK did not accept it.
            stayedOpen = dlg.result() != int(QDialog::Accepted);
            passwordCleared = dlg.findChild<QLineEdit*>(QStringLiteral("txtPassword"))->text().isEmpty();
            dlg.findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
            return dlg.result();
        });
        EXPECT_FALSE(Main());
        EXPECT_EQ(told, QStringLiteral("The server was reached, but the log-in \"%1\" has no right on the hospital in the "
                                       "database \"%2\". If this workstation belongs to that hospital, its administrator "
                                       "gives the log-in the hospital's workstation role; if not, the workstation's settings "
                                       "name the wrong database: correct the connection string there.")
                            .arg(login, db::pg::parseAddress(hospital->connectionString()).database));
        EXPECT_TRUE(stayedOpen);
        EXPECT_TRUE(passwordCleared);
        EXPECT_EQ(messages->texts().join(u'|'), QString());
        EXPECT_FALSE(mdlMain.gUser->Connected());
        EXPECT_EQ(mdlMain.gMainConsole, nullptr);
        // No log-on session row exists, which confirms that the refused log-on wrote nothing.
        EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM rivanta_private.logon_session")).toInt(), 0);
    }
}

// A component that cannot be created makes `registerDLLS` throw an `AppError`. The error is
// re-raised with its own number, and its source and description name the procedure.
TEST_F(StartupTest, ComponentCreationFailureIsReRaised) {
    prepare();
    ComponentFaults::failCreate(QStringLiteral("libDoctor.Doctor"));
    try {
        registerDLLS();
        FAIL() << "expected an error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.Number, kReRaiseNumber);
        EXPECT_EQ(e.Source, QStringLiteral("prjRivanta.mdlMain.registerDLLS"));
        EXPECT_TRUE(e.Description.contains(QStringLiteral("in prjRivanta.mdlMain.registerDLLS ")));
    }
}

// Calls the loaders directly with a session set up by hand, skipping the dialog, to see how each
// one handles NULLs, fractions, missing rows and a missing column.
TEST_F(StartupTest, HospitalLoadersAndTheirNulls) {
    prepare(QStringLiteral("UPDATE PATIENT_DATA..tbHospitalInfo SET ClientName = NULL, Company = NULL, ByGeneric = NULL;\n"
                           "UPDATE tbHospitalInfo SET MaximumReceiptEntry = 12.5, DefaultDiscount = 13.5;\n"));
    mdlMain.gUser = std::make_shared<Volmar_User::clsCurrentUser>();
    mdlMain.gUser->setSession(hospital->connPtr(), QStringLiteral("2001"), QStringLiteral("X"), QString(), false);
    // NULL client code, company name and ByGeneric become an empty string, an empty string and
    // false.
    ASSERT_TRUE(LoadHospitalInfo());
    EXPECT_TRUE(mdlMain.gClientCode.isEmpty());
    EXPECT_TRUE(mdlMain.gCompanyName.isEmpty());
    EXPECT_FALSE(mdlMain.gByGeneric);
    LoadHospitalOptions();
    // Whole numbers round half to even; a server's integer column has already made them whole itself.
    EXPECT_EQ(mdlMain.gMaximumReceiptEntry, rvtest::onServer() ? 13 : 12);
    // 13.5 lies between 13 and 14, and 14 is even, so rounding half to even gives 14 on both
    // stores.
    EXPECT_EQ(mdlMain.gDefaultDiscount, 14);

    conn().execute(QStringLiteral("DELETE FROM tbPharmaDiscountType"));
    mdlMain.gVATRate = 0;
    // With no discount row the rate is left as it was. It was set to 0 just above so the check can
    // see that.
    LoadDiscountRates();
    EXPECT_DOUBLE_EQ(mdlMain.gVATRate, 0);

    // A missing option column makes `LoadHospitalOptions` end the program after one box, with no
    // icon and the program's title.
    conn().execute(QStringLiteral("ALTER TABLE tbHospitalInfo DROP COLUMN IsHasAutoDetectShift"));
    EXPECT_TRUE(rvtest::endsProgram([] { LoadHospitalOptions(); }));
    ASSERT_EQ(messages->boxes().size(), 1u);
    EXPECT_EQ(messages->boxes()[0].icon(), 0);
    EXPECT_EQ(messages->boxes()[0].title, QStringLiteral("Rivanta"));

    conn().execute(QStringLiteral("DELETE FROM PATIENT_DATA..tbHospitalInfo"));
    mdlMain.gCompanyName = QStringLiteral("kept");
    // With no hospital row the loader returns false and leaves the earlier company name untouched.
    EXPECT_FALSE(LoadHospitalInfo());
    EXPECT_EQ(mdlMain.gCompanyName, QStringLiteral("kept"));
}

// A demo folder that lost one file, or one whose file has a page overwritten: the log-on tells which
// file and what is wrong with it, and the start creates nothing.
TEST_F(StartupTest, ADemoFolderWithAFaultyFileIsRefusedByNameAndNothingIsCreated) {
    // Each case damages STATION.db in one way and names the phrase the log-on must use about it.
    const struct {
        const char* fault;
        std::function<void(const QString&)> apply;
        const char* told;
    } cases[] = {
        {"deleted", [](const QString& station) { ASSERT_TRUE(QFile::remove(station)); }, "is missing"},
        {"a page overwritten",
         [](const QString& station) {
             // SQLite numbers pages from 1, so the table's root page starts at (root−1)×pageSize.
             // For example, root 3 with 4096-byte pages starts at byte 8192.
             int root = 0, pageSize = 0;
             {
                 rvtest::RawConnection raw(station);
                 QSqlQuery q(raw.db);
                 ASSERT_TRUE(q.exec(QStringLiteral("SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM "
                                                   "sqlite_master WHERE name = 'tbNurseCommunicationFile'")) && q.next());
                 root = q.value(0).toInt();
                 pageSize = q.value(1).toInt();
             }
             QFile f(station);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite) && f.seek(qint64(root - 1) * pageSize));
             ASSERT_EQ(f.write(QByteArray(pageSize, '\x5a')), pageSize);
         },
         "is damaged"},
        // Copied aside, the hospital started again, the copy put back alone.
        {"put back alone from an earlier copy",
         [](const QString& station) {
             const QString copy = station + QStringLiteral(".copy");
             ASSERT_TRUE(QFile::copy(station, copy));
             // Opening and closing the folder's connection moves the other files on by one
             // open/close. The older copy put back then lags behind them, which matches "once
             // since" in the expected text.
             db::Connection::open(db::Connection::sqliteConnectionString(QFileInfo(station).path()))->close();
             ASSERT_TRUE(QFile::remove(station));
             ASSERT_TRUE(QFile::rename(copy, station));
         },
         "(last opened with the others on "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        // Every case gets a new temporary folder and demo hospital, so one case's damage never
        // reaches the next.
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("database"));
        database::ensureDemoHospital(folder);
        // Closes any connection kept open by building the folder, so the files can be deleted or
        // rewritten.
        if (auto conn = db::Connection::find(db::Connection::sqliteConnectionString(folder))) conn->close();
        const QString station = QDir(folder).filePath(QStringLiteral("STATION.db"));
        c.apply(station);
        // The file list is taken after the fault, so any file the start creates or deletes shows
        // up as a difference.
        const QStringList before = QDir(folder).entryList(QDir::Files);

        const QString told = logOnMessage(folder);
        // The message quotes the damaged file's native path, followed by what is wrong with it.
        EXPECT_TRUE(told.contains(QStringLiteral("\"%1\" %2").arg(QDir::toNativeSeparators(station), QString::fromLatin1(c.told))))
            << told.toStdString();
        // The file's own sentence, alone: the database answered, it is not out of reach.
        EXPECT_TRUE(told.startsWith(QStringLiteral("The database file \""))) << told.toStdString();
        EXPECT_FALSE(told.contains(QStringLiteral("cannot be reached"))) << told.toStdString();
        if (QString::fromLatin1(c.fault) == QStringLiteral("put back alone from an earlier copy")) {
            // What tells the two copies apart: each one's time to the second, and how often the others were
            // opened or closed since.
            static const QRegularExpression apart(
                QStringLiteral("\\(last opened with the others on \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d; the others were "
                               "opened or closed once since\\) is older than the other files of the folder, which were last opened together on "
                               "\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d: it was put back alone from an earlier copy of this folder\\."));
            EXPECT_TRUE(apart.match(told).hasMatch()) << told.toStdString();
        }
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), before);
        // Nothing was created beside the database folder either.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("database")});
    }
}

// A database folder its owner made read-only (or a read-only view of it) is refused at the log-on window in
// plain words, and stays read-only: no "Application Error", no end of the program, nothing written.
TEST_F(StartupTest, AReadOnlyDatabaseFolderIsRefusedAtTheLogOnAndKeptReadOnly) {
    // Permission bits only take effect on the embedded folder, so this runs without the server.
    SKIP_ON_SERVER();
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("database"));
    database::ensureDemoHospital(folder);
    // Releases the folder's files before the loop removes the lock file and changes permissions.
    if (auto conn = db::Connection::find(db::Connection::sqliteConnectionString(folder))) conn->close();
    // With its lock file, and without one (a folder copied in without it, or of an early version).
    for (const bool lockFile : {true, false}) {
        SCOPED_TRACE(lockFile ? "with its lock file" : "without a lock file");
        if (!lockFile) {
            // The second pass removes the lock file after the first pass's chmod 0700 has made the
            // folder writable again.
            ASSERT_TRUE(QFile::remove(QDir(folder).filePath(QStringLiteral("WRITER.lock"))));
        }
        const auto before = rvtest::folderSnapshot(folder);
        QString told;
        ::chmod(QFile::encodeName(folder).constData(), 0555);
        {
            rvtest::ReadOnlyPath readOnly(folder);
            // Where a read-only view cannot be made here, the reason is reported and the test is
            // skipped.
            if (!readOnly.possible()) GTEST_SKIP() << readOnly.why.toStdString();
            told = logOnMessage(folder);
            struct stat st{};
            ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
            // The owner write bit (0200) must still be clear, so the start did not make the folder
            // writable to get its way.
            EXPECT_EQ(st.st_mode & 0200, 0u) << std::oct << (st.st_mode & 0777);
        }
        EXPECT_EQ(told, QStringLiteral("The database folder \"%1\" cannot be written, so nothing was written. Make the folder "
                                       "writable, then try again.")
                            .arg(QDir::toNativeSeparators(folder)));
        // The program was not asked to end; the refusal stays inside the log-on window.
        EXPECT_EQ(endRequests, 0);
        // The snapshot compares the folder's contents before and after the attempt, so any written
        // byte would show up.
        EXPECT_EQ(rvtest::folderSnapshot(folder), before);
        ::chmod(QFile::encodeName(folder).constData(), 0700);
    }
}

// A first start that cannot build its hospital says why at the log-on window in its own words alone, naming
// what cannot be written or made (not that the database cannot be reached), and leaves nothing behind: the
// folder that would hold the database folder cannot be written (a read-only view of it), or is a file.
TEST_F(StartupTest, AFirstStartThatCannotBuildItsHospitalSaysWhyAtTheLogOn) {
    // The database folder sits inside `parent`, which the start cannot use in two ways: a
    // read-only directory, or an ordinary file.
    SKIP_ON_SERVER();
    QTemporaryDir dir;
    const QString parent = dir.filePath(QStringLiteral("parent"));
    const QString folder = QDir(parent).filePath(QStringLiteral("database"));
    for (const bool readOnlyParent : {true, false}) {
        SCOPED_TRACE(readOnlyParent ? "read-only parent" : "parent is a file");
        QString told;
        if (readOnlyParent) {
            ASSERT_TRUE(QDir().mkpath(parent));
            rvtest::ReadOnlyPath readOnly(parent);
            if (!readOnly.possible()) GTEST_SKIP() << readOnly.why.toStdString();
            told = logOnMessage(folder);
        } else {
            // Clears the directory made by the first pass, then puts an empty file in its place.
            ASSERT_TRUE(QDir(parent).removeRecursively());
            QFile file(parent);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.close();
            told = logOnMessage(folder);
        }
        // Both ways must start with the same sentence, which names the folder that could not be
        // built.
        const QString start = QStringLiteral("The new hospital database could not be built in \"%1\"").arg(QDir::toNativeSeparators(folder));
        EXPECT_TRUE(told.startsWith(start)) << told.toStdString();
        if (readOnlyParent) {
            EXPECT_TRUE(told.contains(QStringLiteral("the folder \"%1\" that holds it cannot be written").arg(QDir::toNativeSeparators(parent))))
                << told.toStdString();
        }
        EXPECT_FALSE(told.contains(QStringLiteral("cannot be reached"))) << told.toStdString();
        EXPECT_EQ(endRequests, 0);
        // The temporary directory still holds only `parent`, so no database folder or stray file
        // was left behind.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("parent")});
        if (readOnlyParent) {
            // The read-only parent stays empty, hidden files included.
            EXPECT_EQ(QDir(parent).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        }
    }
}

// Another workstation holds the password file past the time-out: the log-on window says it waits while
// it waits, then tells why the log-on failed, and stays open.
TEST_F(StartupTest, ALogOnThatWaitsForAnotherWorkstationSaysSoAndFailsClearly) {
    SKIP_ON_SERVER();  // holds an embedded file's lock; the server's driver waits inside its own call
    prepare();
    // The wait runs into its time-out; what the window says meanwhile is read once it shows.
    conn().setCommandTimeout(3);
    {
        // A second, raw connection to PASSWORD.db takes an exclusive transaction, so the log-on's
        // access to that file has to wait.
        rvtest::RawConnection other(QDir(hospital->folder()).filePath(QStringLiteral("PASSWORD.db")));
        ASSERT_TRUE(other.db.isOpen());
        ASSERT_TRUE(other.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        // The dialog is driven directly, without `Main`, so its label can be read both during and
        // after the wait.
        Volmar_User::clsCurrentUser user;
        Volmar_User::frmLogin dlg(user);
        auto* message = dlg.findChild<QLabel*>(QStringLiteral("lblMessage"));
        dlg.findChild<QLineEdit*>(QStringLiteral("txtEmployeeCode"))->setText(QStringLiteral("2001"));
        dlg.findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(QStringLiteral("Pa55'word"));
        dlg.show();
        QString during;
        // The callback fires the first time the label has text, which happens during the wait that
        // the OK click below starts.
        rvtest::onceReady(&dlg, [&] { return !message->text().isEmpty(); }, [&] { during = message->text(); });
        dlg.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        // While waiting, the window showed the lock-wait text.
        EXPECT_EQ(during, db::lockWaitText());
        EXPECT_TRUE(message->text().contains(QStringLiteral("Another workstation"))) << message->text().toStdString();
        // The database answered: it was busy, not out of reach.
        EXPECT_FALSE(message->text().contains(QStringLiteral("cannot be reached"))) << message->text().toStdString();
        // Every wrapped line of the message shows.
        QApplication::processEvents();
        // The label is at least as tall as its wrapped text needs at its current width.
        EXPECT_GE(message->height(), message->heightForWidth(message->width()));
        EXPECT_NE(dlg.result(), int(QDialog::Accepted));
        EXPECT_FALSE(user.Connected());
        // Releases the exclusive lock before the raw connection leaves scope.
        other.exec(QStringLiteral("ROLLBACK"));
    }
}
