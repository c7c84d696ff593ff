#pragma once
#include "platform/db/Recordset.h"
#include <QString>

namespace rv {

// What the take-home, refill and prescription-reprint windows read and write of the station's lines.

// The pending take-home lines of an admission (homeMed) or its pending prescription lines: "Drug Code",
// "Dosage", "Quantity" (what is still to be issued), "Issued", "Remarks", "RequestNumber",
// "clsCurrentUser", "Request Date", "Amount", "Barcode", "TargetLocationID", in the station's order.
db::Recordset ListPendingPrescription(const QString& idNum, bool homeMed);

// Records a posted take-home line on its own station line (the admission and the line's request
// number): the slip in ReferenceNum, the issued quantity added, and 'P' once the whole quantity is issued.
// Raises when the line is no longer pending, so one line is never issued twice.
void StampHomeMedLine(const QString& idNum, const QString& requestNumber, const QString& itemId, const QString& slip,
                      double issued);
// Closes a cancelled take-home line ('X').
void CancelHomeMedLine(const QString& idNum, const QString& requestNumber, const QString& itemId,
                       const QString& employeeCode);

// The refill lines of an out-patient's request: of one doctor and status (the refill window), or of a
// status "C" (complete) or "R" (revoked) for the refill list (doctorId empty).
db::Recordset ListRefill(const QString& idNum, const QString& status, const QString& doctorId);
// Adds a refill to its request line and closes the line once its whole quantity is dispensed; raises when
// the line is no longer open or the refill would pass the requested quantity.
void PostRefillLine(const QString& idNum, const QString& requestNumber, const QString& itemId, double refill);
// Revokes a refill line removed in the window.
void RevokeRefillLine(const QString& idNum, const QString& requestNumber, const QString& itemId,
                      const QString& employeeCode);

// The out-patients whose prescriptions were saved on a day (date "mm-dd-yyyy"), by name or saved date.
db::Recordset PatientListSaved(const QString& lastName, bool byName, bool olderFirst, const QString& date);
// The items of one saved prescription.
db::Recordset GetPrescriptionSaved(const QString& patientId, const QString& doctorIds, const QString& refNos);

}  // namespace rv
