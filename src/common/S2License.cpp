/*
 * Decides whether a grid of item lines may be saved for a doctor. Each item's inventory
 * classification is matched against the regulated-drug names. The doctor's S2 number and expiry
 * are checked against the server clock.
 */
#include "common/S2License.h"
#include "common/mdlMain.h"
#include "platform/FlexGrid.h"
#include "platform/Vb.h"
#include "platform/db/Connection.h"

namespace rv {

bool ValidateS2License(const QString& doctorId, const FlexGrid& grid, int itemColumn) {
    const int last = grid.Rows() - 1;
    for (int row = 1; row <= last; ++row) {
        const QString item = grid.TextMatrix(row, itemColumn);
        if (item.isEmpty()) continue;
        if (IsRegulatedDrug(item)) return HasValidS2Number(doctorId);
    }
    // Reached when no line holds a regulated item, including a grid with only its header row, so
    // no licence is needed.
    return true;
}

bool IsRegulatedDrug(const QString& itemId) {
    // An item matching either classification name pattern counts as regulated. An item missing
    // from tbinvmaster joins nothing and so reads as not regulated.
    return !SessionConnection()
                .query(QStringLiteral("SELECT b.* FROM tbinvmaster a INNER JOIN tbinvclassification b "
                                      "ON a.itemclassificationid = b.itemclassificationid WHERE a.itemid = ? AND "
                                      "(b.itemclassificationname LIKE '%Dangerous Drug%' OR b.itemclassificationname LIKE '%REGULATED DRUGS%')"),
                       {itemId})
                .empty();
}

bool HasValidS2Number(const QString& doctorId) {
    auto& c = SessionConnection();
    // The expiry must be strictly later than the server's clock, not the workstation's. A null or
    // empty s2number fails through the COALESCE.
    return !c.query(QStringLiteral("SELECT DoctorID FROM build_file..tbcodoctor WHERE doctorid = ? AND COALESCE(s2number, '') <> '' "
                                   "AND s2expiry > ?"),
                    {doctorId, vb::toIso(c.serverNow())})
                .empty();
}

}  // namespace rv
