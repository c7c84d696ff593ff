#pragma once
#include <QStringList>
#include <QWidget>
#include <deque>

class QTimer;

namespace rv {

// A small animated assistant that stands on the desktop: it shows itself, plays named animations and
// speaks a text in a balloon. Requests are queued and played one after the other; StopAll drops what
// has not played yet. The characters "merlin" (a wizard) and "peedy" (a parrot) are drawn here.
class AgentCharacter : public QWidget {
    Q_OBJECT
public:
    explicit AgentCharacter(QWidget* parent = nullptr);
    ~AgentCharacter() override;

    // Chooses the character by id (case ignored); false for an unknown id.
    bool Load(const QString& characterId);
    QString characterId() const { return id_; }

    void Show();
    void Hide();
    void Play(const QString& animation);
    void Speak(const QString& text);
    void StopAll();

    // What was asked of the character, in order ("Show", "Play announce", "Speak <text>", "Hide",
    // "StopAll"); kept for the status of a session and read by tests.
    const QStringList& requests() const { return requests_; }
    void clearRequests() { requests_.clear(); }
    // Requests queued but not played yet.
    int pending() const { return static_cast<int>(queue_.size()); }
    // Plays every queued request at once (tests; a hidden character has nothing to wait for).
    void flush();
    // Shown by the queue (true from the played Show until the played Hide).
    bool shown() const { return shown_; }
    QString balloon() const { return balloon_; }
    QString animation() const { return animation_; }

signals:
    void DblClick(const QString& characterId);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    struct Request {
        enum Kind { Show, Hide, Play, Speak } kind;
        QString text;
    };
    void enqueue(Request r);
    void playNext();
    void apply(const Request& r);
    int durationOf(const Request& r) const;
    void drawWizard(class QPainter& p, const QRectF& body);
    void drawParrot(class QPainter& p, const QRectF& body);
    void placeOnScreen();

    QString id_;
    QStringList requests_;
    std::deque<Request> queue_;
    QTimer* step_ = nullptr;
    QTimer* frame_ = nullptr;
    int frameNo_ = 0;
    bool shown_ = false;
    QString balloon_;
    QString animation_;
    QPoint dragFrom_;
};

}  // namespace rv
