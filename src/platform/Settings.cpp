#include "platform/Settings.h"
#include <QSettings>

namespace rv {

namespace {
QString& folder() {
    static QString f;
    return f;
}
QSettings open(const QString& app) {
    if (!folder().isEmpty())
        return QSettings(folder() + QStringLiteral("/") + app + QStringLiteral(".ini"), QSettings::IniFormat);
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("VB and VBA Program Settings"), app);
}
}  // namespace

void setSettingsFolder(const QString& f) { folder() = f; }

QVariant GetSystemSetting(const QString& app, const QString& section, const QString& key, const QVariant& fallback) {
    if (!folder().isEmpty()) {
        QSettings s(folder() + QStringLiteral("/system/") + app + QStringLiteral(".ini"), QSettings::IniFormat);
        return s.value(section + u'/' + key, fallback);
    }
    QSettings s(QSettings::NativeFormat, QSettings::SystemScope, QStringLiteral("VB and VBA Program Settings"), app);
    return s.value(section + u'/' + key, fallback);
}

QVariant GetSetting(const QString& app, const QString& section, const QString& key, const QVariant& fallback) {
    QSettings s = open(app);
    return s.value(section + u'/' + key, fallback);
}

void SaveSetting(const QString& app, const QString& section, const QString& key, const QVariant& value) {
    QSettings s = open(app);
    s.setValue(section + u'/' + key, value);
    s.sync();
}

void DeleteSetting(const QString& app, const QString& section, const QString& key) {
    QSettings s = open(app);
    s.remove(section + u'/' + key);
    s.sync();
}

}  // namespace rv
