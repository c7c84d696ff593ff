#pragma once
#include <QString>
#include <QVariant>

namespace rv {

// The per-user registry settings (application, section, key), kept in QSettings under the
// same names.
QVariant GetSetting(const QString& app, const QString& section, const QString& key, const QVariant& fallback = {});
void SaveSetting(const QString& app, const QString& section, const QString& key, const QVariant& value);
void DeleteSetting(const QString& app, const QString& section, const QString& key);

// The workstation's system-wide settings (same names), which only its administrator can change: values
// a workstation user must not be able to choose, such as the key of the legacy password cipher.
QVariant GetSystemSetting(const QString& app, const QString& section, const QString& key, const QVariant& fallback = {});

// Tests point every setting at a folder of their own (system-wide ones in its "system" subfolder).
void setSettingsFolder(const QString& folder);

}  // namespace rv
