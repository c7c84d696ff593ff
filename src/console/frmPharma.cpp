#include "console/frmPharma.h"
#include <QTimer>
#include "console/ConsoleMonitors.h"
#include "console/ctlIndicators.h"
#include "common/Helpers.h"
#include "common/PatientChecks.h"
#include "common/PostingLog.h"
#include "common/UserRights.h"
#include "common/clsPharmaSwitches.h"
#include "common/mdlMain.h"
#include "components/clsCurrentUser.h"
#include "components/libPatient.h"
#include "platform/AfterLockWait.h"
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "platform/Keys.h"
#include "platform/Geometry.h"
#include "platform/MsgBox.h"
#include "platform/Settings.h"
#include "platform/db/Connection.h"
#include "session/frmLogOff.h"
#include "session/frmShift.h"
#include "ui_frmPharma.h"
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QToolTip>
#include <QSplitter>
#include <QSplitterHandle>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QTreeWidget>

namespace rv {

namespace {

const QString kObject = QStringLiteral("frmPharma");

// Stat requests are drawn bold as well as coloured.
class StatRowDelegate : public QStyledItemDelegate {
public:
    StatRowDelegate(const frmPharma* console, QObject* parent) : QStyledItemDelegate(parent), console_(console) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.column() <= 7 && console_->isStatRow(index.row() + 1)) option->font.setBold(true);
    }

private:
    const frmPharma* console_;
};

}  // namespace

frmPharma::frmPharma(QWidget* parent) : QMainWindow(parent), ui(std::make_unique<Ui::frmPharma>()) {
    ui->setupUi(this);
    setWindowTitle(kProductTitle);
    buildMenus();
    buildToolbar();
    buildStatusBar();

    ui->treCategory->setColumnCount(1);
    ui->flexMSHList->setItemDelegate(new StatRowDelegate(this, ui->flexMSHList));
    ui->splMain->setStretchFactor(0, 0);
    ui->splMain->setStretchFactor(1, 1);
    ui->splMain->setOpaqueResize(false);  // the bar follows the mouse; the frames move on release
    ui->splMain->handle(1)->setObjectName(QStringLiteral("imgSplitter"));
    ui->splMain->setSizes({twipsToPixels(4755), std::max(200, width() - twipsToPixels(4755))});
    // The designed size where the screen has room; the console opens maximised all the same, so the
    // list's last columns and its scroll bar are never off the screen.
    QSize size(twipsToPixels(20325), twipsToPixels(8400));
    if (const QScreen* s = screen()) size = size.boundedTo(s->availableGeometry().size());
    resize(size);
    setWindowState(windowState() | Qt::WindowMaximized);
    connectWidgets();
    ClearGrid();
    // The indicators stand above the tree and the list.
    // The grey shadow sits just below the location label, in exactly its font.
    ui->lblLocationBack->setFont(ui->lblLocation->font());
    indicators_ = new ctlIndicators(ui->centralWidget);
    indicators_->setObjectName(QStringLiteral("ctlIndicators"));
    indicators_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    indicators_->setStyleSheet(QStringLiteral("QLabel { padding: 3px 8px; }"));
    ui->layCentral->insertWidget(0, indicators_);
}

frmPharma::~frmPharma() { db::setLockWaitNotifier({}); }

void frmPharma::createMonitors() {
    ConsoleHooks hooks;
    hooks.mnuInpatient_Click = [this] { mnuInpatient_Click(); };
    hooks.mnuOutPatient_Click = [this] { mnuOutPatient_Click(); };
    hooks.mnuERpatient_Click = [this] { mnuERpatient_Click(); };
    hooks.cmdCommunication_Click = [this] { cmdCommunication_Click(); };
    hooks.openCashNode = [this] {
        if (QTreeWidgetItem* n = nodeByKey(QStringLiteral("_4.2"))) n->setExpanded(true);
        selectNode(QStringLiteral("_4.2.1"));
    };
    // The idle lock shows the lock screen without touching its Entered flag.
    hooks.showLockScreen = [this] { showLockScreen(false); };
    hooks.status = [this](const QString& text) { message_->setText(text); };
    monitors_ = std::make_unique<ConsoleMonitors>(this, std::move(hooks));
    WarningNotice = [this](const QString& id) { return monitors_->WarningNotice(id); };
    CheckPendingRequestCountOutER = [this](const QString& revenue) { monitors_->CheckPendingRequestCountOutER(revenue); };
}

void frmPharma::startMonitors() {
    if (monitors_) monitors_->setLive(true);
    QTimer::singleShot(0, this, [this] { afterLockWaitOnce(this, "warmRequestList", [this] { warmRequestList(); }); });
}

void frmPharma::warmRequestList() {
    if (!mdlMain.gCanProcessRequest || !mdlMain.gPatient) return;
    try {
        mdlMain.gPatient->LoadCommunication(QString(), QString(), 2, Sorted(), QStringLiteral("I"));
    } catch (const std::exception&) {
        // Only a head start: the switch itself reads the list again and reports what fails.
    }
}

FlexGrid* frmPharma::grid() const { return ui->flexMSHList; }

void frmPharma::buildStatusBar() {
    // The message has a panel of its own: the permanent panels would leave a status-bar message no room.
    message_ = new QLabel(ui->sbrPharma);
    message_->setObjectName(QStringLiteral("sbrPharma_Message"));
    message_->setMinimumWidth(twipsToPixels(3600));
    ui->sbrPharma->addWidget(message_, 4);
    panels_.assign(6, nullptr);
    for (int i = 1; i <= 5; ++i) {
        auto* l = new QLabel(ui->sbrPharma);
        l->setObjectName(QStringLiteral("sbrPharma_Panel%1").arg(i));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        ui->sbrPharma->addPermanentWidget(l, i <= 2 ? 3 : 1);
        panels_[static_cast<size_t>(i)] = l;
    }
    panels_[5]->setText(QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")));
    // A statement waiting for another workstation's lock says so here while the window keeps painting.
    // What the panel said before comes back when the wait ends.
    db::setLockWaitNotifier([this](bool waiting) {
        if (waiting) {
            messageBeforeWait_ = message_->text();
            message_->setText(db::lockWaitText());
        } else if (message_->text() == db::lockWaitText()) {
            message_->setText(messageBeforeWait_);
        }
        showWaitNotice(waiting);
    });
}

// A window over the console (a charge window on a small screen) covers the status bar: the window that
// waits shows the notice at its own bottom edge as well.
void frmPharma::showWaitNotice(bool waiting) {
    delete waitNotice_;
    if (!waiting) return;
    QWidget* window = QApplication::activeModalWidget();
    if (!window) window = QApplication::activeWindow();
    if (!window || window == this) return;
    auto* notice = new QLabel(db::lockWaitText(), window);
    notice->setObjectName(QStringLiteral("lblWaitNotice"));
    notice->setFrameShape(QFrame::Box);
    notice->setAutoFillBackground(true);
    notice->setPalette(QToolTip::palette());
    notice->setContentsMargins(6, 3, 6, 3);
    notice->adjustSize();
    notice->move(8, std::max(0, window->height() - notice->height() - 8));
    notice->show();
    notice->raise();
    waitNotice_ = notice;
}

void frmPharma::connectWidgets() {
    connect(ui->treCategory, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        guardEvent(kObject, QStringLiteral("treCategory_NodeClick"), [&] { treCategory_NodeClick(item); });
    });
    connect(ui->treCategory, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) {
                // Selecting with the keyboard is a node click as well.
                if (current && !activating_ && QApplication::mouseButtons() == Qt::NoButton &&
                    ui->treCategory->hasFocus())
                    guardEvent(kObject, QStringLiteral("treCategory_NodeClick"), [&] { treCategory_NodeClick(current); });
            });
    connect(ui->flexMSHList, &QAbstractItemView::doubleClicked, this, [this] { flexMSHList_DblClick(); });
    connect(ui->flexMSHList, &FlexGrid::rowColChanged, this, [this](int row, int) {
        if (row > 0) flexMSHList_EnterCell();
    });
    connect(ui->txtSearch, &QLineEdit::returnPressed, this, [this] { txtSearch_KeyPress(13); });
    connect(ui->cmdRefill, &QPushButton::clicked, this, [this] { cmdRefill_Click(); });
    connect(ui->splMain, &QSplitter::splitterMoved, this, [this](int pos, int) {
        guardEvent(kObject, QStringLiteral("imgSplitter_MouseUp"), [&] { AdjustControls(pos); });
    });
    ui->treCategory->installEventFilter(this);
    ui->flexMSHList->installEventFilter(this);
    ui->flexMSHList->viewport()->installEventFilter(this);
    ui->txtSearch->installEventFilter(this);
}

bool frmPharma::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const int code = vbKeyCode(k);
        // The window sees keys first.
        if (code == 27 || code == 116) {
            Form_KeyDown(code, k->modifiers());
            return true;
        }
        if (watched == ui->treCategory && code == 39) {
            treCategory_KeyDown(code, k->modifiers());
            return false;
        }
        if (watched == ui->flexMSHList) {
            if (code == 37 || code == 46) {
                flexMSHList_KeyDown(code, k->modifiers());
                return code == 46;
            }
            if (code == 13) {
                flexMSHList_KeyPress(13);
                return true;
            }
        }
    } else if (watched == ui->txtSearch && e->type() == QEvent::FocusIn) {
        txtSearch_GotFocus();
    } else if (watched == ui->txtSearch && e->type() == QEvent::FocusOut) {
        txtSearch_LostFocus();
    } else if (watched == ui->flexMSHList->viewport() && e->type() == QEvent::MouseButtonPress) {
        auto* m = static_cast<QMouseEvent*>(e);
        const QModelIndex at = ui->flexMSHList->indexAt(m->position().toPoint());
        flexMSHList_MouseDown(m->button(), at.isValid() ? at.row() + 1 : 0);
        return m->button() == Qt::RightButton;
    }
    return QMainWindow::eventFilter(watched, e);
}

void frmPharma::keyPressEvent(QKeyEvent* e) {
    const int code = vbKeyCode(e);
    if (code == 27 || code == 116) Form_KeyDown(code, e->modifiers());
    else QMainWindow::keyPressEvent(e);
}

// ---- Load.

void frmPharma::Form_Load() {
    guardEvent(kObject, QStringLiteral("Form_Load"), [&](int& line) {
        line = 100;
        SaveUserLog(QStringLiteral("Login User : ") + mdlMain.gEmployeeName);
        setServerLabel();
        line = 104;
        mCurrentRow = 1;
        mdlMain.gRefreshOnActivate = false;
        mManualPostingChoice = mPostReturnChoice = mCorrectionChoice = mListPostedChoice = 1;
        line = 106;
        LoadTreeView();
        mLockEntered = true;
        frmLogOff::setEntered(true);  // the log-on at start-up counts as passing the lock screen
        line = 108;
        // The menu and toolbar rules in their order; the rights matrix is one of them.
        applyLoadRules();
        line = 110;
        setLocationLabels();
        line = 112;
        ui->pctRefill->setVisible(mdlMain.gPharmaSwitches->IsBrantleHospital());
        applyWindowAvailability();
        line = 114;
        createMonitors();
        monitors_->Form_Load();
        loaded_ = true;
    });
}

void frmPharma::setServerLabel() {
    const QString server = mdlMain.gUser ? mdlMain.gUser->ServerName() : QString();
    QString text = server;
    if (clientIs("VORKIT") && mdlMain.gEmployeeCode != QLatin1String("8")) {
        const QString test = GetSetting(QStringLiteral("Rivanta"), QStringLiteral("Settings"),
                                        QStringLiteral("TestServer")).toString();
        const QString live = GetSetting(QStringLiteral("Rivanta"), QStringLiteral("Settings"),
                                        QStringLiteral("LiveServer")).toString();
        if (!test.isEmpty() && server == test) text = QStringLiteral("TEST SERVER");
        else if (!live.isEmpty() && server == live) text = QStringLiteral("LIVE SERVER");
        else text = QStringLiteral("SERVER");
    }
    Panel(2)->setText(text);
}

void frmPharma::setLocationLabels() {
    mdlMain.gLocationID = IsSatelliteLocation() ? SatelliteLocationID() : QStringLiteral("20");
    const QString text = mdlMain.gLocationID == QLatin1String("20") ? QStringLiteral("Pharmacy Main")
                                                                     : QStringLiteral("Pharmacy Satelite");
    ui->lblLocation->setText(text);
    ui->lblLocationBack->setText(text);
}

void frmPharma::setCaptionByShift(int shift) {
    static const char* const captions[] = {"Rivanta (First Shift)", "Rivanta (Second Shift)", "Rivanta (Third Shift)",
                                           "GIX Rivanta (Fourth Shift)"};
    if (shift < 1 || shift > 4) return;
    QStringList v = QCoreApplication::applicationVersion().split(u'.');
    while (v.size() < 3) v << QStringLiteral("0");
    if (v[0].isEmpty()) v[0] = QStringLiteral("0");
    setWindowTitle(QStringLiteral("%1 v.%2.%3.%4").arg(QString::fromLatin1(captions[shift - 1]), v[0], v[1], v[2]));
}

// ---- Activation.

bool frmPharma::event(QEvent* e) {
    // An activation during another workstation's lock wait (the user switched windows) runs once the wait ends.
    if (e->type() == QEvent::WindowActivate && loaded_ && !unloaded_)
        afterLockWaitOnce(this, "Form_Activate", [this] {
            if (!unloaded_) Form_Activate();
        });
    // Without a window manager the first showing brings no activation: run it once the window is up.
    if (e->type() == QEvent::Show && loaded_ && mdlMain.gFirstActivate)
        QTimer::singleShot(0, this, [this] {
            afterLockWaitOnce(this, "Form_Activate", [this] {
                if (mdlMain.gFirstActivate && !unloaded_) Form_Activate();
            });
        });
    return QMainWindow::event(e);
}

void frmPharma::Form_Activate() {
    // A modal window opened from here re-activates the console when it closes; never run twice at once.
    if (activating_ || unloaded_) return;
    // While a modal window is up the console is not activated (it is only when that window closes).
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != this) return;
    activating_ = true;
    guardEvent(kObject, QStringLiteral("Form_Activate"), [&](int& line) {
        line = 100;
        if (mdlMain.gFirstActivate) {
            repaint();
            // The flag stays set while the shift window is open: it takes the first choice without asking.
            const WindowResult r = rv::openWindow(QStringLiteral("frmShift"), {{frmShift::Property::Shift, 0}});
            mShift = r.values.value(frmShift::Property::Shift, 0).toInt();
            setCaptionByShift(mShift);
            mdlMain.gFirstActivate = false;
        }
        line = 102;
        setLocationLabels();
        line = 104;
        if (mLockEntered) {
            if (mdlMain.gRefreshOnActivate) {
                mdlMain.gRefreshOnActivate = false;
                ClickTreeView();
                if (ui->flexMSHList->isEnabled()) ui->flexMSHList->setFocus();
            }
            Panel(1)->setText(mdlMain.gEmployeeName + u' ');
        } else {
            activating_ = false;
            close();
            return;
        }
        line = 106;
        setEntryVisible(QStringLiteral("cmdPDF"), IsPharmaSwitchOn(QStringLiteral("210")));
        line = 108;
        if (monitors_) monitors_->Form_Activate();
    });
    activating_ = false;
}

// Every window the console opens goes through here; its closing re-activates the console.
WindowResult frmPharma::openWindow(const QString& role, const QVariantMap& properties,
                                   const std::function<void(const WindowResult&)>& after) {
    const WindowResult r = rv::openWindow(role, properties);
    if (!r.opened) return r;
    if (after) after(r);
    Form_Activate();
    return r;
}

// ---- Keys and closing.

void frmPharma::Form_KeyDown(int keyCode, Qt::KeyboardModifiers) {
    guardEvent(kObject, QStringLiteral("Form_KeyDown"), [&] {
        if (keyCode == 27) close();
        // F5 is the drug inquiry's key: it needs the inquiry right as the menu entry and the button do.
        else if (keyCode == 116 && menuEntry(QStringLiteral("mnuDrugsInquiry"))->isEnabled()) mnuDrugsInquiry_Click();
    });
}

bool frmPharma::Form_QueryUnload() {
    if (mdlMain.gExitRequested) return true;
    return MsgBox(QStringLiteral("Are you sure to close this program?"), vbYesNo | vbInformation,
                  QStringLiteral("MESSAGE")) != vbNo;
}

void frmPharma::Form_Unload() {
    if (unloaded_) return;
    unloaded_ = true;
    guardEvent(kObject, QStringLiteral("Form_Unload"), [&] {
        SaveUserLog(QStringLiteral("Logout User : ") + mdlMain.gEmployeeName);
        mrsList = db::Recordset();
        mrsUnitDose = db::Recordset();
        mdlMain.gPatient.reset();
        mdlMain.gDrug.reset();
        mdlMain.gAdmissionList.reset();
        mdlMain.gDrugList.reset();
        mdlMain.gDosage.reset();
        mdlMain.gDosageList.reset();
        mdlMain.gCompany.reset();
        mdlMain.gCompanyList.reset();
        mdlMain.gDoctor.reset();
        mdlMain.gDoctorList.reset();
        mdlMain.gOPDPatient.reset();
        mdlMain.gOPDListPrevious.reset();
        mdlMain.gIssuedMeds.reset();
        mdlMain.gChargeSlipList.reset();
        mdlMain.gOptions.reset();
        mdlMain.gPatientInfo.release();
        mdlMain.gShift.release();
        mdlMain.gDispensers.reset();
        mdlMain.gDispenserList.reset();
        mdlMain.gDrugInfo.release();
        mdlMain.gUser.reset();
        mdlMain.gMainConsole = nullptr;
    });
}

void frmPharma::closeEvent(QCloseEvent* e) {
    bool mayClose = true;
    if (!unloaded_ && !guardEvent(kObject, QStringLiteral("Form_QueryUnload"), [&] { mayClose = Form_QueryUnload(); }))
        mayClose = false;
    if (!mayClose) {
        e->ignore();
        return;
    }
    Form_Unload();
    e->accept();
}

// ---- Layout.

void frmPharma::AdjustControls(int splitterLeftPixels) {
    const int outer = frameGeometry().width();
    int left = splitterLeftPixels;
    if (left < outer / 4) left = outer / 4;
    else if (left > outer / 2) left = outer / 2;
    const int oldGrid = ui->flexMSHList->viewport()->width();
    const int total = ui->splMain->width() - ui->splMain->handleWidth();
    {
        const QSignalBlocker block(ui->splMain);
        ui->splMain->setSizes({left, std::max(0, total - left)});
    }
    const int newGrid = std::max(1, ui->fraList->contentsRect().width() - 12);
    // The list keeps its own layout, scaled to the new width.
    if (oldGrid > 0 && newGrid != oldGrid) rescaleColumns(static_cast<double>(newGrid) / oldGrid);
}

void frmPharma::rescaleColumns(double ratio) {
    FlexGrid* g = ui->flexMSHList;
    for (int c = 0; c < g->Cols(); ++c) {
        const int w = g->ColWidth(c);
        if (w > 0) g->setColWidth(c, static_cast<int>(std::lround(w * ratio)));
    }
}

// ---- Rights.

void frmPharma::LoadUserSettings(const QString& employeeCode) {
    guardEvent(kObject, QStringLiteral("LoadUserSettings"), [&](int& line) {
        line = 100;
        rights_ = UserRights::load(SessionConnection(), employeeCode);
        const UserRights& rights = rights_;
        line = 102;
        applyRights();
        mdlMain.gCanProcessRequest = rights.has(UserRights::ProcessRequest);
        mdlMain.gCanUnitDose = rights.has(UserRights::UnitDose);
        mCanReturned = rights.has(UserRights::Returned);
        if (!rights.found) return;
        line = 104;
        if (clientIs("KELSY")) {
            setEntryVisible(QStringLiteral("mnuDailyIncome"), rights.incomeReport);
            setEntryVisible(QStringLiteral("mnuMonthlyCash"), rights.incomeReport);
        }
        if (clientIs("QURA")) setEntryVisible(QStringLiteral("mnuListOfCorrectedItems"), rights.viewCorrected);
    });
}

bool frmPharma::isStatRow(int row) const {
    return row >= 0 && row < static_cast<int>(statRows_.size()) && statRows_[static_cast<size_t>(row)];
}

void frmPharma::Mark_Stat() {
    FlexGrid* g = ui->flexMSHList;
    statRows_.assign(static_cast<size_t>(g->Rows()), false);
    const QColor red(255, 0, 0), orange(255, 224, 192);
    // Read from the rows as loaded: the grid turns a row into text only when it is shown.
    const auto& rows = mrsList.rows();
    const int last = std::min(7, g->Cols() - 1);
    {
        // One repaint for all the marks rather than one per marked row.
        const QSignalBlocker quiet(g->matrix());
        for (int r = 1; r < g->Rows() && r <= static_cast<int>(rows.size()); ++r) {
            const QVariantList& values = rows[static_cast<size_t>(r - 1)];
            if (values.size() <= 7 || values[7].toString() != QLatin1String("*")) continue;
            statRows_[static_cast<size_t>(r)] = true;
            g->matrix()->setRowColors(r, 0, last, red, orange);
        }
    }
    g->viewport()->update();
}

}  // namespace rv
