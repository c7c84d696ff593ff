#include "entrykit/EntryKitWindows.h"
#include "entrykit/frmPDEA.h"
#include "platform/Modal.h"
#include "platform/WindowRegistry.h"

namespace rv {

void registerEntryKitWindows() {
    registerWindow(QStringLiteral("frmPDEA"), [](const QVariantMap&) {
        frmPDEA dialog;
        ShowModal(dialog);
        return WindowResult{};
    });
}

}  // namespace rv
