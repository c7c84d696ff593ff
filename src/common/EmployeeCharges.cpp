/*
 * Reads employee-discount data and writes employee discount lines to billing. Everything runs on
 * the session connection. The employee search and the account name go through stored procedures.
 * The type A and type B lists read the same TypeA discount rows and format them in two layouts.
 * Discount names come from revenue codes, with a fixed wording when a code has no name.
 * SaveBillingDiscountLine has two overloads: the one without a connection passes the session
 * connection to the other, which builds the named parameters and calls the procedure.
 */
#include "common/EmployeeCharges.h"
#include "common/mdlMain.h"
#include "platform/Vb.h"
#include "platform/db/Connection.h"

namespace rv {

namespace {
// The reads and the one-argument save all use this connection.
db::Connection& conn() { return SessionConnection(); }

// Null rates, codes and names come back as 0 and empty text, so the formatters below never meet a
// Null.
db::Recordset typeARows() {
    return conn().query(QStringLiteral("SELECT COALESCE(Discount, 0) AS Discount, COALESCE(DiscountCode, '') AS DiscountCode, "
                                       "COALESCE(DiscountName, '') AS DiscountName FROM tbPharmaDiscounts WHERE TypeA = 1 "
                                       "ORDER BY Discount DESC"));
}

QString rateText(const db::Recordset& rs, int i) {
    return QString::number(rs.at(i, QStringLiteral("Discount")).toDouble(), 'g', 6) + u'%';
}
}  // namespace

db::Recordset SearchEmployees(const QString& text) { return conn().call(QStringLiteral("Pharma_CompanySearchEmp"), {text}); }

// A row with rate 5, code "E1" and name "Staff" gives "5% | E1 | Staff". No rows gives an empty
// list.
QStringList EmployeeTypeAEntries() {
    const db::Recordset rs = typeARows();
    QStringList out;
    for (int i = 0; i < rs.RecordCount(); ++i)
        out << rateText(rs, i) + QStringLiteral(" | ") + rs.at(i, QStringLiteral("DiscountCode")).toString() + QStringLiteral(" | ") +
                   rs.at(i, QStringLiteral("DiscountName")).toString();
    return out;
}

// Reads the same TypeA rows as the type A list, and only the layout differs, e.g. "5% Staff".
QStringList EmployeeTypeBEntries() {
    const db::Recordset rs = typeARows();
    QStringList out;
    for (int i = 0; i < rs.RecordCount(); ++i) out << rateText(rs, i) + u' ' + rs.at(i, QStringLiteral("DiscountName")).toString();
    return out;
}

QString GetDiscountName(const QString& revenueId) {
    const db::Recordset rs =
        conn().query(QStringLiteral("SELECT ItemName FROM BUILD_FILE..tbCoRevenueCode WHERE RevenueID = ?"), {revenueId});
    // No row gives the null QString, which BilledDiscountName then treats as empty.
    return rs.empty() ? QString() : rs.text(QStringLiteral("ItemName"));
}

QString BilledDiscountName(const QString& revenueId) {
    // A blank id skips the query. A name made only of spaces trims to empty and so also takes the
    // fallback wording.
    const QString name = revenueId.trimmed().isEmpty() ? QString() : GetDiscountName(revenueId).trimmed();
    return name.isEmpty() ? QStringLiteral("Employee discount") : name;
}

void SaveBillingDiscountLine(const QString& idNum, const QString& hospNum, const QString& refNum, const QString& revenueId,
                             Currency amount, const QString& employeeCode, const QString& roomId) {
    // Only supplies the session connection; the line itself is built by the overload below.
    SaveBillingDiscountLine(conn(), idNum, hospNum, refNum, revenueId, amount, employeeCode, roomId);
}

void SaveBillingDiscountLine(db::Connection& c, const QString& idNum, const QString& hospNum, const QString& refNum,
                             const QString& revenueId, Currency amount, const QString& employeeCode, const QString& roomId) {
    // The parameters are named, so their order here does not matter. Each line is a quantity of 1
    // with @DRCR "C", and the item, AR code and request document are sent empty. The patient type
    // depends on idNum alone: "12345" gives "I", "OP-12" gives "O".
    const QVariantMap args{
        {QStringLiteral("@PATIENTTYPE"), vb::IsNumeric(idNum) ? QStringLiteral("I") : QStringLiteral("O")},
        {QStringLiteral("@IDNUM"), idNum},
        {QStringLiteral("@HOSPNUM"), hospNum},
        {QStringLiteral("@REFNUM"), refNum},
        {QStringLiteral("@REVENUEID"), revenueId},
        {QStringLiteral("@ITEMID"), QString()},
        {QStringLiteral("@QUANTITY"), 1},
        {QStringLiteral("@AMOUNT"), QVariant::fromValue(amount)},
        {QStringLiteral("@USERID"), employeeCode},
        {QStringLiteral("@ROOMID"), roomId},
        {QStringLiteral("@DRCR"), QStringLiteral("C")},
        {QStringLiteral("@ARCODE"), QString()},
        {QStringLiteral("@REQUESTDOCID"), QString()},
    };
    c.callNamed(QStringLiteral("BILLING..sp_PARS_SaveCharges_Discount"), args);
}

AccountName GetAccountName(const QString& accountNum) {
    const db::Recordset rs = conn().call(QStringLiteral("Billing..sp_Pars_GetAccountName"), {accountNum});
    // No row gives both fields empty rather than an error.
    if (rs.empty()) return {};
    return {rs.text(QStringLiteral("Company")), rs.text(QStringLiteral("Address"))};
}

}  // namespace rv
