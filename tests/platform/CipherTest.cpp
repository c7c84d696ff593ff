#include "TestSupport.h"
#include "platform/modEncryption.h"
#include <gtest/gtest.h>

using rv::modEncryption::EncryptDecrypt;

namespace {
const QString kKey = QStringLiteral("MOLDAVITECRUX");
}

TEST(PasswordCipher, KnownVectors) {
    const struct {
        const char* plain;
        const char* stored;
    } cases[] = {{"", "5B"},
                 {"A", "5BD1"},
                 {"ABC", "5BD15BD2"},
                 {"PASSWORD", "5BE667F6 E24253ED6"},
                 {"password", "5B86A85087BF79A253"},
                 {"12345", "5BC1BCA39389"},
                 {"ER", "5BED F"},
                 {"ABCDEFGHIJKLMNOP", "5BD15BD253D976F469F7 11E3FD46EF2 F"}};
    for (const auto& c : cases) {
        EXPECT_EQ(EncryptDecrypt(QStringLiteral("E"), kKey, QString::fromLatin1(c.plain)), QString::fromLatin1(c.stored)) << c.plain;
        EXPECT_EQ(EncryptDecrypt(QStringLiteral("D"), kKey, QString::fromLatin1(c.stored)), QString::fromLatin1(c.plain)) << c.stored;
    }
}

TEST(PasswordCipher, RoundTripsEverySingleByteCharacter) {
    QString all;
    for (int code = 1; code <= 255; ++code) all += rv::modEncryption::fromAnsi(code);
    const QString stored = EncryptDecrypt(QStringLiteral("E"), kKey, all);
    EXPECT_EQ(stored.size(), 2 + 2 * all.size());
    EXPECT_EQ(EncryptDecrypt(QStringLiteral("D"), kKey, stored), all);
}

TEST(PasswordCipher, ModesAndShortOrOddTexts) {
    EXPECT_EQ(EncryptDecrypt(QStringLiteral("e"), kKey, QStringLiteral("A")), QString());
    EXPECT_EQ(EncryptDecrypt(QStringLiteral("d"), kKey, QStringLiteral("5BD1")), QString());
    EXPECT_EQ(EncryptDecrypt(QStringLiteral("X"), kKey, QStringLiteral("A")), QString());
    EXPECT_EQ(EncryptDecrypt(QStringLiteral("D"), kKey, QString()), QString());
    EXPECT_EQ(EncryptDecrypt(QStringLiteral("D"), kKey, QStringLiteral("5B")), QString());
    // An odd length reads its last single character as one more group.
    EXPECT_EQ(EncryptDecrypt(QStringLiteral("D"), kKey, QStringLiteral("5BD15")).size(), 2);
    EXPECT_NE(EncryptDecrypt(QStringLiteral("E"), kKey, QStringLiteral("abc")),
              EncryptDecrypt(QStringLiteral("E"), kKey, QStringLiteral("ABC")));
    EXPECT_THROW(EncryptDecrypt(QStringLiteral("E"), QString(), QStringLiteral("A")), std::exception);
}
