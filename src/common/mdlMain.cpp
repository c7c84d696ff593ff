#include "common/mdlMain.h"
#include "components/clsCurrentUser.h"
#include "platform/AppError.h"

namespace rv {

MainModule mdlMain;

void ResetSessionState() { mdlMain = MainModule{}; }

db::Connection& SessionConnection() {
    if (!mdlMain.gUser) throw AppError(91, QStringLiteral("mdlMain"), QStringLiteral("Object variable or With block variable not set"));
    return mdlMain.gUser->SQLConnection();
}

}  // namespace rv
