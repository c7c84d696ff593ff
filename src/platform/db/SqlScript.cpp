/*
 * Splits a script into statements one line at a time. Each apostrophe flips the quote state, so a
 * doubled '' inside a literal leaves it unchanged. A line ending in ';' outside quotes closes the
 * statement, unless the statement is a trigger, which closes only at a line ending in END;. Text
 * left without a ';' becomes the last statement.
 */
#include "platform/db/SqlScript.h"
#include <QRegularExpression>

namespace rv::db {

QStringList splitSqlScript(const QString& script) {
    QStringList out;
    QString cur;
    bool inQuote = false;
    for (const QString& line : script.split(u'\n')) {
        // Comment lines are dropped only outside quotes, so a line starting with -- inside a
        // literal is kept.
        if (!inQuote && line.trimmed().startsWith(QStringLiteral("--"))) continue;
        for (QChar ch : line)
            if (ch == u'\'') inQuote = !inQuote;
        cur += line + u'\n';
        // A trigger's body holds statements of its own: it ends at its END.
        static const QRegularExpression trigger(QStringLiteral(R"(^\s*CREATE\s+(TEMP\w*\s+)?TRIGGER\b)"),
                                                QRegularExpression::CaseInsensitiveOption);
        // Matched against the whole statement so far, so each ';' inside a trigger's body keeps it
        // open.
        if (!inQuote && trigger.match(cur).hasMatch() &&
            !line.trimmed().endsWith(QStringLiteral("END;"), Qt::CaseInsensitive))
            continue;
        if (!inQuote && line.trimmed().endsWith(u';')) {
            QString stmt = cur.trimmed();
            // The trimmed statement ends with the ';' of its last line, and this drops it.
            stmt.chop(1);
            if (!stmt.trimmed().isEmpty()) out << stmt;
            cur.clear();
        }
    }
    if (!cur.trimmed().isEmpty()) out << cur.trimmed();
    return out;
}

}  // namespace rv::db
