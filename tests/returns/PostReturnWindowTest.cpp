// The window of a station's return request on the demo hospital: the request loaded with its patient,
// the quantity kept within what was issued, a line taken out, the credit memo posted, stamped and printed,
// and the whole request cancelled.
#include "ChargeWindowFixture.h"
#include "RealKeys.h"
#include "charging/DocumentPoster.h"
#include "components/libOPD.h"
#include "components/libPatient.h"
#include "returns/frmPostReturn.h"
#include "session/CurrentSession.h"
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace rv;
using rvtest::pdfPath;
using rvtest::pdfText;

namespace {

const QString kPatient = QStringLiteral("2026000101");
const QString kRequest = QStringLiteral("RQ-501");

class PostReturnWindow : public ChargeWindowTest {
protected:
    void SetUp() override {
        ChargeWindowTest::SetUp();
        open();
        useDrugLookUps();
        mdlMain.gPatient = component<libPatient::Patient>();
        mdlMain.gOPDPatient = component<libOPD::OPDPatient>();
        mdlMain.gLocationID = QStringLiteral("20");
        // 5 of 10002 at 12.75 and 3 of 10001 charged; the station sends back 2 and 1 of them.
        slip_ = charge("10002", 5, 12.75);
        other_ = charge("10001", 3, 3.5);
        request(slip_, "10002", 5, 2, 25.5);
        request(other_, "10001", 3, 1, 3.5);
    }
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
        return DocumentPoster(PostingPolicy{PostingPolicy::Series::ChargeSlip, {}, {PostingPolicy::Step::StockCard}, {}}).post(d).number;
    }
    void request(const QString& slip, const char* item, double issued, double returned, double amount, const QString& number = kRequest) {
        conn().execute(QStringLiteral("INSERT INTO tbPharmaCommunication (IDNum, HospNum, ChargeSlip, ItemID, RevenueID, CreditMemo, QtyIssued, "
                                      "QtyReturned, Amount, isPosted, RecordStatus, RequestBy, Remarks) "
                                      "VALUES (?, 'H0001', ?, ?, 'PC', ?, ?, ?, ?, 0, '', '1001', 'UNUSED')"),
                       {kPatient, slip, QString::fromLatin1(item), number, issued, returned, amount});
    }
    std::unique_ptr<frmPostReturn> window() {
        auto w = std::make_unique<frmPostReturn>();
        w->IDNum = kPatient;
        w->HospNum = QStringLiteral("H0001");
        w->CMSlip = kRequest;
        w->PatientName = QStringLiteral("DELA CRUZ, JUAN");
        w->Form_Load();
        w->show();  // the cell editor opens only over a shown grid
        return w;
    }
    static int rowOf(frmPostReturn& w, const char* item) {
        for (int r = 1; r <= w.entry().lineCount(); ++r)
            if (w.cell(r, frmPostReturn::colCode) == QLatin1String(item)) return r;
        return 0;
    }
    static bool type(frmPostReturn& w, int row, const QString& text) {
        FlexGrid& g = *w.grid();
        g.setCurrentIndex(g.matrix()->index(row - 1, frmPostReturn::colQty));
        w.entry().openEditor();
        if (!w.entry().editor().isOpen()) return false;
        w.entry().editor().setText(text);
        return w.entry().commit();
    }
    static QString text(QWidget& w, const char* name) { return w.findChild<QLineEdit*>(QString::fromLatin1(name))->text(); }
    static QPlainTextEdit* remarks(QWidget& w) { return w.findChild<QPlainTextEdit*>(QStringLiteral("txtRemarks")); }
    double onHand(const char* item) {
        return conn().scalar(QStringLiteral("SELECT OnHand FROM tbInvent WHERE ItemID = ? AND LocationID = '20'"), {QString::fromLatin1(item)})
            .toDouble();
    }
    QString slip_, other_;
};

}  // namespace

// From the console's row to the printed credit memo: the request's lines and remarks are shown, a quantity
// above what was issued is refused, one line is taken out, and Print & Save posts the other under the
// request's number, stamps its row, deletes the one taken out, puts the units back and prints the memo.
TEST_F(PostReturnWindow, RequestPostedAsACreditMemoAndPrinted) {
    const double before = onHand("10002");
    auto w = window();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Post Return"));
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("lblPatientType"))->text(), QStringLiteral("IN PATIENT"));
    EXPECT_EQ(text(*w, "txtCMSlip"), kRequest);
    EXPECT_EQ(remarks(*w)->toPlainText(), QStringLiteral("UNUSED"));
    EXPECT_FALSE(w->patInfo(4).trimmed().isEmpty());  // the room, from the patient
    const int row = rowOf(*w, "10002"), out = rowOf(*w, "10001");
    ASSERT_GT(row, 0);
    ASSERT_GT(out, 0);
    EXPECT_EQ(w->cell(row, frmPostReturn::colSlip), slip_);
    EXPECT_EQ(w->cell(row, frmPostReturn::colIssued), QStringLiteral("5"));
    EXPECT_EQ(w->cell(row, frmPostReturn::colQty), QStringLiteral("2"));
    // Money shows two decimals, as loaded and after every change.
    EXPECT_EQ(w->cell(row, frmPostReturn::colAmount), QStringLiteral("25.50"));
    EXPECT_EQ(w->cell(out, frmPostReturn::colAmount), QStringLiteral("3.50"));
    EXPECT_EQ(text(*w, "txtTotal"), QStringLiteral("29.00"));

    struct Case {
        const char* typed;
        bool accepted;
        const char* qty;
        const char* amount;
    };
    // Above the request's 2 is fine up to the 5 issued; no zero, no fraction, nothing above the issue.
    // Only plain digits: a text that reads as a number but is not the one shown is refused too.
    const Case cases[] = {{"6", false, "2", "25.50"},          {"0", false, "2", "25.50"},        {"2.5", false, "2", "25.50"},
                          {"1,000", false, "2", "25.50"},      {"1 OR 1=1", false, "2", "25.50"}, {"1\u200F0", false, "2", "25.50"},
                          {"1\u0661", false, "2", "25.50"},   {"4", true, "4", "51.00"},         {"3", true, "3", "38.25"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf8(c.typed).toStdString());
        messages->clear();
        EXPECT_EQ(type(*w, row, QString::fromUtf8(c.typed)), c.accepted);
        EXPECT_EQ(messages->shown(QStringLiteral("Invalid Qty")), !c.accepted);
        EXPECT_EQ(w->cell(row, frmPostReturn::colQty), QString::fromLatin1(c.qty));
        EXPECT_EQ(w->cell(row, frmPostReturn::colAmount), QString::fromLatin1(c.amount));
    }
    EXPECT_EQ(text(*w, "txtTotal"), QStringLiteral("41.75"));

    // An accepted quantity moves the editor down to the next line's quantity; after the last line the
    // remarks come next, and a refused one keeps the editor where it was.
    const int first = std::min(row, out), last = std::max(row, out);
    const QString lastQty = w->cell(last, frmPostReturn::colQty);
    ASSERT_TRUE(type(*w, first, w->cell(first, frmPostReturn::colQty)));
    EXPECT_TRUE(w->entry().editor().isOpen());
    EXPECT_EQ(w->entry().editor().row(), last);
    EXPECT_EQ(w->entry().editor().col(), int(frmPostReturn::colQty));
    EXPECT_FALSE(type(*w, last, QStringLiteral("9")));
    EXPECT_EQ(w->entry().editor().row(), last);
    ASSERT_TRUE(type(*w, last, lastQty));
    EXPECT_FALSE(w->entry().editor().isOpen());
    EXPECT_EQ(w->focusWidget(), remarks(*w));
    EXPECT_EQ(text(*w, "txtTotal"), QStringLiteral("41.75"));

    w->grid()->setCurrentIndex(w->grid()->matrix()->index(out - 1, frmPostReturn::colCode));
    w->cmdRemoveItem_Click();  // OK to "Delete this item?"
    EXPECT_TRUE(w->BlankRow(out));
    EXPECT_EQ(text(*w, "txtTotal"), QStringLiteral("38.25"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbPharmaCommunication WHERE CreditMemo = ?"), {kRequest}), 2);  // nothing written yet

    remarks(*w)->setPlainText(QStringLiteral("PATIENT'S REQUEST"));
    messages->clear();
    w->cmdPrintSave_Click();
    EXPECT_TRUE(messages->shown(QStringLiteral("Save Entries?")));
    EXPECT_TRUE(messages->shown(QStringLiteral("1 line(s) taken out of the request were deleted.")));
    ASSERT_EQ(w->lastDocument(), kRequest) << messages->texts().join(u'|').toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbPharmaCommunication WHERE CreditMemo = ? AND ChargeSlip = ? AND ItemID = '10002' "
                                   "AND isPosted = 1 AND RecordStatus = 'C' AND ProcessBy = '1001' AND ProcessDate IS NOT NULL"),
                    {kRequest, slip_}),
              1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbPharmaCommunication WHERE ItemID = '10001' AND ChargeSlip = ?"), {other_}), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE CreditMemoNum = ? AND RefNum = ? AND Quantity = 3 "
                                   "AND Amount = 38.25 AND SummaryCode = 'PC' AND Remarks = 'PATIENT''S REQUEST'"),
                    {kRequest, slip_}),
              1);
    EXPECT_DOUBLE_EQ(onHand("10002"), before + 3);
    // The memo's print line carries the remarks, which the memo prints beside the line.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbPharmaCMPrint WHERE RefNum = ? AND Remarks = 'PATIENT''S REQUEST'"), {kRequest}), 1);
    EXPECT_TRUE(pdfText(pdfPath(QStringLiteral("CreditMemo_") + kRequest)).contains(QStringLiteral("38.25")));
    EXPECT_FALSE(w->isVisible());
}

// Refused saves write nothing and keep the window; Cancel Request asks first, then deletes the pending
// rows of this request only and closes.
TEST_F(PostReturnWindow, RefusedSavesAndCancelledRequest) {
    request(slip_, "10002", 5, 1, 12.75, QStringLiteral("RQ-999"));  // another request of the patient
    const int cards = count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard"));
    auto w = window();
    struct Case {
        const char* remarks;
        int answer;           // the answer to "Save Entries?"
        const char* message;
    };
    const Case cases[] = {{"", vbOK, "Input remarks!"}, {"RETURNED", vbCancel, "Save Entries?"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        remarks(*w)->setPlainText(QString::fromLatin1(c.remarks));
        messages->clear();
        messages->answer(c.answer);
        w->cmdSave_Click();
        EXPECT_TRUE(messages->shown(QString::fromLatin1(c.message)));
        EXPECT_TRUE(w->lastDocument().isEmpty());
        EXPECT_TRUE(w->isVisible());
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard")), cards);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbPharmaCommunication WHERE CreditMemo = ? AND isPosted = 0"), {kRequest}), 2);

    messages->clear();
    messages->answer(vbCancel);
    w->cmdClearRow_Click();
    EXPECT_TRUE(messages->shown(QStringLiteral("Cancel whole request?")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbPharmaCommunication WHERE CreditMemo = ?"), {kRequest}), 2);
    EXPECT_TRUE(w->isVisible());
    w->cmdClearRow_Click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbPharmaCommunication WHERE CreditMemo = ?"), {kRequest}), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbPharmaCommunication WHERE CreditMemo = 'RQ-999'")), 1);
    EXPECT_FALSE(w->isVisible());
}

// A line the patient has nothing left to return of is marked and its row deleted; the rest posts.
TEST_F(PostReturnWindow, AnAlreadyReturnedLineLeavesTheRequest) {
    conn().execute(QStringLiteral("INSERT INTO tbInvStockCard (SummaryCode, IdNum, ItemID, RefNum, Quantity, Amount, PostOrReturn, CreditMemoNum, "
                                  "LocationID) VALUES ('PC', ?, '10001', ?, 3, 10.5, 2, 'CM-OLD', '20')"),
                   {kPatient, other_});
    auto w = window();
    w->cmdSave_Click();
    EXPECT_TRUE(messages->shown(QStringLiteral("Some items are already returned.")));
    ASSERT_EQ(w->lastDocument(), kRequest) << messages->texts().join(u'|').toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbPharmaCommunication WHERE ItemID = '10001'")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE CreditMemoNum = ?"), {kRequest}), 1);
}

// The station sends back the last unit of a line of 7 charged 80.33, 6 of which came back earlier for 68.88:
// the window shows the 11.45 that is left of the charge, which is what the save credits (not 80.33 / 7).
TEST_F(PostReturnWindow, TheLastUnitShowsWhatIsLeftOfTheCharge) {
    const QString slip = charge("10004", 7, 80.33 / 7);
    conn().execute(QStringLiteral("INSERT INTO tbInvStockCard (IdNum, HospNum, RefNum, ItemID, Quantity, Amount, PostOrReturn, SummaryCode, "
                                  "RevenueID, CreditMemoNum, LocationID) VALUES (?, 'H0001', ?, '10004', 6, 68.88, 2, 'PC', 'PC', 'CM-EARLIER', '20')"),
                   {kPatient, slip});
    request(slip, "10004", 7, 1, 11.48, QStringLiteral("RQ-LAST"));
    auto w = std::make_unique<frmPostReturn>();
    w->IDNum = kPatient;
    w->HospNum = QStringLiteral("H0001");
    w->CMSlip = QStringLiteral("RQ-LAST");
    w->PatientName = QStringLiteral("DELA CRUZ, JUAN");
    w->Form_Load();
    w->show();
    const int row = rowOf(*w, "10004");
    ASSERT_GT(row, 0);
    ASSERT_TRUE(type(*w, row, QStringLiteral("1"))) << messages->texts().join(u'|').toStdString();
    EXPECT_EQ(w->cell(row, frmPostReturn::colAmount), QStringLiteral("11.45"));
    remarks(*w)->setPlainText(QStringLiteral("UNUSED"));
    messages->answer(vbOK);
    w->cmdSave_Click();
    ASSERT_FALSE(w->lastDocument().isEmpty()) << messages->texts().join(u'|').toStdString();
    EXPECT_EQ(Currency::fromVariant(conn().scalar(QStringLiteral("SELECT SUM(Amount) FROM tbInvStockCard WHERE CreditMemoNum = ?"),
                                                  {w->lastDocument()}))
                  .toString(),
              Currency::fromString(QStringLiteral("11.45")).toString());
}

// A quantity typed with keys over the station's 2 and never confirmed: Print & Save clicked at once posts it;
// a click in the remarks first puts the cell back, and the station's 2 is posted; 6 (more than the 5 issued)
// is refused in the window's words at the save, with nothing written.
TEST_F(PostReturnWindow, AQuantityTypedWithoutEnterIsPostedAsShownOrRefused) {
    struct Case {
        const char* typed;
        bool remarksFirst;
        int posted;  // 0: nothing
    };
    for (const Case& c : {Case{"1", false, 1}, Case{"1", true, 2}, Case{"6", false, 0}}) {
        SCOPED_TRACE(std::string(c.typed) + (c.remarksFirst ? " remarks first" : ""));
        TearDown();
        SetUp();
        auto w = window();
        ASSERT_TRUE(rvtest::activate(*w));
        const int row = rowOf(*w, "10002");
        ASSERT_GT(row, 0);
        rvtest::clickCell(*w->grid(), row, frmPostReturn::colQty);
        ASSERT_TRUE(w->entry().editor().isOpen());
        rvtest::typeKeys(*w, QString::fromLatin1(c.typed));
        if (c.remarksFirst) {
            rvtest::clickOn(remarks(*w)->viewport());
            EXPECT_EQ(w->cell(row, frmPostReturn::colQty), QStringLiteral("2"));
        }
        messages->clear();
        rvtest::clickOn(w->findChild<QPushButton*>(QStringLiteral("cmdPrintSave")));
        const QString posted = QStringLiteral("SELECT COALESCE(SUM(Quantity), 0) FROM tbInvStockCard WHERE CreditMemoNum = ? AND ItemID = '10002'");
        if (c.posted > 0) {
            ASSERT_EQ(w->lastDocument(), kRequest) << messages->texts().join(u'|').toStdString();
            EXPECT_EQ(count(posted, {kRequest}), c.posted);
        } else {
            EXPECT_TRUE(w->lastDocument().isEmpty());
            EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Invalid Qty")});
            EXPECT_EQ(count(posted, {kRequest}), 0);
        }
    }
}
