#include "console/ConsoleWindows.h"
#include "common/ReturnRequests.h"
#include "common/UserRights.h"
#include "common/mdlMain.h"
#include "platform/MsgBox.h"
#include "console/frmListPharmaCommunication.h"
#include "console/frmRequestKVRT.h"
#include "platform/Modal.h"
#include "platform/WindowRegistry.h"

namespace rv {

void registerConsoleWindows() {
    registerWindow(QStringLiteral("frmListPharmaCommunication"), [](const QVariantMap&) {
        if (!UserRights::load(SessionConnection(), mdlMain.gEmployeeCode).found) {
            MsgBox(kConfirmReturnRefusal, vbInformation);
            return WindowResult{};
        }
        frmListPharmaCommunication f;
        ShowModal(f);
        return WindowResult{};
    });
    registerWindow(QStringLiteral("frmRequestKVRT"), [](const QVariantMap&) {
        frmRequestKVRT f;
        ShowModal(f);
        return WindowResult{};
    });
}

}  // namespace rv
