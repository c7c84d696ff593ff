// Our procedures of the cash assessment's satellites: default rates, sales invoices, surcharges, cards.
#include "database/procedures/PostingHelpers.h"

namespace rv::database::procedures {

namespace {

// Shared head of the invoice list and search. The trailing space lets each caller append its WHERE
// clause directly, and the quoted aliases give columns with spaces in their names.
const char* const kInvoiceColumns =
    "SELECT SINumber AS \"SI Number\", COALESCE(Payee, '') AS Payee, Amount, Discount, TransDate AS \"Transaction Date\" "
    "FROM tbInvSalesInvoice ";

}  // namespace

// Each add pairs a procedure name and its declared parameters with a handler, which reads the
// arguments by position in that declared order.
void registerCashAdminProcedures() {
    // Keeps exactly one row of default rates.
    add("Pharma_InsertDiscountType", {text("@Cash", 10), text("@Employee", 10), text("@SeniorCitizen", 10), text("@VAT", 10)},
        [](Connection& c, ProcArgs& a) {
            db::Transaction t(c);
            c.execute(QStringLiteral("DELETE FROM tbPharmaDiscountType"));
            c.execute(QStringLiteral("INSERT INTO tbPharmaDiscountType (Cash, Employee, SeniorCitizen, VAT) VALUES (?, ?, ?, ?)"),
                      {a[0].toString().toDouble(), a[1].toString().toDouble(), a[2].toString().toDouble(), a[3].toString().toDouble()});
            t.commit();
            return Recordset();
        });

    // The cashier's last used sales-invoice number; 0 for a cashier who never saved one.
    add("sp_Inv_Get_Sequence_Num", {text("@EmployeeCode", 20)}, [](Connection& c, ProcArgs& a) {
        // MAX over no rows still returns one NULL row, so COALESCE makes this always answer a
        // single row, 0 for an unknown cashier.
        return c.query(QStringLiteral("SELECT COALESCE(MAX(SequenceNumber), 0) AS SequenceNumber FROM tbInvSISequence WHERE EmployeeCode = ?"),
                       {a[0]});
    });
    add("sp_Inv_Save_Update_Sequence_Num", {text("@EmployeeCode", 20), text("@SequenceNumber", 20)}, [](Connection& c, ProcArgs& a) {
        // Upserts one row per EmployeeCode, so ON CONFLICT needs a unique key on that column. A
        // sequence of " 42 " is trimmed to 42; text that is not a number stores 0.
        c.execute(QStringLiteral("INSERT INTO tbInvSISequence (EmployeeCode, SequenceNumber) VALUES (?, ?) "
                                 "ON CONFLICT (EmployeeCode) DO UPDATE SET SequenceNumber = excluded.SequenceNumber"),
                  {a[0], a[1].toString().trimmed().toLongLong()});
        return Recordset();
    });
    add("sp_Inv_SI_Save",
        {text("@SINumber", 20), money("@Amount"), money("@Discount"), text("@Payee", 100), text("@UserID", 20), text("@TransDate", 30),
         text("@DiscountType", 10), money("@Refund")},
        [](Connection& c, ProcArgs& a) {
            // The transaction date is the caller's value passed through storedTime. Cancels and
            // surcharges stamp the server's clock instead.
            c.execute(QStringLiteral("INSERT INTO tbInvSalesInvoice (SINumber, Amount, Discount, Payee, UserID, TransDate, DiscountType, Refund) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                      {a[0], a[1], a[2], a[3], a[4], storedTime(c, a[5]), a[6], a[7]});
            return Recordset();
        });
    // Invoices not cancelled: the cashier's own, or those whose number or payee matches.
    add("sp_Inv_SI_List", {text("@EmployeeCode", 20)}, [](Connection& c, ProcArgs& a) {
        // Newest first; invoices saved at the same moment fall back to the higher number first.
        return c.query(QString::fromLatin1(kInvoiceColumns) + QStringLiteral("WHERE UserID = ? AND Cancelled = 0 ORDER BY TransDate DESC, SINumber DESC"),
                       {a[0]});
    });
    add("sp_Inv_SI_Search", {text("@Search", 60)}, [](Connection& c, ProcArgs& a) {
        // One pattern is tested against both the number and the payee. Unlike the list, the search
        // is not limited to one cashier.
        const QString pattern = db::likeContains(a[0].toString().trimmed());
        return c.query(QString::fromLatin1(kInvoiceColumns) +
                           QStringLiteral("WHERE Cancelled = 0 AND (SINumber LIKE ? ESCAPE '\\' OR Payee LIKE ? ESCAPE '\\') "
                                          "ORDER BY TransDate DESC, SINumber DESC"),
                       {pattern, pattern});
    });
    // The invoice's sold items, from its stock-card rows (reversals have a negative quantity).
    add("sp_Inv_SI_Get_Details", {text("@SINumber", 20)}, [](Connection& c, ProcArgs& a) {
        // Quantity > 0 drops the reversal rows. The LEFT JOIN keeps an item missing from the item
        // master and shows its ItemID as the description.
        return c.query(QStringLiteral("SELECT s.ItemID AS \"Item ID\", COALESCE(m.ItemName, s.ItemID) AS \"Item Description\", s.Quantity, "
                                      "s.Amount, COALESCE(s.Discount, 0) AS Discount FROM tbInvStockCard s "
                                      "LEFT JOIN tbInvMaster m ON m.ItemID = s.ItemID WHERE s.RefNum = ? AND s.Quantity > 0 "
                                      "ORDER BY s.SequenceNumber"),
                       {a[0]});
    });
    add("sp_Inv_SI_Cancel", {text("@SINumber", 20), text("@UserID", 20)}, [](Connection& c, ProcArgs& a) {
        // Stamps the server's time, not the workstation's. An unknown invoice number matches no
        // row and changes nothing, without an error.
        c.execute(QStringLiteral("UPDATE tbInvSalesInvoice SET Cancelled = 1, CancelledBy = ?, CancelledDate = ? WHERE SINumber = ?"),
                  {a[1], vb::toIso(c.serverNow()), a[0]});
        return Recordset();
    });

    // A surcharge is an unpaid cashier line under its slip number.
    add("sp_Pharma_SaveSurcharge", {text("@RefNum", 20), text("@ItemsPrice", 20), text("@Percent", 10), text("@Amount", 20), text("@UserID", 20)},
        [](Connection& c, ProcArgs& a) {
            // Arguments map out of declared order: @Amount (a[3]) goes to Amount, @ItemsPrice
            // (a[1]) to UnitPrice and @Percent (a[2]) to DiscountRate. RevenueID 'SU' is what the
            // surcharge search filters on, and an empty ORNumber leaves the line unpaid.
            c.execute(QStringLiteral("INSERT INTO BILLING..tbCashAssessment (RefNum, Name, ItemID, RevenueID, Quantity, Amount, UnitPrice, "
                                     "DiscountRate, UserID, IDNum, HospNum, TransDate) VALUES (?, 'SURCHARGE', 'SURCHARGE', 'SU', 1, ?, ?, ?, ?, "
                                     "'CASH', 'CASH', ?)"),
                      {a[0], a[3], a[1], a[2], a[4], vb::toIso(c.serverNow())});
            return Recordset();
        });
    // Column 2 (the second field) is the slip number.
    add("sp_Pharma_SearchSurcharge", {text("@Status", 1), text("@Search", 30)}, [](Connection& c, ProcArgs& a) {
        const QString status = a[0].toString().trimmed();
        // "R" lists lines with RecordStatus R, "1" lists paid lines (ORNumber set), and any other
        // status, empty included, lists unpaid lines. COALESCE lets a NULL RecordStatus count as
        // not R.
        QString where = status == QLatin1String("R")   ? QStringLiteral("RecordStatus = 'R'")
                        : status == QLatin1String("1") ? QStringLiteral("ORNumber IS NOT NULL AND COALESCE(RecordStatus, '') <> 'R'")
                                                       : QStringLiteral("ORNumber IS NULL AND COALESCE(RecordStatus, '') <> 'R'");
        // The prefix is matched against either the slip number or the OR number, with a missing OR
        // number compared as empty.
        const QString pattern = db::likePrefix(a[1].toString().trimmed());
        return c.query(QStringLiteral("SELECT TransDate AS \"Date\", RefNum AS \"Chargeslip\", COALESCE(ORNumber, '') AS \"ORNumber\", "
                                      "UnitPrice AS \"Items Price\", DiscountRate AS \"Surcharge %\", Amount, UserID AS \"Encoder\" "
                                      "FROM BILLING..tbCashAssessment WHERE RevenueID = 'SU' AND ") +
                           where + QStringLiteral(" AND (RefNum LIKE ? ESCAPE '\\' OR COALESCE(ORNumber, '') LIKE ? ESCAPE '\\') "
                                                  "ORDER BY TransDate DESC, LineID DESC"),
                       {pattern, pattern});
    });

    add("sp_Pharma_LoadCardMaster", {text("@CardNum", 20)}, [](Connection& c, ProcArgs& a) {
        // The LEFT JOIN still returns a card whose type has no row in the type table; CardType is
        // then NULL.
        return c.query(QStringLiteral("SELECT m.CardNum, m.LastName, m.FirstName, m.MiddleName, m.CardTypeID, t.CardTypeName AS CardType, "
                                      "m.ExpiryDate FROM tbPharmaCardMaster m LEFT JOIN tbPharmaCardType t ON t.CardTypeID = m.CardTypeID "
                                      "WHERE m.CardNum = ?"),
                       {a[0]});
    });
    add("sp_Pharma_SaveCardMaster",
        {text("@CardNum", 20), text("@LastName", 50), text("@FirstName", 50), text("@MiddleName", 50), text("@CardTypeID", 10),
         text("@ExpiryDate", 30)},
        [](Connection& c, ProcArgs& a) {
            // An expiry that does not parse to a valid time is stored as NULL. A valid one keeps
            // only its date, so a value at 14:00 on some day is stored as that day alone.
            const QDateTime expiry = vb::fromDbValue(a[5]);
            // A new card starts with Status 'A'. An update leaves Status as it was. CardTypeID is
            // stored as an integer, so text that is not a number becomes 0.
            c.execute(QStringLiteral("INSERT INTO tbPharmaCardMaster (CardNum, LastName, FirstName, MiddleName, CardTypeID, ExpiryDate, Status) "
                                     "VALUES (?, ?, ?, ?, ?, ?, 'A') ON CONFLICT (CardNum) DO UPDATE SET LastName = excluded.LastName, "
                                     "FirstName = excluded.FirstName, MiddleName = excluded.MiddleName, CardTypeID = excluded.CardTypeID, "
                                     "ExpiryDate = excluded.ExpiryDate"),
                      {a[0], a[1], a[2], a[3], a[4].toString().trimmed().toLongLong(),
                       expiry.isValid() ? QVariant(expiry.date().toString(Qt::ISODate)) : QVariant()});
            return Recordset();
        });
}

}  // namespace rv::database::procedures
