/*
 * Wires the four posted-items list windows and four report-window openers into the application's
 * registries. Each registered list name maps to one instantiation of showList. It checks the
 * signed-in employee's view-posted right, copies the IDNum, HospNum and PatientName entries of the
 * caller's map into a new window, runs Form_Load under guardEvent and shows the window modally.
 * Each opener fills a report window from that window's own fields. openList opens the named file,
 * appends the hospital name and address, and gives every value to GiveParameters in Set mode.
 */
#include "posted/PostedWindows.h"
#include "common/UserRights.h"
#include "common/mdlMain.h"
#include "platform/MsgBox.h"
#include "platform/db/Connection.h"
#include "platform/AppError.h"
#include "platform/Modal.h"
#include "platform/WindowRegistry.h"
#include "printing/ReportSetup.h"
#include "printing/frmView.h"
#include "posted/PostedList.h"

namespace rv {

namespace {

template <class Window>
WindowResult showList(const QVariantMap& p) {
    // Every road to a posted list (menu, toolbar, a charge window's button) passes here.
    if (!UserRights::load(SessionConnection(), mdlMain.gEmployeeCode).has(UserRights::ViewPostedMeds)) {
        // A refusal shows the right's own text and returns a default-built result, which never has
        // opened set.
        MsgBox(UserRights::refusalText(UserRights::ViewPostedMeds), vbInformation);
        return {};
    }
    // The window is a local, so it is destroyed when showList returns. The result carries nothing
    // back from it except that it was opened.
    Window w;
    // A missing key gives an empty string. An empty IDNum leaves the patient for the user to find.
    w.IDNum = p.value(QLatin1String(PostedList::Property::IDNum)).toString();
    w.HospNum = p.value(QLatin1String(PostedList::Property::HospNum)).toString();
    w.PatientName = p.value(QLatin1String(PostedList::Property::PatientName)).toString();
    // If guardEvent reports a failed Form_Load, the window is dropped unshown and the result stays
    // unopened.
    if (!guardEvent(w.objectName(), QStringLiteral("Form_Load"), [&] { w.Form_Load(); })) return {};
    ShowModal(w);
    WindowResult r;
    r.opened = true;
    return r;
}

// The lambda captures v by value, so the parameter yields the value from when the list was built.
// For example, value("TOTALPOSTED", v.TotalPosted) snapshots the total at the moment the opener
// runs.
ParamSource value(const char* name, QVariant v) { return {QString::fromLatin1(name), [v] { return v; }}; }

// A printed list or profile: the file opened as the window's report, its values by trimmed, upper-cased name.
void openList(frmView& view, const QString& caption, const QString& file, const std::vector<ParamSource>& values) {
    // An empty caption keeps the report window's existing title. The medication profile passes
    // one.
    if (!caption.isEmpty()) view.setWindowTitle(caption);
    view.OpenReportFileNamed(file);
    // The caller's list is copied so the two hospital entries can be appended after its own values
    // without changing it.
    std::vector<ParamSource> all = values;
    all.push_back(value("HOSPITALNAME", mdlMain.gCompanyName));
    all.push_back(value("HOSPITALADDRESS", mdlMain.gCompanyAddress));
    GiveParameters(*view.CurrentReport(), all, NameMatch::Standard, false, GiveMode::Set);
}

}  // namespace

void registerPostedWindows() {
    registerWindow(QStringLiteral("frmListPosted"), showList<frmListPosted>);
    registerWindow(QStringLiteral("frmListPostedOP"), showList<frmListPostedOP>);
    registerWindow(QStringLiteral("frmListPostedCash"), showList<frmListPostedCash>);
    registerWindow(QStringLiteral("frmListPostedEM"), showList<frmListPostedEM>);

    using Shape = frmView::OpenerShape;
    // Codes 9, 10, 16 and 94 are the keys the report window uses to pick one of these lambdas.
    // Their bool and string arguments go unused here. Each lambda reads whatever the report
    // window's fields hold when it runs.
    frmView::RegisterOpener(9, Shape::NoArguments, QStringLiteral("OpenPostedByIndividual"), [](frmView& v, bool&, QString&) {
        openList(v, QStringLiteral("List of Posted Medicines (In-Patient)"), QStringLiteral("PostedByIndividual.rpt"),
                 {value("@STRIDNUM", v.AdmNum), value("TOTALPOSTED", v.TotalPosted), value("TOTALRETURNED", v.TotalReturned),
                  value("TOTALDISCOUNT", v.TotalDiscount), value("TOTALADJUSTED", v.TotalAdjusted)});
    });
    // The out-patient list passes no TOTALADJUSTED, unlike codes 9 and 94.
    frmView::RegisterOpener(10, Shape::NoArguments, QStringLiteral("OpenPostedByIndividualOP"), [](frmView& v, bool&, QString&) {
        openList(v, QStringLiteral("List of Posted Medicines (Out-Patient)"), QStringLiteral("PostedByIndividualOP.rpt"),
                 {value("@STRIDNUM", v.AdmNum), value("TOTALPOSTED", v.TotalPosted), value("TOTALRETURNED", v.TotalReturned),
                  value("TOTALDISCOUNT", v.TotalDiscount)});
    });
    // The admission number goes in twice, as @IDNUM and IDNUM, so the report file gets it under
    // whichever name it uses.
    frmView::RegisterOpener(16, Shape::NoArguments, QStringLiteral("OpenPharmacyMedicationProfile"), [](frmView& v, bool&, QString&) {
        openList(v, QString(), QStringLiteral("PharmacyMedicationProfile.rpt"),
                 {value("@IDNUM", v.AdmNum), value("IDNUM", v.AdmNum), value("PATIENTNAME", v.PatientName),
                  value("DOCTOR", v.Doctor), value("ROOM", v.Room), value("HOSPNUM", v.HospNum), value("STATION", v.Station),
                  value("AGE", v.Age), value("SEX", v.Sex)});
    });
    // The cash file takes @IDNUM where the in-patient file takes @STRIDNUM, and it shares the
    // in-patient caption.
    frmView::RegisterOpener(94, Shape::NoArguments, QStringLiteral("OpenPostedByIndividualCash"), [](frmView& v, bool&, QString&) {
        openList(v, QStringLiteral("List of Posted Medicines (In-Patient)"), QStringLiteral("PostedByIndividual_CASH.rpt"),
                 {value("@IDNUM", v.AdmNum), value("TOTALPOSTED", v.TotalPosted), value("TOTALRETURNED", v.TotalReturned),
                  value("TOTALDISCOUNT", v.TotalDiscount), value("TOTALADJUSTED", v.TotalAdjusted)});
    });
}

}  // namespace rv
