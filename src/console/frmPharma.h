#pragma once
#include "common/UserRights.h"
#include "platform/WindowRegistry.h"
#include "platform/db/Recordset.h"
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QTreeWidgetItem;

namespace Ui {
class frmPharma;
}

namespace rv {

class FlexGrid;
class ConsoleMonitors;
class ctlIndicators;
class frmPharma;

// How a console list is shown: its columns (ClearGrid's when none), and the menu entry that opens a row,
// enabled while rows are listed and the employee holds `right`.
struct ConsoleListView {
    void (frmPharma::*layout)() = nullptr;
    QString entry;
    bool (*right)() = nullptr;
};

// One list of the console: the node that shows it, how it is shown, and what a click on the node and
// Enter in the search box do there. Adding a list is adding a row to frmPharma::lists().
struct ConsoleList {
    QString key;  // the node; a key ending in '/' stands for each station node below that node
    ConsoleListView view;
    std::function<void(frmPharma&, const ConsoleList&, const QString& key)> click;
    // None: the search box lists nothing new there.
    std::function<void(frmPharma&, const ConsoleList&, const QString& key, const QString& text)> search = {};
};

// The main console. It stays open for the whole session: the category tree on the left, the list of the
// selected category on the right, the menus and toolbar that open every other window. Closing it ends the
// program.
class frmPharma : public QMainWindow {
    Q_OBJECT
public:
    explicit frmPharma(QWidget* parent = nullptr);
    ~frmPharma() override;

    // ---- Window: load, activation, keys, closing.
    void Form_Load();
    void Form_Activate();
    void Form_KeyDown(int keyCode, Qt::KeyboardModifiers shift = Qt::NoModifier);
    // Answers whether the console may close (asks unless an exit was requested).
    bool Form_QueryUnload();
    // Writes the log-out line and releases the session's objects.
    void Form_Unload();
    void cmdPDF_Click();
    // Called after the lock screen closed: when another employee took the session over, that employee's
    // rights are loaded and shown.
    void LockScreenClosed(const QString& previousEmployeeCode);
    // Shows the lock screen, by the Log off command (clears Entered first) or by the idle lock; never a
    // second one over the first. A confirmed exit closes the console.
    void showLockScreen(bool logOff);
    bool lockScreenUp() const { return lockScreenUp_; }

    // ---- Rights.
    void LoadUserSettings(const QString& employeeCode);
    void Mark_Stat();
    bool isStatRow(int row) const;

    // ---- Category tree (nodes are found by key, never by position).
    bool LoadTreeView();
    void treCategory_NodeClick(QTreeWidgetItem* node);
    void treCategory_KeyDown(int keyCode, Qt::KeyboardModifiers shift = Qt::NoModifier);
    QTreeWidgetItem* nodeByKey(const QString& key) const;
    QStringList nodeKeys() const;  // in the order the nodes were added
    static QString nodeKey(const QTreeWidgetItem* node);
    // Selects the node, gives the tree the focus and runs the node click; false when there is no such node.
    bool selectNode(const QString& key);
    QString selectedKey() const;

    // ---- Search box.
    void txtSearch_GotFocus();
    void txtSearch_KeyPress(int keyAscii);
    void txtSearch_LostFocus();
    void LoadPatientSearch(const QString& searchText);

    // ---- Lists.
    using ListView = ConsoleListView;
    using ConsoleList = rv::ConsoleList;
    // Every list of the console (ConsoleLists.cpp).
    static const std::vector<ConsoleList>& lists();
    // The list of a node (by its key, or by its parent's key for a station node); none for other nodes.
    static const ConsoleList* listOf(const QString& key, const QString& parentKey);

    void ClickTreeView();
    int Sorted() const;  // 1 FIFO, 2 sorted, 0 when neither is checked
    void ClearGrid();
    void RequestGrid();
    void HomeMedsGrid();
    void RefillGrid();
    // The unpaid and revoked assessments: assessment number, customer, id, date (amount and user hidden).
    void AssessmentGrid();
    // The paid assessments: dispensed mark, id, customer, room, date, assessment and OR numbers.
    void PaidAssessmentGrid();
    void adjustGrid();
    // The loaders: each shows its rows in `view` (the list's own view when none is given) and answers
    // whether the list was loaded.
    bool LoadList(const QString& station, const QString& search, int option, int sortOrder, const QString& inOut,
                  const ListView& view = requestView());
    bool LoadUnitDoseList(const QString& stationId, int option, int sortOrder, const ListView& view = unitDoseView());
    bool LoadListER(const QString& station, const QString& search, int option, int sortOrder, const QString& inOut,
                    const ListView& view = requestView());
    bool LoadListAssessment(int what, int option, const QString& search, const ListView& view = {});
    bool LoadRefillList(int type, const QString& search, const QString& homeMedFlag, const ListView& view = {});
    void LoadPostReturns(const QString& nodeKey);
    static ListView requestView();
    static ListView unitDoseView();
    static ListView homeMedsView();
    static ListView refillView();
    static ListView assessmentView();
    static ListView paidAssessmentView();
    void cmdRePrintPrescript_Click();

    // ---- Opening a selected row.
    void flexMSHList_DblClick();
    void flexMSHList_KeyPress(int keyAscii);
    void flexMSHList_KeyDown(int keyCode, Qt::KeyboardModifiers shift = Qt::NoModifier);
    // Right button shows the row's pop-up menu; popUp false only prepares it (tests).
    void flexMSHList_MouseDown(Qt::MouseButton button, int row, bool popUp = true);
    void flexMSHList_EnterCell();
    void flexMSHList_LeaveCell();
    void mnuPending_Click();
    void ProcessRefillRequest();
    void cmdRefill_Click();

    // ---- Layout: the splitter between tree and list, clamped to a quarter .. half of the window.
    void AdjustControls(int splitterLeftPixels);

    // ---- Menus and toolbar.
    QAction* menuEntry(const QString& name) const;  // a menu's own action for a menu with entries
    QMenu* menu(const QString& name) const;
    QAction* Button(int index) const;  // toolbar buttons 1 to 18
    void tbrPharma_ButtonClick(int index);
    void tbrPharma_ButtonMenuClick(int buttonIndex, int entryIndex);
    // Runs the command of a menu entry by its name, as choosing it does (disabled entries included).
    void runMenuCommand(const QString& name);
    // The window a menu entry opens: its role in the window registry ("Report:<entry>" for a report
    // command, "" for the console's own commands and entries without a command).
    static QString windowOfEntry(const QString& name);
    // Every menu entry and menu of the command table, in table order (separators left out).
    static QStringList commandNames();
    // The current employee holds the rights of the entry and of the menus above it.
    bool commandAllowed(const QString& name) const;

    void mnuAutoDispense_Click();
    void mnuProcessTranscription_Click();
    void mnuPreviousPres_Click();
    void mnuOutPatientPres_Click();
    void mnuRxOn_Click();
    void mnuRxOFF_Click();
    void mnuHelpSearch_Click();
    void mnuRefresh_Click();
    void mnuFIFO_Click();
    void mnuSorted_Click();
    void mnuInpatient_Click();
    void mnuOutPatient_Click();
    void mnuERpatient_Click();
    void mnuChangeShift_Click();
    void mnuLogOff_Click();
    void mnuDrugsInquiry_Click();
    void mnuUserSetting_Click();
    void mnuOptions_Click();
    void mnuConfirmMeds_Click();
    void cmdCommunication_Click();
    void mnuPrinterSetup_Click();
    void mnuAssessment_Click();
    void mnuCashReprint_Click();
    void mnuAuditTrail_Click();
    void mnuReprint_Click();
    void mnuReprintAssess_Click();
    void mnuRevokeAssess_Click();
    // Revokes an unpaid assessment after the user confirms; needs the revoke right. An empty number does
    // nothing.
    void RevokeAssessment(const QString& refNum);
    // Prints one assessment slip (kind 1 the in-patient slip, 2 the ordinary one).
    void ReprintPrintAssessSlip(const QString& name, const QString& encoder, const QString& refNum, int kind,
                                const QString& idNum);
    QString mDoctor;  // the doctor of the last reprinted assessment that had lines

    // ---- State shared between the console's parts.
    int mCurrentRow = 1;
    qint64 mIdleLimit = 59;
    quint8 mManualPostingChoice = 1, mPostReturnChoice = 1, mCorrectionChoice = 1, mListPostedChoice = 1;
    db::Recordset mrsList, mrsUnitDose;
    int mShift = 0;          // the shift chosen in the shift window
    bool mLockEntered = false;  // the lock window's Entered
    bool mCanReturned = false;  // the employee may post returned medicines (station returns too)

    // Checks that belong to the discharge notices; the monitors fill them in.
    std::function<bool(const QString& admissionId)> WarningNotice = [](const QString&) { return false; };
    // Refreshes the emergency-room pending count after an out-patient request was served.
    std::function<void(const QString& revenue)> CheckPendingRequestCountOutER = [](const QString&) {};

    FlexGrid* grid() const;

    // ---- Monitors: polling timers, indicators, idle lock, notices (created by the load).
    ConsoleMonitors* monitors() const { return monitors_.get(); }
    // Lets the monitors' timers run on their own (the program; tests call the handlers).
    void startMonitors();
    // Reads the In-Patient > All list once without showing it, so that the first switch to it finds its
    // statement prepared and its pages in the page cache (startMonitors schedules it after the console shows).
    void warmRequestList();

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildMenus();
    void buildToolbar();
    void buildStatusBar();
    void connectWidgets();
    void setEntryVisible(const QString& name, bool visible);
    void setEntryEnabled(const QString& name, bool enabled);
    void setButtonEnabled(int index, bool enabled);
    void setButtonVisible(int index, bool visible);
    void applyWindowAvailability();
    void applyLoadRules();
    void applyRights();
    bool entryAvailable(const QString& name) const;
    bool rightHeld(int right) const;
    void setCaptionByShift(int shift);
    void setLocationLabels();
    void setServerLabel();
    // Opens a window; `after` reads its result before the console is re-activated.
    WindowResult openWindow(const QString& role, const QVariantMap& properties = {},
                            const std::function<void(const WindowResult&)>& after = {});
    QString cell(int col) const;  // the current row's cell, as text
    QString parentKeyOfSelected() const;
    void addNode(const QString& key, const QString& text, const QString& parentKey, const QString& image);
    void applyLayout(const QStringList& captions, const std::vector<int>& widths);
    void bindRows(const db::Recordset& rs);
    bool showRows(const db::Recordset& rs, const ListView& view = {});
    void processAssessmentControls(bool on);
    void selectCurrentRow();
    void setGridEnabled(bool enabled);
    void clearListForNodeWithoutList();
    void rescaleColumns(double ratio);

    std::unique_ptr<Ui::frmPharma> ui;
    UserRights rights_;  // the current employee's, as the rights matrix last applied them
    ctlIndicators* indicators_ = nullptr;
    std::unique_ptr<ConsoleMonitors> monitors_;
    void createMonitors();
    QHash<QString, QAction*> entries_;
    QHash<QString, QMenu*> menus_;
    std::vector<QAction*> buttons_;  // index 1..18 (0 unused)
    QHash<QString, QTreeWidgetItem*> nodes_;
    QStringList nodeOrder_;
    std::vector<QLabel*> panels_;  // status-bar panels 1..5 (0 unused)
    QLabel* message_ = nullptr;    // the status bar's message (the database cannot be reached, ...)
    QString messageBeforeWait_;    // the message a wait for another workstation's lock stood in for
    QPointer<QLabel> waitNotice_;  // the same wait told on the window that waits, when one covers the console
    void showWaitNotice(bool waiting);
    QMenu* popUp_ = nullptr;
    QMenu* popUp2_ = nullptr;
    QString lastTreeKey_;
    bool activating_ = false;
    bool lockScreenUp_ = false;
    bool loaded_ = false;
    bool unloaded_ = false;
    std::vector<bool> statRows_;
    int highlightedRow_ = -1;

public:
    // The status-bar panels 1 (user) to 5 (date).
    QLabel* Panel(int index) const { return panels_.at(static_cast<size_t>(index)); }
    QLabel* StatusMessage() const { return message_; }
};

}  // namespace rv
