#include "database/procedures/AllProcedures.h"
#include "database/procedures/ProcHelpers.h"
#include <QDate>
#include <QDateTime>

namespace rv::database::procedures {

namespace {

// A report's "mm/dd/yyyy" day as the stored ISO text of its first moment and of the next day's, so that
// the whole last day of a period is included.
struct DayRange {
    QString from, to;
};
DayRange dayRange(const QVariant& start, const QVariant& end) {
    const QDate s = QDate::fromString(start.toString().trimmed(), QStringLiteral("MM/dd/yyyy"));
    const QDate e = QDate::fromString(end.toString().trimmed(), QStringLiteral("MM/dd/yyyy"));
    const QString f = QStringLiteral("yyyy-MM-dd 00:00:00");
    // A day that is no date selects nothing rather than everything.
    if (!s.isValid() || !e.isValid()) return {QStringLiteral("9999"), QStringLiteral("0000")};
    return {s.toString(f), e.addDays(1).toString(f)};
}

QString shown(const QVariant& iso, const QString& format) {
    const QDateTime t = QDateTime::fromString(iso.toString().left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return t.isValid() ? t.toString(format) : iso.toString();
}

const char* const kStockCardWhere = " FROM tbInvStockCard s WHERE s.LocationID = ? AND s.ItemID = ? AND s.TransDate >= ? AND s.TransDate < ? ";

// What a stock-card row brings in and takes out: returns and receipts in, issues out.
const char* const kMovedIn =
    "CASE WHEN s.SummaryCode = 'PC' THEN COALESCE(s.Quantity, 0) "
    "WHEN s.SummaryCode = 'RR' THEN COALESCE(NULLIF(s.QuantityRec, 0), s.Quantity, 0) ELSE 0 END";
const char* const kMovedOut = "CASE WHEN s.SummaryCode = 'PH' THEN COALESCE(s.Quantity, 0) ELSE 0 END";

// The item's movements at the location in the period, one page of them when @Rows is given. The balance
// of each row is the on-hand after it, counted back from the on-hand now over every later row (the stored
// column is not kept by every posting): one sum for the page's first row, then row by row.
Recordset stockCardList(Connection& c, ProcArgs& a, bool ascending) {
    const DayRange r = dayRange(a[2], a[3]);
    const QString dir = ascending ? QStringLiteral("ASC") : QStringLiteral("DESC");
    QString sql = (QStringLiteral(
                      "SELECT s.TransDate, COALESCE(s.RevenueID, '') AS Account, COALESCE(s.HospNum, '') AS EmpNo, "
                      "COALESCE(s.IdNum, '') AS IDNo, "
                      "CASE WHEN COALESCE(s.CashName, '') <> '' THEN s.CashName ELSE "
                      "COALESCE((SELECT TRIM(COALESCE(m.LastName, '') || ', ' || COALESCE(m.FirstName, '') || ' ' || "
                      "COALESCE(m.MiddleName, '')) FROM PATIENT_DATA..tbMaster m WHERE m.HospNum = s.HospNum), '') END "
                      "AS PatientName, "
                      "CASE WHEN COALESCE(s.CreditMemoNum, '') <> '' THEN s.CreditMemoNum ELSE COALESCE(s.RefNum, '') END "
                      "AS RefNo, "
                      "CASE WHEN COALESCE(s.PostOrReturn, 0) = 3 THEN 'Adjusted' WHEN s.SummaryCode = 'PC' THEN 'Returned' "
                      "WHEN s.SummaryCode = 'PH' THEN 'Issued' WHEN s.SummaryCode = 'RR' THEN 'Received' "
                      "ELSE COALESCE(s.SummaryCode, '') END AS Description, "
                      "COALESCE(s.Quantity, 0) AS Quantity, COALESCE(s.UserID, '') AS Clerk, "
                      "%2 AS QtyIn, %3 AS QtyOut, 0 AS Balance, "
                      "CASE WHEN COALESCE(s.Quantity, 0) <> 0 THEN COALESCE(s.Amount, 0) / s.Quantity ELSE 0 END AS UnitCost, "
                      "COALESCE(s.Amount, 0) AS Amount, "
                      "COALESCE((SELECT p.Name FROM PASSWORD..tbpasswordmain p WHERE p.EmployeeId = s.UserID LIMIT 1), '') "
                      "AS UserName, CASE WHEN s.SummaryCode = 'RR' THEN COALESCE(s.RefNum, '') ELSE '' END AS RRNo, "
                      "s.TransDate AS PostingDate, s.SequenceNumber AS Seq") +
                  QLatin1String(kStockCardWhere) +
                  QStringLiteral("ORDER BY s.TransDate %1, s.SequenceNumber %1"))
                      .arg(dir, QLatin1String(kMovedIn), QLatin1String(kMovedOut));
    const QString location = a.text(0).trimmed(), item = a.text(1);
    QVariantList params{location, item, r.from, r.to};
    if (!a[5].isNull()) {
        sql += QStringLiteral(" LIMIT ? OFFSET ?");
        params << a[5].toLongLong() << qMax<qint64>(0, a[4].toLongLong());
    }
    Recordset rs = c.query(sql, params);
    std::vector<QVariantList> rows = rs.rows();
    constexpr int kIn = 9, kOut = 10, kBalance = 11, kSeq = 17;
    if (!rows.empty()) {
        const QVariantList& first = rows.front();
        const double onHand =
            c.scalar(QStringLiteral("SELECT OnHand FROM tbInvent WHERE LocationID = ? AND ItemID = ?"), {location, item}).toDouble();
        const auto moved = [&](const QVariantList& row) { return row[kIn].toDouble() - row[kOut].toDouble(); };
        const QString sum = QStringLiteral("SELECT COALESCE(SUM(%1 - %2), 0) FROM tbInvStockCard s WHERE s.LocationID = ? AND s.ItemID = ? ")
                                .arg(QLatin1String(kMovedIn), QLatin1String(kMovedOut));
        // What moved after the page's first row. A page that opens the period reads a range of dates only.
        double later = 0;
        if (a[4].toLongLong() <= 0 && !ascending)
            later = c.scalar(sum + QStringLiteral("AND s.TransDate >= ?"), {location, item, r.to}).toDouble();
        else if (a[4].toLongLong() <= 0)
            later = c.scalar(sum + QStringLiteral("AND s.TransDate >= ?"), {location, item, r.from}).toDouble() - moved(first);
        else
            later = c.scalar(sum + QStringLiteral("AND (s.TransDate > ? OR (s.TransDate = ? AND s.SequenceNumber > ?))"),
                             {location, item, first[0], first[0], first[kSeq]})
                        .toDouble();
        double balance = onHand - later;
        for (size_t i = 0; i < rows.size(); ++i) {
            if (i > 0) balance = ascending ? balance + moved(rows[i]) : balance - moved(rows[i - 1]);
            rows[i][kBalance] = balance;
        }
    }
    const QString f = QStringLiteral("MM/dd/yyyy hh:mm AP");
    for (QVariantList& row : rows) {
        row[0] = shown(row[0], f);
        row[16] = shown(row[16], f);
        row.removeAt(kSeq);
    }
    QStringList cols = rs.columns();
    cols[0] = QStringLiteral("Date");
    cols.removeAt(kSeq);
    return Recordset(cols, std::move(rows));
}

// Removes this workstation's income-summary rows (`cashOnly`: only the cash part).
Recordset clearIncomeSummary(Connection& c, bool cashOnly) {
    c.execute(QStringLiteral("DELETE FROM tbPharmaIncomeSummary WHERE SessionKey = Host_ID()") +
              (cashOnly ? QStringLiteral(" AND Section = 'CASH'") : QString()));
    return Recordset();
}

const char* const kCashRow = "(COALESCE(s.IdNum, '') = 'CASH' OR COALESCE(s.ClinicID, '') = '*')";

// Fills this workstation's income summary for the period: the in- and out-patient part, or the cash part.
// Returns and corrections (adjustment slips, which carry no summary or revenue code) take back income on
// their day, both under the credits' revenue code. The in- and out-patient part reads each line's money as
// the reports do (an employee's share billed apart is a discount of its line); the cash part reads the card.
Recordset loadIncomeSummary(Connection& c, ProcArgs& a, bool cash) {
    const DayRange r = dayRange(a[0], a[1]);
    const QString credit = QStringLiteral("(s.SummaryCode = 'PC' OR COALESCE(s.PostOrReturn, 0) = 3)");
    const QString money =
        cash ? QStringLiteral("SUM(CASE WHEN %1 THEN -COALESCE(s.Quantity, 0) ELSE COALESCE(s.Quantity, 0) END), "
                              "SUM(CASE WHEN %1 THEN -ABS(COALESCE(s.Amount, 0)) ELSE COALESCE(s.Amount, 0) END), "
                              "SUM(CASE WHEN %1 THEN -ABS(COALESCE(s.Discount, 0)) ELSE COALESCE(s.Discount, 0) END), "
                              "SUM(CASE WHEN %1 THEN -ABS(COALESCE(s.NetAmount, 0)) ELSE COALESCE(s.NetAmount, 0) END) "
                              "FROM tbInvStockCard s ")
                 .arg(credit)
             : QStringLiteral("SUM(v.Quantity), SUM(v.Amount), SUM(v.Discount), SUM(v.Net) "
                              "FROM tbInvStockCard s JOIN vwInvSaleLine v ON v.SequenceNumber = s.SequenceNumber ");
    const QString section = cash ? QStringLiteral("'CASH'") : QStringLiteral("CASE WHEN s.InOut = 'O' THEN 'OPD' ELSE 'IPD' END");
    const QString which = cash ? QLatin1String(kCashRow) : QStringLiteral("NOT ") + QLatin1String(kCashRow);
    c.execute(QStringLiteral(
                  "INSERT INTO tbPharmaIncomeSummary (SessionKey, PeriodStart, PeriodEnd, Section, RevenueID, ItemID, "
                  "Quantity, Amount, Discount, NetAmount) "
                  "SELECT Host_ID(), ?, ?, %1, CASE WHEN COALESCE(s.PostOrReturn, 0) = 3 THEN 'PC' ELSE COALESCE(s.RevenueID, '') END, s.ItemID, "
                  "%3"
                  "WHERE s.TransDate >= ? AND s.TransDate < ? "
                  "AND (s.SummaryCode IN ('PH', 'PC') OR COALESCE(s.PostOrReturn, 0) = 3) AND %2 GROUP BY 4, 5, 6")
                  .arg(section, which, money),
              {a.text(0), a.text(1), r.from, r.to});
    return Recordset();
}

// Fills this workstation's cash income of one day, of every encoder or of one. A return takes money back
// whatever sign its row stores (a replacement's reversal stores its amount negated).
Recordset loadCashIncome(Connection& c, ProcArgs& a, bool oneEncoder) {
    const DayRange r = dayRange(a[0], a[0]);
    QVariantList params{a.text(0), r.from, r.to};
    QString sql = QStringLiteral(
                      "INSERT INTO Pharma_IncomeCash (SessionKey, ReportDate, RefNum, ItemID, Quantity, Amount, Discount, "
                      "NetAmount, UserID, Shift, CashName) "
                      "SELECT Host_ID(), ?, s.RefNum, s.ItemID, "
                      "CASE WHEN s.SummaryCode = 'PC' THEN -COALESCE(s.Quantity, 0) ELSE COALESCE(s.Quantity, 0) END, "
                      "CASE WHEN s.SummaryCode = 'PC' THEN -ABS(COALESCE(s.Amount, 0)) ELSE COALESCE(s.Amount, 0) END, "
                      "CASE WHEN s.SummaryCode = 'PC' THEN -ABS(COALESCE(s.Discount, 0)) ELSE COALESCE(s.Discount, 0) END, "
                      "CASE WHEN s.SummaryCode = 'PC' THEN -ABS(COALESCE(s.NetAmount, 0)) ELSE COALESCE(s.NetAmount, 0) END, "
                      "s.UserID, s.Shift, s.CashName FROM tbInvStockCard s "
                      "WHERE s.TransDate >= ? AND s.TransDate < ? AND s.SummaryCode IN ('PH', 'PC') AND ") +
                  QLatin1String(kCashRow);
    if (oneEncoder) {
        sql += QStringLiteral(" AND s.UserID = ?");
        params << a.text(1);
    }
    c.execute(sql, params);
    return Recordset();
}

}  // namespace

void registerReportProcedures() {
    const std::vector<ParamDef> stockCard{text("@LocationID", 10), text("@ItemID", 20), text("@StartDate", 10),
                                          text("@EndDate", 10), integer("@Offset"), integer("@Rows")};
    add("sp_Inv_StockCardList", stockCard, [](Connection& c, ProcArgs& a) { return stockCardList(c, a, false); });
    add("sp_Inv_StockCardList_ASC", stockCard, [](Connection& c, ProcArgs& a) { return stockCardList(c, a, true); });
    // How many movements the stock card of the period holds, so that a window can read them page by page.
    add("sp_Inv_StockCardCount", {text("@LocationID", 10), text("@ItemID", 20), text("@StartDate", 10), text("@EndDate", 10)},
        [](Connection& c, ProcArgs& a) {
            const DayRange r = dayRange(a[2], a[3]);
            return c.query(QStringLiteral("SELECT COUNT(*) AS Movements") + QLatin1String(kStockCardWhere),
                           {a.text(0).trimmed(), a.text(1), r.from, r.to});
        });

    // One employee's user-log entries of a module in the period, oldest first.
    add("sp_Inv_AuditTrailLogs", {text("@EmployeeID", 20), text("@StartDate", 10), text("@EndDate", 10), text("@Module", 50)},
        [](Connection& c, ProcArgs& a) {
            const DayRange r = dayRange(a[1], a[2]);
            Recordset rs = c.query(QStringLiteral("SELECT EmployeeID, LogDate, COALESCE(LogText, '') AS Remarks FROM tbInvUserLog "
                                                  "WHERE EmployeeID = ? AND Module = ? AND LogDate >= ? AND LogDate < ? "
                                                  "ORDER BY LogDate, LogID"),
                                   {a.text(0), a.text(3), r.from, r.to});
            std::vector<QVariantList> rows = rs.rows();
            for (QVariantList& row : rows) row[1] = shown(row[1], QStringLiteral("MM/dd/yyyy hh:mm:ss AP"));
            return Recordset({QStringLiteral("EmployeeID"), QStringLiteral("Date"), QStringLiteral("Remarks")}, std::move(rows));
        });

    // The income-summary work table: each client's set of statements clears and fills this workstation's rows.
    add("Pharma_IncomeSummaryDeleteCash", {}, [](Connection& c, ProcArgs&) { return clearIncomeSummary(c, true); });
    for (const char* name : {"PharmaIncomeSummary_Delete", "PharmaIncomeSummary_Delete_Ver1", "PharmaIncomeSummary_Clear"})
        add(name, {}, [](Connection& c, ProcArgs&) { return clearIncomeSummary(c, false); });
    const std::vector<ParamDef> period{text("@StartDate", 10), text("@EndDate", 10)};
    for (const char* name : {"PharmaIncomeSummary_Load", "PharmaIncomeSummary_Load_Ver1", "PharmaIncomeSummary_Load_InAndOut"})
        add(name, period, [](Connection& c, ProcArgs& a) { return loadIncomeSummary(c, a, false); });
    for (const char* name : {"PharmaIncomeSummary_Load_Two", "PharmaIncomeSummary_Load_Two_Ver1", "PharmaIncomeSummary_Load_Cash"})
        add(name, period, [](Connection& c, ProcArgs& a) { return loadIncomeSummary(c, a, true); });

    // The cash income work table of one day.
    add("Pharma_CashDailyReportLoad", {text("@ReportDate", 10)}, [](Connection& c, ProcArgs& a) { return loadCashIncome(c, a, false); });
    add("Pharma_CashDailyReportLoadUserid", {text("@ReportDate", 10), text("@UserID", 20)},
        [](Connection& c, ProcArgs& a) { return loadCashIncome(c, a, true); });
}

}  // namespace rv::database::procedures
