#include "console/ConsoleWindows.h"
#include "console/frmListPharmaCommunication.h"
#include "console/frmRequestKVRT.h"
#include "platform/Modal.h"
#include "platform/WindowRegistry.h"

namespace rv {

void registerConsoleWindows() {
    registerWindow(QStringLiteral("frmListPharmaCommunication"), [](const QVariantMap&) {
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
