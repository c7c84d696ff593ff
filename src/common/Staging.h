#pragma once
#include <QString>

namespace rv {

// Staging of printed documents. Every clear and write is limited to one owner key (the employee code,
// or the workstation's host id on the request-serving and prescription print paths), patient and slip.

// Empties the charge-print (or preview) rows of the owner, patient and slip. Handles its own errors:
// the "Application Error" box, then the program ends.
void ClearChargePrint(const QString& ownerKey, const QString& idNum, const QString& refNum, bool usePreview);

// One line of a charge slip, in the staging procedure's argument order.
struct ChargeLine {
    QString OwnerKey, RefNum, Description, Quantity;  // quantity as typed: read with ToNumber
    double Amount = 0;
    QString IdNum, ItemID;
    double UnitPrice = 0, Discount = 0;
    QString DiscountType, Dosage, Nurse, SCNumber;
    double DiscountPercentage = 0;
    bool IsVATExempt = false;
    qint16 MDRP = 0;  // 1 marks an MDRP line
    QString SCPWDID, S2ID;
    double TaxableAmount = 0, VATAmount = 0, OrigUnitPrice = 0, NetAmount = 0;
};
void PostChargeLine(const ChargeLine& line);

// One line of the preview staging.
struct ChargeLineDump {
    QString OwnerKey, RefNum, Description;
    double Quantity = 0, Amount = 0;
    QString IdNum, ItemID;
    double UnitPrice = 0, Discount = 0, DiscountPercentage = 0;
    QString Dosage, Nurse, SCNumber;
};
void PostChargeLineDump(const ChargeLineDump& line);

void EraseCreditMemo(const QString& ownerKey, const QString& idNum, const QString& creditMemo);
void AppendCreditMemo(const QString& ownerKey, const QString& creditMemo, const QString& description, double quantity,
                      double amount, const QString& chargeSlip, qint16 quantityIssued, const QString& idNum);
// Re-raises with source "mdlMain.DeleteCashPrint".
void DeleteCashPrint(const QString& ownerKey);

// Checks before charging. OkeyCharge shows a failure's description and answers False.
bool OkeyCharge(const QString& idNum);
bool OkeyChargeOPD(const QString& idNum);
bool IsIssuedToday(const QString& idNum, const QString& itemId);

}  // namespace rv
