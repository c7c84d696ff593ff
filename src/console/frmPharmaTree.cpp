// The console's category tree.
#include "console/frmPharma.h"
#include "console/ConsoleMonitors.h"
#include "common/PatientChecks.h"
#include "common/clsPharmaSwitches.h"
#include "common/mdlMain.h"
#include "components/Component.h"
#include "components/clsCurrentUser.h"
#include "components/libStation.h"
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"
#include "platform/db/Connection.h"
#include "ui_frmPharma.h"
#include <QTreeWidget>

namespace rv {

namespace {
// Each item keeps its key under kKeyRole and its image name under kImageRole; the text column is
// only for display, so every lookup goes through the key.
constexpr int kKeyRole = Qt::UserRole;
constexpr int kImageRole = Qt::UserRole + 1;

// One tree node: a parent of nullptr makes it a top-level item, otherwise the parent key must
// already be in the tree when the node is added.
struct NodeDef {
    const char* key;
    const char* text;
    const char* parent;
    const char* image;
};

// Tables are added in the order LoadTreeView calls them and in row order within each, so each
// parent comes before its children; "_0" is the only row without a parent.
const NodeDef kFirst[] = {{"_0", "Communication File", nullptr, "CommOn"},
                          {"_1", "In-Patient", "_0", "AllPatients"},
                          {"_2", "Out-Patient", "_0", "AllPatients"}};
const NodeDef kUnitDose[] = {{"_3", "Unit-Dose", "_0", "UnitDose"},
                             {"_3.1", "All", "_3", "Patient"},
                             {"_3.2", "By Station", "_3", "AllStations"}};
const NodeDef kER[] = {{"_8", "E.R. Patient", "_0", "AllPatients"}, {"_8.1", "All", "_8", "Patient"}};
// Added whatever the client, after the optional unit-dose and E.R. tables; its "_1.1" and "_2.1"
// rows hang under nodes from kFirst.
const NodeDef kAlways[] = {{"_4", "Cash", "_0", "AllPatients"},
                           {"_1.1", "All", "_1", "Patient"},
                           {"_1.2", "By Station", "_1", "AllStations"},
                           {"_2.1", "All", "_2", "Patient"},
                           {"_4.1", "Paid Assessments", "_4", "Peso"},
                           {"_4.2", "Unpaid Assessments", "_4", "PesoCancelled"},
                           {"_4.3", "Revoked Assessments", "_4", "TrashEmpty"},
                           {"_4.1.1", "Current", "_4.1", "Patient"},
                           {"_4.1.2", "Previous", "_4.1", "Patient"},
                           {"_4.2.1", "Current", "_4.2", "Patient"},
                           {"_4.2.2", "Previous", "_4.2", "Patient"},
                           {"_4.3.1", "Current", "_4.3", "Patient"},
                           {"_4.3.2", "Previous", "_4.3", "Patient"}};
const NodeDef kBrantle[] = {{"_5", "Take-Home-Meds", "_0", "AllPatients"},
                            {"_5.1", "In-Patient", "_5", "Patient"},
                            {"_5.1.1", "Current", "_5.1", "Patient"},
                            {"_5.2", "Out-Patient", "_5", "Patient"},
                            {"_5.2.1", "Current", "_5.2", "Patient"},
                            {"_5.2.2", "Previous", "_5.2", "Patient"},
                            {"_6", "Refill", "_0", "AllPatients"},
                            {"_6.1", "Current", "_6", "Patient"},
                            {"_6.2", "Previous", "_6", "Patient"},
                            {"_6.3", "Complete", "_6", "Patient"}};
const NodeDef kReturns[] = {{"_7", "Post Returns from Stations", "_0", "AllPatients"},
                            {"_7.1", "In-Patient", "_7", "Patient"},
                            {"_7.1.1", "Current", "_7.1", "Patient"},
                            {"_7.2", "Out-Patient", "_7", "Patient"},
                            {"_7.2.1", "Current", "_7.2", "Patient"},
                            {"_7.2.2", "Previous", "_7.2", "Patient"}};
}  // namespace

// A null item, such as the parent of the top-level node, gives an empty key, which the click
// handler then compares like any other key.
QString frmPharma::nodeKey(const QTreeWidgetItem* node) {
    return node ? node->data(0, kKeyRole).toString() : QString();
}

QTreeWidgetItem* frmPharma::nodeByKey(const QString& key) const { return nodes_.value(key); }
QStringList frmPharma::nodeKeys() const { return nodeOrder_; }
QString frmPharma::selectedKey() const { return nodeKey(ui->treCategory->currentItem()); }

// Empty when nothing is selected or when the selection is the top-level "_0" node, whose parent is
// null.
QString frmPharma::parentKeyOfSelected() const {
    const QTreeWidgetItem* n = ui->treCategory->currentItem();
    return n ? nodeKey(n->parent()) : QString();
}

// A node whose parent key is not registered yet is dropped without a message and enters neither
// nodes_ nor nodeOrder_; nodeOrder_ keeps the insertion order that nodeKeys returns.
void frmPharma::addNode(const QString& key, const QString& text, const QString& parentKey, const QString& image) {
    QTreeWidgetItem* item = nullptr;
    if (parentKey.isEmpty()) {
        item = new QTreeWidgetItem(ui->treCategory);
    } else {
        QTreeWidgetItem* parent = nodes_.value(parentKey);
        if (!parent) return;
        item = new QTreeWidgetItem(parent);
    }
    item->setText(0, text);
    item->setData(0, kKeyRole, key);
    item->setData(0, kImageRole, image);
    nodes_.insert(key, item);
    nodeOrder_ << key;
}

bool frmPharma::LoadTreeView() {
    // line records how far loading got and is passed to reRaise on failure: 100 for the station
    // connection, then 102, 104 and 106 for the later stages.
    int line = 100;
    try {
        auto station = std::dynamic_pointer_cast<libStation::clsStation>(CreateObject(QStringLiteral("libStation.clsStation")));
        const QString cs = mdlMain.gUser ? mdlMain.gUser->SQLConnection().ConnectionString() : QString();
        // Without a station component or a connection the method shows a message and returns false
        // before any node is added, so the tree stays empty.
        if (!station || !station->InitConnection(cs)) {
            MsgBox(QStringLiteral("Important component(LoadTreeView.Station) was unable to connecto to server.;") +
                       QStringLiteral("Please contance EDP personell for assistance."),
                   vbInformation);
            return false;
        }
        line = 102;
        auto add = [&](const auto& defs) {
            for (const NodeDef& d : defs)
                addNode(QString::fromLatin1(d.key), QString::fromLatin1(d.text),
                        d.parent ? QString::fromLatin1(d.parent) : QString(), QString::fromLatin1(d.image));
        };
        add(kFirst);
        // Present at this point: kFirst's "_0" has no parent, so addNode cannot drop it.
        nodes_.value(QStringLiteral("_0"))->setExpanded(true);
        // Unit-dose nodes exist only for these two clients; the second set of station nodes below
        // needs "_3.2" from this table.
        const bool unitDose = clientIs("KELSY") || clientIs("JUV");
        if (unitDose) add(kUnitDose);
        if (mdlMain.gSeparateER) add(kER);
        add(kAlways);
        if (mdlMain.gPharmaSwitches->IsBrantleHospital()) add(kBrantle);
        line = 104;
        if (IsNoDirectReturnSupplies()) add(kReturns);
        line = 106;
        // Each station row gives an "@"-prefixed node under "_1.2" and, for client JUV, a
        // "*"-prefixed node under "_3.2", so the two are told apart by the prefix; a station ID of
        // 7 gives the keys "@7" and "*7".
        const db::Recordset rs = station->List();
        const bool twice = clientIs("JUV");
        for (int r = 0; r < rs.RecordCount(); ++r) {
            const QString id = rs.at(r, QStringLiteral("StationID")).toString();
            const QString name = rs.at(r, QStringLiteral("Station")).toString();
            addNode(QStringLiteral("@") + id, name, QStringLiteral("_1.2"), QStringLiteral("Station"));
            if (twice) addNode(QStringLiteral("*") + id, name, QStringLiteral("_3.2"), QStringLiteral("Station"));
        }
        // activating_ is raised only while the initial selection of "_1" is set from code, so
        // handlers that read it can tell this selection apart from a user's.
        activating_ = true;
        ui->treCategory->setCurrentItem(nodes_.value(QStringLiteral("_1")));
        activating_ = false;
        return true;
    } catch (const std::exception& e) {
        reRaise(QStringLiteral("frmPharma"), QStringLiteral("LoadTreeView"), line, e);
    }
}

// Returns false for an unknown key without touching the selection; otherwise it scrolls to and
// selects the node, then runs the click handler directly through guardEvent once activating_ is
// cleared.
bool frmPharma::selectNode(const QString& key) {
    QTreeWidgetItem* n = nodeByKey(key);
    if (!n) return false;
    activating_ = true;
    ui->treCategory->scrollToItem(n);
    ui->treCategory->setCurrentItem(n);
    activating_ = false;
    ui->treCategory->setFocus();
    guardEvent(QStringLiteral("frmPharma"), QStringLiteral("treCategory_NodeClick"), [&] { treCategory_NodeClick(n); });
    return true;
}

void frmPharma::treCategory_NodeClick(QTreeWidgetItem* node) {
    if (!node) return;
    // Request indicators are reset and assessment processing is disabled before the key decides
    // what is enabled again.
    if (monitors_) monitors_->ResetRequestIndicators();
    setEntryEnabled(QStringLiteral("mnuProcessAssessment"), false);
    const QString key = nodeKey(node);
    const QString parent = nodeKey(node->parent());
    // P and U are the user's request-processing and unit-dose permissions; the entries and buttons
    // they gate follow them only in the branches that pass them in.
    const bool P = mdlMain.gCanProcessRequest, U = mdlMain.gCanUnitDose;
    // keep14 and keep18 take three values: -1 leaves button 14 or 18 as it is, 0 disables it and 1
    // enables it; each other argument sets its menu entry and button together.
    auto set = [&](bool pending, bool autoDispense, bool transcription, int keep14, bool processAssess, int keep18) {
        setEntryEnabled(QStringLiteral("mnuPending"), pending);
        setButtonEnabled(1, pending);
        setEntryEnabled(QStringLiteral("mnuAutoDispense"), autoDispense);
        setButtonEnabled(2, autoDispense);
        setEntryEnabled(QStringLiteral("mnuProcessTranscription"), transcription);
        if (keep14 >= 0) setButtonEnabled(14, keep14 == 1);
        setEntryEnabled(QStringLiteral("mnuProcessAssessment"), processAssess);
        setButtonEnabled(17, processAssess);
        if (keep18 >= 0) setButtonEnabled(18, keep18 == 1);
    };
    // The first match on the node's own key or its exact parent key wins, so a deeper node such as
    // "_4.1.1" (parent "_4.1") takes the branch of its direct parent.
    if (key == QLatin1String("_0")) set(false, false, false, 0, false, 0);
    else if (parent == QLatin1String("_1") || parent == QLatin1String("_2") || parent == QLatin1String("_5") ||
             parent == QLatin1String("_8"))
        set(P, false, false, 0, false, 0);
    else if (parent == QLatin1String("_3")) set(false, U, false, 0, false, 0);
    else if (parent == QLatin1String("_4")) set(false, false, true, 1, false, 0);
    else if (parent == QLatin1String("_4.1")) set(false, false, false, -1, true, 0);
    else if (parent == QLatin1String("_4.2")) set(false, false, false, -1, false, 1);
    else if (parent == QLatin1String("_4.3")) set(false, false, false, -1, false, 0);
    else set(false, false, false, -1, false, -1);
    // A second pass by parent prefix: station node "@7" under "_1.2" matches no exact branch above
    // and falls to the last set call, then gets pending and button 1 here when P holds; "*7" under
    // "_3.2" gets auto-dispense and button 2 from U.
    if (key != QLatin1String("_0")) {
        if (parent.startsWith(QStringLiteral("_1"))) {
            setEntryEnabled(QStringLiteral("mnuPending"), P);
            setButtonEnabled(1, P);
            setEntryEnabled(QStringLiteral("mnuAutoDispense"), false);
            setButtonEnabled(2, false);
        } else if (parent.startsWith(QStringLiteral("_3"))) {
            setEntryEnabled(QStringLiteral("mnuPending"), false);
            setButtonEnabled(1, false);
            setEntryEnabled(QStringLiteral("mnuAutoDispense"), U);
            setButtonEnabled(2, U);
        }
    }
    ClickTreeView();
}

void frmPharma::treCategory_KeyDown(int keyCode, Qt::KeyboardModifiers) {
    guardEvent(QStringLiteral("frmPharma"), QStringLiteral("treCategory_KeyDown"), [&] {
        // Key code 39 moves the focus to the list grid only while that grid is enabled; any other
        // key is ignored.
        if (keyCode == 39 && ui->flexMSHList->isEnabled()) ui->flexMSHList->setFocus();
    });
}

}  // namespace rv
