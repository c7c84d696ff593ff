/*
 * Reads the hospital's GSIS dependent and member percents from its info row, with a null read as
 * 0. When there is no row, both stay 0.
 */
#include "charging/GsisRates.h"
#include "platform/db/Connection.h"

namespace rv {

GsisRates LoadGSISRates(db::Connection& c) {
    GsisRates r;
    const db::Recordset rs = c.query(QStringLiteral(
        "SELECT COALESCE(GSISDependent, 0) AS Dependent, COALESCE(GSISMember, 0) AS Member FROM tbHospitalInfo"));
    if (rs.empty()) return r;
    r.dependent = rs.number(QStringLiteral("Dependent"));
    r.member = rs.number(QStringLiteral("Member"));
    return r;
}

}  // namespace rv
