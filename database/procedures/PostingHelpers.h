#pragma once
// Helpers shared by the posting-side procedure files.
#include "database/procedures/ProcHelpers.h"
#include "platform/Vb.h"

namespace rv::database::procedures {

inline QString day(const QDateTime& dt) { return dt.toString(QStringLiteral("yyyy-MM-dd")); }

// A timestamp handed over as text ("mm/dd/yyyy hh:mm:ss" or ISO), stored as ISO; the server's time
// when the text is no date.
inline QString storedTime(Connection& c, const QVariant& v) {
    QDateTime dt = vb::fromDbValue(v);
    if (!dt.isValid()) dt = c.serverNow();
    return vb::toIso(dt);
}

inline QVariant nullIfEmpty(const QVariant& v) { return v.toString().isEmpty() ? QVariant() : v; }

// "Current" lists hold today's documents (the server's day), "Previous" lists the earlier ones.
inline QString dayFilter(const QString& column, bool current) {
    return current ? column + QStringLiteral(" >= ?") : column + QStringLiteral(" < ?");
}

inline const char* const kPatientName =
    "TRIM(COALESCE(m.LastName, '') || CASE WHEN TRIM(COALESCE(m.FirstName, '') || ' ' || COALESCE(m.MiddleName, '')) = '' "
    "THEN '' ELSE ', ' || TRIM(COALESCE(m.FirstName, '') || ' ' || COALESCE(m.MiddleName, '')) END)";

// Registration of each subject's procedures.
void registerStockProcedures();
void registerStagingProcedures();
void registerNursingRequestProcedures();
void registerPatientProcedures();
void registerCashProcedures();
void registerCashAdminProcedures();
void registerCreditAdviceProcedures();
void registerCashSaleProcedures();

}  // namespace rv::database::procedures
