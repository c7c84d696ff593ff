/*
 * Lists the pharmacy's discharge notices with a status icon on each row and lets the user pick one
 * admission to clear. Form_Load fills the list from Pharma_LoadDischargeNotice. cmdSelect_Click
 * refuses any admission that CheckPending reports as having pending requests. Only a successful
 * Select leaves mIDNum set with mValid true, because done() clears both on every other way of
 * closing. When a ConsoleMonitors is given, it is told when the window loads and when it unloads.
 */
#include "console/frmDischargeNotice.h"
#include "common/Helpers.h"
#include "common/mdlMain.h"
#include "console/ConsoleMonitors.h"
#include "platform/FlexGrid.h"
#include "platform/WindowRegistry.h"
#include "platform/AppError.h"
#include "platform/Geometry.h"
#include "platform/MsgBox.h"
#include "platform/db/Connection.h"
#include "ui_frmDischargeNotice.h"
#include <QApplication>
#include <QPainter>

namespace rv {

namespace {
const QString kObject = QStringLiteral("frmDischargeNotice");
}

// The icon is drawn at run time on a transparent 16x16 pixmap. The "clear" key gives a green disc
// with a white tick, and any other key gives a red disc with a white exclamation mark.
QIcon frmDischargeNotice::statusImage(const QString& key) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (key == QStringLiteral("clear")) {
        p.setBrush(QColor(40, 150, 60));
        p.setPen(Qt::NoPen);
        p.drawEllipse(1, 1, 14, 14);
        p.setPen(QPen(Qt::white, 2));
        p.drawLine(4, 8, 7, 11);
        p.drawLine(7, 11, 12, 4);
    } else {
        p.setBrush(QColor(220, 60, 40));
        p.setPen(Qt::NoPen);
        p.drawEllipse(1, 1, 14, 14);
        p.setPen(QPen(Qt::white, 2));
        p.drawLine(8, 3, 8, 9);
        p.drawPoint(8, 12);
    }
    return QIcon(pm);
}

frmDischargeNotice::frmDischargeNotice(ConsoleMonitors* console, QWidget* parent)
    : FormDialog(parent), ui(std::make_unique<Ui::frmDischargeNotice>()), console_(console) {
    ui->setupUi(this);
    // Select, Print and the list's double-click run inside guardEvent under their event names;
    // Close is wired directly.
    connect(ui->cmdSelect, &QPushButton::clicked, this, [this] { guardEvent(kObject, QStringLiteral("cmdSelect_Click"), [this] { cmdSelect_Click(); }); });
    connect(ui->cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    connect(ui->cmdPrint, &QPushButton::clicked, this, [this] { guardEvent(kObject, QStringLiteral("cmdPRINT_Click"), [this] { cmdPRINT_Click(); }); });
    // A double-click takes the same path as Select, so the pending-request check applies to it as
    // well.
    connect(ui->lvwRequest, &QTreeWidget::itemDoubleClicked, this,
            [this] { guardEvent(kObject, QStringLiteral("lvwRequest_DblClick"), [this] { cmdSelect_Click(); }); });
    Load();
}

frmDischargeNotice::~frmDischargeNotice() { unloadQuietly(); }

void frmDischargeNotice::Form_Load() {
    // This is paired with noticeWindowUnloaded in Form_Unload, and both are skipped when no
    // console was given.
    if (console_) console_->noticeWindowLoaded();
    // Each load starts with no pick, so a reload never leaves an earlier admission looking chosen.
    mIDNum.clear();
    mValid = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor puts the cursor back on every way out of Form_Load, including a throwing
    // database call.
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    // The notices are read for station code "PH", the same code CheckPending sends.
    const db::Recordset rs = SessionConnection().call(QStringLiteral("Pharma_LoadDischargeNotice"), {QStringLiteral("PH")});
    QTreeWidget* list = ui->lvwRequest;
    list->clear();
    list->setColumnCount(5);
    list->setHeaderLabels({QStringLiteral("Patient"), QStringLiteral("Room"), QStringLiteral("Adm. #"),
                           QStringLiteral("Billing Date"), QStringLiteral("Notice Time")});
    // Only the patient column and the notice-time column get set widths; the other columns keep
    // their defaults.
    list->setColumnWidth(0, twipsToPixels(3000));
    list->setColumnWidth(4, twipsToPixels(2100));
    const QIcon open = statusImage(QStringLiteral("open")), clear = statusImage(QStringLiteral("clear"));
    for (int r = 0; r < rs.RecordCount(); ++r) {
        const auto text = [&](const char* f) { return displayText(rs.at(r, QString::fromLatin1(f))); };
        // Column 2 holds IDNum, which cmdSelect_Click reads back as the chosen admission.
        auto* item = new QTreeWidgetItem(list, {text("PatientName"), text("RoomID"), text("IDNum"), text("DischargeNurse"),
                                                text("NoticeDate")});
        // A notice counts as cleared when its ClearDate is not null; a null ClearDate shows the
        // "open" icon.
        const bool cleared = !rs.at(r, QStringLiteral("ClearDate")).isNull();
        item->setIcon(0, cleared ? clear : open);
        // The state key is stored with the item, so it can be read back without comparing icons.
        item->setData(0, Qt::UserRole, cleared ? QStringLiteral("clear") : QStringLiteral("open"));
    }
    // The legend images use the same icons as the rows, so they always match.
    ui->imgClear->setPixmap(clear.pixmap(16, 16));
    ui->imgOpen->setPixmap(open.pixmap(16, 16));
}

// This returns true only when a row comes back with a total above zero, so an empty result counts
// as no pending requests.
bool frmDischargeNotice::CheckPending(const QString& idNum) {
    const db::Recordset rs =
        SessionConnection().call(QStringLiteral("Pharma_CheckWithPending"), {idNum.trimmed(), QStringLiteral("PH")});
    return !rs.empty() && rs.number(QStringLiteral("total")) > 0;
}

void frmDischargeNotice::cmdSelect_Click() {
    QTreeWidgetItem* item = ui->lvwRequest->currentItem();
    if (!item) return;
    // mIDNum is set before the check, so a refused pick leaves it filled but mValid false.
    mIDNum = item->text(2);
    if (CheckPending(mIDNum)) {
        MsgBox(QStringLiteral("Sorry, but you cannot clear patient with pending requests.") + QStringLiteral("\r\n") +
                   QStringLiteral("Please process the request/s first."),
               vbInformation, QStringLiteral("With Pending"));
        mValid = false;
        return;
    }
    mValid = true;
    // accept() reaches done() with Accepted, which is the one path that keeps mIDNum.
    accept();
}

void frmDischargeNotice::cmdClose_Click() {
    mIDNum.clear();
    mValid = false;
    reject();
}

void frmDischargeNotice::cmdPRINT_Click() {
    // Report 17 is opened with the server's date rather than the workstation's.
    openWindow(QStringLiteral("frmView"), {{QStringLiteral("WhatReport"), 17},
                                                  {QStringLiteral("ReportDate"), ServerNow().date()}});
}

void frmDischargeNotice::done(int r) {
    // Closed any other way than by a successful Select: nothing was chosen.
    if (r != QDialog::Accepted) {
        mValid = false;
        mIDNum.clear();
    }
    FormDialog::done(r);
}

// This tells the console that the window is gone, matching noticeWindowLoaded in Form_Load.
void frmDischargeNotice::Form_Unload() {
    if (console_) console_->noticeWindowUnloaded();
}

}  // namespace rv
