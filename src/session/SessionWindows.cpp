#include "session/SessionWindows.h"
#include "platform/Modal.h"
#include "session/frmLogOff.h"
#include "session/frmOptions.h"
#include "session/frmShift.h"
#include "session/frmUserSetting.h"

namespace rv {

qint16 OpenShiftWindow(std::optional<qint16> shift) {
    if (shift) frmShift::setShift(*shift);
    frmShift dlg;
    ShowModal(dlg);
    return frmShift::Shift();
}

LockScreenResult OpenLockScreen(std::optional<bool> entered) {
    if (entered) frmLogOff::setEntered(*entered);
    frmLogOff dlg;
    ShowModal(dlg);
    return {frmLogOff::Entered(), frmLogOff::Rights(), dlg.TakenOver()};
}

void OpenUserSettingWindow(QWidget* parent) {
    frmUserSetting dlg(parent);
    ShowModal(dlg);
}

void OpenOptionsWindow(QWidget* parent) {
    auto* w = new frmOptions(parent);
    w->setAttribute(Qt::WA_DeleteOnClose, true);
    w->show();
}

}  // namespace rv
