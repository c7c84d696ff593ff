#pragma once
#include <QHash>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QTimer;
class QWidget;

namespace rv {

namespace db {
class Recordset;
}

class AgentCharacter;

// Colours the indicators step through (Windows colour values, 0x00BBGGRR).
namespace wincolor {
constexpr quint32 kNavy = 8388608;
constexpr quint32 kDarkRed = 64;
constexpr quint32 kRed192 = 192;
constexpr quint32 kButtonFace = 0x8000000F;  // the system's button face: no colour of our own
}  // namespace wincolor

// The back colour a monitor gave a widget (kept as the widget's property "BackColor").
quint32 backColor(const QWidget* w);
void setBackColor(QWidget* w, quint32 winColor);

// One of the console's timers: its interval and enabled state; while `live` it also runs a QTimer that
// calls the handler. Tests keep the timers not live and call the handlers themselves.
class MonitorTimer {
public:
    MonitorTimer(QObject* owner, const char* name, int interval, bool enabled, std::function<void()> handler);
    bool Enabled() const { return enabled_; }
    void setEnabled(bool on);
    int Interval() const { return interval_; }
    void setLive(bool live);
    const QString& name() const { return name_; }

private:
    QString name_;
    int interval_;
    bool enabled_;
    bool live_ = false;
    QTimer* timer_;
};

// What the monitors ask of the console they stand on.
struct ConsoleHooks {
    std::function<void()> mnuInpatient_Click, mnuOutPatient_Click, mnuERpatient_Click;
    std::function<void()> openCashNode;           // the cash list ("CASH Patient")
    std::function<void()> cmdCommunication_Click; // the return-requests button; none: the list window
    std::function<void()> showLockScreen;         // the lock screen, modally, and what follows it
    std::function<void(const QString&)> status;   // a status-bar message; "" clears it
};

class ConsoleMonitors;

// One indicator of the console: the widget that lights up, blinks and is clicked, the check that polls
// for it and the timers that poll and blink. Adding an indicator is adding a row to
// ConsoleMonitors::indicators().
struct ConsoleIndicator {
    // A latched indicator stays lit and stops polling until the requests are looked at; a following one
    // blinks while its check finds something and rests otherwise.
    enum class Kind { Latched, Following };
    Kind kind;
    const char* widget;       // lights up, blinks and is clicked
    const char* quiet;        // shown instead while nothing waits (none: the widget only)
    const char* pollTimer;
    const char* blinkTimer;
    // How many wait (0: none); raises when the database cannot be read.
    std::function<qint64(ConsoleMonitors&)> check;
    // Shown with the widget: latched ones hide them again, following ones only show them.
    std::vector<const char*> alsoShown;
    const char* countLabel = nullptr;  // shows the number while lit (following ones)
    // The blink: the next colour of `steps` (a colour not in them stays, or starts at the first with
    // `restartsAnyColour`); none: the colour of the pending-request clock.
    std::vector<quint32> steps;
    quint32 rest = 0;  // a following indicator's colour while nothing waits (0: left as it is)
    void (ConsoleMonitors::*click)() = nullptr;
    // Runs (as a poll) once a latched indicator lights up.
    void (ConsoleMonitors::*onLit)() = nullptr;
    bool restartsAnyColour = false;
};

// The console's monitors: request and alert polling, blinking indicators, the idle lock, the assistant
// characters with their notice timers, return confirmations and package requests. Each handler is named
// as the console's timer it serves. A poll that fails (the database cannot be reached) changes no
// indicator, announces nothing and tells the status bar; the next tick tries again.
class ConsoleMonitors : public QObject {
    Q_OBJECT
public:
    // `root` holds the indicator widgets (found by name); characters are created here.
    ConsoleMonitors(QWidget* root, ConsoleHooks hooks, QObject* parent = nullptr);
    ~ConsoleMonitors() override;

    static constexpr const char* kUnreachable = "The database cannot be reached.";

    // The console's load set-up of the monitors (options, client, switches); raises when the idle limit
    // cannot be read.
    void Form_Load();
    // The console's activation: both notice checks run at once.
    void Form_Activate();
    // A click on any tree node quiets the in-patient and out-patient indicators.
    void ResetRequestIndicators();
    // Lets the QTimers run (the program); tests leave them off and call the handlers.
    void setLive(bool live);

    // ---- Request monitors.
    bool CheckPendingRequest(const QString& code);
    bool CheckPendingRequest2(const QString& code);
    bool CheckPendingRequest3(const QString& code);
    bool CheckPendingRefillRequest(const QString& code);
    bool CheckPendingRequestCount(const QString& code);
    bool CheckPendingRequestCountOut(const QString& code);
    void CheckPendingRequestCountOutER(const QString& code);
    bool CheckPendingRefillRequestCount(const QString& code);
    void timerDetect_Timer();
    void timerB_Timer();
    void TimerOut_Timer();
    void TimerOutB_Timer();
    void TimerER_Timer();
    void TimerERB_Timer();
    void TimerColor_Timer();
    void tmrRefill_Timer();
    void tmrRefillBlink_Timer();
    void tmrCash_Timer();
    void tmrCashBlink_Timer();

    // ---- Alerts and idle lock.
    qint64 IdleTime();
    void tmrCriticalStocks_Timer();
    void tmrBlinkCritical_Timer();
    void tmrExpiringDrugs_Timer();
    void tmrBlinkExpire_Timer();
    void TimerAutoLock_Timer();
    qint64 mIdleLimit = 59;
    bool locked() const { return locked_; }

    // ---- Indicator clicks.
    void lblPendingBlackIn_Click();
    void lblPendingBlackOut_Click();
    void lblPendingBlackER_Click();
    void lblCashPatient_Click();
    void lblCriticalStocks_Click();
    void lblExpiringDrugs_Click();
    void lblKVRT_Click();

    // ---- Assistant characters and notices.
    void tmrNotice_Timer();
    void tmrMerlin_Timer();
    void tmrPeedyNotice_Timer();
    void tmrPeedy_Timer();
    void Agent1_DblClick();
    void agtPeedy_DblClick();
    void Load_Discharge_Notice();
    bool WarningNotice(const QString& admissionId);
    // The notice windows keep merlin quiet while they are open.
    void noticeWindowLoaded();
    void noticeWindowUnloaded();
    void clearWindowLoaded();
    void clearWindowUnloaded();
    AgentCharacter* Agent1 = nullptr;    // "merlin"
    AgentCharacter* agtPeedy = nullptr;  // "peedy"

    // ---- Return confirmations.
    void Timer1_Timer();
    void Timer2_Timer();
    int mTimer2Ticks = 0;

    // ---- Package requests.
    bool CheckKVRT_Request(const QString& date);
    void tmrDetectKVRT_Timer();
    void tmrKVRTB_Timer();

    // Every indicator, and the one a widget belongs to (none for other widgets).
    static const std::vector<ConsoleIndicator>& indicators();
    static const ConsoleIndicator* indicatorOf(const QString& widget);

    // The console's timers by name ("timerDetect", "tmrNotice", ...).
    MonitorTimer& timer(const QString& name);
    QWidget* control(const QString& name) const;
    QLabel* label(const QString& name) const;
    bool reachable() const { return reachable_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // Runs one poll; false (and the status message) when it failed.
    bool poll(const std::function<void()>& body);
    void setReachable(bool ok);
    void show(const QString& name, bool visible);
    qint64 cachedAnswer(const char* procedure, const QString& code, const std::function<qint64(const db::Recordset&)>& read);
    bool runCheck(const char* procedure, const QString& code, const char* caller);
    // The number of patients a count procedure answers (-1: no row); read again only when the files
    // it reads have changed since the last answer.
    qint64 pendingCount(const char* procedure, const QString& code, const char* caller);
    qint64 updateBadge(const char* procedure, const QString& code, const char* caller, const QString& countLabel,
                     const QString& badge);
    // One poll of an indicator, and one blink step.
    void pollIndicator(const ConsoleIndicator& indicator);
    void blinkIndicator(const ConsoleIndicator& indicator);
    const ConsoleIndicator& indicator(const char* widget) const;
    void countOutER();
    void AnnounceDischargeNotice();
    void AnnouncePendingRequests();
    void openReport(int whatReport, const char* caller);

    QWidget* root_;
    ConsoleHooks hooks_;
    std::vector<std::unique_ptr<MonitorTimer>> timers_;
    bool reachable_ = true;
    struct Answer {
        QByteArray stamp;
        qint64 count = -1;
    };
    QHash<QString, Answer> answers_;
    bool locked_ = false;
};


}  // namespace rv
