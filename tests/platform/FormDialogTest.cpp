/*
 * Tests for FormDialog's life cycle and its keyboard handling. Recorder logs Form_Load,
 * Form_QueryUnload and Form_Unload, and the query entry tells a close by code from a close by the
 * user. With that log the tests check that every road to closing asks once and unloads once.
 * ModalScope installs a handler that ShowModal calls in place of running the window, and clears it
 * again on leaving. Further tests cover Enter and Esc, where a modal window opens over the main
 * window, the key codes vbKeyCode gives, and which control a caption leads to.
 */
#include "platform/FormDialog.h"
#include "platform/Keys.h"
#include "platform/Modal.h"
#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QToolBar>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using rv::FormDialog;
using rv::UnloadMode;
using rv::setModalHandler;
using rv::ShowModal;

namespace {

// A window that writes down its life cycle.
class Recorder : public FormDialog {
public:
    // With loadCloses set, Form_Load unloads the window at once; the test of a window that closes
    // while it loads uses this.
    explicit Recorder(bool loadCloses = false) : loadCloses_(loadCloses) {
        auto* box = new QVBoxLayout(this);
        for (QWidget* w : {first, second}) box->addWidget(w);
        box->addWidget(ok);
        // The OK button sets EntrySaved and clears CancelledForm before unloading. Every other
        // road to closing is expected to leave CancelledForm true and EntrySaved false.
        connect(ok, &QPushButton::clicked, this, [this] {
            ++okClicks;
            EntrySaved = true;
            CancelledForm = false;
            Unload();
        });
    }
    QLineEdit* first = new QLineEdit(this);
    QLineEdit* second = new QLineEdit(this);
    QPushButton* ok = new QPushButton(QStringLiteral("OK"), this);
    QStringList log;
    // Passed back as cancel from Form_QueryUnload, so while it is true every close and unload is
    // turned down.
    bool refuse = false;
    int okClicks = 0;

protected:
    void Form_Load() override {
        log << QStringLiteral("load");
        if (loadCloses_) Unload();
    }
    void Form_QueryUnload(bool& cancel, UnloadMode mode) override {
        // UnloadMode::Code logs "query code"; every other mode logs "query user".
        log << (mode == UnloadMode::Code ? QStringLiteral("query code") : QStringLiteral("query user"));
        cancel = refuse;
    }
    void Form_Unload() override { log << QStringLiteral("unload"); }

private:
    bool loadCloses_;
};

struct ModalScope {
    // The scope ends in a destructor, so a failed ASSERT that returns early still clears the
    // handler before later tests run.
    explicit ModalScope(rv::ModalHandler h) { rv::setModalHandler(std::move(h)); }
    ~ModalScope() { rv::setModalHandler({}); }
};

}  // namespace

// Unload, accept and reject count as closes by code, while the close box and Esc count as closes
// by the user. Only accept yields Accepted, yet every road leaves CancelledForm true and
// EntrySaved false.
TEST(FormDialog, EveryWayOfClosingAsksThenUnloadsOnce) {
    struct Road {
        const char* name;
        std::function<void(Recorder&)> close;
        const char* query;
        int result;
    };
    const Road roads[] = {
        {"Unload", [](Recorder& w) { w.Unload(); }, "query code", QDialog::Rejected},
        {"accept", [](Recorder& w) { w.accept(); }, "query code", QDialog::Accepted},
        {"reject", [](Recorder& w) { w.reject(); }, "query code", QDialog::Rejected},
        {"close box", [](Recorder& w) { w.close(); }, "query user", QDialog::Rejected},
        {"Esc", [](Recorder& w) { QTest::keyClick(w.first, Qt::Key_Escape); }, "query user", QDialog::Rejected},
    };
    for (const Road& r : roads) {
        SCOPED_TRACE(r.name);
        Recorder w;
        // The handler stands in for the modal run: it closes the window twice and returns the
        // dialog's result, which ShowModal is expected to hand back.
        ModalScope modal([&](QDialog& d) {
            r.close(w);
            r.close(w);  // a second close finds the window gone
            return d.result();
        });
        EXPECT_EQ(rv::ShowModal(w), r.result);
        EXPECT_EQ(w.log, (QStringList{QStringLiteral("load"), QString::fromLatin1(r.query), QStringLiteral("unload")}));
        EXPECT_FALSE(w.Loaded());
        EXPECT_TRUE(w.CancelledForm);
        EXPECT_FALSE(w.EntrySaved);
    }
}

// With refuse set, close asks once as the user and is turned down, and Unload and accept each ask
// once by code and are turned down. The OK click then asks by code a third time and unloads, which
// gives the six log entries below.
TEST(FormDialog, ARefusedUnloadKeepsTheWindowOpen) {
    Recorder w;
    w.show();
    w.refuse = true;
    EXPECT_FALSE(w.close());
    EXPECT_FALSE(w.Unload());
    w.accept();
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.Loaded());
    w.refuse = false;
    QTest::mouseClick(w.ok, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.log, (QStringList{QStringLiteral("load"), QStringLiteral("query user"), QStringLiteral("query code"),
                                  QStringLiteral("query code"), QStringLiteral("query code"), QStringLiteral("unload")}));
    EXPECT_FALSE(w.CancelledForm);
    EXPECT_TRUE(w.EntrySaved);
}

// Because Form_Load unloads the window, ShowModal returns Rejected without calling the handler, so
// the window is never shown.
TEST(FormDialog, AWindowThatClosesWhileLoadingIsNotShown) {
    Recorder w(true);
    bool shown = false;
    ModalScope modal([&](QDialog&) {
        shown = true;
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(rv::ShowModal(w), int(QDialog::Rejected));
    EXPECT_FALSE(shown);
    EXPECT_EQ(w.log, (QStringList{QStringLiteral("load"), QStringLiteral("query code"), QStringLiteral("unload")}));
}

// After an Unload, showing the window again runs Form_Load a second time; the last Unload leaves
// the window closed at the end.
TEST(FormDialog, AWindowShownAgainLoadsAgain) {
    Recorder w;
    w.show();
    w.Unload();
    w.show();
    EXPECT_TRUE(w.Loaded());
    EXPECT_EQ(w.log.count(QStringLiteral("load")), 2);
    w.Unload();
}

// With enter-as-tab on, Return moves focus from the first field to the second and does not click
// OK. Without it, and with OK as the default button, keypad Enter clicks OK once and closes the
// window through OK's Unload.
TEST(FormDialog, EnterMovesOnOrPressesTheDefaultButton) {
    {
        Recorder w;
        w.setEnterAsTab(true);
        w.show();
        // The window is made active so that the focus set on the field, and the key events sent to
        // it, take effect.
        QApplication::setActiveWindow(&w);
        w.first->setFocus();
        QTest::keyClick(w.first, Qt::Key_Return);
        EXPECT_TRUE(w.second->hasFocus());
        EXPECT_EQ(w.okClicks, 0);
        EXPECT_TRUE(w.isVisible());
    }
    {
        Recorder w;
        w.setDefaultButton(w.ok);
        w.show();
        QApplication::setActiveWindow(&w);
        w.first->setFocus();
        QTest::keyClick(w.first, Qt::Key_Enter);
        EXPECT_EQ(w.okClicks, 1);
        EXPECT_FALSE(w.isVisible());
    }
}

// A handler set by onEnterKey on one field takes Return there even with enter-as-tab on, and
// onEscape takes Esc instead of closing the window. The log therefore holds only "load".
TEST(FormDialog, OneFieldsEnterAndTheWindowsEsc) {
    Recorder w;
    int entered = 0, escaped = 0;
    rv::onEnterKey(w.second, [&] { ++entered; });
    w.onEscape([&] { ++escaped; });
    w.setEnterAsTab(true);
    w.show();
    QTest::keyClick(w.second, Qt::Key_Return);
    QTest::keyClick(w.second, Qt::Key_Escape);
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(escaped, 1);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.log, QStringList{QStringLiteral("load")});
    w.Unload();
}

// A window opened over the main window opens below its menu and toolbar, inside the screen; one that placed
// itself stays where it put itself.
TEST(ShowModal, AWindowOpensBelowTheMainWindowsToolbar) {
    QMainWindow main;
    main.menuBar()->addMenu(QStringLiteral("&File"));
    main.addToolBar(QStringLiteral("Tools"))->addAction(QStringLiteral("Post"));
    main.setCentralWidget(new QWidget);
    main.setGeometry(0, 0, 700, 500);
    main.show();
    // The central widget's global top lies below the menu bar and toolbar, and the unplaced dialog
    // must open no higher than that.
    const int top = main.centralWidget()->mapToGlobal(QPoint(0, 0)).y();
    ASSERT_GT(top, 0);
    struct Case {
        const char* what;
        QSize size;
        bool placedItself;
    };
    const Case cases[] = {{"a small window", {300, 200}, false}, {"a window placed by itself", {300, 200}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDialog d;
        d.resize(c.size);
        if (c.placedItself) d.move(5, 5);
        QPoint at;
        // The handler records where the dialog stands at the moment ShowModal hands it over, then
        // returns at once without running it.
        setModalHandler([&](QDialog& shown) {
            at = shown.pos();
            return int(QDialog::Rejected);
        });
        ShowModal(d);
        setModalHandler({});
        // A dialog moved to (5, 5) before ShowModal must keep that place. Otherwise it must lie
        // wholly within the screen's available geometry.
        if (c.placedItself) {
            EXPECT_EQ(at, QPoint(5, 5));
        } else {
            EXPECT_GE(at.y(), top);
            const QRect screen = main.screen()->availableGeometry();
            EXPECT_TRUE(screen.contains(QRect(at, c.size))) << at.x() << "," << at.y();
        }
    }
}

// Return and keypad Enter both give 13. Letters and digits keep their character codes, so A is 65
// and 7 is 55. F1 to F12 run from 112 to 123, and Caps Lock is expected to give 0.
TEST(Keys, KeyCodesAsTheEventProceduresSeeThem) {
    const struct {
        int key;
        int code;
    } cases[] = {{Qt::Key_Return, 13}, {Qt::Key_Enter, 13}, {Qt::Key_Escape, 27}, {Qt::Key_Left, 37},
                 {Qt::Key_Down, 40},   {Qt::Key_Delete, 46}, {Qt::Key_A, 65},     {Qt::Key_Z, 90},
                 {Qt::Key_7, 55},      {Qt::Key_F1, 112},    {Qt::Key_F5, 116},   {Qt::Key_F12, 123},
                 {Qt::Key_Backspace, 8}, {Qt::Key_CapsLock, 0}};
    for (const auto& c : cases) {
        QKeyEvent e(QEvent::KeyPress, c.key, Qt::NoModifier);
        EXPECT_EQ(rv::vbKeyCode(&e), c.code) << c.key;
    }
}

// A caption with a mnemonic leads to the control after it (its "&" never printed); a data label set by
// the window's load is left as it is.
TEST(FormDialogCaptions, AMnemonicCaptionLeadsToTheControlAfterIt) {
    // "&Name" and "Name && Desc." are each expected to take the line edit after them as buddy. The
    // label whose text Form_Load sets gets none, even though "JOHNSON & JOHNSON" holds an
    // ampersand.
    struct Form : FormDialog {
        Form() {
            auto* box = new QVBoxLayout(this);
            for (QWidget* w : {static_cast<QWidget*>(name), static_cast<QWidget*>(nameBox), static_cast<QWidget*>(desc),
                               static_cast<QWidget*>(descBox), static_cast<QWidget*>(data)})
                box->addWidget(w);
        }
        void Form_Load() override { data->setText(QStringLiteral("JOHNSON & JOHNSON")); }
        QLabel* name = new QLabel(QStringLiteral("&Name"), this);
        QLineEdit* nameBox = new QLineEdit(this);
        QLabel* desc = new QLabel(QStringLiteral("Name && Desc."), this);
        QLineEdit* descBox = new QLineEdit(this);
        QLabel* data = new QLabel(this);
    } f;
    f.show();
    EXPECT_EQ(f.name->buddy(), f.nameBox);
    EXPECT_EQ(f.desc->buddy(), f.descBox);
    EXPECT_EQ(f.data->buddy(), nullptr);
    f.Unload();
}

// A frame and a button sharing their mnemonic ("&Previous Orders", "&Print && Save"): the key presses the
// button at every press while it may be pressed, and leads into the frame only when the button is disabled.
TEST(FormDialogCaptions, AButtonAndAFrameSharingAMnemonic) {
    // "&Previous Orders" and "&Print && Save" both put their mnemonic on P; in the button's
    // caption "&&" is a literal ampersand.
    struct Form : FormDialog {
        Form() {
            auto* box = new QVBoxLayout(this);
            auto* inner = new QVBoxLayout(frame);
            inner->addWidget(list);
            box->addWidget(entry);
            box->addWidget(frame);
            box->addWidget(print);
        }
        void Form_Load() override {}
        QLineEdit* entry = new QLineEdit(this);
        QGroupBox* frame = new QGroupBox(QStringLiteral("&Previous Orders"), this);
        QLineEdit* list = new QLineEdit(frame);
        QPushButton* print = new QPushButton(QStringLiteral("&Print && Save"), this);
    } f;
    int presses = 0;
    QObject::connect(f.print, &QPushButton::clicked, [&presses] { ++presses; });
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.entry->setFocus();
    // Each Alt+P goes to whatever has focus at that moment, and each press must click the enabled
    // button exactly once.
    for (int i = 1; i <= 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);
        EXPECT_EQ(presses, i);
    }
    // With the button disabled, Alt+P leads into the frame instead, and focus lands on the frame's
    // line edit.
    f.print->setEnabled(false);
    f.entry->setFocus();
    QTest::keyClick(f.entry, Qt::Key_P, Qt::AltModifier);
    EXPECT_EQ(presses, 3);
    EXPECT_TRUE(f.list->hasFocus());
    // A second button on the same key: which one is meant is not known, so neither is pressed.
    f.print->setEnabled(true);
    // "A&pply" puts a second enabled button on P, so three more presses leave the press counts at
    // 3 and 0.
    auto* apply = new QPushButton(QStringLiteral("A&pply"), &f);
    f.layout()->addWidget(apply);
    apply->show();
    int applied = 0;
    QObject::connect(apply, &QPushButton::clicked, [&applied] { ++applied; });
    for (int i = 0; i < 3; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);
    EXPECT_EQ(presses, 3);
    EXPECT_EQ(applied, 0);
    f.Unload();
}
