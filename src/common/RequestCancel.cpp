#include "common/RequestCancel.h"
#include "common/EmployeeCharges.h"
#include "common/clsPharmaSwitches.h"
#include "common/mdlMain.h"
#include "platform/Vb.h"
#include "platform/db/Connection.h"

namespace rv {

void CancelNursingRequest(const QString& idNum, const QString& revenueId, const QString& itemId, const QString& employeeCode,
                          qint16 option, const QString& requestNumber) {
    auto& c = SessionConnection();
    // The request number limits the cancel to the request being served: without it every pending
    // line of the item for the patient, at any station, would go.
    if (mdlMain.gPharmaSwitches->IsBrantleHospital() || !vb::Trim(requestNumber).isEmpty())
        c.call(QStringLiteral("Pharma_CancelNursingRequest"), {idNum, revenueId, itemId, employeeCode, requestNumber, option});
    else
        c.call(QStringLiteral("Pharma_CancelNursingRequest"), {idNum, revenueId, itemId, employeeCode});
}

void SaveCancelRemarks(const CancelRemarks& r) {
    SessionConnection().call(QStringLiteral("spPharma_CancelRemarks"),
                             {r.HospNum, r.IdNum, r.PatientType, r.ItemID, r.Quantity, QVariant::fromValue(r.Amount), r.DosageFrequency, r.RevenueID,
                              r.DoctorID, r.EmployeeCode, r.RequestNumber, r.ChargeSlip, r.Remarks, r.CancelRemarks});
}

// The embedded database serves one workstation through one connection per hospital, so the line
// joins whatever the session has open and lands with it.
void SaveBillingDiscount(const QString& connectionString, const QString& idNum, const QString& hospNum, const QString& refNum,
                         const QString& revenueId, Currency amount, const QString& employeeCode, const QString& roomId) {
    auto c = db::Connection::open(connectionString);
    SaveBillingDiscountLine(*c, idNum, hospNum, refNum, revenueId, amount, employeeCode, roomId);
}

}  // namespace rv
