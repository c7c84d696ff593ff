/*
 * Drives the status indicators, alerts and assistant characters of a pharmacy console through a
 * fixed set of named MonitorTimers. Each timer tick runs one handler under the event error box.
 * Most handlers look up a row of the indicator table and either poll it (a database check, with
 * cached answers) or blink it (step its BackColor property). Latched indicators swap their poll
 * timer for their blink timer once lit, while following indicators keep polling and switch
 * blinking on and off. Every poll reports reachability to the console's status hook, and no timer
 * runs until setLive(true) is called.
 */
#include "console/ConsoleMonitors.h"
#include "common/Helpers.h"
#include "common/LookupQueries.h"
#include "common/clsPharmaSwitches.h"
#include "common/mdlMain.h"
#include "platform/WindowRegistry.h"
#include "console/frmClearPatient.h"
#include "console/frmDischargeNotice.h"
#include "console/frmRequestKVRT.h"
#include "platform/AgentCharacter.h"
#include "platform/AppError.h"
#include "platform/Geometry.h"
#include "platform/IdleTime.h"
#include "platform/Modal.h"
#include "platform/Vb.h"
#include "platform/db/Connection.h"
#include <QAbstractButton>
#include <QEvent>
#include <algorithm>
#include <QLabel>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTimer>

namespace rv {

namespace {

// Object name passed to guardEvent and reRaise, so errors from this code are reported under it.
const QString kObject = QStringLiteral("frmPharma");
// Code passed as the first argument to the pending-request, refill, discharge-notice and
// package-request procedures.
const QString kPH = QStringLiteral("PH");

// Rebuilds the whole style sheet, not just the background. Only the first color: rule and the
// first border: rule of the old sheet are carried over, and the new background goes in front of
// them. For example, "color: #ffff80; font-weight: bold;" with a non-ButtonFace colour becomes
// "background-color: #rrggbb; color: #ffff80;". Applying it again to its own output replaces the
// background rather than adding a second one.
QString styleFor(quint32 winColor, const QString& previous) {
    // Keep the text colour and the border of the design; replace only the background.
    // The text colour is the "color:" that is not part of "background-color:".
    static const QRegularExpression foreRule(QStringLiteral("(?:^|[^-])(color:[^;]*;)"));
    // The same guard against a preceding '-' keeps this rule from matching a hyphenated property
    // that ends in border:.
    static const QRegularExpression borderRule(QStringLiteral("(?:^|[^-])(border:[^;]*;)"));
    const QRegularExpressionMatch m = foreRule.match(previous);
    const QRegularExpressionMatch b = borderRule.match(previous);
    // Group 1 excludes the character consumed by the (?:^|[^-]) guard, so neither the leading
    // space nor the text before it is copied.
    const QString fore = (m.hasMatch() ? m.captured(1) : QString()) + (b.hasMatch() ? u' ' + b.captured(1) : QString());
    // ButtonFace produces no background-color rule at all, so the widget falls back to its default
    // painting.
    if (winColor == wincolor::kButtonFace) return fore.trimmed();
    // QColor::name() gives the "#rrggbb" form used in the rule.
    const QColor c = fromWinColor(winColor);
    return QStringLiteral("background-color: %1; %2").arg(c.name(), fore);
}

}  // namespace

// Blinks compare against this property, not the style sheet, so the colour state of an indicator
// lives only here. A null widget or an unset property both read as 0.
quint32 backColor(const QWidget* w) {
    if (!w) return 0;
    const QVariant v = w->property("BackColor");
    return v.isValid() ? v.toUInt() : 0;
}

// Accepts null, so callers pass control() results straight through without checking them.
void setBackColor(QWidget* w, quint32 winColor) {
    if (!w) return;
    // The property is written before the style sheet so that backColor() already returns the new
    // value.
    w->setProperty("BackColor", winColor);
    w->setStyleSheet(styleFor(winColor, w->styleSheet()));
}

// ---------------------------------------------------------------------------------------------------
MonitorTimer::MonitorTimer(QObject* owner, const char* name, int interval, bool enabled, std::function<void()> handler)
    : name_(QString::fromLatin1(name)), interval_(interval), enabled_(enabled), timer_(new QTimer(owner)) {
    timer_->setObjectName(name_);
    // Only the interval is set here. Starting is left to setLive and setEnabled.
    timer_->setInterval(interval);
    // Nothing a tick raises may escape the event loop: it gets the event procedures' error box.
    QObject::connect(timer_, &QTimer::timeout, owner, [name = name_, handler = std::move(handler)] {
        // While a statement waits for another workstation, the tick is skipped; the next one comes.
        if (db::waitingForLock()) return;
        // The error report names the handler "<timer name>_Timer".
        guardEvent(QStringLiteral("frmPharma"), name + QStringLiteral("_Timer"), handler);
    });
}

// Records the wanted state always, but touches the QTimer only while live. Before that, setLive
// applies it later.
void MonitorTimer::setEnabled(bool on) {
    enabled_ = on;
    if (!live_) return;
    // QTimer::start restarts a running timer, so an already-active timer is left alone and its
    // next tick keeps its schedule.
    if (on && !timer_->isActive()) timer_->start();
    if (!on) timer_->stop();
}

// Starts only when the stored enabled flag agrees. Going not-live stops the timer but keeps
// enabled_ for the next setLive(true).
void MonitorTimer::setLive(bool live) {
    live_ = live;
    if (live && enabled_)
        timer_->start();
    else
        timer_->stop();
}

// ---------------------------------------------------------------------------------------------------
ConsoleMonitors::ConsoleMonitors(QWidget* root, ConsoleHooks hooks, QObject* parent)
    : QObject(parent), root_(root), hooks_(std::move(hooks)) {
    // One row per timer: object name, interval in ms, initial enabled state, and the member called
    // on each tick.
    struct Def {
        const char* name;
        int interval;
        bool enabled;
        void (ConsoleMonitors::*handler)();
    };
    // Intervals and enabled states as designed; the load set-up switches some of them.
    static const Def defs[] = {
        {"timerDetect", 10000, true, &ConsoleMonitors::timerDetect_Timer},
        {"timerB", 250, false, &ConsoleMonitors::timerB_Timer},
        {"TimerOut", 10000, true, &ConsoleMonitors::TimerOut_Timer},
        {"TimerOutB", 250, true, &ConsoleMonitors::TimerOutB_Timer},
        {"TimerER", 10000, true, &ConsoleMonitors::TimerER_Timer},
        {"TimerERB", 250, true, &ConsoleMonitors::TimerERB_Timer},
        {"TimerColor", 1000, true, &ConsoleMonitors::TimerColor_Timer},
        {"tmrRefill", 600, false, &ConsoleMonitors::tmrRefill_Timer},
        {"tmrRefillBlink", 600, false, &ConsoleMonitors::tmrRefillBlink_Timer},
        {"tmrCash", 10000, false, &ConsoleMonitors::tmrCash_Timer},
        {"tmrCashBlink", 1000, false, &ConsoleMonitors::tmrCashBlink_Timer},
        {"tmrCriticalStocks", 60000, true, &ConsoleMonitors::tmrCriticalStocks_Timer},
        {"tmrBlinkCritical", 100, false, &ConsoleMonitors::tmrBlinkCritical_Timer},
        {"tmrExpiringDrugs", 60000, true, &ConsoleMonitors::tmrExpiringDrugs_Timer},
        {"tmrBlinkExpire", 100, false, &ConsoleMonitors::tmrBlinkExpire_Timer},
        {"TimerAutoLock", 1000, false, &ConsoleMonitors::TimerAutoLock_Timer},
        {"tmrNotice", 60000, true, &ConsoleMonitors::tmrNotice_Timer},
        {"tmrMerlin", 20000, false, &ConsoleMonitors::tmrMerlin_Timer},
        {"tmrPeedyNotice", 10000, false, &ConsoleMonitors::tmrPeedyNotice_Timer},
        {"tmrPeedy", 20000, false, &ConsoleMonitors::tmrPeedy_Timer},
        {"Timer1", 60000, true, &ConsoleMonitors::Timer1_Timer},
        {"Timer2", 50, false, &ConsoleMonitors::Timer2_Timer},
        {"tmrDetectKVRT", 10000, true, &ConsoleMonitors::tmrDetectKVRT_Timer},
        {"tmrKVRTB", 250, true, &ConsoleMonitors::tmrKVRTB_Timer},
    };
    // Each MonitorTimer's QTimer is parented to this object, and each handler calls back through
    // the member pointer captured per row.
    for (const Def& d : defs) {
        auto handler = d.handler;
        timers_.push_back(std::make_unique<MonitorTimer>(this, d.name, d.interval, d.enabled, [this, handler] { (this->*handler)(); }));
    }

    // Design colours of the indicators.
    for (const char* name : {"lblPendingBlue", "lblPendingBlueIn", "lblPendingBlueOut", "lblPendingBlueER",
                             "lblCashPatient", "lblCriticalStocks", "lblExpiringDrugs", "lblKVRTBlue"}) {
        // Widgets missing from the form are skipped, so the same code serves layouts without some
        // indicators.
        if (QWidget* w = control(QString::fromLatin1(name))) {
            // The text colour is set first because setBackColor keeps the color: rule of the
            // existing sheet and only adds the background.
            w->setStyleSheet(QStringLiteral("color: #ffff80; font-weight: bold;"));
            setBackColor(w, wincolor::kNavy);
        }
    }
    for (const char* name : {"lblPendingRed", "lblPendingBlackIn", "lblPendingBlackOut", "lblPendingBlackER", "lblKVRT"}) {
        if (QWidget* w = control(QString::fromLatin1(name))) {
            w->setStyleSheet(QStringLiteral("color: #ffff80; font-weight: bold;"));
            setBackColor(w, wincolor::kDarkRed);
        }
    }
    // The count labels keep a white text colour under the background set next.
    for (const char* name : {"lblCountInReq", "lblCountOutReq", "lblCashNum"}) {
        if (QWidget* w = control(QString::fromLatin1(name))) {
            w->setStyleSheet(QStringLiteral("color: #ffffff;"));
            setBackColor(w, 255);
        }
    }
    // Not in the list above because its text colour differs from that of the other count labels.
    if (QWidget* w = control(QStringLiteral("lblCountOutReqER"))) {
        w->setStyleSheet(QStringLiteral("color: #ffff80; font-weight: bold;"));
        setBackColor(w, 255);
    }
    // The refill box: yellow on dark red, its count yellow on red. A flat button paints the background
    // of its style sheet only without a border.
    setBackColor(control(QStringLiteral("pctRefill")), wincolor::kDarkRed);
    if (QWidget* w = control(QStringLiteral("lblRCount"))) {
        w->setStyleSheet(QStringLiteral("color: #ffff00; font-weight: bold;"));
        setBackColor(w, 255);
    }
    // border: none is kept by styleFor's border rule, so later blinks of this button preserve it.
    if (QWidget* w = control(QStringLiteral("cmdRefill"))) {
        w->setStyleSheet(QStringLiteral("color: #ffff00; border: none;"));
        setBackColor(w, wincolor::kDarkRed);
    }
    // Only the property is set, not the style sheet, so the design look stays until Timer1 or
    // Timer2 first paints the button.
    if (QWidget* w = control(QStringLiteral("cmdCommunication"))) {
        w->setProperty("BackColor", wincolor::kButtonFace);
        // When the console supplies its own click hook it fully replaces the default window
        // opening below.
        connect(qobject_cast<QAbstractButton*>(w), &QAbstractButton::clicked, this, [this] {
            // The console's own handler knows when stations return through the post-returns list.
            if (hooks_.cmdCommunication_Click) {
                hooks_.cmdCommunication_Click();
                return;
            }
            guardEvent(kObject, QStringLiteral("cmdCommunication_Click"),
                       [] { openWindow(QStringLiteral("frmListPharmaCommunication")); });
        });
    }
    // Clickable indicators.
    for (const ConsoleIndicator& i : indicators())
        if (QWidget* w = i.click ? control(QString::fromLatin1(i.widget)) : nullptr) {
            // Only indicators with a click member get the filter and the hand cursor. eventFilter
            // then routes left-button releases to that member.
            w->installEventFilter(this);
            w->setCursor(Qt::PointingHandCursor);
        }

    // The characters have no parent, so the destructor deletes them.
    Agent1 = new AgentCharacter();
    Agent1->Load(QStringLiteral("merlin"));
    agtPeedy = new AgentCharacter();
    agtPeedy->Load(QStringLiteral("peedy"));
    // Double-clicks go to the members that open the matching work, each under its own guardEvent.
    connect(Agent1, &AgentCharacter::DblClick, this, [this] { Agent1_DblClick(); });
    connect(agtPeedy, &AgentCharacter::DblClick, this, [this] { agtPeedy_DblClick(); });
}

ConsoleMonitors::~ConsoleMonitors() {
    delete Agent1;
    delete agtPeedy;
}

// Linear search by object name. An unknown name throws AppError at the caller instead of failing
// quietly.
MonitorTimer& ConsoleMonitors::timer(const QString& name) {
    for (auto& t : timers_)
        if (t->name() == name) return *t;
    throw AppError(QStringLiteral("No timer %1").arg(name));
}

// The root itself can be addressed by its own object name. Otherwise a recursive findChild search
// is used. With no root every lookup gives null, and show and setBackColor then do nothing.
QWidget* ConsoleMonitors::control(const QString& name) const {
    if (!root_) return nullptr;
    if (root_->objectName() == name) return root_;
    return root_->findChild<QWidget*>(name);
}

// Null both when the widget is missing and when it is not a QLabel.
QLabel* ConsoleMonitors::label(const QString& name) const { return qobject_cast<QLabel*>(control(name)); }

void ConsoleMonitors::show(const QString& name, bool visible) {
    if (QWidget* w = control(name)) w->setVisible(visible);
}

// Switches every timer. Each one starts only if its own stored enabled flag is on.
void ConsoleMonitors::setLive(bool live) {
    for (auto& t : timers_) t->setLive(live);
}

// Any std::exception from the body marks the database unreachable and returns false. Whatever the
// body changed before throwing stays changed, and callers skip the rest of their work on false.
bool ConsoleMonitors::poll(const std::function<void()>& body) {
    try {
        body();
    } catch (const std::exception&) {
        setReachable(false);
        return false;
    }
    // Success clears the unreachable message once, after a failure.
    setReachable(true);
    return true;
}

void ConsoleMonitors::setReachable(bool ok) {
    // Every failed tick says it again: other messages (menu tips) may have replaced it meanwhile.
    if (ok && reachable_) return;
    reachable_ = ok;
    // Without a status hook only reachable_ is tracked.
    if (!hooks_.status) return;
    if (ok) {
        hooks_.status(QString());
        return;
    }
    // A damaged file is told as such, not as a database out of reach.
    QString text = QString::fromLatin1(kUnreachable);
    // Failure to reach the connection itself keeps the plain unreachable text.
    try {
        if (const db::Connection& c = SessionConnection(); c.damaged()) text = c.damagedText();
    } catch (const std::exception&) {
    }
    hooks_.status(text);
}

// ---------------------------------------------------------------------------------------------------
// Load and activation.

void ConsoleMonitors::Form_Load() {
    // Client codes are compared trimmed and upper-cased.
    const QString client = mdlMain.gClientCode.trimmed().toUpper();
    // The idle lock is enabled for every client except one.
    timer(QStringLiteral("TimerAutoLock")).setEnabled(client != QStringLiteral("WOXEN"));

    if (client == QStringLiteral("KELSY")) {
        show(QStringLiteral("pctCash"), true);
        timer(QStringLiteral("tmrCash")).setEnabled(true);
    }

    // Switch "7" controls both the visibility of the critical-stock label and its poll timer.
    const bool critical = IsPharmaSwitchOn(QStringLiteral("7"));
    show(QStringLiteral("lblCriticalStocks"), critical);
    timer(QStringLiteral("tmrCriticalStocks")).setEnabled(critical);
    // Polls once right away rather than waiting for the first 60-second tick.
    if (critical) tmrCriticalStocks_Timer();
    const bool expiring = IsPharmaSwitchOn(QStringLiteral("8"));
    show(QStringLiteral("lblExpiringDrugs"), expiring);
    timer(QStringLiteral("tmrExpiringDrugs")).setEnabled(expiring);
    if (expiring) tmrExpiringDrugs_Timer();

    // Read once at load. TimerAutoLock compares it with idle seconds.
    mIdleLimit = IdleTime();

    // Timers are disabled by state here, and this holds even though they are not live yet, because
    // setLive later reads that state.
    if (!mdlMain.gSeparateER) {
        timer(QStringLiteral("TimerER")).setEnabled(false);
        timer(QStringLiteral("TimerERB")).setEnabled(false);
        show(QStringLiteral("lblPendingBlackER"), false);
        show(QStringLiteral("lblPendingBlueER"), false);
        show(QStringLiteral("Picture3"), false);
    }
    if (!mdlMain.gPharmaPackageRequest) {
        timer(QStringLiteral("tmrDetectKVRT")).setEnabled(false);
        timer(QStringLiteral("tmrKVRTB")).setEnabled(false);
        show(QStringLiteral("lblKVRT"), false);
        show(QStringLiteral("lblKVRTBlue"), false);
        show(QStringLiteral("picKVRT"), false);
    }
    // The refill poll and blink timers and the refill box follow a single switch.
    const bool refills = mdlMain.gPharmaSwitches->IsBrantleHospital();
    timer(QStringLiteral("tmrRefill")).setEnabled(refills);
    timer(QStringLiteral("tmrRefillBlink")).setEnabled(refills);
    show(QStringLiteral("pctRefill"), refills);

    // Checks for return confirmations at once instead of after the first 60-second interval.
    Timer1_Timer();
}

// Each activation reruns both notice checks, which also restarts their timers' intervals.
void ConsoleMonitors::Form_Activate() {
    tmrNotice_Timer();
    tmrPeedyNotice_Timer();
}

// Puts only the inpatient and outpatient latched indicators back into polling: their blink timers
// stop, their poll timers resume, their quiet labels return and their lit labels and lblPendingRed
// hide.
void ConsoleMonitors::ResetRequestIndicators() {
    timer(QStringLiteral("timerB")).setEnabled(false);
    timer(QStringLiteral("TimerOutB")).setEnabled(false);
    timer(QStringLiteral("timerDetect")).setEnabled(true);
    timer(QStringLiteral("TimerOut")).setEnabled(true);
    show(QStringLiteral("lblPendingBlue"), true);
    show(QStringLiteral("lblPendingBlueIn"), true);
    show(QStringLiteral("lblPendingBlueOut"), true);
    show(QStringLiteral("lblPendingRed"), false);
    show(QStringLiteral("lblPendingBlackIn"), false);
    show(QStringLiteral("lblPendingBlackOut"), false);
}

// ---------------------------------------------------------------------------------------------------
// Request monitors.

// A poll's answer is read again only when the request lines or their patients changed since it was read.
qint64 ConsoleMonitors::cachedAnswer(const char* procedure, const QString& code, const std::function<qint64(const db::Recordset&)>& read) {
    // The stamp covers the STATION and PATIENT_DATA tables. An empty stamp disables caching, so
    // every call reads again.
    db::Connection& c = SessionConnection();
    QByteArray stamp = c.changeStamp({QStringLiteral("STATION"), QStringLiteral("PATIENT_DATA")});
    // The connection's address is appended, so an answer cached on one connection object never
    // matches on another.
    if (!stamp.isEmpty()) stamp += QByteArray::number(reinterpret_cast<quintptr>(&c));
    // Answers are kept per procedure and code, e.g. "PharmaCsr_Check_Communication_In|PH".
    Answer& a = answers_[QString::fromLatin1(procedure) + u'|' + code];
    // Same non-empty stamp as last read: the stored count is returned without calling the
    // procedure.
    if (!stamp.isEmpty() && stamp == a.stamp) return a.count;
    // Cleared before reading, so that if the call throws, the entry cannot match and the next tick
    // reads again.
    a.stamp.clear();
    a.count = read(c.call(QString::fromLatin1(procedure), {code}));
    a.stamp = stamp;
    return a.count;
}

// Any row means pending (1) and no rows means 0. The cached value is shared with other calls that
// use the same procedure and code.
bool ConsoleMonitors::runCheck(const char* procedure, const QString& code, const char* caller) {
    try {
        return cachedAnswer(procedure, code, [](const db::Recordset& rs) -> qint64 { return rs.empty() ? 0 : 1; }) != 0;
    } catch (const std::exception& e) {
        reRaise(kObject, QString::fromLatin1(caller), 0, e);
    }
}

qint64 ConsoleMonitors::pendingCount(const char* procedure, const QString& code, const char* caller) {
    try {
        return cachedAnswer(procedure, code, [](const db::Recordset& rs) -> qint64 {
            // No row gives -1, which is distinct from a row whose reqCount is 0.
            return rs.empty() ? -1 : static_cast<qint64>(rs.number(QStringLiteral("reqCount")));
        });
    } catch (const std::exception& e) {
        reRaise(kObject, QString::fromLatin1(caller), 0, e);
    }
}

qint64 ConsoleMonitors::updateBadge(const char* procedure, const QString& code, const char* caller,
                                    const QString& countLabel, const QString& badge) {
    const qint64 count = pendingCount(procedure, code, caller);
    // -1 (no row) leaves the label and badge exactly as they were.
    if (count < 0) return count;
    // Zero hides the label and badge. For example, a count of 3 shows both and sets the text to
    // "3".
    show(countLabel, count != 0);
    if (!badge.isEmpty()) show(badge, count != 0);
    // At zero the old text stays, but the label is hidden.
    if (count != 0)
        if (QLabel* l = label(countLabel)) l->setText(QString::number(count));
    return count;
}

// Always returns true. The badge outcome is not passed on.
bool ConsoleMonitors::CheckPendingRequestCount(const QString& code) {
    updateBadge("PharmaCsr_Check_Communication_In_Count", code, "CheckPendingRequestCount",
                QStringLiteral("lblCountInReq"), QStringLiteral("Picture4"));
    return true;
}

bool ConsoleMonitors::CheckPendingRequestCountOut(const QString& code) {
    updateBadge("PharmaCsr_Check_Communication_Out_Count", code, "CheckPendingRequestCountOut",
                QStringLiteral("lblCountOutReq"), QStringLiteral("Picture5"));
    return true;
}

// No badge widget: only the count label lblCountOutReqER is shown or hidden.
void ConsoleMonitors::CheckPendingRequestCountOutER(const QString& code) {
    updateBadge("PharmaCsr_Check_Communication_Out_Count_ER", code, "CheckPendingRequestCountOutER",
                QStringLiteral("lblCountOutReqER"), QString());
}

// Not cached: it calls the procedure on every poll.
bool ConsoleMonitors::CheckPendingRefillRequestCount(const QString& code) {
    db::Recordset rs = SessionConnection().call(QStringLiteral("Pharma_Check_Communication_Refill_Count"), {code});
    // No row returns false and leaves pctRefill's visibility untouched.
    if (rs.empty()) return false;
    // A row always shows the refill box, even when reqCount is 0.
    show(QStringLiteral("pctRefill"), true);
    if (QLabel* l = label(QStringLiteral("lblRCount")))
        l->setText(QString::number(static_cast<qint64>(rs.number(QStringLiteral("reqCount")))));
    return true;
}

// The check decides whether requests are pending; the count that follows only fills the badge.
bool ConsoleMonitors::CheckPendingRequest(const QString& code) {
    // The check uses the caller's code, but the badge count always uses kPH.
    const bool pending = runCheck("PharmaCsr_Check_Communication_In", code, "CheckPendingRequest");
    // A failure in the count still propagates after the check has succeeded.
    CheckPendingRequestCount(kPH);
    return pending;
}

bool ConsoleMonitors::CheckPendingRequest2(const QString& code) {
    const bool pending = runCheck("PharmaCsr_Check_Communication_Out", code, "CheckPendingRequest2");
    CheckPendingRequestCountOut(kPH);
    return pending;
}

bool ConsoleMonitors::CheckPendingRequest3(const QString& code) {
    // Without a separate E.R. no query runs and nothing is pending.
    if (!mdlMain.gSeparateER) return false;
    // The badge is shown by the E.R. timer.
    return runCheck("PharmaCsr_Check_Communication_Out_ER", code, "CheckPendingRequest3");
}

bool ConsoleMonitors::CheckPendingRefillRequest(const QString& code) {
    // Any row counts as found. The count that follows also shows pctRefill whenever a count row
    // exists.
    const bool found = !SessionConnection().call(QStringLiteral("Pharma_Check_Communication_Refill"), {code}).empty();
    CheckPendingRefillRequestCount(kPH);
    return found;
}

// Thin tick wrappers: each finds its indicator row by widget name, and indicator() throws if the
// row is absent.
void ConsoleMonitors::timerDetect_Timer() { pollIndicator(indicator("lblPendingBlackIn")); }

void ConsoleMonitors::TimerOut_Timer() { pollIndicator(indicator("lblPendingBlackOut")); }

void ConsoleMonitors::TimerER_Timer() { pollIndicator(indicator("lblPendingBlackER")); }

// onLit for the E.R. row, which refreshes its count label once the indicator latches.
void ConsoleMonitors::countOutER() { CheckPendingRequestCountOutER(kPH); }

void ConsoleMonitors::timerB_Timer() { blinkIndicator(indicator("lblPendingBlackIn")); }
void ConsoleMonitors::TimerOutB_Timer() { blinkIndicator(indicator("lblPendingBlackOut")); }
void ConsoleMonitors::TimerERB_Timer() { blinkIndicator(indicator("lblPendingBlackER")); }

// lblPendingRed acts as a shared colour clock: latched indicators with no steps copy its colour on
// each blink tick.
void ConsoleMonitors::TimerColor_Timer() {
    QWidget* clock = control(QStringLiteral("lblPendingRed"));
    if (!clock) return;
    // Pairs of current colour and next colour. The six pairs form one closed loop, so any value in
    // the first column keeps cycling.
    static const quint32 cycle[][2] = {{64, 12632319}, {12632319, 8421631}, {8421631, 255},
                                       {255, 192},     {192, 128},          {128, 64}};
    // A BackColor not found in the first column leaves the clock unchanged.
    const quint32 now = backColor(clock);
    for (const auto& step : cycle)
        if (step[0] == now) {
            setBackColor(clock, step[1]);
            return;
        }
}

void ConsoleMonitors::tmrRefill_Timer() { pollIndicator(indicator("cmdRefill")); }

void ConsoleMonitors::tmrRefillBlink_Timer() { blinkIndicator(indicator("cmdRefill")); }

void ConsoleMonitors::tmrCash_Timer() { pollIndicator(indicator("lblCashPatient")); }

void ConsoleMonitors::tmrCashBlink_Timer() { blinkIndicator(indicator("lblCashPatient")); }

// ---------------------------------------------------------------------------------------------------
// Alerts and idle lock.

void ConsoleMonitors::tmrCriticalStocks_Timer() { pollIndicator(indicator("lblCriticalStocks")); }

void ConsoleMonitors::tmrExpiringDrugs_Timer() { pollIndicator(indicator("lblExpiringDrugs")); }

void ConsoleMonitors::tmrBlinkCritical_Timer() { blinkIndicator(indicator("lblCriticalStocks")); }
void ConsoleMonitors::tmrBlinkExpire_Timer() { blinkIndicator(indicator("lblExpiringDrugs")); }

// Returns a limit that TimerAutoLock reads as seconds.
qint64 ConsoleMonitors::IdleTime() {
    try {
        // No hospital-information row: the default limit rather than the end of the program.
        return ConsoleIdleLimit();
    } catch (const std::exception& e) {
        reRaise(kObject, QStringLiteral("IdleTime"), 0, e);
    }
}

void ConsoleMonitors::TimerAutoLock_Timer() {
    // Negative idle readings are clamped to 0.
    const qint64 ms = std::max<qint64>(0, idleMilliseconds());
    // Rounds to the nearest second: 1499 ms gives 1 and 1500 ms gives 2.
    const qint64 seconds = (ms + 500) / 1000;
    if (QLabel* l = label(QStringLiteral("Label2"))) l->setText(QString::number(seconds));
    // The lock screen's own nested event loop keeps this timer ticking: never a second lock screen.
    if (locked_ || seconds <= mIdleLimit) return;
    // Set before the lock screen opens. The guard below clears it on return or on an exception, so
    // the next idle period can lock again.
    locked_ = true;
    struct Unlock {
        bool& flag;
        ~Unlock() { flag = false; }
    } unlock{locked_};
    // The console's hook takes precedence. Otherwise the log-off window opens.
    if (hooks_.showLockScreen)
        hooks_.showLockScreen();
    else
        openWindow(QStringLiteral("frmLogOff"));
}

// ---------------------------------------------------------------------------------------------------
// Indicators.

const std::vector<ConsoleIndicator>& ConsoleMonitors::indicators() {
    using K = ConsoleIndicator::Kind;
    using M = ConsoleMonitors;
    // Built once and shared. Fields in order: kind, widget, quiet label, poll timer, blink timer,
    // check, widgets shown with it, count label, blink steps, rest colour, click member, onLit
    // member, and whether blinking restarts from any colour. Latched rows have no steps, so their
    // blinks follow lblPendingRed.
    static const std::vector<ConsoleIndicator> all = {
        {K::Latched, "lblPendingBlackIn", "lblPendingBlueIn", "timerDetect", "timerB",
         [](M& m) -> qint64 { return m.CheckPendingRequest(kPH); }, {}, nullptr, {}, 0, &M::lblPendingBlackIn_Click},
        {K::Latched, "lblPendingBlackOut", "lblPendingBlueOut", "TimerOut", "TimerOutB",
         [](M& m) -> qint64 { return m.CheckPendingRequest2(kPH); }, {}, nullptr, {}, 0, &M::lblPendingBlackOut_Click},
        {K::Latched, "lblPendingBlackER", "lblPendingBlueER", "TimerER", "TimerERB",
         [](M& m) -> qint64 { return m.CheckPendingRequest3(kPH); }, {"lblCountOutReqER"}, nullptr, {}, 0,
         &M::lblPendingBlackER_Click, &M::countOutER},
        {K::Latched, "lblKVRT", "lblKVRTBlue", "tmrDetectKVRT", "tmrKVRTB",
         [](M& m) -> qint64 { return m.CheckKVRT_Request(ServerNow().toString(QStringLiteral("MM/dd/yyyy"))); },
         {"picKVRT"}, nullptr, {}, 0, &M::lblKVRT_Click},
        // The refill button is the console's own; it only blinks here.
        {K::Following, "cmdRefill", nullptr, "tmrRefill", "tmrRefillBlink",
         [](M& m) -> qint64 { return m.CheckPendingRefillRequest(kPH); }, {"pctRefill"}, nullptr,
         {wincolor::kDarkRed, wincolor::kNavy}, 0, nullptr, nullptr, true},
        {K::Following, "lblCashPatient", nullptr, "tmrCash", "tmrCashBlink",
         [](M&) -> qint64 {
             // The number of rows returned is the count shown in lblCashNum.
             return SessionConnection().call(QStringLiteral("Pharma_AssessmentList"), {QStringLiteral("1")}).RecordCount();
         },
         {}, "lblCashNum", {wincolor::kNavy, wincolor::kDarkRed}, wincolor::kNavy, &M::lblCashPatient_Click},
        {K::Following, "lblCriticalStocks", nullptr, "tmrCriticalStocks", "tmrBlinkCritical",
         [](M&) -> qint64 { return HasCriticalStock(QStringLiteral("20")); }, {}, nullptr,
         {wincolor::kNavy, wincolor::kRed192}, wincolor::kNavy, &M::lblCriticalStocks_Click},
        {K::Following, "lblExpiringDrugs", nullptr, "tmrExpiringDrugs", "tmrBlinkExpire",
         [](M&) -> qint64 { return !SessionConnection().call(QStringLiteral("sp_inv_PharmaExpiringDrugs")).empty(); },
         {}, nullptr, {wincolor::kNavy, wincolor::kRed192}, wincolor::kNavy, &M::lblExpiringDrugs_Click},
    };
    // Returned by reference to the static, so pointers from indicatorOf stay valid for the whole
    // run.
    return all;
}

// Null for any name not in the table, including unrelated widgets seen by eventFilter.
const ConsoleIndicator* ConsoleMonitors::indicatorOf(const QString& widget) {
    for (const ConsoleIndicator& i : indicators())
        if (widget == QLatin1String(i.widget)) return &i;
    return nullptr;
}

const ConsoleIndicator& ConsoleMonitors::indicator(const char* widget) const {
    const ConsoleIndicator* i = indicatorOf(QString::fromLatin1(widget));
    // An unknown widget name is a programming error and is raised at the tick.
    if (!i) throw AppError(QStringLiteral("No indicator %1").arg(QString::fromLatin1(widget)));
    return *i;
}

// The count comes from the row's check. Booleans become 0 or 1.
void ConsoleMonitors::pollIndicator(const ConsoleIndicator& i) {
    qint64 count = 0;
    // On failure the indicator keeps its current display and timers.
    if (!poll([&] { count = i.check(*this); })) return;
    // Only a positive value lights the indicator, so -1 and 0 are both unlit.
    const bool lit = count > 0;
    // Latched rows: the lit and quiet labels swap, and the row stays lit until something
    // re-enables its poll timer (see ResetRequestIndicators).
    if (i.kind == ConsoleIndicator::Kind::Latched) {
        show(QString::fromLatin1(i.widget), lit);
        if (i.quiet) show(QString::fromLatin1(i.quiet), !lit);
        for (const char* other : i.alsoShown) show(QString::fromLatin1(other), lit);
        // Unlit leaves the poll timer running so the next tick checks again.
        if (!lit) return;
        // Once lit, polling stops and blinking starts.
        timer(QString::fromLatin1(i.pollTimer)).setEnabled(false);
        timer(QString::fromLatin1(i.blinkTimer)).setEnabled(true);
        // onLit runs under its own poll. Its failure marks the database unreachable but does not
        // undo the latch.
        if (i.onLit) poll([&] { (this->*i.onLit)(); });
        return;
    }
    // Following rows: the extra widgets are shown when lit but never hidden here.
    if (lit)
        for (const char* other : i.alsoShown) show(QString::fromLatin1(other), true);
    // Blinking follows each poll's result. The poll timer keeps running.
    timer(QString::fromLatin1(i.blinkTimer)).setEnabled(lit);
    // For example, 4 cash assessments show lblCashNum with "4". Zero hides it.
    if (i.countLabel) {
        show(QString::fromLatin1(i.countLabel), lit);
        if (QLabel* l = label(QString::fromLatin1(i.countLabel)); l && lit) l->setText(QString::number(count));
    }
    // A rest colour of 0 means none, so the widget keeps whatever colour the last blink left.
    if (!lit && i.rest) setBackColor(control(QString::fromLatin1(i.widget)), i.rest);
}

// Either copies the colour clock or advances through the row's own steps.
void ConsoleMonitors::blinkIndicator(const ConsoleIndicator& i) {
    QWidget* w = control(QString::fromLatin1(i.widget));
    // No steps: the widget copies lblPendingRed's current colour, which TimerColor cycles.
    if (i.steps.empty()) {
        setBackColor(w, backColor(control(QStringLiteral("lblPendingRed"))));
        return;
    }
    // Steps {kNavy, kDarkRed}: kNavy moves to kDarkRed, and kDarkRed is last so it wraps to kNavy.
    const auto at = std::find(i.steps.begin(), i.steps.end(), backColor(w));
    // A colour outside the steps stops blinking unless the row restarts from any colour. Only
    // cmdRefill's row does.
    if (at == i.steps.end() && !i.restartsAnyColour) return;
    // A colour not found in the steps restarts at the front.
    setBackColor(w, at != i.steps.end() && at + 1 != i.steps.end() ? *(at + 1) : i.steps.front());
}

// ---------------------------------------------------------------------------------------------------
// Indicator clicks.

bool ConsoleMonitors::eventFilter(QObject* watched, QEvent* e) {
    // Only a left-button release counts as a click.
    if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        // Matches by object name, so a watched widget renamed away from its table entry is no
        // longer handled.
        if (const ConsoleIndicator* i = indicatorOf(watched->objectName()); i && i->click) {
            (this->*i->click)();
            // The release is consumed and does not reach the widget.
            return true;
        }
    }
    return QObject::eventFilter(watched, e);
}

// An unset hook does nothing.
static void runHook(const std::function<void()>& f) {
    if (f) f();
}

// Each indicator click runs the console's matching menu hook under the error box.
void ConsoleMonitors::lblPendingBlackIn_Click() {
    guardEvent(kObject, QStringLiteral("lblPendingBlackIn_Click"), [this] { runHook(hooks_.mnuInpatient_Click); });
}
void ConsoleMonitors::lblPendingBlackOut_Click() {
    guardEvent(kObject, QStringLiteral("lblPendingBlackOut_Click"), [this] { runHook(hooks_.mnuOutPatient_Click); });
}
void ConsoleMonitors::lblPendingBlackER_Click() {
    guardEvent(kObject, QStringLiteral("lblPendingBlackER_Click"), [this] { runHook(hooks_.mnuERpatient_Click); });
}
void ConsoleMonitors::lblCashPatient_Click() {
    guardEvent(kObject, QStringLiteral("lblCashPatient_Click"), [this] { runHook(hooks_.openCashNode); });
}

// The report number goes to frmView as its WhatReport parameter.
void ConsoleMonitors::openReport(int whatReport, const char* caller) {
    guardEvent(kObject, QString::fromLatin1(caller), [whatReport] {
        openWindow(QStringLiteral("frmView"), {{QStringLiteral("WhatReport"), whatReport}});
    });
}
void ConsoleMonitors::lblCriticalStocks_Click() { openReport(81, "lblCriticalStocks_Click"); }
void ConsoleMonitors::lblExpiringDrugs_Click() { openReport(82, "lblExpiringDrugs_Click"); }

void ConsoleMonitors::lblKVRT_Click() {
    guardEvent(kObject, QStringLiteral("lblKVRT_Click"), [] {
        // A stack-owned form, shown modally and destroyed when the lambda returns.
        frmRequestKVRT f;
        ShowModal(f);
    });
}

// ---------------------------------------------------------------------------------------------------
// Assistant characters and discharge notices.

void ConsoleMonitors::AnnounceDischargeNotice() {
    // Shows the character, plays the announce animation, speaks two lines, then ends on an idle
    // animation.
    Agent1->Show();
    Agent1->Play(QStringLiteral("announce"));
    Agent1->Speak(QStringLiteral("You have a discharge notice!"));
    Agent1->Speak(QStringLiteral("Double Click on the wizard."));
    Agent1->Play(QStringLiteral("idle1_1"));
}

// Same sequence as the discharge announcement, using the second character.
void ConsoleMonitors::AnnouncePendingRequests() {
    agtPeedy->Show();
    agtPeedy->Play(QStringLiteral("announce"));
    agtPeedy->Speak(QStringLiteral("Hi i'm Peedy. You have pending requests!"));
    agtPeedy->Speak(QStringLiteral("To process requests, double click me!"));
    agtPeedy->Play(QStringLiteral("idle1_1"));
}

// Stops its own timer while working and restarts it at the end, so the next check comes a full
// interval after this one finishes.
void ConsoleMonitors::tmrNotice_Timer() {
    MonitorTimer& notice = timer(QStringLiteral("tmrNotice"));
    MonitorTimer& repeat = timer(QStringLiteral("tmrMerlin"));
    notice.setEnabled(false);
    qint64 count = 0;
    const bool ok = poll([&] {
        const db::Recordset rs = SessionConnection().call(QStringLiteral("Pharma_LoadDischargeNoticeCount"), {kPH});
        // No row reads as zero notices.
        count = rs.empty() ? 0 : static_cast<qint64>(rs.number(QStringLiteral("RecCount")));
    });
    // On failure the repeat timer and the character keep their current state.
    if (ok) {
        repeat.setEnabled(false);
        if (count > 0) {
            AnnounceDischargeNotice();
            // tmrMerlin repeats the announcement every tick until a check finds no notices.
            repeat.setEnabled(true);
        } else {
            Agent1->Hide();
        }
    }
    // Re-enabled even after a failed poll.
    notice.setEnabled(true);
}

void ConsoleMonitors::tmrMerlin_Timer() { AnnounceDischargeNotice(); }

// Failure to read the switch re-enables polling and returns.
void ConsoleMonitors::tmrPeedyNotice_Timer() {
    MonitorTimer& notice = timer(QStringLiteral("tmrPeedyNotice"));
    MonitorTimer& repeat = timer(QStringLiteral("tmrPeedy"));
    bool off = false;
    if (!poll([&] { off = IsPharmaSwitchOn(QStringLiteral("14")); })) {
        notice.setEnabled(true);
        return;
    }
    // When switch "14" reads on, the function returns without checking requests or touching either
    // timer.
    if (off) return;
    notice.setEnabled(false);
    bool any = false;
    // All three checks run in one poll. A failure in any of them skips the result and leaves the
    // character as it was.
    const bool ok = poll([&] {
        const bool in = CheckPendingRequest(kPH);
        const bool out = CheckPendingRequest2(kPH);
        const bool er = CheckPendingRequest3(kPH);
        any = in || out || er;
    });
    if (ok) {
        repeat.setEnabled(false);
        if (any) {
            AnnouncePendingRequests();
            repeat.setEnabled(true);
        } else {
            agtPeedy->Hide();
            // Hiding alone does not end animations still playing, so they are stopped too.
            agtPeedy->StopAll();
        }
    }
    notice.setEnabled(true);
}

void ConsoleMonitors::tmrPeedy_Timer() { AnnouncePendingRequests(); }

void ConsoleMonitors::Agent1_DblClick() {
    guardEvent(kObject, QStringLiteral("Agent1_DblClick"), [this] { Load_Discharge_Notice(); });
}

void ConsoleMonitors::agtPeedy_DblClick() {
    guardEvent(kObject, QStringLiteral("agtPeedy_DblClick"), [this] {
        // Opens only the first kind found pending, checking inpatient, then outpatient, then E.R.
        if (CheckPendingRequest(kPH))
            runHook(hooks_.mnuInpatient_Click);
        else if (CheckPendingRequest2(kPH))
            runHook(hooks_.mnuOutPatient_Click);
        else if (CheckPendingRequest3(kPH) && mdlMain.gSeparateER)
            runHook(hooks_.mnuERpatient_Click);
        // Re-evaluates the announcer after the work, possibly hiding it.
        tmrPeedyNotice_Timer();
    });
}

void ConsoleMonitors::Load_Discharge_Notice() {
    try {
        // Notice polling stops while the modal windows are open. The final tmrNotice_Timer call
        // turns it back on.
        timer(QStringLiteral("tmrNotice")).setEnabled(false);
        QString id;
        bool valid = false;
        {
            // The scope destroys the notice form before the clearance form opens, so both values
            // are read inside it first.
            frmDischargeNotice notices(this);
            ShowModal(notices);
            valid = notices.Valid();
            id = notices.IDNum();
        }
        // The clearance window opens only when the notice form reports a valid choice.
        if (valid) {
            frmClearPatient clear(id, this);
            ShowModal(clear);
        }
        tmrNotice_Timer();
    } catch (const std::exception& e) {
        reRaise(kObject, QStringLiteral("Load_Discharge_Notice"), 0, e);
    }
}

bool ConsoleMonitors::WarningNotice(const QString& admissionId) {
    try {
        // Any row means the admission has a discharge-notice warning.
        return !SessionConnection().call(QStringLiteral("Pharma_LoadDischargeNoticeWarning"), {admissionId}).empty();
    } catch (const std::exception& e) {
        reRaise(kObject, QStringLiteral("WarningNotice"), 0, e);
    }
}

// Load and unload pairs called by the notice and clearance windows. While either is open, the
// announcer is hidden and both notice timers are off.
void ConsoleMonitors::noticeWindowLoaded() {
    Agent1->StopAll();
    Agent1->Hide();
    timer(QStringLiteral("tmrMerlin")).setEnabled(false);
    timer(QStringLiteral("tmrNotice")).setEnabled(false);
}

// Only the notice check resumes here. tmrMerlin is turned back on by the next tmrNotice_Timer that
// finds notices.
void ConsoleMonitors::noticeWindowUnloaded() { timer(QStringLiteral("tmrNotice")).setEnabled(true); }

void ConsoleMonitors::clearWindowLoaded() {
    Agent1->Hide();
    timer(QStringLiteral("tmrMerlin")).setEnabled(false);
    timer(QStringLiteral("tmrNotice")).setEnabled(false);
}

// Both timers resume regardless of whether notices remain. The next tmrNotice_Timer decides about
// tmrMerlin again.
void ConsoleMonitors::clearWindowUnloaded() {
    timer(QStringLiteral("tmrMerlin")).setEnabled(true);
    timer(QStringLiteral("tmrNotice")).setEnabled(true);
}

// ---------------------------------------------------------------------------------------------------
// Return confirmations.

void ConsoleMonitors::Timer1_Timer() {
    // Any row from Pharma_ConfirmReturnMeds means a return waits for confirmation.
    bool waiting = false;
    if (!poll([&] { waiting = !SessionConnection().call(QStringLiteral("Pharma_ConfirmReturnMeds")).empty(); })) return;
    // Timer2 pulses cmdCommunication only while returns wait.
    timer(QStringLiteral("Timer2")).setEnabled(waiting);
    // When none wait, the button goes back to its plain face. A failed poll leaves the pulse as it
    // was.
    if (!waiting) setBackColor(control(QStringLiteral("cmdCommunication")), wincolor::kButtonFace);
}

// Twelve colours forming a pulse that runs out and back, one per 50 ms tick.
void ConsoleMonitors::Timer2_Timer() {
    static const quint32 pulse[12] = {12648447, 8454143, 65535, 49344, 32896, 16448,
                                      16448,    32896,   49344, 65535, 8454143, 12648447};
    // The clamp keeps any out-of-range tick value inside the table.
    setBackColor(control(QStringLiteral("cmdCommunication")), pulse[std::clamp(mTimer2Ticks, 0, 11)]);
    // Wraps from 11 to 0, so the pulse repeats every 12 ticks.
    mTimer2Ticks = mTimer2Ticks >= 11 ? 0 : mTimer2Ticks + 1;
}

// ---------------------------------------------------------------------------------------------------
// Package requests.

bool ConsoleMonitors::CheckKVRT_Request(const QString& date) {
    // With package requests off, no query runs.
    if (!mdlMain.gPharmaPackageRequest) return false;
    try {
        // The indicator table passes the server's date as MM/dd/yyyy. Any row means a request is
        // pending.
        return !SessionConnection().call(QStringLiteral("Pharma_CheckKVRTRequest"), {kPH, date}).empty();
    } catch (const std::exception& e) {
        reRaise(kObject, QStringLiteral("CheckKVRT_Request"), 0, e);
    }
}

// Tick wrappers for the package-request row: poll while unlit, blink with the colour clock once
// latched.
void ConsoleMonitors::tmrDetectKVRT_Timer() { pollIndicator(indicator("lblKVRT")); }

void ConsoleMonitors::tmrKVRTB_Timer() { blinkIndicator(indicator("lblKVRT")); }

}  // namespace rv
