#pragma once
#include "platform/db/Recordset.h"
#include "platform/Currency.h"
#include <QString>

namespace rv {

// Staging of printed documents. Every clear and write is limited to one owner key (the employee code,
// or the workstation's host id on the request-serving and prescription print paths), patient and slip.

// Empties the charge-print (or preview) rows of the owner, patient and slip. Handles its own errors:
// the "Application Error" box, then the program ends.
void ClearChargePrint(const QString& ownerKey, const QString& idNum, const QString& refNum, bool usePreview);

// One printed line of a charge slip, in the staging procedure's argument order.
struct ChargePrintLine {
    QString OwnerKey, RefNum, Description, Quantity;  // quantity as typed: read with ToNumber
    Currency Amount;
    QString IdNum, ItemID;
    Currency UnitPrice, Discount;
    QString DiscountType, Dosage, Nurse, SCNumber;
    double DiscountPercentage = 0;
    bool IsVATExempt = false;
    qint16 MDRP = 0;  // 1 marks an MDRP line
    QString SCPWDID, S2ID;
    Currency TaxableAmount, VATAmount, OrigUnitPrice, NetAmount;
};
void PostChargeLine(const ChargePrintLine& line);

// One line of the preview staging.
struct ChargeLineDump {
    QString OwnerKey, RefNum, Description;
    double Quantity = 0;
    Currency Amount;
    QString IdNum, ItemID;
    Currency UnitPrice, Discount;
    double DiscountPercentage = 0;
    QString Dosage, Nurse, SCNumber;
};
void PostChargeLineDump(const ChargeLineDump& line);

void EraseCreditMemo(const QString& ownerKey, const QString& idNum, const QString& creditMemo);
void AppendCreditMemo(const QString& ownerKey, const QString& creditMemo, const QString& description, double quantity,
                      Currency amount, const QString& chargeSlip, qint16 quantityIssued, const QString& idNum);
// Re-raises with source "mdlMain.DeleteCashPrint".
void DeleteCashPrint(const QString& ownerKey);

// Checks before charging. OkeyCharge shows a failure's description and answers False.
bool OkeyCharge(const QString& idNum);
bool OkeyChargeOPD(const QString& idNum);
bool IsIssuedToday(const QString& idNum, const QString& itemId);
// A unit-dose order discontinued: marked at the station and at the pharmacy (inside the caller's transaction).
void DiscontinueUnitDose(const QString& admission, const QString& itemId);
// When and by whom a unit-dose order was discontinued (DiscDate, clsCurrentUser); no row when unknown.
db::Recordset UnitDoseDiscontinueInfo(const QString& admission, const QString& itemId);

}  // namespace rv
