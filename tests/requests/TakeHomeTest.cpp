#include "RequestWindowFixture.h"
#include "charging/PricingRules.h"
#include "components/libOPD.h"
#include "entrykit/RequestGrid.h"
#include "platform/GridEditor.h"
#include "platform/Vb.h"
#include "printing/PdfPrinting.h"
#include "printing/PrinterObject.h"
#include "printing/ReportSetup.h"
#include "printing/frmView.h"
#include "requests/frmCommEntry.h"
#include "requests/frmCommEntryPres.h"
#include "requests/frmRefill.h"
#include "requests/frmRefillList.h"
#include "requests/frmReprintPres.h"
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QDateEdit>
#include <QTest>

using namespace rv;

// ---- The take-home load prices (the rule list alone).

TEST(TakeHomePricing, LoadedLineUnitPriceAndAmountByTheFirstRuleThatHolds) {
    struct Case {
        const char* name;
        QString client;
        bool socialized, markupGroup, company;
        double markup;
        double spi, averageCost, rateA, markupIn, rateB, fixed, qty;
        QString unit, amount;
    };
    const Case cases[] = {
        {"room mark-up on the selling price", "SIRH", true, false, false, 10, 20, 8, 0, 0, 0, 0, 3, "22", "66.00"},
        {"room mark-up on the average cost for ZOT", "ZOT", true, false, false, 5, 20, 10, 0, 0, 0, 0, 2, "10.5", "21.00"},
        {"mark-up 0 is no room mark-up", "SIRH", true, false, false, 0, 20, 8, 0, 0, 0, 0, 3, "20", "60.00"},
        {"mark-up group", "SIRH", false, true, false, 0, 20, 8, 10, 15, 0, 0, 2, "11.50", "23.00"},
        {"mark-up group rounds the unit first", "SIRH", false, true, false, 0, 20, 8, 100, 12.5, 0, 0, 1, "112.50", "112.50"},
        {"FAYR with a company at rate B", "FAYR", false, false, true, 0, 20, 8, 0, 0, 17.25, 0, 2, "17.25", "34.50"},
        {"FAYR without a company at the selling price", "FAYR", false, false, false, 0, 20, 8, 0, 0, 17.25, 0, 2, "20", "40.00"},
        {"fixed charge sets the amount", "SIRH", false, false, false, 0, 20, 8, 0, 0, 0, 5, 4, "20", "20.00"},
        {"plain selling price", "SIRH", false, false, false, 0, 0.25, 0, 0, 0, 0, 0, 2, "0.25", "0.50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PriceContext ctx;
        ctx.clientCode = c.client;
        ctx.socializePricing = c.socialized;
        ctx.markUpGroup = c.markupGroup;
        ctx.company = c.company;
        ctx.roomMarkup = c.markup;
        ItemPrices item;
        item.spi = Currency::fromDouble(c.spi);
        item.averageCost = Currency::fromDouble(c.averageCost);
        item.rateA = Currency::fromDouble(c.rateA);
        item.markupIn = c.markupIn;
        item.rateB = Currency::fromDouble(c.rateB);
        item.fixedCharge = Currency::fromDouble(c.fixed);
        const PriceResult r = priceLine(PricingRules::takeHomeLoad(), ctx, item, c.qty);
        EXPECT_EQ(r.unitText, c.unit);
        EXPECT_EQ(r.amountText, c.amount);
    }
    // A committed quantity: the fixed charge, else the unit price, below 1 without a leading zero.
    ItemPrices item;
    EXPECT_EQ(priceLine(PricingRules::takeHomeQuantity(), PriceContext(), item, 2, Currency::fromDouble(0.25)).amountText,
              QStringLiteral(".50"));
    item.fixedCharge = Currency::fromDouble(12.5);
    EXPECT_EQ(priceLine(PricingRules::takeHomeQuantity(), PriceContext(), item, 2, Currency::fromDouble(0.25)).amountText,
              QStringLiteral("25.00"));
}

namespace {

// The demo hospital with the request windows registered and a program folder of the test's own (the
// report files copied in, PDFs written there).
class TakeHomeTest : public RequestWindowTest {
protected:
    std::unique_ptr<frmCommEntryPres> takeHome(const QString& patient, const QString& station = QStringLiteral("01")) {
        auto w = std::make_unique<frmCommEntryPres>();
        w->RequestedStationID = station;
        w->PatientID = patient;
        w->Load();
        return w;
    }
    static void click(QWidget& w, const char* name) { w.findChild<QPushButton*>(QString::fromLatin1(name))->click(); }
    // Types a quantity into the issued cell of a line and commits it.
    static bool issue(frmCommEntryPres& w, int row, const QString& qty) {
        w.grid()->setRow(row);
        w.grid()->setCol(frmCommEntryPres::colIssued);
        return w.commitQuantity(qty);
    }
};

}  // namespace

// Loading: the station's lines at the dispensing location, priced, with the senior's discount column,
// and the column captions of the client.
TEST_F(TakeHomeTest, LoadsThePendingLinesPricedWithTheClientsCaptions) {
    start();
    auto w = takeHome(QStringLiteral("2026000101"));
    const FlexGrid& g = *w->grid();
    EXPECT_EQ(col(g, frmCommEntryPres::colCode), (QStringList{"10001", "10006", "20002"}));
    EXPECT_EQ(col(g, frmCommEntryPres::colRequested), (QStringList{"20", "30", "2"}));
    EXPECT_EQ(col(g, frmCommEntryPres::colDosage), (QStringList{"Q6H", "OD", "OD"}));
    EXPECT_EQ(col(g, frmCommEntryPres::colAmount), (QStringList{"70.00", "127.50", "90.00"}));  // 20002: fixed charge 45 x 2
    EXPECT_EQ(col(g, frmCommEntryPres::colRequestNumber), (QStringList{"HM0001", "HM0001", "HM0001"}));
    EXPECT_EQ(w->patInfo(6), QStringLiteral(" 287.50"));
    EXPECT_EQ(g.matrix()->text(0, frmCommEntryPres::colRequested), QStringLiteral("Requested"));
    EXPECT_GT(g.ColWidth(frmCommEntryPres::colSCDiscount), 0);  // a senior citizen
    EXPECT_FALSE(w->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->isEnabled());

    start({}, QStringLiteral("BEXTAL"));
    auto b = takeHome(QStringLiteral("2026000102"));
    EXPECT_EQ(b->grid()->matrix()->text(0, frmCommEntryPres::colRequested), QStringLiteral("Qty Requested"));
    EXPECT_EQ(b->grid()->matrix()->text(0, frmCommEntryPres::colIssued), QStringLiteral("Qty Issued"));
    EXPECT_EQ(b->grid()->ColWidth(frmCommEntryPres::colSCDiscount), 0);
    EXPECT_TRUE(b->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->isEnabled());
}

// Grey save buttons say in their tip which line holds them back and what it lacks; settled, they are
// enabled with their own tips.
TEST_F(TakeHomeTest, GreySaveButtonsNameTheLineThatHoldsThemBack) {
    start();
    auto w = takeHome(QStringLiteral("2026000101"));
    const QStringList names{QStringLiteral("cmdSave"), QStringLiteral("cmdPrintSave"), QStringLiteral("cmdPinrtPresSave")};
    const QStringList own{QStringLiteral("Save Entry"), QStringLiteral("Print/Save Entry"), QStringLiteral("Save Entry")};
    const double issued = w->line(2).quantity;
    w->line(2).dosageId.clear();
    w->line(2).quantity = 0;
    w->grid()->setRow(1);
    w->flexMSEntry_EnterCell();
    for (const QString& n : names) {
        SCOPED_TRACE(n.toStdString());
        auto* b = w->findChild<QPushButton*>(n);
        EXPECT_FALSE(b->isEnabled());
        EXPECT_EQ(b->toolTip(), QStringLiteral("Line 2 has no Dosage Frq., Quantity: it cannot be saved yet."));
    }
    w->line(2).dosageId = QStringLiteral("OD");
    w->line(2).quantity = issued;
    w->flexMSEntry_EnterCell();
    for (int i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i].toStdString());
        auto* b = w->findChild<QPushButton*>(names[i]);
        EXPECT_TRUE(b->isEnabled());
        EXPECT_EQ(b->toolTip(), own[i]);
    }
}

// A senior's line takes the senior discount by a double-click on its S.C. cell and gives it back by
// another; the line posts its discounted amount, and the stock card's senior flag stays 0 as the posting
// writes it.
TEST_F(TakeHomeTest, SeniorDiscountTogglesOnTheLineAndPostsItsAmount) {
    start();
    mdlMain.gSeniorCitizenDiscount = 20;
    auto w = takeHome(QStringLiteral("2026000101"));  // DELA PAZ, a senior citizen
    FlexGrid& g = *w->grid();
    g.setRow(1);
    w->flexMSEntry_DblClick(frmCommEntryPres::colSCDiscount);
    EXPECT_EQ(g.TextMatrix(1, frmCommEntryPres::colAmount), QStringLiteral("56"));
    EXPECT_EQ(g.TextMatrix(1, frmCommEntryPres::colOldAmount), QStringLiteral("70.00"));
    EXPECT_EQ(g.TextMatrix(1, frmCommEntryPres::colMark), QStringLiteral("*"));
    EXPECT_EQ(w->patInfo(6), QStringLiteral(" 273.50"));
    w->flexMSEntry_DblClick(frmCommEntryPres::colSCDiscount);
    EXPECT_EQ(g.TextMatrix(1, frmCommEntryPres::colAmount), QStringLiteral("70.00"));
    EXPECT_TRUE(g.TextMatrix(1, frmCommEntryPres::colMark).isEmpty());
    w->flexMSEntry_DblClick(frmCommEntryPres::colSCDiscount);
    w->cmdSave_Click();
    mdlMain.gSeniorCitizenDiscount = 0;
    EXPECT_FALSE(w->CancelledForm);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT Amount FROM tbInvStockCard WHERE IdNum = '2026000101' AND ItemID = '10001'")).toDouble(),
              56.0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE IdNum = '2026000101' AND Senior = 1")), 0);
}

// The issued-quantity commit: its refusals and questions in their order, and the amount it writes.
TEST_F(TakeHomeTest, QuantityCommitRefusesAsksAndPrices) {
    start();
    auto w = takeHome(QStringLiteral("2026000102"));
    const FlexGrid& g = *w->grid();
    struct Case {
        const char* text;
        int answer;  // to a question, 0 when none is expected
        bool accepted;
        const char* message;
    };
    const Case cases[] = {
        {"00", 0, false, "Quantity is invalid."},
        {"2.5", 0, false, "Invalid quantity because of the decimal."},
        {"22", vbNo, false,
         "Quantity of item to be dispensed is more than the number of item left for refill. Patient  has 21 item/s left for "
         "refill. DO YOU WANT TO CONTINUE?"},
        {"10abc", 0, false, "Quantity is invalid."},  // posts only what it shows
        {"10", 0, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        messages->clear();
        if (c.answer) messages->answer(c.answer);
        EXPECT_EQ(issue(*w, 1, QString::fromLatin1(c.text)), c.accepted);
        if (c.message) { EXPECT_TRUE(messages->shown(QString::fromLatin1(c.message))) << messages->texts().join(u'|').toStdString(); }
    }
    EXPECT_EQ(g.TextMatrix(1, frmCommEntryPres::colIssued), QStringLiteral("10"));
    EXPECT_EQ(g.TextMatrix(1, frmCommEntryPres::colAmount), QStringLiteral("127.50"));

    // Above 100: the large-quantity question; "change" keeps the line as it was.
    modals->next([](QDialog&) { return 2; });
    EXPECT_FALSE(issue(*w, 1, QStringLiteral("101")));
    EXPECT_EQ(modals->shown().size(), 1);
    EXPECT_EQ(g.TextMatrix(1, frmCommEntryPres::colIssued), QStringLiteral("10"));
}

// The save's refusals, in order and with their texts; none writes anything.
TEST_F(TakeHomeTest, SaveRefusalsComeInOrderAndWriteNothing) {
    struct Case {
        const char* name;
        std::function<void(frmCommEntryPres&)> prepare;
        QString message;
    };
    const Case cases[] = {
        {"duplicate lines",
         [](frmCommEntryPres& w) {
             w.line(2).itemId = w.line(1).itemId;
             setLineAmount(w.line(2), w.line(1).amountText);
             w.findChild<QLineEdit*>(QStringLiteral("txtDocCode"))->clear();
         },
         QStringLiteral("There are duplicate Medicine in the grid!")},
        {"no requesting doctor", [](frmCommEntryPres& w) { w.findChild<QLineEdit*>(QStringLiteral("txtDocCode"))->clear(); },
         QStringLiteral("pls add requesting doctor..")},
        {"zero amount", [](frmCommEntryPres& w) { setLineAmount(w.line(1), QStringLiteral("0")); },
         QStringLiteral("Please check the quantity or amount of the entered items. Some entries have zero value!")},
        {"incomplete line", [](frmCommEntryPres& w) { w.line(2).dosageId.clear(); },
         QStringLiteral("Entries has incomplete information.  Please check.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        auto w = takeHome(QStringLiteral("2026000101"));
        c.prepare(*w);
        messages->clear();
        w->cmdSave_Click();
        ASSERT_FALSE(messages->boxes().empty());
        EXPECT_EQ(messages->boxes().front().text, c.message);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE IdNum = '2026000101'")), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM STATION.tbNurseHomeMeds WHERE ReferenceNum IS NOT NULL")), 0);
        EXPECT_TRUE(w->CancelledForm);
    }

    // Above 5000 asks; No saves nothing. The supervisor is asked last, and a refusal saves nothing.
    start();
    auto w = takeHome(QStringLiteral("2026000101"));
    setLineAmount(w->line(1), QStringLiteral("5000.01"));
    messages->answer(vbNo);
    w->cmdSave_Click();
    EXPECT_TRUE(messages->shown(QStringLiteral("Please verify entered Medicines. Some entries exceeded (P)5000.00. Proceed with transaction?")));
    setLineAmount(w->line(1), QStringLiteral("5000.00"));
    mdlMain.gHasValidation = true;
    messages->clear();
    modals->next([](QDialog&) { return int(QDialog::Rejected); });
    w->cmdSave_Click();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Invalid Password.")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE IdNum = '2026000101'")), 0);
    mdlMain.gHasValidation = false;
}

// At most MaximumReceiptEntry lines per slip: three lines in slips of two are two slips of their own
// numbers; each line's station line carries its slip, fully issued lines are closed, a partly issued one
// stays pending with what is left, and each slip is printed.
TEST_F(TakeHomeTest, SavesInPassesOfOneSlipEachAndPrintsEverySlip) {
    start();
    mdlMain.gMaximumReceiptEntry = 2;
    auto w = takeHome(QStringLiteral("2026000101"));
    ASSERT_TRUE(issue(*w, 1, QStringLiteral("12")));
    w->cmdPinrtPresSave_Click();
    const QStringList slips = w->postedSlips();
    ASSERT_EQ(slips.size(), 2);
    EXPECT_NE(slips[0], slips[1]);
    EXPECT_FALSE(w->CancelledForm);
    auto slipOf = [&](const char* item) {
        return conn().scalar(QStringLiteral("SELECT RefNum FROM tbInvStockCard WHERE IdNum = '2026000101' AND ItemID = ?"),
                             {QString::fromLatin1(item)}).toString();
    };
    EXPECT_EQ(slipOf("10001"), slips[0]);
    EXPECT_EQ(slipOf("10006"), slips[0]);
    EXPECT_EQ(slipOf("20002"), slips[1]);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE IdNum = '2026000101' AND SummaryCode = 'PH' "
                                   "AND Communication = 1 AND RequestNumber = 'HM0001' AND RoomID = '201' AND RequestByID = 'D001'")),
              3);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT Quantity FROM tbInvStockCard WHERE ItemID = '10001' AND IdNum = '2026000101'")).toDouble(),
              12.0);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT Amount FROM tbInvStockCard WHERE ItemID = '20002' AND IdNum = '2026000101'")).toDouble(),
              90.0);
    const db::Recordset home = conn().query(QStringLiteral("SELECT ItemID, ReferenceNum, COALESCE(RecordStatus, '') AS RecordStatus, QtyIssued "
                                                          "FROM STATION.tbNurseHomeMeds WHERE IdNum = '2026000101' ORDER BY LineID"));
    ASSERT_EQ(home.RecordCount(), 3);
    EXPECT_EQ(home.at(0, QStringLiteral("ReferenceNum")).toString(), slips[0]);
    EXPECT_EQ(home.at(0, QStringLiteral("RecordStatus")).toString(), QString());  // 12 of 20
    EXPECT_EQ(home.at(0, QStringLiteral("QtyIssued")).toDouble(), 12.0);
    EXPECT_EQ(home.at(1, QStringLiteral("RecordStatus")).toString(), QStringLiteral("P"));
    EXPECT_EQ(home.at(2, QStringLiteral("ReferenceNum")).toString(), slips[1]);
    for (const QString& s : slips) EXPECT_TRUE(QFile::exists(rvtest::slipPdf(s))) << s.toStdString();

    // The next opening lists what is left of the partly issued line only.
    auto again = takeHome(QStringLiteral("2026000101"));
    EXPECT_EQ(col(*again->grid(), frmCommEntryPres::colCode), QStringList{"10001"});
    EXPECT_EQ(col(*again->grid(), frmCommEntryPres::colRequested), QStringList{"8"});
}

// One save is one transaction: a failure in its second slip leaves nothing of the first.
TEST_F(TakeHomeTest, AFailingPassLeavesNothingOfTheSave) {
    start();
    mdlMain.gMaximumReceiptEntry = 2;
    auto w = takeHome(QStringLiteral("2026000101"));
    rvtest::failInserts(conn(), QStringLiteral("INVENTORY"), QStringLiteral("tbInvStockCard"), QStringLiteral("disk full"),
                        QStringLiteral("20002"));
    messages->clear();
    w->cmdSave_Click();
    rvtest::stopFailingInserts(conn(), QStringLiteral("INVENTORY"), QStringLiteral("tbInvStockCard"));
    // Told in words; the database's own text goes to the log only.
    ASSERT_EQ(messages->texts().size(), 1);
    EXPECT_TRUE(messages->texts()[0].startsWith(QStringLiteral("The take-home medicines of "))) << messages->texts()[0].toStdString();
    EXPECT_TRUE(messages->texts()[0].contains(QStringLiteral(" could not be saved: the database did not accept it.")));
    EXPECT_NE(messages->boxes()[0].title, QStringLiteral("Application Error"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE IdNum = '2026000101'")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM STATION.tbNurseHomeMeds WHERE ReferenceNum IS NOT NULL "
                                   "OR RecordStatus = 'P'")),
              0);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT OnHand FROM tbInvent WHERE ItemID = '10001' AND LocationID = '20'")).toDouble(), 5000.0);
    EXPECT_TRUE(w->postedSlips().isEmpty());
    EXPECT_TRUE(w->CancelledForm);
    EXPECT_EQ(col(*w->grid(), frmCommEntryPres::colPosted), (QStringList{"", "", ""}));
}

// A cancelled line closes its own take-home line and touches no station request of the patient; the
// duplicate test passes over cancelled lines.
TEST_F(TakeHomeTest, CancelledLinesCloseTheirOwnTakeHomeLineOnly) {
    start(QStringLiteral("INSERT INTO STATION.tbNurseHomeMeds (IdNum, HospNum, ItemID, Quantity, StationID, DoctorID, RequestDate, "
                         "RequestNum, DosageID, RecordStatus) VALUES ('2026000102', 'H0002', '10002', 5, '01', 'D002', "
                         "'2026-12-12 17:00:00', 'HM0003', 'BID', '');"));
    auto w = takeHome(QStringLiteral("2026000102"));
    ASSERT_EQ(w->grid()->Rows(), 3);
    for (int row : {1, 2}) {
        w->grid()->setRow(row);
        messages->answer(vbYes);
        w->cmdCancel_Click();
        EXPECT_EQ(w->grid()->TextMatrix(row, frmCommEntryPres::colDosage), QStringLiteral("CANCELLED"));
    }
    messages->answer(vbYes);
    w->cmdCancel_Click();  // a second cancel changes nothing
    EXPECT_EQ(w->grid()->TextMatrix(2, frmCommEntryPres::colIssued), QStringLiteral("-5"));
    EXPECT_FALSE(w->HasDuplicateActiveLines(frmCommEntryPres::colCode, frmCommEntryPres::colAmount));
    w->cmdSave_Click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM STATION.tbNurseHomeMeds WHERE IdNum = '2026000102' AND RecordStatus = 'X' "
                                   "AND CancelledBy = '1001'")),
              2);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT RecordStatus FROM STATION.tbNurseCommunicationFile WHERE RequestNum = 'R0002'")).toString(),
              QStringLiteral("R"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE IdNum = '2026000102'")), 0);
}

// From the console's take-home list (shown for the hospitals that keep take-home lists) to the posted
// rows and the printed slip.
TEST_F(TakeHomeTest, ServedFromTheConsoleToThePostedRowsAndSlip) {
    start(QStringLiteral("UPDATE PATIENT_DATA.tbHospitalInfo SET Seafarer = 1;"));
    console->selectNode(QStringLiteral("_5.1.1"));
    const int row = rowWith(1, QStringLiteral("2026000102"));
    ASSERT_GT(row, 0);
    grid().setRow(row);
    QStringList slips;
    modals->next([&](QDialog& d) {
        auto& w = dynamic_cast<frmCommEntryPres&>(d);
        EXPECT_EQ(w.patInfo(2), QStringLiteral("O'BRIEN, PATRICK J"));
        EXPECT_TRUE(w.findChild<QPushButton*>(QStringLiteral("cmdPinrtPresSave"))->isEnabled());
        click(w, "cmdPinrtPresSave");
        slips = w.postedSlips();
        return int(QDialog::Accepted);
    });
    console->flexMSHList_DblClick();
    ASSERT_EQ(slips.size(), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE IdNum = '2026000102' AND RefNum = ? AND ItemID = '10002' "
                                   "AND Quantity = 21 AND Sequence = 'WS-TEST'"),
                    {slips[0]}),
              1);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT RecordStatus FROM STATION.tbNurseHomeMeds WHERE RequestNum = 'HM0002'")).toString(),
              QStringLiteral("P"));
    EXPECT_TRUE(QFile::exists(rvtest::slipPdf(slips[0])));
    // The slip names the station that listed the take-home medicines.
    const QString text = rvtest::slipText(slips[0]);
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Station:\\s+2ND FLOOR WEST WING")))) << text.toStdString();
}

// ---- Refills.

namespace {
std::unique_ptr<frmRefill> refillWindow(const QString& identifier = QString()) {
    auto w = std::make_unique<frmRefill>();
    w->PatientID = QStringLiteral("500001B");
    w->DocID = QStringLiteral("D002");
    w->Identifier = identifier;
    w->RequestedStationID = QStringLiteral("03");
    w->Load();
    return w;
}
}  // namespace

TEST_F(TakeHomeTest, RefillWindowListsOpenLinesAndValidatesTheRefill) {
    start();
    auto w = refillWindow();
    const FlexGrid& g = *w->grid();
    EXPECT_EQ(col(g, frmRefill::colCode), (QStringList{"10002", "10006"}));
    EXPECT_EQ(col(g, frmRefill::colRefill), (QStringList{"20", "60"}));
    // Money shows two decimals.
    EXPECT_EQ(col(g, frmRefill::colPrice), (QStringList{"11.50", "3.90"}));
    EXPECT_EQ(col(g, frmRefill::colAmount), (QStringList{"230.00", "234.00"}));
    EXPECT_EQ(w->patInfo(2).trimmed(), QStringLiteral("MENDOZA, CARLO A"));

    struct Case {
        const char* text;
        bool ok;
        const char* message;
    };
    const Case cases[] = {{"abc", false, "Refill Quantity should be Numeric."},
                          {"21", false, "Refill Quantity should not be greater than Quantity Request."},
                          {"20", true, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        messages->clear();
        w->grid()->setRow(1);
        w->grid()->setCol(frmRefill::colRefill);
        EXPECT_EQ(w->grdRefill_ValidateEdit(QString::fromLatin1(c.text)), c.ok);
        if (c.message) { EXPECT_EQ(messages->texts(), QStringList{QString::fromLatin1(c.message)}); }
    }

    // A refill typed into the cell reprices its line and the total, and the editor moves to the next line.
    w->show();
    w->grid()->setRow(1);
    w->grid()->setCol(frmRefill::colRefill);
    w->editor()->open(1, frmRefill::colRefill, GridEditor::Companion::None, 0);
    w->editor()->setText(QStringLiteral("10"));
    emit w->editor()->commitRequested();
    EXPECT_EQ(col(g, frmRefill::colAmount), (QStringList{"115.00", "234.00"}));
    EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("txtTotalAmt"))->text(), QStringLiteral("349.00"));
    EXPECT_EQ(w->grid()->Row(), 2);

    // A complete request opens read-only, priced by what was issued.
    auto done = refillWindow(QStringLiteral("C"));
    EXPECT_EQ(col(*done->grid(), frmRefill::colRefill), QStringList{"Complete"});
    EXPECT_EQ(col(*done->grid(), frmRefill::colAmount), QStringList{"32.50"});
    EXPECT_FALSE(done->findChild<QPushButton*>(QStringLiteral("cmdSave"))->isEnabled());
}

// The serving windows whose close asks first, with a quantity typed: Esc (from the cell editor or the grid) and
// the close box ask the window's question; No keeps the window with the typed quantity, Yes closes it.
TEST_F(TakeHomeTest, EscAndTheCloseBoxAskBeforeAServingWindowWithTypedQuantitiesCloses) {
    struct Opened {
        std::unique_ptr<FormDialog> window;
        FlexGrid* grid = nullptr;
        std::function<QWidget*()> openEditor;  // the editor over the typed cell
        std::function<QString()> typed;        // the typed cell's text
    };
    struct Row {
        const char* name;
        const char* question;
        std::function<Opened()> open;
    };
    const Row rows[] = {
        {"refill", "Are you sure you want to exit without saving?",
         [] {
             std::unique_ptr<frmRefill> w = refillWindow();
             w->show();
             w->grid()->setRow(1);
             w->grid()->setCol(frmRefill::colRefill);
             w->editor()->open(1, frmRefill::colRefill, GridEditor::Companion::None, 0);
             w->editor()->setText(QStringLiteral("10"));
             emit w->editor()->commitRequested();
             frmRefill* r = w.get();
             return Opened{std::move(w), r->grid(),
                           [r] {
                               r->grid()->setRow(1);
                               r->grid()->setCol(frmRefill::colRefill);
                               r->editor()->open(1, frmRefill::colRefill, GridEditor::Companion::None, 0);
                               return static_cast<QWidget*>(r->editor()->textBox());
                           },
                           [r] { return r->grid()->TextMatrix(1, frmRefill::colRefill); }};
         }},
        {"take-home medicines", "You have unsaved entry.  Do you wish to exit?",
         [this] {
             std::unique_ptr<frmCommEntryPres> w = takeHome(QStringLiteral("2026000102"));
             w->show();
             EXPECT_TRUE(issue(*w, 1, QStringLiteral("10")));
             frmCommEntryPres* p = w.get();
             return Opened{std::move(w), p->grid(),
                           [p] {
                               p->PutTextBox(1, frmCommEntryPres::colIssued);
                               return static_cast<QWidget*>(p->editor()->textBox());
                           },
                           [p] { return p->grid()->TextMatrix(1, frmCommEntryPres::colIssued); }};
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        start();
        Opened o = row.open();
        FormDialog& w = *o.window;
        ASSERT_EQ(o.typed(), QStringLiteral("10"));
        const std::pair<const char*, std::function<void()>> roads[] = {
            {"Esc in the cell editor", [&] { QTest::keyClick(o.openEditor(), Qt::Key_Escape); }},
            {"Esc in the grid", [&] { QTest::keyClick(o.grid, Qt::Key_Escape); }},
            {"the close box", [&] { w.close(); }},
        };
        for (const auto& [road, close] : roads) {
            SCOPED_TRACE(road);
            messages->clear();
            messages->answer(vbNo);
            close();
            EXPECT_EQ(messages->texts(), QStringList{QString::fromLatin1(row.question)});
            EXPECT_TRUE(w.isVisible());
            EXPECT_EQ(o.typed(), QStringLiteral("10"));
        }
        messages->clear();
        messages->answer(vbYes);
        QTest::keyClick(o.grid, Qt::Key_Escape);
        EXPECT_EQ(messages->texts(), QStringList{QString::fromLatin1(row.question)});
        EXPECT_FALSE(w.isVisible());
    }
}

// A save posts the refilled lines under one slip, adds the refill to each line (which stays open until its
// whole quantity is dispensed), revokes the removed line and logs each.
TEST_F(TakeHomeTest, RefillSavePostsRaisesDispensedAndRevokesRemovedLines) {
    start();
    auto w = refillWindow();
    FlexGrid& g = *w->grid();
    // Saving with an active line set to nothing refuses.
    w->line(2).quantity = 0;
    w->cmdSave_Click();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Please Double Check Refill Qty.")});
    g.setRow(2);
    messages->clear();
    messages->answer(vbYes);
    w->cmdDelete_Click();
    EXPECT_EQ(g.TextMatrix(2, frmRefill::colStatus), QStringLiteral("R"));
    w->line(1).quantity = 5;
    // A save the database refuses is told in words, writes nothing and keeps the window for another try.
    rvtest::failInserts(conn(), QStringLiteral("INVENTORY"), QStringLiteral("tbInvStockCard"), QStringLiteral("disk full"));
    messages->clear();
    messages->answer(vbYes);
    w->cmdSave_Click();
    rvtest::stopFailingInserts(conn(), QStringLiteral("INVENTORY"), QStringLiteral("tbInvStockCard"));
    ASSERT_EQ(messages->boxes().size(), 2u) << messages->texts().join(u'|').toStdString();  // the question, then the failure
    EXPECT_EQ(messages->boxes()[1].text, QStringLiteral("The refill of MENDOZA, CARLO A could not be saved: the database did not accept it. "
                                                        "Nothing was saved; the lines are kept, so you can save again. If it keeps failing, "
                                                        "call IT."));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE IdNum = '500001B'")), 0);
    EXPECT_TRUE(w->CancelledForm1);
    messages->clear();
    messages->answer(vbYes);
    w->cmdPrintSave_Click();
    EXPECT_TRUE(messages->shown(QStringLiteral("Successfully Saved.")));
    const QString slip = conn().scalar(QStringLiteral("SELECT RefNum FROM tbInvStockCard WHERE IdNum = '500001B'")).toString();
    ASSERT_FALSE(slip.isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE IdNum = '500001B' AND ItemID = '10002' AND Quantity = 5 "
                                   "AND RoomID = 'OPD' AND RequestNumber = 'RF0001' AND RequestByID = 'D002'")),
              1);
    const db::Recordset lines = conn().query(QStringLiteral("SELECT ItemID, QtyDispensed, COALESCE(RecordStatus, '') AS RecordStatus "
                                                           "FROM STATION.tbNurseCommunicationFile WHERE IDNum = '500001B' ORDER BY LineID"));
    EXPECT_EQ(lines.at(0, QStringLiteral("QtyDispensed")).toDouble(), 15.0);
    EXPECT_EQ(lines.at(0, QStringLiteral("RecordStatus")).toString(), QString());  // 15 of 30: still open
    EXPECT_EQ(lines.at(1, QStringLiteral("RecordStatus")).toString(), QStringLiteral("X"));
    EXPECT_EQ(logLines(QStringLiteral("Saved Refill Request Under Patient : MENDOZA, CARLO A |  IdNumber : 500001B")), 1);
    EXPECT_EQ(logLines(QStringLiteral("Revoked Refill Request Item : 10006 |  ChargeSlip# : ") + slip), 1);
    EXPECT_FALSE(w->CancelledForm1);
    EXPECT_TRUE(QFile::exists(rvtest::slipPdf(slip)) || modals->shown().contains(QStringLiteral("frmView")));

    // The list shows the revoked line under REVOKED.
    frmRefillList list;
    list.setPatient(QStringLiteral("500001B"), QStringLiteral("MENDOZA, CARLO A"));
    list.Form_Activate();
    EXPECT_EQ(list.windowTitle(), QStringLiteral("List Of Complete Refill Request"));
    EXPECT_EQ(col(*list.grid(), 1), QStringList{"10001"});
    list.findChild<QRadioButton*>(QStringLiteral("cmdRevoked"))->click();
    EXPECT_EQ(col(*list.grid(), 1), QStringList{"10006"});
    EXPECT_EQ(col(*list.grid(), 8), QStringList{"Revoked"});
}

// The refill slip names the patient's age and sex and the clinic that wrote the refill by its name, as
// the out-patient slips do (not the clinic's number).
TEST_F(TakeHomeTest, TheRefillSlipPrintsAgeSexAndTheClinicsName) {
    start(QStringLiteral("DELETE FROM tbPharmaSwitch WHERE IDKey IN ('16', '28');"));
    auto w = refillWindow();
    w->line(1).quantity = 5;
    w->line(2).quantity = 6;
    messages->answer(vbYes);
    w->cmdPrintSave_Click();
    const QString slip = conn().scalar(QStringLiteral("SELECT RefNum FROM tbInvStockCard WHERE IdNum = '500001B'")).toString();
    ASSERT_FALSE(slip.isEmpty());
    const QString text = rvtest::pdfText(rvtest::slipPdf(slip));
    auto opd = component<libOPD::OPDPatient>();
    ASSERT_TRUE(opd->Search(QStringLiteral("500001B")));
    ASSERT_FALSE(opd->Age.isEmpty());
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Age/Sex:\\s+") + opd->Age + QStringLiteral(" / M\\b"))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Clinic:\\s+EMERGENCY ROOM")))) << text.toStdString();
}

// ---- Prescription reprint.

TEST_F(TakeHomeTest, ReprintListsTheDaysPatientsAndPrintsTheirPrescription) {
    start();
    mdlMain.gPharmaSwitches->Load(conn());
    frmReprintPres w;
    // A click before any list hands over empty values.
    w.grdPatList_Click();
    EXPECT_TRUE(w.PatID.isEmpty());
    w.findChild<QDateEdit*>(QStringLiteral("dtDate"))->setDate(QDate(2026, 12, 1));
    w.cmdSearch_Click();
    ASSERT_EQ(messages->boxes().size(), 1u);
    EXPECT_TRUE(messages->boxes().front().text.startsWith(QStringLiteral("No Patient for this specific Date : ")));
    EXPECT_EQ(w.grid()->Cols(), 12);

    w.findChild<QDateEdit*>(QStringLiteral("dtDate"))->setDate(QDate::currentDate());  // the demo refill is today's
    w.cmdSearch_Click();
    const QStringList ids = col(*w.grid(), 1);
    ASSERT_TRUE(ids.contains(QStringLiteral("500001B"))) << ids.join(u',').toStdString();
    QStringList names = col(*w.grid(), 2), sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(names, sorted);  // by patient name
    auto captions = [](const FlexGrid& g, int n) {
        QStringList out;
        for (int c = 0; c < n; ++c) out << g.TextMatrix(0, c);
        return out;
    };
    // The lists are headed by their fields' names.
    EXPECT_EQ(captions(*w.grid(), 3), (QStringList{"HospNum", "IDNum", "PatientName"}));
    w.grid()->setRow(static_cast<int>(ids.indexOf(QStringLiteral("500001B"))) + 1);
    w.grdPatList_Click();
    EXPECT_EQ(w.PatID, QStringLiteral("500001B"));
    EXPECT_EQ(w.DocIds, QStringLiteral("D002"));
    EXPECT_EQ(w.RefNos, QStringLiteral("RF0001"));

    frmReprintingPresc items;
    items.PatID = w.PatID;
    items.DocIds = w.DocIds;
    items.RefNos = w.RefNos;
    items.Form_Load();
    EXPECT_EQ(col(*items.grid(), 0), (QStringList{"10002", "10006", "10001"}));
    EXPECT_EQ(captions(*items.grid(), 5), (QStringList{"Code", "Item Description", "Dosage", "Quantity", "Doctor"}));
    // Switches 16 and 28 are on in the demo: one copy, the report window, then two copies when it printed nothing.
    modals->next([](QDialog&) { return int(QDialog::Rejected); });
    items.cmdPRINT_Click();
    ASSERT_TRUE(QFile::exists(rvtest::pdfPath(QStringLiteral("PrescriptionReprint_RF0001"))));
    // Every line the pick list shows is on the reprint, the one the pharmacy closed (status X) too.
    const QString printed = rvtest::pdfText(rvtest::pdfPath(QStringLiteral("PrescriptionReprint_RF0001")));
    for (const char* name : {"AMOXICILLIN 500MG CAP", "ALLOPURINOL 100MG TAB", "PARACETAMOL 500MG TAB"})
        EXPECT_TRUE(printed.contains(QLatin1String(name))) << name;
}

// The keyboard road: End moves the editor from the dosage to the issued quantity; Enter commits it.
TEST_F(TakeHomeTest, EnterInTheEditorCommitsTheIssuedQuantity) {
    start();
    auto w = takeHome(QStringLiteral("2026000102"));
    w->show();
    w->grid()->setRow(1);
    w->grid()->setCol(frmCommEntryPres::colDosage);
    w->PutTextBox(1, frmCommEntryPres::colDosage);
    QTest::keyClick(w->editor()->textBox(), Qt::Key_End);
    EXPECT_EQ(w->grid()->Col(), frmCommEntryPres::colIssued);
    ASSERT_TRUE(w->editor()->isOpen());
    w->editor()->setText(QString());
    QTest::keyClicks(w->editor()->textBox(), QStringLiteral("14"));
    QTest::keyClick(w->editor()->textBox(), Qt::Key_Return);
    EXPECT_EQ(w->grid()->TextMatrix(1, frmCommEntryPres::colIssued), QStringLiteral("14"));
    EXPECT_EQ(w->grid()->TextMatrix(1, frmCommEntryPres::colAmount), QStringLiteral("178.50"));
}

TEST_F(TakeHomeTest, ClickOnIssuedCellOpensTheEditorThere) {
    start();
    auto w = takeHome(QStringLiteral("2026000101"));
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    QCoreApplication::processEvents();  // the grid laid out before its cell is clicked
    FlexGrid* g = w->grid();
    const QRect rect = g->visualRect(g->matrix()->index(1, frmCommEntryPres::colIssued));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(g->Col(), frmCommEntryPres::colIssued);
    EXPECT_EQ(w->editor()->col(), frmCommEntryPres::colIssued);
}

// The prescription of a take-home list is the list itself (its request number), before and after its
// posting, and printing it writes nothing.
TEST_F(TakeHomeTest, PrescriptionPrintsTheTakeHomeListAndWritesNothing) {
    start();
    auto w = takeHome(QStringLiteral("2026000101"));
    QString refnum, homeMeds;
    modals->next([&](QDialog&) {
        refnum = frmView::Instance().vlRefnum;
        homeMeds = frmView::Instance().isHM;
        return int(QDialog::Rejected);
    });
    click(*w, "cmdPrintPrescription");
    EXPECT_EQ(refnum, QStringLiteral("HM0001"));
    EXPECT_EQ(homeMeds, QStringLiteral("1"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM STATION.tbNurseCommunicationFile WHERE IDNum = '2026000101' "
                                   "AND Quantity IN (10, 21)")),
              2);
    const db::Recordset rx = SessionConnection().call(QStringLiteral("DocPrescription"),
                                                      {QStringLiteral("2026000101"), QStringLiteral("D001"), QStringLiteral("1")});
    EXPECT_EQ(rx.text(QStringLiteral("refnum")), QStringLiteral("HM0001"));
}
