#pragma once
// The employee charge window on the demo hospital, opened for REYES (500020B, account E001) as the
// counter opens it: not a fringe benefit.
#include "OutPatientFixture.h"
#include "entry/frmEmployee.h"
#include "platform/MsgBox.h"
#include <QApplication>
#include <QTest>

class EmployeeWindow : public OutPatientFixture {
protected:
    // The window at a client, with an employee's visit looked up as not a fringe benefit.
    std::unique_ptr<frmEmployee> employee(const char* client = "SIRH", const char* visit = "500020B") {
        start(QString::fromLatin1(client));
        auto w = std::make_unique<frmEmployee>();
        w->Form_Load();
        w->show();
        lookUpEmployee(*w, visit);
        if (QLatin1String(visit) == QLatin1String("500020B")) {
            EXPECT_EQ(box(*w, "txtAcctNum")->text(), QStringLiteral("E001"));
        }
        return w;
    }
    void lookUpEmployee(frmEmployee& w, const char* visit) {
        messages->answer(vbNo);  // not a fringe benefit
        box(w, "txtIDNum")->setText(QString::fromLatin1(visit));
        w.cmdHospNum_Click();
    }
    double onHand(const char* item) {
        return count(QStringLiteral("SELECT OnHand FROM tbInvent WHERE ItemID = ? AND LocationID = '20'"), {QString::fromLatin1(item)});
    }
    int cardsOf(const QString& slip, const char* item) {
        return count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE RefNum = ? AND ItemID = ?"), {slip, QString::fromLatin1(item)});
    }
};

