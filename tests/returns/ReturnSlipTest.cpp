/*
 * Runs one charge slip from posting through return, adjustment, printed slips and the posted list.
 * SetUp opens the charge window fixture, registers the posted windows and drug look-ups, and fixes
 * location 20. `onHand`, `charge` and `document` all use that location, so stock read before and
 * after each step compares the same row. `charge` posts the slip that later documents credit, and
 * `document` builds a return or adjustment of one line against it.
 */
#include "ChargeWindowFixture.h"
#include "charging/DocumentPoster.h"
#include "charging/ReturnPosting.h"
#include "platform/AppError.h"
#include "posted/PostedList.h"
#include "returns/ReturnSlip.h"
#include "posted/PostedWindows.h"
#include "session/CurrentSession.h"
#include <QLabel>

using namespace rv;

namespace {

using rvtest::pdfPath;
using rvtest::pdfText;

// Serves as the patient's IdNum and as the series key of the charge document.
const QString kPatient = QStringLiteral("2026000101");

class ReturnSlip : public ChargeWindowTest {
protected:
    void SetUp() override {
        ChargeWindowTest::SetUp();
        open();
        registerPostedWindows();
        useDrugLookUps();
        mdlMain.gLocationID = QStringLiteral("20");
    }
    // Reads stock at location 20 only, the location every posted line carries.
    double onHand(const char* item) {
        return conn().scalar(QStringLiteral("SELECT OnHand FROM tbInvent WHERE ItemID = ? AND LocationID = '20'"), {QString::fromLatin1(item)})
            .toDouble();
    }
    // A charge of `qty` units as the in-patient charge window posts it.
    QString charge(const char* item, double qty, double unit) {
        PostingLine l;
        l.card.HospNum = QStringLiteral("H0001");
        l.card.IdNum = kPatient;
        l.card.ItemID = QString::fromLatin1(item);
        l.card.Quantity = qty;
        l.card.Amount = Currency::fromDouble(qty * unit);
        l.card.LocationID = QStringLiteral("20");
        l.card.RevenueID = l.card.SummaryCode = QStringLiteral("PH");
        l.card.RoomID = QStringLiteral("201");
        PostingDocument d;
        d.session = currentSession();
        d.seriesKey = kPatient;
        d.lines = {l};
        // Posts under the charge-slip series with only the stock-card step listed; the returned
        // number is the slip that later documents reference.
        return DocumentPoster(PostingPolicy{PostingPolicy::Series::ChargeSlip, {}, {PostingPolicy::Step::StockCard}, {}}).post(d).number;
    }
    ReturnDocumentInput document(ReturnMode mode, const QString& slip, const char* item, double qty) {
        ReturnDocumentInput d;
        d.session = currentSession();
        d.mode = mode;
        d.patientId = kPatient;
        d.hospitalNumber = QStringLiteral("H0001");
        d.roomId = QStringLiteral("201");
        d.doctorCode = QStringLiteral("D001");
        d.remarks = QStringLiteral("UNUSED, PATIENT'S REQUEST");
        d.locationId = QStringLiteral("20");
        // A single line against the given slip; the third field is left empty.
        d.lines = {{slip, QString::fromLatin1(item), QString(), qty}};
        return d;
    }
};

TEST_F(ReturnSlip, FromAPostedChargeToThePrintedCreditMemoWithStockBack) {
    const double before = onHand("10002");
    const QString slip = charge("10002", 5, 12.75);
    ASSERT_FALSE(slip.isEmpty());
    EXPECT_DOUBLE_EQ(onHand("10002"), before - 5);

    const ReturnPostResult r = PostReturnDocument(document(ReturnMode::Return, slip, "10002", 2));
    ASSERT_TRUE(r.posted);
    // The slip charged 5 x 12.75 = 63.75, so 2 units credit 2 x 12.75 = 25.50, which `toString`
    // shows without the trailing zero.
    EXPECT_EQ(r.total.toString(), QStringLiteral("25.5"));
    // The charge took 5 and the return puts 2 back, leaving 3 out.
    EXPECT_DOUBLE_EQ(onHand("10002"), before - 3);

    ReturnSlipArgs a;
    a.number = r.number;
    a.name = QStringLiteral("DELA PAZ, ROSARIO M");
    a.idNum = kPatient;
    a.room = QStringLiteral("201");
    a.hospitalNumber = QStringLiteral("H0001");
    a.remarks = QStringLiteral("UNUSED, PATIENT'S REQUEST");
    EXPECT_EQ(PrintReturnSlip(a).copies, 1);
    const QString text = pdfText(pdfPath(QStringLiteral("CreditMemo_") + r.number));
    EXPECT_TRUE(text.contains(QStringLiteral("CREDIT MEMO"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Reprint")));
    EXPECT_TRUE(text.contains(r.number));
    EXPECT_TRUE(text.contains(QStringLiteral("DELA PAZ, ROSARIO M")));
    EXPECT_TRUE(text.contains(slip));
    // The printed memo shows two decimals, unlike `r.total.toString()`.
    EXPECT_TRUE(text.contains(QStringLiteral("25.50")));
    EXPECT_TRUE(text.contains(QStringLiteral("PATIENT'S REQUEST")));
    EXPECT_TRUE(text.contains(QStringLiteral("ANNA REYES")));

    // An adjustment of the same slip prints its own slip and leaves the stock as it is.
    const ReturnPostResult adj = PostReturnDocument(document(ReturnMode::Adjustment, slip, "10002", 1));
    ASSERT_TRUE(adj.posted);
    // The adjustment leaves stock at its level after the return.
    EXPECT_DOUBLE_EQ(onHand("10002"), before - 3);
    a.mode = ReturnMode::Adjustment;
    a.number = adj.number;
    EXPECT_EQ(PrintReturnSlip(a).copies, 1);
    // One adjusted unit at the slip's 12.75 per unit.
    EXPECT_TRUE(pdfText(pdfPath(QStringLiteral("AdjustmentSlip_") + adj.number)).contains(QStringLiteral("12.75")));

    // The posted list: 63.75 charged, 25.50 returned, 12.75 adjusted, 25.50 left.
    frmListPosted list;
    list.IDNum = kPatient;
    list.Form_Load();
    // Dereferences the found label directly, so a renamed or missing label crashes the test rather
    // than failing it.
    auto label = [&](const char* n) { return list.findChild<QLabel*>(QString::fromLatin1(n))->text(); };
    EXPECT_EQ(label("lblTotalPosted"), QStringLiteral("63.75"));
    EXPECT_EQ(label("lblTotalReturn"), QStringLiteral("25.50"));
    EXPECT_EQ(label("lblAdjusted"), QStringLiteral("12.75"));
    EXPECT_EQ(label("lblTotal"), QStringLiteral("25.50"));
    // References are listed in posting order: the charge slip, the credit memo, then the
    // adjustment slip. After 2 returned and 1 adjusted, 2 of the 5 remain, so a return of 3 must
    // throw.
    EXPECT_EQ(col(*list.grid(), PostedList::colRef), (QStringList{slip, r.number, adj.number}));

    // Nothing more than is left may come back.
    EXPECT_THROW(PostReturnDocument(document(ReturnMode::Return, slip, "10002", 3)), AppError);
}

}  // namespace
