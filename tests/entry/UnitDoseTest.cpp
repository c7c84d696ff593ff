#include "ChargeWindowFixture.h"
#include "common/UserRights.h"
#include "entry/EntryWindows.h"
#include "entry/frmUDEntry.h"
#include "entrykit/frmOverQty.h"
#include "entrykit/frmOverStock.h"
#include "platform/GridEditor.h"
#include "platform/Settings.h"
#include "platform/report/ReportObject.h"
#include "platform/Vb.h"
#include "printing/PdfPrinting.h"
#include "printing/PrinterObject.h"
#include "printing/ReportSetup.h"
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace rv;

namespace {

// The demo hospital as a unit-dose client (DELA PAZ, 2026000101, has unit-dose orders: 10001 and 10002 oral,
// 10005 injectable, 10006 discontinued by the station), the main pharmacy as the dispensing location and a
// program folder of the test's own, where slips are written as PDFs.
class UnitDoseTest : public ChargeWindowTest {
protected:
    void start(const QString& fixture = {}) {
        open(QStringLiteral("KELSY"), fixture);
        registerEntryWindows();
        mdlMain.gLocationID = QStringLiteral("20");
        mdlMain.gCanUnitDose = true;
        useDrugLookUps();
    }
    std::unique_ptr<frmUDEntry> window(const QString& patient = QStringLiteral("2026000101")) {
        auto w = std::make_unique<frmUDEntry>();
        w->PatientID = patient;
        w->Form_Load();
        w->show();
        return w;
    }
    static int rowOf(frmUDEntry& w, const char* code) {
        for (int r = 1; r < w.grid()->Rows(); ++r)
            if (w.grid()->TextMatrix(r, frmUDEntry::colCode) == QLatin1String(code)) return r;
        return 0;
    }
    // Types into the cell's editor and commits it, as Enter does.
    static void type(frmUDEntry& w, int row, int col, const QString& text) {
        w.grid()->setRow(row);
        w.grid()->setCol(col);
        w.PutTextBox(row, col);
        ASSERT_TRUE(w.editor()->isOpen());
        w.editor()->setText(text);
        w.txtEntry_DblClick();
    }
    QPushButton* button(frmUDEntry& w, const char* name) { return w.findChild<QPushButton*>(QString::fromLatin1(name)); }
    QString currentSlip() { return mdlMain.gDrug->Drug().Chargeslip().CurrentDispensingChargeSlip(); }
};

}  // namespace

// The main road: from the console's unit-dose list the pharmacist opens DELA PAZ, issues her oral doses and
// prints; both lines are on the stock card under the slip shown, the stock moved, and the slip is a PDF.
// Opened again the same day, the lines show as issued: open in "For Unit Dose Only", locked in "All".
TEST_F(UnitDoseTest, DispensingFromTheConsolePostsTheLinesAndPrintsTheSlip) {
    start();
    console->selectNode(QStringLiteral("_3.1"));
    ASSERT_EQ(column(1), (QStringList{QStringLiteral("2026000101")}));
    grid().setRow(1);
    const double onHand = conn().scalar(QStringLiteral("SELECT OnHand FROM tbInvent WHERE ItemID = '10001' AND LocationID = '20'")).toDouble();
    const QString slipBefore = currentSlip();
    QStringList codes, all;
    QString shown, total;
    modals->next([&](QDialog& d) {
        auto& w = dynamic_cast<frmUDEntry&>(d);
        w.show();
        codes = col(w, frmUDEntry::colCode);
        shown = w.patInfo(5).trimmed();
        total = w.patInfo(6);
        w.findChild<QRadioButton*>(QStringLiteral("Option1"))->click();
        all = col(w, frmUDEntry::colCode);
        w.findChild<QRadioButton*>(QStringLiteral("Option2"))->click();
        EXPECT_TRUE(button(w, "cmdPrintSave")->isEnabled()) << "a complete list is saved without a click on a line";
        EXPECT_TRUE(button(w, "cmdSave")->isEnabled());
        button(w, "cmdPrintSave")->click();
        return int(QDialog::Accepted);
    });
    console->flexMSHList_DblClick();
    EXPECT_EQ(codes, (QStringList{QStringLiteral("10001"), QStringLiteral("10002")})) << "oral doses; the discontinued order is left out";
    EXPECT_EQ(all, (QStringList{QStringLiteral("10001"), QStringLiteral("10002"), QStringLiteral("10005")}));
    EXPECT_EQ(total, QStringLiteral("52.25"));
    EXPECT_EQ(shown, slipBefore);

    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE IdNum = '2026000101' AND RefNum = ? AND HospNum = 'H0001' "
                                   "AND RoomID = '201' AND ClinicID = 'UD' AND Communication = 2 AND SummaryCode = 'PH' "
                                   "AND LocationID = '20' AND UserID = '1001' AND Sequence = 'WS-TEST'"),
                    {shown}),
              2);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT Amount FROM tbInvStockCard WHERE RefNum = ? AND ItemID = '10002'"), {shown}).toDouble(),
              38.25) << "the order's amount is posted as it stands";
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT OnHand FROM tbInvent WHERE ItemID = '10001' AND LocationID = '20'")).toDouble(), onHand - 4);
    EXPECT_NE(currentSlip(), slipBefore) << "the series moved on for the next save";
    EXPECT_TRUE(QFile::exists(rvtest::slipPdf(shown)));

    auto again = window();
    EXPECT_EQ(col(*again, frmUDEntry::colRemarks), (QStringList{frmUDEntry::kIssued, frmUDEntry::kIssued}));
    EXPECT_EQ(again->grid()->TextMatrix(1, frmUDEntry::colQty), QStringLiteral("4"));
    again->Option1_Click();
    EXPECT_EQ(again->grid()->TextMatrix(1, frmUDEntry::colDosage), frmUDEntry::kLocked);
    EXPECT_EQ(again->grid()->TextMatrix(3, frmUDEntry::colDosage), QStringLiteral("BID")) << "the injectable was not issued";
}

// Quantity checks on commit: the stock test opens the over-stock question only above the stock, the large
// test only strictly above 100 units or 5000.00; the answers decide.
TEST_F(UnitDoseTest, IssuedQuantityThresholds) {
    start();
    struct Case {
        const char* name;
        const char* stock;
        const char* price;
        const char* qty;
        const char* overStock;  // answer when asked: "1" proceed, "X" cancel; nullptr: must not be asked
        int large;              // answer when asked: 1 correct, 2 change; 0: must not be asked
        bool accepted;
    } cases[] = {
        {"equal to the stock", "10", "1", "10", nullptr, 0, true},
        {"one above the stock, proceed", "10", "1", "11", "1", 0, true},
        {"one above the stock, cancel", "10", "1", "11", "X", 0, false},
        {"100 units at 50.00 make 5000.00", "500", "50", "100", nullptr, 0, true},
        {"101 units", "500", "1", "101", nullptr, 1, true},
        {"101 units, change", "500", "1", "101", nullptr, 2, false},
        {"one unit of 5000.01", "500", "5000.01", "1", nullptr, 2, false},
        {"both questions for one commit", "5", "60", "90", "1", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = window();
        FlexGrid& g = *w->grid();
        w->entry().line(1).stockOnHand = vb::Val(QString::fromLatin1(c.stock));
        w->entry().line(1).unitPrice = Currency::fromString(QString::fromLatin1(c.price));
        QStringList asked;
        modals->next([&](QDialog& d) {
            if (auto* s = dynamic_cast<frmOverStock*>(&d)) {
                asked << QStringLiteral("stock");
                if (c.overStock && QLatin1String(c.overStock) == QLatin1String("X")) s->imgCancel_Click();
                else s->imgProceed_Click();
            } else if (auto* q = dynamic_cast<frmOverQty*>(&d)) {
                asked << QStringLiteral("large");
                c.large == 2 ? q->imgNo_Click() : q->imgYes_Click();
            }
            return d.result();
        });
        modals->next([&](QDialog& d) {
            if (auto* q = dynamic_cast<frmOverQty*>(&d)) {
                asked << QStringLiteral("large");
                c.large == 2 ? q->imgNo_Click() : q->imgYes_Click();
            }
            return d.result();
        });
        type(*w, 1, frmUDEntry::colQty, QString::fromLatin1(c.qty));
        QStringList expected;
        if (c.overStock) expected << QStringLiteral("stock");
        if (c.large) expected << QStringLiteral("large");
        EXPECT_EQ(asked, expected);
        EXPECT_EQ(g.TextMatrix(1, frmUDEntry::colQty) == QLatin1String(c.qty), c.accepted);
        if (c.accepted)
            EXPECT_EQ(g.TextMatrix(1, frmUDEntry::colAmount),
                      vb::Format(vb::Val(QString::fromLatin1(c.qty)) * vb::Val(QString::fromLatin1(c.price)), QStringLiteral("######0.00")));
        else
            EXPECT_TRUE(w->editor()->isOpen()) << "a refused quantity keeps the editor";
        modals.reset();
        modals = std::make_unique<rvtest::ScriptedModals>();
    }
}

// The slip: a number already on the stock card is skipped, every line of the save shares the number drawn,
// and the series is advanced once after the post.
TEST_F(UnitDoseTest, SaveSkipsAUsedSlipAndAdvancesTheSeriesOnce) {
    start();
    const QString first = currentSlip();
    auto w = window();
    ASSERT_EQ(w->patInfo(5).trimmed(), first);
    // Another workstation posts under the number shown meanwhile.
    conn().execute(QStringLiteral("INSERT INTO tbInvStockCard (SummaryCode, IdNum, ItemID, RefNum, Quantity) "
                                  "VALUES ('PH', '2026000102', '10004', ?, 1)"),
                   {first});
    w->cmdSave_Click();
    const QString used = w->postedSlip();
    ASSERT_FALSE(used.isEmpty());
    EXPECT_NE(used, first);
    EXPECT_EQ(w->patInfo(5).trimmed(), used);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE RefNum = ? AND IdNum = '2026000101'"), {used}), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT RefNum) FROM tbInvStockCard WHERE IdNum = '2026000101'")), 1);
    EXPECT_EQ(currentSlip(), libDrug::formatDispensingChargeSlip(vb::Val(used) + 1, QString()));
}

// Discontinued lines are recorded at the station and at the pharmacy together, at Save; a save of only
// discontinued lines draws no number. A discontinue left unsaved writes nothing at either side.
TEST_F(UnitDoseTest, DiscontinueWritesBothSidesAtSaveWithoutASlip) {
    start();
    const QString slip = currentSlip();
    {
        auto w = window();
        w->grid()->setRow(1);
        messages->answer(vbYes);
        w->cmdDiscontinue_Click();
        EXPECT_EQ(w->grid()->TextMatrix(1, frmUDEntry::colAmount), frmUDEntry::kVoid);
        messages->answer(vbYes);  // "Data will not be saved, do you wish to exit?"
        w->cmdClose_Click();
        EXPECT_TRUE(messages->shown(QStringLiteral("Data will not be saved, do you wish to exit?")));
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM STATION.tbNurseUnitDose WHERE RecordStatus = 'R'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbPharmaUnitDose")), 0);

    auto w = window();
    for (int row : {1, 2}) {
        w->grid()->setRow(row);
        messages->answer(vbYes);
        w->cmdDiscontinue_Click();
    }
    EXPECT_EQ(w->TotalCharges(), QStringLiteral("0.00"));
    w->cmdSave_Click();
    EXPECT_TRUE(w->posted());
    EXPECT_TRUE(w->postedSlip().isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard")), 0);
    EXPECT_EQ(currentSlip(), slip) << "no number drawn";
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM STATION.tbNurseUnitDose WHERE RecordStatus = 'R' AND DrugCode IN ('10001', '10002')")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbPharmaUnitDose WHERE IDNum = '2026000101' AND RecordStatus = 'R' "
                                   "AND UserID = '1001' AND ItemID IN ('10001', '10002')")),
              2);
    // The discontinued orders no longer show; the injectable is all that is left under "All".
    auto after = window();
    after->Option1_Click();
    EXPECT_EQ(col(*after, frmUDEntry::colCode), (QStringList{QStringLiteral("10005")}));
}

// A save that cannot post says so and leaves the window as it was, so the entries can still be saved:
// an incomplete line, an item that has gone since the list was loaded (nothing of the other lines is
// posted either), a patient the window could not load.
TEST_F(UnitDoseTest, RefusedSavesWriteNothingAndLeaveSaveWorking) {
    start(QStringLiteral("INSERT INTO STATION.tbNurseUnitDose (IDNum, DrugCode, DosageID, Quantity, Amount, StationID) "
                         "VALUES ('2026999999', '10001', 'OD', 1, 3.5, '01');"));
    auto w = window();
    auto quantity = [&](int row, double q) {
        w->entry().line(row).quantity = q;
        w->entry().line(row).quantityText = vb::plain(q);
        w->entry().redraw(row);
    };
    quantity(2, 0);
    w->cmdSave_Click();
    EXPECT_TRUE(messages->shown(QStringLiteral("There is incomplete entry in line # 2. Please the following information:  Dosage, "
                                               "Quantity, Amount.")));
    quantity(2, 3);
    conn().execute(QStringLiteral("DELETE FROM tbInvMaster WHERE ItemID = '10002'"));
    w->cmdSave_Click();
    EXPECT_TRUE(messages->shown(QStringLiteral("Drug code 10002 in line # 2 was not found. Nothing was saved.")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard")), 0);
    EXPECT_FALSE(w->posted());

    messages->answer(vbYes);
    w->grid()->setRow(2);
    w->cmdCancel_Click();
    w->cmdSave_Click();
    EXPECT_TRUE(w->posted()) << "the remaining line is saved";
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE IdNum = '2026000101' AND ItemID = '10001'")), 1);

    auto unknown = window(QStringLiteral("2026999999"));
    EXPECT_EQ(unknown->patInfo(7), QString()) << "the header stays empty";
    EXPECT_EQ(col(*unknown, frmUDEntry::colCode), (QStringList{QStringLiteral("10001")}));
    unknown->cmdSave_Click();
    EXPECT_TRUE(messages->shown(QStringLiteral("The patient's admission could not be loaded. Nothing was saved.")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE IdNum <> '2026000101'")), 0);
}

// The unit-dose right is the employee's at the keyboard when Save is pressed: after a take-over by one
// without it the save is told as information, nothing is written and the list stays to be saved.
TEST_F(UnitDoseTest, ASaveAfterATakeOverChecksTheNewEmployeesRight) {
    start();
    auto w = window();
    mdlMain.gEmployeeCode = QStringLiteral("1002");
    messages->clear();
    w->cmdSave_Click();
    ASSERT_EQ(messages->boxes().size(), 1u) << messages->texts().join(u'|').toStdString();
    EXPECT_EQ(messages->boxes()[0].text, UserRights::refusalText(UserRights::UnitDose));
    EXPECT_EQ(messages->boxes()[0].icon(), int(vbInformation));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard")), 0);
    EXPECT_FALSE(w->posted());
    EXPECT_TRUE(button(*w, "cmdSave")->isEnabled());
}

// The editor visits the columns 1, 3, 5, 8 and then column 1 of the next line; on the last line it goes
// back to column 1 of the same line. Home goes back one editable column.
TEST_F(UnitDoseTest, EditorOrderOfColumns) {
    start();
    auto w = window();
    struct {
        int row, col, key, toRow, toCol;
    } cases[] = {
        {1, 1, Qt::Key_End, 1, 3}, {1, 3, Qt::Key_End, 1, 5}, {1, 5, Qt::Key_End, 1, 8}, {1, 8, Qt::Key_End, 2, 1},
        {2, 8, Qt::Key_End, 2, 1}, {1, 5, Qt::Key_Home, 1, 3}, {1, 1, Qt::Key_Home, 1, 1}, {2, 3, Qt::Key_Up, 1, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1,%2 key %3").arg(c.row).arg(c.col).arg(c.key).toStdString());
        w->grid()->setRow(c.row);
        w->grid()->setCol(c.col);
        w->txtEntry_Navigate(c.key);
        EXPECT_EQ(w->grid()->Row(), c.toRow);
        EXPECT_EQ(w->grid()->Col(), c.toCol);
        EXPECT_TRUE(w->editor()->isOpen());
    }
    // A by-passed line takes no editor.
    messages->answer(vbYes);
    w->grid()->setRow(1);
    w->cmdCancel_Click();
    w->PutTextBox(1, frmUDEntry::colQty);
    EXPECT_FALSE(w->editor()->isOpen());
}

// Look-ups of the editor: a typed code already on another line is refused, a barcode puts the item's own
// code on the line with its stock and price, a dosage puts its frequency in the hidden column.
TEST_F(UnitDoseTest, ItemAndDosageLookUps) {
    start(QStringLiteral("UPDATE tbInvMaster SET Barcode = '77001' WHERE ItemID = '10006';"));
    auto w = window();
    type(*w, 2, frmUDEntry::colCode, QStringLiteral("10001"));
    EXPECT_TRUE(messages->shown(QStringLiteral("The same medicine was already requested")));
    EXPECT_EQ(w->grid()->TextMatrix(2, frmUDEntry::colCode), QStringLiteral("10002"));

    type(*w, 2, frmUDEntry::colCode, QStringLiteral("77001"));
    EXPECT_EQ(w->grid()->TextMatrix(2, frmUDEntry::colCode), QStringLiteral("10006"));
    EXPECT_EQ(w->grid()->TextMatrix(2, frmUDEntry::colDesc), QStringLiteral("ALLOPURINOL 100MG TAB ALLOPURINOL 100MG TABLET"));
    EXPECT_EQ(w->grid()->TextMatrix(2, frmUDEntry::colStock), QStringLiteral("900"));
    EXPECT_EQ(w->grid()->TextMatrix(2, frmUDEntry::colAmount), QStringLiteral("12.75")) << "3 x 4.25";

    type(*w, 2, frmUDEntry::colCode, QStringLiteral("99999"));
    EXPECT_TRUE(messages->shown(QStringLiteral("Drug code not found.")));

    type(*w, 1, frmUDEntry::colDosage, QStringLiteral("bid"));
    EXPECT_EQ(w->grid()->TextMatrix(1, frmUDEntry::colDosage), QStringLiteral("BID"));
    EXPECT_EQ(w->grid()->TextMatrix(1, frmUDEntry::colRequested), QStringLiteral("2"));
}

// The previous orders of a discontinued line end with a row that says so: who discontinued the item, shown
// once over the columns 1 to 4, or a bare "Discontinued" when no discontinue of the item is on record.
TEST_F(UnitDoseTest, PreviousOrdersOfADiscontinuedLineSayWhoDiscontinuedIt) {
    const struct {
        const char* name;
        const char* record;  // an earlier pharmacy-side discontinue of the item
        QStringList cells;   // columns 0 and 1 of the added row
        int span;
    } cases[] = {
        {"on record", "INSERT INTO tbPharmaUnitDose (IDNum, ItemID, RecordStatus, UserID, DiscDate) "
                      "VALUES ('2026000101', '10001', 'R', '1001', '2026-12-01 09:00:00')",
         {QStringLiteral("12/01/2026"), QStringLiteral("Discontinued by ANNA REYES")}, 4},
        {"not on record", "", {QStringLiteral("Discontinued"), QString()}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start(QStringLiteral("INSERT INTO tbInvStockCard (SummaryCode, IdNum, ItemID, RefNum, Quantity, TransDate) "
                             "VALUES ('PH', '2026000101', '10001', '0000991', 2, '2026-11-30 08:00:00');"));
        if (*c.record) conn().execute(QString::fromLatin1(c.record));
        auto w = window();
        w->grid()->setRow(1);
        messages->answer(vbYes);
        w->cmdDiscontinue_Click();
        w->LoadListProfile(w->patInfo(7), QStringLiteral("10001"), 1);
        FlexGrid& p = *w->previous();
        ASSERT_EQ(p.Rows(), 3) << "the earlier issue and the discontinue row";
        EXPECT_TRUE(p.TextMatrix(2, 0).startsWith(c.cells[0])) << p.TextMatrix(2, 0).toStdString();
        EXPECT_EQ(p.TextMatrix(2, 1), c.cells[1]);
        EXPECT_EQ(p.columnSpan(1, 1), c.span);
        // Loaded again for a line that is not discontinued: no row is added and nothing stays merged.
        w->LoadListProfile(w->patInfo(7), QStringLiteral("10001"), 2);
        EXPECT_EQ(p.columnSpan(1, 1), 1);
    }
}

// Print Barcode prints the slip number's barcode at once and closes the window, posting nothing. It goes to
// an installed printer; a workstation without one gets one PDF, the owner's alone, told once where, also
// when the old PDF-printer setting is on.
TEST_F(UnitDoseTest, PrintBarcodeGoesToThePrinterOrOnePrivatePdf) {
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
        if (c.printer) setInstalledPrintersSource([] { return QStringList{QStringLiteral("Label Printer")}; });
        auto w = window();
        const QString slip = w->patInfo(5).trimmed();
        ASSERT_FALSE(slip.isEmpty());
        messages->clear();
        w->cmdPrintBarcode_Click();
        setPrintSink({});
        setInstalledPrintersSource([] { return QStringList(); });
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE RefNum = ?"), {slip}), 0);
        const QString pdf = rvtest::pdfPath(QStringLiteral("BarCode_") + slip);
        const QStringList written = QDir(PdfFolder()).entryList(QDir::Files);
        if (c.printer) {
            EXPECT_EQ(printed, 1);
            EXPECT_TRUE(written.isEmpty()) << written.join(u' ').toStdString();
            EXPECT_TRUE(messages->texts().filter(QStringLiteral("PDF")).isEmpty()) << messages->texts().join(u'|').toStdString();
            EXPECT_TRUE(messages->texts().filter(QStringLiteral("printer")).isEmpty()) << messages->texts().join(u'|').toStdString();
            continue;
        }
        EXPECT_EQ(printed, 0);
        EXPECT_EQ(written, QStringList{QFileInfo(pdf).fileName()});
        // The window's own question on unloading the unsaved list follows.
        EXPECT_EQ(messages->texts().filter(QStringLiteral("saved as")),
                  QStringList{QStringLiteral("No printer is installed. The document was saved as ") + QDir::toNativeSeparators(pdf)});
        EXPECT_EQ(messages->texts().filter(QStringLiteral("PDF")).size(), 1);
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                          QFile::WriteOther | QFile::ExeOther;
        EXPECT_EQ(QFileInfo(PdfFolder()).permissions() & others, QFile::Permissions());
        EXPECT_EQ(QFileInfo(pdf).permissions() & others, QFile::Permissions());
        EXPECT_TRUE(rvtest::pdfText(pdf).contains(slip));
    }
}

// The previous-orders list spreads over the shown window's width: empty, with its own headers, before a
// patient's orders fill it, and bound to the orders found (their fields as headers) when the window opens
// on a patient.
TEST_F(UnitDoseTest, ThePreviousOrdersListFillsItsWidthOnceShown) {
    const struct {
        const char* name;
        const char* patient;
        const char* fixture;
        QStringList headers;  // columns 0 and 1
        bool enabled;
    } cases[] = {
        {"an earlier issue of line 1", "2026000101",
         "INSERT INTO tbInvStockCard (SummaryCode, IdNum, ItemID, RefNum, Quantity, TransDate) "
         "VALUES ('PH', '2026000101', '10001', '0000991', 2, '2026-11-30 08:00:00');",
         {QStringLiteral("Date"), QStringLiteral("Code")}, true},
        {"no earlier orders of line 1", "2026000101", "", {QStringLiteral("Trans. Date"), QStringLiteral("Frequency")}, false},
        {"no patient", "", "", {QStringLiteral("Trans. Date"), QStringLiteral("Frequency")}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start(QString::fromLatin1(c.fixture));
        auto w = window(QString::fromLatin1(c.patient));
        FlexGrid& p = *w->previous();
        EXPECT_EQ((QStringList{p.TextMatrix(0, 0), p.TextMatrix(0, 1)}), c.headers);
        EXPECT_EQ(p.isEnabled(), c.enabled);
        int sum = 0;
        for (int col = 0; col < 5; ++col) sum += p.columnWidth(col);
        EXPECT_GT(sum, p.width() / 2) << "columns squeezed into " << sum << " of " << p.width();
    }
}

// The over-stock question's substitute that the drug component does not find, in the window's own words.
TEST_F(UnitDoseTest, UnknownSubstituteInTheWindowsOwnWords) {
    start();
    // A picker that answers a code no location stocks.
    struct UnknownCodePicker : clsPicker {
        UnknownCodePicker() : clsPicker(QStringLiteral("test.UnknownCodePicker")) {}
        QString ShowList(const QString&) override { return QStringLiteral("99999"); }
        PickListQuery query() const override { return {}; }
    };
    auto w = window();
    const int row = rowOf(*w, "10001");
    ASSERT_GT(row, 0);
    const QString stock = w->grid()->TextMatrix(row, frmUDEntry::colStock);
    mdlMain.gDrugList = std::make_shared<UnknownCodePicker>();
    modals->nextAs<frmOverStock>([](frmOverStock& d) {
        d.imgFind_Click();
        return d.result();
    });
    messages->clear();
    type(*w, row, frmUDEntry::colQty, QString::number(vb::Val(stock) + 1, 'g', 15));
    ASSERT_EQ(messages->boxes().size(), 1u);
    EXPECT_EQ(messages->boxes()[0].text, QStringLiteral("Drug not found!"));
    EXPECT_EQ(messages->boxes()[0].style & 0x70, int(vbInformation));
    EXPECT_EQ(w->grid()->TextMatrix(row, frmUDEntry::colCode), QStringLiteral("10001")) << "the line keeps its item";
}
