// Windows whose activation, lost focus, showing or painting reads the database, while a statement waits for
// another workstation's lock: the windows keep painting and the window system keeps telling of switched
// windows, but nothing reads in the middle of the wait, no box opens where it could not be answered, and the
// program goes on. What the event asked for runs once, after the wait.
#include "ChargeWindowFixture.h"
#include "StationLock.h"
#include "cash/CashWindows.h"
#include "cash/frmCashEntry.h"
#include "components/libCompany.h"
#include "components/libCompanyList.h"
#include "console/frmListPharmaCommunication.h"
#include "entry/frmEmployeeReport.h"
#include "platform/db/Procedures.h"
#include "reports/frmStockCard.h"
#include "requests/frmRefillList.h"
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QShowEvent>
#include <QTableView>
#include <QTest>

using namespace rv;

namespace {

class EventsDuringAWaitTest : public ChargeWindowTest {
protected:
    void TearDown() override {
        for (db::Procedure& p : replaced_) db::Procedures::instance().add(std::move(p));
        replaced_.clear();
        ChargeWindowTest::TearDown();
    }
    // Counts in `reads` each call of the procedure.
    void countCalls(const char* name) {
        const db::Procedure* p = db::Procedures::instance().find(QString::fromLatin1(name));
        ASSERT_NE(p, nullptr) << name;
        replaced_.push_back(*p);
        db::Procedure counted = *p;
        counted.body = [this, body = p->body](db::Connection& c, db::ProcArgs& a) {
            ++reads;
            return body(c, a);
        };
        db::Procedures::instance().add(std::move(counted));
    }

    int reads = 0;

private:
    std::vector<db::Procedure> replaced_;
};

// What the window system does while the statement waits.
enum class Event {
    SwitchAwayAndBack,  // the user clicks another window, then this one again (twice)
    Restored,           // the window comes back from the task bar (twice)
    Painted,            // the grid is scrolled to rows not read yet and painted (twice)
};

struct WaitCase {
    const char* name;
    Event event;
    // Opens the window, ready for the event.
    std::function<std::unique_ptr<QWidget>()> open;
    // How many times what the event asks for has run since the window opened.
    std::function<int(QWidget&)> runs;
};

QLineEdit* box(QWidget& w, const char* name) { return w.findChild<QLineEdit*>(QString::fromLatin1(name)); }

}  // namespace

TEST_F(EventsDuringAWaitTest, WindowEventsDuringAWaitRunOnceAfterIt) {
    const auto counted = [this](QWidget&) { return reads; };
    // The stock card's item, shown after the item was read; and the pages of movements read.
    const auto itemShown = [](QWidget& w) { return box(w, "txtProdName")->text().isEmpty() ? 0 : 1; };
    int pagesBefore = 0;
    const auto pagesRead = [&pagesBefore](QWidget& w) { return static_cast<frmStockCard&>(w).rows().pagesRead() - pagesBefore; };
    const auto stockCard = [&pagesBefore](bool movementsShown) {
        mdlMain.gStockCardLocationID = QStringLiteral("20");
        mdlMain.gAllowedLocations = QStringLiteral("A");
        auto w = std::make_unique<frmStockCard>();
        w->Load();
        w->resize(900, 500);
        w->show();
        box(*w, "txtProdCode")->setText(QStringLiteral("10001"));
        if (movementsShown) {
            w->cmdOk_Click();
            EXPECT_GT(w->rows().rowCount(), StockCardModel::kPage);
        }
        pagesBefore = w->rows().pagesRead();
        return w;
    };
    const WaitCase cases[] = {
        {"the station's returned medicines, activated", Event::SwitchAwayAndBack,
         [this]() -> std::unique_ptr<QWidget> {
             auto w = std::make_unique<frmListPharmaCommunication>();
             countCalls("Pharma_CreditMemoCommunication");
             return w;
         },
         counted},
        {"the refill list, restored", Event::Restored,
         [this]() -> std::unique_ptr<QWidget> {
             auto w = std::make_unique<frmRefillList>();
             w->setPatient(QStringLiteral("500001B"), QStringLiteral("MENDOZA, CARLO A"));
             w->show();
             countCalls("sp_Pharma_ListRefill");
             // Its activation checks "complete" again.
             w->findChild<QRadioButton*>(QStringLiteral("cmdRevoked"))->setChecked(true);
             return w;
         },
         counted},
        {"the assessment's patient number, left for another window", Event::SwitchAwayAndBack,
         [this]() -> std::unique_ptr<QWidget> {
             // A number not on file opens the patient list: each look-up is one list.
             registerWindow(QStringLiteral("frmPatientList"), [this](const QVariantMap&) {
                 ++reads;
                 WindowResult r;
                 r.opened = true;
                 r.values = {{QStringLiteral("isCancel"), true}};
                 return r;
             });
             auto w = std::make_unique<frmCashEntry>();
             w->Form_Load();
             w->show();
             w->findChild<QCheckBox*>(QStringLiteral("chkOutPatient"))->click();
             QLineEdit* id = box(*w, "txtIdNumber");
             id->clear();
             id->setFocus();
             QTest::keyClicks(id, QStringLiteral("999999x"));
             return w;
         },
         counted},
        {"the employee report's company, left for another window", Event::SwitchAwayAndBack,
         [this]() -> std::unique_ptr<QWidget> {
             mdlMain.gCompany = component<libCompany::clsCompany>();
             mdlMain.gCompanyList = component<libCompanyList::clsCompanyList>();
             // A code not on file opens the company picker: each look-up is one picker.
             for (int i = 0; i < 2; ++i)
                 modals->next([this](QDialog&) {
                     ++reads;
                     return int(QDialog::Rejected);
                 });
             auto w = std::make_unique<frmEmployeeReport>();
             w->Load();
             w->show();
             w->account(0)->setFocus();
             QTest::keyClicks(w->account(0), QStringLiteral("ZZZ"));
             return w;
         },
         counted},
        {"the stock card, activated", Event::SwitchAwayAndBack, [&] { return stockCard(false); }, itemShown},
        {"the stock card's movements, painted", Event::Painted,
         [&]() -> std::unique_ptr<QWidget> {
             // More movements than one page, today at the main pharmacy.
             const QString today = db::serverClockNow().toString(QStringLiteral("yyyy-MM-dd 00:00:01"));
             for (int i = 0; i < StockCardModel::kPage + 20; ++i)
                 hospital->exec(QStringLiteral("INSERT INTO tbInvStockCard (SummaryCode, IdNum, ItemID, TransDate, RefNum, "
                                               "Quantity, Amount, UserID, LocationID, Balance) "
                                               "VALUES ('PH', 'A-1', '10001', ?, ?, 1, 1, '1001', '20', 0)"),
                                {today, QStringLiteral("CS-%1").arg(i)});
             return stockCard(true);
         },
         pagesRead},
    };
    for (const WaitCase& k : cases) {
        SCOPED_TRACE(k.name);
        TearDown();
        SetUp();
        registerCashWindows();
        open();
        useDrugLookUps();
        useDoctorLookUps();
        console->show();
        std::unique_ptr<QWidget> w = k.open();
        w->show();
        w->activateWindow();
        ASSERT_TRUE(rvtest::waitUntil([&] {
            QApplication::processEvents();
            return QApplication::activeWindow() == w.get();
        }));
        // The stock card's activation read its item: the item shows again only when read again.
        if (k.event == Event::SwitchAwayAndBack && dynamic_cast<frmStockCard*>(w.get())) {
            EXPECT_FALSE(box(*w, "txtProdName")->text().isEmpty());
            box(*w, "txtProdName")->clear();
        }
        reads = 0;
        const int runsBefore = k.runs(*w);

        // Every box as the user would meet it: whether it opened in the middle of the wait.
        struct Box {
            QString title, text;
            bool inWait;
        };
        std::vector<Box> boxes;
        setMsgBoxHandler([&](const MsgBoxCall& c) {
            boxes.push_back({c.title, c.text, db::waitingForLock()});
            return int(vbOK);
        });

        auto& c = conn();
        c.setCommandTimeout(120);  // far beyond any load: the lock is let go once the events have come
        rvtest::StationLock other(*hospital);
        ASSERT_TRUE(other.held) << other.error.toStdString();
        int runsDuring = -1;
        int round = 0;
        QObject scope;
        // The events come while the wait shows; each round waits for the window system's answer.
        std::function<void()> next = [&] {
            if (round == 2) {
                runsDuring = k.runs(*w);
                other.release();
                return;
            }
            ++round;
            switch (k.event) {
            case Event::SwitchAwayAndBack:
                console->activateWindow();
                rvtest::onceReady(&scope, [&] { return QApplication::activeWindow() == console.get(); }, [&] {
                    w->activateWindow();
                    rvtest::onceReady(&scope, [&] { return QApplication::activeWindow() == w.get(); }, next);
                });
                return;
            case Event::Restored: {
                QShowEvent shown;
                QApplication::sendEvent(w.get(), &shown);
                break;
            }
            case Event::Painted: {
                auto* table = w->findChild<QTableView*>(QStringLiteral("grdStock"));
                table->scrollToBottom();
                table->viewport()->repaint();
                break;
            }
            }
            next();
        };
        rvtest::onceReady(&scope, [&] { return db::waitingForLock(); }, next);
        const bool ended = rvtest::endsProgram([&] {
            db::Transaction t(c);
            c.execute(QStringLiteral("INSERT INTO STATION..tbNurseSetup (FIELD, Value) VALUES ('X', 'Y')"));
            t.commit();
        });
        EXPECT_FALSE(ended);
        EXPECT_EQ(endRequests, 0);
        EXPECT_EQ(round, 2);
        EXPECT_EQ(runsDuring, runsBefore);
        // After the wait: what the events asked for, once.
        EXPECT_TRUE(rvtest::waitUntil([&] {
            QApplication::processEvents();
            if (k.event == Event::Painted) w->findChild<QTableView*>(QStringLiteral("grdStock"))->viewport()->repaint();
            return k.runs(*w) > runsBefore;
        }));
        QApplication::processEvents();
        EXPECT_EQ(k.runs(*w), runsBefore + 1);
        if (k.event == Event::Restored) {
            EXPECT_TRUE(w->findChild<QRadioButton*>(QStringLiteral("cmdComplete"))->isChecked());
        }
        for (const Box& b : boxes) {
            EXPECT_FALSE(b.inWait) << b.text.toStdString();
            EXPECT_NE(b.title, QStringLiteral("Application Error")) << b.text.toStdString();
        }
        setMsgBoxHandler({});
        w.reset();
    }
}
