/*
 * Loads, checks and saves one employee's pharmacy rights. load maps the columns in kColumns onto
 * common by index, so kColumns and the Right enum must keep the same order. require reloads the
 * rights on every call and throws Refusal when the right is missing. save writes the nine flags
 * and at most two client-specific flags, then logs the change inside the same transaction.
 */
#include "common/UserRights.h"
#include "common/PostingLog.h"
#include "platform/AppError.h"
#include "platform/db/Connection.h"
#include "platform/db/PasswordVerifier.h"

namespace rv {

namespace {
// Index i here is both common[i] and Right value i, and both reading and saving go in this order.
const char* const kColumns[] = {"canManualPosting", "canProcessRequest", "canUnitDose",
                                "canReturned",      "canCorrection",     "canViewPostedMeds",
                                "canDrugInquiry",   "canVerification",   "canViewReport"};
}

UserRights UserRights::load(db::Connection& c, const QString& employeeCode) {
    UserRights r;
    const db::Recordset rs =
        c.query(QStringLiteral("SELECT * FROM tbPharmaUserSettings WHERE EmployeeID = ?"), {employeeCode});
    if (rs.empty()) return r;
    r.found = true;
    for (size_t i = 0; i < r.common.size(); ++i) r.common[i] = rs.number(QString::fromLatin1(kColumns[i])) != 0;
    r.incomeReport = rs.number(QStringLiteral("canViewIncomeReport")) != 0;
    r.viewCorrected = rs.number(QStringLiteral("canViewListofCorectedReports")) != 0;
    return r;
}

QString UserRights::refusalText(Right r) {
    switch (r) {
    case ManualPosting: return QStringLiteral("You are not allowed to post charges manually.");
    case ProcessRequest: return QStringLiteral("You are not allowed to process requests.");
    case UnitDose: return QStringLiteral("You are not allowed to dispense unit doses.");
    case Returned: return QStringLiteral("You are not allowed to process returned medicines.");
    case Correction: return QStringLiteral("You are not allowed to make corrections.");
    case ViewPostedMeds: return QStringLiteral("You are not allowed to view posted medicines.");
    case DrugInquiry: return QStringLiteral("You are not allowed to inquire about drugs.");
    case Verification: return QStringLiteral("You are not allowed to verify.");
    case ViewReport: return QStringLiteral("You are not allowed to view reports.");
    }
    // Reached only for a value outside the enum, giving empty text.
    return QString();
}

void UserRights::require(db::Connection& c, const QString& employeeCode, Right r) {
    // Nothing is cached, so each check costs one query.
    if (!load(c, employeeCode).has(r)) throw Refusal(refusalText(r));
}

void UserRights::save(db::Connection& c, const QString& employeeCode, const UserRights& rights,
                      const QString& clientCode) {
    // A blank or whitespace-only code returns before any transaction is opened or log is written.
    if (employeeCode.trimmed().isEmpty()) return;
    std::array<int, 9> common{};
    QStringList values;
    for (size_t i = 0; i < common.size(); ++i) {
        // Each flag is sent as 1 or 0, and values collects the same digits for the log text.
        common[i] = rights.common[i] ? 1 : 0;
        values << QString::number(common[i]);
    }
    std::optional<int> income, corrected;
    // Each extra flag is set only for its client code, compared exactly; with neither code, both
    // optionals stay empty and no extra column is touched. Example log: "Saved User Settings : E1
    // (1,0,1,1,0,0,1,0,1,income 1)".
    if (clientCode == QLatin1String("KELSY")) {
        income = rights.incomeReport ? 1 : 0;
        values << QStringLiteral("income ") + QString::number(*income);
    }
    if (clientCode == QLatin1String("QURA")) {
        corrected = rights.viewCorrected ? 1 : 0;
        values << QStringLiteral("corrected ") + QString::number(*corrected);
    }
    db::Transaction t(c);
    // On PostgreSQL one server function takes all the flags. Elsewhere the procedure saves the
    // nine, and separate UPDATEs set the extra columns.
    if (c.backend() == db::Backend::PostgreSQL) {
        // The server's function saves them, in the name of the employee logged on at this workstation.
        db::saveRightsOnServer(c, employeeCode, common, income, corrected);
    } else {
        QVariantList args{employeeCode};
        for (int on : common) args << on;
        c.call(QStringLiteral("Pharma_SaveEmployeeSettings"), args);
        if (income)
            c.execute(QStringLiteral("UPDATE tbPharmaUserSettings SET canViewIncomeReport = ? WHERE EmployeeID = ?"),
                      {*income, employeeCode});
        if (corrected)
            c.execute(QStringLiteral("UPDATE tbPharmaUserSettings SET canViewListofCorectedReports = ? WHERE EmployeeID = ?"),
                      {*corrected, employeeCode});
    }
    // Who granted which rights to whom stays on record.
    SaveUserLog(QStringLiteral("Saved User Settings : ") + employeeCode + QStringLiteral(" (") + values.join(u',') + u')');
    // Commit follows the log call, so a log call that raises leaves the rights uncommitted.
    t.commit();
}

}  // namespace rv
