/*
 * Registers three window factories by name; each receives the opener's property map, opens its
 * window modally or through a static call, and hands back a WindowResult saying what happened.
 */
#include "entrykit/EntryKitWindows.h"
#include "entrykit/frmChargeSlipCopies.h"
#include "entrykit/frmChargeslip.h"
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
    // Settings mode from the console (fromMain true); print mode hands NumCopies back.
    registerWindow(QStringLiteral("frmChargeSlipCopies"), [](const QVariantMap& p) {
        frmChargeSlipCopies dialog(p.value(QLatin1String(frmChargeSlipCopies::Property::fromMain)).toBool());
        WindowResult r;
        r.opened = true;
        // Any result other than Accepted counts as cancelled, closing the window included, yet
        // NumCopies is still read back from the dialog.
        r.cancelledForm = ShowModal(dialog) != QDialog::Accepted;
        r.values.insert(QLatin1String(frmChargeSlipCopies::Property::NumCopies), dialog.NumCopies);
        return r;
    });
    registerWindow(QStringLiteral("frmChargeslip"), [](const QVariantMap& p) {
        frmChargeslip::ShowNumber(p.value(QLatin1String(frmChargeslip::Property::Chargeslip)).toString());
        WindowResult r;
        r.opened = true;
        return r;
    });
}

}  // namespace rv
