#pragma once
#include "platform/Currency.h"
#include <QString>

namespace rv {

// Cancels a nursing-station request line of one request (its request number); with no request number
// every pending line of the item for the patient.
void CancelNursingRequest(const QString& idNum, const QString& revenueId, const QString& itemId, const QString& employeeCode,
                          qint16 option, const QString& requestNumber);

// The remarks of a cancelled request line.
struct CancelRemarks {
    QString HospNum, IdNum, PatientType, ItemID;
    double Quantity = 0;
    Currency Amount;
    QString DosageFrequency, RevenueID, DoctorID, EmployeeCode, RequestNumber, ChargeSlip, Remarks, CancelRemarks;
};
void SaveCancelRemarks(const CancelRemarks& r);

// The discount line of an employee charge in the billing database. The patient type is "I" for a
// numeric (admission) id, else "O".
void SaveBillingDiscount(const QString& connectionString, const QString& idNum, const QString& hospNum, const QString& refNum,
                         const QString& revenueId, Currency amount, const QString& employeeCode, const QString& roomId);

}  // namespace rv
