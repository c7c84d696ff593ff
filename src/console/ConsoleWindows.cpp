/*
 * Registers the console's own windows with the window registry, each under its role name, as an
 * opener that takes a property map and returns a WindowResult. All of them except the barcode
 * reprint list run modally and return once they close; only the patient picker passes values back.
 * The reprint list stays modeless, and one guarded instance is reused across opens.
 */
#include "console/ConsoleWindows.h"
#include "common/ReturnRequests.h"
#include "common/UserRights.h"
#include "common/mdlMain.h"
#include "platform/MsgBox.h"
#include "console/frmListPharmaCommunication.h"
#include "console/frmPatientList.h"
#include "console/frmPatlist.h"
#include "console/frmRequestKVRT.h"
#include "entrykit/ItemEntry.h"
#include "platform/Modal.h"
#include "platform/WindowRegistry.h"
#include <QLineEdit>
#include <QPointer>

namespace rv {

namespace {
// The barcode reprint list is modeless: one instance, shown again while it is open.
QPointer<frmPatlist>& patlist() {
    // The QPointer becomes null once the window is destroyed, so the next open creates a new one
    // instead of using a dangling pointer.
    static QPointer<frmPatlist> w;
    return w;
}
}  // namespace

void registerConsoleWindows() {
    registerWindow(QStringLiteral("frmListPharmaCommunication"), [](const QVariantMap&) {
        // The return-requests list opens only when a rights record is found for the signed-in
        // employee. Otherwise the refusal is shown and an empty result is returned.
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
    registerWindow(QStringLiteral("frmPatientList"), [](const QVariantMap& p) {
        frmPatientList f(mdlMain.gMainConsole);
        f.ListOption = p.value(QStringLiteral("ListOption"), 0).toInt();
        f.SearchString = p.value(QStringLiteral("SearchString")).toString();
        ShowModal(f);
        WindowResult r;
        // cancelledForm mirrors isCancel; the picker's fields go back under their own names, so a
        // cancelled pick still returns whatever they held.
        r.cancelledForm = f.isCancel;
        r.values = {{QStringLiteral("isCancel"), f.isCancel},     {QStringLiteral("HospNumber"), f.HospNumber},
                    {QStringLiteral("ORNumber"), f.ORNumber},     {QStringLiteral("TransDate"), f.TransDate},
                    {QStringLiteral("PatientsName"), f.PatientsName}};
        return r;
    });
    // The drug inquiry is the drug picker at the dispensing location; the picked code is only looked at.
    registerWindow(QStringLiteral("DrugInquiry"), [](const QVariantMap&) {
        // The picker is given an empty string and its result is discarded.
        pickItemCode(QString());
        return WindowResult{};
    });
    registerWindow(QStringLiteral("frmPatlist"), [](const QVariantMap& p) {
        if (!patlist()) {
            patlist() = new frmPatlist(mdlMain.gMainConsole);
            // With a main console as parent, a closed list is only hidden and lives on with the
            // console. Without one, it deletes itself on close and the pointer above clears.
            if (!mdlMain.gMainConsole) patlist()->setAttribute(Qt::WA_DeleteOnClose);
        }
        frmPatlist* w = patlist();
        w->show();
        w->raise();
        w->activateWindow();
        // The text is set after showing, so reopening a window that is still open replaces its
        // indicator text.
        if (p.contains(QStringLiteral("txtIndicator"))) w->txtIndicator()->setText(p.value(QStringLiteral("txtIndicator")).toString());
        return WindowResult{};
    });
}

}  // namespace rv
