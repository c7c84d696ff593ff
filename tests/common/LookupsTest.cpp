/*
 * Exercises the item, price, discount and licence lookups against one seeded database, with the
 * clock fixed at 9:30 on 10 March 2026 and the dispensing location set to "20" before each test.
 * The seed gives items with full data, with Nulls and with missing units, plus items that differ
 * only in their classification name. It also holds stock rows at two locations, card purchases on
 * both sides of a month start, stock-card charges and credits, and doctors whose licences expire
 * before and after the fixed time. Several tests then drop a table to show which lookups pass
 * database errors to the caller and which catch them and show a box.
 */
#include "TestSupport.h"
#include "common/AccountPrices.h"
#include "common/ItemLookups.h"
#include "common/S2License.h"
#include "common/mdlMain.h"
#include "platform/AppError.h"
#include "platform/FlexGrid.h"

using namespace rv;

namespace {

// M1, R1, X1 and L1 differ only in their classification name, which decides whether the
// regulated-drug and PDEA checks below pick them up.
const char* kItems = R"SQL(
INSERT INTO tbInvUnitOfMeasure (UnitOfMeasureID, UnitOfMeasure) VALUES ('U1', 'TAB');
INSERT INTO tbInvClassification (ItemClassificationID, ItemClassificationName) VALUES
 ('ABX', 'ANTIBIOTICS'), ('DD', 'Dangerous Drugs'), ('RX', 'REGULATED DRUGS LIST'), ('SEP', 'Dangerous and Drug'),
 ('LC', 'dangerous drug');
INSERT INTO tbInvMaster (ItemID, ItemName, ItemDesc, BrandName, Barcode, GenericID, UnitOfMeasureID, MDRPDrugPrice, isMDRP,
  isSeniorDiscounted, isVATExempt, FixedEmp, ItemClassificationID, AntibioticClassID) VALUES
 ('A1', 'AMOXICILLIN', '500MG', 'AMOXIL', '4800001', 'G1', 'U1', 12.5, 1, 1, 2, 3.25, 'ABX', '4'),
 ('B1', 'BANDAGE', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '6'),
 ('N1', NULL, 'NAMELESS', NULL, NULL, NULL, 'U9', NULL, 0, 0, 0, NULL, NULL, ''),
 ('M1', 'MORPHINE', '10MG', NULL, '4800002', 'G2', NULL, NULL, 0, 0, 0, NULL, 'DD', NULL),
 ('R1', 'CODEINE', NULL, NULL, NULL, NULL, NULL, NULL, 0, 0, 0, NULL, 'RX', '1'),
 ('X1', 'SEPARATE', NULL, NULL, NULL, NULL, NULL, NULL, 0, 0, 0, NULL, 'SEP', NULL),
 ('L1', 'LOWER', NULL, NULL, NULL, NULL, NULL, NULL, 0, 0, 0, NULL, 'LC', NULL);
INSERT INTO tbInvent (ItemID, LocationID, FixedPrice, FixedCharge, GSISAmount, HMOMarkupInPrice, HMOMarkupOutPrice, HMOPrice,
  VASellingPrice, TorvenaPrice, SellingPriceIn) VALUES
 ('A1', '20', 5, 6, 7.5, 12.3456, 7, 9.999, 4.444, 2, 50),
 ('A1', '21', 5, 6, 8, NULL, NULL, NULL, NULL, NULL, 50),
 ('B1', '20', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO PATIENT_DATA.tbHospitalInfo (SeniorDiscount, CashEmployeeDiscount, CashEmployeeDiscount2) VALUES (20, 10, NULL);
INSERT INTO tbPharmaCardMaster (CardNum, LastName, CardTypeID) VALUES ('C-1', 'SANTOS', 1);
INSERT INTO tbPharmaCardDiscount (CardTypeID, ItemID, Discount) VALUES (1, 'A1', 15);
INSERT INTO tbPharmaCardPurchase (CardNum, CardTypeID, ItemID, Quantity, PurchaseDate) VALUES
 ('C-1', 1, 'A1', 2, '2026-03-02 10:00:00'), ('C-1', 1, 'A1', 3, '2026-03-09 10:00:00'), ('C-1', 1, 'A1', 10, '2026-02-27 10:00:00');
INSERT INTO tbInvStockCard (RefNum, IdNum, ItemID, SummaryCode, Amount) VALUES
 ('S1', '1001', 'A1', 'PH', 100), ('S1', '1001', 'A1', 'PC', 30.25);
INSERT INTO BUILD_FILE.tbCoDoctor (DoctorID, S2Number, S2Expiry) VALUES
 ('D1', 'S2-1', '2026-03-10 17:00:00'), ('D2', 'S2-2', '2026-03-10 08:00:00'), ('D3', NULL, '2030-01-01 00:00:00'),
 ('D4', '', '2030-01-01 00:00:00');
INSERT INTO RADIOLOGY.tbHMOPatient (IDNum, Class) VALUES ('1001', 'P'), ('1002', 'p'), ('1003', NULL), ('501B', 'X');
INSERT INTO BUILD_FILE.tbCoTorvenaPatient (IDNum, Torvena) VALUES ('1001', 1), ('1002', 0);
INSERT INTO PATIENT_DATA.tbPatient (IDNum, HospNum, AccountNum) VALUES ('1001', 'H1', 'VA'), ('1002', 'H2', 'va'), ('1003', 'H3', 'VA ');
INSERT INTO PATIENT_DATA.tbOutPatient (IDNum, HospNum, AccountNum) VALUES ('501B', 'H1', 'VA'), ('502B', 'H2', 'C01');
)SQL";

class Lookups : public rvtest::FixedClockHospitalTest {
protected:
    // The fixed clock decides what counts as "this month" and "earlier today" in the tests below.
    Lookups() : FixedClockHospitalTest(QString::fromUtf8(kItems), QDateTime(QDate(2026, 3, 10), QTime(9, 30))) {}
    void SetUp() override {
        FixedClockHospitalTest::SetUp();
        // gLocationID is global, so each test starts from location 20 even if an earlier test
        // changed it.
        mdlMain.gLocationID = QStringLiteral("20");
    }
};

TEST_F(Lookups, ItemMasterAnswersAndTheirDefaults) {
    const struct {
        const char* item;
        const char *brand, *nameDesc, *unit, *colour;
        double mdrp;
        int isMdrp;
        bool senior, vatExempt;
    } cases[] = {
        {"A1", "AMOXIL", "AMOXICILLIN - 500MG", "TAB", "33023", 12.5, 1, true, true},  // any non-zero VAT flag is true
        {"B1", "", "BANDAGE - ", "0", "", 0, 0, false, false},                         // Nulls throughout; class 6
        {"N1", "", "", "0", "", 0, 0, false, false},   // Null name; a unit the table lacks; empty class
        {"R1", "", "CODEINE - ", "0", "16711935", 0, 0, false, false},
        {"ZZ", "", "", "", "", 0, 0, false, false},    // no such item
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        const QString id = QString::fromLatin1(c.item);
        EXPECT_EQ(GetBrandName(id), QString::fromLatin1(c.brand));
        // Name and description are joined with " - " even when the description is Null, while a
        // Null name gives empty text.
        EXPECT_EQ(GetItemNameDesc(id), QString::fromLatin1(c.nameDesc));
        // A known item with no unit, or with a unit missing from the unit table, gives "0", but an
        // unknown item gives empty text.
        EXPECT_EQ(GetUnitOfMeasure(id), QString::fromLatin1(c.unit));
        EXPECT_EQ(GetAntibioticClassColor(id), QString::fromLatin1(c.colour));
        EXPECT_DOUBLE_EQ(GetMDRPDrugPrice(id).toDouble(), c.mdrp);
        EXPECT_EQ(IsMDRP(id), c.isMdrp);
        EXPECT_EQ(IsSeniorDiscounted(id), c.senior);
        EXPECT_EQ(IsVATExempt(id), c.vatExempt);
    }
    // A Null field or an unknown item gives a default-constructed Currency.
    EXPECT_EQ(GetFixedEmp(QStringLiteral("A1")), Currency::fromDouble(3.25));
    EXPECT_EQ(GetFixedEmp(QStringLiteral("ZZ")), Currency());
    // The fixed price and charge come from A1's stock row at location 20.
    EXPECT_EQ(GetFixedPrice(QStringLiteral("A1")), Currency::fromDouble(5));
    EXPECT_EQ(GetFixedCharge(QStringLiteral("A1")), Currency::fromDouble(6));
    EXPECT_EQ(GetFixedPrice(QStringLiteral("B1")), Currency());
    EXPECT_EQ(GetFixedCharge(QStringLiteral("ZZ")), Currency());
}

TEST_F(Lookups, FindingTheItemPassesUnknownTextThrough) {
    const struct {
        const char *text, *byBarcode, *byGeneric;
    } cases[] = {
        {"", "", ""},
        {"4800001", "A1", "4800001"},
        {"G2", "G2", "M1"},
        {"A1", "A1", "A1"},          // a typed item id comes back unchanged
        {"x' OR '1'='1", "x' OR '1'='1", "x' OR '1'='1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Each lookup returns the item id it finds and otherwise the typed text unchanged. A
        // barcode maps to A1 through the barcode lookup, the generic id G2 maps to M1, and text
        // containing quotes comes back as typed.
        EXPECT_EQ(GetItemIDByBarcode(QString::fromLatin1(c.text)), QString::fromLatin1(c.byBarcode));
        EXPECT_EQ(GetItemIDByGeneric(QString::fromLatin1(c.text)), QString::fromLatin1(c.byGeneric));
    }
}

TEST_F(Lookups, DuplicateLabelsDiscountsAndAmounts) {
    // Another item already prints "MORPHINE10MG"; the item's own label is no duplicate.
    EXPECT_TRUE(IsDuplicateBarcode(QStringLiteral("A1"), QStringLiteral(" MORPHINE10MG ")));
    // The item id is trimmed too, so " M1" still excludes M1's own label.
    EXPECT_FALSE(IsDuplicateBarcode(QStringLiteral(" M1"), QStringLiteral("MORPHINE10MG")));
    // A label with an apostrophe matches nothing.
    EXPECT_FALSE(IsDuplicateBarcode(QStringLiteral("A1"), QStringLiteral("CHILDREN'S SYRUP")));
    conn().execute(QStringLiteral("DROP TABLE tbInvMaster"));
    EXPECT_THROW(IsDuplicateBarcode(QStringLiteral("A1"), QStringLiteral("X")), std::exception);  // no trap of its own
}

TEST_F(Lookups, PercentagesCardsAndSlipAmounts) {
    // Kinds 1 and 2 read the senior and cash-employee discounts (20 and 10), kind 3 reads a Null
    // column as 0, and kind 4 raises AppError.
    EXPECT_DOUBLE_EQ(GetDiscountPercentage(1), 20);
    EXPECT_DOUBLE_EQ(GetDiscountPercentage(2), 10);
    EXPECT_DOUBLE_EQ(GetDiscountPercentage(3), 0);  // Null percentage
    EXPECT_THROW(GetDiscountPercentage(4), AppError);
    // The card discount of 15 applies only to the card's type together with item A1, and any other
    // item or an unknown card gives 0.
    EXPECT_DOUBLE_EQ(GetDiscountInfo(QStringLiteral("C-1"), QStringLiteral("A1"), QStringLiteral("1")), 15);
    EXPECT_DOUBLE_EQ(GetDiscountInfo(QStringLiteral("C-1"), QStringLiteral("B1"), QStringLiteral("1")), 0);
    EXPECT_DOUBLE_EQ(GetDiscountInfo(QStringLiteral("C-9"), QStringLiteral("A1"), QStringLiteral("1")), 0);
    // This month's purchases only.
    EXPECT_DOUBLE_EQ(CountPurchasedItem(QStringLiteral("C-1"), QStringLiteral("A1"), QStringLiteral("1")), 5);
    EXPECT_DOUBLE_EQ(CountPurchasedItem(QStringLiteral("C-1"), QStringLiteral("B1"), QStringLiteral("1")), 0);
    // The amount is charges less credits on the stock card: 100 under PH minus 30.25 under PC
    // gives "69.75", and an item with nothing on file gives "0".
    EXPECT_EQ(GetActualAmount(QStringLiteral("S1"), QStringLiteral("A1")), QStringLiteral("69.75"));
    EXPECT_EQ(GetActualAmount(QStringLiteral("S1"), QStringLiteral("B1")), QStringLiteral("0"));

    // Without a hospital-info row the percentage reads 0 instead of failing.
    conn().execute(QStringLiteral("DELETE FROM PATIENT_DATA.tbHospitalInfo"));
    EXPECT_DOUBLE_EQ(GetDiscountPercentage(1), 0);
}

TEST_F(Lookups, GsisAmountFollowsTheDispensingLocation) {
    // The amount comes from the stock row at the current gLocationID: 7.5 at 20, 8 at 21, and zero
    // at 30, where no row exists.
    EXPECT_EQ(GetGSISAmount(QStringLiteral("A1")), Currency::fromDouble(7.5));
    mdlMain.gLocationID = QStringLiteral("21");
    EXPECT_EQ(GetGSISAmount(QStringLiteral("A1")), Currency::fromDouble(8));
    mdlMain.gLocationID = QStringLiteral("30");
    EXPECT_EQ(GetGSISAmount(QStringLiteral("A1")), Currency());
}

TEST_F(Lookups, PdeaQueryTakesAppendedConditions) {
    // Stock on hand is placed at location 20 for M1, R1 and X1, and at location 21 for L1.
    conn().execute(QStringLiteral("INSERT INTO tbInvent (ItemID, LocationID, OnHand) VALUES ('M1', '20', 4), ('R1', '20', 1), "
                                  "('X1', '20', 9), ('L1', '21', 2)"));
    // The query text ends in its condition list, so callers append " AND ..." or an ORDER BY
    // directly, using b as the item-master alias.
    const QString sql = GetPDEASQL();
    ASSERT_FALSE(sql.isEmpty());
    db::Recordset all = conn().query(sql + QStringLiteral(" ORDER BY b.ItemName"));
    QStringList items;
    for (all.MoveFirst(); !all.EOF_(); all.MoveNext()) items << all.text(QStringLiteral("ItemID"));
    EXPECT_EQ(items, (QStringList{QStringLiteral("R1"), QStringLiteral("M1")}));  // main pharmacy only; "SEPARATE" is not regulated
    // Appended conditions can carry bound parameters.
    const db::Recordset one = conn().query(sql + QStringLiteral(" AND b.ItemID = ?"), {QStringLiteral("M1")});
    EXPECT_EQ(one.RecordCount(), 1);
}

TEST_F(Lookups, AccountPriceKindsAndRounding) {
    const struct {
        const char* id;
        const char* hmoClass;
        bool va, torvena;
    } patients[] = {
        {"1001", "HMO", true, true},
        {"1002", "", false, false},   // class "p" and account "va": exact comparisons
        {"1003", "", false, false},   // Null class; account "VA " with a trailing space
        {"501B", "", true, false},    // an out-patient number reads the out-patient table
        {"502B", "", false, false},
        {"9999", "", false, false},   // unknown everywhere
    };
    for (const auto& p : patients) {
        SCOPED_TRACE(p.id);
        const QString id = QString::fromLatin1(p.id);
        // Class "P" maps to "HMO", while lower-case "p", a Null class and an unknown id map to
        // empty text.
        EXPECT_EQ(GetHMOClass(id), QString::fromLatin1(p.hmoClass));
        EXPECT_EQ(IsVAPatient(id), p.va);
        EXPECT_EQ(IsTorvenaPatient(id), p.torvena);
    }
    EXPECT_TRUE(IsTorvenaPatient(QStringLiteral("  1001 ")));  // trimmed

    const QString a1 = QStringLiteral("A1"), loc = QStringLiteral("20");
    mdlMain.gInvSwitch104 = true;
    // With switch 104 on, the admission number uses the in-patient mark-up 12.3456, rounded to
    // 12.35, and 501B from the out-patient table uses the out-patient mark-up 7.
    EXPECT_DOUBLE_EQ(GetHMOPrice(a1, QStringLiteral("123456"), loc).toDouble(), 12.35);  // admission number: in-patient mark-up
    EXPECT_DOUBLE_EQ(GetHMOPrice(a1, QStringLiteral("501B"), loc).toDouble(), 7);        // out-patient mark-up
    EXPECT_DOUBLE_EQ(GetHMOPrice(a1, QStringLiteral("123456"), QStringLiteral("21")).toDouble(), 0);  // Null price
    EXPECT_DOUBLE_EQ(GetHMOPrice(QStringLiteral("B1"), QStringLiteral("501B"), QStringLiteral("99")).toDouble(), 0);  // no stock row
    mdlMain.gInvSwitch104 = false;
    EXPECT_DOUBLE_EQ(GetHMOPrice(a1, QStringLiteral("123456"), loc).toDouble(), 10);  // the procedure's list price, patient unused
    EXPECT_DOUBLE_EQ(GetHMOPrice(a1, QString(), QStringLiteral("21")).toDouble(), 50);  // no HMO price: the selling price
    // The VA price of 4.444 rounds to 4.44, and an unknown item gives 0.
    EXPECT_DOUBLE_EQ(GetVAPrice(QStringLiteral("1001"), a1, loc).toDouble(), 4.44);
    EXPECT_DOUBLE_EQ(GetVAPrice(QStringLiteral("1001"), QStringLiteral("ZZ"), loc).toDouble(), 0);
    EXPECT_DOUBLE_EQ(GetTorvenaPrice(a1, loc).toDouble(), 2);
    EXPECT_DOUBLE_EQ(GetTorvenaPrice(QStringLiteral("ZZ"), loc).toDouble(), 0);
    // None of the price lookups above shows a box.
    EXPECT_TRUE(messages->boxes().empty());
}

TEST_F(Lookups, AFailedPriceLookupIsNeverAZeroPrice) {
    // With the stock table dropped, the price functions throw instead of returning 0, and they
    // show no box.
    conn().execute(QStringLiteral("DROP TABLE tbInvent"));
    mdlMain.gInvSwitch104 = true;
    EXPECT_THROW(GetHMOPrice(QStringLiteral("A1"), QStringLiteral("1001"), QStringLiteral("20")), std::exception);
    EXPECT_THROW(GetVAPrice(QStringLiteral("1001"), QStringLiteral("A1"), QStringLiteral("20")), std::exception);
    EXPECT_TRUE(messages->boxes().empty());

    // The VA test keeps its own trap: the message, then "not a VA patient".
    conn().execute(QStringLiteral("DROP TABLE PATIENT_DATA.tbPatient"));
    EXPECT_FALSE(IsVAPatient(QStringLiteral("1001")));
    ASSERT_EQ(messages->boxes().size(), 1u);
    EXPECT_EQ(messages->boxes()[0].title, QStringLiteral("Rivanta"));
}

// The item grid of the entry windows: header row, then one item per line in column 1.
class S2Grid {
public:
    // Row 0 is left as the header, and items go into column 1 from row 1, the column
    // ValidateS2License is told to read.
    explicit S2Grid(const QStringList& items) {
        grid.setCols(3);
        grid.setRows(static_cast<int>(items.size()) + 1);
        for (int r = 0; r < items.size(); ++r) grid.setTextMatrix(r + 1, 1, items[r]);
    }
    FlexGrid grid;
};

TEST_F(Lookups, LicenceCheckLooksAtEveryLine) {
    const struct {
        QStringList items;
        const char* doctor;
        bool ok;
        const char* why;
    } cases[] = {
        {{"A1", "M1", ""}, "D1", true, "licence expires later today"},
        {{"A1", "M1", ""}, "D2", false, "licence expired earlier today"},
        {{"A1", "", "M1"}, "D2", false, "a regulated drug below an empty line is still checked"},
        {{"A1", "B1"}, "", true, "no regulated drug: no doctor needed"},
        {{"R1"}, "D3", false, "Null S2 number"},
        {{"R1"}, "D4", false, "empty S2 number"},
        {{"R1"}, "NOBODY", false, "doctor not on file"},
        {{"L1"}, "D2", false, "the phrase in lower case counts under the hospital collation"},
        {{"X1"}, "D2", true, "the two words apart are no regulated drug"},
        {{"  ", "M1"}, "D1", true, "a cell of spaces is an unknown item, not the end"},
        {{}, "D2", true, "header only"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        S2Grid g(c.items);
        // Validation fails only when some line holds a regulated drug and the doctor lacks a
        // non-empty S2 number that expires after the fixed 9:30 clock. D1, expiring at 17:00,
        // passes; D2, expiring at 08:00, fails.
        EXPECT_EQ(ValidateS2License(QString::fromLatin1(c.doctor), g.grid, 1), c.ok);
    }
    EXPECT_TRUE(IsRegulatedDrug(QStringLiteral("M1")));
    EXPECT_FALSE(IsRegulatedDrug(QStringLiteral("A1")));
    EXPECT_TRUE(HasValidS2Number(QStringLiteral("D1")));

    // An empty grid, and a grid of empty lines, ask nothing of the database.
    conn().execute(QStringLiteral("DROP TABLE tbInvMaster"));
    // With tbInvMaster gone, grids holding no item text still pass, so blank lines are skipped
    // before any query is made.
    S2Grid header({}), blanks({QString(), QString()});
    EXPECT_TRUE(ValidateS2License(QStringLiteral("D2"), header.grid, 1));
    EXPECT_TRUE(ValidateS2License(QStringLiteral("D2"), blanks.grid, 1));
    S2Grid one({QStringLiteral("A1")});
    EXPECT_THROW(ValidateS2License(QStringLiteral("D2"), one.grid, 1), std::exception);  // errors reach the caller
}

}  // namespace
