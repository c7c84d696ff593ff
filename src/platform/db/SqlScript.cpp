#include "platform/db/SqlScript.h"

namespace rv::db {

QStringList splitSqlScript(const QString& script) {
    QStringList out;
    QString cur;
    bool inQuote = false;
    for (const QString& line : script.split(u'\n')) {
        if (!inQuote && line.trimmed().startsWith(QStringLiteral("--"))) continue;
        for (QChar ch : line)
            if (ch == u'\'') inQuote = !inQuote;
        cur += line + u'\n';
        if (!inQuote && line.trimmed().endsWith(u';')) {
            QString stmt = cur.trimmed();
            stmt.chop(1);
            if (!stmt.trimmed().isEmpty()) out << stmt;
            cur.clear();
        }
    }
    if (!cur.trimmed().isEmpty()) out << cur.trimmed();
    return out;
}

}  // namespace rv::db
