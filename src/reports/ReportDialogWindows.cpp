/*
 * Registers each report dialog with the window registry under its own class name, plus the stock
 * card and the audit trail. Report dialogs are built on the stack, given their report type,
 * loaded, given the caller's control settings and shown modally, so the opener returns only when
 * they close. The stock card and audit trail open modeless and free themselves on close. These
 * names are the selectors that registerReportCommands checks, so this registration has to run
 * before that one.
 */
#include "reports/ReportDialogWindows.h"
#include "common/mdlMain.h"
#include "components/clsCurrentUser.h"
#include "platform/Modal.h"
#include "platform/WindowRegistry.h"
#include "reports/ReportDialogsOpen.h"
#include "reports/frmAuditTrail.h"
#include "reports/frmStockCard.h"
#include "reports/frmCashReport.h"
#include "reports/frmDispReport.h"
#include "reports/frmLocDateRange.h"
#include "reports/frmPostedDrugs.h"
#include "reports/frmReportDateRange.h"
#include "reports/frmReportEcart.h"
#include "reports/frmReportFilter.h"
#include "reports/frmReports.h"
#include "reports/frmReportsRange.h"

namespace rv {

namespace {

// Heap-allocated and returned at once; WA_DeleteOnClose makes Qt delete the window when it closes,
// so nothing else owns it.
template <class Window>
WindowResult showModeless() {
    auto* w = new Window;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->Load();
    w->show();
    w->activateWindow();
    WindowResult r;
    r.opened = true;
    return r;
}

// A report dialog: its report number and the caller's control settings applied after it has loaded
// (as a caller's first touch loads it), then shown modally. It stays open for another report until closed.
template <class Dialog>
WindowResult showReportDialog(const QVariantMap& p) {
    Dialog dialog;
    // The requires-expression checks at compile time whether the dialog has setReportType; dialogs
    // without it ignore "ReportType". A missing key gives 0.
    if constexpr (requires { dialog.setReportType(qint16{}); })
        dialog.setReportType(static_cast<qint16>(p.value(QStringLiteral("ReportType")).toInt()));
    dialog.Load();
    // Applied after Load so the caller's visibility and enabled settings win over whatever Load
    // sets on the same controls.
    applyControlProperties(dialog, p);
    WindowResult r;
    r.opened = true;
    // Blocks until the dialog closes; the result is returned only after that.
    ShowModal(dialog);
    return r;
}

}  // namespace

void registerReportDialogWindows() {
    registerWindow(QStringLiteral("frmReportEcart"), showReportDialog<frmReportEcart>);
    registerWindow(QStringLiteral("frmCashReport"), showReportDialog<frmCashReport>);
    registerWindow(QStringLiteral("frmPostedDrugs"), showReportDialog<frmPostedDrugs>);
    registerWindow(QStringLiteral("frmLocDateRange"), showReportDialog<frmLocDateRange>);
    registerWindow(QStringLiteral("frmReportFilter"), showReportDialog<frmReportFilter>);
    registerWindow(QStringLiteral("frmReportsRange"), showReportDialog<frmReportsRange>);
    registerWindow(QStringLiteral("frmReports"), showReportDialog<frmReports>);
    registerWindow(QStringLiteral("frmReportDateRange"), showReportDialog<frmReportDateRange>);
    registerWindow(QStringLiteral("frmDispReport"), showReportDialog<frmDispReport>);
    registerWindow(QStringLiteral("frmStockCard"), [](const QVariantMap&) { return showModeless<frmStockCard>(); });
    // Only an employee with the user-settings right reads another employee's log.
    registerWindow(QStringLiteral("frmAuditTrail"), [](const QVariantMap&) {
        // Without a current user, or without the right, a default WindowResult is returned and no
        // window is created.
        if (!(mdlMain.gUser && mdlMain.gUser->checkusersettings())) return WindowResult{};
        return showModeless<frmAuditTrail>();
    });
}

}  // namespace rv
