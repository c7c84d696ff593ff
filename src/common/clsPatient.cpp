/*
 * Reads the patient master record and runs two admission checks on the session connection, letting
 * database errors reach the caller.
 */
#include "common/clsPatient.h"
#include "common/mdlMain.h"
#include "platform/db/Connection.h"

namespace rv {

bool clsPatient::Search(const QString& hospNum) {
    // Only the first row is read, and only when the procedure returns one.
    const db::Recordset rs = SessionConnection().call(QStringLiteral("Pharma_MasterPatientInfo"), {hospNum});
    if (rs.empty()) return false;
    PatientName = rs.text(QStringLiteral("PatientName"));
    HospitalNumber = rs.text(QStringLiteral("HospNum"));
    Sex = rs.text(QStringLiteral("Sex"));
    Age = rs.text(QStringLiteral("Age"));
    MasterAccountCode = rs.text(QStringLiteral("MasterAccountCode"));
    MasterAccountName = rs.text(QStringLiteral("MasterAccountName"));
    return true;
}

bool clsPatient::checkPatientCMPendingRequest(const QString& idNum) {
    // True when any row matches. The COALESCE and the text cast count both a Null and a 0 isPosted
    // as not posted.
    return !SessionConnection()
                .query(QStringLiteral("SELECT isPosted, ChargeSlip, HospNum, IdNum FROM tbPharmaCommunication WHERE IDNum = ? "
                                      "AND CAST(COALESCE(isPosted, 0) AS TEXT) IN ('0', '') AND RevenueID = 'PC' "
                                      "AND COALESCE(RecordStatus, '') = ''"),
                       {idNum})
                .empty();
}

bool clsPatient::isBilled(const QString& idNum) {
    const db::Recordset rs =
        SessionConnection().query(QStringLiteral("SELECT IDNum, BillingDate FROM PATIENT_DATA..tbPatient WHERE IDNum = ?"), {idNum});
    // A missing admission and one with a Null billing date both answer false.
    return !rs.empty() && !rs.value(QStringLiteral("BillingDate")).isNull();
}

}  // namespace rv
