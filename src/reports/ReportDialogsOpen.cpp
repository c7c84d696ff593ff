#include "reports/ReportDialogsOpen.h"
#include "platform/WindowRegistry.h"
#include <QWidget>

namespace rv {

// Through the registry's report window, whose openers the catalogue registers.
void showReport(int code, const QVariantMap& properties) {
    QVariantMap p = properties;
    p.insert(QStringLiteral("WhatReport"), code);
    openWindow(QStringLiteral("frmView"), p);
}

void applyControlProperties(QWidget& form, const QVariantMap& properties) {
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
        if (it.key() == QLatin1String("Caption")) {
            form.setWindowTitle(it.value().toString());
            continue;
        }
        const int dot = it.key().indexOf(u'.');
        if (dot < 0) continue;
        QWidget* w = form.findChild<QWidget*>(it.key().left(dot));
        if (!w) continue;
        const QString what = it.key().mid(dot + 1).toLower();
        // The form is not shown yet: visibility is kept as an explicit state until it is.
        if (what == QLatin1String("visible")) w->setVisible(it.value().toBool());
        else if (what == QLatin1String("enabled")) w->setEnabled(it.value().toBool());
    }
}

}  // namespace rv

#include "platform/MsgBox.h"
#include <QDateEdit>
namespace rv {
bool checkPeriod(const QDate& start, const QDate& end) {
    if (end >= start) return true;
    MsgBox(QStringLiteral("Invalid report period..."), vbOKOnly, kProductTitle);
    return false;
}
void startAtToday(QDateEdit* picker, const QDate& today, bool allowLater) {
    if (!allowLater) picker->setMaximumDate(today);
    picker->setDate(today);
}
}  // namespace rv
