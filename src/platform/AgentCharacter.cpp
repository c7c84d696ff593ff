/*
 * Draws an assistant character in a frameless, translucent, always-on-top tool window and plays
 * queued requests on it. Each public request is logged to requests_ and appended to queue_. The
 * single-shot step_ timer plays them one at a time through apply, waiting the durationOf the
 * request just played before the next one. Once the character is shown, frame_ ticks every 120 ms,
 * advancing frameNo_ and repainting. paintEvent derives the bob and the wave or flap from frameNo_
 * and the current animation. The window can be dragged with the left button, and a double-click
 * emits the character id.
 */
#include "platform/AgentCharacter.h"
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>
#include <QtMath>

namespace rv {

namespace {
// The window is 280 by 230 px; the balloon uses the top 86 px and the character is drawn below it.
constexpr int kWidth = 280;
constexpr int kHeight = 230;
constexpr int kBalloonHeight = 86;
}  // namespace

AgentCharacter::AgentCharacter(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setAttribute(Qt::WA_TranslucentBackground);
    // Showing the character does not take focus from the window the user is working in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(kWidth, kHeight);
    step_ = new QTimer(this);
    step_->setSingleShot(true);
    connect(step_, &QTimer::timeout, this, &AgentCharacter::playNext);
    frame_ = new QTimer(this);
    frame_->setInterval(120);
    connect(frame_, &QTimer::timeout, this, [this] {
        ++frameNo_;
        update();
    });
}

AgentCharacter::~AgentCharacter() = default;

bool AgentCharacter::Load(const QString& characterId) {
    const QString id = characterId.trimmed().toLower();
    // Any other id leaves id_ unchanged; while id_ is empty, paintEvent draws the wizard.
    if (id != QStringLiteral("merlin") && id != QStringLiteral("peedy")) return false;
    id_ = id;
    setWindowTitle(id);
    setObjectName(id);
    return true;
}

void AgentCharacter::Show() { enqueue({Request::Show, {}}); }
void AgentCharacter::Hide() { enqueue({Request::Hide, {}}); }
void AgentCharacter::Play(const QString& animation) { enqueue({Request::Play, animation}); }
void AgentCharacter::Speak(const QString& text) { enqueue({Request::Speak, text}); }

void AgentCharacter::StopAll() {
    requests_ << QStringLiteral("StopAll");
    // A hide asked for before stopping still hides the character.
    bool hide = false;
    // The last Show or Hide in the queue decides: [Show, Speak, Hide] hides, while [Hide, Show]
    // does not.
    for (const Request& r : queue_) hide = r.kind == Request::Hide ? true : (r.kind == Request::Show ? false : hide);
    queue_.clear();
    // The hide is applied at once instead of being queued, since the queue has just been emptied.
    if (hide) apply({Request::Hide, {}});
    step_->stop();
    balloon_.clear();
    update();
}

void AgentCharacter::enqueue(Request r) {
    switch (r.kind) {
    case Request::Show: requests_ << QStringLiteral("Show"); break;
    case Request::Hide: requests_ << QStringLiteral("Hide"); break;
    case Request::Play: requests_ << QStringLiteral("Play ") + r.text; break;
    case Request::Speak: requests_ << QStringLiteral("Speak ") + r.text; break;
    }
    queue_.push_back(std::move(r));
    // start(0) plays the request on the next event-loop turn; while the timer is already running,
    // the new request waits its turn.
    if (!step_->isActive()) step_->start(0);
}

void AgentCharacter::playNext() {
    if (queue_.empty()) return;
    const Request r = queue_.front();
    queue_.pop_front();
    apply(r);
    // The timer restarts only while requests remain, so once the queue empties, the next enqueue
    // starts it again at 0.
    if (!queue_.empty()) step_->start(durationOf(r));
}

void AgentCharacter::flush() {
    step_->stop();
    while (!queue_.empty()) {
        const Request r = queue_.front();
        queue_.pop_front();
        apply(r);
    }
}

int AgentCharacter::durationOf(const Request& r) const {
    switch (r.kind) {
    // For example, speaking "Hello" (5 characters) holds the next request for 900 + 45 × 5 = 1125
    // ms.
    case Request::Speak: return 900 + 45 * static_cast<int>(r.text.size());
    case Request::Play: return 1200;
    default: return 300;
    }
}

void AgentCharacter::apply(const Request& r) {
    switch (r.kind) {
    case Request::Show:
        shown_ = true;
        // Placement comes before show() because placeOnScreen moves the window only while it is
        // hidden.
        placeOnScreen();
        show();
        frame_->start();
        break;
    case Request::Hide:
        shown_ = false;
        balloon_.clear();
        // Stopping frame_ freezes frameNo_ at its current value until the next Show.
        frame_->stop();
        hide();
        break;
    case Request::Play:
        animation_ = r.text;
        // frameNo_ is reset so the new animation starts at phase 0 of the bob and the wave.
        frameNo_ = 0;
        break;
    case Request::Speak: balloon_ = r.text; break;
    }
    update();
}

void AgentCharacter::placeOnScreen() {
    if (isVisible()) return;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    // "peedy" stands one window width plus 10 px to the left of where "merlin" stands, so the two
    // fit side by side.
    const int offset = id_ == QStringLiteral("peedy") ? kWidth + 10 : 0;
    // The window sits 20 px in from the bottom-right corner of the screen's available area.
    move(area.right() - kWidth - 20 - offset, area.bottom() - kHeight - 20);
}

void AgentCharacter::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!balloon_.isEmpty()) {
        // The balloon box spans x 6 to 274 and y 4 to 72; its tail reaches down to y 84.
        const QRectF box(6, 4, kWidth - 12, kBalloonHeight - 18);
        QPainterPath path;
        path.addRoundedRect(box, 10, 10);
        QPolygonF tail;
        tail << QPointF(kWidth / 2.0 - 12, box.bottom() - 1) << QPointF(kWidth / 2.0 + 2, kBalloonHeight - 2)
             << QPointF(kWidth / 2.0 + 10, box.bottom() - 1);
        path.addPolygon(tail);
        // Simplifying merges the rounded box and the tail into one outline, so no line is drawn
        // between them.
        path = path.simplified();
        p.setPen(QPen(QColor(60, 60, 60), 1.2));
        p.setBrush(QColor(255, 255, 225));
        p.drawPath(path);
        p.setPen(Qt::black);
        p.drawText(box.adjusted(8, 4, -8, -4), Qt::AlignCenter | Qt::TextWordWrap, balloon_);
    }
    // A gentle bob while idle, a livelier one while announcing.
    const double amplitude = animation_ == QStringLiteral("announce") ? 6.0 : 2.0;
    // At 0.6 radians per frame, one bob cycle takes about 10.5 frames, about 1.26 s at 120 ms a
    // frame; the body moves ±6 px while announcing and ±2 px otherwise.
    const double bob = amplitude * qSin(frameNo_ * 0.6);
    // The body box spans x 85 to 195 and is 230 − 86 − 10 = 134 px tall, starting at y 90 plus the
    // bob.
    const QRectF body(kWidth / 2.0 - 55, kBalloonHeight + 4 + bob, 110, kHeight - kBalloonHeight - 10);
    if (id_ == QStringLiteral("peedy"))
        drawParrot(p, body);
    else
        drawWizard(p, body);
}

void AgentCharacter::drawWizard(QPainter& p, const QRectF& b) {
    // During "announce", the wand arm switches position every 3 frames, that is every 360 ms.
    const bool waving = animation_ == QStringLiteral("announce") && (frameNo_ / 3) % 2 == 0;
    // Robe.
    QPolygonF robe;
    robe << QPointF(b.center().x(), b.top() + 45) << QPointF(b.left() + 8, b.bottom())
         << QPointF(b.right() - 8, b.bottom());
    p.setPen(QPen(QColor(40, 20, 80), 1.5));
    p.setBrush(QColor(92, 52, 160));
    p.drawPolygon(robe);
    // Arm with wand.
    const QPointF shoulder(b.center().x() + 14, b.top() + 70);
    // While waving, the hand is drawn above the shoulder and past the body's right edge.
    const QPointF hand = waving ? QPointF(b.right() + 4, b.top() + 40) : QPointF(b.right() - 4, b.top() + 80);
    p.setPen(QPen(QColor(92, 52, 160), 9, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(shoulder, hand);
    p.setPen(QPen(QColor(120, 80, 30), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(hand, hand + QPointF(12, -18));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 230, 90));
    p.drawEllipse(hand + QPointF(12, -18), 4, 4);
    // Face and beard.
    const QPointF face(b.center().x(), b.top() + 46);
    p.setBrush(QColor(250, 215, 180));
    p.drawEllipse(face, 15, 15);
    QPolygonF beard;
    beard << face + QPointF(-14, 4) << face + QPointF(14, 4) << face + QPointF(0, 42);
    p.setBrush(QColor(235, 235, 240));
    p.drawPolygon(beard);
    p.setBrush(Qt::black);
    p.drawEllipse(face + QPointF(-5, -3), 1.8, 1.8);
    p.drawEllipse(face + QPointF(5, -3), 1.8, 1.8);
    // Hat with stars.
    QPolygonF hat;
    hat << QPointF(face.x() - 24, face.y() - 10) << QPointF(face.x() + 24, face.y() - 10)
        << QPointF(face.x() + 6, b.top() - 6);
    p.setBrush(QColor(60, 30, 120));
    p.drawPolygon(hat);
    p.setBrush(QColor(255, 230, 90));
    p.drawEllipse(QPointF(face.x() + 2, face.y() - 26), 2.5, 2.5);
    p.drawEllipse(QPointF(face.x() - 8, face.y() - 16), 2, 2);
}

void AgentCharacter::drawParrot(QPainter& p, const QRectF& b) {
    // During "announce", the wing switches position every 2 frames, that is every 240 ms.
    const bool flap = animation_ == QStringLiteral("announce") && (frameNo_ / 2) % 2 == 0;
    // Perch.
    p.setPen(QPen(QColor(110, 70, 30), 6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(b.left(), b.bottom() - 6), QPointF(b.right(), b.bottom() - 6));
    // Tail and body.
    p.setPen(QPen(QColor(20, 90, 30), 1.5));
    p.setBrush(QColor(40, 150, 60));
    QPolygonF tail;
    tail << QPointF(b.center().x() - 8, b.bottom() - 30) << QPointF(b.center().x() + 8, b.bottom() - 30)
         << QPointF(b.center().x() + 2, b.bottom() + 4);
    p.drawPolygon(tail);
    p.drawEllipse(QRectF(b.center().x() - 28, b.top() + 40, 56, 72));
    // Wing.
    p.setBrush(QColor(30, 110, 190));
    QPolygonF wing;
    // A flap raises the wing tip by 26 px.
    const double lift = flap ? -26 : 0;
    wing << QPointF(b.center().x() + 8, b.top() + 60) << QPointF(b.center().x() + 38, b.top() + 78 + lift)
         << QPointF(b.center().x() + 16, b.top() + 104);
    p.drawPolygon(wing);
    // Head, eye and beak.
    const QPointF head(b.center().x() - 4, b.top() + 34);
    p.setBrush(QColor(240, 200, 40));
    p.drawEllipse(head, 22, 20);
    p.setBrush(Qt::white);
    p.drawEllipse(head + QPointF(-6, -4), 6, 6);
    p.setBrush(Qt::black);
    p.drawEllipse(head + QPointF(-7, -4), 2.5, 2.5);
    QPolygonF beak;
    beak << head + QPointF(-18, 0) << head + QPointF(-34, 8) << head + QPointF(-16, 12);
    p.setBrush(QColor(230, 120, 20));
    p.drawPolygon(beak);
    // Feet.
    p.setPen(QPen(QColor(200, 120, 60), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(b.center().x() - 10, b.top() + 110), QPointF(b.center().x() - 10, b.bottom() - 8));
    p.drawLine(QPointF(b.center().x() + 10, b.top() + 110), QPointF(b.center().x() + 10, b.bottom() - 8));
}

void AgentCharacter::mouseDoubleClickEvent(QMouseEvent*) { emit DblClick(id_); }

// dragFrom_ is the press point's offset from the window's top-left corner, so a drag keeps that
// point under the pointer.
void AgentCharacter::mousePressEvent(QMouseEvent* e) { dragFrom_ = e->globalPosition().toPoint() - pos(); }

void AgentCharacter::mouseMoveEvent(QMouseEvent* e) {
    // Only a move with the left button held drags the window.
    if (e->buttons() & Qt::LeftButton) move(e->globalPosition().toPoint() - dragFrom_);
}

}  // namespace rv
