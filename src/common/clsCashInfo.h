#pragma once
#include "platform/db/Recordset.h"
#include <QString>

namespace rv {

// The cash side's list loads and small look-ups. The session's one instance is mdlMain.gCashInfo.
class clsCashInfo {
public:
    const db::Recordset& LoadPharmaPaidAssessment(int option, const QString& search);
    const db::Recordset& LoadPharmaPaidAssessmentItems(const QString& key);
    const db::Recordset& LoadPharmaAssessment(int option, const QString& search);
    const db::Recordset& LoadPharmaPrescription(int option, int homeMedicine);
    // Shows "Request has been revoked." or, on failure, "Error in Saving. "; answers whether it worked,
    // so the caller logs a revoke only when there was one.
    bool Revoke_Assessment(const QString& assessmentNumber);
    bool GetHospitalInfo();
    QString ServerDate, HospitalName, HospitalAddress;
    void Update_CashCommunication(const QString& refNum);
    QString GetCashAdmNum(const QString& refNum);

private:
    db::Recordset list_;  // the one list every load hands out
};

}  // namespace rv
