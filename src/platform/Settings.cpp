/*
 * Reads and writes settings addressed by application, section and key through QSettings. With no
 * folder set, per-user values share one native store named by the organisation and application
 * name, each falling back to "Rivanta", and the app name is the first key group. With a folder
 * set, each app has its own INI file there and keys drop the app prefix. Saves and deletions sync
 * at once; system-wide values are only read.
 */
#include "platform/Settings.h"
#include <QCoreApplication>
#include <QSettings>

namespace rv {

namespace {
QString& folder() {
    static QString f;
    return f;
}
QString orElse(const QString& name, const char* fallback) {
    return name.isEmpty() ? QString::fromLatin1(fallback) : name;
}
// The program's own settings file (named by its organisation and application); each application name
// used by the program is a group in it, above its sections and keys.
QSettings open(const QString& app) {
    if (!folder().isEmpty())
        return QSettings(folder() + QStringLiteral("/") + app + QStringLiteral(".ini"), QSettings::IniFormat);
    return QSettings(QSettings::NativeFormat, QSettings::UserScope,
                     orElse(QCoreApplication::organizationName(), "Rivanta"),
                     orElse(QCoreApplication::applicationName(), "Rivanta"));
}
QString keyOf(const QString& app, const QString& section, const QString& key) {
    // For example, app "Main", section "Window", key "Left" gives "Main/Window/Left" in the native
    // store, but "Window/Left" inside Main.ini under the folder.
    return (folder().isEmpty() ? app + u'/' : QString()) + section + u'/' + key;
}
}  // namespace

void setSettingsFolder(const QString& f) { folder() = f; }

QVariant GetSystemSetting(const QString& app, const QString& section, const QString& key, const QVariant& fallback) {
    if (!folder().isEmpty()) {
        QSettings s(folder() + QStringLiteral("/system/") + app + QStringLiteral(".ini"), QSettings::IniFormat);
        return s.value(section + u'/' + key, fallback);
    }
    // System-wide values come from the system scope under a fixed organisation name, with the app
    // as the application name; the key never carries the app prefix.
    QSettings s(QSettings::NativeFormat, QSettings::SystemScope, QStringLiteral("VB and VBA Program Settings"), app);
    return s.value(section + u'/' + key, fallback);
}

QVariant GetSetting(const QString& app, const QString& section, const QString& key, const QVariant& fallback) {
    QSettings s = open(app);
    return s.value(keyOf(app, section, key), fallback);
}

void SaveSetting(const QString& app, const QString& section, const QString& key, const QVariant& value) {
    QSettings s = open(app);
    s.setValue(keyOf(app, section, key), value);
    s.sync();
}

void DeleteSetting(const QString& app, const QString& section, const QString& key) {
    QSettings s = open(app);
    s.remove(keyOf(app, section, key));
    s.sync();
}

}  // namespace rv
