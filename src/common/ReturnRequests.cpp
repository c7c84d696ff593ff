/*
 * Checks and confirms station return requests on the session connection. A line counts as open
 * while its RecordStatus is Null or empty, and confirming sets it to 'C'.
 */
#include "common/ReturnRequests.h"
#include "common/UserRights.h"
#include "platform/AppError.h"
#include "common/mdlMain.h"
#include "platform/db/Connection.h"

namespace rv {

bool HasPendingCreditMemo(const QString& idNum) {
    // isPosted is compared as text, so 0, Null (coalesced to 0) and an empty value all count as
    // not posted.
    return !SessionConnection()
                .first(QStringLiteral("SELECT IDNum FROM tbPharmaCommunication WHERE IDNum = ? AND "
                                      "CAST(COALESCE(isPosted, 0) AS TEXT) IN ('0', '') AND RevenueID = 'PC' AND "
                                      "COALESCE(RecordStatus, '') = '' LIMIT 1"),
                       {idNum.trimmed()})
                .empty();
}

bool IsUnconfirmedReturnLine(const QString& creditMemo, const QString& itemId) {
    return !SessionConnection()
                .first(QStringLiteral("SELECT CreditMemo FROM tbPharmaCommunication WHERE CreditMemo = ? AND ItemID = ? "
                                      "AND COALESCE(RecordStatus, '') = ''"),
                       {creditMemo, itemId})
                .empty();
}

int ConfirmReturnRequest(const QString& creditMemo, const QString& employeeCode) {
    // Checked here, where the confirmation is written, whatever window or menu started it.
    if (!UserRights::load(SessionConnection(), employeeCode).found) throw Refusal(kConfirmReturnRefusal);
    // Only open lines are updated, so a second confirmation of the same memo returns 0; the time
    // comes from the server's GETDATE().
    return SessionConnection().execute(QStringLiteral("UPDATE tbPharmaCommunication SET RecordStatus = 'C', "
                                                      "ProcessDate = GETDATE(), ProcessBy = ? WHERE CreditMemo = ? AND "
                                                      "COALESCE(RecordStatus, '') = ''"),
                                       {employeeCode, creditMemo});
}

}  // namespace rv
