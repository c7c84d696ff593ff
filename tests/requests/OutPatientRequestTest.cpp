#include <QLineEdit>
#include "ChargeWindowFixture.h"
#include "components/libOPD.h"
#include "printing/PdfPrinting.h"
#include "printing/PrinterObject.h"
#include "printing/ReportSetup.h"
#include "printing/frmMessageBoxBarCode.h"
#include "printing/frmView.h"
#include "requests/frmCommEntryOP.h"
#include "platform/GridEditor.h"
#include "platform/Vb.h"
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace rv;

namespace {

using W = frmCommEntryOP;

// The demo hospital with the out-patient request window registered, the main pharmacy dispensing, a
// workstation without a printer (slips are written as PDFs) and the report files in its program folder.
class OutPatientRequestTest : public ChargeWindowTest {
protected:
    void start(const QString& client = QStringLiteral("SIRH"), const QString& fixture = {}) {
        open(client, fixture);
        registerRequestWindows();
        mdlMain.gLocationID = QStringLiteral("20");
        mdlMain.gCanProcessRequest = true;
        useDrugLookUps();
        useDoctorLookUps();
        mdlMain.gOPDPatient = component<libOPD::OPDPatient>();
    }
    std::unique_ptr<W> window(const QString& patient, const QString& station, const QString& stationName = {}) {
        auto w = std::make_unique<W>();
        w->StationName = stationName;
        w->RequestedStationID = station;
        w->PatientID = patient;
        w->Form_Load();
        return w;
    }
    // The clinic's request: amoxicillin by generic, paracetamol 10 and an IV set at a fixed charge.
    std::unique_ptr<W> clinic() { return window(QStringLiteral("521001B"), QStringLiteral("21"), QStringLiteral("OUT-PATIENT CLINIC")); }
    // The emergency room's request: saline 2 and allopurinol 10 at its MDRP price.
    std::unique_ptr<W> er() { return window(QStringLiteral("521002B"), QStringLiteral("03"), QStringLiteral("EMERGENCY ROOM")); }
public:
    // Gives the generic line (row 1) an item: on a generic line the code is chosen in the drug picker.
    void serveGeneric(W& w, const char* code) {
        pickItem(code);
        w.grid()->setRow(1);
        w.grid()->setCol(W::colCode);
        w.editor()->setText(QStringLiteral("1"));
        w.cmdEntry_Click();
    }
};

}  // namespace

// The pharmacist opens the clinic's request from the console's out-patient list, gives the generic line a
// brand and prints and saves: every line is on the stock card under one slip as an out-patient issue, the
// request lines are served, the slip is staged and written as a PDF, and the patient leaves the list.
TEST_F(OutPatientRequestTest, ServingFromTheConsolePostsTheLinesAndPrintsTheSlip) {
    start();
    console->selectNode(QStringLiteral("_2.1"));
    const int row = rowWith(1, QStringLiteral("521001B"));
    ASSERT_GT(row, 0);
    grid().setRow(row);

    QString shownSlip, title;
    modals->next([&](QDialog& d) {
        auto& w = dynamic_cast<W&>(d);
        title = w.windowTitle();
        shownSlip = w.patInfo(5).trimmed();
        EXPECT_EQ(w.patInfo(4), QStringLiteral("21 (OP)"));
        EXPECT_EQ(w.patInfo(1), QStringLiteral("OUT-PATIENT CLINIC"));
        EXPECT_FALSE(w.findChild<QPushButton*>(QStringLiteral("cmdPrintSave"))->isEnabled());  // generic line unserved
        serveGeneric(w, "10002");
        EXPECT_TRUE(w.findChild<QPushButton*>(QStringLiteral("cmdPrintSave"))->isEnabled());
        w.cmdPrintSave_Click();
        return int(QDialog::Accepted);
    });
    console->flexMSHList_DblClick();
    EXPECT_EQ(title, QStringLiteral("Communication File Entry ( OUT-PATIENT )"));

    const QString slip = conn().scalar(QStringLiteral("SELECT RefNum FROM tbInvStockCard WHERE IdNum = '521001B'")).toString();
    ASSERT_FALSE(slip.isEmpty());
    EXPECT_EQ(slip, shownSlip);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE IdNum = '521001B' AND RefNum = ? AND HospNum = 'H2101' "
                                   "AND InOut = 'O' AND RoomID = 'OPD' AND CreditMemoNum = '0' AND RequestByID = 'D003' AND "
                                   "RequestNumber = 'R2101' AND SummaryCode = 'PH' AND Communication = 1 AND Sequence = 'WS-TEST'"),
                    {slip}),
              3);
    // The company pays the out-patient price: 21 x 11.50, 10 x 3.25 and the IV set's fixed charge.
    const db::Recordset posted = conn().query(
        QStringLiteral("SELECT ItemID, Quantity, Amount FROM tbInvStockCard WHERE RefNum = ? ORDER BY ItemID"), {slip});
    QStringList lines;
    for (auto rs = posted; !rs.EOF_(); rs.MoveNext())
        lines << rs.text(QStringLiteral("ItemID")) + u' ' + vb::Format(rs.number(QStringLiteral("Quantity")), QStringLiteral("0")) + u' ' +
                     vb::Format(rs.number(QStringLiteral("Amount")), QStringLiteral("0.00"));
    EXPECT_EQ(lines, (QStringList{"10001 10 32.50", "10002 21 241.50", "20002 1 45.00"}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM STATION.tbNurseCommunicationFile WHERE IDNum = '521001B' AND "
                                   "ChargeSlip = ? AND IssuedDate IS NOT NULL"),
                    {slip}),
              3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbPharmaChargePrint WHERE RefNum = ? AND IdNum = '521001B'"), {slip}), 3);
    const QString pdf = rvtest::slipPdf(slip);
    ASSERT_TRUE(QFile::exists(pdf));
    const QString text = rvtest::pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("DELA CRUZ, MARIA P"))) << text.toStdString();
    EXPECT_TRUE(text.contains(slip)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("241.50"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\d\\d:\\d\\d [AP]M")))) << text.toStdString();
    // The clinic that sent the request, by name.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Clinic:\\s+OUT-PATIENT CLINIC")))) << text.toStdString();
    const QString saved = QStringLiteral("Saved and Print Request Under Patient : DELA CRUZ, MARIA P |  ChargeSlip# : ") + slip;
    EXPECT_TRUE(messages->shown(saved));
    EXPECT_EQ(logLines(saved), 1);

    console->selectNode(QStringLiteral("_2.1"));
    EXPECT_FALSE(column(1).contains(QStringLiteral("521001B")));
    EXPECT_TRUE(column(1).contains(QStringLiteral("521002B")));
}

// The load: the clinic's header, the request's doctor, a generic line without number, stock or price, and
// regular lines numbered and priced; the out-patient price blinks for the company that takes it.
TEST_F(OutPatientRequestTest, LoadingFillsTheHeaderAndTheLines) {
    start();
    auto w = clinic();
    FlexGrid& g = *w->grid();
    EXPECT_EQ(g.Cols(), 32);
    EXPECT_EQ(g.TextMatrix(0, 0), QStringLiteral("#"));
    EXPECT_EQ(g.TextMatrix(0, W::colMainPrice), QStringLiteral("Selling Main"));
    EXPECT_EQ(g.TextMatrix(0, W::colOutPrice), QStringLiteral("SellPriceOut"));
    EXPECT_TRUE(g.TextMatrix(0, W::colCancelRemarks).isEmpty());
    EXPECT_EQ(g.ColWidth(W::colCancelRemarks), 0);
    EXPECT_GT(g.ColWidth(W::colStock), 0);
    EXPECT_EQ(w->patInfo(7), QStringLiteral("521001B"));
    EXPECT_EQ(w->patInfo(0), QStringLiteral("H2101"));
    EXPECT_EQ(w->patInfo(8), QStringLiteral("LAKESIDE MUTUAL CARE"));
    EXPECT_EQ(w->patInfo(10), QStringLiteral("F"));
    EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("txtDocCode"))->text(), QStringLiteral("D003"));
    EXPECT_TRUE(w->timerPrice()->isActive());
    // The window's own captions and tool tips, not the in-patient window's.
    auto button = [&](const char* name) { return w->findChild<QPushButton*>(QString::fromLatin1(name)); };
    EXPECT_EQ(button("cmdPrintPrescription")->text(), QStringLiteral("&Print Prescription"));
    EXPECT_EQ(w->findChild<QGroupBox*>(QStringLiteral("fraFontColor"))->title(), QStringLiteral("LEGEND: Grid Font Color"));
    EXPECT_EQ(button("cmdPosted")->toolTip(), QStringLiteral("Posted Mediciines"));
    // Grey while the generic line waits for its item, the save buttons say so.
    EXPECT_EQ(button("cmdPrintSave")->toolTip(), QStringLiteral("Line 1 has no item chosen for its generic: it cannot be saved yet."));
    EXPECT_EQ(button("cmdSave")->toolTip(), QStringLiteral("Line 1 has no item chosen for its generic: it cannot be saved yet."));
    EXPECT_EQ(button("cmdClose")->toolTip(), QStringLiteral("Close this Window"));

    EXPECT_EQ(col(*w, W::colNo), (QStringList{"", "2", "3"}));
    EXPECT_EQ(col(*w, W::colDesc).first(), QStringLiteral("G: AMOXICILLIN"));
    EXPECT_EQ(col(*w, W::colStock), (QStringList{"n/a", "5000", "250"}));
    EXPECT_EQ(col(*w, W::colMainPrice), (QStringList{"n/a", "3.25", "55"}));
    EXPECT_EQ(col(*w, W::colSellPriceIn), (QStringList{"", "3.5", "60"}));
    EXPECT_EQ(col(*w, W::colAmount), (QStringList{"", "32.50", "45.00"}));
    EXPECT_EQ(col(*w, W::colGenericMark), (QStringList{"*", "", ""}));
    EXPECT_EQ(w->patInfo(6), QStringLiteral(" 77.50"));
    // The fixed-charge line is red; a senior out-patient's lines stay editable.
    EXPECT_EQ(g.matrix()->cellForeColor(3, W::colCode), QColor(255, 0, 0));
    EXPECT_TRUE(g.isEnabled());
    EXPECT_TRUE(w->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->isEnabled());

    // The emergency room's patient has no company: no out-patient price, and the MDRP line is pink.
    auto e = er();
    EXPECT_FALSE(e->timerPrice()->isActive());
    EXPECT_FALSE(e->findChild<QLabel*>(QStringLiteral("lblPrice"))->isVisible());
    EXPECT_EQ(col(*e, W::colMainPrice), (QStringList{"88", "2.1"}));
    EXPECT_EQ(col(*e, W::colAmount), (QStringList{"176.00", "21.00"}));
    EXPECT_EQ(e->grid()->matrix()->cellBackColor(2, W::colCode), QColor(255, 128, 255));

    // With the barcode check each line shows its own scan mark: a generic line has nothing to scan yet.
    mdlMain.gCheckBarCode = true;
    auto scanned = clinic();
    mdlMain.gCheckBarCode = false;
    EXPECT_EQ(col(*scanned, W::colNo), (QStringList{W::kChecked, W::kUnchecked, W::kUnchecked}));
    EXPECT_EQ(col(*scanned, W::colScanned), (QStringList{"0", "0", "0"}));
}

// The issued quantity's amount: the selling price out times the quantity, the fixed charge after it, and an
// MDRP line at its unit price.
TEST_F(OutPatientRequestTest, IssuedQuantityIsRepricedByTheRequestRule) {
    struct Case {
        const char* patient;
        int row;
        const char* typed;
        const char* amount;
    } cases[] = {{"521002B", 1, "3", "264.00"}, {"521002B", 2, "4", "8.40"}, {"521001B", 3, "2", "90.00"}, {"521001B", 2, "4", "13.00"}};
    start();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.patient) + " row " + std::to_string(c.row));
        auto w = QString::fromLatin1(c.patient) == QLatin1String("521001B") ? clinic() : er();
        w->grid()->setRow(c.row);
        w->grid()->setCol(W::colQty);
        EXPECT_TRUE(w->commitQuantity(QString::fromLatin1(c.typed)));
        EXPECT_EQ(w->grid()->TextMatrix(c.row, W::colAmount), QString::fromLatin1(c.amount));
        EXPECT_EQ(w->grid()->TextMatrix(c.row, W::colQty), QString::fromLatin1(c.typed));
    }
}

// Under the mark-up group the line is charged at rate A marked up by MarkupIn, rounded to the cent before
// the quantity: 3.333 + 10 % is 3.67 a unit, and 3 units are charged and posted at 11.01 (not 11.00).
TEST_F(OutPatientRequestTest, TheMarkUpGroupChargesTheRoundedUnitPrice) {
    start(QStringLiteral("SIRH"), QStringLiteral("UPDATE tbInvent SET RateA = 3.333, MarkupIn = 10 WHERE ItemID = '10004';\n"
                                                 "UPDATE STATION.tbNurseCommunicationFile SET Quantity = 3 "
                                                 "WHERE IDNum = '521002B' AND ItemID = '10004';"));
    mdlMain.gMarkUpGroup = true;
    auto w = er();
    ASSERT_EQ(w->grid()->TextMatrix(1, W::colCode), QStringLiteral("10004"));
    EXPECT_EQ(w->grid()->TextMatrix(1, W::colAmount), QStringLiteral("11.01"));
    w->cmdSave_Click();
    EXPECT_FALSE(w->CancelledForm);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT Amount FROM tbInvStockCard WHERE IdNum = '521002B' AND ItemID = '10004'")).toDouble(),
              11.01);
    mdlMain.gMarkUpGroup = false;
}

// Validation stops at the first failed check, in the window's order and with its texts.
TEST_F(OutPatientRequestTest, ValidationStopsAtTheFirstFailedCheckInOrder) {
    struct Case {
        const char* name;
        const char* setup;
        std::function<void(OutPatientRequestTest&, W&)> prepare;
        const char* message;
    };
    const Case cases[] = {
        {"generic line without an item", "", [](OutPatientRequestTest&, W&) {}, "Entries have incomplete information. Please check."},
        {"no doctor", "", [](OutPatientRequestTest& t, W& w) { t.serveGeneric(w, "10002"); w.findChild<QLineEdit*>(QStringLiteral("txtDocCode"))->clear(); },
         "Please add requesting doctor."},
        {"short stock under switch 9", "INSERT INTO tbPharmaSwitch (IDKey, KeyValue) VALUES ('9', 1);\n"
                                       "UPDATE tbInvent SET OnHand = 5 WHERE ItemID = '10001' AND LocationID = '20';",
         [](OutPatientRequestTest& t, W& w) { t.serveGeneric(w, "10002"); }, "Item(s) in the list have insufficient stocks. Unable to process request."},
        {"large amount declined", "UPDATE tbInvent SET SellingPriceOut = 3500 WHERE ItemID = '10001';",
         [](OutPatientRequestTest& t, W& w) { t.serveGeneric(w, "10002"); },
         "Please verify entered Medicines. Some entries exceeded (P)30000.00. Proceed with transaction?"},
        {"inactive item", "", [](OutPatientRequestTest& t, W& w) {
             t.serveGeneric(w, "10002");
             SessionConnection().execute(QStringLiteral("UPDATE tbInvMaster SET Status = 'I' WHERE ItemID = '20002'"));
         },
         "Drug in line 3 was set to inactive.\r\nPlease refer to pharmacy warehouse staff or choose another drug."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start(QStringLiteral("SIRH"), QString::fromLatin1(c.setup));
        auto w = clinic();
        c.prepare(*this, *w);
        messages->clear();
        messages->answer(vbNo);
        w->cmdSave_Click();
        ASSERT_FALSE(messages->texts().isEmpty());
        EXPECT_EQ(messages->texts().last(), QString::fromLatin1(c.message));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard")), 0);
        EXPECT_TRUE(w->CancelledForm);
        w.reset();
        console.reset();
        clearWindows();
    }
}

// A failure while posting rolls the whole request back: no stock-card row, no cancelled line, no number
// used, nothing logged; the window stays open with its lines.
TEST_F(OutPatientRequestTest, AFailureInTheMiddleOfASaveLeavesNothing) {
    start();
    rvtest::failInserts(conn(), QStringLiteral("INVENTORY"), QStringLiteral("tbInvStockCard"), QStringLiteral("disk I/O error"),
                        QStringLiteral("20002"));
    auto w = clinic();
    w->grid()->setRow(1);
    messages->answer(vbYes);
    w->cmdCancel_Click();
    const QString shown = w->patInfo(5);
    messages->clear();
    EXPECT_FALSE(rvtest::endsProgram([&] { w->cmdPrintSave_Click(); }));
    // Told in words; the database's own text goes to the log only.
    ASSERT_EQ(messages->texts().size(), 1);
    EXPECT_TRUE(messages->texts()[0].startsWith(QStringLiteral("The request of "))) << messages->texts()[0].toStdString();
    EXPECT_TRUE(messages->texts()[0].contains(QStringLiteral(" could not be saved: the database did not accept it.")));
    EXPECT_FALSE(messages->texts()[0].contains(QStringLiteral("disk I/O error")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM STATION.tbNurseCommunicationFile WHERE IDNum = '521001B' AND "
                                   "(COALESCE(ChargeSlip, '') <> '' OR RecordStatus = 'X')")),
              0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvUserLog WHERE LogText LIKE 'Cancelled Request%'")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvent WHERE ItemID = '10001' AND LocationID = '20' AND OnHand = 5000")), 1);
    EXPECT_TRUE(w->CancelledForm);
    EXPECT_EQ(w->patInfo(5), shown);
    EXPECT_TRUE(w->grid()->TextMatrix(2, W::colPosted).isEmpty());
}

// The prescription of the request being served is previewed for the request's doctor; what was typed in the
// grid is not written back to the station. The posted-medicines list opens on the out-patient number.
TEST_F(OutPatientRequestTest, PrescriptionAndPostedMedicines) {
    start();
    auto w = clinic();
    w->grid()->setRow(2);
    w->grid()->setCol(W::colQty);
    ASSERT_TRUE(w->commitQuantity(QStringLiteral("4")));
    w->cmdPrintPrescription_Click();
    EXPECT_EQ(modals->shown().last(), QStringLiteral("frmView"));
    EXPECT_EQ(frmView::Instance().WhatReport, 102);
    EXPECT_EQ(frmView::Instance().AdmNum, QStringLiteral("521001B"));
    EXPECT_EQ(frmView::Instance().DocCode, QStringLiteral("D003"));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT Quantity FROM STATION.tbNurseCommunicationFile WHERE IDNum = '521001B' AND "
                                           "ItemID = '10001'"))
                  .toDouble(),
              10.0);

    QVariantMap asked;
    standIn(QStringLiteral("frmListPostedOP"), asked);
    w->cmdPosted_Click();
    EXPECT_EQ(asked.value(QStringLiteral("IDNum")), QStringLiteral("521001B"));
}

// "OUT PATIENT PRICE" blinks once a second while the account takes the out-patient price.
TEST_F(OutPatientRequestTest, OutPatientPriceLabelBlinks) {
    start();
    auto w = clinic();
    auto* label = w->findChild<QLabel*>(QStringLiteral("lblPrice"));
    EXPECT_EQ(w->timerPrice()->interval(), 1000);
    const bool before = label->isHidden();
    w->TimerPrice_Timer();
    EXPECT_NE(label->isHidden(), before);
    w->TimerPrice_Timer();
    EXPECT_EQ(label->isHidden(), before);
}

// With the barcode check, a line whose scan was refused and then changed to the scanned item posts that
// item: its code, description and price are the scanned item's (the selling price in for an account
// without the out-patient price), and only a line really changed or matched counts as verified.
TEST_F(OutPatientRequestTest, AScannedChangeServesTheScannedItem) {
    start();
    mdlMain.gCheckBarCode = true;
    auto w = er();
    w->show();
    FlexGrid& g = *w->grid();
    ASSERT_EQ(g.TextMatrix(1, W::colBarCode), QStringLiteral("4800001000042"));
    g.setRow(1);
    g.setCol(W::colCode);
    w->grdItemList_EnterCell();
    modals->next([](QDialog& d) {
        dynamic_cast<frmMessageBoxBarCode&>(d).cmdChange_Click();
        return int(QDialog::Accepted);
    });
    w->editor()->setText(QStringLiteral("4800001000028"));  // amoxicillin's barcode
    w->txtEntry_DblClick();
    EXPECT_EQ(g.TextMatrix(1, W::colCode), QStringLiteral("10002"));
    EXPECT_EQ(g.TextMatrix(1, W::colDesc), QStringLiteral("AMOXICILLIN 500MG CAP AMOXICILLIN 500MG CAPSULE"));
    EXPECT_EQ(g.TextMatrix(1, W::colBrand), QStringLiteral("AMOXIRA"));
    EXPECT_EQ(g.TextMatrix(1, W::colMainPrice), QStringLiteral("12.75"));
    EXPECT_EQ(g.TextMatrix(1, W::colAmount), QStringLiteral("25.50"));
    EXPECT_EQ(g.TextMatrix(1, W::colScanned), QStringLiteral("1"));
    EXPECT_FALSE(w->canSave());  // the second line is not scanned yet
    w->editor()->setText(QStringLiteral("4800001000073"));
    w->txtEntry_DblClick();
    EXPECT_EQ(g.TextMatrix(2, W::colScanned), QStringLiteral("1"));
    EXPECT_TRUE(w->canSave());
    w->cmdSave_Click();
    EXPECT_FALSE(w->CancelledForm);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE IdNum = '521002B' AND ItemID = '10002' AND "
                                   "Amount = 25.5")),
              1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM STATION.tbNurseCommunicationFile WHERE IDNum = '521002B' AND "
                                   "ItemID = '10004' AND COALESCE(ChargeSlip, '') <> ''")),
              1);
    mdlMain.gCheckBarCode = false;
}

// Cancelled and delayed lines: with the hospital's reasons on, a cancellation asks its reason (kept in
// capitals); the save closes the cancelled line at the station with its reason as an out-patient's, posts
// the issued line and leaves the delayed one pending.
TEST_F(OutPatientRequestTest, CancelledLinesCloseAndDelayedLinesStayPending) {
    start(QStringLiteral("SIRH"), QStringLiteral("INSERT INTO tbPharmaSwitch (IDKey, KeyValue) VALUES ('209', 1);"));
    auto w = clinic();
    FlexGrid& g = *w->grid();
    EXPECT_EQ(g.TextMatrix(0, W::colCancelRemarks), QStringLiteral("Cancel Remarks"));
    serveGeneric(*w, "10002");
    g.setRow(3);
    w->cmdCancel_Click();
    auto* reason = w->findChild<QLineEdit*>(QStringLiteral("txtCancelRemarks"));
    QTest::keyClicks(reason, QStringLiteral("no stock of iv sets"));
    EXPECT_EQ(reason->text(), QStringLiteral("NO STOCK OF IV SETS"));
    messages->answer(vbYes);
    w->cmdProceed_Click();
    EXPECT_EQ(g.TextMatrix(3, W::colDosage), QStringLiteral("CANCELLED"));
    EXPECT_EQ(g.TextMatrix(3, W::colAmount), QStringLiteral("XXX"));
    g.setRow(2);
    messages->answer(vbYes);
    w->cmdDelay_Click();
    EXPECT_EQ(logLines(QStringLiteral("Delayed Request ItemID# : 10001 | Under Patient : DELA CRUZ, MARIA P")), 1);
    EXPECT_EQ(w->patInfo(6), QStringLiteral(" 241.50"));

    w->cmdSave_Click();
    EXPECT_FALSE(w->CancelledForm);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE IdNum = '521001B'")), 1);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT RecordStatus FROM STATION.tbNurseCommunicationFile WHERE IDNum = '521001B' "
                                           "AND ItemID = '20002'"))
                  .toString(),
              QStringLiteral("X"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM STATION.tbNurseCommunicationFile WHERE IDNum = '521001B' AND "
                                   "ItemID = '10001' AND IssuedDate IS NULL AND COALESCE(ChargeSlip, '') = '' AND RecordStatus = 'R'")),
              1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbPharmaCancelRemarks WHERE IdNum = '521001B' AND ItemID = '20002' AND "
                                   "PatientType = 'O' AND CancelRemarks = 'NO STOCK OF IV SETS'")),
              1);
    EXPECT_EQ(logLines(QStringLiteral("Cancelled Request ItemID# : 20002 | Under Patient : DELA CRUZ, MARIA P")), 1);
}

// The slip after "Print / Save", by the pharmacy switches: copies alone (211), one copy and the report
// window (16 and 28), the report window alone (16), or nothing, which the pharmacist is told.
TEST_F(OutPatientRequestTest, TheSlipFollowsTheSwitches) {
    const struct {
        const char* switches;
        bool file, viewer, told;
    } cases[] = {{"211", true, false, false}, {"16,28", true, true, false}, {"16", false, true, true}, {"", false, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.switches);
        QString fixture = QStringLiteral("DELETE FROM tbPharmaSwitch WHERE IDKey IN ('16', '28', '211');\n");
        for (const QString& key : QString::fromLatin1(c.switches).split(u',', Qt::SkipEmptyParts))
            fixture += QStringLiteral("INSERT INTO tbPharmaSwitch (IDKey, KeyValue) VALUES ('%1', 1);\n").arg(key);
        start(QStringLiteral("SIRH"), fixture);
        QDir(PdfFolder()).removeRecursively();
        auto w = er();
        const QString slip = w->patInfo(5).trimmed();
        messages->clear();
        const int viewers = static_cast<int>(modals->shown().count(QStringLiteral("frmView")));
        w->cmdPrintSave_Click();
        EXPECT_FALSE(w->CancelledForm);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE IdNum = '521002B' AND RefNum = ?"), {slip}), 2);
        EXPECT_EQ(QFile::exists(rvtest::slipPdf(slip)), c.file);
        EXPECT_EQ(modals->shown().count(QStringLiteral("frmView")) > viewers, c.viewer);
        // One message after the save: the slip saved without a copy, or the confirmation of a slip that printed.
        const QString confirmation = QStringLiteral("Saved and Print Request Under Patient : ") + w->patInfo(2).trimmed() +
                                     QStringLiteral(" |  ChargeSlip# : ") + slip;
        const QString unprinted = QStringLiteral("The charge slip ") + slip + QStringLiteral(" was saved but no copy was printed.");
        QStringList after = messages->texts();
        after.removeIf([](const QString& t) { return t.startsWith(QStringLiteral("No printer is installed.")); });
        EXPECT_EQ(after, QStringList{c.told ? unprinted : confirmation});
        w.reset();
        console.reset();
        clearWindows();
    }
}

// The prescription carries the signature on file for the request's doctor, and none when the doctor has
// none on file (never another doctor's).
TEST_F(OutPatientRequestTest, PrescriptionSignatureIsTheDoctorsOwn) {
    start();
    QImage sign(120, 40, QImage::Format_RGB32);
    sign.fill(Qt::white);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    sign.save(&buffer, "PNG");
    conn().execute(QStringLiteral("INSERT INTO BUILD_FILE..tbdbimage (IDKey, FieldName, DbImage) VALUES ('D003', 'Doctor Sign', ?)"),
                   {png});
    auto images = [&](const QString& doctor) {
        auto w = clinic();
        w->findChild<QLineEdit*>(QStringLiteral("txtDocCode"))->setText(doctor);
        static int n = 0;
        const QString pdf = programDir.filePath(QStringLiteral("prescription-%1.pdf").arg(++n));
        modals->next([&](QDialog& d) {
            dynamic_cast<frmView&>(d).CurrentReport()->writePdf(pdf);
            return int(QDialog::Rejected);
        });
        w->cmdPrintPrescription_Click();
        return rvtest::pdfPictures(pdf);
    };
    const int withSignature = images(QStringLiteral("D003"));
    // The signature of another doctor does not stand in for a missing one.
    conn().execute(QStringLiteral("UPDATE BUILD_FILE..tbdbimage SET IDKey = 'D002'"));
    const int without = images(QStringLiteral("D003"));
    EXPECT_GE(without, 0);
    EXPECT_EQ(withSignature, without + 1);
}
