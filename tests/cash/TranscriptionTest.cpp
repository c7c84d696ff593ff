// Transcribed prescription orders sold for cash: the transcription list and its note, and the cash sale
// window loading a patient's transcription, each line waiting for its product and sold once.
#include "ChargeWindowFixture.h"
#include "PdfWorkstation.h"
#include "cash/CashWindows.h"
#include "cash/frmEntryCash.h"
#include "cash/frmTranscription.h"
#include "components/libPatient.h"
#include "entrykit/EntryGrid.h"
#include "platform/GridEditor.h"
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>

using namespace rv;

namespace {

const QString kPatient = QStringLiteral("2026000101");

class TranscriptionTest : public ChargeWindowTest {
protected:
    void start(const QString& fixture = {}) {
        registerCashWindows();
        open(QStringLiteral("SIRH"), fixture);
        mdlMain.gLocationID = QStringLiteral("20");
        useDrugLookUps();
        mdlMain.gPatient = component<libPatient::Patient>();
    }
    std::unique_ptr<frmEntryCash> sale() {
        auto w = std::make_unique<frmEntryCash>();
        w->PatientID = kPatient;
        w->RoomID = QStringLiteral("201");
        w->Form_Load();
        w->show();
        return w;
    }
    static QLineEdit* box(QWidget& w, const char* name) { return w.findChild<QLineEdit*>(QString::fromLatin1(name)); }
    static QPushButton* button(QWidget& w, const char* name) { return w.findChild<QPushButton*>(QString::fromLatin1(name)); }
    bool type(frmEntryCash& w, int row, int col, const QString& text) {
        FlexGrid& g = *w.grid();
        g.setCurrentIndex(g.matrix()->index(row - 1, col));
        w.entry().openEditor();
        if (!w.entry().editor().isOpen()) return false;
        w.entry().editor().setText(text);
        return w.entry().commit();
    }
    // The line's product through its picker: the editor holds the generic code, the picker answers `item`
    // and keeps the codes it listed in `listed`.
    bool pick(frmEntryCash& w, int row, const char* item, QStringList* listed = nullptr) {
        modals->next([item, listed](QDialog& d) {
            auto* list = d.findChild<FlexGrid*>(QStringLiteral("grdList"));
            for (int r = 1; r < list->Rows(); ++r) {
                if (listed) *listed << list->TextMatrix(r, 0);
                if (list->TextMatrix(r, 0) == QLatin1String(item)) list->setRow(r);
            }
            d.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
            return int(QDialog::Accepted);
        });
        return type(w, row, frmEntryCash::colCode, w.cell(row, frmEntryCash::colCode));
    }
    static QString label(QWidget& w, const char* name) { return w.findChild<QLabel*>(QString::fromLatin1(name))->text(); }
    QStringList soldOn() {
        db::Recordset rs = conn().query(QStringLiteral("SELECT RequestNum, COALESCE(RefNumber, '') AS R FROM tbInvPrescription ORDER BY RequestNum"));
        QStringList out;
        for (; !rs.EOF_(); rs.MoveNext()) out << rs.text(QStringLiteral("RequestNum")) + u'|' + rs.text(QStringLiteral("R"));
        return out;
    }
};

}  // namespace

// The list shows the patients with lines waiting, sorted or not, and the chosen patient's orders; the
// note prints the lines; "P&rocess" hands the patient over, "&Close" hands nothing.
TEST_F(TranscriptionTest, ListProcessAndNote) {
    start();
    frmTranscription w;
    w.Load();
    FlexGrid& g = *w.grid();
    ASSERT_EQ(g.Rows(), 2);
    EXPECT_EQ(g.TextMatrix(1, 1), kPatient);
    EXPECT_EQ(g.TextMatrix(1, 2), QStringLiteral("DELA PAZ, ROSARIO M"));
    EXPECT_EQ(g.TextMatrix(1, 3), QStringLiteral("201"));
    EXPECT_TRUE(w.findChild<QLabel*>(QStringLiteral("lblRemarks"))->text().startsWith(QStringLiteral("Paracetamol 500mg")));
    w.findChild<QCheckBox*>(QStringLiteral("chkSorted"))->setChecked(false);  // in order of arrival
    EXPECT_EQ(g.Rows(), 2);

    button(w, "cmdPrint")->click();
    const QString note = rvtest::pdfText(rvtest::pdfPath(QStringLiteral("TranscriptionNote_") + kPatient));
    EXPECT_TRUE(note.contains(QRegularExpression(QStringLiteral("TR-0001\\s+G001 PARACETAMOL\\s+10\\s+Q6H\\s+for fever")))) << note.toStdString();
    EXPECT_TRUE(note.contains(QStringLiteral("Adm. # ") + kPatient));

    button(w, "cmdProcess")->click();
    EXPECT_EQ(w.IDNum, kPatient);
    EXPECT_EQ(w.RoomID, QStringLiteral("201"));
    EXPECT_EQ(w.Room, QStringLiteral("201"));
    EXPECT_EQ(w.RequestBy, QStringLiteral("DR. CRUZ"));
    EXPECT_FALSE(w.Billed);

    frmTranscription closed;
    closed.Load();
    button(closed, "cmdClose")->click();
    EXPECT_TRUE(closed.IDNum.isEmpty());
    EXPECT_TRUE(closed.CancelledForm);
}

// With nothing waiting the list is empty and neither "P&rocess" nor "&Print" can be pressed.
TEST_F(TranscriptionTest, NothingWaiting) {
    start(QStringLiteral("UPDATE tbInvPrescription SET RefNumber = 'PH00000099';\n"));
    frmTranscription w;
    w.Load();
    EXPECT_EQ(w.grid()->Rows(), 1);
    EXPECT_FALSE(button(w, "cmdProcess")->isEnabled());
    EXPECT_FALSE(button(w, "cmdPrint")->isEnabled());
}

// The patient's transcription loads line by line, each waiting for its product (marked "*"): the grid holds
// those lines only, and Print refuses while one has none. The line's picker lists its generic's products.
// With the products picked the sale posts each line with its request number and marks the lines sold in
// the same transaction; the window closes, and the lines are not offered again.
TEST_F(TranscriptionTest, TranscriptionIsSoldOnce) {
    start();
    auto w = sale();
    EXPECT_EQ(label(*w, "lblPatInfo_0"), QStringLiteral("DELA PAZ, ROSARIO M"));
    EXPECT_TRUE(w->findChild<QPlainTextEdit*>(QStringLiteral("txtRemarks"))->toPlainText().startsWith(QStringLiteral("Paracetamol 500mg")));
    EXPECT_EQ(w->grid()->Rows(), 3);
    EXPECT_EQ(col(*w, frmEntryCash::colCode), (QStringList{"G001", "G002"}));
    EXPECT_EQ(col(*w, frmEntryCash::colDesc), (QStringList{"PARACETAMOL", "AMOXICILLIN"}));
    EXPECT_EQ(col(*w, frmEntryCash::colQty), (QStringList{"10", "6"}));
    EXPECT_EQ(col(*w, frmEntryCash::colMark), (QStringList{"*", "*"}));
    EXPECT_EQ(col(*w, frmEntryCash::colRequestNum), (QStringList{"TR-0001", "TR-0002"}));

    QStringList listed;
    ASSERT_TRUE(pick(*w, 1, "10001", &listed));  // 3.25 x 10
    EXPECT_EQ(listed, QStringList{"10001"});
    EXPECT_EQ(col(*w, frmEntryCash::colMark), (QStringList{"", "*"}));
    box(*w, "txtCash")->setText(QStringLiteral("500"));
    button(*w, "cmdPrintSave")->click();
    EXPECT_TRUE(messages->shown(QStringLiteral("You have incomplete entry in line #  2"))) << messages->texts().join(u'|').toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE HospNum = 'CASH'")), 0);

    ASSERT_TRUE(pick(*w, 2, "10002"));  // 11.50 x 6
    EXPECT_EQ(col(*w, frmEntryCash::colAmount), (QStringList{"32.50", "69.00"}));
    messages->clear();
    button(*w, "cmdPrintSave")->click();
    ASSERT_EQ(w->receipts(), (std::vector<QString>{QStringLiteral("PH00000001")})) << messages->texts().join(u'|').toStdString();
    EXPECT_FALSE(w->isVisible());
    db::Recordset rs = conn().query(QStringLiteral("SELECT ItemID, RequestNumber, CashName FROM tbInvStockCard WHERE HospNum = 'CASH' ORDER BY ItemID"));
    QStringList rows;
    for (; !rs.EOF_(); rs.MoveNext())
        rows << rs.text(QStringLiteral("ItemID")) + u'|' + rs.text(QStringLiteral("RequestNumber")) + u'|' + rs.text(QStringLiteral("CashName"));
    EXPECT_EQ(rows, (QStringList{"10001|TR-0001|DELA PAZ, ROSARIO M", "10002|TR-0002|DELA PAZ, ROSARIO M"}));
    EXPECT_EQ(soldOn(), (QStringList{"TR-0001|PH00000001", "TR-0002|PH00000001"}));

    auto again = sale();
    EXPECT_EQ(col(*again, frmEntryCash::colCode).mid(0, 1), QStringList{""});
}

// A sale paid in full by a type A rate of 100 %: the lines and the total show 0.00, a tendered 0 stays in the box as
// 0.00 when the focus leaves it, and Print takes it: the lines are posted at 0.00 with their discount and
// the receipt says 0.00 tendered and 0.00 change.
TEST_F(TranscriptionTest, SaleDiscountedInFullTakesNoCash) {
    start(QStringLiteral("INSERT INTO tbPharmaDiscounts (Discount, TypeA, TypeB) VALUES (100, 1, 0);\n"));
    auto w = sale();
    ASSERT_TRUE(pick(*w, 1, "10001"));  // 3.25 x 10
    ASSERT_TRUE(pick(*w, 2, "10002"));  // 11.50 x 6
    w->findChild<QCheckBox*>(QStringLiteral("chkTypeA"))->setChecked(true);
    auto* rates = w->findChild<QComboBox*>(QStringLiteral("cmbA"));
    ASSERT_GE(rates->findText(QStringLiteral("100"), Qt::MatchStartsWith), 0);
    rates->setCurrentIndex(rates->findText(QStringLiteral("100"), Qt::MatchStartsWith));
    button(*w, "cmdApplyA")->click();
    EXPECT_EQ(label(*w, "lblDiscount"), QStringLiteral("101.50"));
    EXPECT_EQ(label(*w, "lblTotal"), QStringLiteral("0.00"));
    EXPECT_EQ(col(*w, frmEntryCash::colAmount), (QStringList{"0.00", "0.00"}));  // priced, at nothing

    // The pharmacist types 0 and leaves the box for Print.
    QLineEdit* cash = box(*w, "txtCash");
    auto focus = [cash](QEvent::Type type) {
        QFocusEvent e(type);
        QCoreApplication::sendEvent(cash, &e);
    };
    focus(QEvent::FocusIn);
    cash->setText(QStringLiteral("0"));
    w->txtCash_KeyPress();
    EXPECT_EQ(label(*w, "lblChange"), QStringLiteral("0.00"));
    focus(QEvent::FocusOut);
    EXPECT_EQ(cash->text(), QStringLiteral("0.00"));
    messages->answer(vbYes);  // the type A rate was applied
    button(*w, "cmdPrintSave")->click();
    ASSERT_EQ(w->receipts(), (std::vector<QString>{QStringLiteral("PH00000001")})) << messages->texts().join(u'|').toStdString();
    EXPECT_FALSE(messages->shown(QStringLiteral("Please enter the cash tendered.")));
    db::Recordset rs = conn().query(QStringLiteral("SELECT ItemID, Amount, Discount, NetAmount FROM tbInvStockCard "
                                                   "WHERE HospNum = 'CASH' ORDER BY ItemID"));
    QStringList rows;
    for (; !rs.EOF_(); rs.MoveNext())
        rows << QStringList{rs.text(QStringLiteral("ItemID")), Currency::fromVariant(rs.value(QStringLiteral("Amount"))).toString(),
                            Currency::fromVariant(rs.value(QStringLiteral("Discount"))).toString(),
                            Currency::fromVariant(rs.value(QStringLiteral("NetAmount"))).toString()}
                    .join(u'|');
    EXPECT_EQ(rows, (QStringList{"10001|0|32.5|0", "10002|0|69|0"}));
    const QString text = rvtest::pdfText(rvtest::pdfPath(QStringLiteral("ORPrint_PH00000001")));
    EXPECT_TRUE(text.contains(QStringLiteral("Cash Tendered: 0.00\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Change: 0.00\n")));
}

// A line takes its product only through its own picker: a cancelled picker, a product another line has,
// and a code typed on a line that has its product are each refused, and the line keeps what it had.
TEST_F(TranscriptionTest, ProductOnlyThroughTheLinesPicker) {
    start();
    auto w = sale();
    modals->next([](QDialog&) { return int(QDialog::Rejected); });
    EXPECT_FALSE(type(*w, 1, frmEntryCash::colCode, QStringLiteral("G001")));
    EXPECT_TRUE(messages->shown(QStringLiteral("Drug code not found.")));
    EXPECT_EQ(w->cell(1, frmEntryCash::colMark), QStringLiteral("*"));

    ASSERT_TRUE(pick(*w, 1, "10001"));
    messages->clear();
    EXPECT_FALSE(type(*w, 1, frmEntryCash::colCode, QStringLiteral("10002")));
    EXPECT_TRUE(messages->shown(QStringLiteral("Drug code not found.")));
    EXPECT_EQ(w->cell(1, frmEntryCash::colCode), QStringLiteral("10001"));

    // Line 2's generic lists 10002 only; a picked code already on line 1 is refused.
    conn().execute(QStringLiteral("UPDATE tbInvMaster SET GenericID = 'G002' WHERE ItemID = '10001'"));
    messages->clear();
    EXPECT_FALSE(pick(*w, 2, "10001"));
    EXPECT_TRUE(messages->shown(QStringLiteral("The same medicine was already requested")));
    EXPECT_EQ(w->cell(2, frmEntryCash::colMark), QStringLiteral("*"));
}

// A transcribed quantity passes the checks a typed one passes, in the same words: 1.5 of a whole-unit item
// and 1e9 are refused when the line takes its product, the line waits for a quantity typed, and Print
// stops at the incomplete lines before the cash is looked at.
TEST_F(TranscriptionTest, TranscribedQuantitiesPassTheTypedChecks) {
    start(QStringLiteral("UPDATE tbInvPrescription SET Quantity = 1.5 WHERE RequestNum = 'TR-0001';\n"
                         "UPDATE tbInvPrescription SET Quantity = 1000000000 WHERE RequestNum = 'TR-0002';\n"));
    auto w = sale();
    EXPECT_EQ(col(*w, frmEntryCash::colQty), (QStringList{"1.5", "1000000000"}));
    // 1.5 typed into a walk-in's line (the cell takes five characters, so 1e9 cannot be typed whole).
    {
        auto other = std::make_unique<frmEntryCash>();
        other->Form_Load();
        other->show();
        ASSERT_TRUE(type(*other, 1, frmEntryCash::colCode, QStringLiteral("10001")));
        messages->clear();
        EXPECT_FALSE(type(*other, 1, frmEntryCash::colQty, QStringLiteral("1.5")));
    }
    const QStringList typed{messages->texts().join(u'|'), QStringLiteral("Quantity is invalid.")};
    EXPECT_EQ(typed.front(), QStringLiteral("Invalid quantity because of the decimal."));

    QStringList transcribed;
    for (int row : {1, 2}) {
        messages->clear();
        pick(*w, row, row == 1 ? "10001" : "10002");
        transcribed << messages->texts().join(u'|');
        EXPECT_EQ(w->cell(row, frmEntryCash::colMark), QString());
        EXPECT_EQ(w->cell(row, frmEntryCash::colQty), QString());
    }
    EXPECT_EQ(transcribed, typed);
    messages->clear();
    box(*w, "txtCash")->setText(QStringLiteral("1"));
    EXPECT_FALSE(button(*w, "cmdPrintSave")->isEnabled());
    w->cmdPrintSave_Click();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("You have incomplete entry in line #  1,  2")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE HospNum = 'CASH'")), 0);
    // Typed again, the line is sold at the quantity typed.
    ASSERT_TRUE(type(*w, 1, frmEntryCash::colQty, QStringLiteral("2")));
    EXPECT_EQ(w->cell(1, frmEntryCash::colAmount), QStringLiteral("6.50"));
}

// A line another workstation sold while this window had it open stops the whole sale: nothing posts,
// no line is marked, and the receipt number is not used.
TEST_F(TranscriptionTest, LineSoldMeanwhileStopsTheSale) {
    start();
    auto w = sale();
    ASSERT_TRUE(pick(*w, 1, "10001"));
    ASSERT_TRUE(pick(*w, 2, "10002"));
    box(*w, "txtCash")->setText(QStringLiteral("500"));
    conn().execute(QStringLiteral("UPDATE tbInvPrescription SET RefNumber = 'PH00000050' WHERE RequestNum = 'TR-0002'"));
    button(*w, "cmdPrintSave")->click();
    EXPECT_TRUE(messages->texts().join(u'|').contains(QStringLiteral("Transcription line TR-0002 was already sold.")))
        << messages->texts().join(u'|').toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE HospNum = 'CASH'")), 0);
    EXPECT_EQ(soldOn(), (QStringList{"TR-0001|", "TR-0002|PH00000050"}));
    EXPECT_EQ(count(QStringLiteral("SELECT CashNumber FROM tbPharmaCashNumbers")), 1);
    EXPECT_TRUE(w->isVisible());
}

// From the console, whose list shows no transcription row: the command opens the transcription list, and
// the patient processed there goes to the cash sale window with the room; a patient whose bill is closed
// is refused and no sale opens.
TEST_F(TranscriptionTest, ConsoleCommandOpensTheListThenTheSale) {
    const struct {
        const char* name;
        const char* fixture;
        bool sale;
    } cases[] = {
        {"bill open", "", true},
        {"bill closed", "UPDATE PATIENT_DATA..tbPatient SET BillingDate = '2026-12-12 10:00:00' WHERE IDNum = '2026000101';\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        start(QString::fromLatin1(c.fixture));
        ASSERT_TRUE(console->grid()->TextMatrix(1, 1).trimmed().isEmpty());
        QVariantMap asked;
        standIn(QStringLiteral("frmEntryCash"), asked);
        modals->nextAs<frmTranscription>([](frmTranscription& d) {
            d.cmdProcess_Click();
            return 0;
        });
        console->mnuProcessTranscription_Click();
        EXPECT_EQ(asked.value(QStringLiteral("IDNum")).toString(), c.sale ? kPatient : QString());
        EXPECT_EQ(asked.value(QStringLiteral("RoomID")).toString(), c.sale ? QStringLiteral("201") : QString());
        EXPECT_EQ(messages->shown(QStringLiteral("Patient's bill has been closed.  Please verify with Billing section.")), !c.sale);
    }
}
