#pragma once
#include <QString>
#include <functional>

namespace rv {

// Button and icon flags and answers, as the message box takes and returns them.
enum MsgBoxStyle : int {
    vbOKOnly = 0, vbOKCancel = 1, vbAbortRetryIgnore = 2, vbYesNoCancel = 3, vbYesNo = 4, vbRetryCancel = 5,
    vbCritical = 16, vbQuestion = 32, vbExclamation = 48, vbInformation = 64,
    vbDefaultButton2 = 256, vbDefaultButton3 = 512,
};
enum MsgBoxResult : int { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

inline const QString kProductTitle = QStringLiteral("Rivanta");

struct MsgBoxCall {
    QString text;
    int style = 0;   // buttons + icon + default button
    QString title;
    int buttons() const { return style & 7; }
    int icon() const { return style & 0x70; }
};

// Every message box of the program goes through here; an empty title shows the product's title.
int MsgBox(const QString& text, int style = vbOKOnly, const QString& title = QString());

struct InputBoxCall {
    QString prompt;
    QString title;
    QString defaultText;
};
// Answers the typed text, or the empty text when cancelled.
QString InputBox(const QString& prompt, const QString& title = QString(), const QString& defaultText = QString());

// Tests install answerers that record each box and return scripted answers.
using MsgBoxHandler = std::function<int(const MsgBoxCall&)>;
using InputBoxHandler = std::function<QString(const InputBoxCall&)>;
void setMsgBoxHandler(MsgBoxHandler handler);      // empty restores the real box
void setInputBoxHandler(InputBoxHandler handler);  // empty restores the real box

}  // namespace rv
