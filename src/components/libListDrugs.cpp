/*
 * Drives the drug picker. The ShowList overloads set the location and generic filters, run the
 * shared picker, which reads query() for its SQL, and then clear the filters so the next plain
 * call is unfiltered.
 */
#include "components/libListDrugs.h"

namespace rv::libListDrugs {

QString clsListDrugs::ShowList(const QString& start, const QString& locationId) {
    location_ = locationId;
    const QString code = clsPicker::ShowList(start);
    // Cleared after the dialog, so a later plain ShowList falls back to the fixed location id
    // "20".
    location_.clear();
    return code;
}

QString clsListDrugs::ShowGenericList(const QString& genericId, const QString& start, const QString& locationId) {
    generic_ = genericId.trimmed();
    const QString code = ShowList(start, locationId);
    // ShowList clears the location and this clears the generic, so each filter lasts for one
    // dialog only.
    generic_.clear();
    return code;
}

// The left join shows stock 0 for items with no inventory row at the location; items with a Null
// status count as active.
PickListQuery clsListDrugs::query() const {
    // The location and the generic go in first; the patterns follow.
    PickListQuery q{QStringLiteral("Drug List"),
                     QStringLiteral("SELECT m.ItemID, m.ItemName, m.ItemDesc, COALESCE(i.OnHand, 0) "
                       "FROM tbInvMaster m "
                       "LEFT JOIN tbInvent i ON i.ItemID = m.ItemID AND i.LocationID = ? "
                       "WHERE COALESCE(m.Status, 'A') NOT IN ('I', '1') AND (COALESCE(?, '') = '' OR m.GenericID = ?) AND (m.ItemID LIKE ? ESCAPE '\\' OR m.ItemName LIKE ? ESCAPE '\\' OR m.Barcode LIKE ? ESCAPE '\\') "
                       "ORDER BY m.ItemName LIMIT 1000"),
            {QStringLiteral("Code"), QStringLiteral("Product Name"), QStringLiteral("Description"), QStringLiteral("Stock")}, {1000, 3000, 3000, 900},
            {location_.isEmpty() ? QStringLiteral("20") : location_, generic_, generic_},
            3};  // code, name, barcode
    return q;
}

}  // namespace rv::libListDrugs
