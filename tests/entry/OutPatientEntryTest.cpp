// The out-patient charge window on the demo hospital: finding the visit or the patient's record, pricing
// and quantities, posting under one charge slip and the printed slip.
#include "OutPatientFixture.h"
#include "entry/frmEntryOP.h"
#include "platform/Settings.h"
#include "platform/report/ReportObject.h"
#include "printing/frmView.h"
#include <QApplication>
#include <QRegularExpression>

using namespace rv;

namespace {

using OutPatientEntryTest = OutPatientFixture;

}  // namespace

// The roads of the patient look-up: a visit typed in full, a visit closed for charges (refused, or
// accepted while open for late charges), a patient record picked from the previous-visits picker (shown
// as "NEW", its account looked up), an employee's record (refused) and a cancelled picker (no change).
TEST_F(OutPatientEntryTest, PatientLookUpRoads) {
    struct Case {
        const char* name;
        const char* client;
        const char* fixture;
        const char* typed;
        const char* picked;  // the picker's search text; "" cancels, nullptr shows no picker
        const char* idShown;
        const char* nameShown;
        const char* account;
        const char* message;
        bool gridEnabled;
        bool newPatient;
    };
    const Case cases[] = {
        {"visit", "SIRH", "", "500003B", nullptr, "500003B", "AQUINO, TERESA G", "C001", nullptr, true, false},
        {"closed visit", "SIRH", "UPDATE PATIENT_DATA.tbOutPatient SET RecordStatus = 'X' WHERE IDNum = '500003B';", "500003B",
         nullptr, "", "", "",
         "The Patient's account is not open for Late Charges. Kindly coordinate with the PARS Section!", false, false},
        {"closed visit open for late charges", "SIRH",
         "UPDATE PATIENT_DATA.tbOutPatient SET RecordStatus = 'X', LateCharges = 1 WHERE IDNum = '500003B';", "500003B", nullptr,
         "500003B", "AQUINO, TERESA G", "C001", nullptr, true, false},
        {"patient record", "KQV", "", "VELASCO", "H0006", "NEW", "VELASCO, JOSE P", "C001", nullptr, true, true},
        {"employee's record", "KQV", "", "BAUTISTA", "H0007", "BAUTISTA", "", "", "Pls. post medicine to employee`s entry.", false,
         false},
        {"picker cancelled", "SIRH", "", "ZZZ", "", "ZZZ", "", "", nullptr, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(QString::fromLatin1(c.client), QString::fromLatin1(c.fixture));
        auto w = window();
        if (c.picked) answerPicker(QString::fromLatin1(c.picked), *c.picked == 0);
        messages->clear();
        lookUp(*w, QString::fromLatin1(c.typed));
        EXPECT_EQ(box(*w, "txtIDNum")->text(), QString::fromLatin1(c.idShown));
        EXPECT_EQ(w->patInfo(0), QString::fromLatin1(c.nameShown));
        EXPECT_EQ(box(*w, "txtAcctNum")->text(), QString::fromLatin1(c.account));
        EXPECT_EQ(w->grid()->isEnabled(), c.gridEnabled);
        EXPECT_EQ(w->newPatient(), c.newPatient);
        if (c.message) EXPECT_TRUE(messages->shown(QString::fromLatin1(c.message))) << messages->texts().join(u'|').toStdString();
        else EXPECT_TRUE(messages->boxes().empty()) << messages->texts().join(u'|').toStdString();
        if (c.gridEnabled) { EXPECT_FALSE(label(*w, "lblChargeSlip").isEmpty()); }
        w.reset();
        TearDown();
        SetUp();
    }
}

// A visit's header shows the doctor and the account; a patient record charged to an account priced at
// out-patient prices starts the blinking notice.
TEST_F(OutPatientEntryTest, HeaderShowsDoctorAccountAndTheOutPriceNotice) {
    start(QStringLiteral("KQV"));
    auto w = window();
    lookUp(*w, QStringLiteral("500003B"));
    EXPECT_EQ(box(*w, "txtDocCode")->text(), QStringLiteral("D003"));
    EXPECT_EQ(label(*w, "lblAccount"), QStringLiteral("RIVERSIDE HEALTH COOP"));
    EXPECT_EQ(w->patInfo(1), QStringLiteral("H0005"));
    EXPECT_EQ(w->patInfo(2), QStringLiteral("F"));
    EXPECT_FALSE(label(*w, "lblChargeSlip").isEmpty());
    EXPECT_FALSE(w->findChild<QTimer*>(QStringLiteral("tmrPrice"))->isActive());

    answerPicker(QStringLiteral("H0008"));
    lookUp(*w, QStringLiteral("GARCIA"));
    EXPECT_EQ(box(*w, "txtAcctNum")->text(), QStringLiteral("C002"));
    EXPECT_EQ(label(*w, "lblAccount"), QStringLiteral("LAKESIDE MUTUAL CARE"));
    EXPECT_TRUE(w->findChild<QTimer*>(QStringLiteral("tmrPrice"))->isActive());

    box(*w, "txtDocCode")->setText(QStringLiteral("D002"));
    w->cmdDocCode_Click();
    EXPECT_EQ(label(*w, "lblDoctor"), QStringLiteral(" DR. O'CONNELL, GRACE L"));
}

// A line without its Dosage Frq. keeps the save buttons grey, and their tip says which line lacks what.
// Picking the dosage afterwards makes its frequency the line's quantity, as the window computes it.
TEST_F(OutPatientEntryTest, ALineWithoutDosageSaysWhyNothingCanBeSaved) {
    start(QStringLiteral("SIRH"));
    auto w = window();
    lookUp(*w, QStringLiteral("500003B"));
    ASSERT_TRUE(type(*w, 1, frmEntryOP::colCode, QStringLiteral("10002")));
    ASSERT_TRUE(type(*w, 1, frmEntryOP::colQty, QStringLiteral("10")));
    w->grid()->setCurrentIndex(w->grid()->matrix()->index(1, frmEntryOP::colCode));  // on to line 2
    EXPECT_FALSE(button(*w, "cmdSave")->isEnabled());
    EXPECT_FALSE(button(*w, "cmdPrintSave")->isEnabled());
    EXPECT_EQ(button(*w, "cmdSave")->toolTip(), QStringLiteral("Line 1 has no Dosage Frq.: it cannot be saved yet."));
    EXPECT_EQ(button(*w, "cmdPrintSave")->toolTip(), button(*w, "cmdSave")->toolTip());

    ASSERT_TRUE(type(*w, 1, frmEntryOP::colDosage, QStringLiteral("BID")));
    EXPECT_EQ(w->grid()->TextMatrix(1, frmEntryOP::colQty), QStringLiteral("2"));
    w->grid()->setCurrentIndex(w->grid()->matrix()->index(1, frmEntryOP::colCode));
    EXPECT_TRUE(button(*w, "cmdSave")->isEnabled());
    EXPECT_EQ(button(*w, "cmdSave")->toolTip(), QStringLiteral("Save Entry"));
    EXPECT_EQ(button(*w, "cmdPrintSave")->toolTip(), QStringLiteral("Print/Save Entry"));
}

// The window's price table: the unit price an item gets when it is entered and the amount its quantity
// then makes, by the hospital's options and the patient's account.
TEST_F(OutPatientEntryTest, ItemPricesByTheOutPatientRules) {
    struct Case {
        const char* name;
        const char* visit;
        const char* item;
        const char* qty;
        std::function<void()> options;
        const char* fixture;
        const char* unit;
        const char* amount;
    };
    const Case cases[] = {
        {"out-patient selling price", "500001B", "10002", "10", [] {}, "", "11.5", "115.00"},
        {"mark-up group", "500001B", "10002", "10", [] { mdlMain.gMarkUpGroup = true; },
         "UPDATE tbInvent SET RateA = 10 WHERE ItemID = '10002' AND LocationID = '20';", "13.00", "130.00"},
        // 5 marked up by 10.05% is 5.5025: the price is rounded to 5.50 before the quantity (11.00, never 11.01).
        {"mark-up group price rounded before the quantity", "500001B", "10002", "2", [] { mdlMain.gMarkUpGroup = true; },
         "UPDATE tbInvent SET RateA = 5, MarkupIn = 10.05 WHERE ItemID = '10002' AND LocationID = '20';", "5.50", "11.00"},
        // 10 marked up by 10.07% is 11.007: rounded to two decimals it is 11.01, neither cut nor rounded coarser.
        {"mark-up group price rounded to the cent", "500001B", "10002", "2", [] { mdlMain.gMarkUpGroup = true; },
         "UPDATE tbInvent SET RateA = 10, MarkupIn = 10.07 WHERE ItemID = '10002' AND LocationID = '20';", "11.01", "22.02"},
        {"an out-price account comes before the mark-up group", "500004B", "10002", "10", [] { mdlMain.gMarkUpGroup = true; },
         "UPDATE tbInvent SET RateA = 10 WHERE ItemID = '10002' AND LocationID = '20';", "11.5", "115.00"},
        {"fixed charge", "500001B", "20002", "2", [] {}, "", "55", "90.00"},
        {"MDRP price", "500001B", "10006", "10", [] {}, "", "2.1", "21.00"},
        {"VAT-exempt item", "500001B", "10004", "2", [] { mdlMain.gInvSwitch106 = true; }, "", "88", "157.14"},
        {"HMO price of the visit", "500005B", "10002", "10", [] { mdlMain.gInvSwitch104 = true; },
         "UPDATE tbInvent SET HMOMarkupOutPrice = 13.25 WHERE ItemID = '10002' AND LocationID = '20';", "13.25", "132.50"},
        {"Torvena option, not a Torvena patient", "500001B", "10002", "3", [] { mdlMain.gTorvenaFlag = true; }, "", "11.5",
         "34.50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(QStringLiteral("SIRH"), QString::fromLatin1(c.fixture));
        c.options();
        auto w = window();
        lookUp(*w, QString::fromLatin1(c.visit));
        ASSERT_TRUE(type(*w, 1, frmEntryOP::colCode, QString::fromLatin1(c.item))) << messages->texts().join(u'|').toStdString();
        EXPECT_EQ(w->cell(1, frmEntryOP::colUnit), QString::fromLatin1(c.unit));
        ASSERT_TRUE(type(*w, 1, frmEntryOP::colQty, QString::fromLatin1(c.qty)));
        EXPECT_EQ(w->cell(1, frmEntryOP::colAmount), QString::fromLatin1(c.amount));
        EXPECT_EQ(w->cell(1, frmEntryOP::colGross), QString::fromLatin1(c.amount));
        w.reset();
        TearDown();
        SetUp();
    }
}

// What a typed quantity must pass: a positive whole number within the stock (or accepted through the
// over-stock question), and a large quantity confirmed.
TEST_F(OutPatientEntryTest, QuantityChecks) {
    start();
    auto w = window();
    lookUp(*w, QStringLiteral("500001B"));
    ASSERT_TRUE(type(*w, 1, frmEntryOP::colCode, QStringLiteral("10003")));  // 50 in stock
    struct Case {
        const char* qty;
        bool allowZeroOnHand;
        std::function<void(QDialog&)> dialog;
        const char* message;
        bool accepted;
    };
    const Case cases[] = {
        {"0", false, nullptr, "Quantity is invalid.", false},
        {"2.5", false, nullptr, "Invalid quantity because of the decimal.", false},
        {"51", true, nullptr, "Stock is not available to fill Prescription. Please enter quantity not greater than the stock onhand.",
         false},
        {"51", false, [](QDialog& d) { dynamic_cast<frmOverStock&>(d).imgCancel_Click(); }, nullptr, false},
        {"20", false, nullptr, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.qty);
        mdlMain.gAllowZeroOnHand = c.allowZeroOnHand;
        messages->clear();
        if (c.dialog)
            modals->next([d = c.dialog](QDialog& dialog) {
                d(dialog);
                return int(QDialog::Accepted);
            });
        EXPECT_EQ(type(*w, 1, frmEntryOP::colQty, QString::fromLatin1(c.qty)), c.accepted);
        if (c.message) { EXPECT_TRUE(messages->shown(QString::fromLatin1(c.message))) << messages->texts().join(u'|').toStdString(); }
    }
    EXPECT_EQ(w->cell(1, frmEntryOP::colQty), QStringLiteral("20"));
    EXPECT_EQ(w->cell(1, frmEntryOP::colAmount), QStringLiteral("3400.00"));
    EXPECT_TRUE(w->cell(1, frmEntryOP::colChoice).isEmpty()) << "a commit without the question clears the logged answer";

    // 101 units open the large-quantity question; "change" refuses the commit.
    ASSERT_TRUE(type(*w, 2, frmEntryOP::colCode, QStringLiteral("10001")));
    modals->next([](QDialog& d) {
        dynamic_cast<frmOverQty&>(d).imgNo_Click();
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(type(*w, 2, frmEntryOP::colQty, QStringLiteral("101")));
    EXPECT_EQ(modals->shown().last(), QStringLiteral("frmOverQty"));
    EXPECT_TRUE(w->cell(2, frmEntryOP::colQty).isEmpty());
}

// The main road from the console's menu: the pharmacist finds the visit charged to a company, enters two
// items and prints and saves. Both rows are on the stock card under one slip, the stock went down, the
// slip's lines are staged and its PDF names the patient, the account and the items; the window is empty.
TEST_F(OutPatientEntryTest, ChargingFromTheMenuPostsAndPrintsTheSlip) {
    start();
    const double stockBefore = conn().scalar(QStringLiteral("SELECT OnHand FROM tbInvent WHERE ItemID = '10002' AND LocationID = '20'")).toDouble();
    QString shown;
    modals->next([&](QDialog& d) {
        auto& w = dynamic_cast<frmEntryOP&>(d);
        w.show();
        lookUp(w, QStringLiteral("500003B"));
        shown = label(w, "lblChargeSlip");
        addRow(w, 1, QStringLiteral("10002"), QStringLiteral("TID"), QStringLiteral("10"));
        addRow(w, 2, QStringLiteral("4800001000066"), QStringLiteral("OD"), QStringLiteral("3"));  // by barcode
        EXPECT_EQ(w.cell(2, frmEntryOP::colCode), QStringLiteral("20001"));
        EXPECT_TRUE(button(w, "cmdPrintSave")->isEnabled());
        w.cmdPrintSave_Click();
        EXPECT_TRUE(box(w, "txtIDNum")->text().isEmpty());
        EXPECT_TRUE(w.BlankRow(1));
        EXPECT_TRUE(w.grid()->TextMatrix(1, frmEntryOP::colQty).isEmpty()) << "the cleared grid shows nothing of the saved rows";
        EXPECT_FALSE(w.grid()->isEnabled());
        return int(QDialog::Accepted);
    });
    console->menuEntry(QStringLiteral("mnuManualOutPatient"))->trigger();
    ASSERT_FALSE(modals->shown().isEmpty());
    ASSERT_EQ(modals->shown().first(), QStringLiteral("frmEntryOP"));

    const QString slip = conn().scalar(QStringLiteral("SELECT RefNum FROM tbInvStockCard WHERE IdNum = '500003B'")).toString();
    ASSERT_FALSE(slip.isEmpty());
    EXPECT_EQ(slip, shown.trimmed());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE RefNum = ? AND IdNum = '500003B' AND HospNum = 'H0005' "
                                   "AND RoomID = 'OPD' AND InOut = 'O' AND CreditMemoNum = '0' AND SummaryCode = 'PH' "
                                   "AND RequestByID = 'D003' AND LocationID = '20' AND Sequence = 'WS-TEST'"),
                    {slip}),
              2);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT Amount FROM tbInvStockCard WHERE RefNum = ? AND ItemID = '10002'"), {slip}).toDouble(),
              115.0);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT DosageID FROM tbInvStockCard WHERE RefNum = ? AND ItemID = '20001'"), {slip}).toString(),
              QStringLiteral("OD"));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT OnHand FROM tbInvent WHERE ItemID = '10002' AND LocationID = '20'")).toDouble(),
              stockBefore - 10);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbPharmaChargePrint WHERE RefNum = ? AND IdNum = '500003B'"), {slip}), 2);
    EXPECT_EQ(logLines(QStringLiteral("Saved and Print Request under Patient : AQUINO, TERESA G | ChargeSlip# : ") + slip), 1);
    const QString text = rvtest::slipText(slip);
    EXPECT_TRUE(text.contains(QStringLiteral("AQUINO, TERESA G"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("(C001)RIVERSIDE HEALTH COOP"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("AMOXICILLIN"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("115.00"))) << text.toStdString();
    // A charge by hand comes from no station: the clinic is the out-patient department it was posted under.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Clinic:\\s+OPD")))) << text.toStdString();
}

// A patient who pays for himself has no account: the slip leaves the account blank, never "()".
TEST_F(OutPatientEntryTest, ASelfPayingPatientsSlipPrintsNoEmptyAccount) {
    start(QStringLiteral("SIRH"));
    auto w = window();
    lookUp(*w, QStringLiteral("500030B"));
    ASSERT_EQ(w->patInfo(0), QStringLiteral("SANTOS, LOLITA M"));
    addRow(*w, 1, QStringLiteral("10001"), QStringLiteral("OD"), QStringLiteral("2"));
    w->cmdPrintSave_Click();
    const QString slip = w->lastSlip();
    ASSERT_FALSE(slip.isEmpty());
    const QString text = rvtest::slipText(slip);
    EXPECT_TRUE(text.contains(QStringLiteral("SANTOS, LOLITA M"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("()"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Clinic:\\s+OPD")))) << text.toStdString();
}

// A patient record without a visit is charged as "NEWOPD"; its slip still prints its lines.
TEST_F(OutPatientEntryTest, APatientRecordIsPostedAsNewAndItsSlipPrintsItsLines) {
    start(QStringLiteral("NOXEL"));
    auto w = window();
    answerPicker(QStringLiteral("H0006"));
    lookUp(*w, QStringLiteral("VELASCO"));
    ASSERT_EQ(box(*w, "txtIDNum")->text(), QStringLiteral("NEW"));
    addRow(*w, 1, QStringLiteral("10001"), QStringLiteral("Q6H"), QStringLiteral("20"));
    w->cmdPrintSave_Click();
    const QString slip = w->lastSlip();
    ASSERT_FALSE(slip.isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE RefNum = ? AND IdNum = 'NEWOPD' AND HospNum = 'H0006' "
                                   "AND isDirectTransaction = 0"),
                    {slip}),
              1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbPharmaChargePrint WHERE RefNum = ? AND IdNum = 'NEWOPD'"), {slip}), 1);
    const QString text = rvtest::slipText(slip);
    EXPECT_TRUE(text.contains(QStringLiteral("PARACETAMOL"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("VELASCO, JOSE P"))) << text.toStdString();
}

// The take-home hospital's manual slip under switches 16 and 28: one copy at once, then the report window.
// The copy goes to an installed printer; a workstation without one gets one PDF of the slip, the owner's
// alone, told once where, also when the old PDF-printer setting is on and when the window is closed.
TEST_F(OutPatientEntryTest, TheManualSlipGoesToThePrinterOrOnePrivatePdf) {
    const struct {
        const char* name;
        bool printer;
        const char* usePdf;
    } cases[] = {
        {"no printer", false, "0"},
        {"no printer, the PDF-printer setting on", false, "1"},
        {"a printer", true, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        SaveSetting(kProductTitle, QStringLiteral("Settings"), QStringLiteral("UsePDF"), QString::fromLatin1(c.usePdf));
        QDir(PdfFolder()).removeRecursively();
        int printed = 0;
        setPrintSink([&](ReportObject&, const QString&, int copies) { printed += copies; });
        if (c.printer) setInstalledPrintersSource([] { return QStringList{QStringLiteral("Slip Printer")}; });
        auto w = window();
        lookUp(*w, QStringLiteral("500003B"));
        addRow(*w, 1, QStringLiteral("10002"), QStringLiteral("TID"), QStringLiteral("10"));
        conn().execute(QStringLiteral("UPDATE PATIENT_DATA.tbHospitalInfo SET Seafarer = 1"));
        conn().execute(QStringLiteral("DELETE FROM tbPharmaSwitch WHERE IDKey IN ('16', '28', '211')"));
        conn().execute(QStringLiteral("INSERT INTO tbPharmaSwitch (IDKey, KeyValue) VALUES ('16', 1), ('28', 1)"));
        mdlMain.gPharmaSwitches->Load(conn());
        ASSERT_TRUE(mdlMain.gPharmaSwitches->IsBrantleHospital());
        QString viewed;
        modals->nextAs<frmView>([&](frmView& v) {
            viewed = v.windowTitle();
            v.clickedPrint = false;
            return int(QDialog::Rejected);
        });
        messages->clear();
        w->cmdPrintSave_Click();
        frmView::ResetInstance();  // the viewer closed: nothing more is written
        setPrintSink({});
        setInstalledPrintersSource([] { return QStringList(); });
        const QString slip = w->lastSlip().trimmed();
        ASSERT_FALSE(slip.isEmpty());
        EXPECT_FALSE(viewed.isEmpty()) << "the report window showed the slip";
        const QString pdf = rvtest::slipPdf(slip);
        const QStringList written = QDir(PdfFolder()).entryList(QDir::Files);
        if (c.printer) {
            EXPECT_EQ(printed, 1);
            EXPECT_TRUE(written.isEmpty()) << written.join(u' ').toStdString();
            EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(u'|').toStdString();
            continue;
        }
        EXPECT_EQ(printed, 0);
        EXPECT_EQ(written, QStringList{QFileInfo(pdf).fileName()});
        EXPECT_EQ(messages->texts(),
                  QStringList{QStringLiteral("No printer is installed. The document was saved as ") + QDir::toNativeSeparators(pdf)});
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                          QFile::WriteOther | QFile::ExeOther;
        EXPECT_EQ(QFileInfo(PdfFolder()).permissions() & others, QFile::Permissions());
        EXPECT_EQ(QFileInfo(pdf).permissions() & others, QFile::Permissions());
        const QString text = rvtest::pdfText(pdf);
        EXPECT_TRUE(text.contains(QStringLiteral("AQUINO, TERESA G"))) << text.toStdString();
        EXPECT_TRUE(text.contains(slip)) << text.toStdString();
        // The manual road knows no clinic: the slip prints no empty "Clinic:" box.
        EXPECT_FALSE(text.contains(QStringLiteral("Clinic:"))) << text.toStdString();
    }
}

// A failure on the second row leaves nothing: no stock-card row, no log line, the series where it was;
// the window keeps the patient and both rows, not marked posted, and a second try posts both.
TEST_F(OutPatientEntryTest, AFailureMidSaveLeavesNothing) {
    start();
    auto w = window();
    lookUp(*w, QStringLiteral("500001B"));
    const QString shown = label(*w, "lblChargeSlip");
    addRow(*w, 1, QStringLiteral("10001"), QStringLiteral("BID"), QStringLiteral("4"));
    addRow(*w, 2, QStringLiteral("10002"), QStringLiteral("TID"), QStringLiteral("6"));
    rvtest::failInserts(conn(), QStringLiteral("INVENTORY"), QStringLiteral("tbInvStockCard"), QStringLiteral("disk full"),
                        QStringLiteral("10002"));
    w->cmdSave_Click();
    EXPECT_TRUE(messages->shown(QStringLiteral("disk full")) || !messages->boxes().empty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvUserLog WHERE LogText LIKE 'Saved%'")), 0);
    EXPECT_EQ(drugSlip(), shown);
    EXPECT_EQ(box(*w, "txtIDNum")->text(), QStringLiteral("500001B"));
    EXPECT_EQ(w->cell(2, frmEntryOP::colCode), QStringLiteral("10002"));
    EXPECT_TRUE(w->cell(1, frmEntryOP::colPosted).isEmpty());

    rvtest::stopFailingInserts(conn(), QStringLiteral("INVENTORY"), QStringLiteral("tbInvStockCard"));
    w->cmdSave_Click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE RefNum = ? AND IdNum = '500001B'"), {shown}), 2);
    EXPECT_EQ(logLines(QStringLiteral("Saved Request under Patient : MENDOZA, CARLO A | ChargeSlip# : ") + shown), 1);
}

// The save's checks: a row with a code but no quantity, a typed row that cannot be posted, a supervisor
// password refused; each refusal posts nothing and keeps the rows.
TEST_F(OutPatientEntryTest, ValidationRefusesIncompleteOrUnapprovedSaves) {
    start();
    auto w = window();
    lookUp(*w, QStringLiteral("500001B"));
    addRow(*w, 1, QStringLiteral("10001"), QStringLiteral("BID"), QStringLiteral("4"));
    ASSERT_TRUE(type(*w, 2, frmEntryOP::colCode, QStringLiteral("10002")));
    w->cmdSave_Click();
    EXPECT_TRUE(messages->shown(QStringLiteral("Please check the quantity or amount of the entered items. Some entries have zero value!")));
    ASSERT_TRUE(type(*w, 2, frmEntryOP::colQty, QStringLiteral("2")));  // no dosage yet
    messages->clear();
    w->cmdSave_Click();
    EXPECT_TRUE(messages->shown(QStringLiteral("Entries has incomplete information.  Please check.")));
    ASSERT_TRUE(type(*w, 2, frmEntryOP::colDosage, QStringLiteral("OD")));
    mdlMain.gHasValidation = true;
    modals->next([](QDialog&) { return int(QDialog::Rejected); });  // the password dialog closed
    messages->clear();
    w->cmdSave_Click();
    EXPECT_TRUE(messages->shown(QStringLiteral("Invalid Password.")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard")), 0);
    EXPECT_FALSE(w->BlankRow(2));
}

// The right to post by hand is the employee's at the keyboard when Save is pressed: after a take-over by
// one without it the save is told as information, nothing is posted and the rows stay for the next try.
TEST_F(OutPatientEntryTest, ASaveAfterATakeOverChecksTheNewEmployeesRight) {
    start();
    auto w = window();
    lookUp(*w, QStringLiteral("500001B"));
    addRow(*w, 1, QStringLiteral("10001"), QStringLiteral("BID"), QStringLiteral("4"));
    conn().execute(QStringLiteral("UPDATE tbPharmaUserSettings SET canManualPosting = 0 WHERE EmployeeID = ?"), {mdlMain.gEmployeeCode});
    messages->clear();
    w->cmdSave_Click();
    ASSERT_EQ(messages->boxes().size(), 1u) << messages->texts().join(u'|').toStdString();
    EXPECT_EQ(messages->boxes()[0].text, QStringLiteral("You are not allowed to post charges manually."));
    EXPECT_EQ(messages->boxes()[0].icon(), int(vbInformation));
    EXPECT_NE(messages->boxes()[0].title, QStringLiteral("Application Error"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard")), 0);
    EXPECT_FALSE(w->BlankRow(1));
    EXPECT_TRUE(button(*w, "cmdSave")->isEnabled());
}

// Esc is the close box: with a line not yet saved it asks first, wherever the focus is (the cell editor,
// the grid, the header); No keeps the window and its lines.
TEST_F(OutPatientEntryTest, EscWithAnUnsavedLineAsks) {
    start();
    auto w = window();
    w->activateWindow();
    lookUp(*w, QStringLiteral("500001B"));
    addRow(*w, 1, QStringLiteral("10001"), QStringLiteral("BID"), QStringLiteral("4"));
    w->entry().openEditor();
    ASSERT_TRUE(w->entry().editor().isOpen());
    const std::pair<const char*, QWidget*> places[] = {
        {"cell editor", w->entry().editor().textBox()}, {"grid", w->grid()}, {"header", box(*w, "txtIDNum")}};
    for (const auto& [name, target] : places) {
        SCOPED_TRACE(name);
        messages->clear();
        messages->answer(vbNo);
        QTest::keyClick(target, Qt::Key_Escape);
        EXPECT_TRUE(messages->shown(QStringLiteral("You have unsaved entry.  Do you wish to exit?")))
            << messages->texts().join(u'|').toStdString();
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(w->BlankRow(1));
    }
}

// A click on a cell of an entry column opens the editor there; typing an item and Enter enters it.
TEST_F(OutPatientEntryTest, AClickOnACellOpensTheEditor) {
    start();
    auto w = window();
    lookUp(*w, QStringLiteral("500001B"));
    FlexGrid& g = *w->grid();
    const QRect cell = g.visualRect(g.matrix()->index(0, frmEntryOP::colCode));
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_TRUE(w->entry().editor().isOpen()) << g.Row() << "," << g.Col() << " " << cell.x() << "," << cell.width();
    EXPECT_EQ(w->entry().editor().col(), frmEntryOP::colCode);
}

// Keys as the pharmacist types them: after each Enter the editor waits on the next entry cell.
TEST_F(OutPatientEntryTest, EnterMovesTheEditorAlongTheRow) {
    start();
    auto w = window();
    lookUp(*w, QStringLiteral("500001B"));
    w->activateWindow();
    FlexGrid& g = *w->grid();
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.visualRect(g.matrix()->index(0, frmEntryOP::colCode)).center());
    const std::pair<const char*, int> steps[] = {{"10002", frmEntryOP::colDosage}, {"tid", frmEntryOP::colQty}, {"10", frmEntryOP::colCode}};
    for (const auto& [text, next] : steps) {
        SCOPED_TRACE(text);
        GridEditor& ed = w->entry().editor();
        ASSERT_TRUE(ed.isOpen());
        QTest::keyClicks(ed.textBox(), QString::fromLatin1(text));
        QTest::keyClick(ed.textBox(), Qt::Key_Return);
        EXPECT_TRUE(ed.isOpen());
        EXPECT_EQ(ed.col(), next);
        EXPECT_EQ(w->focusWidget(), ed.textBox()) << (w->focusWidget() ? w->focusWidget()->objectName().toStdString() : "none");
    }
    EXPECT_EQ(w->cell(1, frmEntryOP::colDosage), QStringLiteral("TID"));
    EXPECT_EQ(w->cell(1, frmEntryOP::colQty), QStringLiteral("10"));
    EXPECT_EQ(w->cell(1, frmEntryOP::colAmount), QStringLiteral("115.00"));
    EXPECT_EQ(label(*w, "lblNet"), QStringLiteral("115.00")) << "the net follows the row just committed";
    EXPECT_EQ(w->entry().editor().row(), 2);
}
