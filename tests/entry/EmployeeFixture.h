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
    std::unique_ptr<frmEmployee> employee() {
        start(QStringLiteral("SIRH"));
        auto w = std::make_unique<frmEmployee>();
        w->Form_Load();
        w->show();
        messages->answer(vbNo);  // not a fringe benefit
        box(*w, "txtIDNum")->setText(QStringLiteral("500020B"));
        w->cmdHospNum_Click();
        EXPECT_EQ(box(*w, "txtAcctNum")->text(), QStringLiteral("E001"));
        return w;
    }
    double onHand(const char* item) {
        return count(QStringLiteral("SELECT OnHand FROM tbInvent WHERE ItemID = ? AND LocationID = '20'"), {QString::fromLatin1(item)});
    }
    int cardsOf(const QString& slip, const char* item) {
        return count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE RefNum = ? AND ItemID = ?"), {slip, QString::fromLatin1(item)});
    }
};

