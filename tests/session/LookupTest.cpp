/*
 * Tests the lookup dialog's search over three kinds of records: card types, card holders and
 * business classes, all seeded from kCards. Each test fills the shared Default instance with a
 * lookup type and search text, then loads it, and reads the codes the grid lists. Type and text
 * must be set before Load, because Load runs the search. Show runs a scripted modal handler queued
 * with modals->next, and the chosen code comes back through mdlMain.gLookupResult, which each load
 * empties. Because every test reuses one instance, state left by an earlier load, such as the card
 * type, can carry into the next.
 */
#include "LookupFixture.h"
#include "common/frmLookup.h"
#include "common/mdlMain.h"
#include "platform/FlexGrid.h"
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using rv::frmLookup;
using rv::mdlMain;

namespace {

// Seeds one inactive card type ('I') and names holding '_' and '%', to show these are matched
// literally. Several card numbers share the prefix "12", one holder's last name has a quote, and
// the business classes mix medicine flags with codes that also appear as card numbers.
const char* kCards = R"(
INSERT INTO tbPharmaCardType (CardTypeID, CardTypeName, Status) VALUES (1, 'SENIOR CITIZEN', 'A');
INSERT INTO tbPharmaCardType (CardTypeID, CardTypeName, Status) VALUES (2, 'SUKI CARD', 'A');
INSERT INTO tbPharmaCardType (CardTypeID, CardTypeName, Status) VALUES (3, 'SUPPLIER CARD', 'I');
INSERT INTO tbPharmaCardType (CardTypeID, CardTypeName, Status) VALUES (4, 'A_B PROMO', 'A');
INSERT INTO tbPharmaCardType (CardTypeID, CardTypeName, Status) VALUES (5, 'AXB PROMO', 'A');
INSERT INTO tbPharmaCardType (CardTypeID, CardTypeName, Status) VALUES (6, '50% CLUB', 'A');
INSERT INTO tbPharmaCardType (CardTypeID, CardTypeName, Status) VALUES (7, '500 CLUB', 'A');
INSERT INTO tbPharmaCardMaster (CardNum, LastName, FirstName, MiddleName, CardTypeID) VALUES ('12-0001', 'O''BRIEN', 'PAT', 'J', 1);
INSERT INTO tbPharmaCardMaster (CardNum, LastName, FirstName, MiddleName, CardTypeID) VALUES ('12-0002', 'OCAMPO', 'LIZA', '', 2);
INSERT INTO tbPharmaCardMaster (CardNum, LastName, FirstName, MiddleName, CardTypeID) VALUES ('34-0001', 'SANTOS', 'JO', 'M', 2);
INSERT INTO tbPharmaCardMaster (CardNum, LastName, FirstName, MiddleName, CardTypeID) VALUES ('12ABX', 'TAN', 'ELY', '', 1);
INSERT INTO tbPharmaCardMaster (CardNum, LastName, FirstName, MiddleName, CardTypeID) VALUES ('12AB', 'UY', 'RON', '', 2);
INSERT INTO BUILD_FILE.tbCoBusinessClass (Code, Description, isMedicine) VALUES ('01', 'DRUGSTORE', 1);
INSERT INTO BUILD_FILE.tbCoBusinessClass (Code, Description, isMedicine) VALUES ('02', 'DRY GOODS', 0);
INSERT INTO BUILD_FILE.tbCoBusinessClass (Code, Description, isMedicine) VALUES ('03', 'DRUG DISTRIBUTOR', 1);
INSERT INTO BUILD_FILE.tbCoBusinessClass (Code, Description, isMedicine) VALUES ('12AB', 'HOSPITAL SUPPLY', 0);
INSERT INTO BUILD_FILE.tbCoBusinessClass (Code, Description, isMedicine) VALUES ('12ABX', 'CLINIC SUPPLY', 1);
)";

class LookupTest : public rvtest::LookupWindowTest {
protected:
    // The fixture runs kCards against the database before each test, so every test starts from
    // these rows.
    LookupTest() : LookupWindowTest(QString::fromUtf8(kCards)) {}
    static QStringList codes(frmLookup& f) {
        QStringList out;
        // Row 0 is the header, so the data rows start at 1, and column 1 holds the code. A grid
        // with only its header row (Rows() == 1) gives an empty list.
        for (int r = 1; r < f.grid()->Rows(); ++r) out << f.grid()->TextMatrix(r, 1);
        return out;
    }
    // Returns frmLookup::Default(), so every call hands back the same object. The type and text
    // are set first because Load searches with them.
    static frmLookup& load(qint16 type, const QString& text) {
        frmLookup& f = frmLookup::Default();
        f.setLookupType(type);
        f.setSearchString(text);
        f.Load();
        return f;
    }
};

TEST_F(LookupTest, SearchesEachKindByCodeOrName) {
    struct Case {
        qint16 type;
        const char* text;
        QStringList codes;
        const char* caption;
    } cases[] = {
        {1, "s", {"1", "2"}, "Card Type"},               // name prefix, inactive type left out
        {1, " 2 ", {"2"}, "Card Type"},                  // numeric text is the id
        {1, "3", {}, "Card Type"},                       // an inactive id is not offered
        {1, "a_", {"4"}, "Card Type"},                   // "_" is no wildcard
        {1, "50%", {"6"}, "Card Type"},                  // nor is "%"
        {2, "12ab", {"12AB"}, "Card Number"},            // first two characters numeric: that card number exactly
        {2, " 12-0002 ", {"12-0002"}, "Card Number"},
        {2, "12", {}, "Card Number"},                    // no card number begins a list
        {2, "o'b", {"12-0001"}, "Card Number"},          // otherwise the holder's last name
        {2, "o", {"12-0001", "12-0002"}, "Card Number"},
        {3, "12ab", {"12AB"}, "Business Class"},         // digit-led: that class code exactly, medicine or not
        {3, "02", {"02"}, "Business Class"},
        {3, "0", {}, "Business Class"},                  // one digit is still a code
        {3, "dr", {"03", "01"}, "Business Class"},       // by description, medicine classes only
    };
    // For each case, the exact-match flag must be set exactly when one row is listed, and Select
    // must be enabled only when at least one row is listed. Unload between cases keeps the rows of
    // one search from reaching the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " type " + std::to_string(c.type));
        frmLookup& f = load(c.type, QString::fromUtf8(c.text));
        EXPECT_EQ(codes(f), c.codes);
        EXPECT_EQ(f.windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(f.blnExactMatch, c.codes.size() == 1);
        EXPECT_EQ(f.findChild<QPushButton*>(QStringLiteral("cmdSelect"))->isEnabled(), !c.codes.isEmpty());
        f.Unload();
    }
}

TEST_F(LookupTest, ExactMatchReplacesTheSearchTextWithTheCode) {
    // The stale value lets the next assertion prove that loading clears the shared result, rather
    // than leaving it untouched.
    mdlMain.gLookupResult = QStringLiteral("stale");
    frmLookup& f = load(2, QStringLiteral("34-0001"));
    EXPECT_TRUE(f.blnExactMatch);
    EXPECT_EQ(f.SearchString(), QStringLiteral("34-0001"));
    EXPECT_FALSE(mdlMain.gLookupResult.isValid());  // loading empties the shared result
    // Holder 34-0001 is seeded with CardTypeID 2, so the single match also sets the instance's
    // card type.
    EXPECT_EQ(f.CardTypeID(), QStringLiteral("2"));  // the single holder's own card type
    f.Unload();

    // A later load without a single match keeps the search text and clears the flag.
    frmLookup& g = load(2, QStringLiteral("o"));
    EXPECT_FALSE(g.blnExactMatch);
    EXPECT_EQ(g.SearchString(), QStringLiteral("o"));
}

TEST_F(LookupTest, SelectStoresTheChosenCodeAndCardType) {
    // Searching "o" lists 12-0001 in row 1 and 12-0002 in row 2, so the handler's setRow(2) picks
    // 12-0002.
    frmLookup& f = load(2, QStringLiteral("o"));
    modals->next([](QDialog& d) {
        auto& dlg = static_cast<frmLookup&>(d);
        dlg.grid()->setRow(2);
        dlg.cmdSelect_Click();
        return int(QDialog::Accepted);
    });
    // Show returns only after the queued handler has run inside the modal loop, so the result and
    // card type are already set when it returns.
    EXPECT_EQ(f.Show(), int(QDialog::Accepted));
    EXPECT_EQ(mdlMain.gLookupResult.toString(), QStringLiteral("12-0002"));
    EXPECT_EQ(f.CardTypeID(), QStringLiteral("2"));
    EXPECT_FALSE(f.IsLoaded());
    EXPECT_EQ(f.grid()->Rows(), 1);  // unloading releases the rows

    // The card type stays with the instance across an exact match and a cancelled showing.
    load(2, QStringLiteral("34-0001")).Unload();
    EXPECT_EQ(frmLookup::Default().CardTypeID(), QStringLiteral("2"));
    frmLookup& g = load(2, QStringLiteral("o"));
    modals->next([](QDialog& d) {
        static_cast<frmLookup&>(d).cmdCancel_Click();
        return int(QDialog::Rejected);
    });
    // Cancelling leaves gLookupResult empty, as the load at 117 left it, while the card type of 2
    // set by the earlier pick stays.
    g.Show();
    EXPECT_FALSE(mdlMain.gLookupResult.isValid());
    EXPECT_EQ(g.CardTypeID(), QStringLiteral("2"));
}

TEST_F(LookupTest, UserCanSearchAgainInTheShownDialog) {
    // "zzz" matches no card type, so the dialog opens with an empty grid and Select disabled.
    frmLookup& f = load(1, QStringLiteral("zzz"));
    modals->next([](QDialog& d) {
        auto& dlg = static_cast<frmLookup&>(d);
        auto* select = dlg.findChild<QPushButton*>(QStringLiteral("cmdSelect"));
        EXPECT_FALSE(select->isEnabled());
        auto* search = dlg.findChild<QLineEdit*>(QStringLiteral("txtSearch"));
        EXPECT_EQ(search->text(), QStringLiteral("zzz"));
        search->clear();
        // Typing "sen" searches again while the dialog is shown. SENIOR CITIZEN (id 1) is listed
        // and Select becomes enabled, and clicking it stores "1".
        QTest::keyClicks(search, QStringLiteral("sen"));
        EXPECT_TRUE(select->isEnabled());
        QTest::mouseClick(select, Qt::LeftButton);
        // The click has already closed the dialog, so the handler returns the result the click set
        // rather than choosing one.
        return dlg.result();
    });
    f.Show();
    EXPECT_EQ(mdlMain.gLookupResult.toString(), QStringLiteral("1"));
}

TEST_F(LookupTest, EscapeCancels) {
    frmLookup& f = load(1, QStringLiteral("s"));
    modals->next([](QDialog& d) {
        // reject() is what the Escape key triggers on a QDialog.
        d.reject();
        return d.result();
    });
    EXPECT_EQ(f.Show(), int(QDialog::Rejected));
    EXPECT_FALSE(mdlMain.gLookupResult.isValid());
    EXPECT_FALSE(f.IsLoaded());
}

}  // namespace
