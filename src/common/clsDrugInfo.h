#pragma once
#include <QString>

namespace rv {

// A short summary of one item at one stock location (the pharmacy cash sale's item look-up).
class clsDrugInfo {
public:
    double MarkUpAmount = 0, UnitCost = 0;
    bool Discounted = false;
    QString Classification, DrugName, Description;
    double StockOnHand = 0, SellingPriceIn = 0, SellingPriceOut = 0;
    // Fills the summary from the first row; an item not returned leaves it as it was. Errors are
    // re-raised with the source "clsDrugInfo.Search".
    bool Search(const QString& itemId, const QString& locationId);
    bool Active = false;
};

}  // namespace rv
