/*
 * Looks up one item at one location through Drug_MiniInfo and copies the first row's names, stock,
 * prices, cost, mark-up and flags into the summary.
 */
#include "common/clsDrugInfo.h"
#include "common/mdlMain.h"
#include "platform/AppError.h"
#include "platform/Vb.h"
#include "platform/db/Connection.h"

namespace rv {

bool clsDrugInfo::Search(const QString& itemId, const QString& locationId) {
    try {
        const db::Recordset rs = SessionConnection().call(QStringLiteral("Drug_MiniInfo"), {itemId, locationId});
        if (rs.empty()) return false;
        DrugName = rs.text(QStringLiteral("Drug Name"));
        Description = rs.text(QStringLiteral("Description"));
        StockOnHand = rs.number(QStringLiteral("Stock"));
        SellingPriceIn = rs.number(QStringLiteral("IP Price"));
        SellingPriceOut = rs.number(QStringLiteral("OP Price"));
        Classification = rs.text(QStringLiteral("ClassID"));
        Discounted = rs.flag(QStringLiteral("Discounted"));
        UnitCost = rs.number(QStringLiteral("UnitCost"));
        MarkUpAmount = rs.number(QStringLiteral("MarkUpAmount"));
        // A set Status flag marks the item inactive, so Active is its negation.
        Active = !rs.flag(QStringLiteral("Status"));
        return true;
    } catch (const AppError& e) {
        throw AppError(e.Number, QStringLiteral("clsDrugInfo.Search"), e.Description);
    } catch (const std::exception& e) {
        throw AppError(kReRaiseNumber, QStringLiteral("clsDrugInfo.Search"), describe(e));
    }
}

}  // namespace rv
