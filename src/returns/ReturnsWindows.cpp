#include "returns/ReturnsWindows.h"
#include "common/mdlMain.h"
#include "platform/Modal.h"
#include "platform/WindowRegistry.h"
#include "returns/frmPostReturn.h"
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
    // The console's return list hands over the row's patient and request; it reloads its list afterwards.
    registerWindow(QStringLiteral("frmPostReturn"), [](const QVariantMap& p) {
        WindowResult r;
        frmPostReturn w(mdlMain.gMainConsole);
        w.IDNum = p.value(QStringLiteral("IDNum")).toString();
        w.HospNum = p.value(QStringLiteral("HospNum")).toString();
        w.CMSlip = p.value(QStringLiteral("CMSlip")).toString();
        w.PatientName = p.value(QStringLiteral("PatientName")).toString();
        w.Form_Load();
        r.opened = true;
        ShowModal(w);
        return r;
    });
}

}  // namespace rv
