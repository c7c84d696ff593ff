/*
 * Writes one user-log line through sp_Inv_SaveUserLog, under the current employee code and
 * "Pharmacy".
 */
#include "common/PostingLog.h"
#include "common/mdlMain.h"
#include "platform/db/Connection.h"

namespace rv {

void SaveUserLog(const QString& text) {
    SessionConnection().call(QStringLiteral("sp_Inv_SaveUserLog"),
                             {mdlMain.gEmployeeCode, QStringLiteral("Pharmacy"), text});
}

}  // namespace rv
