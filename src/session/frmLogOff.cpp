#include "session/frmLogOff.h"
#include "common/mdlMain.h"
#include "components/clsCurrentUser.h"
#include "platform/AppError.h"
#include "platform/MsgBox.h"
#include "platform/Vb.h"
#include "platform/db/Connection.h"
#include "platform/db/PasswordVerifier.h"
#include "ui_frmLogOff.h"
#include <QGuiApplication>
#include <QScreen>
#include <QKeyEvent>

namespace rv {

namespace {
struct LockState {
    bool entered = false;
    QString rights;
};
LockState& state() {
    static LockState s;
    return s;
}
const QString kPharmacy = QStringLiteral("15");
const QString kMessage = QStringLiteral("MESSAGE");
}  // namespace

bool frmLogOff::Entered() { return state().entered; }
void frmLogOff::setEntered(bool entered) { state().entered = entered; }
QString frmLogOff::Rights() { return state().rights; }
void frmLogOff::setRights(const QString& rights) { state().rights = rights; }

frmLogOff::frmLogOff(QWidget* parent) : FormDialog(parent), ui(new Ui::frmLogOff) {
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    previousEmployee_ = mdlMain.gEmployeeCode;
    // Employee numbers are kept in capitals; the password is taken exactly as typed.
    connect(ui->txtEmplNo, &QLineEdit::textEdited, this, [this](const QString& t) {
        const QString upper = t.toUpper();
        if (upper != t) {
            const int pos = ui->txtEmplNo->cursorPosition();
            ui->txtEmplNo->setText(upper);
            ui->txtEmplNo->setCursorPosition(pos);
        }
    });
    for (QObject* o : {ui->Image1_0, ui->Image1_1, ui->Animation1}) o->installEventFilter(this);
    onEnterKey(ui->txtEmplNo, [this] { txtEmplNo_KeyPress(13); });
    onEnterKey(ui->txtPassword, [this] { txtPassword_KeyPress(13); });
    // Escape anywhere asks whether to leave the program.
    onEscape([this] { Animation1_Click(); });
    setMouseTracking(true);
    ui->Image1_0->setMouseTracking(true);
    ui->Image1_1->setMouseTracking(true);
    coverScreen();
    Load();
}

// The screen covers the whole of the console's screen, with the log-on box in its middle, so that
// nothing of the session shows while it is locked.
void frmLogOff::coverScreen() {
    QScreen* s = mdlMain.gMainConsole ? mdlMain.gMainConsole->screen() : QGuiApplication::primaryScreen();
    if (!s) return;
    const QRect area = s->geometry();
    const QPoint offset((area.width() - width()) / 2, (area.height() - height()) / 2);
    if (offset.x() < 0 || offset.y() < 0) return;
    for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) w->move(w->pos() + offset);
    setGeometry(area);
}

frmLogOff::~frmLogOff() { delete ui; }

QLabel* frmLogOff::Image1(int index) const { return index == 0 ? ui->Image1_0 : ui->Image1_1; }

void frmLogOff::Form_Load() {
    ui->Image1_1->setGeometry(ui->Image1_0->geometry());
    ui->Image1_1->setVisible(false);
}

bool frmLogOff::AllowEntry() {
    try {
        const QString emplNo = vb::Trim(ui->txtEmplNo->text());
        // Exactly as typed, as the log-on window takes it: blanks may be part of a password.
        const QString password = ui->txtPassword->text();
        if (emplNo.isEmpty()) {
            MsgBox(QStringLiteral("You have not entered your Employee # yet."), vbInformation, kMessage);
            ui->txtEmplNo->setFocus();
            return false;
        }
        if (vb::Trim(password).isEmpty()) {
            MsgBox(QStringLiteral("You have not entered your password."), vbInformation, kMessage);
            ui->txtPassword->setFocus();
            return false;
        }
        db::Connection& c = SessionConnection();
        const db::Recordset rs = c.call(QStringLiteral("Pharma_GetPassword"), {emplNo, kPharmacy});
        if (rs.empty() || !db::logOn(c, emplNo, {kPharmacy}, password)) {
            refuse(!rs.empty() && db::passwordToSetAgain(c, emplNo, {kPharmacy}) ? db::passwordToSetAgainText()
                                                                                  : QStringLiteral("Invalid identification entry!"));
            return false;
        }
        // The whole current-employee record changes hands: code, name, position, rights and flags.
        if (!mdlMain.gUser || !mdlMain.gUser->TakeOver(emplNo, kPharmacy)) {
            refuse();
            return false;
        }
        SyncCurrentEmployee();
        setRights(rs.text(QStringLiteral("Rights")));
        takenOver_ = emplNo.compare(previousEmployee_, Qt::CaseInsensitive) != 0;
        return true;
    } catch (const AppError& e) {
        throw AppError(e.Number, QStringLiteral("frmLogOff.AllowEntry"), e.Description);
    } catch (const std::exception& e) {
        throw AppError(kReRaiseNumber, QStringLiteral("frmLogOff.AllowEntry"), describe(e));
    }
}

// A refused entry leaves the focus in an emptied password box, so that the next password is never typed
// into the employee number, where it would show in clear.
void frmLogOff::refuse(const QString& text) {
    MsgBox(text, vbExclamation, kMessage);
    ui->txtPassword->clear();
    ui->txtPassword->setFocus();
}

void frmLogOff::LogOn() {
    guardEvent(QStringLiteral("frmLogOff"), QStringLiteral("Image1_Click"), [&] {
        ui->Image1_0->setVisible(true);
        ui->Image1_1->setVisible(false);
        if (AllowEntry()) {
            setEntered(true);
            finish();
        }
    });
}

void frmLogOff::Image1_Click(int) { LogOn(); }

void frmLogOff::Animation1_Click() {
    if (MsgBox(QStringLiteral("Are you sure to exit this program?"), vbQuestion | vbYesNo, kMessage) != vbYes) return;
    mdlMain.gExitRequested = true;
    setEntered(false);
    finish();
}

void frmLogOff::finish() { accept(); }

void frmLogOff::txtEmplNo_KeyPress(int keyAscii) {
    if (keyAscii == 13) ui->txtPassword->setFocus();
}

void frmLogOff::txtPassword_KeyPress(int keyAscii) {
    if (keyAscii != 13) return;
    focusNextChild();
    LogOn();
}

void frmLogOff::Image1_MouseMove(int) {
    ui->Image1_1->setVisible(true);
    ui->Image1_0->setVisible(false);
}

void frmLogOff::Form_MouseMove() {
    ui->Image1_0->setVisible(true);
    ui->Image1_1->setVisible(false);
}

bool frmLogOff::eventFilter(QObject* o, QEvent* e) {
    const bool image = o == ui->Image1_0 || o == ui->Image1_1;
    switch (e->type()) {
    case QEvent::MouseButtonRelease:
        if (image) {
            Image1_Click(o == ui->Image1_0 ? 0 : 1);
            return true;
        }
        if (o == ui->Animation1) {
            Animation1_Click();
            return true;
        }
        break;
    case QEvent::MouseMove:
    case QEvent::Enter:
        if (o == ui->Image1_0) Image1_MouseMove(0);
        break;
    case QEvent::Leave:
        // The highlighted twin lies over the normal picture: leaving it means leaving the picture.
        if (o == ui->Image1_1) Form_MouseMove();
        break;
    default: break;
    }
    return QDialog::eventFilter(o, e);
}

// The screen opens only to an employee or to leaving the program.
void frmLogOff::Form_QueryUnload(bool& cancel, UnloadMode mode) { cancel = mode == UnloadMode::ControlMenu; }

}  // namespace rv
