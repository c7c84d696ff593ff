/*
 * Tests the billing counters that number assessments, surcharges, credit advices, cash credit
 * memos, pre-numbered and cash-sale slips, sales invoices and cash line sequences. The Counters
 * fixture opens a hospital and writes the shared BILLING counter row directly, then calls each
 * draw inside a transaction of its own through draw(). Draws are expected to throw outside a save.
 * A rolled-back save is expected to give its number back, and a counter restored behind the
 * numbers already issued is expected to move past the register's entries. The last test starts two
 * copies of this executable and checks that numbers drawn in parallel never collide.
 */
#include "TestSupport.h"
#include "charging/Counters.h"
#include "common/mdlMain.h"
#include "components/clsCurrentUser.h"
#include "database/HospitalDatabase.h"
#include "platform/AppError.h"
#include <QCoreApplication>
#include <QProcess>
#include <QSet>
#include <cstdio>

using namespace rv;
namespace ct = rv::counters;

namespace {

// Fixture for the counter tests; every test starts on a freshly opened hospital, and the helpers
// read and write the single row of BILLING..tbAssessmentNum that holds four of the counters.
class Counters : public rvtest::SessionTest {
protected:
    // The base SetUp must run first so the session exists before openHospital uses it.
    void SetUp() override {
        SessionTest::SetUp();
        openHospital();
    }
    // The UPDATE has no WHERE clause, so it sets all four counters on every row of the table; a
    // null QVariant stores SQL NULL, which the first test uses as an unset counter.
    void setCounters(const QVariant& assessment, const QVariant& preNumber, const QVariant& advice, const QVariant& memo) {
        conn().execute(QStringLiteral("UPDATE BILLING..tbAssessmentNum SET assessmentnum = ?, PreNumberAssessment = ?, CMAdviseNum = ?, "
                                      "CMNumber = ?"),
                       {assessment, preNumber, advice, memo});
    }
    // Reads one counter column; the column name is pasted into the SQL, so only fixed column names
    // from the tests are passed.
    qint64 stored(const QString& column) {
        return conn().scalar(QStringLiteral("SELECT %1 FROM BILLING..tbAssessmentNum").arg(column)).toLongLong();
    }
    // Adds a cash-assessment line whose RefNum counts as a number already used; revenue defaults
    // to PH, the code the pharmacy draws check against.
    void assessmentLine(const QString& ref, const QString& revenue = QStringLiteral("PH")) {
        conn().execute(QStringLiteral("INSERT INTO BILLING..tbCashAssessment (RefNum, RevenueID, ItemID) VALUES (?, ?, 'X')"), {ref, revenue});
    }
    // Draws one number in a transaction of its own, committed unless `rollback`.
    template <typename F>
    QString draw(F f, bool rollback = false) {
        // The draw runs inside this transaction because the counters refuse a draw outside a save;
        // when `rollback` is set the destructor runs without commit, which lets a test see a
        // number handed back.
        db::Transaction t(conn());
        const QString n = f();
        if (!rollback) t.commit();
        return n;
    }
};

// Walks the formats: assessments are PH plus at least six digits, surcharges SU unpadded, credit
// advices a number then PH, cash credit memos a number then CM, pre-numbered slips PH plus eight
// digits.
TEST_F(Counters, StartValuesAndFormatsOfTheSharedRow) {
    // A NULL assessment counter and a zero advice counter both start their series at 1, so the
    // stored value reads 2 after one draw; the memo counter at 0 issues 0CM instead.
    setCounters(QVariant(), 77, 0, 0);
    EXPECT_EQ(draw(ct::DrawSurchargeNumber), QStringLiteral("SU1"));
    EXPECT_EQ(stored(QStringLiteral("assessmentnum")), 2);
    EXPECT_EQ(draw(ct::DrawSurchargeNumber), QStringLiteral("SU2"));
    EXPECT_EQ(draw(ct::DrawCreditAdviceNumber), QStringLiteral("1PH"));
    EXPECT_EQ(stored(QStringLiteral("CMAdviseNum")), 2);
    EXPECT_EQ(draw(ct::DrawCreditAdviceNumber), QStringLiteral("2PH"));
    // The cash credit memo is the one series here that issues the stored zero as it stands.
    EXPECT_EQ(draw(ct::DrawCashCreditMemoNumber), QStringLiteral("0CM"));
    EXPECT_EQ(draw(ct::DrawCashCreditMemoNumber), QStringLiteral("1CM"));
    // Peek shows the next slip without moving the counter: it reads 77 before and after the peek,
    // and the draw then issues 77 and leaves 78.
    EXPECT_EQ(ct::PeekPreNumberedSlip(), QStringLiteral("PH00000077"));
    EXPECT_EQ(draw(ct::DrawPreNumberedSlip), QStringLiteral("PH00000077"));
    EXPECT_EQ(ct::PeekPreNumberedSlip(), QStringLiteral("PH00000078"));
    // Assessments and surcharges share one counter: a surcharge after assessment 124 is SU125.
    setCounters(124, 1, 1, 1);
    // 124 fills the six-digit padding as PH000124.
    EXPECT_EQ(draw(ct::DrawAssessmentNumber), QStringLiteral("PH000124"));
    EXPECT_EQ(draw(ct::DrawSurchargeNumber), QStringLiteral("SU125"));
    // 1234567 has seven digits, so the padding widens instead of truncating: PH1234567.
    setCounters(1234567, 1, 1, 1);
    EXPECT_EQ(draw(ct::DrawAssessmentNumber), QStringLiteral("PH1234567"));
}

// Seeding from existing references ignores the prefix and takes the highest numeric tail plus one.
TEST_F(Counters, AssessmentSeedsFromTheHighestNumericReferenceOfAnyPrefix) {
    // Only PH000041 and SU57 have numeric tails; PHX12 is not numeric after its prefix, the OR
    // reference has twenty digits, and PH alone has none, so none of these three moves the seed.
    for (const char* ref : {"PH000041", "SU57", "PHX12", "OR99999999999999999999", "PH"}) assessmentLine(QString::fromLatin1(ref));
    // 57 is the highest number used, so the first draw is 58 and the stored counter then reads 59.
    EXPECT_EQ(draw(ct::DrawAssessmentNumber), QStringLiteral("PH000058"));
    EXPECT_EQ(stored(QStringLiteral("assessmentnum")), 59);
    EXPECT_EQ(draw(ct::DrawAssessmentNumber), QStringLiteral("PH000059"));
}

// The counter moves inside the caller's transaction, so a rollback restores it and the same number
// comes out again.
TEST_F(Counters, ARolledBackSaveGivesTheNumberBackAndDrawsNeedTheSave) {
    setCounters(10, 5, 3, 3);
    // The rolled-back draw and the committed draw after it both give PH000010.
    EXPECT_EQ(draw(ct::DrawAssessmentNumber, true), QStringLiteral("PH000010"));
    EXPECT_EQ(draw(ct::DrawAssessmentNumber), QStringLiteral("PH000010"));
    EXPECT_THROW(ct::DrawAssessmentNumber(), AppError);  // outside a save
    // The draw that threw outside a save left the counter where the one committed draw put it: 10
    // issued, 11 stored.
    EXPECT_EQ(stored(QStringLiteral("assessmentnum")), 11);
    // With the counter row gone, a draw inside a save is expected to throw rather than return an
    // empty or made-up number.
    conn().execute(QStringLiteral("DELETE FROM BILLING..tbAssessmentNum"));
    db::Transaction t(conn());
    EXPECT_THROW(ct::DrawSurchargeNumber(), AppError);  // no counters row: no empty number
}

// BILLING restored from an older copy: a counter behind the numbers its series already issued (the register
// in INVENTORY keeps them) moves past the highest of them within the save; the pre-numbered paper slips are
// not skipped but refused in words, to be set anew.
TEST_F(Counters, ACounterBehindTheNumbersIssuedMovesPastThem) {
    using Draw = QString (*)();
    // One row per series: the numbers drawn before the counter is reset, the column reset, the
    // next draw, and the value the column must hold afterwards.
    const struct {
        const char* series;
        std::vector<Draw> issued;  // drawn and saved before the older copy came back
        const char* column;
        int restoredTo;
        Draw next;
        const char* expected;  // nullptr: refused
        int storedAfter;
    } cases[] = {
        {"assessments", {ct::DrawAssessmentNumber, ct::DrawAssessmentNumber}, "assessmentnum", 10, ct::DrawAssessmentNumber, "PH000012", 13},
        {"surcharges", {ct::DrawSurchargeNumber, ct::DrawSurchargeNumber}, "assessmentnum", 10, ct::DrawSurchargeNumber, "SU12", 13},
        // One counter serves both: an assessment steps past a surcharge's number too.
        {"assessment after a surcharge", {ct::DrawAssessmentNumber, ct::DrawSurchargeNumber}, "assessmentnum", 10,
         ct::DrawAssessmentNumber, "PH000012", 13},
        {"credit advices", {ct::DrawCreditAdviceNumber, ct::DrawCreditAdviceNumber}, "CMAdviseNum", 10, ct::DrawCreditAdviceNumber, "12PH", 13},
        {"cash credit memos", {ct::DrawCashCreditMemoNumber, ct::DrawCashCreditMemoNumber}, "CMNumber", 10, ct::DrawCashCreditMemoNumber,
         "12CM", 13},
        {"pre-numbered slips", {ct::DrawPreNumberedSlip, ct::DrawPreNumberedSlip}, "PreNumberAssessment", 10, ct::DrawPreNumberedSlip,
         nullptr, 10},
    };
    // Every case starts with an empty register and all counters at 10, so the two draws in
    // `issued` always register 10 and 11.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.series);
        conn().execute(QStringLiteral("DELETE FROM tbPharmaIssuedNumber"));
        setCounters(10, 10, 10, 10);
        for (Draw d : c.issued) draw(d);
        // Setting the column back to 10 stands in for the restored copy: the register still holds
        // 10 and 11 for that series.
        conn().execute(QStringLiteral("UPDATE BILLING..tbAssessmentNum SET %1 = ?").arg(QString::fromLatin1(c.column)), {c.restoredTo});
        QString drawn, refused;
        // A refusal is caught and its text kept, so a failed draw still reaches the checks below.
        try {
            drawn = draw(c.next);
        } catch (const AppError& e) {
            refused = e.Description;
        }
        // Expected cases draw 12, one past the highest registered number, and store 13; for the
        // pre-numbered slip the draw is refused and the counter stays at 10.
        if (c.expected) {
            EXPECT_EQ(drawn, QString::fromLatin1(c.expected)) << refused.toStdString();
        } else {
            // Only the start of the text is checked, so the refusal may add detail after this
            // sentence.
            EXPECT_TRUE(refused.startsWith(QStringLiteral("Cash slip number already exists! Please check your series number.")))
                << refused.toStdString();
        }
        // Whether the draw succeeds or is refused, the database's own constraint error must never
        // reach the user's text.
        EXPECT_FALSE(refused.contains(QStringLiteral("constraint"), Qt::CaseInsensitive)) << refused.toStdString();
        EXPECT_EQ(stored(QString::fromLatin1(c.column)), c.storedAfter);
    }
}

// The pre-numbered slip PH00000077 and the automatic assessment PH000077 pad 77 differently but
// count as the same number.
TEST_F(Counters, PreNumberedDrawRefusesASlipUsedInAnotherPadding) {
    setCounters(1, 77, 1, 1);
    // Six-digit padding is the automatic assessment series' form, not the eight-digit slip form.
    assessmentLine(QStringLiteral("PH000077"));  // the automatic series' six digits
    EXPECT_TRUE(ct::IsAssessmentNumberUsed(77));
    // Drawing slip 77 throws because the same number is already used under the six-digit padding.
    EXPECT_THROW(draw(ct::DrawPreNumberedSlip), AppError);
    // The throw leaves draw() without commit, so the counter is rolled back and still offers 77.
    EXPECT_EQ(ct::PeekPreNumberedSlip(), QStringLiteral("PH00000077"));  // rolled back
}

// CheckNextSlipNumber trims and upper-cases typed text, pads it to PH plus eight digits, and
// compares it with the slips issued and the PH references already on assessment lines.
TEST_F(Counters, NextSlipNumberIsNormalisedAndCheckedAgainstNumbersUsed) {
    // The pre-numbered counter starts at 100, and the three draws below move it to 103.
    setCounters(1, 100, 1, 1);
    assessmentLine(QStringLiteral("PH00000120"));
    assessmentLine(QStringLiteral("PH000130"));
    assessmentLine(QStringLiteral("PH00000140"), QStringLiteral("OR"));  // another revenue code
    // After these draws, 102 is the highest slip issued, so anything at or below it is
    // BelowIssued.
    for (int i = 0; i < 3; ++i) draw(ct::DrawPreNumberedSlip);  // issues 100..102
    // Each row gives what the operator typed, the expected verdict and the normalised text; 120
    // and 130 collide with PH lines in either padding, while 140 is free because its line is under
    // revenue OR.
    const struct {
        const char* typed;
        ct::SlipCheck result;
        const char* text;
    } cases[] = {
        {"ph77", ct::SlipCheck::BelowIssued, "PH00000077"}, {"123", ct::SlipCheck::Ok, "PH00000123"},
        {" PH00000103 ", ct::SlipCheck::Ok, "PH00000103"},  {"PH102", ct::SlipCheck::BelowIssued, "PH00000102"},
        {"120", ct::SlipCheck::Exists, "PH00000120"},      {"PH130", ct::SlipCheck::Exists, "PH00000130"},
        {"140", ct::SlipCheck::Ok, "PH00000140"},          {"", ct::SlipCheck::NotValid, ""},
        {"PHX1", ct::SlipCheck::NotValid, ""},             {"PH1234567890", ct::SlipCheck::NotValid, ""},
        {"-5", ct::SlipCheck::NotValid, ""},               {"1.5", ct::SlipCheck::NotValid, ""},
        {"99999999", ct::SlipCheck::Ok, "PH99999999"},
    };
    for (const auto& c : cases) {
        // Checks only, without storing a counter value.
        const ct::SlipNumber s = ct::CheckNextSlipNumber(QString::fromLatin1(c.typed));
        EXPECT_EQ(int(s.result), int(c.result)) << c.typed;
        // The normalised text is compared only for valid input; for NotValid it is left unchecked.
        if (c.result != ct::SlipCheck::NotValid) {
            EXPECT_EQ(s.text, QString::fromLatin1(c.text)) << c.typed;
        }
    }
    // An Exists verdict leaves the counter untouched, so the peek still shows 103.
    EXPECT_EQ(int(ct::SetNextSlipNumber(QStringLiteral("120")).result), int(ct::SlipCheck::Exists));
    EXPECT_EQ(ct::PeekPreNumberedSlip(), QStringLiteral("PH00000103"));
    // An accepted number is stored as a bare integer: ph00000150 becomes 150.
    EXPECT_EQ(int(ct::SetNextSlipNumber(QStringLiteral("ph00000150")).result), int(ct::SlipCheck::Ok));
    EXPECT_EQ(stored(QStringLiteral("PreNumberAssessment")), 150);
}

// Sales invoice numbers use a per-key stored sequence (keyed here by an employee code) and skip
// numbers already present on the stock card or among invoices.
TEST_F(Counters, SalesInvoiceLifeCycleSkipsNumbersUsedElsewhere) {
    // A key with no sequence yet reads 0.
    EXPECT_EQ(ct::StoredSISequence(QStringLiteral("1001")), 0);
    // Invoices pad to six digits after SI and widen when the number is longer.
    EXPECT_EQ(ct::SalesInvoiceNumber(12), QStringLiteral("SI000012"));
    EXPECT_EQ(ct::SalesInvoiceNumber(1234567), QStringLiteral("SI1234567"));
    // Numbers another workstation already used: on the stock card, as an invoice.
    conn().execute(QStringLiteral("INSERT INTO tbInvStockCard (RefNum, ItemID) VALUES ('SI000013', 'X')"));
    conn().execute(QStringLiteral("INSERT INTO tbInvSalesInvoice (SINumber) VALUES ('SI000014')"));
    // Drawing 12 for key 1001 issues SI000012 and stores 12 as that key's sequence.
    EXPECT_EQ(draw([] { return ct::DrawSalesInvoiceNumber(QStringLiteral("1001"), 12); }), QStringLiteral("SI000012"));
    EXPECT_EQ(ct::StoredSISequence(QStringLiteral("1001")), 12);
    EXPECT_EQ(ct::NextFreeSINumber(12), 15);
    // 12 is now issued and 13 sits on the stock card, so another key drawing either is refused.
    EXPECT_THROW(draw([] { return ct::DrawSalesInvoiceNumber(QStringLiteral("2002"), 12); }), AppError);  // never twice
    EXPECT_THROW(draw([] { return ct::DrawSalesInvoiceNumber(QStringLiteral("2002"), 13); }), AppError);
    // Both refusals rolled back, so key 2002 never got a stored sequence.
    EXPECT_EQ(ct::StoredSISequence(QStringLiteral("2002")), 0);
}

// Cash-sale slips skip numbers already on the stock card, and the line sequences of each kind
// count on their own without padding.
TEST_F(Counters, CashSaleSlipSkipsUsedNumbersAndLineSequencesAreUnpadded) {
    // Slips 1 and 2 are on the stock card, so the first free slip is 3.
    conn().execute(QStringLiteral("INSERT INTO tbInvStockCard (RefNum, ItemID) VALUES ('PH00000001', 'X'), ('PH00000002', 'X')"));
    // Peek reports the counter's raw next value and does not skip used numbers; only the draw
    // does.
    EXPECT_EQ(ct::PeekCashSlipNumber(), QStringLiteral("PH00000001"));
    EXPECT_EQ(draw(ct::DrawCashSlipNumber), QStringLiteral("PH00000003"));
    EXPECT_EQ(draw(ct::DrawCashSlipNumber), QStringLiteral("PH00000004"));
    // true draws the PH sequence and false the SC sequence; each has its own counter, so PH2
    // follows PH1 even after an SC draw.
    EXPECT_EQ(draw([] { return ct::DrawCashLineSequence(true); }), QStringLiteral("PH1"));
    EXPECT_EQ(draw([] { return ct::DrawCashLineSequence(false); }), QStringLiteral("SC1"));
    EXPECT_EQ(draw([] { return ct::DrawCashLineSequence(true); }), QStringLiteral("PH2"));
}

// Run as a separate process by the test below: draws RIVANTA_COUNTER_DRAWS numbers of every series,
// each in its own save, and prints them.
TEST(CounterChild, Run) {
    // The test returns at once in a normal run; only the child processes started by the
    // concurrency test set this variable.
    if (qEnvironmentVariableIsEmpty("RIVANTA_COUNTER_CHILD")) return;
    // Clears global session state inherited from process start, so this process builds its own
    // connection and user from the environment.
    ResetSessionState();
    database::registerProcedures();
    // Opens its own connection to the temporary hospital the parent created, so two processes
    // compete on the same database.
    auto c = db::Connection::open(qEnvironmentVariable("RIVANTA_COUNTER_DB"));
    c->setCommandTimeout(120);
    // Draws read the global user and employee code, so both are set before the first draw.
    auto user = std::make_shared<Volmar_User::clsCurrentUser>();
    const QString employee = qEnvironmentVariable("RIVANTA_COUNTER_EMPLOYEE");
    user->setSession(c, employee, QStringLiteral("DRAWER"), QStringLiteral("Pharmacist"), false);
    mdlMain.gUser = user;
    mdlMain.gEmployeeCode = employee;
    const int draws = qEnvironmentVariableIntValue("RIVANTA_COUNTER_DRAWS");
    for (int i = 0; i < draws; ++i) {
        // All six draws share one transaction and commit together, as one save would.
        db::Transaction t(*c);
        const QStringList numbers{ct::DrawAssessmentNumber(), ct::DrawSurchargeNumber(), ct::DrawPreNumberedSlip(),
                                  ct::DrawCreditAdviceNumber(), ct::DrawCashCreditMemoNumber(), ct::DrawCashSlipNumber()};
        t.commit();
        // Each series is its own number space (a cash-sale slip and a pre-numbered slip may read alike).
        QStringList tagged;
        // Each number is prefixed with its series index, so equal text from two series (a
        // cash-sale slip and a pre-numbered slip) is not taken for a duplicate.
        for (int k = 0; k < numbers.size(); ++k) tagged << QString::number(k) + u':' + numbers[k];
        std::printf("DRAWN %s\n", tagged.join(u' ').toUtf8().constData());
        // Flushing after each line makes every printed number reach the pipe, even if the process
        // later stops abnormally.
        std::fflush(stdout);
    }
    // Clears the global session again so nothing outlives this test.
    ResetSessionState();
}

// Two processes each draw 25 numbers of all six series against one temporary hospital at the same
// time, and every drawn number must be unique within its series.
TEST(CounterConcurrency, TwoProcessesDrawingAtOnceNeverShareANumber) {
    rvtest::TempHospital h;
    const int draws = 25;
    std::vector<std::unique_ptr<QProcess>> children;
    // Each child gets its own employee code.
    for (const char* employee : {"1001", "2002"}) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("RIVANTA_COUNTER_CHILD"), QStringLiteral("1"));
        env.insert(QStringLiteral("RIVANTA_COUNTER_DB"), h.connectionString());
        env.insert(QStringLiteral("RIVANTA_COUNTER_EMPLOYEE"), QString::fromLatin1(employee));
        env.insert(QStringLiteral("RIVANTA_COUNTER_DRAWS"), QString::number(draws));
        p->setProcessEnvironment(env);
        // The child is this test executable, filtered to the child test alone.
        p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=CounterChild.Run")});
        children.push_back(std::move(p));
    }
    QStringList all;
    for (auto& p : children) {
        // Three minutes for each child; the children's 120-second command timeout lets them wait
        // for each other's locks instead of failing.
        ASSERT_TRUE(p->waitForFinished(180000));
        const QByteArray out = p->readAllStandardOutput();
        // On a failed exit, the last 2000 characters of both output streams are attached to the
        // failure message.
        EXPECT_EQ(p->exitCode(), 0) << out.right(2000).toStdString() << p->readAllStandardError().right(2000).toStdString();
        // Only lines starting with "DRAWN " carry numbers; the rest of the test runner's output is
        // ignored.
        for (const QByteArray& line : out.split('\n'))
            if (line.startsWith("DRAWN ")) all += QString::fromUtf8(line.mid(6)).trimmed().split(u' ');
    }
    // 2 processes × 25 draws × 6 series = 300 tagged numbers.
    EXPECT_EQ(all.size(), 2 * draws * 6);
    // Building a set drops duplicates, so equal sizes mean that no tagged number appeared twice.
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), all.size());  // no number of a series issued twice
    auto& c = h.conn();
    // Each counter moved on once per draw: assessments and surcharges share one.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT assessmentnum FROM BILLING..tbAssessmentNum")).toInt(), 4 * draws + 1);
    // Credit advices: 50 draws, ending at 51.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT CMAdviseNum FROM BILLING..tbAssessmentNum")).toInt(), 2 * draws + 1);
    // Cash credit memos and pre-numbered slips end equal to their 50 draws.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT CMNumber FROM BILLING..tbAssessmentNum")).toInt(), 2 * draws);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT PreNumberAssessment FROM BILLING..tbAssessmentNum")).toInt(), 2 * draws);
    // Every one of the 300 numbers, of all six series, has its own row in the register.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM tbPharmaIssuedNumber")).toInt(), all.size());
}

}  // namespace
