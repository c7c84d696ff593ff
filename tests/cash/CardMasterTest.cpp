/*
 * Tests the card-registration window and the card-transactions report window. Each test starts a
 * session with card type 1 inserted and the cash windows registered. Scripted modal answers act
 * for the user, and the shared message recorder checks what was shown.
 */
#include "TestSupport.h"
#include "cash/CashWindows.h"
#include "cash/frmCardMaster.h"
#include "charging/CashAdmin.h"
#include "common/mdlMain.h"
#include "platform/WindowRegistry.h"
#include "platform/report/ReportObject.h"
#include "printing/ReportSetup.h"
#include "printing/frmView.h"
#include "reports/ReportCatalogue.h"
#include <QPushButton>
#include <QDateEdit>
#include <QLineEdit>

using namespace rv;

namespace {

class CardMaster : public rvtest::SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        openHospital(QStringLiteral("INSERT INTO tbPharmaCardType (CardTypeID, CardTypeName, Status) VALUES (1, 'MARVO CARD', 'A');"));
        // Registered so that openWindow can find frmCardMaster by name.
        registerCashWindows();
    }
    // Returns null when no line edit has that object name.
    static QLineEdit* box(QDialog& d, const char* name) { return d.findChild<QLineEdit*>(QString::fromLatin1(name)); }
};

TEST_F(CardMaster, RegistrationFromTheCashWindowHandsTheCardBack) {
    // The next modal shown runs this lambda while it is open. It checks the handed-in number and
    // the looked-up type, fills the holder and expiry, saves, and returns 0 as the dialog's
    // result.
    modals->next([](QDialog& d) {
        auto& w = dynamic_cast<frmCardMaster&>(d);
        EXPECT_EQ(box(d, "txtCardNum")->text(), QStringLiteral("MC-0001"));
        EXPECT_EQ(box(d, "txtCardType")->text(), QStringLiteral("MARVO CARD"));  // the type handed in is looked up
        box(d, "txtLastName")->setText(QStringLiteral("O'NEIL"));
        box(d, "txtFirstName")->setText(QStringLiteral("ROSA"));
        d.findChild<QDateEdit*>(QStringLiteral("dteExpiryDate"))->setDate(QDate(2027, 12, 31));
        w.cmdSave_Click();
        return 0;
    });
    const WindowResult r = openWindow(QStringLiteral("frmCardMaster"), {{QStringLiteral("txtCardNum"), QStringLiteral("MC-0001")},
                                                                        {QStringLiteral("txtCardTypeID"), QStringLiteral("1")}});
    EXPECT_TRUE(messages->shown(QStringLiteral("Data successfully saved.")));
    EXPECT_FALSE(r.cancelledForm);
    EXPECT_EQ(r.values.value(QStringLiteral("txtCardNum")).toString(), QStringLiteral("MC-0001"));
    EXPECT_EQ(r.values.value(QStringLiteral("CardHolder")).toString(), QStringLiteral("O'NEIL, ROSA"));  // no trailing blank
    EXPECT_EQ(r.values.value(QStringLiteral("txtCardTypeID")).toString(), QStringLiteral("1"));
    EXPECT_EQ(r.values.value(QStringLiteral("CardType")).toString(), QStringLiteral("MARVO CARD"));
    // LoadCard reads the saved row back, so the apostrophe in the last name and the expiry are
    // checked as stored.
    const auto card = cashadmin::LoadCard(QStringLiteral("MC-0001"));
    ASSERT_TRUE(card.has_value());
    EXPECT_EQ(card->lastName, QStringLiteral("O'NEIL"));
    EXPECT_EQ(card->expiry, QDate(2027, 12, 31));
}

TEST_F(CardMaster, ChecksRefuseInOrderAndKeepTheInput) {
    frmCardMaster w;
    w.Load();
    const struct {
        const char* number;
        const char* last;
        const char* first;
        const char* message;
    } cases[] = {{"  ", "CRUZ", "ANA", "Please enter Card Number."},
                 {"MC-9", "CRUZ", "", "Please check Cardholder's Name. Supply all needed information."},
                 {"MC-9", "CRUZ", "ANA", "Please select card type."}};
    // The cases follow the window's check order: a blank-only number fails first, then a missing
    // first name, then a missing card type. Each refusal must be titled IMPORTANT and set
    // CancelledForm; messages are cleared so that each case sees only its own.
    for (const auto& c : cases) {
        box(w, "txtCardNum")->setText(QString::fromLatin1(c.number));
        box(w, "txtLastName")->setText(QString::fromLatin1(c.last));
        box(w, "txtFirstName")->setText(QString::fromLatin1(c.first));
        w.cmdSave_Click();
        EXPECT_TRUE(messages->shown(QString::fromLatin1(c.message))) << c.message;
        EXPECT_EQ(messages->boxes().back().title, QStringLiteral("IMPORTANT"));
        EXPECT_TRUE(w.CancelledForm);
        messages->clear();
    }
    // A card number that is not registered empties the holder and type, keeping the number.
    box(w, "txtCardTypeID")->setText(QStringLiteral("1"));
    // The number is still MC-9 from the last case, which is not registered.
    w.txtCardNum_Enter();
    EXPECT_EQ(box(w, "txtCardNum")->text(), QStringLiteral("MC-9"));
    EXPECT_TRUE(box(w, "txtLastName")->text().isEmpty());
    EXPECT_TRUE(box(w, "txtCardTypeID")->text().isEmpty());
}

// "Generate" opens report 59 through the report catalogue: the caption, the card's values and the range
// typed here, and the user's name; no card number left on the report window by an earlier report.
TEST_F(CardMaster, CardTransactionsOpenTheCardReport) {
    // The catalogue and the program folder let the report be found from the source tree.
    registerReportCatalogue();
    setProgramFolder(rvtest::sourcePath(QString()));
    mdlMain.gEmployeeName = QStringLiteral("ANNA REYES");
    // A stale number on the shared report window; the expected "@CARDNUM=" shows that the report
    // does not take it.
    frmView::Instance().CardNum = QStringLiteral("MC-OLD");
    frmCardTransactions w;
    w.Load();
    w.findChild<QDateEdit*>(QStringLiteral("dpStartDate"))->setDate(QDate(2026, 12, 1));
    w.findChild<QDateEdit*>(QStringLiteral("dpEndDate"))->setDate(QDate(2026, 12, 13));
    box(w, "txtCardTypeID")->setText(QStringLiteral("1"));
    QStringList given;
    QString caption;
    // Runs while the report window is open, reading its caption and each parameter as name=value.
    modals->next([&](QDialog& d) {
        caption = d.windowTitle();
        if (auto r = frmView::Instance().CurrentReport())
            for (auto& p : r->ParameterFields()) given << p.Name + u'=' + p.CurrentValue().toString();
        return 0;
    });
    w.cmdGenerate_Click();
    EXPECT_EQ(caption, QStringLiteral("Card Transactions"));
    // Dates arrive as month/day/year, and USER is the session's employee name.
    for (const char* value : {"@STARTDATE=12/01/2026", "@ENDDATE=12/13/2026", "@CARDNUM=", "@CARDTYPEID=1", "USER=ANNA REYES"})
        EXPECT_TRUE(given.contains(QString::fromLatin1(value))) << value << " in " << given.join(u' ').toStdString();
}

}  // namespace
