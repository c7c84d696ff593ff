#include "platform/modEncryption.h"
#include "platform/AppError.h"
#include "platform/Settings.h"
#include "platform/Vb.h"

namespace rv::modEncryption {

namespace {
// Windows-1252 0x80..0x9F; 0 marks the five codes the code page leaves undefined.
constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
}  // namespace

int ansiCode(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return u;
    // The five codes the code page leaves undefined pass through unchanged.
    if (u >= 0x80 && u < 0xA0 && kHigh[u - 0x80] == 0) return u;
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == u && u != 0) return 0x80 + i;
    // The runtime writes '?' for characters the code page lacks.
    return '?';
}

QChar fromAnsi(int code) {
    code &= 0xFF;
    if (code >= 0x80 && code < 0xA0) return kHigh[code - 0x80] ? QChar(kHigh[code - 0x80]) : QChar(code);
    return QChar(code);
}

QString PasswordKey() {
    // Not the per-user settings: whoever chose the key could make a typed text encipher to any stored
    // legacy entry and log on as that employee.
    return GetSystemSetting(QStringLiteral("Rivanta"), QStringLiteral("Security"), QStringLiteral("PasswordKey"),
                      QStringLiteral("MOLDAVITECRUX"))
        .toString();
}

QString EncryptDecrypt(const QString& mode, const QString& key, const QString& text) {
    if (mode != QStringLiteral("E") && mode != QStringLiteral("D")) return QString();
    const int klen = static_cast<int>(key.size());
    auto nextKey = [&](int& kp) {
        if (klen == 0) throw AppError(5, QString(), QStringLiteral("Invalid procedure call or argument"));
        kp = kp < klen ? kp + 1 : 1;
        return ansiCode(key[kp - 1]);
    };
    QString out;
    int kp = 0;
    if (mode == QStringLiteral("E")) {
        out = QStringLiteral("5B");
        int chain = 91;
        for (QChar c : text) {
            int v = (ansiCode(c) + chain) % 255;
            v ^= nextKey(kp);
            out += QStringLiteral("%1").arg(v, 2, 16, QChar(u' ')).toUpper();
            chain = v;
        }
        return out;
    }
    if (text.size() < 3) return QString();
    int chain = vb::HexVal(text.left(2));
    for (int p = 2; p < text.size(); p += 2) {
        QString g = text.mid(p, 2);
        g.remove(u' ');
        const int v = vb::HexVal(g);
        int x = nextKey(kp) ^ v;
        if (chain >= x) x += 255;
        out += fromAnsi(x - chain);
        chain = v;
    }
    return out;
}

}  // namespace rv::modEncryption
