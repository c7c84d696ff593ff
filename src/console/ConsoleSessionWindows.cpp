// The windows of the session and printing folders that the console opens, reached through the registry
// like every other window (a window a test registered itself is left in place). Each of them loads itself
// when it is created.
#include "console/ConsoleWindows.h"
#include "entrykit/frmPDEA.h"
#include "platform/Modal.h"
#include "printing/frmBarcodeSettings.h"
#include "printing/frmPDFSetup.h"
#include "printing/frmStationDate.h"
#include "printing/frmVerification.h"
#include "printing/frmView.h"
#include "session/frmLogOff.h"
#include "session/frmOptions.h"
#include "session/frmShift.h"
#include "session/frmUserSetting.h"

namespace rv {

namespace {

// Keeps the first opener registered for a role: a later call for a role that is already available
// changes nothing, so each window below is only a default.
void registerDefault(const QString& role, WindowOpener opener) {
    if (!consoleWindowAvailable(role)) registerConsoleWindow(role, std::move(opener));
}

// Builds the dialog on the stack, runs it modally and destroys it on return, so the caller only
// learns that it closed; the result carries no values.
template <class Dialog>
WindowResult showLoaded() {
    Dialog dialog;
    ShowModal(dialog);
    return {};
}

// Each call creates a new heap instance that Qt deletes when it is closed (WA_DeleteOnClose); the
// function returns at once, without waiting for the window, and passes back an empty result.
template <class Dialog>
WindowResult showModeless() {
    auto* dialog = new Dialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    return {};
}

// Sets the report window's properties by their names; a name it does not have is ignored.
void setReportProperties(frmView& v, const QVariantMap& p) {
    // Maps each text property name to the frmView member it fills; adding a QString property of
    // the report window means adding a row here. The table is static, so it is built only once.
    static const std::pair<const char*, QString frmView::*> texts[] = {
        {"StartDate", &frmView::StartDate},       {"EndDate", &frmView::EndDate},
        {"RangeStart", &frmView::RangeStart},     {"RangeEnd", &frmView::RangeEnd},
        {"Shift", &frmView::Shift},               {"DispenserCode", &frmView::DispenserCode},
        {"LocationID", &frmView::LocationID},     {"ItemID", &frmView::ItemID},
        {"ItemName", &frmView::ItemName},         {"DrugCode", &frmView::DrugCode},
        {"DrugName", &frmView::DrugName},         {"PatientType", &frmView::PatientType},
        {"Station", &frmView::Station},           {"CreditMemo", &frmView::CreditMemo},
        {"Chargeslip", &frmView::Chargeslip},     {"Status", &frmView::Status},
        {"EmployeeNumber", &frmView::EmployeeNumber}, {"AdmNum", &frmView::AdmNum},
        {"HospNum", &frmView::HospNum},           {"PatientName", &frmView::PatientName},
        {"Doctor", &frmView::Doctor},             {"Room", &frmView::Room},
        {"vlRefnum", &frmView::vlRefnum},         {"DocCode", &frmView::DocCode},
    };
    // Only names present in the map are written. Any other member keeps whatever the window
    // already held, so a map with only "StartDate" changes the start date and nothing else.
    for (const auto& [name, member] : texts)
        if (p.contains(QLatin1String(name))) v.*member = p.value(QLatin1String(name)).toString();
    // These three are not text: ReportDate is read as a date, and ReportType and IN_OR_OUT are
    // read as ints and narrowed to qint16.
    if (p.contains(QStringLiteral("ReportDate"))) v.ReportDate = p.value(QStringLiteral("ReportDate")).toDate();
    if (p.contains(QStringLiteral("ReportType")))
        v.ReportType = static_cast<qint16>(p.value(QStringLiteral("ReportType")).toInt());
    if (p.contains(QStringLiteral("IN_OR_OUT")))
        v.IN_OR_OUT = static_cast<qint16>(p.value(QStringLiteral("IN_OR_OUT")).toInt());
    // WhatReport is always assigned, but its current value is the fallback, so a map without
    // "WhatReport" leaves it as it was.
    v.WhatReport = static_cast<qint16>(p.value(QStringLiteral("WhatReport"), v.WhatReport).toInt());
}

}  // namespace

void registerSessionWindows() {
    // The report window: the properties in, shown modally; a report it cannot produce is told in a box.
    registerDefault(QStringLiteral("frmView"), [](const QVariantMap& p) {
        // The report window is one shared instance, so properties missing from `p` carry over from
        // the report shown before.
        frmView& view = frmView::Instance();
        setReportProperties(view, p);
        WindowResult r;
        // clickedPrint is read only after Show returns and is passed back to the caller under the
        // same name.
        view.Show(true);
        r.values.insert(QStringLiteral("clickedPrint"), view.clickedPrint);
        return r;
    });
    registerDefault(QStringLiteral("frmShift"), [](const QVariantMap& p) {
        // The shift is stored before the dialog is built and read back after it closes, so the
        // caller gets the shift as it was left. Without "Shift" in the map, the dialog starts from
        // the stored shift.
        if (p.contains(QStringLiteral("Shift"))) frmShift::setShift(static_cast<qint16>(p.value(QStringLiteral("Shift")).toInt()));
        frmShift dialog;
            ShowModal(dialog);
        WindowResult r;
        r.values.insert(QStringLiteral("Shift"), frmShift::Shift());
        return r;
    });
    registerDefault(QStringLiteral("frmLogOff"), [](const QVariantMap& p) {
        // Same round trip as the shift: Entered may be seeded beforehand, and afterwards both
        // Entered and Rights are returned.
        if (p.contains(QStringLiteral("Entered"))) frmLogOff::setEntered(p.value(QStringLiteral("Entered")).toBool());
        frmLogOff dialog;
            ShowModal(dialog);
        WindowResult r;
        r.values.insert(QStringLiteral("Entered"), frmLogOff::Entered());
        r.values.insert(QStringLiteral("Rights"), frmLogOff::Rights());
        return r;
    });
    // Window settings, barcode settings, station date and the PDEA window take no inputs and run
    // modally. Options and PDF setup open modeless, one new instance per call.
    registerDefault(QStringLiteral("frmUserSetting"), [](const QVariantMap&) { return showLoaded<frmUserSetting>(); });
    registerDefault(QStringLiteral("frmOptions"), [](const QVariantMap&) { return showModeless<frmOptions>(); });
    registerDefault(QStringLiteral("frmPDFSetup"), [](const QVariantMap&) { return showModeless<frmPDFSetup>(); });
    registerDefault(QStringLiteral("frmBarcodeSettings"), [](const QVariantMap&) {
        return showLoaded<frmBarcodeSettings>();
    });
    registerDefault(QStringLiteral("frmStationDate"), [](const QVariantMap&) { return showLoaded<frmStationDate>(); });
    registerDefault(QStringLiteral("frmPDEA"), [](const QVariantMap&) { return showLoaded<frmPDEA>(); });
    registerDefault(QStringLiteral("frmVerification"), [](const QVariantMap& p) {
        frmVerification dialog;
        // Without a ReportType in the map, the verification window gets 18.
        dialog.setReportType(static_cast<qint16>(p.value(QStringLiteral("ReportType"), 18).toInt()));
        ShowModal(dialog);
        return WindowResult{};
    });
}

}  // namespace rv
