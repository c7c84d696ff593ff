/*
 * Looks up the special price lists and memberships of HMO, "VA" and Torvena patients, each through
 * the session connection. Every price goes through priceOf, so an empty answer gives a default
 * Currency and any other is rounded to two decimals. Only IsVAPatient handles a database error
 * itself; the other look-ups let the error reach their caller.
 */
#include "common/AccountPrices.h"
#include "common/mdlMain.h"
#include "platform/AppError.h"
#include "platform/MsgBox.h"
#include "platform/Vb.h"
#include "platform/db/Connection.h"

namespace rv {

namespace {

db::Connection& conn() { return SessionConnection(); }

// Shown as "#####00.00": the price keeps two decimals, a half cent going away from zero.
Currency priceOf(const db::Recordset& rs, const QString& col) {
    // An empty recordset gives a default Currency, and a missing value reads as 0. Rounding half
    // away from zero turns 12.345 into 12.35 and -12.345 into -12.35.
    return rs.empty() ? Currency() : Currency::fromVariant(rs.valueOr(col, 0)).roundedHalfAwayFromZero(2);
}

}  // namespace

QString GetHMOClass(const QString& idNum) {
    const db::Recordset rs = conn().call(QStringLiteral("RADIOLOGY..Radiology_CheckIfHMO"), {idNum});
    // Only class "P" makes an HMO member; no row, or any other class, answers "".
    return !rs.empty() && rs.text(QStringLiteral("Class")) == QStringLiteral("P") ? QStringLiteral("HMO") : QString();
}

// A failed price look-up reaches the caller's handler: a line is never priced at 0 because the
// database could not answer.
Currency GetHMOPrice(const QString& itemId, const QString& idNum, const QString& locationId) {
    db::Recordset rs;
    if (mdlMain.gInvSwitch104) {
        // A numeric id is an admission, so it takes the in-patient markup column; any other id
        // takes the out-patient one.
        const QString col = vb::IsNumeric(idNum) ? QStringLiteral("HMOMarkupInPrice") : QStringLiteral("HMOMarkupOutPrice");
        rs = conn().query(QStringLiteral("SELECT COALESCE(%1, 0) AS HMOPrice FROM tbInvent WHERE ItemID = ? AND LocationID = ?").arg(col),
                          {itemId, locationId});
    } else {
        rs = conn().call(QStringLiteral("PharmaCSR_GetHMOPrice"), {itemId, locationId});
    }
    return priceOf(rs, QStringLiteral("HMOPrice"));
}

bool IsVAPatient(const QString& idNum) {
    try {
        // The patient table is chosen the same way as the HMO price column: numeric ids are looked
        // up among in-patients.
        const QString table = vb::IsNumeric(idNum) ? QStringLiteral("PATIENT_DATA..tbPatient") : QStringLiteral("PATIENT_DATA..tbOutPatient");
        const db::Recordset rs =
            conn().query(QStringLiteral("SELECT COALESCE(AccountNum, '') AS AccountNum FROM %1 WHERE IDNum = ?").arg(table), {idNum});
        return !rs.empty() && rs.text(QStringLiteral("AccountNum")) == QStringLiteral("VA");
    } catch (const std::exception& e) {
        MsgBox(describe(e), vbOKOnly);
        return false;
    }
}

Currency GetVAPrice(const QString& idNum, const QString& itemId, const QString& locationId) {
    return priceOf(conn().call(QStringLiteral("sp_Inv_GetVAPrice"), {idNum, itemId, locationId}), QStringLiteral("VASellingPrice"));
}

bool IsTorvenaPatient(const QString& idNum) {
    // The id is trimmed before the call; no row answers false.
    const db::Recordset rs = conn().call(QStringLiteral("Build_File..sp_Bui_GetTorvenaPatient"), {vb::Trim(idNum)});
    return !rs.empty() && rs.flag(QStringLiteral("Torvena"));
}

Currency GetTorvenaPrice(const QString& itemId, const QString& locationId) {
    return priceOf(conn().call(QStringLiteral("PharmaCSR_GetTorvenaPrice"), {itemId, locationId}), QStringLiteral("TorvenaPrice"));
}

}  // namespace rv
