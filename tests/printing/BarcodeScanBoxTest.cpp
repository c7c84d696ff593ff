// The "CODE NOT ACCEPTED" box and the three answer flags it leaves behind.
#include "TestSupport.h"
#include "common/mdlMain.h"
#include "platform/Modal.h"
#include "printing/frmMessageBoxBarCode.h"
#include <QLabel>
#include <QPushButton>

namespace {

class BarcodeScanBoxTest : public rvtest::SessionTest {
protected:
    // Shows the box the way the serving windows do and presses a button; "" closes it with its close box.
    void answer(const char* buttonName) {
        const QString name = QString::fromLatin1(buttonName);
        modals->next([name](QDialog& d) {
            if (name.isEmpty()) {
                d.reject();
            } else {
                auto* b = d.findChild<QPushButton*>(name);
                EXPECT_NE(b, nullptr) << name.toStdString();
                if (b) b->click();
            }
            return d.result();
        });
        rv::frmMessageBoxBarCode box;
        rv::ShowModal(box);
    }
    void setFlags(bool retry, bool change, bool cancel) {
        rv::mdlMain.gBarcodeRetryScan = retry;
        rv::mdlMain.gBarcodeChangeRequest = change;
        rv::mdlMain.gBarcodeCancelRequest = cancel;
    }
};

}  // namespace

TEST_F(BarcodeScanBoxTest, LooksAsSpecified) {
    rv::frmMessageBoxBarCode box;
    EXPECT_EQ(box.windowTitle(), QStringLiteral("...."));
    EXPECT_EQ(box.findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("CODE NOT ACCEPTED"));
    EXPECT_EQ(box.findChild<QPushButton*>(QStringLiteral("cmdRetry"))->text(), QStringLiteral("&Retry Scan"));
    EXPECT_EQ(box.findChild<QPushButton*>(QStringLiteral("cmdChange"))->text(), QStringLiteral("Ch&ange Request"));
    EXPECT_EQ(box.findChild<QPushButton*>(QStringLiteral("cmdCancel"))->text(), QStringLiteral("&Cancel Request"));
    EXPECT_EQ(box.findChild<QPushButton*>(QStringLiteral("Command1"))->text(), QStringLiteral("Exit"));
}

TEST_F(BarcodeScanBoxTest, EachAnswerStartsFromAFreshLoad) {
    struct Case {
        const char* button;
        bool before[3];  // retry, change, cancel left by an earlier showing
        bool retry, change, cancel;
    } cases[] = {
        {"cmdRetry", {false, false, true}, true, true, false},    // retry after an earlier cancel
        {"cmdCancel", {true, false, false}, false, true, true},   // cancel after an earlier retry
        {"cmdChange", {true, false, true}, false, true, false},
        {"Command1", {true, false, false}, false, true, false},   // exit after an earlier retry: change path
        {"", {false, false, true}, false, true, false},           // the close box acts as Exit
    };
    for (const auto& c : cases) {
        setFlags(c.before[0], c.before[1], c.before[2]);
        answer(c.button);
        const std::string name = *c.button ? c.button : "close box";
        EXPECT_EQ(rv::mdlMain.gBarcodeRetryScan, c.retry) << name;
        EXPECT_EQ(rv::mdlMain.gBarcodeChangeRequest, c.change) << name;
        EXPECT_EQ(rv::mdlMain.gBarcodeCancelRequest, c.cancel) << name;
    }
}
