/*
 * Holds the report logic that has no form: mapping each dialog's report number and options to a
 * report code, and building the ordered statements that fill the work tables for the income
 * summary and the cash daily income. runWorkSteps executes those statements inside one
 * transaction. It also holds the database look-ups used by the stock card, the audit trail and the
 * report dialogs' lists. All queries go through the session connection.
 */
#include "reports/ReportWork.h"
#include "common/mdlMain.h"
#include "platform/db/Connection.h"
#include "common/LookupQueries.h"

namespace rv {

// Month first with zero padding, e.g. 3 July 2024 becomes "07/03/2024".
QString reportDay(const QDate& d) { return d.toString(QStringLiteral("MM/dd/yyyy")); }

// Maps the date-range chooser's report number to a report code; perShift matters only for types 8
// to 12, and summary only for 8.
int reportsRangeCode(int reportType, bool perShift, bool summary, const QString& clientCode) {
    switch (reportType) {
    case 1: return incomeSummaryCode(clientCode);
    case 2: return 25;
    case 3: return 26;
    case 4: return 31;
    case 5: return 33;
    case 6: return 34;
    case 7: return 35;
    // Summary takes precedence: type 8 with summary gives 48 whatever perShift is; otherwise it
    // gives 38 per shift, else 29.
    case 8: return summary ? 48 : perShift ? 38 : 29;
    case 9: return perShift ? 40 : 39;
    case 10: return perShift ? 42 : 41;
    case 11: return perShift ? 44 : 43;
    case 12: return perShift ? 46 : 45;
    case 13: return 47;
    case 14: return 65;
    case 15: return 66;
    case 16: return 67;
    case 17: return 68;
    case 18: return 69;
    case 19: return 70;
    case 20: return 71;
    case 21: return 73;
    case 22: return 78;
    case 23: return 96;
    case 24: return 97;
    // Unlisted numbers pass through as codes, e.g. the tabulated commands' 92 and 93 come back
    // unchanged.
    default: return reportType;
    }
}

// Maps the daily chooser's report number to a code through the row table; withShift may be null.
int dailyReportCode(int reportType, bool perShift, bool* withShift) {
    struct Row {
        int shiftCode, dailyCode;
    };
    static const Row rows[] = {{34, 4}, {2, 2}, {14, 14}, {36, 5}, {8, 8}, {35, 27},
                               {37, 28}, {13, 13}, {23, 23}, {24, 24}, {60, 60}, {64, 64}};
    if (withShift) *withShift = false;
    // withShift is cleared first, so an out-of-range type reports no shift as well as returning 0.
    if (reportType < 1 || reportType > 12) return 0;
    const Row& r = rows[reportType - 1];
    // A row whose two codes match has no separate per-shift report, so the shift is not passed.
    // Example: type 2 per shift gives 2 with withShift false, type 1 per shift gives 34 with
    // withShift true, and type 12 always gives 64 with a shift.
    const bool shifted = reportType == 12 || (perShift && r.shiftCode != r.dailyCode);
    if (withShift) *withShift = shifted;
    return reportType == 12 ? 64 : perShift ? r.shiftCode : r.dailyCode;
}

// Unknown types give 0, so the dialog opens nothing.
int dateRangeReportCode(int reportType, bool summary) {
    switch (reportType) {
    case 1: return summary ? 55 : 54;
    case 2: return summary ? 52 : 53;
    case 3: return summary ? 51 : 50;
    case 4: return 62;
    case 5: return 63;
    case 6: return 77;
    default: return 0;
    }
}

// Derives how the location dialog opens from the menu caption and client code. The fast and slow
// summaries mirror targetOf in ReportCommands.cpp: ZOT and WOXEN get 88 or 89, K7TE keeps 83 or
// 85, and both get a caption with the location hidden.
LocDateRangeOpening locDateRangeOpening(const QString& menu, const QString& client) {
    const bool zw = client == QLatin1String("ZOT") || client == QLatin1String("WOXEN");
    const bool k7 = client == QLatin1String("K7TE");
    if (menu == QLatin1String("Fast Moving Drugs Summary")) {
        if (zw) return {88, QStringLiteral("Fast Moving Drugs"), true, false};
        if (k7) return {83, QStringLiteral("Fast Moving Drugs"), true, false};
        return {83, {}, false, false};
    }
    if (menu == QLatin1String("Fast Moving Drugs by Classification")) return {84, {}, true, false};
    if (menu == QLatin1String("Slow Moving Drugs Summary")) {
        if (zw) return {89, QStringLiteral("Slow Moving Drugs"), true, false};
        if (k7) return {85, QStringLiteral("Slow Moving Drugs"), true, false};
        return {85, {}, false, false};
    }
    if (menu == QLatin1String("Slow Moving Drugs by Classification")) return {86, {}, false, false};
    if (menu == QLatin1String("Expiring Drugs")) return {90, QStringLiteral("Expiring Drugs"), true, false};
    if (menu == QLatin1String("Consumption Report") && zw) return {91, {}, false, true};
    // Unknown captions, and the consumption report for other clients, give reportType 0.
    return {};
}

int incomeSummaryCode(const QString& client) {
    return client == QLatin1String("FAYR") || client == QLatin1String("NOXEL") ? 61 : 6;
}

// Every branch returns three steps in the order clear, then load, so the load never sees the
// previous run's rows. The period is passed as the two "mm/dd/yyyy" texts.
std::vector<WorkStep> incomeSummarySteps(const QString& client, const QString& start, const QString& end) {
    const QVariantList period{start, end};
    auto set = [&](const char* clear, const char* load, const char* second, bool secondTakesPeriod) {
        return std::vector<WorkStep>{{QString::fromLatin1(clear), {}},
                                     {QString::fromLatin1(load), period},
                                     {QString::fromLatin1(second), secondTakesPeriod ? period : QVariantList{}}};
    };
    if (client == QLatin1String("FAYR"))
        return set("PharmaIncomeSummary_Delete_Ver1", "PharmaIncomeSummary_Load_Ver1", "PharmaIncomeSummary_Load_Two_Ver1", true);
    if (client == QLatin1String("NOXEL"))
        return set("PharmaIncomeSummary_Clear", "PharmaIncomeSummary_Load_InAndOut", "PharmaIncomeSummary_Load_Cash", true);
    if (client == QLatin1String("XEB"))
        return set("PharmaIncomeSummary_Delete", "PharmaIncomeSummary_Load", "PharmaIncomeSummary_Load_Two", true);
    // Clients with no case of their own clear two tables and load once with the period.
    return {{QStringLiteral("Pharma_IncomeSummaryDeleteCash"), {}},
            {QStringLiteral("PharmaIncomeSummary_Delete"), {}},
            {QStringLiteral("PharmaIncomeSummary_Load"), period}};
}

// The clear step is plain SQL (procedure false), so runWorkSteps executes it rather than calling
// it; the load passes one day and, for a single encoder, the employee code.
std::vector<WorkStep> cashIncomeSteps(bool allEncoders, const QString& day, const QString& employeeCode) {
    // Only this workstation's rows: another workstation's preparation stays as it is.
    WorkStep clear{QStringLiteral("DELETE FROM Pharma_IncomeCash WHERE SessionKey = Host_ID()"), {}, false};
    if (allEncoders) return {clear, {QStringLiteral("Pharma_CashDailyReportLoad"), {day}}};
    return {clear, {QStringLiteral("Pharma_CashDailyReportLoadUserid"), {day, employeeCode}}};
}

// Steps run in the given order, each either as a procedure call or as statement text.
void runWorkSteps(db::Connection& c, const std::vector<WorkStep>& steps) {
    db::Transaction t(c);
    for (const WorkStep& s : steps) {
        if (s.procedure) c.call(s.statement, s.args);
        else c.execute(s.statement, s.args);
    }
    // Commit is reached only after every step has returned, so a step that throws leaves the loop
    // before it.
    t.commit();
}

db::Recordset StockCardLocations() {
    return SessionConnection().query(QStringLiteral(
        "SELECT Location, LocationID FROM tbInvLocation WHERE (isWarehouse = 0 OR isDispensingArea = 0) "
        "AND (NOT Status = 'I' OR Status IS NULL) ORDER BY Location"));
}

db::Recordset LocationById(const QString& id) {
    return SessionConnection().query(
        QStringLiteral("SELECT Location, LocationID, COALESCE(inventorytype, '') AS inventorytype FROM tbInvLocation "
                       "WHERE LocationID = ? ORDER BY Location"),
        {id});
}

db::Recordset LocationByName(const QString& name) {
    return SessionConnection().query(
        QStringLiteral("SELECT Location, LocationID, COALESCE(inventorytype, '') AS inventorytype FROM tbInvLocation "
                       "WHERE Location = ?"),
        {name});
}

db::Recordset StockCardHeader(const QString& locationId, const QString& itemId) {
    return SessionConnection().query(
        QStringLiteral("SELECT a.ItemID, COALESCE(b.ItemName, '') || ' ' || COALESCE(b.ItemDesc, '') AS ProdName, "
                       "COALESCE(a.OnHand, 0) AS OnHand, COALESCE(a.AverageCost, 0) AS AverageCost, "
                       "CASE WHEN a.Packing IS NULL THEN COALESCE(b.Packing, '1') ELSE a.Packing END AS Packing, "
                       "COALESCE(a.LastInventoryCount, 0) AS LastInventoryCount, COALESCE(b.ListCost, 0) AS ListCost "
                       "FROM tbInvent a LEFT JOIN tbInvMaster b ON a.ItemID = b.ItemID "
                       "WHERE a.LocationID = ? AND a.ItemID = ?"),
        {locationId, itemId});
}

int StockCardCount(const QString& locationId, const QString& itemId, const QString& start, const QString& end) {
    const db::Recordset rs =
        SessionConnection().call(QStringLiteral("sp_Inv_StockCardCount"), {locationId, itemId, start, end});
    // No row gives 0 movements.
    return rs.empty() ? 0 : static_cast<int>(rs.number(QStringLiteral("Movements")));
}

db::Recordset StockCardPage(bool ascending, const QString& locationId, const QString& itemId, const QString& start,
                            const QString& end, int offset, int rows) {
    // The ascending flag chooses between two procedures that take the same arguments; offset and
    // rows select the page.
    return SessionConnection().call(ascending ? QStringLiteral("sp_Inv_StockCardList_ASC") : QStringLiteral("sp_Inv_StockCardList"),
                                    {locationId, itemId, start, end, offset, rows});
}

db::Recordset AuditTrailLogs(const QString& employeeCode, const QString& start, const QString& end) {
    return SessionConnection().call(QStringLiteral("sp_Inv_AuditTrailLogs"),
                                    {employeeCode, start, end, QStringLiteral("Pharmacy")});
}

namespace {
// Takes column 0 as the shown name and column 1 as the id, so every query feeding it selects the
// name first.
std::vector<ListEntry> entries(const db::Recordset& rs) {
    std::vector<ListEntry> out;
    for (const QVariantList& row : rs.rows()) out.push_back({row.value(0).toString(), row.value(1).toString()});
    return out;
}
}  // namespace

std::vector<ListEntry> AllLocations() {
    return entries(SessionConnection().query(QStringLiteral("SELECT Location, LocationID FROM tbInvLocation ORDER BY Location")));
}

std::vector<ListEntry> DrugClassifications() {
    return entries(SessionConnection().query(
        QStringLiteral("SELECT ItemClassificationName, ItemClassificationID FROM tbInvClassification "
                       "WHERE Status = 'A' AND classificationtype = 'D'")));
}

std::vector<ListEntry> ReportClassifications() {
    return entries(SessionConnection().query(
        QStringLiteral("SELECT COALESCE(ItemClassificationName, '') AS ItemClassificationName, "
                       "COALESCE(ItemClassificationID, '') AS ItemClassificationID FROM tbInvClassification "
                       "WHERE NOT COALESCE(Status, '') = 'I' AND COALESCE(ItemClassificationID, '') <> '' "
                       "ORDER BY ItemClassificationID")));
}

// The empty id marks the all-users entry at index 0. Names are grouped per EmployeeId and sorted
// by the built name.
std::vector<ListEntry> ReportDispensers() {
    // A missing part of a name leaves the rest of it standing.
    std::vector<ListEntry> out{{QStringLiteral("(ALL USERS)"), QString()}};
    const auto people = entries(SessionConnection().query(QStringLiteral(
        "SELECT TRIM(COALESCE(MAX(LastName), '') || ', ' || COALESCE(MAX(FirstName), '')) AS Employee, EmployeeId "
        "FROM PASSWORD..tbpasswordmain WHERE departmentid IN ('00', '15') GROUP BY EmployeeId ORDER BY 1")));
    out.insert(out.end(), people.begin(), people.end());
    return out;
}

QStringList ShiftCaptions() {
    const db::Recordset rs = ShiftDescriptions();
    // Only the first row is read, and its three shift columns always give a three-item list.
    if (rs.empty()) return {};
    return {rs.at(0, QStringLiteral("FirstShift")).toString(), rs.at(0, QStringLiteral("SecondShift")).toString(),
            rs.at(0, QStringLiteral("ThirdShift")).toString()};
}

}  // namespace rv

namespace rv {
// The left join keeps an item without a supplier, giving an empty name; an unknown item also gives
// an empty string.
QString ItemSupplierName(const QString& itemId) {
    return SessionConnection()
        .scalar(QStringLiteral("SELECT COALESCE(s.SupplierName, '') FROM tbInvMaster m "
                               "LEFT JOIN tbInvSupplier s ON s.SupplierID = m.SupplierID WHERE m.ItemID = ?"),
                {itemId})
        .toString();
}
}  // namespace rv
