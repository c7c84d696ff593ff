#include "platform/FormDialog.h"
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShortcutEvent>
#include <utility>

namespace rv {

FormDialog::FormDialog(QWidget* parent) : QDialog(parent) {}

FormDialog::~FormDialog() { detachHandlers(); }

void FormDialog::detachHandlers() {
    for (QObject* child : findChildren<QObject*>()) QObject::disconnect(child, nullptr, this, nullptr);
    if (QCoreApplication* app = QCoreApplication::instance()) QObject::disconnect(app, nullptr, this, nullptr);
}

void FormDialog::Load() {
    if (loaded_ && !unloaded_) return;
    loaded_ = true;
    unloaded_ = false;
    Form_Load();
}

bool FormDialog::Unload() {
    if (!Loaded()) return true;
    done(QDialog::Rejected);
    return unloaded_;
}

void FormDialog::unloadQuietly() {
    if (!Loaded()) return;
    unloaded_ = true;
    Form_Unload();
}

void FormDialog::setDefaultButton(QPushButton* button) {
    button->setAutoDefault(false);
    button->setDefault(true);
}

void FormDialog::done(int r) {
    const UnloadMode mode = std::exchange(mode_, UnloadMode::Code);
    if (querying_) return;  // an Unload from inside Form_QueryUnload waits for its answer
    if (Loaded()) {
        bool cancel = false;
        querying_ = true;
        try {
            Form_QueryUnload(cancel, mode);
        } catch (...) {
            querying_ = false;
            throw;
        }
        querying_ = false;
        if (cancel) return;
        unloaded_ = true;
        Form_Unload();
    }
    QDialog::done(r);
}

namespace {
// A caption's mnemonic moves the focus to the control after it, as on the windows these forms come from;
// without a control Qt would print the ampersand itself.
void tieCaptions(QWidget& form) {
    for (QLabel* label : form.findChildren<QLabel*>()) {
        if (label->buddy() || !label->text().contains(u'&') || label->textFormat() == Qt::RichText) continue;
        for (QWidget* w = label->nextInFocusChain(); w && w != label && w != &form; w = w->nextInFocusChain()) {
            if (!qobject_cast<QLabel*>(w) && (w->focusPolicy() & Qt::TabFocus) && form.isAncestorOf(w)) {
                label->setBuddy(w);
                break;
            }
        }
    }
}

// A frame and a button with the same mnemonic (a grid's "&Previous Orders" beside "&Print && Save"): the key
// presses the button whenever it can be pressed, and leads to the frame's grid only while the button is
// disabled or hidden. Qt would move the focus between them at each press and press nothing, so the key
// the button shows would never print. Two buttons that can both take the key are left as Qt has them.
class ButtonBeforeFrame : public QObject {
public:
    explicit ButtonBeforeFrame(QWidget& form) : QObject(&form), form_(form) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::Shortcut || !static_cast<QShortcutEvent*>(e)->isAmbiguous()) return QObject::eventFilter(watched, e);
        const QKeySequence key = static_cast<QShortcutEvent*>(e)->key();
        QPushButton* only = nullptr;
        for (QPushButton* b : form_.findChildren<QPushButton*>()) {
            if (!b->isVisible() || !b->isEnabled() || QKeySequence::mnemonic(b->text()) != key) continue;
            if (only) return QObject::eventFilter(watched, e);
            only = b;
        }
        if (!only) return QObject::eventFilter(watched, e);
        only->setFocus(Qt::ShortcutFocusReason);
        only->click();
        return true;
    }

private:
    QWidget& form_;
};

void putButtonsBeforeFrames(QWidget& form) {
    ButtonBeforeFrame* filter = nullptr;
    const QList<QPushButton*> buttons = form.findChildren<QPushButton*>();
    for (QGroupBox* box : form.findChildren<QGroupBox*>()) {
        const QKeySequence key = QKeySequence::mnemonic(box->title());
        if (key.isEmpty() || box->isCheckable()) continue;
        for (QPushButton* b : buttons) {
            if (QKeySequence::mnemonic(b->text()) != key) continue;
            if (!filter) filter = new ButtonBeforeFrame(form);
            box->installEventFilter(filter);
            b->installEventFilter(filter);
        }
    }
}
}  // namespace

void FormDialog::showEvent(QShowEvent* e) {
    // Captions as designed, before the window's load puts its data into labels.
    if (!std::exchange(captionsTied_, true)) {
        tieCaptions(*this);
        putButtonsBeforeFrames(*this);
    }
    Load();
    QDialog::showEvent(e);
}

void FormDialog::closeEvent(QCloseEvent* e) {
    if (Loaded()) {
        mode_ = UnloadMode::ControlMenu;
        done(QDialog::Rejected);
        mode_ = UnloadMode::Code;
    }
    e->setAccepted(!Loaded());
}

void FormDialog::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->accept();
        if (escape_) {
            escape_();
        } else {
            mode_ = UnloadMode::ControlMenu;
            done(QDialog::Rejected);
            mode_ = UnloadMode::Code;
        }
        return;
    }
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (enter && enterAsTab_) {
        e->accept();
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

}  // namespace rv
