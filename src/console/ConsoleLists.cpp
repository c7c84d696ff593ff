// The console's lists: which node shows which rows, in which layout, with which menu entry.
#include "common/PatientChecks.h"
#include "common/mdlMain.h"
#include "console/frmPharma.h"
#include "platform/FlexGrid.h"
#include "ui_frmPharma.h"

namespace rv {

namespace {
// The rights are read on every check, so a change to the global flags takes effect at once.
bool canProcessRequest() { return mdlMain.gCanProcessRequest; }
bool canUnitDose() { return mdlMain.gCanUnitDose; }
}  // namespace

// Each view names the grid layout to build, the menu entry it drives and the right that entry
// needs; request, home-medicine and refill lists share the pending-request entry.
frmPharma::ListView frmPharma::requestView() { return {&frmPharma::RequestGrid, QStringLiteral("mnuPending"), canProcessRequest}; }
// Dispensing needs the unit-dose right as well as rows.
frmPharma::ListView frmPharma::unitDoseView() { return {&frmPharma::ClearGrid, QStringLiteral("mnuAutoDispense"), canUnitDose}; }
frmPharma::ListView frmPharma::homeMedsView() { return {&frmPharma::HomeMedsGrid, QStringLiteral("mnuPending"), canProcessRequest}; }
frmPharma::ListView frmPharma::refillView() { return {&frmPharma::RefillGrid, QStringLiteral("mnuPending"), canProcessRequest}; }
// Assessment views drive no menu entry and check no right.
frmPharma::ListView frmPharma::assessmentView() { return {&frmPharma::AssessmentGrid, QString(), nullptr}; }
frmPharma::ListView frmPharma::paidAssessmentView() { return {&frmPharma::PaidAssessmentGrid, QString(), nullptr}; }

// The process-assessment menu entry and toolbar button 14 are switched together.
void frmPharma::processAssessmentControls(bool on) {
    setEntryEnabled(QStringLiteral("mnuProcessAssessment"), on);
    setButtonEnabled(14, on);
}

// The node table is built once, on the first call, and lives for the rest of the program, so
// listOf can hand out pointers into it.
const std::vector<frmPharma::ConsoleList>& frmPharma::lists() {
    using C = frmPharma;
    using L = ConsoleList;
    // A station node's own key names its station after the first character.
    auto station = [](const QString& key) { return key.trimmed().mid(1); };
    // A request list that failed to load shows the empty layout.
    auto requests = [](C& c, bool loaded) {
        if (!loaded) c.ClearGrid();
    };
    // The cash lists: paid (1) or unpaid and revoked (2), by option; an empty list shows the bare layout.
    auto assessments = [](int what, int option, auto&& after) {
        // LoadListAssessment answers whether any row came back. That answer decides whether the
        // bare layout is shown and is passed to the follow-up that sets the processing controls.
        return [what, option, after](C& c, const L& l, const QString&) {
            const bool any = c.LoadListAssessment(what, option, QString(), l.view);
            if (!any) c.ClearGrid();
            after(c, any);
        };
    };
    // processOff is set only for the unpaid lists (what 2, options 1 and 2), which keep processing
    // switched off after a search as well.
    auto searchAssessments = [](int what, int option, bool processOff) {
        return [what, option, processOff](C& c, const L& l, const QString&, const QString& text) {
            if (!c.LoadListAssessment(what, option, text, l.view)) c.ClearGrid();
            if (processOff) c.processAssessmentControls(false);
        };
    };
    // Paid assessments may be processed unless the current row is marked done.
    auto paidControls = [](C& c, bool any) {
        c.processAssessmentControls(any);
        // Column 0 of the current row holds "*" for a done assessment, which switches the controls
        // off again right after they were enabled.
        if (any && c.ui->flexMSHList->TextMatrix(c.mCurrentRow, 0) == QLatin1String("*")) c.processAssessmentControls(false);
    };
    auto noProcessing = [](C& c, bool) { c.processAssessmentControls(false); };
    auto noButton14 = [](C& c, bool) { c.setButtonEnabled(14, false); };
    auto button14OffWhenEmpty = [](C& c, bool any) {
        if (!any) c.setButtonEnabled(14, false);
    };
    auto homeMeds = [](int type) {
        // Home-medicine lists load with no search text and the flag "1"; the refill lists pass
        // "0".
        return [type](C& c, const L& l, const QString&) { c.LoadRefillList(type, QString(), QStringLiteral("1"), l.view); };
    };
    auto refills = [](C& c, const L& l, const QString& key) {
        c.mnuHelpSearch_Click();
        // The refill type is the key's last character, so "_6.2" loads type 2.
        c.LoadRefillList(key.right(1).toInt(), QString(), QStringLiteral("0"), l.view);
        // Only the first refill list also disables button 14.
        if (key == QLatin1String("_6.1")) c.setButtonEnabled(14, false);
    };
    auto searchRefills = [](C& c, const L& l, const QString& key, const QString& text) {
        c.LoadRefillList(key.right(1).toInt(), text, QStringLiteral("0"), l.view);
    };
    // Station returns are listed only while returns are posted from the stations.
    auto returns = [](C& c, const L&, const QString& key) {
        if (IsNoDirectReturnSupplies()) c.LoadPostReturns(key);
        else c.clearListForNodeWithoutList();
    };

    // Each entry holds the node key, its view, the loader run on selection and an optional loader
    // for a typed search. A key ending in "/" covers every child node of that key.
    static const std::vector<ConsoleList> all = {
        {QStringLiteral("_1.1"), requestView(),
         [requests](C& c, const L& l, const QString&) {
             requests(c, c.LoadList(QString(), QString(), 2, c.Sorted(), QStringLiteral("I"), l.view));
         }},
        {QStringLiteral("_1.2/"), requestView(),
         [requests, station](C& c, const L& l, const QString& key) {
             // A station child node passes its station id with option 1, while the all-stations
             // node passes no station and option 2.
             requests(c, c.LoadList(station(key), QString(), 1, c.Sorted(), QStringLiteral("I"), l.view));
         }},
        {QStringLiteral("_2.1"), requestView(),
         [requests](C& c, const L& l, const QString&) {
             c.mnuHelpSearch_Click();
             // Before loading, the out-patient list runs the help-search handler, as the refill
             // lists do.
             requests(c, c.LoadList(QString(), QString(), 2, c.Sorted(), QStringLiteral("O"), l.view));
         },
         [requests](C& c, const L& l, const QString&, const QString& text) {
             requests(c, c.LoadList(QString(), text, 2, c.Sorted(), QStringLiteral("O"), l.view));
         }},
        {QStringLiteral("_8.1"), requestView(),
         [requests](C& c, const L& l, const QString&) {
             // The _8.1 node loads through LoadListER with the same arguments as _2.1.
             requests(c, c.LoadListER(QString(), QString(), 2, c.Sorted(), QStringLiteral("O"), l.view));
         }},
        {QStringLiteral("_3.1"), unitDoseView(),
         [requests](C& c, const L& l, const QString&) { requests(c, c.LoadUnitDoseList(QString(), 1, c.Sorted(), l.view)); }},
        {QStringLiteral("_3.2/"), unitDoseView(),
         [requests, station](C& c, const L& l, const QString& key) {
             // Unit-dose lists number the options the other way round: 1 with no station, 2 for
             // one station.
             requests(c, c.LoadUnitDoseList(station(key), 2, c.Sorted(), l.view));
         }},
        {QStringLiteral("_4.1.1"), paidAssessmentView(), assessments(1, 1, paidControls), searchAssessments(1, 1, false)},
        {QStringLiteral("_4.1.2"), paidAssessmentView(), assessments(1, 2, paidControls), searchAssessments(1, 2, false)},
        {QStringLiteral("_4.2.1"), assessmentView(), assessments(2, 1, noProcessing), searchAssessments(2, 1, true)},
        {QStringLiteral("_4.2.2"), assessmentView(), assessments(2, 2, noProcessing), searchAssessments(2, 2, true)},
        {QStringLiteral("_4.3.1"), assessmentView(), assessments(2, 3, button14OffWhenEmpty), searchAssessments(2, 3, false)},
        {QStringLiteral("_4.3.2"), assessmentView(), assessments(2, 4, noButton14), searchAssessments(2, 4, false)},
        {QStringLiteral("_5.1.1"), homeMedsView(), homeMeds(1)},
        {QStringLiteral("_5.2.1"), homeMedsView(), homeMeds(3)},
        {QStringLiteral("_5.2.2"), homeMedsView(), homeMeds(4)},
        {QStringLiteral("_6.1"), refillView(), refills, searchRefills},
        {QStringLiteral("_6.2"), refillView(), refills, searchRefills},
        {QStringLiteral("_6.3"), refillView(), refills, searchRefills},
        {QStringLiteral("_7.1.1"), {}, returns},
        {QStringLiteral("_7.2.1"), {}, returns},
        {QStringLiteral("_7.2.2"), {}, returns},
    };
    return all;
}

// Scans the table in order and answers the first entry whose key equals the node key or, for a "/"
// entry, whose stem equals the parent key; a node under "_1.2" matches "_1.2/". The answer is
// nullptr when nothing matches.
const frmPharma::ConsoleList* frmPharma::listOf(const QString& key, const QString& parentKey) {
    for (const ConsoleList& l : lists()) {
        if (l.key == key) return &l;
        if (l.key.endsWith(u'/') && !parentKey.isEmpty() && l.key.chopped(1) == parentKey) return &l;
    }
    return nullptr;
}

}  // namespace rv
