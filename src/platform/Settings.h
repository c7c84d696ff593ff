#pragma once
#include <QString>
#include <QVariant>

namespace rv {

// The original's per-user registry settings (application, section, key), kept in QSettings under the
// same names.
QVariant GetSetting(const QString& app, const QString& section, const QString& key, const QVariant& fallback = {});
void SaveSetting(const QString& app, const QString& section, const QString& key, const QVariant& value);
void DeleteSetting(const QString& app, const QString& section, const QString& key);

// Tests point every setting at a folder of their own.
void setSettingsFolder(const QString& folder);

}  // namespace rv
