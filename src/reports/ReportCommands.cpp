/*
 * Turns each report menu command into a window-registry opener under the role "Report:<control>".
 * A static table pairs every menu control with either a direct report code or a selector dialog, a
 * report type and control settings. At click time, targetOf adjusts that entry by client code and
 * the cash-by-dispenser switch. Commands that open a report directly are always registered.
 * Selector commands are registered only when their selector window already is, so the dialogs must
 * be registered first.
 */
#include "reports/ReportCommands.h"
#include "common/clsPharmaSwitches.h"
#include "common/mdlMain.h"
#include "platform/WindowRegistry.h"
#include "reports/ReportCatalogue.h"
#include <functional>

namespace rv {

namespace {

// One menu command. With a null selector, `type` is the code passed to openReport; otherwise it
// goes to the selector as "ReportType".
struct Command {
    const char* control;
    const char* selector;  // null: the report window itself
    int type;              // report type of the selector, or report code
    QVariantMap settings;  // control settings applied before the selector shows
    // Only the direct commands and mnuCensus set this to false; for a selector command, false
    // becomes a "modal" property.
    bool modal = true;
};

// Settings maps shared by several table rows, keyed "<control>.<enabled|visible>" as
// applyControlProperties reads them.
const QVariantMap enableShift{{"chkShift.enabled", true}};
const QVariantMap hideSummary{{"chkSummary.visible", false}};
const QVariantMap tabulated{{"Frame1.visible", false}, {"chkShift.visible", false}, {"chkShift.enabled", true}};

// Built once on first call as a function-local static, so references into it stay valid for the
// rest of the program; the registered openers below rely on that.
const std::vector<Command>& commands() {
    static const std::vector<Command> table = {
        {"mnuAdmissionList", nullptr, 1, {}, false},
        {"mnuAdmissionListDateRange", "frmReportDateRange", 6, hideSummary},
        {"mnuDischarge", "frmReports", 2, {}},
        {"mnuUnitDoseList", nullptr, 3, {}},
        {"mnuForDischarge", "frmReports", 3, {{"Label1.enabled", false}, {"cboShift.enabled", false}}},
        {"mnuInDetailed", "frmReports", 1, enableShift},
        {"mnuInSummarized", "frmReports", 6, enableShift},
        {"mnuDIRIP", "frmReports", 1, enableShift},
        {"mnuInPatientCompany", "frmReports", 9, {}},
        {"mnuOutDetailed", "frmReports", 4, enableShift},
        {"mnuOutSummarized", "frmReports", 7, enableShift},
        {"mnuOPD", "frmReports", 4, {}},
        {"mnuOpdGroupByCompany", "frmReports", 10, {}},
        {"mnuXEBAdmin", "frmReports", 7, {}},
        {"mnuRepSisMeds", "frmReports", 8, {}},
        {"mnuDIROut", "frmReports", 12, enableShift},
        {"mnuDIRCashSales", "frmReportsRange", 8, {{"chkShift.enabled", true}, {"chkSummary.visible", true}}},
        {"mnuMonDet", "frmReportsRange", 11, enableShift},
        {"mnuMonSumIn", "frmReportsRange", 12, enableShift},
        {"mnuMonOutDet", "frmReportsRange", 9, enableShift},
        {"mnuMonSum", "frmReportsRange", 10, enableShift},
        {"mnuMonCash", "frmReportsRange", 4, {}},
        {"mnuTabDetailed", "frmReportsRange", 92, tabulated},
        {"mnuTabSummary", "frmReportsRange", 93, tabulated},
        {"mnuPatInPat", "frmReportsRange", 23, {}},
        {"mnuPatOutPat", "frmReportsRange", 24, {}},
        {"mnuCashDiscount", "frmReportsRange", 5, {}},
        {"mnuIncomeSummary", "frmReportsRange", 1, {}},
        {"mnuDRDrugConsumption", "frmReportsRange", 2, {}},
        {"mnuPatientConfinement", "frmReportsRange", 3, {}},
        {"mnuCensus", "frmReportsRange", 13, {}, false},
        {"mnuIncomeTransIn", "frmReportDateRange", 1, {}},
        {"mnuIncomeTransOut", "frmReportDateRange", 2, {}},
        {"mnuIncomeTransCash", "frmReportDateRange", 3, {}},
        {"mnuInSummary", "frmReports", 6, {}},
        {"mnuPHICList", nullptr, 58, {}, false},
        {"mnuSeniorCash", "frmReportDateRange", 4, hideSummary},
        {"mnuSOAL", "frmReports", 11, {}},
        {"mnuAntibiotic", "frmReportDateRange", 5, hideSummary},
        {"mnuIPDOPD", "frmReportsRange", 14, {}},
        {"mnuConsumption1", "frmReportsRange", 15, {}},
        {"mnuTotalDailyOutPut", "frmReportsRange", 16, {}},
        {"mnuSummReturns", "frmReportsRange", 18, {}},
        {"mnuFirstDoseReport", "frmReportsRange", 19, {}},
        {"mnuPackageRequest", "frmReportsRange", 20, {}},
        {"mnuDCSRep", "frmReportsRange", 21, {}},
        {"mnuConsReport", "frmReportsRange", 22, {}},
        {"mnuFastSummary", "frmLocDateRange", 83, {}},
        {"mnuFastClassification", "frmLocDateRange", 84, {{"Label1.visible", false}, {"cbLocation.visible", false}}},
        {"mnuNotFastSummary", "frmLocDateRange", 85, {}},
        {"mnuNotFastMovingClassification", "frmLocDateRange", 86, {}},
        {"mnuExpriringDrugs", "frmLocDateRange", 90,
         {{"Caption", "Expiring Drugs"}, {"Label1.visible", false}, {"cbLocation.visible", false}}},
    };
    return table;
}

// Exact, case-sensitive match of the global client code against each listed code; an empty list
// gives false.
bool isClient(std::initializer_list<const char*> codes) {
    for (const char* c : codes)
        if (mdlMain.gClientCode == QLatin1String(c)) return true;
    return false;
}

// The selector, type and settings a command uses now: by client code and the cash-by-dispenser switch.
struct Target {
    QString selector;
    int type;
    QVariantMap settings;
};
// Runs at click time, not at registration, so the current client code and pharma switch apply.
// Each case only edits a copy of the table row.
Target targetOf(const Command& c) {
    Target t{QString::fromLatin1(c.selector), c.type, c.settings};
    const QString control = QString::fromLatin1(c.control);
    // Adds the dispenser frame's visibility from the switch on top of the row's own two settings.
    if (control == u"mnuDIRCashSales")
        t.settings.insert(QStringLiteral("fraDispenser.visible"), mdlMain.gPharmaSwitches->EnableDailyIncomeCashSalesByDispenser());
    // For these clients the whole target is replaced: mnuConsReport moves from frmReportsRange
    // type 22 to frmLocDateRange type 91. That is why registration also checks frmLocDateRange for
    // it.
    if (control == u"mnuConsReport" && isClient({"WOXEN", "ZOT"}))
        t = {QStringLiteral("frmLocDateRange"), 91,
             {{"FrameLoc.visible", false}, {"chkClassification.visible", true}, {"frameClassification.visible", true}}};
    const bool fast = control == u"mnuFastSummary", slow = control == u"mnuNotFastSummary";
    if ((fast || slow) && isClient({"ZOT", "WOXEN", "K7TE"})) {
        t.settings = {{"Caption", fast ? "Fast Moving Drugs" : "Slow Moving Drugs"}, {"Label1.visible", false},
                      {"cbLocation.visible", false}};
        // K7TE keeps the table's types (83 fast, 85 slow) and only gets the caption; ZOT and WOXEN
        // switch to 88 or 89.
        if (!isClient({"K7TE"})) t.type = fast ? 88 : 89;
    }
    return t;
}

}  // namespace

void registerReportCommands() {
    for (const Command& c : commands()) {
        const QString role = QStringLiteral("Report:") + QString::fromLatin1(c.control);
        if (!c.selector) {
            const int code = c.type;
            const bool modal = c.modal;
            // Code and modal flag are captured by value, so the opener does not depend on the
            // table row.
            registerWindow(role, [code, modal](const QVariantMap&) {
                openReport(code, {}, modal);
                WindowResult r;
                r.opened = true;
                return r;
            });
            continue;
        }
        // A command that needs a selector works only once the selector's window is there.
        const bool consumption = QLatin1String(c.control) == QLatin1String("mnuConsReport");
        // A missing selector drops the command silently; its role is then never registered.
        if (!windowAvailable(QString::fromLatin1(c.selector)) ||
            (consumption && !windowAvailable(QStringLiteral("frmLocDateRange"))))
            continue;
        // The capture is by reference to the static table row, whose lifetime is the program's.
        registerWindow(role, [&c](const QVariantMap&) {
            const Target t = targetOf(c);
            QVariantMap props = t.settings;
            // Example: mnuInDetailed opens frmReports with {"chkShift.enabled": true,
            // "ReportType": 1}.
            props.insert(QStringLiteral("ReportType"), t.type);
            if (!c.modal) props.insert(QStringLiteral("modal"), false);
            return openWindow(t.selector, props);
        });
    }
}

}  // namespace rv
