#pragma once
#include "platform/Currency.h"
#include "platform/db/Recordset.h"
#include <QString>

namespace rv {

// What the in-patient request window reads about a station's request and its items. None writes.

// One item at a stock location as the request window prices and issues it (the drug component's
// answer, copied so that the window keeps the item it looked up).
struct RequestItem {
    bool found = false;
    QString DrugCode, DrugName, Description, GenericName, Barcode;
    bool inactive = false;  // the item master or its stock row marks it inactive
    double StockOnHand = 0;
    Currency SellingPriceIn, SellingPriceOut, AverageCost;
    double RateA = 0, RateB = 0, MarkupIn = 0;
};
namespace libDrug {
class DrugObject;
}
// The item the drug component's last search found, copied out (found is left false).
RequestItem RequestItemOf(libDrug::DrugObject& drug);

// The patient's initials; "" when the admission is unknown.
QString PatientInitials(const QString& idNum);
struct PatientTags {
    bool PatientsMed = false, VIP = false;
};
PatientTags GetPatientTags(const QString& idNum);
// The four captions of the antibiotic colour legend; empty texts when the hospital keeps none.
struct ColorCoding {
    bool found = false;
    QString Red, Blue, Green, Orange;
};
ColorCoding GetColorCoding();
bool IsMedicareItem(const QString& itemId);

// What a medicine label prints of an item; found is false when the item is not on file.
struct LabelItem {
    bool found = false;
    QString Barcode, ItemName, ItemDesc;
};
LabelItem GetLabelItem(const QString& itemId);
// Keeps the QR picture of a line's barcode for the slip's barcode report.
void StoreQRPicture(const QString& itemId, const QString& itemName, const QString& barcode, const QString& chargeSlip,
                    const QByteArray& picture);
// Records the slip that served a request line as its reference (and, where the hospital keeps it, when it
// was saved); part of the posting of the slip.
void SetRequestReference(const QString& idNum, const QString& itemAsRequested, const QString& slip, bool stampSavedDate);
// The patient's prescription: PatientName, isHomeMeds, DoctorID, refnum; no row when there is none. With
// homeMeds, the patient's take-home list first.
db::Recordset DocPrescription(const QString& idNum, const QString& doctorCode, bool homeMeds = false);

}  // namespace rv
