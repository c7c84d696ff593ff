/*
 * Runs the look-up and list statements of the small windows on the session connection, each
 * returning a recordset, a list or a single value. Typed text is bound, never pasted into the
 * statement. Exact code matches take the trimmed text, or the numeric value for card types. Name
 * matches take a prefix pattern from db::likePrefix, with backslash as the escape character.
 * leadingTwoNumeric chooses between the two for card holders and business classes, while card
 * types test the whole text.
 */
#include "common/LookupQueries.h"
#include "common/mdlMain.h"
#include "platform/Vb.h"
#include "platform/db/Connection.h"

namespace rv {

namespace {
// Only the first two characters are tested, so "12AB" counts as a code and "1A" does not.
bool leadingTwoNumeric(const QString& text) { return vb::IsNumeric(text.left(2)); }
}  // namespace

db::Recordset SearchCardTypes(const QString& text) {
    db::Connection& c = SessionConnection();
    // The whole text must be numeric here, and it is bound as a number, so "007" finds card type
    // 7.
    if (vb::IsNumeric(text))
        return c.query(QStringLiteral("SELECT CardTypeID AS Code, CardTypeName AS Description FROM tbPharmaCardType "
                                      "WHERE Status = 'A' AND CardTypeID = ? ORDER BY CardTypeName"),
                       {vb::NumericValue(text)});
    return c.query(QStringLiteral("SELECT CardTypeID AS Code, CardTypeName AS Description FROM tbPharmaCardType "
                                  "WHERE Status = 'A' AND CardTypeName LIKE ? ESCAPE '\\' ORDER BY CardTypeName"),
                   {db::likePrefix(text)});
}

db::Recordset SearchCardHolders(const QString& text) {
    db::Connection& c = SessionConnection();
    const QString select = QStringLiteral(
        "SELECT m.CardNum AS Code, m.LastName, m.FirstName, m.MiddleName, m.CardTypeID, "
        "COALESCE(t.CardTypeName, '') AS CardTypeName "
        "FROM tbPharmaCardMaster m LEFT JOIN tbPharmaCardType t ON t.CardTypeID = m.CardTypeID ");
    // A text that starts with two digits is a card number and names one card exactly.
    if (leadingTwoNumeric(text))
        return c.query(select + QStringLiteral("WHERE m.CardNum = ? ORDER BY m.CardNum"), {text.trimmed()});
    // Any other text is a last-name prefix, ordered so that people with the same last name stay
    // grouped by first name and then by card.
    return c.query(select + QStringLiteral("WHERE m.LastName LIKE ? ESCAPE '\\' "
                                           "ORDER BY m.LastName, m.FirstName, m.CardNum"),
                   {db::likePrefix(text)});
}

db::Recordset SearchBusinessClasses(const QString& text) {
    db::Connection& c = SessionConnection();
    // A digit-led text is a class code, matched exactly.
    if (leadingTwoNumeric(text))
        return c.query(QStringLiteral("SELECT Code, Description FROM Build_File..tbCoBusinessClass WHERE Code = ? ORDER BY Code"),
                       {text.trimmed()});
    // Only medicine classes are offered by description, while the code branch above returns any
    // class with that code.
    return c.query(QStringLiteral("SELECT Code, Description FROM Build_File..tbCoBusinessClass "
                                  "WHERE isMedicine = 1 AND Description LIKE ? ESCAPE '\\' ORDER BY Description"),
                   {db::likePrefix(text)});
}

db::Recordset ActiveStations() {
    return SessionConnection().query(
        QStringLiteral("SELECT Station, StationID FROM Build_File..tbCoStation WHERE Status = 'A' ORDER BY Station"));
}

QString StationName(const QString& stationId) {
    const QString id = stationId.trimmed();
    // Blank input returns the trimmed, empty id without a query.
    if (id.isEmpty()) return id;
    const QString name = SessionConnection()
                             .scalar(QStringLiteral("SELECT Station FROM Build_File..tbCoStation WHERE StationID = ?"), {id})
                             .toString()
                             .trimmed();
    // A missing row or a Null name reads as empty after toString, so the id is returned instead.
    return name.isEmpty() ? id : name;
}

db::Recordset ShiftDescriptions() {
    return SessionConnection().query(
        QStringLiteral("SELECT COALESCE(FirstShift, '') AS FirstShift, COALESCE(SecondShift, '') AS SecondShift, "
                       "COALESCE(ThirdShift, '') AS ThirdShift FROM tbShiftDesc LIMIT 1"));
}

QStringList ApprovalDepartments(const QString& employeeCode) {
    // Both rights must match under the HOSPTEXT collation, and only departments '15' and '00' are
    // considered.
    const db::Recordset rs = SessionConnection().query(QStringLiteral("SELECT departmentid FROM PASSWORD..tbpasswordmain "
                                                                      "WHERE EmployeeId = ? AND departmentid IN ('15', '00') "
                                                                      "AND Right_Code1 = 'A' COLLATE HOSPTEXT "
                                                                      "AND Right_Code2 = 'S' COLLATE HOSPTEXT"),
                                                       {employeeCode});
    QStringList departments;
    // Each row adds its first column, so an employee with the rights in both departments gets two
    // entries.
    for (const auto& row : rs.rows()) departments << row.value(0).toString();
    return departments;
}

bool HasCriticalStock(const QString& locationId) {
    // first fetches at most one row. Any row means at least one active item is at or below its
    // minimum.
    return !SessionConnection()
                .first(QStringLiteral("SELECT ItemID FROM tbInvent WHERE LocationID = ? AND OnHand <= MinStockLevel "
                                      "AND ItemStatus = 0 LIMIT 1"),
                       {locationId})
                .empty();
}

qint64 ConsoleIdleLimit() {
    const db::Recordset rs = SessionConnection().first(
        QStringLiteral("SELECT COALESCE(PHCSRIdleTime, 59) AS PHCSRIdleTime FROM PATIENT_DATA..tbHospitalInfo LIMIT 1"));
    if (rs.empty()) return 59;
    // A Null setting reads 59 through the COALESCE. The cast cuts a fractional value toward zero,
    // so 90.7 gives 90.
    return static_cast<qint64>(rs.number(QStringLiteral("PHCSRIdleTime")));
}

}  // namespace rv

namespace rv {

db::Recordset BarcodeReprintPatients(const QString& search) {
    // The search text is passed to the procedure unchanged, without trimming.
    return SessionConnection().call(QStringLiteral("Pharma_BarReprint"), {search});
}

}  // namespace rv
