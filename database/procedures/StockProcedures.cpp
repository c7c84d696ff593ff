// Our procedures of stock, items, prices and document counters.
#include "database/procedures/PostingHelpers.h"
#include "platform/AppError.h"
#include <QRegularExpression>

namespace rv::database::procedures {

// Registers the stock, price and counter procedures. The aggregate reads use HAVING COUNT(*) > 0,
// so no matching line answers no row instead of one row of nulls.
void registerStockProcedures() {
    add("Pharma_GetActualAmount", {text("@strRefNum", 30), text("@strItemID", 20)}, [](Connection& c, ProcArgs& a) {
        // Returns ('PC') subtract and every other code adds: an issue of 100 and a return of 30 on
        // one slip give 70.
        return c.query(QStringLiteral("SELECT SUM(CASE WHEN SummaryCode = 'PC' THEN -Amount ELSE Amount END) AS Amount "
                                      "FROM tbInvStockCard WHERE RefNum = ? AND ItemID = ? HAVING COUNT(*) > 0"),
                       {a[0], a[1]});
    });
    add("Pharma_GetGSISAmount", {text("@strItemID", 20), text("@strLocationID", 10), integer("@intOption")},
        [](Connection& c, ProcArgs& a) {
            // COALESCE gives 0 for a stored null. An item with no stock row at the location gives
            // no row at all.
            return c.query(QStringLiteral("SELECT COALESCE(GSISAmount, 0) AS GSISAmount FROM tbInvent "
                                          "WHERE ItemID = ? AND LocationID = ?"),
                           {a[0], a[1]});
        });
    add("Pharma_GetAntiBioticClass", {text("@strItemID", 20)}, [](Connection& c, ProcArgs& a) {
        return c.query(QStringLiteral("SELECT AntibioticClassID FROM tbInvMaster WHERE ItemID = ?"), {a[0]});
    });
    // A label is a duplicate when another item prints the same name and description.
    add("sp_Pharma_DuplicateBarcode", {text("@strItemID", 20), text("@strLabel", 300)}, [](Connection& c, ProcArgs& a) {
        // The label is compared with the name and description joined without a separator: 'Amox'
        // and '500mg' match the label 'Amox500mg'. ItemID <> ? keeps the item from matching
        // itself.
        return c.query(QStringLiteral("SELECT CASE WHEN EXISTS (SELECT 1 FROM tbInvMaster WHERE ItemID <> ? AND "
                                      "COALESCE(ItemName, '') || COALESCE(ItemDesc, '') = ?) THEN 1 ELSE 0 END AS Duplicate"),
                       {a[0], a[1]});
    });
    // The text of the regulated-drug item query at the given locations, e.g. ('20'); the item master is
    // "b" and the text ends in a condition so that callers can append theirs.
    add("Fn_Inv_PDEASQL", {text("@strLocations", 200)}, [](Connection&, ProcArgs& a) {
        // Each quoted alphanumeric code is picked out of the list text, so "('20','21')" gives
        // '20' and '21'. Anything else, including quoted text with spaces or symbols, is dropped,
        // so only codes rebuilt here reach the SQL text.
        static const QRegularExpression code(QStringLiteral("'([A-Za-z0-9]+)'"));
        QStringList codes;
        for (auto it = code.globalMatch(a.text(0)); it.hasNext();) codes << u'\'' + it.next().captured(1) + u'\'';
        // An argument with no quoted code throws here instead of building IN (), which is not
        // valid SQL.
        if (codes.isEmpty()) throw AppError(QStringLiteral("Fn_Inv_PDEASQL: no location given."));
        // .arg fills %1 with the joined codes. The % signs of the LIKE patterns are not taken as
        // markers because no digit follows them.
        const QString sql = QStringLiteral(
            "SELECT b.ItemID, b.ItemName, b.ItemDesc, i.LocationID, i.OnHand FROM tbInvMaster b "
            "INNER JOIN tbInvClassification c ON c.ItemClassificationID = b.ItemClassificationID "
            "INNER JOIN tbInvent i ON i.ItemID = b.ItemID AND i.LocationID IN (%1) "
            "WHERE (c.ItemClassificationName LIKE '%Dangerous Drug%' OR c.ItemClassificationName LIKE '%REGULATED DRUGS%')")
                                .arg(codes.join(QStringLiteral(", ")));
        // The query text itself is answered as a one-row, one-column PDEA recordset. Nothing is
        // run on the connection.
        return Recordset({QStringLiteral("PDEA")}, {{sql}});
    });

    add("PharmaCSR_GetHMOPrice", {text("@strItemID", 20), text("@strLocationID", 10)}, [](Connection& c, ProcArgs& a) {
        // With no HMO price set, the in-patient selling price is used, and 0 when that is also
        // null.
        return c.query(QStringLiteral("SELECT COALESCE(HMOPrice, SellingPriceIn, 0) AS HMOPrice FROM tbInvent "
                                      "WHERE ItemID = ? AND LocationID = ?"),
                       {a[0], a[1]});
    });
    add("sp_Inv_GetVAPrice", {text("@strIDNum", 15), text("@strItemID", 20), text("@strLocationID", 10)},
        [](Connection& c, ProcArgs& a) {
            // Only the item and location, a[1] and a[2], are bound. The VA price falls back to
            // SellingPriceIn, then to 0.
            return c.query(QStringLiteral("SELECT COALESCE(VASellingPrice, SellingPriceIn, 0) AS VASellingPrice FROM tbInvent "
                                          "WHERE ItemID = ? AND LocationID = ?"),
                           {a[1], a[2]});
        });
    add("PharmaCSR_GetTorvenaPrice", {text("@strItemID", 20), text("@strLocationID", 10)}, [](Connection& c, ProcArgs& a) {
        // The same fallback applies: the stored price, else SellingPriceIn, else 0.
        return c.query(QStringLiteral("SELECT COALESCE(TorvenaPrice, SellingPriceIn, 0) AS TorvenaPrice FROM tbInvent "
                                      "WHERE ItemID = ? AND LocationID = ?"),
                       {a[0], a[1]});
    });

    add("Pharma_IssuedDate", {text("@strIDNum", 15), text("@strItemID", 20)}, [](Connection& c, ProcArgs& a) {
        // The bound values follow the placeholders: today's server day for DateToday, then patient
        // and item. SUBSTR keeps the first ten characters of the latest PH TransDate.
        return c.query(QStringLiteral("SELECT SUBSTR(MAX(TransDate), 1, 10) AS DateIssued, ? AS DateToday FROM tbInvStockCard "
                                      "WHERE IdNum = ? AND ItemID = ? AND SummaryCode = 'PH' HAVING COUNT(*) > 0"),
                       {day(c.serverNow()), a[0], a[1]});
    });
    // Counter row created at 1 for an employee who has none, so the first advance gives a usable number.
    add("UpdateChargeSlip_PerUser", {text("@strUserID", 10)}, [](Connection& c, ProcArgs& a) {
        // The first call stores 1 and each later call adds one, so 1 becomes 2. A null counter is
        // read as 1 and also becomes 2.
        c.execute(QStringLiteral("INSERT INTO tbChargeSlipTerminal (UserID, ChargeSlip) VALUES (?, 1) "
                                 "ON CONFLICT(UserID) DO UPDATE SET ChargeSlip = COALESCE(tbChargeSlipTerminal.ChargeSlip, 1) + 1"),
                  {a[0]});
        return Recordset();
    });
    add("sp_Pharma_Validate_Chargeslip", {text("@strChargeSlip", 30)}, [](Connection& c, ProcArgs& a) {
        // One row is answered when any stock-card line already carries this reference number. No
        // row means the number is unused there.
        return c.query(QStringLiteral("SELECT RefNum FROM tbInvStockCard WHERE RefNum = ? LIMIT 1"), {a[0]});
    });
    // One stock-card line. The item's on-hand at the location is its running balance: the row's Balance
    // is the on-hand after the line ("PH" issues take away, "PC" returns add back), and both change in
    // the caller's transaction.
    add("Drug_AddStockCard",
        {text("@strSummaryCode", 5),      text("@strHospNum", 15),       text("@strIdNum", 15),
         text("@strItemID", 20),          text("@TransDate", 30),        text("@strRevenueID", 5),
         text("@strRefNum", 30),          dbl("@fltQuantity"),           dbl("@fltQuantityRec"),
         dbl("@fltAmount"),               text("@strUserID", 10),        text("@strDosageID", 20),
         text("@strClinicID", 5),         text("@strItemType", 2),       text("@strRequestByID", 15),
         text("@strLocationID", 10),      text("@strTargetLocationID", 10), text("@strRoomID", 10),
         text("@strRemark", 100),         text("@strRequestNumber", 20), text("@strInOut", 1),
         integer("@intCommunication"),    integer("@intPostOrReturn"),   text("@strCreditMemoNum", 15),
         integer("@intDispenserCode"),    text("@strCashName", 100),     text("@strSequence", 30),
         datetime("@datReportDate"),      integer("@intShift"),          boolean("@bitSenior"),
         text("@strAcctNum", 15),         text("@strCashAddress", 150),  text("@strCashDoctor", 100),
         boolean("@DisCompute"),          text("@PackageID", 20),        text("@strDiscountRevenueID", 5),
         dbl("@fltDiscount"),             dbl("@fltVATAmount"),          dbl("@fltNetAmount"),
         dbl("@fltBilledDiscount")},
        [](Connection& c, ProcArgs& a) {
            // The on-hand change and the stock-card row share one transaction, which is committed
            // after both writes.
            db::Transaction t(c);
            const QString item = a.text(QStringLiteral("@strItemID")), location = a.text(QStringLiteral("@strLocationID"));
            const QString code = a.text(QStringLiteral("@strSummaryCode")).trimmed().toUpper();
            const double qty = a.number(QStringLiteral("@fltQuantity"));
            // PH takes the quantity away, PC adds it back, and any other code moves nothing. With
            // 20 on hand, a PH of 5 leaves 15. The code is trimmed and upper-cased first, so ' ph'
            // counts as PH.
            const double delta = code == QStringLiteral("PH") ? -qty : code == QStringLiteral("PC") ? qty : 0.0;
            // One statement: a first stock row written by two workstations at once waits for the other
            // instead of failing on the key.
            Recordset rs = c.query(QStringLiteral("INSERT INTO tbInvent (ItemID, LocationID, OnHand) VALUES (?, ?, ?) "
                                                  "ON CONFLICT (ItemID, LocationID) DO UPDATE SET OnHand = "
                                                  "COALESCE(tbInvent.OnHand, 0) + excluded.OnHand RETURNING OnHand"),
                                   {item, location, delta});
            // RETURNING gives the on-hand after this line. A new stock row starts at the delta
            // itself, so a first PH of 5 gives -5.
            const double balance = rs.number(QStringLiteral("OnHand"));
            // Values bind by position against the column list. a[4] goes through storedTime, and
            // a[27], the report date, goes through nullIfEmpty. balance fills the final Balance
            // column.
            c.execute(
                QStringLiteral(
                    "INSERT INTO tbInvStockCard (SummaryCode, HospNum, IdNum, ItemID, TransDate, RevenueID, RefNum, Quantity, "
                    "QuantityRec, Amount, UserID, DosageID, ClinicID, ItemType, RequestByID, LocationID, TargetLocationID, "
                    "RoomID, Remarks, RequestNumber, InOut, Communication, PostOrReturn, CreditMemoNum, DispenserCode, "
                    "CashName, Sequence, ReportDate, Shift, Senior, AcctNum, CashAddress, CashDoctor, DisCompute, PackageID, "
                    "DiscountRevenueID, Discount, VATAmount, NetAmount, BilledDiscount, Balance) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                    "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {a[0], a[1], a[2], a[3], storedTime(c, a[4]), a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12], a[13],
                 a[14], a[15], a[16], a[17], a[18], a[19], a[20], a[21], a[22], a[23], a[24], a[25], a[26],
                 nullIfEmpty(a[27]), a[28], a[29], a[30], a[31], a[32], a[33], a[34], a[35], a[36], a[37], a[38], a[39], balance});
            t.commit();
            return Recordset();
        });
    add("Pharma_GetGeneric", {text("@strItemID", 20)}, [](Connection& c, ProcArgs& a) {
        // The LEFT JOIN keeps an item that has no generic, so it answers an empty Generic rather
        // than no row.
        return c.query(QStringLiteral("SELECT COALESCE(g.GenericName, '') AS Generic FROM tbInvMaster m "
                                      "LEFT JOIN tbForGeneric g ON g.GenericID = m.GenericID WHERE m.ItemID = ?"),
                       {a[0]});
    });
    add("Drug_MiniInfo", {text("@strItemID", 20), text("@strLocationID", 10)}, [](Connection& c, ProcArgs& a) {
        // The location is bound first and the item second, the order of the placeholders. The
        // inner join gives no row for an item without stock at that location. MarkUpAmount is the
        // out-patient price minus average cost, so 15 and 10 give 5. Status is 0 for active or
        // null and 1 otherwise.
        return c.query(QStringLiteral(
                           "SELECT COALESCE(m.ItemName, '') AS \"Drug Name\", COALESCE(m.ItemDesc, '') AS Description, "
                           "COALESCE(i.OnHand, 0) AS Stock, COALESCE(i.SellingPriceIn, 0) AS \"IP Price\", "
                           "COALESCE(i.SellingPriceOut, 0) AS \"OP Price\", COALESCE(m.ItemClassificationID, '') AS ClassID, "
                           "COALESCE(m.isSeniorDiscounted, 0) AS Discounted, COALESCE(i.AverageCost, 0) AS UnitCost, "
                           "COALESCE(i.SellingPriceOut, 0) - COALESCE(i.AverageCost, 0) AS MarkUpAmount, "
                           "CASE WHEN COALESCE(m.Status, 'A') = 'A' THEN 0 ELSE 1 END AS Status "
                           "FROM tbInvMaster m JOIN tbInvent i ON i.ItemID = m.ItemID AND i.LocationID = ? WHERE m.ItemID = ?"),
                       {a[1], a[0]});
    });
}

}  // namespace rv::database::procedures
