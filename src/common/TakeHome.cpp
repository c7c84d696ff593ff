/*
 * Reads and updates the nursing station's take-home and refill lines, and lists saved out-patient
 * prescriptions for reprinting. The posting updates carry their guards in the WHERE clause. A line
 * already closed, or a quantity that would overfill it, matches no row, and the function then
 * raises instead of silently posting nothing. The cancel and revoke updates use the same
 * open-status guard but raise nothing when no row matches. Keys are trimmed before use, so stray
 * spaces do not miss rows.
 */
#include "common/TakeHome.h"
#include "common/mdlMain.h"
#include "platform/AppError.h"
#include "platform/db/Connection.h"

namespace rv {

namespace {
db::Connection& conn() { return SessionConnection(); }
}  // namespace

db::Recordset ListPendingPrescription(const QString& idNum, bool homeMed) {
    // homeMed becomes the procedure's 1/0 flag.
    return conn().call(QStringLiteral("Drug_ListPendingPrescription"), {idNum.trimmed(), homeMed ? 1 : 0});
}

void StampHomeMedLine(const QString& idNum, const QString& requestNumber, const QString& itemId, const QString& slip,
                      double issued) {
    // The issued quantity is passed twice because the status test sees the pre-update QtyIssued.
    // With 4 of 10 issued, issuing 6 reaches 10 and sets "P"; issuing 5 reaches 9 and leaves the
    // status.
    const int n = conn().execute(
        QStringLiteral("UPDATE STATION..tbNurseHomeMeds SET ReferenceNum = ?, QtyIssued = COALESCE(QtyIssued, 0) + ?, "
                       "RecordStatus = CASE WHEN COALESCE(QtyIssued, 0) + ? >= COALESCE(Quantity, 0) THEN 'P' "
                       "ELSE RecordStatus END "
                       "WHERE IdNum = ? AND RequestNum = ? AND ItemID = ? AND COALESCE(RecordStatus, '') NOT IN ('P', 'X')"),
        {slip, issued, issued, idNum.trimmed(), requestNumber.trimmed(), itemId.trimmed()});
    // Zero rows means the line was already "P" or "X", or the keys match nothing.
    if (n == 0)
        throw AppError(vbObjectError + 100, QStringLiteral("StampHomeMedLine"),
                       QStringLiteral("The take-home line of item %1 is no longer pending; nothing was posted.").arg(itemId.trimmed()));
}

void CancelHomeMedLine(const QString& idNum, const QString& requestNumber, const QString& itemId,
                       const QString& employeeCode) {
    // Lines already "P" or "X" are left alone. No row count is checked, so cancelling a closed
    // line does nothing and raises nothing.
    conn().execute(QStringLiteral("UPDATE STATION..tbNurseHomeMeds SET RecordStatus = 'X', CancelledBy = ? "
                                  "WHERE IdNum = ? AND RequestNum = ? AND ItemID = ? AND COALESCE(RecordStatus, '') NOT IN ('P', 'X')"),
                   {employeeCode, idNum.trimmed(), requestNumber.trimmed(), itemId.trimmed()});
}

db::Recordset ListRefill(const QString& idNum, const QString& status, const QString& doctorId) {
    QVariantList args{idNum, status};
    // A null doctorId sends only two arguments; an empty but non-null one is still passed as a
    // third.
    if (!doctorId.isNull()) args << doctorId;
    return conn().call(QStringLiteral("sp_Pharma_ListRefill"), args);
}

void PostRefillLine(const QString& idNum, const QString& requestNumber, const QString& itemId, double refill) {
    // The line stays open for later refills until its whole quantity has been dispensed.
    const int n = conn().execute(
        QStringLiteral("UPDATE STATION..tbNurseCommunicationFile SET QtyDispensed = COALESCE(QtyDispensed, 0) + ?, "
                       "RecordStatus = CASE WHEN COALESCE(QtyDispensed, 0) + ? >= COALESCE(Quantity, 0) THEN 'X' "
                       "ELSE RecordStatus END "
                       "WHERE IDNum = ? AND RequestNum = ? AND ItemID = ? AND isRefill = 1 "
                       "AND COALESCE(RecordStatus, '') NOT IN ('X', 'C') AND COALESCE(QtyDispensed, 0) + ? <= COALESCE(Quantity, 0)"),
        {refill, refill, idNum.trimmed(), requestNumber.trimmed(), itemId.trimmed(), refill});
    if (n == 0)
        throw AppError(vbObjectError + 100, QStringLiteral("PostRefillLine"),
                       QStringLiteral("The refill of item %1 is no longer open for this quantity; nothing was posted.")
                           .arg(itemId.trimmed()));
}

void RevokeRefillLine(const QString& idNum, const QString& requestNumber, const QString& itemId,
                      const QString& employeeCode) {
    // Unlike posting, there is no quantity check and no row count, so a line already "X" or "C"
    // stays as it is.
    conn().execute(QStringLiteral("UPDATE STATION..tbNurseCommunicationFile SET RecordStatus = 'X', IssuedBy = ? "
                                  "WHERE IDNum = ? AND RequestNum = ? AND ItemID = ? AND isRefill = 1 "
                                  "AND COALESCE(RecordStatus, '') NOT IN ('X', 'C')"),
                   {employeeCode, idNum.trimmed(), requestNumber.trimmed(), itemId.trimmed()});
}

db::Recordset PatientListSaved(const QString& lastName, bool byName, bool olderFirst, const QString& date) {
    // The arguments are positional: the second is always a null QString, the two flags go as
    // "1"/"0" text, and the fifth is fixed at "O".
    return conn().call(QStringLiteral("Pharma_PatientListSaved"),
                       {lastName.trimmed(), QString(), byName ? QStringLiteral("1") : QStringLiteral("0"),
                        olderFirst ? QStringLiteral("1") : QStringLiteral("0"), QStringLiteral("O"), date});
}

db::Recordset GetPrescriptionSaved(const QString& patientId, const QString& doctorIds, const QString& refNos) {
    // The third positional argument is always 0.
    return conn().call(QStringLiteral("Pharma_GetPrescriptionSaved"), {patientId.trimmed(), doctorIds.trimmed(), 0, refNos.trimmed()});
}

}  // namespace rv
