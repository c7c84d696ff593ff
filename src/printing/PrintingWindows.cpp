/*
 * Registers named window factories with the window registry; each takes a property map and returns
 * a WindowResult. The report window is one shared instance, filled from the map by
 * setReportProperties, then shown, and it answers whether print was clicked. The PDF set-up is
 * shown without blocking and frees itself on close. The barcode, station-date and verification
 * dialogs are built on the stack and shown modally, so they are destroyed when the factory
 * returns.
 */
#include "printing/PrintingWindows.h"
#include "platform/Modal.h"
#include "platform/WindowRegistry.h"
#include "printing/frmBarcodeSettings.h"
#include "printing/frmPDFSetup.h"
#include "printing/frmStationDate.h"
#include "printing/frmVerification.h"
#include "printing/frmView.h"

namespace rv {

namespace {

// Builds the dialog on the stack and shows it modally; the dialog is destroyed on return and no
// values are handed back.
template <class Dialog>
WindowResult showModal() {
    Dialog dialog;
    ShowModal(dialog);
    return {};
}


// Sets the report window's properties by their names; a name it does not have is ignored.
void setReportProperties(frmView& v, const QVariantMap& p) {
    // Each entry pairs a map key with the text member it fills, so a new text property needs only
    // a new row here.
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
        {"OnHand", &frmView::OnHand},             {"ItemClassificationID", &frmView::ItemClassificationID},
    };
    // Only keys present in the map are copied; every other member keeps the value it already had.
    for (const auto& [name, member] : texts)
        if (p.contains(QLatin1String(name))) v.*member = p.value(QLatin1String(name)).toString();
    if (p.contains(QStringLiteral("Checked"))) v.Checked = p.value(QStringLiteral("Checked")).toBool();
    if (p.contains(QStringLiteral("ReportDate"))) v.ReportDate = p.value(QStringLiteral("ReportDate")).toDate();
    if (p.contains(QStringLiteral("ReportType")))
        v.ReportType = static_cast<qint16>(p.value(QStringLiteral("ReportType")).toInt());
    if (p.contains(QStringLiteral("IN_OR_OUT")))
        v.IN_OR_OUT = static_cast<qint16>(p.value(QStringLiteral("IN_OR_OUT")).toInt());
    // The current value is the default, so a map without "WhatReport" leaves it unchanged, while
    // {"WhatReport": 3} sets it to 3.
    v.WhatReport = static_cast<qint16>(p.value(QStringLiteral("WhatReport"), v.WhatReport).toInt());
}

}  // namespace

void registerPrintingWindows() {
    // The report window: the properties in, shown modally; a report it cannot produce is told in a box.
    registerWindow(QStringLiteral("frmView"), [](const QVariantMap& p) {
        // The same object serves every call, so any property missing from this map keeps what an
        // earlier showing set.
        frmView& view = frmView::Instance();
        setReportProperties(view, p);
        WindowResult r;
        view.Show(true);
        // Read after Show returns, so it reflects the choice made while the window was open.
        r.values.insert(QStringLiteral("clickedPrint"), view.clickedPrint);
        return r;
    });
    registerWindow(QStringLiteral("frmPDFSetup"), [](const QVariantMap&) {
        auto* dialog = new frmPDFSetup;
        // Nothing keeps the pointer and show() does not block, so Qt deletes the dialog when it is
        // closed.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
        return WindowResult{};
    });
    registerWindow(QStringLiteral("frmBarcodeSettings"), [](const QVariantMap&) { return showModal<frmBarcodeSettings>(); });
    registerWindow(QStringLiteral("frmStationDate"), [](const QVariantMap&) { return showModal<frmStationDate>(); });
    registerWindow(QStringLiteral("frmVerification"), [](const QVariantMap& p) {
        frmVerification dialog;
        // Without a "ReportType" entry, the verification report gets type 18.
        dialog.setReportType(static_cast<qint16>(p.value(frmVerification::Property::ReportType, 18).toInt()));
        ShowModal(dialog);
        return WindowResult{};
    });
}

}  // namespace rv
