/*
 * Registers the return-cash window and the unposted credit advice window. Each is parented to the
 * main console, runs modally and reports only that it opened, with no saved or cancelled flags.
 */
#include "cash/CreditAdviceWindows.h"
#include "cash/frmReturnCash.h"
#include "cash/frmUnpostedCreditAdvise.h"
#include "common/mdlMain.h"
#include "platform/Modal.h"
#include "platform/WindowRegistry.h"

namespace rv {

void registerCreditAdviceWindows() {
    registerWindow(QStringLiteral("frmReturnCash"), [](const QVariantMap&) {
        frmReturnCash w(mdlMain.gMainConsole);
        w.Form_Load();
        ShowModal(w);
        WindowResult r;
        r.opened = true;
        return r;
    });
    registerWindow(QStringLiteral("frmUnpostedCreditAdvise"), [](const QVariantMap& p) {
        frmUnpostedCreditAdvise w(mdlMain.gMainConsole);
        // The receipt number and item are passed untrimmed, and a missing key gives an empty
        // string.
        w.ORNumber = p.value(QStringLiteral("ORNumber")).toString();
        w.ItemID = p.value(QStringLiteral("ItemID")).toString();
        ShowModal(w);
        WindowResult r;
        r.opened = true;
        return r;
    });
}

}  // namespace rv
