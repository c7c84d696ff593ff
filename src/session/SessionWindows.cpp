/*
 * Registers four window openers by name. Each takes a property map and answers a WindowResult.
 * frmShift and frmLogOff apply their incoming properties before showing modally and hand their
 * state back afterwards. frmUserSetting and frmOptions take no properties and answer an empty
 * result.
 */
#include "session/SessionWindows.h"
#include "platform/Modal.h"
#include "platform/WindowRegistry.h"
#include "session/frmLogOff.h"
#include "session/frmOptions.h"
#include "session/frmShift.h"
#include "session/frmUserSetting.h"

namespace rv {

void registerSessionWindows() {
    registerWindow(QStringLiteral("frmShift"), [](const QVariantMap& p) {
        using P = frmShift::Property;
        if (p.contains(P::Shift)) frmShift::setShift(static_cast<qint16>(p.value(P::Shift).toInt()));
        frmShift dialog;
        ShowModal(dialog);
        WindowResult r;
        r.values.insert(P::Shift, frmShift::Shift());
        return r;
    });
    registerWindow(QStringLiteral("frmLogOff"), [](const QVariantMap& p) {
        using P = frmLogOff::Property;
        if (p.contains(P::Entered)) frmLogOff::setEntered(p.value(P::Entered).toBool());
        frmLogOff dialog;
        ShowModal(dialog);
        WindowResult r;
        r.values.insert(P::Entered, frmLogOff::Entered());
        r.values.insert(P::Rights, frmLogOff::Rights());
        // TakenOver belongs to this dialog instance, so it is read while the dialog still exists;
        // Entered and Rights are static and outlive it.
        r.values.insert(P::TakenOver, dialog.TakenOver());
        return r;
    });
    registerWindow(QStringLiteral("frmUserSetting"), [](const QVariantMap&) {
        frmUserSetting dialog;
        ShowModal(dialog);
        return WindowResult{};
    });
    registerWindow(QStringLiteral("frmOptions"), [](const QVariantMap&) {
        // The options window is modeless and deleted on close, so the empty result returns before
        // the user has finished with it.
        auto* dialog = new frmOptions;
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
        return WindowResult{};
    });
}

}  // namespace rv
