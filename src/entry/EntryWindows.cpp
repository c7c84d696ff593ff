#include "entry/EntryWindows.h"
#include "common/UserRights.h"
#include "common/mdlMain.h"
#include "entry/frmEmployee.h"
#include "entry/frmEmployeeList.h"
#include "entry/frmEmployeeReport.h"
#include "entry/frmEntry.h"
#include "entry/frmEntryMarkup.h"
#include "entry/frmEntryOP.h"
#include "entry/frmEntryOPMarkUp.h"
#include "entry/frmUDEntry.h"
#include "platform/Modal.h"
#include "platform/MsgBox.h"
#include "platform/WindowRegistry.h"
#include "platform/db/Connection.h"

namespace rv {

namespace {
// The console checks the right before it opens a charge window; the window's opener reads it again, so a
// right taken away since the console loaded the rights holds at once.
bool mayPostManually() {
    if (UserRights::load(SessionConnection(), mdlMain.gEmployeeCode).has(UserRights::ManualPosting)) return true;
    MsgBox(QStringLiteral("You are not allowed to post charges manually."), vbInformation);
    return false;
}

// The manual charge windows open alike. A window that keeps EntrySaved tells the console whether it
// posted a slip; dropsReports lets the window's reports go with it.
template <class Window>
void registerManualWindow(const QString& role, bool dropsReports) {
    registerWindow(role, [dropsReports](const QVariantMap& p) {
        WindowResult r;
        if (!mayPostManually()) return r;
        Window w(mdlMain.gMainConsole);
        w.PatientID = p.value(QStringLiteral("PatientID")).toString();
        w.Form_Load();
        r.opened = true;
        ShowModal(w);
        if constexpr (requires(Window& x) { x.EntrySaved; }) {
            r.entrySaved = w.EntrySaved;
            r.cancelledForm = !w.EntrySaved;
        }
        if (dropsReports) mdlMain.gReport.reset();
        return r;
    });
}
}  // namespace

void registerEntryWindows() {
    registerManualWindow<frmEntry>(QStringLiteral("frmEntry"), true);
    registerManualWindow<frmEntryMarkup>(QStringLiteral("frmEntryMarkup"), true);
    registerManualWindow<frmEntryOP>(QStringLiteral("frmEntryOP"), true);
    registerManualWindow<frmEntryOPMarkUp>(QStringLiteral("frmEntryOPMarkUp"), false);
    registerManualWindow<frmEmployee>(QStringLiteral("frmEmployee"), true);
    // The list hands back the visit it registered, "" when it registered none.
    registerWindow(QStringLiteral("frmEmployeeList"), [](const QVariantMap& p) {
        WindowResult r;
        frmEmployeeList w(mdlMain.gMainConsole);
        w.Search = p.value(QStringLiteral("Search")).toString();
        r.opened = true;
        ShowModal(w);
        r.values.insert(QStringLiteral("OPD_ID"), w.registeredId());
        r.cancelledForm = w.registeredId().isEmpty();
        return r;
    });
    // The employee medicines report options, opened from the console's reports.
    registerWindow(QStringLiteral("frmEmployeeReport"), [](const QVariantMap&) {
        WindowResult r;
        frmEmployeeReport w(mdlMain.gMainConsole);
        r.opened = true;
        ShowModal(w);
        return r;
    });
    registerWindow(QStringLiteral("frmUDEntry"), [](const QVariantMap& p) {
        WindowResult r;
        if (!UserRights::load(SessionConnection(), mdlMain.gEmployeeCode).has(UserRights::UnitDose)) {
            MsgBox(QStringLiteral("You are not allowed to dispense unit doses."), vbInformation);
            return r;
        }
        frmUDEntry w(mdlMain.gMainConsole);
        w.PatientID = p.value(QStringLiteral("PatientID")).toString();
        w.Form_Load();
        r.opened = true;
        ShowModal(w);
        r.cancelledForm = !w.posted();
        mdlMain.gReport.reset();  // the window's reports go with it
        return r;
    });
}

}  // namespace rv
