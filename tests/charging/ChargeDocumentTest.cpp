/*
 * Checks ChargeDocument's totals, line discounts and the stock-card rows it builds for posting.
 * The helpers make a two-line document, A1 at 10.50 for 2 and B2 at 3.25 for 1, plus a session,
 * and each test changes a fresh copy. rowsOf repeats the window's posting loop: postable decides
 * with a line rule which lines go out, postingLine turns each into a row from the profile, the
 * party and the session, and the indexes of the posted lines are recorded.
 */
#include "TestSupport.h"
#include "charging/ChargeDocument.h"

using namespace rv;

namespace {

Currency money(const char* text) { return Currency::fromString(QString::fromLatin1(text)); }

// The unit price is derived as amount over quantity; dosage, remark and the 40 on hand are carried
// into the posting rows.
ChargeLine line(const char* item, double qty, const char* amount) {
    ChargeLine l;
    l.itemId = QString::fromLatin1(item);
    l.description = QStringLiteral("ITEM ") + l.itemId;
    l.quantity = qty;
    l.amount = money(amount);
    l.unitPrice = money(amount) / qty;
    l.dosageId = QStringLiteral("OD");
    l.remark = QStringLiteral("AFTER MEALS");
    l.stockOnHand = 40;
    return l;
}

ChargeDocument document() {
    ChargeDocument d;
    d.party.idNum = QStringLiteral("OPD-77");
    d.party.hospitalNumber = QStringLiteral("H-9");
    d.party.roomId = QStringLiteral("R-204");
    // The padded account number comes back as ACC1 on the mark-up profile's rows.
    d.party.accountNumber = QStringLiteral(" ACC1 ");
    d.party.doctorId = QStringLiteral("DR7");
    d.lines = {line("A1", 2, "10.50"), line("B2", 1, "3.25")};
    return d;
}

// The session fills the rows' UserID, LocationID, Sequence (from the host id) and Shift.
SessionContext session() {
    SessionContext s;
    s.employeeCode = QStringLiteral("1001");
    s.hostId = QStringLiteral("WS-3");
    s.locationId = QStringLiteral("20");
    s.shift = 2;
    return s;
}

}  // namespace

// Totals count open item lines only; a discounted line counts its gross before and its net after.
TEST(ChargeDocumentTest, TotalsSkipBlankCancelledAndDelayedLines) {
    ChargeDocument d = document();
    d.lines.push_back(line("C3", 1, "99.00"));
    d.lines.back().state = ChargeLine::State::Cancelled;
    d.lines.push_back(line("D4", 1, "50.00"));
    d.lines.back().state = ChargeLine::State::Delayed;
    d.lines.push_back(ChargeLine());  // a blank row of the grid
    // Gross counts A1 and B2, 10.50 + 3.25 = 13.75; the cancelled, delayed and blank lines add
    // nothing. Type A 20% of 10.50 is 2.10, leaving 8.40 on the line and 11.65 net.
    d.applyDiscount(0, {LineDiscount::Type::A, 20});
    EXPECT_EQ(d.gross(), money("13.75"));
    EXPECT_EQ(d.discount(), money("2.10"));
    EXPECT_EQ(d.net(), money("11.65"));
    EXPECT_EQ(d.lines[0].amountText, QStringLiteral("8.40"));
    // Taking the discount off restores the gross; applying it twice does not discount the net again.
    d.applyDiscount(0, {LineDiscount::Type::A, 20});
    EXPECT_EQ(d.lines[0].amount, money("8.40"));
    d.applyDiscount(0, {LineDiscount::Type::A, 0});
    EXPECT_EQ(d.lines[0].amount, money("10.50"));
    EXPECT_FALSE(d.lines[0].discounted);
    EXPECT_EQ(d.net(), money("13.75"));
}

TEST(ChargeDocumentTest, WindowDiscountIsExactMoney) {
    // The result is amount times rate divided by the third argument, rounded to cents: 1234.56 x
    // 12.5 / 1000 = 15.4320 gives 15.43; a zero divisor gives a default Currency.
    EXPECT_EQ(ChargeDocument::windowDiscount(money("0.10"), 5, 100), money("0.01"));  // 0.005 rounds away
    EXPECT_EQ(ChargeDocument::windowDiscount(money("1234.56"), 12.5, 1000), money("15.43"));
    EXPECT_EQ(ChargeDocument::windowDiscount(money("10"), 5, 0), Currency());
}

namespace {

// The rows of the lines a window saves, chosen as the charge-window frame chooses them.
PostingDocument rowsOf(const ChargeDocument& d, const StockCardProfile& profile, const ChargeDocument::LineRule& rule,
                       std::vector<size_t>* posted) {
    // A line refused by postable leaves no row; posted keeps the grid index of each row in order,
    // so row k belongs to line posted[k].
    PostingDocument p;
    for (size_t i = 0; i < d.lines.size(); ++i) {
        if (!d.postable(d.lines[i], rule)) continue;
        p.lines.push_back(d.postingLine(d.lines[i], profile, session()));
        posted->push_back(i);
    }
    return p;
}

}  // namespace

// The rows each window's profile writes: the constants of the profile, the party's ids, the session's
// employee, location and workstation, the line's own values.
TEST(ChargeDocumentTest, PostingRowsFollowTheProfile) {
    // Only the fields set here differ from the default profile; with the defaults the room comes
    // from the party and InOut is I.
    StockCardProfile inPatient;
    inPatient.stagePrint = true;
    StockCardProfile outPatient;
    outPatient.room = QStringLiteral("OPD");
    outPatient.inOut = QStringLiteral("O");
    outPatient.creditMemo = StockCardProfile::CreditMemo::LineDiscount;
    outPatient.remarkOnCard = false;
    StockCardProfile outMarkUp = outPatient;
    outMarkUp.accountOnCard = true;
    StockCardProfile unitDose;
    unitDose.postOrReturn = 1;
    unitDose.communication = 2;
    unitDose.clinicId = QStringLiteral("UD");

    struct Case {
        const char* name;
        StockCardProfile profile;
        const char *room, *inOut, *creditMemo, *account, *remark, *clinic;
        qint16 postOrReturn, communication;
        bool staged;
    };
    // In these cases the credit-memo text is 0 only for the LineDiscount profiles on an
    // undiscounted line, the account appears only with accountOnCard, and the out-patient profiles
    // drop the remark.
    const Case cases[] = {
        {"in-patient", inPatient, "R-204", "I", "", "", "AFTER MEALS", "", 0, 0, true},
        {"out-patient", outPatient, "OPD", "O", "0", "", "", "", 0, 0, false},
        {"out-patient mark-up", outMarkUp, "OPD", "O", "0", "ACC1", "", "", 0, 0, false},
        {"unit dose", unitDose, "R-204", "I", "", "", "AFTER MEALS", "UD", 1, 2, false},
    };
    for (const Case& c : cases) {
        ChargeDocument d = document();
        std::vector<size_t> posted;
        // An empty line rule lets both lines through.
        const PostingDocument p = rowsOf(d, c.profile, {}, &posted);
        ASSERT_EQ(p.lines.size(), 2u) << c.name;
        EXPECT_EQ(posted, (std::vector<size_t>{0, 1})) << c.name;
        const StockCardEntry& e = p.lines[0].card;
        EXPECT_EQ(e.IdNum, QStringLiteral("OPD-77")) << c.name;
        EXPECT_EQ(e.HospNum, QStringLiteral("H-9")) << c.name;
        EXPECT_EQ(e.ItemID, QStringLiteral("A1")) << c.name;
        EXPECT_EQ(e.Quantity, 2) << c.name;
        EXPECT_EQ(e.Amount, money("10.50")) << c.name;
        EXPECT_EQ(e.UserID, QStringLiteral("1001")) << c.name;
        EXPECT_EQ(e.LocationID, QStringLiteral("20")) << c.name;
        EXPECT_EQ(e.Sequence, QStringLiteral("WS-3")) << c.name;
        EXPECT_EQ(e.Shift, 2) << c.name;
        EXPECT_EQ(e.RequestByID, QStringLiteral("DR7")) << c.name;
        // The summary, revenue and item-type codes are the same whatever the profile.
        EXPECT_EQ(e.SummaryCode, QStringLiteral("PH")) << c.name;
        EXPECT_EQ(e.RevenueID, QStringLiteral("PH")) << c.name;
        EXPECT_EQ(e.ItemType, QStringLiteral("D")) << c.name;
        EXPECT_EQ(e.RoomID, QString::fromLatin1(c.room)) << c.name;
        EXPECT_EQ(e.InOut, QString::fromLatin1(c.inOut)) << c.name;
        EXPECT_EQ(e.CreditMemoNum, QString::fromLatin1(c.creditMemo)) << c.name;
        EXPECT_EQ(e.AcctNum, QString::fromLatin1(c.account)) << c.name;
        EXPECT_EQ(e.Remark, QString::fromLatin1(c.remark)) << c.name;
        EXPECT_EQ(e.ClinicID, QString::fromLatin1(c.clinic)) << c.name;
        EXPECT_EQ(e.PostOrReturn, c.postOrReturn) << c.name;
        EXPECT_EQ(e.Communication, c.communication) << c.name;
        EXPECT_EQ(p.lines[0].stockOnHand, 40) << c.name;
        // Print fields are filled only when the profile has stagePrint; otherwise they stay
        // default.
        EXPECT_EQ(p.lines[0].print.Description, c.staged ? QStringLiteral("ITEM A1") : QString()) << c.name;
        EXPECT_EQ(p.lines[0].print.Quantity, c.staged ? QStringLiteral("2") : QString()) << c.name;
        EXPECT_EQ(p.lines[0].print.Amount, c.staged ? money("10.50") : Currency()) << c.name;
    }
}

// Only lines that may go out are posted: no blank, cancelled, already posted or refused line, and a
// discounted line posts its net with its discount as the credit-memo text.
TEST(ChargeDocumentTest, PostingTakesOnlyPostableLines) {
    ChargeDocument d = document();
    d.lines.push_back(line("C3", 1, "7"));
    d.lines.back().posted = true;
    d.lines.push_back(line("D4", 1, "7"));
    d.lines.back().state = ChargeLine::State::Cancelled;
    d.lines.push_back(ChargeLine());
    d.lines.push_back(line("E5", 0, "0"));
    // Type A 20% of B2's 3.25 is 0.65, so it posts 2.60 with 0.65 as its credit-memo text, while
    // undiscounted A1 gets 0.
    d.applyDiscount(1, {LineDiscount::Type::A, 20});
    StockCardProfile profile;
    profile.creditMemo = StockCardProfile::CreditMemo::LineDiscount;
    std::vector<size_t> posted;
    const PostingDocument p =
        rowsOf(d, profile, [](const ChargeLine& l) { return l.quantity > 0; }, &posted);
    EXPECT_EQ(posted, (std::vector<size_t>{0, 1}));
    ASSERT_EQ(p.lines.size(), 2u);
    EXPECT_EQ(p.lines[1].card.Amount, money("2.60"));
    EXPECT_EQ(p.lines[1].card.CreditMemoNum, QStringLiteral("0.65"));
    EXPECT_EQ(p.lines[0].card.CreditMemoNum, QStringLiteral("0"));
}
