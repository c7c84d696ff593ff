// Our procedures of cash: card discounts, assessments and their lists.
#include "database/procedures/PostingHelpers.h"
#include "platform/AppError.h"
#include <QRegularExpression>

namespace rv::database::procedures {

namespace {

// Assessments of the cash assessment table, one row per assessment. Paid: the cashier's receipt is on
// it. Unpaid: no receipt and not revoked. Revoked: status 'R'.
enum class AssessmentKind { Paid, Unpaid, Revoked };

// Builds one WHERE clause from four parts: pharmacy revenue 'PH', the kind's receipt/status test,
// the day filter, and an optional search. The kind conditions hold no placeholders, so `today` is
// bound first and the search patterns follow it. For search "ab", params end up as [today, p, p,
// p], with the same contains-pattern three times, one for each LIKE on name, assessment number and
// patient id.
Recordset assessmentList(Connection& c, AssessmentKind kind, bool current, const QString& search) {
    const QString today = day(c.serverNow());
    QString where = QStringLiteral("a.RevenueID = 'PH' AND ");
    switch (kind) {
    case AssessmentKind::Paid: where += QStringLiteral("a.ORNumber IS NOT NULL AND COALESCE(a.RecordStatus, '') <> 'R'"); break;
    case AssessmentKind::Unpaid: where += QStringLiteral("a.ORNumber IS NULL AND COALESCE(a.RecordStatus, '') <> 'R'"); break;
    case AssessmentKind::Revoked: where += QStringLiteral("a.RecordStatus = 'R'"); break;
    }
    where += QStringLiteral(" AND ") + dayFilter(QStringLiteral("a.TransDate"), current);
    // Any extra placeholder added to the WHERE text must be appended here in the same order as it
    // appears in the SQL.
    QVariantList params{today};
    // A blank or all-space search adds no condition, so every assessment of the kind and day range
    // is listed.
    if (!search.trimmed().isEmpty()) {
        where += QStringLiteral(" AND (a.Name LIKE ? ESCAPE '\\' OR a.RefNum LIKE ? ESCAPE '\\' OR a.IDNum LIKE ? ESCAPE '\\')");
        const QString pattern = db::likeContains(search.trimmed());
        params << pattern << pattern << pattern;
    }
    // Paid rows: 0 "*" when already dispensed, 1 patient id, 2 customer, 3 room, 6 non-empty when the
    // patient's bill is closed, 7 assessment number, 8 the id printed on the slip.
    if (kind == AssessmentKind::Paid)
        return c.query(QStringLiteral(
                           "SELECT CASE WHEN MAX(a.Processed) <> 0 THEN '*' ELSE '' END AS Flag, COALESCE(MAX(a.IDNum), '') AS IDNum, "
                           "COALESCE(MAX(a.Name), '') AS Name, COALESCE(MAX(p.RoomID), '') AS RoomID, MIN(a.TransDate) AS TransDate, "
                           "SUM(a.Amount) AS Amount, CASE WHEN MAX(p.BillingDate) IS NOT NULL THEN 'Y' ELSE '' END AS Billed, "
                           "a.RefNum AS RefNum, COALESCE(MAX(a.IDNum), '') AS PrintID, MAX(a.ORNumber) AS ORNumber "
                           "FROM BILLING..tbCashAssessment a LEFT JOIN PATIENT_DATA..tbPatient p ON p.IDNum = a.IDNum "
                           "WHERE ") + where + QStringLiteral(" GROUP BY a.RefNum ORDER BY MIN(a.TransDate), a.RefNum"),
                       params);
    // Unpaid and revoked rows: 0 assessment number, 1 customer.
    return c.query(QStringLiteral("SELECT a.RefNum AS RefNum, COALESCE(MAX(a.Name), '') AS Name, COALESCE(MAX(a.IDNum), '') AS IDNum, "
                                  "MIN(a.TransDate) AS TransDate, SUM(a.Amount) AS Amount, MAX(a.UserID) AS UserID "
                                  "FROM BILLING..tbCashAssessment a WHERE ") +
                       where + QStringLiteral(" GROUP BY a.RefNum ORDER BY MIN(a.TransDate), a.RefNum"),
                   params);
}

// Option 1 unpaid today, 2 unpaid earlier, 3 revoked today, 4 revoked earlier; any other none.
Recordset unpaidOrRevoked(Connection& c, const QString& option, const QString& search) {
    // toInt gives 0 for text that is not a number, so a blank or garbled option falls into the
    // empty-result case below.
    const int o = option.trimmed().toInt();
    if (o < 1 || o > 4) return Recordset();
    // Odd options are the current-day lists. For example, 3 gives Revoked with current true, and 2
    // gives Unpaid with current false.
    return assessmentList(c, o <= 2 ? AssessmentKind::Unpaid : AssessmentKind::Revoked, o % 2 == 1, search);
}

}  // namespace

// Each add call pairs a procedure name with its declared parameters. The lambda reads arguments by
// their position in that declaration, so reordering a declaration changes which value each query
// gets.
void registerCashProcedures() {
    // One cash assessment line for the cashier, found later by RefNum and ItemID. The rate is stored
    // once, as the number the line was discounted by.
    add("Pharma_GlobalAssess",
        {text("@REFNUM", 20), text("@NAME", 100), text("@ITEMID", 20), text("@REVENUEID", 5), dbl("@QUANTITY"), money("@AMOUNT"),
         text("@DEPARTMENTID", 10), text("@USERID", 20), text("@IDNUM", 15), text("@HOSPNUM", 15), text("@DOCTORID", 10),
         money("@UNITPRICE"), money("@DISCOUNT"), text("@DISCOUNTTYPE", 10), text("@DISCOUNTNAME", 100), text("@CHECKERID", 20),
         text("@SCNUMBER", 20), text("@CARDNUM", 20), text("@SHIFT", 2), text("@CARDTYPEID", 10), dbl("@CARDDISCOUNT"),
         money("@CASHPRICE"), money("@MDRP"), boolean("@TORVENA"), text("@GSISNUMBER", 20), text("@LOCATIONID", 10),
         text("@DISCOUNTRATE", 20)},
        [](Connection& c, ProcArgs& a) {
            // The values are bound positionally, so the declaration order above must match the
            // column list of the INSERT one for one. TransDate is appended last, and it uses the
            // server's clock rather than the caller's.
            QVariantList v = a.values();
            v.append(vb::toIso(c.serverNow()));
            c.execute(QStringLiteral("INSERT INTO BILLING..tbCashAssessment (RefNum, Name, ItemID, RevenueID, Quantity, Amount, DepartmentID, "
                                     "UserID, IDNum, HospNum, DoctorID, UnitPrice, Discount, DiscountType, DiscountName, CheckerID, SCNumber, "
                                     "CardNum, Shift, CardTypeID, CardDiscount, CashPrice, MDRP, Torvena, GSISNumber, LocationID, DiscountRate, "
                                     "TransDate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      v);
            // Nothing is returned to the caller; the insert itself is the result.
            return Recordset();
        });
    add("Pharma_GetDiscountInfo", {text("@strCardNum", 20), text("@strItemID", 20), text("@strCardTypeID", 10)},
        [](Connection& c, ProcArgs& a) {
            // The JOIN yields a row only when the card number exists in the card master with the
            // same type as the discount row. An unknown card, or a card of another type, gives no
            // rows rather than a zero discount. COALESCE only turns a stored null discount into 0.
            return c.query(QStringLiteral("SELECT COALESCE(d.Discount, 0) AS Discount FROM tbPharmaCardDiscount d "
                                          "JOIN tbPharmaCardMaster m ON m.CardNum = ? AND m.CardTypeID = d.CardTypeID "
                                          "WHERE d.ItemID = ? AND d.CardTypeID = ?"),
                           {a[0], a[1], a[2].toString().toLongLong()});
        });
    // What was bought on the card this month.
    add("sp_Pharma_CountPurchasedItem", {text("@strCardNum", 20), text("@strItemID", 20), text("@strCardTypeID", 10)},
        [](Connection& c, ProcArgs& a) {
            // The current year-month is taken from the server. It is compared with the first seven
            // characters of PurchaseDate, so the total relies on purchase dates being stored as
            // text that starts with yyyy-MM.
            const QString month = c.serverNow().toString(QStringLiteral("yyyy-MM"));
            return c.query(QStringLiteral("SELECT COALESCE(SUM(Quantity), 0) AS Quantity FROM tbPharmaCardPurchase "
                                          "WHERE CardNum = ? AND ItemID = ? AND CardTypeID = ? AND SUBSTR(PurchaseDate, 1, 7) = ?"),
                           {a[0], a[1], a[2].toString().toLongLong(), month});
        });
    // Posts one discount line into the billing discount table. The thirteen declared values bind,
    // in order, to the thirteen listed columns, and the database stamps TransDate.
    add("sp_PARS_SaveCharges_Discount",
        {text("@PatientType", 1), text("@IDNum", 15), text("@HospNum", 15), text("@RefNum", 30), text("@RevenueID", 5),
         text("@ItemID", 20), integer("@Quantity"), dbl("@Amount"), text("@UserID", 10), text("@RoomID", 10), text("@DrCr", 1),
         text("@ARCode", 10), text("@RequestDocID", 15)},
        [](Connection& c, ProcArgs& a) {
            QVariantList params = a.values();
            c.execute(QStringLiteral("INSERT INTO BILLING..tbBillingDiscount (PatientType, IDNum, HospNum, RefNum, RevenueID, ItemID, "
                                     "Quantity, Amount, UserID, RoomID, DrCr, ARCode, RequestDocID, TransDate) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, GETDATE())"),
                      params);
            // Returns an empty recordset, the same as the other insert-only procedures.
            return Recordset();
        });
    // Option 3 admitted patients, 4 out-patients, otherwise the master file; option2 1 lists by name or
    // number, 2 finds one identifier; @ISCURRENT "2" lists previous confinements.
    add("Pharma_CashAssessmentInfo", {text("@Option", 5), text("@Option2", 5), text("@Search", 60), text("@IsCurrent", 1)},
        [](Connection& c, ProcArgs& a) {
            // Both options go through toInt, so text that is not a number gives 0. Option 0 uses
            // the master file, and option2 0 does the name search.
            const int option = a.text(0).toInt(), option2 = a.text(1).toInt();
            const QString cols = QStringLiteral(
                "m.HospNum AS HospNum, COALESCE(m.FirstName, '') AS FirstName, COALESCE(m.LastName, '') AS LastName, "
                "m.MiddleName AS MiddleName, m.ZipCode AS ZipCode, m.Barangay AS Barangay, m.HouseStreet AS HouseStreet, "
                "m.Address AS Address, m.Sex AS Sex, m.BirthDate AS BirthDate, m.CivilStatusID AS CivilStatusID");
            QString from, idCol;
            if (option == 3) {
                from = QStringLiteral("PATIENT_DATA..tbPatient p JOIN PATIENT_DATA..tbMaster m ON m.HospNum = p.HospNum");
                idCol = QStringLiteral("p.IDNum");
            } else if (option == 4) {
                from = QStringLiteral("PATIENT_DATA..tbOutPatient p JOIN PATIENT_DATA..tbMaster m ON m.HospNum = p.HospNum");
                idCol = QStringLiteral("p.IDNum");
            } else {
                from = QStringLiteral("PATIENT_DATA..tbMaster m");
                idCol = QStringLiteral("m.HospNum");
            }
            // Only the fixed column and table strings chosen above are formatted into the SQL. All
            // caller text goes in as bound parameters.
            QString sql = QStringLiteral("SELECT %1 AS IDNum, %2 FROM %3 WHERE ").arg(idCol, cols, from);
            QVariantList params;
            // Exact lookup on the identifier column. It has no row limit and no discharge filter.
            if (option2 == 2) {
                sql += idCol + QStringLiteral(" = ?");
                params << a[2];
            } else {
                // The same contains-pattern is bound three times: for the identifier, the last
                // name and the first name.
                const QString pattern = db::likeContains(a.text(2).trimmed());
                sql += QStringLiteral("(%1 LIKE ? ESCAPE '\\' OR m.LastName LIKE ? ESCAPE '\\' OR m.FirstName LIKE ? ESCAPE '\\')").arg(idCol);
                params << pattern << pattern << pattern;
                // The discharge test exists only for admissions, since only the admission table is
                // aliased with DCRDate here. Out-patient and master-file searches list every
                // match.
                if (option == 3)
                    // A confinement not yet discharged carries the 1900 date (or none, or an empty one).
                    sql += a.text(3) == QStringLiteral("2")
                               ? QStringLiteral(" AND COALESCE(NULLIF(p.DCRDate, ''), '1900') NOT LIKE '1900%'")
                               : QStringLiteral(" AND COALESCE(NULLIF(p.DCRDate, ''), '1900') LIKE '1900%'");
                // At most 500 rows come back from a name or number search, sorted by last then
                // first name.
                sql += QStringLiteral(" ORDER BY m.LastName, m.FirstName LIMIT 500");
            }
            return c.query(sql, params);
        });
    // Lists cash sales from the stock card, marked by IdNum 'CASH', for one revenue code. Lines
    // are grouped per reference and buyer name, with the earliest date and summed amount. The
    // revenue is bound before the pattern because its placeholder comes first in the SQL.
    add("Pharma_SearchCashTransbyName", {text("@strSearch", 60), text("@strRevenueID", 5)}, [](Connection& c, ProcArgs& a) {
        const QString pattern = db::likeContains(a.text(0).trimmed());
        return c.query(QStringLiteral("SELECT RefNum, CashName, MIN(TransDate) AS TransDate, SUM(Amount) AS Amount FROM tbInvStockCard "
                                      "WHERE IdNum = 'CASH' AND RevenueID = ? AND CashName LIKE ? ESCAPE '\\' "
                                      "GROUP BY RefNum, CashName ORDER BY CashName"),
                       {a[1], pattern});
    });
    // One discount card with its holder and type; an empty card type matches the card whatever its type.
    add("Pharma_LoadCardInfo", {text("@strCardNum", 20), text("@strCardTypeID", 10)}, [](Connection& c, ProcArgs& a) {
        // CardHolder reads "Last, First Middle". When first and middle are both blank, it is just
        // the last name with no trailing comma.
        QString sql = QStringLiteral(
            "SELECT m.CardNum AS CardNum, TRIM(COALESCE(m.LastName, '') || CASE WHEN TRIM(COALESCE(m.FirstName, '') || ' ' || "
            "COALESCE(m.MiddleName, '')) = '' THEN '' ELSE ', ' || TRIM(COALESCE(m.FirstName, '') || ' ' || COALESCE(m.MiddleName, '')) END) "
            "AS CardHolder, COALESCE(CAST(m.CardTypeID AS TEXT), '') AS CardTypeID, COALESCE(t.CardTypeName, '') AS CardTypeName "
            "FROM tbPharmaCardMaster m LEFT JOIN tbPharmaCardType t ON t.CardTypeID = m.CardTypeID WHERE m.CardNum = ?");
        QVariantList params{a[0]};
        const QString type = a.text(1).trimmed();
        // With a card type given, it must parse as an integer. A type that is not numeric returns
        // an empty recordset instead of matching any card.
        if (!type.isEmpty()) {
            bool numeric = false;
            const qlonglong id = type.toLongLong(&numeric);
            if (!numeric) return Recordset();
            sql += QStringLiteral(" AND m.CardTypeID = ?");
            params << id;
        }
        // Only one row is returned even if the card number is stored more than once.
        return c.query(sql + QStringLiteral(" LIMIT 1"), params);
    });
    // Paid assessments: option 1 today's, 2 earlier ones.
    add("Pharma_PaidAssessmentList", {text("@Option", 5), text("@Search", 60)}, [](Connection& c, ProcArgs& a) {
        // Any option other than 1 or 2, including blank text, lists nothing.
        const int o = a.text(0).trimmed().toInt();
        if (o != 1 && o != 2) return Recordset();
        return assessmentList(c, AssessmentKind::Paid, o == 1, a.text(1));
    });
    add("Pharma_PaidAssessmentItems", {text("@RefNum", 30)}, [](Connection& c, ProcArgs& a) {
        // Applies the same paid test as the paid list: receipt present and not revoked. So a
        // revoked or unpaid assessment shows no items. Lines come back in LineID order, with the
        // item's name and description joined when the item is in the master file.
        return c.query(QStringLiteral("SELECT a.ItemID AS ItemID, TRIM(COALESCE(m.ItemName, '') || ' ' || COALESCE(m.ItemDesc, '')) "
                                      "AS Description, a.Quantity AS Quantity, a.UnitPrice AS UnitPrice, a.Discount AS Discount, "
                                      "a.Amount AS Amount, a.ORNumber AS ORNumber FROM BILLING..tbCashAssessment a "
                                      "LEFT JOIN tbInvMaster m ON m.ItemID = a.ItemID WHERE a.RefNum = ? AND a.RevenueID = 'PH' "
                                      "AND a.ORNumber IS NOT NULL AND COALESCE(a.RecordStatus, '') <> 'R' ORDER BY a.LineID"),
                       {a[0]});
    });
    // Same option numbers as the search variant, with an empty search so no name filter applies.
    add("Pharma_AssessmentList", {text("@Option", 5)},
        [](Connection& c, ProcArgs& a) { return unpaidOrRevoked(c, a.text(0), QString()); });
    add("Pharma_AssessmentList_WithSearch", {text("@Option", 5), text("@Search", 60)},
        [](Connection& c, ProcArgs& a) { return unpaidOrRevoked(c, a.text(0), a.text(1)); });
    // Only an unpaid assessment can be revoked: one already paid or revoked, or unknown, is an error
    // rather than a revoke that did nothing.
    add("Pharma_CashRevokeAssessment", {text("@RefNum", 30)}, [](Connection& c, ProcArgs& a) {
        // The update and the row-count check run inside one transaction. The throw below skips
        // commit.
        db::Transaction t(c);
        // A line is marked only when the whole assessment has no receipt on any line. For example,
        // with three lines and one already paid, the NOT EXISTS fails for all three, n is 0, and
        // nothing changes. The same RefNum is bound twice, once for each placeholder.
        const int n = c.execute(QStringLiteral("UPDATE BILLING..tbCashAssessment SET RecordStatus = 'R' WHERE RefNum = ? "
                                               "AND RevenueID = 'PH' AND ORNumber IS NULL AND COALESCE(RecordStatus, '') <> 'R' "
                                               "AND NOT EXISTS (SELECT 1 FROM BILLING..tbCashAssessment b WHERE b.RefNum = ? "
                                               "AND b.RevenueID = 'PH' AND b.ORNumber IS NOT NULL)"),
                                {a[0], a[0]});
        // Zero rows covers an unknown number, a paid assessment and one already revoked. All three
        // are reported as the same error.
        if (n == 0) throw AppError(QStringLiteral("Assessment %1 is not an unpaid assessment.").arg(a.text(0)));
        t.commit();
        return Recordset();
    });
}

}  // namespace rv::database::procedures
