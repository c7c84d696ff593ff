// Per-user settings live in the program's own settings file, under the names the program uses.
#include "platform/Settings.h"
#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(Settings, KeptInTheProgramsOwnFileUnderTheirApplicationSectionAndKey) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // Saves the process-wide organization and application names so the last two lines can restore
    // them; otherwise later tests in the same run would see "Rivanta".
    const QString org = QCoreApplication::organizationName(), app = QCoreApplication::applicationName();
    QCoreApplication::setOrganizationName(QStringLiteral("Rivanta"));
    QCoreApplication::setApplicationName(QStringLiteral("Rivanta"));
    // Both the native and INI user-scope paths point into the temporary folder, so whichever
    // format the settings code uses, nothing lands in the real account's settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.path());
    rv::setSettingsFolder(QString());

    rv::SaveSetting(QStringLiteral("Pharma Module"), QStringLiteral("Settings"), QStringLiteral("ChargeSlipCopies"), 3);
    rv::SaveSetting(QStringLiteral("Rivanta"), QStringLiteral("Printer"), QStringLiteral("Font"), QStringLiteral("Code 128"));
    EXPECT_EQ(rv::GetSetting(QStringLiteral("Pharma Module"), QStringLiteral("Settings"), QStringLiteral("ChargeSlipCopies")).toInt(), 3);
    EXPECT_EQ(rv::GetSetting(QStringLiteral("Rivanta"), QStringLiteral("Printer"), QStringLiteral("Font")).toString(),
              QStringLiteral("Code 128"));
    // Another application name with the same section and key is another setting.
    EXPECT_EQ(rv::GetSetting(QStringLiteral("Rivanta"), QStringLiteral("Settings"), QStringLiteral("ChargeSlipCopies"), 1).toInt(), 1);

    // Opens the file QSettings chooses for organization and application "Rivanta", to check from
    // outside where SaveSetting actually wrote.
    QSettings file(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Rivanta"), QStringLiteral("Rivanta"));
    EXPECT_TRUE(file.fileName().startsWith(home.path() + QStringLiteral("/Rivanta/"))) << file.fileName().toStdString();
    // Application name, section and key nest as slash-separated groups, so the first saved value
    // reads back under this joined key.
    EXPECT_EQ(file.value(QStringLiteral("Pharma Module/Settings/ChargeSlipCopies")).toInt(), 3);
    // The settings must not create a folder of that name beside the program's file.
    EXPECT_FALSE(QDir(home.path()).exists(QStringLiteral("VB and VBA Program Settings")));

    rv::DeleteSetting(QStringLiteral("Pharma Module"), QStringLiteral("Settings"), QStringLiteral("ChargeSlipCopies"));
    // With no default given, a deleted setting comes back as an invalid QVariant, not as zero.
    EXPECT_FALSE(rv::GetSetting(QStringLiteral("Pharma Module"), QStringLiteral("Settings"), QStringLiteral("ChargeSlipCopies")).isValid());
    QCoreApplication::setOrganizationName(org);
    QCoreApplication::setApplicationName(app);
}
