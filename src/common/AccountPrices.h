#pragma once
#include "platform/Currency.h"
#include <QString>

namespace rv {

// Price lists of their own for HMO members, "VA" patients and Torvena patients. Prices come back
// rounded to two decimals.
QString GetHMOClass(const QString& idNum);  // "HMO" for an HMO member, else ""
// A numeric patient id is an admission number, any other an out-patient number.
Currency GetHMOPrice(const QString& itemId, const QString& idNum, const QString& locationId);
bool IsVAPatient(const QString& idNum);
Currency GetVAPrice(const QString& idNum, const QString& itemId, const QString& locationId);
bool IsTorvenaPatient(const QString& idNum);
Currency GetTorvenaPrice(const QString& itemId, const QString& locationId);

}  // namespace rv
