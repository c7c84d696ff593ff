#include "returns/ReturnsWindows.h"
#include "common/mdlMain.h"
#include "platform/Modal.h"
#include "platform/WindowRegistry.h"
#include "returns/frmReturn.h"

namespace rv {

namespace {
// The posting service checks the Returned or Correction right at the save.
template <class Window>
void registerReturnWindow(const QString& role) {
    registerWindow(role, [](const QVariantMap& p) {
        WindowResult r;
        Window w(mdlMain.gMainConsole);
        w.ReturnOrAdjustment = static_cast<qint16>(p.value(QStringLiteral("ReturnOrAdjustment"), 1).toInt());
        w.Form_Load();
        r.opened = true;
        ShowModal(w);
        return r;
    });
}
}  // namespace

void registerReturnsWindows() {
    registerReturnWindow<frmReturn>(QStringLiteral("frmReturn"));
    registerReturnWindow<frmReturnOP>(QStringLiteral("frmReturnOP"));
}

}  // namespace rv
