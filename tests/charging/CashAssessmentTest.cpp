/*
 * Tests the cash assessment rules and their posting. The first tests call functions on plain
 * structs: priceCashItem picks a price by a cascade of rules, assessRow and GetRowDiscountInfo
 * turn a discount choice into a row's discount, and checkRows gives the first complaint before a
 * save. The CashPosting tests then run SaveAssessment against an opened hospital database for each
 * numbering, for a preview and for a save that fails midway. Last, one test starts this same test
 * binary twice as child processes that run CashPostingChild.Run against one temporary hospital, to
 * show that concurrent saves draw distinct numbers.
 */
#include "TestSupport.h"
#include "charging/CashAssessment.h"
#include "charging/Counters.h"
#include "common/mdlMain.h"
#include "components/clsCurrentUser.h"
#include "database/HospitalDatabase.h"
#include <QCoreApplication>
#include <QProcess>
#include <QSet>
#include <cstdio>
#include "platform/AppError.h"
#include <functional>

using namespace rv;
using namespace rv::cash;

namespace {

// Shortens Currency::fromDouble for the many money values below.
Currency money(double v) { return Currency::fromDouble(v); }

// --- The price cascade: every rule, and which one wins ---------------------------------------------

struct CascadeCase {
    // Names the case in failure output; setUp then changes the context and item from the values
    // the loop fills in first.
    const char* name;
    std::function<void(PriceContext&, ItemPrices&)> setUp;
    // The three prices the cascade is expected to return: the chosen price and the prices in and
    // out.
    double price, priceIn, priceOut;
    // Expected colour, kColourRegular unless the case says otherwise.
    quint32 colour = kColourRegular;
};

TEST(CashCascade, EveryRuleInItsOrder) {
    // Every item carries every price, so each case shows which rule decided.
    auto full = [](ItemPrices& i) {
        i.spi = money(90);
        i.spo = money(100);
        i.averageCost = money(50);
        i.rateA = money(60);
        // Mark-ups are percentages: in the mark-up group case, rateA 60 becomes 66 with markupIn
        // 10 and 67.5 with markupOut 12.5.
        i.markupIn = 10;
        i.markupOut = 25;
        i.torvenaPrice = money(70);
        i.hmoPrice = money(80);
        i.mdrpPrice = money(40);
    };
    // Cases follow the order of the rules, and each also ticks later rules to show the earlier one
    // winning. Traces: room mark-up 10 on the price in 90 gives 99, and on the average cost 50 for
    // ZOT gives 55. Torvena gives 70, HMO 80 and MDRP 40 in all three prices. A Torvena or HMO
    // switch that the customer does not qualify for stops the cascade at the price out 100.
    const std::vector<CascadeCase> cases{
        {"no rule: the price out", [](PriceContext&, ItemPrices&) {}, 100, 90, 100},
        {"fixed price wins over everything",
         [](PriceContext& c, ItemPrices& i) { i.fixedPrice = money(33); i.mdrp = true; c.socializePricing = true; c.roomMarkup = 10;
                                              // With mdrp also set, the fixed price 33 still wins,
                                              // but the colour expected is kColourMdrp; the next
                                              // case, without mdrp, expects kColourFixed.
                                              c.torvenaPricing = c.torvenaTicked = true; c.dialysisTicked = true; },
         33, 33, 33, kColourMdrp},
        {"fixed price colour", [](PriceContext&, ItemPrices& i) { i.fixedPrice = money(33); }, 33, 33, 33, kColourFixed},
        {"MDRP over room mark-up", [](PriceContext& c, ItemPrices& i) { i.mdrp = true; c.socializePricing = true; c.roomMarkup = 10; },
         40, 40, 40, kColourMdrp},
        {"room mark-up on the price in", [](PriceContext& c, ItemPrices&) { c.socializePricing = true; c.roomMarkup = 10; c.torvenaPricing = true; },
         99, 99, 99},
        {"room mark-up on the average cost for ZOT",
         [](PriceContext& c, ItemPrices&) { c.clientCode = QStringLiteral("ZOT"); c.socializePricing = true; c.roomMarkup = 10; }, 55, 55, 55},
        {"a mark-up without socialized pricing is ignored", [](PriceContext& c, ItemPrices&) { c.roomMarkup = 10; }, 100, 90, 100},
        {"Torvena plan", [](PriceContext& c, ItemPrices&) { c.torvenaPricing = true; c.torvena = true; c.hmoMarkup = c.hmo = true; },
         70, 90, 100},
        {"Torvena ticked", [](PriceContext& c, ItemPrices&) { c.torvenaPricing = true; c.torvenaTicked = true; }, 70, 90, 100},
        {"Torvena on, not a Torvena customer: price out, nothing else tried",
         [](PriceContext& c, ItemPrices&) { c.torvenaPricing = true; c.hmoMarkup = c.hmo = true; c.dialysisTicked = true; c.markUpGroup = true; },
         100, 90, 100},
        {"HMO patient", [](PriceContext& c, ItemPrices&) { c.hmoMarkup = c.hmo = true; c.dialysisTicked = true; }, 80, 90, 100},
        {"HMO mark-up on, not HMO: price out, dialysis not tried",
         [](PriceContext& c, ItemPrices&) { c.hmoMarkup = true; c.dialysisTicked = true; }, 100, 90, 100},
        {"dialysis over the mark-up group", [](PriceContext& c, ItemPrices&) { c.dialysisTicked = true; c.markUpGroup = true; }, 90, 90, 100},
        {"mark-up group, unrounded", [](PriceContext& c, ItemPrices& i) { c.markUpGroup = true; c.inPatientTicked = true; i.markupOut = 12.5; },
         67.5, 66, 67.5},
        {"in-patient ticked", [](PriceContext& c, ItemPrices&) { c.inPatientTicked = true; }, 90, 90, 100},
        {"VAT-exempt item at the price in with switches 106 and 25",
         [](PriceContext& c, ItemPrices& i) { c.vatExemptPrices = c.vatExemptInPrice = true; i.vatExempt = true; }, 90, 90, 100,
         kColourVatExempt},
        {"VAT-exempt item without switch 25", [](PriceContext& c, ItemPrices& i) { c.vatExemptPrices = true; i.vatExempt = true; },
         100, 90, 100, kColourVatExempt},
    };
    // Each case starts from the SIRH client and the full item, so only what its setUp changes
    // differs, and all four results are compared.
    for (const CascadeCase& k : cases) {
        PriceContext c;
        c.clientCode = QStringLiteral("SIRH");
        ItemPrices i;
        full(i);
        k.setUp(c, i);
        const CashItemPrice p = priceCashItem(c, i);
        EXPECT_EQ(p.price, money(k.price)) << k.name;
        EXPECT_EQ(p.priceIn, money(k.priceIn)) << k.name;
        EXPECT_EQ(p.priceOut, money(k.priceOut)) << k.name;
        EXPECT_EQ(p.colour, k.colour) << k.name;
    }
}

// --- A discount applies only while it is chosen -------------------------------------------------------

TEST(CashAssessmentMoney, AnUntickedCheckBoxDiscountTakesNothing) {
    AssessmentDiscount d;
    d.layout = DiscountLayout::CheckBoxes;
    d.classText = QStringLiteral("CF-SENIOR CITIZENS DISCOUNT");
    d.percentList = QStringLiteral("20.00");
    // Unticked, the listed 20.00 rate must not apply: the row keeps its 112 with no discount, and
    // the discount info has neither rate nor name.
    d.typeATicked = false;
    const AssessedRow r = assessRow({Amount::fromText(QStringLiteral("112")), 2, money(40), true, false}, d, {false}, true);
    EXPECT_TRUE(r.discount.isZero());
    EXPECT_EQ(r.amount, Amount::fromText(QStringLiteral("112")));
    RowDiscountInput in;
    in.discount = d;
    const RowDiscountInfo info = GetRowDiscountInfo(in);
    EXPECT_TRUE(info.rate.isZero());
    EXPECT_EQ(info.name, QString());
}

// --- The discount a saved line reports ------------------------------------------------------------

TEST(CashAssessmentDiscountInfo, LayoutsClientsAndSwitch13) {
    // Each case sets some discount inputs and expects the saved line's name, type and rate.
    struct Case {
        const char* name;
        std::function<void(RowDiscountInput&)> setUp;
        const char* discountName;
        const char* type;
        double rate;
    };
    // The type is the text before the name's hyphen (CF, PW, EM, CZ), and the others text is
    // trimmed. Client XEB empties the name when no discount is chosen and gives a fixed-price row
    // no rate. YAKO types by the rate, 20, unless switch 13 is on, which gives CF. With switch 13
    // and no discount, the employee class stays as the name but the type is empty.
    const std::vector<Case> cases{
        {"senior", [](RowDiscountInput& i) { i.discount.option = DiscountOption::Senior; }, "CF-SENIOR CITIZENS DISCOUNT", "CF", 20},
        {"others", [](RowDiscountInput& i) { i.discount.option = DiscountOption::Others; i.discount.others = QStringLiteral(" PW-PWD DISCOUNT ");
                                              i.discount.rateBox = QStringLiteral("12.5"); }, "PW-PWD DISCOUNT", "PW", 12.5},
        {"none keeps the employee class", [](RowDiscountInput& i) { i.employeeDiscountPH = true; i.employeeClass = QStringLiteral("EM-EMPLOYEE"); },
         "EM-EMPLOYEE", "EM", 0},
        {"none for XEB empties the name", [](RowDiscountInput& i) { i.discount.clientCode = QStringLiteral("XEB"); i.employeeDiscountPH = true;
                                                                    i.employeeClass = QStringLiteral("EM-EMPLOYEE"); }, "", "", 0},
        {"XEB fixed-price row takes no rate", [](RowDiscountInput& i) { i.discount.clientCode = QStringLiteral("XEB");
                                                                        i.discount.option = DiscountOption::Others; i.discount.others = QStringLiteral("CZ-CASH");
                                                                        i.discount.rateBox = QStringLiteral("10"); i.rowFixedPrice = money(5); },
         "CZ-CASH", "CZ", 0},
        {"check boxes", [](RowDiscountInput& i) { i.discount.layout = DiscountLayout::CheckBoxes; i.discount.classText = QStringLiteral("CZ-CASH DISCOUNT");
                                                  i.discount.percentList = QStringLiteral("10.00"); }, "CZ-CASH DISCOUNT", "CZ", 10},
        {"YAKO types by the rate", [](RowDiscountInput& i) { i.discount.clientCode = QStringLiteral("YAKO"); i.discount.option = DiscountOption::Senior; },
         "CF-SENIOR CITIZENS DISCOUNT", "20", 20},
        {"switch 13 senior", [](RowDiscountInput& i) { i.switch13 = true; i.discount.clientCode = QStringLiteral("YAKO");
                                                       i.discount.option = DiscountOption::Senior; }, "CF-SENIOR CITIZENS DISCOUNT", "CF", 20},
        {"switch 13 none", [](RowDiscountInput& i) { i.switch13 = true; i.employeeDiscountPH = true; i.employeeClass = QStringLiteral("EM-X"); },
         "EM-X", "", 0},
    };
    // Each case starts from a default RowDiscountInput, so cases that set no option test the
    // no-discount path.
    for (const Case& k : cases) {
        RowDiscountInput in;
        k.setUp(in);
        const RowDiscountInfo info = GetRowDiscountInfo(in);
        EXPECT_EQ(info.name, QString::fromLatin1(k.discountName)) << k.name;
        EXPECT_EQ(info.type, QString::fromLatin1(k.type)) << k.name;
        EXPECT_EQ(info.rate, money(k.rate)) << k.name;
    }
}

// --- The checks before a save, in their order -----------------------------------------------------------

TEST(CashAssessmentChecks, OrderAndTexts) {
    // Every row shares one description, so the quantity message names AMOXICILLIN 500MG; the last
    // field is false in all rows.
    auto row = [](const char* code, const char* qty, const char* amount) {
        return RowState{QString::fromLatin1(code), QStringLiteral("AMOXICILLIN 500MG"), QString::fromLatin1(qty), QString::fromLatin1(amount),
                        false};
    };
    // A default row counts as blank: the checks skip it and leave it out of the incomplete-line
    // numbers.
    const RowState blank;
    struct Case {
        const char* name;
        std::vector<RowState> rows;
        const char* message;
        const char* preNumberedMessage;
        bool warning;
    };
    // Order of checks: a coded row with quantity 0 is reported before the uncoded row 2. Only
    // blank rows give the empty-list text. Rows with values but no code are listed by 1-based
    // number, padded as '#  1,  3'. A 0.00 amount is a warning, and a coded, priced row passes.
    // The pre-numbered texts differ only for the empty and incomplete cases.
    const std::vector<Case> cases{
        {"zero quantity first", {blank, row("", "", "5"), row("A1", "0", "")}, "Enter quantity for AMOXICILLIN 500MG.",
         "Enter quantity for AMOXICILLIN 500MG.", false},
        {"all blank", {blank, blank}, "Item list empty.", "You have no entries yet.", false},
        {"nothing savable", {row("", "2", ""), blank, row("", "1", "")}, "Incomplete entry in line #  1,  3",
         "You have incomplete entry in line #  1,  3", false},
        {"an amount of nothing", {row("A1", "2", "10.00"), row("A2", "1", "0.00")},
         "Please check the quantity or amount of the assessed items. Some entries have zero value!",
         "Please check the quantity or amount of the assessed items. Some entries have zero value!", true},
        {"ok", {row("A1", "2", "10.00"), blank}, "", "", false},
    };
    // ok must hold exactly when the message is empty, and the same rows checked with the
    // pre-numbered flag give the second text.
    for (const Case& k : cases) {
        const SaveCheck c = checkRows(k.rows);
        EXPECT_EQ(c.message, QString::fromLatin1(k.message)) << k.name;
        EXPECT_EQ(c.ok, QString::fromLatin1(k.message).isEmpty()) << k.name;
        EXPECT_EQ(c.warning, k.warning) << k.name;
        EXPECT_EQ(checkRows(k.rows, true).message, QString::fromLatin1(k.preNumberedMessage)) << k.name;
    }
}

// --- Posting ------------------------------------------------------------------------------------------

class CashPosting : public rvtest::SessionTest {
protected:
    // Every posting test runs against the opened hospital database.
    void SetUp() override {
        SessionTest::SetUp();
        openHospital();
    }
    // A walk-in header on the CASH hospital number, shift 1; the name is passed in so a quoted
    // name can be tried.
    static AssessmentHeader walkIn(const QString& name = QStringLiteral("DELA CRUZ, JUAN")) {
        AssessmentHeader h;
        h.name = name;
        h.idNum = QStringLiteral("ASSESS");
        h.hospNum = QStringLiteral("CASH");
        h.shift = 1;
        return h;
    }
    // A senior line: gross 112 for two, VAT 12, 20% of 100.
    static AssessmentLine seniorLine(const QString& item) {
        AssessmentLine l;
        l.itemId = item;
        l.description = item + QStringLiteral(" - PARACETAMOL 500MG");
        l.quantityText = QStringLiteral("2");
        l.quantity = 2;
        // Amount and net are both 80, the taxable 100 less the 20 discount; origUnitPrice 56 times
        // 2 is the gross 112.
        l.amount = Amount::fromText(QStringLiteral("80"));
        l.unitPrice = money(50);
        l.discount = money(20);
        l.info = {QStringLiteral("CF-SENIOR CITIZENS DISCOUNT"), QStringLiteral("CF"), money(20)};
        l.vat = money(12);
        l.taxable = money(100);
        l.origUnitPrice = money(56);
        l.netAmount = money(80);
        return l;
    }
    // Ordinary numbering with staging unless told otherwise. The log text ends with the number,
    // which the log query below matches with LIKE.
    AssessmentSave how(Numbering n = Numbering::Ordinary, bool stage = true) {
        AssessmentSave s;
        s.numbering = n;
        s.stage = stage;
        s.postingUser = s.encoder = QStringLiteral("1001");
        s.logText = [](const QString& number) { return QStringLiteral("Saved and Print Assessment under Patient : X | Assessment# : ") + number; };
        return s;
    }
    int count(const QString& sql, const QVariantList& p = {}) { return conn().scalar(sql, p).toInt(); }
};

TEST_F(CashPosting, OneSaveWritesLinesStagingAndLogUnderTheDrawnNumber) {
    // With the counter at 41, the save is expected to take PH000041 and leave 42 behind.
    conn().execute(QStringLiteral("UPDATE BILLING..tbAssessmentNum SET assessmentnum = 41"));
    AssessmentLine other = seniorLine(QStringLiteral("B2"));
    other.info = {QStringLiteral("PW-PWD"), QStringLiteral("PW"), money(12.5)};
    // The empty middle line writes no row, so two rows come back; the apostrophe in the name is
    // stored as typed.
    const AssessmentSaved s = SaveAssessment(walkIn(QStringLiteral("O'NEIL, ANNA")), {seniorLine(QStringLiteral("A1")), AssessmentLine{}, other}, how());
    EXPECT_EQ(s.number, QStringLiteral("PH000041"));
    const db::Recordset rs = conn().query(QStringLiteral("SELECT Name, ItemID, Amount, Discount, DiscountType, DiscountRate, UserID, IDNum "
                                                         "FROM BILLING..tbCashAssessment WHERE RefNum = ? ORDER BY LineID"),
                                          {s.number});
    ASSERT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(rs.at(0, QStringLiteral("Name")).toString(), QStringLiteral("O'NEIL, ANNA"));
    EXPECT_EQ(Currency::fromVariant(rs.at(0, QStringLiteral("Amount"))), money(80));
    EXPECT_EQ(rs.at(0, QStringLiteral("DiscountType")).toString(), QStringLiteral("CF"));
    // One rate, stored whole: 12.5 stays 12.5.
    EXPECT_EQ(rs.at(1, QStringLiteral("DiscountRate")).toString(), QStringLiteral("12.5"));
    // Each saved line is also staged in tbPharmaChargePrint under the poster's ID and the CASH
    // number, with its VAT of 12.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbPharmaChargePrint WHERE UserID = '1001' AND IdNum = 'CASH' AND RefNum = ? "
                                   "AND VATAmount = 12"),
                    {s.number}),
              2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvUserLog WHERE LogText LIKE '%PH000041'")), 1);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT assessmentnum FROM BILLING..tbAssessmentNum")).toInt(), 42);
}

TEST_F(CashPosting, APreviewDrawsNothingAndPostsNothing) {
    conn().execute(QStringLiteral("UPDATE BILLING..tbAssessmentNum SET assessmentnum = 5"));
    // A preview returns the number PREVIEW without touching the counter and writes no assessment
    // row and no log, yet still leaves one staging row under PREVIEW.
    AssessmentSave p = how();
    p.preview = true;
    p.stage = false;
    EXPECT_EQ(SaveAssessment(walkIn(), {seniorLine(QStringLiteral("A1"))}, p).number, QStringLiteral("PREVIEW"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BILLING..tbCashAssessment")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbPharmaChargePrint WHERE RefNum = 'PREVIEW'")), 1);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT assessmentnum FROM BILLING..tbAssessmentNum")).toInt(), 5);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvUserLog")), 0);
}

TEST_F(CashPosting, ASaveThatFailsMidwayLeavesNothingAndKeepsTheNumber) {
    conn().execute(QStringLiteral("UPDATE BILLING..tbAssessmentNum SET assessmentnum = 7"));
    // Inserting the B2 line into tbCashAssessment is made to fail with 'disk full', so the save
    // fails on its second line.
    rvtest::failInserts(conn(), QStringLiteral("BILLING"), QStringLiteral("tbCashAssessment"), QStringLiteral("disk full"),
                        QStringLiteral("B2"));
    EXPECT_ANY_THROW(SaveAssessment(walkIn(), {seniorLine(QStringLiteral("A1")), seniorLine(QStringLiteral("B2"))}, how()));
    rvtest::stopFailingInserts(conn(), QStringLiteral("BILLING"), QStringLiteral("tbCashAssessment"));
    // No trace of line A1 remains in the three tables after the failed save.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BILLING..tbCashAssessment")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbPharmaChargePrint")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvUserLog")), 0);
    // The number 7 was not used up: the next save takes PH000007.
    EXPECT_EQ(SaveAssessment(walkIn(), {seniorLine(QStringLiteral("A1"))}, how()).number, QStringLiteral("PH000007"));
}

TEST_F(CashPosting, PreNumberedSavesAdvanceAndDuplicatesCompareAsNumbers) {
    conn().execute(QStringLiteral("UPDATE BILLING..tbAssessmentNum SET PreNumberAssessment = 123"));
    // Pre-numbered slips take the PreNumberAssessment counter, padded to eight digits, and the
    // next one shown is 124.
    EXPECT_EQ(SaveAssessment(walkIn(), {seniorLine(QStringLiteral("A1"))}, how(Numbering::PreNumbered)).number, QStringLiteral("PH00000123"));
    EXPECT_EQ(counters::PeekPreNumberedSlip(), QStringLiteral("PH00000124"));
    // CheckSlipExists compares the digits as numbers, so PH000123 and PH00000123 both find slip
    // 123.
    EXPECT_TRUE(CheckSlipExists(QStringLiteral("PH000123")));
    EXPECT_TRUE(CheckSlipExists(QStringLiteral("PH00000123")));
    EXPECT_FALSE(CheckSlipExists(QStringLiteral("PH00000124")));
    // A number an ordinary assessment already carries is refused, and the refusal writes nothing.
    conn().execute(QStringLiteral("INSERT INTO BILLING..tbCashAssessment (RefNum, RevenueID, ItemID) VALUES ('PH000124', 'PH', 'X')"));
    // The next pre-numbered slip, 124, matches the ordinary PH000124 as a number, so the save
    // throws; the two rows already there stay the only ones.
    EXPECT_ANY_THROW(SaveAssessment(walkIn(), {seniorLine(QStringLiteral("A1"))}, how(Numbering::PreNumbered)));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BILLING..tbCashAssessment")), 2);
}

TEST_F(CashPosting, SalesInvoiceWritesStockCardAndHeaderAndSkipsUsedNumbers) {
    // SI000124 is already in use, so the invoice after 123 is expected to skip to 125.
    conn().execute(QStringLiteral("INSERT INTO tbInvSalesInvoice (SINumber, Amount) VALUES ('SI000124', 1)"));
    // Sales-invoice numbering without staging, starting from invoice 123, with totals for the
    // invoice header.
    AssessmentSave s = how(Numbering::SalesInvoice, false);
    s.salesInvoice = 123;
    s.total = money(80);
    s.totalDiscount = money(20);
    s.invoiceDiscountType = QStringLiteral("CF");
    const AssessmentSaved saved = SaveAssessment(walkIn(), {seniorLine(QStringLiteral("A1"))}, s);
    EXPECT_EQ(saved.number, QStringLiteral("SI000123"));
    EXPECT_EQ(saved.nextSalesInvoice, 125);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE RefNum = 'SI000123' AND VATAmount = 12")), 1);
    // The header carries the total 80 and the discount type CF given in the save options, and no
    // assessment row is written.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvSalesInvoice WHERE SINumber = 'SI000123' AND Amount = 80 AND DiscountType = 'CF'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BILLING..tbCashAssessment")), 0);
    EXPECT_EQ(counters::StoredSISequence(QStringLiteral("1001")), 123);
}

// Run as a separate process by the test below: saves RIVANTA_CASH_SAVES assessments and prints their numbers.
TEST(CashPostingChild, Run) {
    // Without the variable the test returns at once, so a normal run passes it; only the children
    // started below set it.
    if (qEnvironmentVariableIsEmpty("RIVANTA_CASH_CHILD")) return;
    // Session state is reset at the start and the end, so this process holds only the session
    // built here.
    ResetSessionState();
    database::registerProcedures();
    auto c = db::Connection::open(qEnvironmentVariable("RIVANTA_CASH_DB"));
    c->setCommandTimeout(120);
    auto user = std::make_shared<Volmar_User::clsCurrentUser>();
    const QString employee = qEnvironmentVariable("RIVANTA_CASH_EMPLOYEE");
    // The user comes from RIVANTA_CASH_EMPLOYEE, which the parent sets to 1001 or 1002.
    user->setSession(c, employee, QStringLiteral("ASSESSOR"), QStringLiteral("Pharmacist"), false);
    mdlMain.gUser = user;
    mdlMain.gEmployeeCode = employee;
    AssessmentHeader h;
    h.name = QStringLiteral("WALK-IN");
    h.idNum = QStringLiteral("ASSESS");
    h.hospNum = QStringLiteral("CASH");
    AssessmentLine l;
    l.itemId = QStringLiteral("10001");
    l.quantity = 1;
    l.quantityText = QStringLiteral("1");
    l.amount = Amount::fromText(QStringLiteral("3.25"));
    AssessmentSave how;
    how.stage = true;
    how.postingUser = how.encoder = employee;
    // Saves one line of item 10001 at 3.25, RIVANTA_CASH_SAVES times.
    const int saves = qEnvironmentVariableIntValue("RIVANTA_CASH_SAVES");
    for (int i = 0; i < saves; ++i) {
        // Each number is printed on a SAVED line and flushed at once, so the parent reads every
        // number even if a later save aborts the process.
        std::printf("SAVED %s\n", SaveAssessment(h, {l}, how).number.toUtf8().constData());
        std::fflush(stdout);
    }
    ResetSessionState();
}

TEST(CashPostingConcurrency, TwoWorkstationsSavingAtOnceGetDistinctNumbers) {
    // Both children share this temporary hospital through its connection string.
    rvtest::TempHospital hospital;
    const int saves = 15;
    std::vector<std::unique_ptr<QProcess>> children;
    for (const char* employee : {"1001", "1002"}) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("RIVANTA_CASH_CHILD"), QStringLiteral("1"));
        env.insert(QStringLiteral("RIVANTA_CASH_DB"), hospital.connectionString());
        env.insert(QStringLiteral("RIVANTA_CASH_EMPLOYEE"), QString::fromLatin1(employee));
        env.insert(QStringLiteral("RIVANTA_CASH_SAVES"), QString::number(saves));
        p->setProcessEnvironment(env);
        // Each child reruns this binary with a filter that selects only CashPostingChild.Run.
        p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=CashPostingChild.Run")});
        children.push_back(std::move(p));
    }
    QStringList all;
    for (auto& p : children) {
        // Waits up to 180000 ms for each child; both children run at the same time.
        ASSERT_TRUE(p->waitForFinished(180000));
        const QByteArray out = p->readAllStandardOutput();
        // On a failed exit, the last 2000 bytes of output and of errors are printed.
        EXPECT_EQ(p->exitCode(), 0) << out.right(2000).toStdString() << p->readAllStandardError().right(2000).toStdString();
        // Collects the text after 'SAVED ' from each output line.
        for (const QByteArray& line : out.split('\n'))
            if (line.startsWith("SAVED ")) all << QString::fromUtf8(line.mid(6)).trimmed();
    }
    // Thirty numbers in all, with no duplicates between the two workstations.
    EXPECT_EQ(all.size(), 2 * saves);
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), all.size());
    auto& c = hospital.conn();
    // The table agrees: 30 rows under 30 distinct numbers, one line per save.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(DISTINCT RefNum) FROM BILLING..tbCashAssessment")).toInt(), 2 * saves);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM BILLING..tbCashAssessment")).toInt(), 2 * saves);
}

}  // namespace
