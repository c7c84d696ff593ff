#pragma once
#include <QString>

namespace rv::modEncryption {

// The hospital's stored-password cipher: a chained addition and exclusive-or over the characters'
// Windows-1252 codes, written as blank-padded hexadecimal pairs after the start value "5B".
// Mode "E" enciphers, "D" deciphers, any other mode answers "".
QString EncryptDecrypt(const QString& mode, const QString& key, const QString& text);

// The key callers pass, kept as a system-wide setting ("Rivanta"/"Security"/"PasswordKey") that a
// workstation user cannot change.
QString PasswordKey();

// Windows-1252 code of a character (0-255), or -1 when the code page lacks it; and the reverse.
int ansiCode(QChar c);
QChar fromAnsi(int code);

}  // namespace rv::modEncryption
