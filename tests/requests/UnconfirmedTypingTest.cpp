// The pharmacist's road with the mouse and keys in every request-serving window: a quantity typed over a
// served line's quantity and never confirmed with Enter. Save (or Print & Save) clicked at once commits it
// through the checks of Enter and posts what the cell shows; a click on another control first puts the cell
// back at once, and the confirmed quantity is posted; a click on another line's cell that opens no editor
// leaves the typing to its own line, and the other line is posted as it was; a quantity the window refuses at
// Enter is refused in the same words at the save, with nothing written, and the editor keeps the focus for the
// keys that correct it; on a line without a quantity, the typing itself makes the grey save buttons usable,
// and what was typed is posted.
#include "RequestWindowFixture.h"
#include "RealKeys.h"
#include "components/libOPD.h"
#include "entrykit/RequestGrid.h"
#include "platform/GridEditor.h"
#include "requests/frmCommEntry.h"
#include "requests/frmCommEntryOP.h"
#include "requests/frmCommEntryPres.h"
#include "requests/frmRefill.h"
#include <QLineEdit>
#include <QPushButton>
#include <ostream>
#include <type_traits>

using namespace rv;

namespace {

enum class Road { SaveAtOnce, ClickElsewhereFirst, Refused, LineWithoutQuantity, ClickAnotherLineFirst };

// A serving window opened on its patient's pending lines, and the quantity cell typed over.
struct Opened {
    std::unique_ptr<QDialog> window;
    FlexGrid* grid = nullptr;
    GridEditor* editor = nullptr;
    int row = 1, col = 0;
    std::function<void()> clearQuantity;  // the line left without a quantity
};

struct WindowRow {
    const char* name;
    std::function<Opened()> open;
    const char* saveButton;
    const char* idNum;
    const char* item;
    const char* confirmed;  // the cell's quantity as loaded, and its amount
    const char* confirmedAmount;
    const char* typed;  // the quantity typed over it, and the amount it is posted at
    const char* typedAmount;
    const char* refused;  // a quantity the window refuses at Enter, and its words
    const char* refusal;
    bool asksBeforeSaving;  // the save's own question, answered Yes
    bool greysUnsavable;    // the save buttons are grey while a line cannot be saved
    // Line 2: a cell of it that opens no editor (0: the window has one line), its item and posted quantity.
    int otherLineCol = 0;
    const char* otherItem = "";
    const char* otherQuantity = "";
};
void PrintTo(const WindowRow& r, std::ostream* os) { *os << r.name; }

class TypingTest : public RequestWindowTest {
public:
    // A station's request (in-patient or out-patient window), quantity cell of line 1.
    template <class W>
    static Opened request(const char* patient, const char* station) {
        auto w = std::make_unique<W>();
        w->RequestedStationID = QString::fromLatin1(station);
        w->PatientID = QString::fromLatin1(patient);
        if constexpr (std::is_same_v<W, frmCommEntry>) w->PatientInitial();
        else w->Form_Load();
        W* p = w.get();
        return {std::move(w), p->grid(), p->editor(), 1, W::colQty, [p] {
                    frmCommEntry::setQuantity(p->line(1), QString());
                    p->redrawLine(1);
                }};
    }
    static Opened takeHome() {
        auto w = std::make_unique<frmCommEntryPres>();
        w->RequestedStationID = QStringLiteral("01");
        w->PatientID = QStringLiteral("2026000102");
        w->Load();
        frmCommEntryPres* p = w.get();
        return {std::move(w), p->grid(), p->editor(), 1, frmCommEntryPres::colIssued, [p] {
                    setLineQuantity(p->line(1), QString());
                    p->redrawLine(1);
                }};
    }
    static Opened refill() {
        auto w = std::make_unique<frmRefill>();
        w->PatientID = QStringLiteral("500001B");
        w->DocID = QStringLiteral("D002");
        w->RequestedStationID = QStringLiteral("03");
        w->Load();
        frmRefill* p = w.get();
        return {std::move(w), p->grid(), p->editor(), 1, frmRefill::colRefill, [p] {
                    p->line(1).quantity = 0;
                    p->ComputeRefillAmounts();
                }};
    }
};

class UnconfirmedTyping : public TypingTest, public ::testing::WithParamInterface<WindowRow> {};

const WindowRow kRows[] = {
    // Paracetamol 10 of the first floor's request at 3.50, Print / Save; line 2 amoxicillin 21.
    {"InPatientRequest", [] { return TypingTest::request<frmCommEntry>("2026000101", "01"); },
     "cmdPrintSave", "2026000101", "10001", "10", "35.00", "4", "14.00", "0", "Quantity is invalid.", false, true,
     frmCommEntry::colDesc, "10002", "21"},
    // Saline 2 of the emergency room's request at 88.00, Save; line 2 item 10006, 10.
    {"OutPatientRequest", [] { return TypingTest::request<frmCommEntryOP>("521002B", "03"); },
     "cmdSave", "521002B", "10004", "2", "176.00", "1", "88.00", "0", "Quantity is invalid.", false, true,
     frmCommEntry::colDesc, "10006", "10"},
    // Item 10002, 21 on the take-home list at 12.75, with each of the window's three save buttons: Print/Save,
    // Save and Print (which saves too).
    {"TakeHomePrintSave", [] { return TypingTest::takeHome(); }, "cmdPinrtPresSave", "2026000102", "10002",
     "21", "267.75", "10", "127.50", "0", "Zero Value is not allowed!", false, true},
    {"TakeHomeSave", [] { return TypingTest::takeHome(); }, "cmdSave", "2026000102", "10002",
     "21", "267.75", "10", "127.50", "0", "Zero Value is not allowed!", false, true},
    {"TakeHomePrint", [] { return TypingTest::takeHome(); }, "cmdPrintSave", "2026000102", "10002",
     "21", "267.75", "10", "127.50", "0", "Zero Value is not allowed!", false, true},
    // Item 10002's refill of 20 (10 of 30 dispensed) at 11.50, Save; line 2 item 10006's refill of 60.
    {"Refill", [] { return TypingTest::refill(); }, "cmdSave", "500001B", "10002", "20", "230.00", "5", "57.50", "21",
     "Refill Quantity should not be greater than Quantity Request.", true, false, frmRefill::colItem, "10006", "60"},
};

}  // namespace

TEST_P(UnconfirmedTyping, AQuantityTypedWithoutEnterIsPostedAsShownOrRefused) {
    const WindowRow& row = GetParam();
    for (Road road : {Road::SaveAtOnce, Road::ClickElsewhereFirst, Road::Refused, Road::LineWithoutQuantity,
                      Road::ClickAnotherLineFirst}) {
        SCOPED_TRACE(static_cast<int>(road));
        if (road == Road::ClickAnotherLineFirst && !row.otherLineCol) continue;
        start();
        Opened o = row.open();
        QDialog& w = *o.window;
        w.show();
        ASSERT_TRUE(rvtest::activate(w));
        auto* save = w.findChild<QPushButton*>(QString::fromLatin1(row.saveButton));
        ASSERT_TRUE(save);
        if (road == Road::LineWithoutQuantity) o.clearQuantity();
        rvtest::clickCell(*o.grid, o.row, o.col);
        ASSERT_TRUE(o.editor->isOpen());
        ASSERT_EQ(o.editor->col(), o.col);
        if (road == Road::LineWithoutQuantity && row.greysUnsavable) {
            EXPECT_FALSE(save->isEnabled());
        }
        const QString typed = QString::fromLatin1(road == Road::Refused ? row.refused : row.typed);
        rvtest::typeKeys(w, typed);
        ASSERT_EQ(o.editor->text(), typed);
        const QString confirmed = QString::fromLatin1(row.confirmed);
        if (road == Road::ClickElsewhereFirst) {
            // A box of the window's own, outside the grid (a read-only one where there is one).
            QLineEdit* other = nullptr;
            for (QLineEdit* b : w.findChildren<QLineEdit*>()) {
                if (!b->isVisible() || !b->isEnabled() || o.grid->isAncestorOf(b)) continue;
                if (!other || (b->isReadOnly() && !other->isReadOnly())) other = b;
            }
            ASSERT_TRUE(other);
            rvtest::clickOn(other);
            // The cell is put back at once: the screen shows what will be posted.
            EXPECT_FALSE(o.editor->pending());
            EXPECT_EQ(o.grid->TextMatrix(o.row, o.col), confirmed);
        }
        if (road == Road::ClickAnotherLineFirst) {
            // The grid's current cell moves to line 2; the editor stays over line 1 with its typing.
            rvtest::clickCell(*o.grid, o.row + 1, row.otherLineCol);
            ASSERT_EQ(o.grid->Row(), o.row + 1);
            EXPECT_TRUE(o.editor->pending());
            EXPECT_EQ(o.editor->row(), o.row);
        }
        ASSERT_TRUE(save->isEnabled());
        messages->clear();
        if (row.asksBeforeSaving && road != Road::Refused) messages->answer(vbYes);
        rvtest::clickOn(save);
        const QVariantList line{QString::fromLatin1(row.idNum), QString::fromLatin1(row.item)};
        if (road == Road::Refused) {
            EXPECT_EQ(messages->texts(), QStringList{QString::fromLatin1(row.refusal)});
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE IdNum = ?"), {line[0]}), 0);
            EXPECT_TRUE(w.isVisible());
            EXPECT_EQ(o.grid->TextMatrix(o.row, o.col), confirmed);
            // As after Enter's refusal: the keys go to the editor, over its text, and the next save posts them.
            EXPECT_EQ(w.focusWidget(), o.editor->textBox());
            EXPECT_EQ(o.editor->textBox()->selectedText(), typed);
            rvtest::typeKeys(w, QString::fromLatin1(row.typed));
            messages->clear();
            if (row.asksBeforeSaving) messages->answer(vbYes);
            rvtest::clickOn(save);
        }
        const bool putBack = road == Road::ClickElsewhereFirst;
        EXPECT_EQ(count(QStringLiteral("SELECT COALESCE(SUM(Quantity), 0) FROM tbInvStockCard WHERE IdNum = ? AND ItemID = ?"), line),
                  QString::fromLatin1(putBack ? row.confirmed : row.typed).toInt())
            << messages->texts().join(u'|').toStdString();
        EXPECT_EQ(Currency::fromVariant(
                      conn().scalar(QStringLiteral("SELECT SUM(Amount) FROM tbInvStockCard WHERE IdNum = ? AND ItemID = ?"), line)),
                  Currency::fromString(QString::fromLatin1(putBack ? row.confirmedAmount : row.typedAmount)));
        if (road == Road::ClickAnotherLineFirst) {
            // Line 2, the grid's current line at the save, keeps its own quantity.
            EXPECT_EQ(count(QStringLiteral("SELECT COALESCE(SUM(Quantity), 0) FROM tbInvStockCard WHERE IdNum = ? AND ItemID = ?"),
                            {line[0], QString::fromLatin1(row.otherItem)}),
                      QString::fromLatin1(row.otherQuantity).toInt());
        }
        EXPECT_EQ(endRequests, 0);
        o.window.reset();
        console.reset();
        clearWindows();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryServingWindow, UnconfirmedTyping, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<WindowRow>& info) { return std::string(info.param.name); });

// A code typed over a line's code cell and Print / Save clicked without Enter goes through Enter's road too:
// on the unserved generic line the typing makes the grey buttons usable, the generic's drugs are offered and
// the line is posted with the one picked; a code another line holds is refused in the window's words.
TEST_F(TypingTest, ACodeTypedWithoutEnterIsTakenOrRefusedAtTheSave) {
    struct Case {
        const char* patient;
        const char* station;
        int row;
        const char* typed;
        const char* picked;   // in the drug picker, when one opens
        const char* refusal;  // "" when the save goes on
    };
    const Case cases[] = {
        {"2026000103", "02", 1, "1", "10001", ""},
        {"2026000101", "01", 2, "10001", nullptr, "The same medicine was already requested"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.patient);
        start();
        auto w = request<frmCommEntry>(c.patient, c.station);
        auto& window = static_cast<frmCommEntry&>(*w.window);
        window.show();
        ASSERT_TRUE(rvtest::activate(window));
        auto* printSave = window.findChild<QPushButton*>(QStringLiteral("cmdPrintSave"));
        const bool generic = window.line(c.row).generic;
        // The window opens with the editor on line 1's code, ready for typing; another line's code is clicked.
        if (c.row != 1) rvtest::clickCell(*w.grid, c.row, frmCommEntry::colCode);
        ASSERT_TRUE(w.editor->isOpen());
        ASSERT_EQ(w.editor->row(), c.row);
        ASSERT_EQ(window.focusWidget(), w.editor->textBox());
        EXPECT_EQ(printSave->isEnabled(), !generic);
        rvtest::typeKeys(window, QString::fromLatin1(c.typed));
        EXPECT_TRUE(printSave->isEnabled());
        if (c.picked) {
            // The drug picker, and no other window, is answered with the item's row.
            modals->next([code = QString::fromLatin1(c.picked)](QDialog& d) {
                auto* list = d.findChild<FlexGrid*>(QStringLiteral("grdList"));
                if (d.objectName() != QLatin1String("frmPickList") || !list) {
                    ADD_FAILURE() << "expected the drug picker, got " << d.objectName().toStdString();
                    return int(QDialog::Rejected);
                }
                for (int r = 1; r < list->Rows(); ++r)
                    if (list->TextMatrix(r, 0) == code) list->setRow(r);
                d.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
                return int(QDialog::Accepted);
            });
        }
        messages->clear();
        rvtest::clickOn(printSave);
        const QVariantList patient{QString::fromLatin1(c.patient)};
        if (*c.refusal) {
            EXPECT_EQ(messages->texts(), QStringList{QString::fromLatin1(c.refusal)});
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE IdNum = ?"), patient), 0);
            EXPECT_TRUE(window.isVisible());
        } else {
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE IdNum = ? AND ItemID = ? AND CreditMemoNum = 'G001'"),
                            {patient[0], QString::fromLatin1(c.picked)}),
                      1)
                << messages->texts().join(u'|').toStdString();
            EXPECT_FALSE(window.CancelledForm);
        }
        w.window.reset();
        console.reset();
        clearWindows();
    }
}
