#pragma once
#include "platform/Currency.h"
#include "platform/db/Recordset.h"
#include <QString>

namespace rv {

// What the entry windows ask about an item while a line is entered or priced. None writes.
QString GetBrandName(const QString& itemId);
QString GetItemNameDesc(const QString& itemId);
QString GetUnitOfMeasure(const QString& itemId);
Currency GetMDRPDrugPrice(const QString& itemId);
int IsMDRP(const QString& itemId);
bool IsSeniorDiscounted(const QString& itemId);
bool IsVATExempt(const QString& itemId);
Currency GetFixedEmp(const QString& itemId);
Currency GetFixedPrice(const QString& itemId);
Currency GetFixedCharge(const QString& itemId);
// A Windows colour number as decimal text for the item's antibiotic class; "" for none.
QString GetAntibioticClassColor(const QString& itemId);
// At the current dispensing location.
Currency GetGSISAmount(const QString& itemId);

// The item a scanned barcode or a chosen generic stands for; the text itself when none matches.
QString GetItemIDByBarcode(const QString& text);
QString GetItemIDByGeneric(const QString& genericId);
bool IsDuplicateBarcode(const QString& itemId, const QString& labelText);

// 1 senior citizen, 2 cash employee, 3 cash employee (second rate); any other kind raises.
double GetDiscountPercentage(int kind);
double GetDiscountInfo(const QString& cardNum, const QString& itemId, const QString& cardTypeId);
double CountPurchasedItem(const QString& cardNum, const QString& itemId, const QString& cardTypeId);
QString GetActualAmount(const QString& chargeSlip, const QString& itemId);

// Active items of the item master for the product search: a numeric text finds the item with exactly that
// code, any other text the names that begin with it (upper case); an empty text lists all. With a
// location, only the items carried and active there. Columns: Code, Product Name, Description,
// Supplier, Status, Packing, ItemClassificationName.
db::Recordset SearchItemMaster(const QString& text, const QString& locationCode);
// The regulated (dangerous) drugs carried at the main pharmacy: all of them, the one with exactly a
// numeric code, or those whose name contains a text. Columns: ItemID, ItemName, ItemDesc.
db::Recordset FindRegulatedDrugs(const QString& filter);

// The text of the regulated-drug item query at the main pharmacy: the item master is "b" and the text
// ends in a condition, so callers append " AND ..." (with bound values) and an order.
QString GetPDEASQL();

}  // namespace rv
