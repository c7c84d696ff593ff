/*
 * Start-up splash: a frameless widget with its progress bar set to 0 of 21, over a background that
 * paintEvent draws itself.
 */
#include "session/frmSplash.h"
#include "ui_frmSplash.h"
#include <QPainter>

namespace rv {

frmSplash::frmSplash(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), ui(new Ui::frmSplash) {
    ui->setupUi(this);
    ui->pb->setMinimum(0);
    ui->pb->setMaximum(21);
    ui->pb->setValue(0);
}

frmSplash::~frmSplash() { delete ui; }

QProgressBar* frmSplash::pb() const { return ui->pb; }

// Paints the whole rect on every repaint: a diagonal gradient, then a bold 28-point title at the
// top left and an 11-point subtitle below it, each inset by the margins given.
void frmSplash::paintEvent(QPaintEvent*) {
    // The background picture: a calm gradient with the product's name.
    QPainter p(this);
    QLinearGradient g(rect().topLeft(), rect().bottomRight());
    g.setColorAt(0, QColor(0x1f, 0x5f, 0x8b));
    g.setColorAt(1, QColor(0x2e, 0x9c, 0x8f));
    p.fillRect(rect(), g);
    p.setPen(Qt::white);
    QFont f = font();
    f.setPointSize(28);
    f.setBold(true);
    p.setFont(f);
    p.drawText(rect().adjusted(24, 24, -24, -80), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Rivanta"));
    f.setPointSize(11);
    f.setBold(false);
    p.setFont(f);
    p.drawText(rect().adjusted(26, 78, -24, -60), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Hospital pharmacy workstation"));
}

}  // namespace rv
