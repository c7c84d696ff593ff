#include "LookupFixture.h"
#include "common/clsCardInfo.h"
#include "common/frmLookup.h"
#include "common/mdlMain.h"
#include "platform/FlexGrid.h"

using namespace rv;

namespace {

const char* kCards = R"SQL(
INSERT INTO tbPharmaCardType (CardTypeID, CardTypeName, Status) VALUES (1, 'SENIOR CITIZEN', 'A'), (2, 'SUKI CARD', 'A'),
 (3, NULL, 'A');
INSERT INTO tbPharmaCardMaster (CardNum, LastName, FirstName, MiddleName, CardTypeID) VALUES
 ('12-0001', 'O''BRIEN', 'PAT', 'J', 1), ('12-0002', 'OCAMPO', 'LIZA', '', 2), ('34-0001', 'SANTOS', NULL, NULL, 9);
INSERT INTO BUILD_FILE.tbCoBusinessClass (Code, Description, isMedicine) VALUES
 ('01', 'DRUGSTORE', 1), ('02', 'DRY GOODS', 0), ('03', 'DRUG DISTRIBUTOR', 1);
)SQL";

class CardInfo : public rvtest::LookupWindowTest {
protected:
    CardInfo() : LookupWindowTest(QString::fromUtf8(kCards)) {}
    // The user picks the given row of the look-up list.
    void pickRow(int row) {
        modals->next([row](QDialog& d) {
            auto& f = static_cast<frmLookup&>(d);
            f.grid()->setRow(row);
            f.cmdSelect_Click();
            return int(QDialog::Accepted);
        });
    }
    void cancel() {
        modals->next([](QDialog& d) {
            static_cast<frmLookup&>(d).cmdCancel_Click();
            return int(QDialog::Rejected);
        });
    }
};

TEST_F(CardInfo, CardTypeLoads) {
    clsCardType t;
    t.Status = QStringLiteral("X");
    ASSERT_TRUE(t.LoadCardType(2));
    EXPECT_EQ(t.Code, 2);
    EXPECT_EQ(t.Description, QStringLiteral("SUKI CARD"));
    EXPECT_EQ(t.Status, QStringLiteral("X"));  // no load reads the status

    ASSERT_TRUE(t.LoadCardType(3));
    EXPECT_EQ(t.Description, QString());  // a Null name reads as empty

    // A missing id resets the record, the code back to 0.
    t.Description = QStringLiteral("kept?");
    EXPECT_FALSE(t.LoadCardType(77));
    EXPECT_EQ(t.Code, 0);
    EXPECT_EQ(t.Description, QString());
    EXPECT_EQ(t.Status, QString());

    ASSERT_TRUE(t.LoadCardType(1));
    EXPECT_TRUE(t.LoadCardType(0));  // the empty code resets and is no failure
    EXPECT_EQ(t.Code, 0);
    EXPECT_EQ(t.Description, QString());

    // The held code answers without a query; another code fails quietly when the table is gone.
    ASSERT_TRUE(t.LoadCardType(1));
    conn().execute(QStringLiteral("DROP TABLE tbPharmaCardType"));
    EXPECT_TRUE(t.LoadCardType(1));
    EXPECT_EQ(t.Description, QStringLiteral("SENIOR CITIZEN"));
    EXPECT_FALSE(t.LoadCardType(2));
    EXPECT_TRUE(messages->boxes().empty());
}

TEST_F(CardInfo, CardNumberAndBusinessClassLoads) {
    clsCardNumber n;
    ASSERT_TRUE(n.LoadCardNum(QStringLiteral(" 12-0001 "), QStringLiteral("1")));
    EXPECT_EQ(n.Code, QStringLiteral("12-0001"));
    EXPECT_EQ(n.Description, QStringLiteral("O'BRIEN, PAT J"));
    EXPECT_EQ(n.CardTypeID, QStringLiteral("1"));
    EXPECT_EQ(n.CardTypeName, QStringLiteral("SENIOR CITIZEN"));

    const struct {
        const char *num, *type;
        bool found;
        const char* holder;
    } cases[] = {
        {"12-0002", "", true, "OCAMPO, LIZA"},  // no card type: the card whatever its type
        {"12-0002", "02", true, "OCAMPO, LIZA"},
        {"12-0002", "1", false, ""},            // the card is of another type
        {"34-0001", "", true, "SANTOS"},        // holder without given names; type not on file
        {"99-9999", "", false, ""},
        {"12-0002", "X'; --", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.num) + " / " + c.type);
        clsCardNumber m;
        EXPECT_EQ(m.LoadCardNum(QString::fromUtf8(c.num), QString::fromUtf8(c.type)), c.found);
        EXPECT_EQ(m.Description, QString::fromUtf8(c.holder));
        EXPECT_EQ(m.Code.isEmpty(), !c.found);
    }

    clsBusinessClass b;
    ASSERT_TRUE(b.LoadBusinessClass(QStringLiteral(" 03 ")));
    EXPECT_EQ(b.Code, QStringLiteral("03"));
    EXPECT_EQ(b.Description, QStringLiteral("DRUG DISTRIBUTOR"));
    EXPECT_FALSE(b.LoadBusinessClass(QStringLiteral("02")));  // not a medicine class
    EXPECT_EQ(b.Code, QString());
    EXPECT_EQ(b.Description, QString());
    EXPECT_TRUE(b.LoadBusinessClass(QString()));
}

TEST_F(CardInfo, SearchTakesExactMatchOrTheUsersPick) {
    // One match: loaded without showing the dialog.
    clsCardType t;
    ASSERT_TRUE(t.SearchCardType(QStringLiteral("suki")));
    EXPECT_EQ(t.Code, 2);
    EXPECT_TRUE(modals->shown().isEmpty());

    // Several: the user picks the second row (SUKI CARD after SENIOR CITIZEN).
    clsCardType u;
    pickRow(2);
    ASSERT_TRUE(u.SearchCardType(QStringLiteral("s")));
    EXPECT_EQ(u.Code, 2);
    EXPECT_EQ(u.Description, QStringLiteral("SUKI CARD"));

    // Cancel answers False and keeps the record held.
    cancel();
    EXPECT_FALSE(u.SearchCardType(QStringLiteral("s")));
    EXPECT_EQ(u.Code, 2);
    EXPECT_EQ(u.Description, QStringLiteral("SUKI CARD"));
    EXPECT_EQ(modals->shown().size(), 2);

    // Card numbers load under the card type of the row chosen.
    clsCardNumber n;
    pickRow(2);
    ASSERT_TRUE(n.SearchCardType(QStringLiteral("o")));
    EXPECT_EQ(n.Code, QStringLiteral("12-0002"));
    EXPECT_EQ(n.CardTypeID, QStringLiteral("2"));
    EXPECT_EQ(n.Description, QStringLiteral("OCAMPO, LIZA"));

    // An exact match takes its own card type, never the one picked before (type 2 above): the card is
    // found, on the dialog kept from the pick and on a fresh one alike.
    for (const bool fresh : {false, true}) {
        SCOPED_TRACE(fresh ? "fresh dialog" : "dialog of the earlier pick");
        if (fresh) frmLookup::ReleaseDefault();
        clsCardNumber m;
        ASSERT_TRUE(m.SearchCardType(QStringLiteral("o'b")));
        EXPECT_EQ(m.Code, QStringLiteral("12-0001"));
        EXPECT_EQ(m.CardTypeName, QStringLiteral("SENIOR CITIZEN"));
        EXPECT_EQ(frmLookup::Default().CardTypeID(), QStringLiteral("1"));
    }

    clsBusinessClass b;
    ASSERT_TRUE(b.SearchBusinessClass(QStringLiteral("drugs")));
    EXPECT_EQ(b.Code, QStringLiteral("01"));
    EXPECT_EQ(modals->shown().size(), 3);
}

TEST_F(CardInfo, UpdateInsertsUnderTheNextIdOrRewritesNameAndStatus) {
    clsCardType t;
    EXPECT_FALSE(t.Update());  // no connection handed over
    t.setActiveConnection(hospital->connPtr());

    t.Code = 2;
    t.Description = QStringLiteral("SUKI'S CARD");
    t.Status = QStringLiteral("I");
    ASSERT_TRUE(t.Update());
    const db::Recordset two = conn().query(QStringLiteral("SELECT CardTypeName, Status FROM tbPharmaCardType WHERE CardTypeID = 2"));
    EXPECT_EQ(two.text(QStringLiteral("CardTypeName")), QStringLiteral("SUKI'S CARD"));
    EXPECT_EQ(two.text(QStringLiteral("Status")), QStringLiteral("I"));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM tbPharmaCardType")).toInt(), 3);

    t.Code = 0;
    t.Description = QStringLiteral("PWD");
    t.Status = QStringLiteral("A");
    ASSERT_TRUE(t.Update());
    EXPECT_EQ(t.Code, 0);  // the held code keeps its value
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT CardTypeName FROM tbPharmaCardType WHERE CardTypeID = 4")).toString(),
              QStringLiteral("PWD"));

    conn().execute(QStringLiteral("DELETE FROM tbPharmaCardType"));
    t.Code = 9;
    ASSERT_TRUE(t.Update());
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT CardTypeID FROM tbPharmaCardType")).toInt(), 1);
}

}  // namespace
