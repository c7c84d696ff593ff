// Every box a person types money, a rate or a mark-up into reads the text one way: the same typed texts
// against each box, through its window. A box shows what it took, at the decimals it keeps; no box takes
// a negative amount, rate or mark-up, so no typed value prices a line below zero.
#include "entry/OutPatientFixture.h"
#include "cash/CashWindows.h"
#include "cash/frmCashEntry.h"
#include "cash/frmBuildDiscount.h"
#include "cash/frmEntryCash.h"
#include "cash/frmSISequence.h"
#include "common/clsPharmaSwitches.h"
#include "components/libOptions.h"
#include "components/libAdmissionList.h"
#include "entry/frmEmployee.h"
#include "entry/frmEntryMarkup.h"
#include "entrykit/frmPriceInOut.h"
#include "session/frmOptions.h"
#include "PdfWorkstation.h"
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QRegularExpression>
#include <functional>
#include <map>

using namespace rv;

namespace {

// Fixture for the money-box test, built on the out-patient fixture whose messages, box, type and
// cell helpers the test uses; it adds three helpers of its own.
class MoneyBoxTest : public OutPatientFixture {
protected:
    // Sends a FocusOut event straight to the box, synchronously and without moving real focus, so
    // whatever the box does on losing focus runs as if the user had tabbed away.
    static void focusOut(QWidget* box) {
        QFocusEvent e(QEvent::FocusOut);
        QCoreApplication::sendEvent(box, &e);
    }
    // Types the item code first and then the quantity, so the quantity lands on a row that already
    // holds an item; a failed type ends only this helper, as a gtest fatal assertion returns from
    // the function it is in, and prints the messages shown so far.
    template <class W>
    void addCashRow(W& w, int row, const char* item, const char* qty) {
        ASSERT_TRUE(type(w, row, W::colCode, QString::fromLatin1(item))) << messages->texts().join(u'|').toStdString();
        ASSERT_TRUE(type(w, row, W::colQty, QString::fromLatin1(qty))) << messages->texts().join(u'|').toStdString();
    }
    // What the boxes said: the messages shown, or what the box took when it said nothing.
    QString said(const QString& took) const { return messages->texts().isEmpty() ? took : messages->texts().join(u'|'); }
};

}  // namespace

// Builds every box once, then runs each typed text through each box and compares one string per
// box; the windows held in sale, employee, assessment and invoice keep their state from one case
// to the next, while the Print, option, cash-rate, price and mark-up boxes get a fresh window on
// every call.
TEST_F(MoneyBoxTest, EveryMoneyBoxReadsTypedTextsOneWay) {
    registerCashWindows();
    start(QStringLiteral("SIRH"));
    const QString noCash = QStringLiteral("Please enter the cash tendered.");
    const QString shortCash = QStringLiteral("Amount is greater than tendered cash.");
    const QString overRate = QStringLiteral("Sorry, discount must not exceed 100%.");
    const QString noRate = QStringLiteral("Please enter the discount as a number from 0 to 100.");
    const QString otherRate = QStringLiteral("Sorry, the discount must be from 0% up to less than 100%.");
    const QString noPrice = QStringLiteral("Please enter valid amount.");
    // 1625.00 is the invoice built below: 500 of 10001 at 3.25.
    const QString aboveNet = QStringLiteral("Refund must be less than or equal to the current net amount (1625.00).");
    const QString noCashRate = QStringLiteral("Cash rate must be a number from 0 to 100.");
    const QString noMarkUp = QStringLiteral("The mark-up percentage must be a number.");
    const QString belowMarkUp = QStringLiteral("The mark-up percentage must not be below 0.");
    const QString noRefund = QStringLiteral("Refund must not be negative.");
    // The Refund box quotes the typed text back inside angle brackets, so its refusal differs per
    // text and is built from the text itself.
    auto notNumber = [](const char* t) { return QStringLiteral("<%1> is not a valid number.").arg(QString::fromUtf8(t)); };

    // The boxes, each in its window. Tendered cash on a 75.50 sale (six of 10002 at 11.50, two of 10001 at 3.25).
    auto cashSale = [&] {
        // A fresh sale on each call: the shared sale takes one, and the Print box takes a new one
        // per text so each receipt is posted from an untouched sale of 6 × 11.50 = 69.00 plus 2 ×
        // 3.25 = 6.50.
        auto w = std::make_unique<frmEntryCash>();
        w->Form_Load();
        w->show();
        addCashRow(*w, 1, "10002", "6");
        addCashRow(*w, 2, "10001", "2");
        // The total is checked here so a wrong price shows as one failed total rather than as
        // wrong change in every case below.
        EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("lblTotal"))->text(), QStringLiteral("75.50"));
        return w;
    };
    auto sale = cashSale();
    QLineEdit* cash = box(*sale, "txtCash");
    QLineEdit* other = box(*sale, "txtOtherDesc");
    // The employee's Discount box on a senior-discountable 7.00 line, which takes the rate in its price.
    auto employee = std::make_unique<frmEmployee>();
    employee->Form_Load();
    employee->show();
    // Queued before cmdHospNum_Click, so the answer is ready when that click asks its question.
    messages->answer(vbNo);  // not a fringe benefit
    box(*employee, "txtIDNum")->setText(QStringLiteral("500020B"));
    employee->cmdHospNum_Click();
    addRow(*employee, 1, QStringLiteral("10001"), QStringLiteral("Q6H"), QStringLiteral("2"));
    QLineEdit* discount = box(*employee, "txtDiscount");
    // The Cash Assessment's typed type-A percent on a 6.50 line (two of 10001), the cash discount class chosen.
    mdlMain.gPharmaOptDiscountType = false;
    auto assessment = std::make_unique<frmCashEntry>();
    assessment->Form_Load();
    assessment->show();
    addCashRow(*assessment, 1, "10001", "2");
    assessment->findChild<QCheckBox*>(QStringLiteral("chkTypeA"))->click();
    auto* classes = assessment->findChild<QComboBox*>(QStringLiteral("cboClass"));
    classes->setCurrentIndex(classes->findText(QStringLiteral("CZ-CASH DISCOUNT")));
    assessment->cboClass_Click();
    auto* percent = assessment->findChild<QComboBox*>(QStringLiteral("cmbA"));
    // setEditText needs an editable combo; if ticking type A and choosing the class did not leave
    // it editable and shown, the test stops here rather than failing every percent case.
    ASSERT_TRUE(percent->isEditable() && percent->isVisible());
    // The options' senior-citizen discount.
    auto options = std::make_shared<libOptions::clsOptions>();
    ASSERT_TRUE(options->InitConnection(hospital->connectionString()));
    mdlMain.gOptions = options;
    // The Refund box of a sales invoice of 1,625.00 (switch 24).
    conn().execute(QStringLiteral("DELETE FROM tbPharmaSwitch WHERE IDKey = '24'"));
    conn().execute(QStringLiteral("INSERT INTO tbPharmaSwitch (IDKey, KeyValue) VALUES ('24', 1)"));
    mdlMain.gPharmaSwitches->Load(conn());
    // The save at the end turns this number into slip SI000123.
    frmSISequence::setSISequenceNumber(QStringLiteral("000123"));
    mdlMain.gPharmaOptDiscountType = true;
    auto invoice = std::make_unique<frmCashEntry>();
    invoice->Form_Load();
    invoice->show();
    // 500 × 3.25 = 1,625.00, the net every refund below is taken from.
    addCashRow(*invoice, 1, "10001", "500");
    QLineEdit* refund = box(*invoice, "txtRefund");
    ASSERT_TRUE(refund->isVisible());
    // The mark-up boxes of the company medicines, in-patient (DELA PAZ) and out-patient (500003B): a line of
    // 10002 (list cost 8.90) entered after the mark-up is typed; what the box then shows (at most five
    // characters) and the unit price the line took.
    mdlMain.gAdmissionList = component<libAdmissionList::PatientList>();
    // Types the mark-up before the item so the line is priced with it; the unit price is list cost
    // × (1 + mark-up / 100) with the comma read as grouping, e.g. "1,250.00" is held as "1,250"
    // and 8.90 × 13.5 = 120.15.
    auto markedUp = [&](auto& w, const QString& t) {
        using W = std::remove_reference_t<decltype(w)>;
        QLineEdit* markUp = box(w, "txtMarkUp");
        markUp->setText(t);
        // Cleared after the mark-up is set and before the item is typed, so only what typing the
        // line shows is reported.
        messages->clear();
        const bool entered = type(w, 1, W::colCode, QStringLiteral("10002"));
        QString line = entered ? QStringLiteral("box ") + markUp->text() + QStringLiteral(" unit ") + w.cell(1, W::colUnit) : QString();
        // A box that warns and still takes the line reports both, the messages first and then "
        // and " with what it took; a refused line reports the messages alone.
        if (!messages->texts().isEmpty()) line = messages->texts().join(u'|') + (entered ? QStringLiteral(" and ") + line : QString());
        return line;
    };

    // One reader per box, keyed by the name each case uses; each takes the typed text and returns
    // the messages shown or, when there are none, what the box took. Tendered Cash, Enter and Cash
    // sale other rate both work on the one shared sale, so each sees whatever the other last left
    // in it.
    const std::map<std::string, std::function<QString(const QString&)>> boxes = {
        {"Tendered Cash, Enter", [&](const QString& t) {
             cash->setText(t);
             sale->txtCash_KeyPress();
             // change = tendered − 75.50, e.g. 1,250.00 gives 1,174.50 and 100 gives 24.50.
             return said(QStringLiteral("change ") + sale->findChild<QLabel*>(QStringLiteral("lblChange"))->text());
         }},
        {"Tendered Cash, Print", [&](const QString& t) {
             auto w = cashSale();
             messages->clear();
             box(*w, "txtCash")->setText(t);
             w->findChild<QPushButton*>(QStringLiteral("cmdPrintSave"))->click();
             // With no receipt posted the box must have spoken; if it did not, the fallback text
             // makes the mismatch show.
             if (w->receipts().empty()) return said(QStringLiteral("nothing posted, no word"));
             // The amounts come from the printed PDF of the first receipt, so the check covers
             // what reached paper, not only the box.
             const QString text = rvtest::pdfText(rvtest::pdfPath(QStringLiteral("ORPrint_") + w->receipts().front()));
             // Each capture is the run of non-space text after its label, so "1,250.00" keeps its
             // comma and two decimals as printed.
             const auto m = QRegularExpression(QStringLiteral("Cash Tendered: (\\S+)\\nChange: (\\S+)")).match(text);
             return QStringLiteral("receipt ") + m.captured(1) + QStringLiteral(" change ") + m.captured(2);  // its PDF told
         }},
        {"Refund", [&](const QString& t) {
             refund->setText(t);
             // Validate reports whether the box let go; a refusal with no message is reported as
             // keeping the focus, as the empty text does.
             const bool took = invoice->txtRefund_Validate();
             // net = 1,625.00 − the refund as shown, e.g. 75.495 is shown as 75.50 and leaves
             // 1,549.50.
             return said(took ? QStringLiteral("box ") + refund->text() + QStringLiteral(" net ") + box(*invoice, "txtAmountNetRefund")->text()
                              : QStringLiteral("kept the focus, no word"));
         }},
        {"Employee Discount", [&](const QString& t) {
             discount->setText(t);
             // The focus-out runs the box's own handling; processEvents then runs anything it
             // queued before the label and line amount are read.
             focusOut(discount);
             QCoreApplication::processEvents();
             // amount = 7.00 × (1 − rate / 100): 75.50 gives 1.715, shown as 1.72, and 100 gives
             // 0.00.
             return said(QStringLiteral("box ") + discount->text() + QStringLiteral(" discount ") +
                         employee->findChild<QLabel*>(QStringLiteral("lblDiscount"))->text().trimmed() + QStringLiteral(" amount ") +
                         employee->cell(1, frmEmployee::Amount));
         }},
        {"Cash sale other rate", [&](const QString& t) {
             other->setText(t);
             // When the box refuses, said gets an empty text, so the result is the messages or,
             // with none, empty.
             return said(sale->txtOtherDesc_Validate() ? QStringLiteral("box ") + other->text() : QString());
         }},
        {"Assessment percent", [&](const QString& t) {
             percent->setEditText(t);
             // amount = 6.50 × (1 − percent / 100): 12.3456 gives 5.6975, shown as 5.70.
             assessment->findChild<QPushButton*>(QStringLiteral("cmdApplyA"))->click();
             return said(QStringLiteral("box ") + percent->currentText() + QStringLiteral(" amount ") +
                         assessment->cell(1, frmCashEntry::colAmount));
         }},
        {"Senior citizen option", [&](const QString& t) {
             // A fresh options window per text, so one refused value never leaves the next text
             // facing a dialog still open.
             frmOptions o;
             o.show();
             box(o, "txtSCDiscount")->setText(t);
             o.findChild<QPushButton*>(QStringLiteral("cmdOk"))->click();
             // The discount is stored as a whole number: 75.495 stores 75 and 12.3456 stores 12.
             return said(o.result() == QDialog::Accepted ? QStringLiteral("stored ") + QString::number(mdlMain.gSeniorCitizenDiscount)
                                                         : QStringLiteral("kept open, no word"));
         }},
        {"Default cash rate", [&](const QString& t) {
             frmBuildDiscount d;
             d.Load();
             box(d, "txtCash")->setText(t);
             d.cmdSave_Click();
             // Fifteen significant digits show the rate as held, so 12.34567 kept at four decimals
             // reads 12.3457.
             if (d.EntrySaved) return QStringLiteral("stored ") + QString::number(mdlMain.gCashRate, 'g', 15);
             return said(QStringLiteral("kept open, no word"));
         }},
        {"New price", [&](const QString& t) {
             // A fresh price window per text; proceeded says whether Proceed took the price.
             frmPriceInOut d(QString(), 3, 12.5, 14, 42);
             d.show();
             QLineEdit* price = d.findChild<QLineEdit*>(QStringLiteral("txtNewPrice"));
             price->setText(t);
             d.imgProceed_Click();
             return said(d.result().proceeded ? QStringLiteral("box ") + price->text() + QStringLiteral(" price ") + d.result().ItemPrice.toString()
                                              : QString());
         }},
        {"Mark-up, in-patient", [&](const QString& t) {
             auto w = std::make_unique<frmEntryMarkup>();
             w->Form_Load();
             w->show();
             // The patient is found before the mark-up is typed, so the line is entered on that
             // patient.
             box(*w, "txtFind")->setText(QStringLiteral("2026000101"));
             w->cmdFind_Click();
             return markedUp(*w, t);
         }},
        {"Mark-up, out-patient", [&](const QString& t) {
             // The out-patient is looked up before the mark-up is typed, as for the in-patient
             // window.
             auto w = markUpWindow();
             lookUp(*w, QStringLiteral("500003B"));
             return markedUp(*w, t);
         }},
    };

    // One typed text and the expected string per box; outcome.at throws for a name left out, so
    // each case names all eleven boxes.
    struct Case {
        const char* typed;
        std::map<std::string, QString> outcome;
    };
    // The boxes that refuse a text the same way, whatever it is.
    auto refusedByAll = [&](const char* t, const QString& rate, const QString& markUp) {
        return std::map<std::string, QString>{
            {"Tendered Cash, Enter", noCash}, {"Tendered Cash, Print", noCash}, {"Refund", notNumber(t)}, {"Employee Discount", rate},
            {"Cash sale other rate", otherRate}, {"New price", noPrice}, {"Assessment percent", rate}, {"Senior citizen option", rate},
            {"Default cash rate", noCashRate}, {"Mark-up, in-patient", markUp}, {"Mark-up, out-patient", markUp}};
    };
    // Each mark-up result uses the first five characters, e.g. "75.495" becomes 75.49 and 8.90 ×
    // 1.7549 = 15.61861, while " 100 " keeps its spaces and gives 17.8. 12.3456 is short of the
    // 75.50 sale, and "-0" reads as zero and is short too, but "-5" counts as no cash at all.
    const Case cases[] = {
        {"\u0661\u0662", refusedByAll("\u0661\u0662", noRate, noMarkUp)},
        {"\uFF11\uFF12", refusedByAll("\uFF11\uFF12", noRate, noMarkUp)},
        {"12,50", refusedByAll("12,50", noRate, noMarkUp)},
        {"1e2", refusedByAll("1e2", noRate, noMarkUp)},
        {"nan", refusedByAll("nan", noRate, noMarkUp)},
        // Five characters are all a mark-up box holds.
        {"1,2345", {{"Tendered Cash, Enter", noCash}, {"Tendered Cash, Print", noCash}, {"Refund", notNumber("1,2345")},
                    {"Employee Discount", noRate}, {"Cash sale other rate", otherRate}, {"New price", noPrice},
                    {"Assessment percent", noRate}, {"Senior citizen option", noRate}, {"Default cash rate", noCashRate},
                    {"Mark-up, in-patient", "box 1,234 unit 118.726"}, {"Mark-up, out-patient", "box 1,234 unit 118.726"}}},
        {"1,250.00", {{"Tendered Cash, Enter", "change 1,174.50"}, {"Tendered Cash, Print", "receipt 1,250.00 change 1,174.50"},
                      {"Refund", "box 1250.00 net 375.00"}, {"Employee Discount", overRate}, {"Cash sale other rate", otherRate},
                      {"New price", "box 1,250.00 price 1250"}, {"Assessment percent", overRate}, {"Senior citizen option", overRate},
                      {"Default cash rate", noCashRate}, {"Mark-up, in-patient", "box 1,250 unit 120.15"},
                      {"Mark-up, out-patient", "box 1,250 unit 120.15"}}},
        {"922337203685477.5808", {{"Tendered Cash, Enter", noCash}, {"Tendered Cash, Print", noCash}, {"Refund", aboveNet},
                                  {"Employee Discount", overRate}, {"Cash sale other rate", otherRate}, {"New price", noPrice},
                                  {"Assessment percent", overRate}, {"Senior citizen option", overRate},
                                  {"Default cash rate", noCashRate}, {"Mark-up, in-patient", "box 92233 unit 8217.637"},
                                  {"Mark-up, out-patient", "box 92233 unit 8217.637"}}},
        {"75.495", {{"Tendered Cash, Enter", "change 0.00"}, {"Tendered Cash, Print", "receipt 75.50 change 0.00"},
                    {"Refund", "box 75.50 net 1,549.50"}, {"Employee Discount", "box 75.50 discount 00.00 amount 1.72"},
                    {"Cash sale other rate", "box 75.495"}, {"New price", "box 75.495 price 75.495"},
                    {"Assessment percent", "box 75.495 amount 1.59"}, {"Senior citizen option", "stored 75"},
                    {"Default cash rate", "stored 75.495"}, {"Mark-up, in-patient", "box 75.49 unit 15.61861"},
                    {"Mark-up, out-patient", "box 75.49 unit 15.61861"}}},
        {"12.3456", {{"Tendered Cash, Enter", shortCash}, {"Tendered Cash, Print", shortCash},
                     {"Refund", "box 12.35 net 1,612.65"}, {"Employee Discount", "box 12.35 discount 00.00 amount 6.14"},
                     {"Cash sale other rate", "box 12.3456"}, {"New price", "box 12.3456 price 12.3456"},
                     {"Assessment percent", "box 12.3456 amount 5.70"}, {"Senior citizen option", "stored 12"},
                     {"Default cash rate", "stored 12.3456"}, {"Mark-up, in-patient", "box 12.34 unit 9.99826"},
                     {"Mark-up, out-patient", "box 12.34 unit 9.99826"}}},
        {"12.34567", {{"Tendered Cash, Enter", shortCash}, {"Tendered Cash, Print", shortCash},
                      {"Refund", "box 12.35 net 1,612.65"}, {"Employee Discount", "box 12.35 discount 00.00 amount 6.14"},
                      {"Cash sale other rate", "box 12.3457"}, {"New price", "box 12.3457 price 12.3457"},
                      {"Assessment percent", "box 12.3457 amount 5.70"}, {"Senior citizen option", "stored 12"},
                      {"Default cash rate", "stored 12.3457"}, {"Mark-up, in-patient", "box 12.34 unit 9.99826"},
                      {"Mark-up, out-patient", "box 12.34 unit 9.99826"}}},
        {" 100 ", {{"Tendered Cash, Enter", "change 24.50"}, {"Tendered Cash, Print", "receipt 100.00 change 24.50"},
                   {"Refund", "box 100.00 net 1,525.00"}, {"Employee Discount", "box  100  discount 00.00 amount 0.00"},
                   {"Cash sale other rate", otherRate}, {"New price", "box  100  price 100"},
                   {"Assessment percent", "box  100  amount 0.00"}, {"Senior citizen option", "stored 100"},
                   {"Default cash rate", "stored 100"}, {"Mark-up, in-patient", "box  100  unit 17.8"},
                   {"Mark-up, out-patient", "box  100  unit 17.8"}}},
        {"-0", {{"Tendered Cash, Enter", shortCash}, {"Tendered Cash, Print", shortCash}, {"Refund", "box 0.00 net 1,625.00"},
                {"Employee Discount", "box -0 discount 00.00 amount 7.00"}, {"Cash sale other rate", "box -0"}, {"New price", noPrice},
                {"Assessment percent", "box -0 amount 6.50"}, {"Senior citizen option", "stored 0"}, {"Default cash rate", "stored 0"},
                {"Mark-up, in-patient", "box -0 unit 8.9"}, {"Mark-up, out-patient", "box -0 unit 8.9"}}},
        // Below zero: no discount rate, percent, mark-up, price, refund or cash is negative.
        {"-5", {{"Tendered Cash, Enter", noCash}, {"Tendered Cash, Print", noCash}, {"Refund", noRefund},
                {"Employee Discount", noRate}, {"Cash sale other rate", otherRate}, {"New price", noPrice},
                {"Assessment percent", noRate}, {"Senior citizen option", noRate}, {"Default cash rate", noCashRate},
                {"Mark-up, in-patient", belowMarkUp}, {"Mark-up, out-patient", belowMarkUp}}},
        {"-150", {{"Tendered Cash, Enter", noCash}, {"Tendered Cash, Print", noCash}, {"Refund", noRefund},
                  {"Employee Discount", noRate}, {"Cash sale other rate", otherRate}, {"New price", noPrice},
                  {"Assessment percent", noRate}, {"Senior citizen option", noRate}, {"Default cash rate", noCashRate},
                  {"Mark-up, in-patient", belowMarkUp}, {"Mark-up, out-patient", belowMarkUp}}},
        {"", {{"Tendered Cash, Enter", noCash}, {"Tendered Cash, Print", noCash}, {"Refund", "kept the focus, no word"},
              {"Employee Discount", "box  discount 00.00 amount 7.00"}, {"Cash sale other rate", "box "}, {"New price", noPrice},
              {"Assessment percent", "box  amount 6.50"}, {"Senior citizen option", "stored 0"}, {"Default cash rate", noCashRate},
              {"Mark-up, in-patient", "Please enter the mark-up percentage."},
              {"Mark-up, out-patient", "Please enter the mark-up percentage."}}},
    };
    // Messages are cleared before each read so a result holds only that box's messages; the trace
    // names the box and text of any mismatch.
    for (const Case& c : cases) {
        for (const auto& [name, read] : boxes) {
            SCOPED_TRACE(name + " <" + c.typed + ">");
            messages->clear();
            // Compared as std::string so gtest prints both texts on a mismatch.
            EXPECT_EQ(read(QString::fromUtf8(c.typed)).toStdString(), c.outcome.at(name).toStdString());
        }
    }

    // A refused percent leaves the lines at the rate applied last.
    messages->clear();
    // 10% on the 6.50 line leaves 5.85; the refused "12,50" must show only the no-rate message and
    // leave that amount.
    percent->setEditText(QStringLiteral("10"));
    assessment->cmdApplyA_Click();
    percent->setEditText(QStringLiteral("12,50"));
    assessment->cmdApplyA_Click();
    EXPECT_EQ(messages->texts(), QStringList{noRate});
    EXPECT_EQ(assessment->cell(1, frmCashEntry::colAmount), QStringLiteral("5.85"));

    // A refused refund leaves no net of refund standing, neither the earlier one nor one read another way
    // when the total changes.
    for (const char* typed : {"12,50", "922337203685477.5808"}) {
        SCOPED_TRACE(typed);
        // A valid refund is taken first so there is a net to clear; the refused text must then
        // empty the net box.
        refund->setText(QStringLiteral("75.5"));
        ASSERT_TRUE(invoice->txtRefund_Validate());
        refund->setText(QString::fromLatin1(typed));
        EXPECT_FALSE(invoice->txtRefund_Validate());
        EXPECT_EQ(box(*invoice, "txtAmountNetRefund")->text(), QString());
        // A second row changes the invoice total; the second pass types quantity 2 rather than 1
        // into the same row so the total changes again, and the net box must still stay empty.
        addCashRow(*invoice, 2, "10002", typed[0] == '1' ? "1" : "2");
        EXPECT_EQ(box(*invoice, "txtAmountNetRefund")->text(), QString());
    }

    // The refund is stored at the two decimals the box shows.
    messages->clear();
    // Messages are cleared so the stream printed with the slip check holds only this save's
    // messages; 75.495 shows in the box as 75.50.
    refund->setText(QStringLiteral("75.495"));
    ASSERT_TRUE(invoice->txtRefund_Validate());
    invoice->cmdPrintSave_Click();
    // The slip is SI followed by the sequence number set earlier, 000123.
    ASSERT_EQ(invoice->lastSlip(), QStringLiteral("SI000123")) << messages->texts().join(u'|').toStdString();
    EXPECT_EQ(Currency::fromVariant(conn().scalar(QStringLiteral("SELECT Refund FROM tbInvSalesInvoice WHERE SINumber = 'SI000123'"))),
              Currency::fromRaw(755000));
}
