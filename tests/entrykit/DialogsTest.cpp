/*
 * Drives the entry kit's smaller dialogs through their widgets, keys and static Ask entry points:
 * the over-stock choice, the over-quantity warning, the price change, the stock location choice,
 * the item lookup and the regulated drug report. Dialogs built directly in a test are poked at
 * once. A static Ask shows its dialog modally, so a handler queued with modals->next acts on it
 * and returns its result. Message boxes are captured by messages, which tests clear and then query
 * for the exact text and title shown.
 */
#include "TestSupport.h"
#include "common/mdlMain.h"
#include "entrykit/frmItemLookup.h"
#include "entrykit/frmListDrugs.h"
#include "entrykit/frmOverQty.h"
#include "entrykit/frmOverStock.h"
#include "entrykit/frmPDEA.h"
#include "entrykit/frmPriceInOut.h"
#include "platform/FlexGrid.h"
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace rv;

namespace {

// Looks up a named child and, when it is missing, records a failure without stopping; the caller
// still gets the null back.
template <class T>
T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

class Dialogs : public rvtest::SessionTest {};

TEST_F(Dialogs, OverStockKeysAndClicks) {
    struct Case {
        std::vector<Qt::Key> keys;
        const char* choice;
        const char* log;
    };
    // Return proceeds, Up wraps to cancel and Down comes back. One Tab moves to the substitute
    // choice, three Tabs cycle round to proceed again, and Escape cancels.
    const Case cases[] = {
        {{Qt::Key_Return}, "1", "Proceed with Transaction"},
        {{Qt::Key_Up, Qt::Key_Return}, "X", "Cancel"},  // the selection wraps from proceed to cancel
        {{Qt::Key_Up, Qt::Key_Down, Qt::Key_Return}, "1", "Proceed with Transaction"},
        {{Qt::Key_Tab, Qt::Key_Return}, "2", "Find Substitute Drug"},
        {{Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Return}, "1", "Proceed with Transaction"},
        {{Qt::Key_Escape}, "X", "Cancel"},
    };
    for (const Case& c : cases) {
        frmOverStock dlg;
        for (Qt::Key k : c.keys) QTest::keyClick(&dlg, k);
        EXPECT_EQ(dlg.Choice(), QString::fromLatin1(c.choice));
        EXPECT_EQ(dlg.LogChoice(), QString::fromLatin1(c.log));
    }
    // A mouse click logs the choice with a capital W, unlike the keyboard path, so both spellings
    // are pinned by these tests.
    frmOverStock clicked;
    QTest::mouseClick(child<QLabel>(clicked, "imgProceed_0"), Qt::LeftButton);
    EXPECT_EQ(clicked.LogChoice(), QStringLiteral("Proceed With Transaction"));
    // Each showing answers for itself: a closed dialog is a cancel, never the previous answer.
    modals->next([](QDialog& d) {
        QTest::keyClick(&d, Qt::Key_Return);
        return d.result();
    });
    EXPECT_EQ(frmOverStock::Ask().Choice, QStringLiteral("1"));
    // Closing the second showing must answer X even though the first showing answered 1.
    modals->next([](QDialog& d) {
        d.close();
        return d.result();
    });
    EXPECT_EQ(frmOverStock::Ask().Choice, QStringLiteral("X"));
}

TEST_F(Dialogs, OverQtyShowsTheValuesAndAnswers) {
    // The labels show the quantity, the price with two decimals and their product: 300 times 12.5
    // gives 3750.00.
    frmOverQty dlg(QStringLiteral("AMOXICILLIN 500MG"), 300, 12.5);
    EXPECT_EQ(child<QLabel>(dlg, "lblLabel_4")->text(), QStringLiteral("300"));
    EXPECT_EQ(child<QLabel>(dlg, "lblLabel_5")->text(), QStringLiteral("12.50"));
    EXPECT_EQ(child<QLabel>(dlg, "lblLabel_6")->text(), QStringLiteral("3750.00"));
    // Below 1 the amounts lose their leading zero: 0.25 shows as .25, and 2 times 0.25 shows as
    // .50.
    frmOverQty small(QString(), 2, 0.25);
    EXPECT_EQ(child<QLabel>(small, "lblLabel_5")->text(), QStringLiteral(".25"));
    EXPECT_EQ(child<QLabel>(small, "lblLabel_6")->text(), QStringLiteral(".50"));

    // Queues the action for the next modal showing, then asks with the same item and numbers each
    // time, so only the answer varies.
    auto answer = [&](std::function<void(QDialog&)> act) {
        modals->next([act](QDialog& d) {
            act(d);
            return d.result();
        });
        return frmOverQty::Ask(QStringLiteral("X"), 101, 1);
    };
    // Yes answers 1; Escape, No and the close box all answer 2.
    EXPECT_EQ(answer([](QDialog& d) { QTest::mouseClick(d.findChild<QLabel*>(QStringLiteral("imgYes_0")), Qt::LeftButton); }), 1);
    EXPECT_EQ(answer([](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }), 2);
    EXPECT_EQ(answer([](QDialog& d) { QTest::mouseClick(d.findChild<QLabel*>(QStringLiteral("imgNo_1")), Qt::LeftButton); }), 2);
    EXPECT_EQ(answer([](QDialog& d) { d.close(); }), 2) << "closing means change";
}

TEST_F(Dialogs, PriceChangeComputesTheNewAmount) {
    // The caption names the in-patient price. The new-price box starts at 14.00, the old price
    // shows 12.50 and the total 40.00, all taken from the constructor's numbers.
    frmPriceInOut dlg(QStringLiteral("PARACETAMOL"), 3, 12.5, 14, 40);
    dlg.show();
    auto* price = child<QLineEdit>(dlg, "txtNewPrice");
    auto* total = child<QLineEdit>(dlg, "txtTotalAmount");
    EXPECT_EQ(child<QLabel>(dlg, "lblCaption")->text(), QStringLiteral("Change In-Patient Price"));
    EXPECT_EQ(price->text(), QStringLiteral("14.00"));
    EXPECT_EQ(child<QLabel>(dlg, "lblOldPrice")->text(), QStringLiteral("12.50"));
    EXPECT_EQ(total->text(), QStringLiteral("40.00"));
    // Enter on the price recomputes the total, with 15 times 3 giving 45.00. Enter on the total
    // then proceeds with both amounts.
    price->setText(QStringLiteral("15"));
    QTest::keyClick(price, Qt::Key_Return);
    EXPECT_EQ(total->text(), QStringLiteral("45.00"));
    QTest::keyClick(total, Qt::Key_Return);
    EXPECT_TRUE(dlg.result().proceeded);
    EXPECT_EQ(dlg.result().ItemPrice, Currency::fromDouble(15));
    EXPECT_EQ(dlg.result().TotalAmount, Currency::fromDouble(45));

    // Here 1.125 times 3 must give exactly 3.375, so the total keeps every decimal of the product.
    frmPriceInOut exact(QString(), 3, 1, 1, 3);
    exact.show();
    child<QLineEdit>(exact, "txtNewPrice")->setText(QStringLiteral("1.125"));
    exact.imgProceed_Click();
    EXPECT_EQ(exact.result().TotalAmount, Currency::fromString(QStringLiteral("3.375"))) << "every decimal of the product";

    // Zero, negative, non-numeric and empty prices each raise exactly one message and put the old
    // price back, shown as 07.50. Proceeding afterwards uses that old price.
    for (const char* bad : {"0", "-1", "abc", ""}) {
        messages->clear();
        frmPriceInOut d(QString(), 2, 7.5, 8, 16);
        d.show();
        auto* p = child<QLineEdit>(d, "txtNewPrice");
        p->setText(QString::fromLatin1(bad));
        QTest::keyClick(p, Qt::Key_Return);
        ASSERT_EQ(messages->boxes().size(), 1u) << bad;
        EXPECT_EQ(messages->boxes()[0].text, QStringLiteral("Please enter valid amount."));
        EXPECT_EQ(messages->boxes()[0].title, QStringLiteral("Message"));
        EXPECT_EQ(p->text(), QStringLiteral("07.50")) << "the actual price comes back";
        d.imgProceed_Click();
        EXPECT_EQ(d.result().ItemPrice, Currency::fromDouble(7.5));
    }
    // A price typed before the close box is thrown away: the result does not proceed and keeps the
    // original total of 16.
    modals->next([](QDialog& d) {
        d.findChild<QLineEdit*>(QStringLiteral("txtNewPrice"))->setText(QStringLiteral("99"));
        d.close();
        return d.result();
    });
    const frmPriceInOut::Result closed = frmPriceInOut::Ask(QString(), 2, 7.5, 8, 16);
    EXPECT_FALSE(closed.proceeded) << "closing changes nothing";
    EXPECT_EQ(closed.TotalAmount, Currency::fromDouble(16));
}

TEST_F(Dialogs, StockLocationChoice) {
    // Return on the first option answers 20. Escape and the Command1 button both answer the
    // checked second option, 109. Only the close box answers an empty string.
    modals->next([](QDialog& d) {
        QTest::keyClick(d.findChild<QRadioButton*>(QStringLiteral("Option1_0")), Qt::Key_Return);
        return d.result();
    });
    EXPECT_EQ(frmListDrugs::Ask(), QStringLiteral("20"));
    modals->next([](QDialog& d) {
        d.findChild<QRadioButton*>(QStringLiteral("Option1_1"))->setChecked(true);
        QTest::keyClick(d.findChild<QRadioButton*>(QStringLiteral("Option1_1")), Qt::Key_Escape);
        return d.result();
    });
    EXPECT_EQ(frmListDrugs::Ask(), QStringLiteral("109"));
    modals->next([](QDialog& d) {
        d.findChild<QRadioButton*>(QStringLiteral("Option1_1"))->setChecked(true);
        d.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        return d.result();
    });
    EXPECT_EQ(frmListDrugs::Ask(), QStringLiteral("109"));
    modals->next([](QDialog& d) {
        d.close();
        return d.result();
    });
    EXPECT_EQ(frmListDrugs::Ask(), QString()) << "closed: the caller keeps its location";
}

TEST_F(Dialogs, ItemLookupByExactCodeOrNamePrefix) {
    openHospital(QString(), true);
    // Marks item 10002 with status 1 at location 186, which the location case below expects to be
    // left out.
    conn().execute(QStringLiteral("UPDATE tbInvent SET ItemStatus = 1 WHERE ItemID = '10002' AND LocationID = '186'"));
    struct Case {
        const char* text;
        const char* location;
        int rows;
        const char* first;
    };
    // Codes match whole, and names match from their start once upper-cased. The last case puts a
    // quote and LIKE wildcard characters in the text and expects no rows.
    const Case cases[] = {
        {"1000", "", 0, ""},          // a code is matched whole, never by its beginning
        {"10001", "", 1, "10001"},
        {"amox", "", 1, "10002"},     // sent in upper case, a prefix
        {"CILLIN", "", 0, ""},        // letters from the middle do not match
        {"", "186", 1, "10001"},      // the location's items, its inactive one left out
        {"MORPH", "186", 0, ""},      // not carried there
        {"O'BRIEN%_", "", 0, ""},
    };
    for (const Case& c : cases) {
        frmItemLookup dlg;
        dlg.setLocationCode(QString::fromLatin1(c.location));
        // SearchItems answers whether anything was found. Grid row 0 is the header, so Rows minus
        // 1 is the match count, and cmdOptions_1 is enabled only when there is a match.
        EXPECT_EQ(dlg.SearchItems(QString::fromLatin1(c.text)), c.rows > 0) << c.text;
        auto* grid = child<FlexGrid>(dlg, "grdLookup");
        EXPECT_EQ(grid->Rows() - 1, c.rows) << c.text << "/" << c.location;
        if (c.rows) {
            EXPECT_EQ(grid->TextMatrix(1, 0), QString::fromLatin1(c.first));
        }
        EXPECT_EQ(child<QPushButton>(dlg, "cmdOptions_1")->isEnabled(), c.rows > 0);
    }
    // A stale value shows that Form_Load clears gLookupResult before anything is picked.
    mdlMain.gLookupResult = QStringLiteral("STALE");
    frmItemLookup pick;
    pick.setSearchString(QStringLiteral("SYR"));
    pick.Form_Load();
    EXPECT_TRUE(pick.blnExactMatch);
    EXPECT_TRUE(mdlMain.gLookupResult.toString().isEmpty()) << "a load forgets the last pick";
    // Option 1 takes the first match, writing its code to gLookupResult and its name to ItemName.
    // Option 0 on a fresh load leaves the result empty.
    pick.cmdOptions_Click(1);
    EXPECT_EQ(mdlMain.gLookupResult.toString(), QStringLiteral("20001"));
    EXPECT_EQ(pick.ItemName, QStringLiteral("SYRINGE 3CC"));
    frmItemLookup closed;
    closed.setSearchString(QStringLiteral("SYR"));
    closed.Form_Load();
    closed.cmdOptions_Click(0);
    EXPECT_TRUE(mdlMain.gLookupResult.toString().isEmpty());
}

TEST_F(Dialogs, DangerousDrugReportNeedsAPickedDrugAndAValidRange) {
    openHospital(QString(), true);
    frmPDEA dlg;
    auto* drug = child<QLineEdit>(dlg, "txtDRUG");
    // A regulated code fills the drug box with the item's text and records the pick. A code that
    // is not regulated answers false.
    EXPECT_TRUE(dlg.FindItemByCode(QStringLiteral("10003")));
    EXPECT_EQ(drug->text(), QStringLiteral("MORPHINE 10MG/ML AMP MORPHINE SULFATE 10MG/ML AMPULE"));
    EXPECT_EQ(dlg.pickedItemId(), QStringLiteral("10003"));
    EXPECT_FALSE(dlg.FindItemByCode(QStringLiteral("10001"))) << "not a regulated drug";

    // A code that is not regulated opens the search on that code; its empty list selects nothing.
    modals->next([](QDialog& d) {
        // One row means only the header, so nothing matched and SELECT must not accept the dialog.
        EXPECT_EQ(d.findChild<FlexGrid*>(QStringLiteral("fgItems"))->Rows(), 1);
        d.findChild<QPushButton*>(QStringLiteral("cmdSELECT"))->click();
        EXPECT_FALSE(d.isHidden() && d.result() == QDialog::Accepted);
        return static_cast<int>(QDialog::Rejected);
    });
    drug->setText(QStringLiteral("10001"));
    dlg.cmdSearch_Click();
    EXPECT_TRUE(dlg.pickedItemId().isEmpty()) << "typing dropped the earlier pick";
    // A name opens the search with a contains match.
    modals->next([](QDialog& d) {
        auto* g = d.findChild<FlexGrid*>(QStringLiteral("fgItems"));
        // Two rows are the header and one match, which SELECT picks as 10003.
        EXPECT_EQ(g->Rows(), 2);
        d.findChild<QPushButton*>(QStringLiteral("cmdSELECT"))->click();
        return d.result();
    });
    drug->setText(QStringLiteral("PHINE"));
    dlg.cmdSearch_Click();
    EXPECT_EQ(dlg.pickedItemId(), QStringLiteral("10003"));

    // Typing over the box drops the pick, so OK with only a name reports that no item is selected.
    drug->setText(QStringLiteral("MORPHINE"));
    dlg.cmdOK_Click();
    EXPECT_TRUE(messages->shown(QStringLiteral("No item selected!"))) << "a typed name is not a pick";
    EXPECT_TRUE(dlg.FindItemByCode(QStringLiteral("10003")));
    // A start date one day after the end date is refused with a message, and the dialog is not
    // accepted.
    child<QDateEdit>(dlg, "dtStartDate")->setDate(QDate(2026, 12, 2));
    child<QDateEdit>(dlg, "DTEndDate")->setDate(QDate(2026, 12, 1));
    dlg.cmdOK_Click();
    EXPECT_TRUE(messages->shown(QStringLiteral("Invalid date!")));
    EXPECT_FALSE(dlg.result() == QDialog::Accepted);
}

}  // namespace
