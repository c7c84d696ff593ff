#include "platform/MsgBox.h"
#include "platform/db/Connection.h"
#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>

namespace rv {

namespace {
MsgBoxHandler& msgHandler() {
    static MsgBoxHandler h;
    return h;
}
InputBoxHandler& inputHandler() {
    static InputBoxHandler h;
    return h;
}

int showRealBox(const MsgBoxCall& call) {
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(call.title);
    box.setText(call.text);
    switch (call.icon()) {
    case vbCritical: box.setIcon(QMessageBox::Critical); break;
    case vbQuestion: box.setIcon(QMessageBox::Question); break;
    case vbExclamation: box.setIcon(QMessageBox::Warning); break;
    case vbInformation: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    struct B { QMessageBox::StandardButton b; int answer; };
    std::vector<B> buttons;
    switch (call.buttons()) {
    case vbOKCancel: buttons = {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}}; break;
    case vbAbortRetryIgnore:
        buttons = {{QMessageBox::Abort, vbAbort}, {QMessageBox::Retry, vbRetry}, {QMessageBox::Ignore, vbIgnore}};
        break;
    case vbYesNoCancel:
        buttons = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}, {QMessageBox::Cancel, vbCancel}};
        break;
    case vbYesNo: buttons = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}}; break;
    case vbRetryCancel: buttons = {{QMessageBox::Retry, vbRetry}, {QMessageBox::Cancel, vbCancel}}; break;
    default: buttons = {{QMessageBox::Ok, vbOK}}; break;
    }
    QMessageBox::StandardButtons all;
    for (const auto& b : buttons) all |= b.b;
    box.setStandardButtons(all);
    int def = (call.style & vbDefaultButton3) ? 2 : (call.style & vbDefaultButton2) ? 1 : 0;
    if (def < static_cast<int>(buttons.size())) box.setDefaultButton(buttons[def].b);
    // The field the user was in gets the focus back when the box closes.
    const QPointer<QWidget> focus = QApplication::focusWidget();
    const auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
    if (focus && focus->isVisible() && focus->isEnabled()) focus->setFocus(Qt::OtherFocusReason);
    for (const auto& b : buttons)
        if (b.b == pressed) return b.answer;
    // Closing the box with Escape answers its cancelling button.
    return buttons.size() > 1 ? buttons.back().answer : vbOK;
}

int showBox(const MsgBoxCall& call) {
    if (msgHandler()) return msgHandler()(call);
    return showRealBox(call);
}

int cancellingAnswer(const MsgBoxCall& call) {
    switch (call.buttons()) {
    case vbAbortRetryIgnore: return vbAbort;
    case vbYesNo: return vbNo;
    case vbOKOnly: return vbOK;
    default: return vbCancel;
    }
}
}  // namespace

void setMsgBoxHandler(MsgBoxHandler handler) { msgHandler() = std::move(handler); }
void setInputBoxHandler(InputBoxHandler handler) { inputHandler() = std::move(handler); }

int MsgBox(const QString& text, int style, const QString& title) {
    MsgBoxCall call{text, style, title.isEmpty() ? kProductTitle : title};
    // While a statement waits for another workstation the windows paint but take no input, so a box opened
    // then could never be answered: it opens once the wait has ended. A question cannot wait for its
    // answer: it is answered as its cancelling button would be, and nothing is done.
    if (db::waitingForLock() && QCoreApplication::instance()) {
        if (call.buttons() != vbOKOnly) return cancellingAnswer(call);
        db::afterLockWait(QCoreApplication::instance(), [call] { showBox(call); });
        return vbOK;
    }
    return showBox(call);
}

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText) {
    InputBoxCall call{prompt, title.isEmpty() ? kProductTitle : title, defaultText};
    // As a question during another workstation's lock wait: answered as cancelled.
    if (db::waitingForLock()) return QString();
    if (inputHandler()) return inputHandler()(call);
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(), call.title, call.prompt,
                                               QLineEdit::Normal, call.defaultText, &ok);
    return ok ? text : QString();
}

}  // namespace rv
