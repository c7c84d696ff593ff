#include "platform/report/ReportDataGuard.h"
#include "platform/ToldError.h"
#include "platform/db/Connection.h"
#include "platform/db/Postgres.h"
#include <QFileInfo>

namespace rv::report {

namespace {

// A sentence already in the user's words as the clause after "cannot be shown:".
QString asClause(QString sentence) {
    sentence = sentence.trimmed();
    while (sentence.endsWith(u'.')) sentence.chop(1);
    if (!sentence.isEmpty()) sentence[0] = sentence[0].toLower();
    return sentence;
}

const QString kShown = QStringLiteral("The report cannot be shown: ");

}  // namespace

void guardDataRead(db::Connection* conn, const QString& reportFile, const QString& sql, const std::function<void()>& read) {
    try {
        read();
    } catch (const Refusal&) {
        throw;
    } catch (const AppError& e) {
        // Only what the database answered; an error of the program itself stays one.
        const auto* statement = dynamic_cast<const db::StatementError*>(&e);
        if (!statement && e.Source != QLatin1String("Connection")) throw;
        qWarning("The data of the report %s could not be read: %s", qUtf8Printable(reportFile), qUtf8Printable(e.Description));
        // A right the hospital's set-up gives and this workstation's log-in lacks: a matter for the administrator.
        if (statement && statement->State == QLatin1String("42501")) {
            QStringList unreadable;
            if (conn && conn->backend() == db::Backend::PostgreSQL && !sql.isEmpty())
                unreadable = db::pg::unreadableRelations(conn->database(), sql);
            const QString refused = QStringLiteral("the hospital's server does not let this workstation read %1")
                                        .arg(unreadable.isEmpty() ? QStringLiteral("all of the report's data")
                                                                  : unreadable.join(QStringLiteral(", ")));
            const QString remedy = QStringLiteral("the hospital's administrator runs rivanta-createdb once, which gives the "
                                                  "workstations their rights");
            QString again = remedy;
            again[0] = again[0].toUpper();
            throw ReportDataFault(refused + QStringLiteral(" (") + remedy + u')',
                                  kShown + refused + QStringLiteral(". ") + again + QStringLiteral("; then open the report again."));
        }
        // Already in words: a server gone, a damaged file, a database kept busy.
        if (isServerConnectionLost(e) || dynamic_cast<const ToldError*>(&e)) {
            const QString told = asClause(e.Description);
            throw ReportDataFault(told, kShown + told + u'.');
        }
        const QString unread = QStringLiteral("the hospital's database could not give the data of %1 (its own words are in "
                                              "the program's log)")
                                   .arg(QFileInfo(reportFile).fileName());
        throw ReportDataFault(unread, kShown + unread + QStringLiteral(". Tell the hospital's administrator."));
    }
}

}  // namespace rv::report
