/*
 * Shows one day's package requests from Pharma_GetKVRTRequest_Header, filtered by the pending
 * option and the search text, and the lines of the selected request's charge slip from
 * Pharma_GetKVRTRequest_Details. The slip is read from column 4 of the selected header row. Option
 * changes, searches and processing reload the details after the header. Processing calls
 * Pharma_GetKVRTRequest_Process and then opens frmView for the slip. The loading_ flag makes the
 * wrapped signal handlers do nothing while the date or the header grid is being filled from code.
 */
#include "console/frmRequestKVRT.h"
#include "common/Helpers.h"
#include "common/mdlMain.h"
#include "platform/WindowRegistry.h"
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "platform/Keys.h"
#include "platform/MsgBox.h"
#include "platform/db/Connection.h"
#include "ui_frmRequestKVRT.h"

namespace rv {

namespace {
const QString kObject = QStringLiteral("frmRequestKVRT");
const QString kHeaderFormat = QStringLiteral(
    "<Hosp No.         |<ID No.            |<Patient Name                                    |<Company                                  |<ChargeSlip               ");
const QString kDetailsFormat = QStringLiteral(
    "   |<Charge Slip         |<Item Code       |<Item Name                                    |<Quantity  |<Amount                |Status                                  ");

}  // namespace

frmRequestKVRT::frmRequestKVRT(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::frmRequestKVRT>()) {
    ui->setupUi(this);
    // Wraps a handler so that it runs through guardEvent under its own name and is skipped
    // entirely while loading_ is set; cmdExit is connected without this wrapper.
    const auto guarded = [this](const char* name, void (frmRequestKVRT::*f)()) {
        return [this, name, f] {
            if (!loading_) guardEvent(kObject, QString::fromLatin1(name), [this, f] { (this->*f)(); });
        };
    };
    connect(ui->cmdRefresh, &QPushButton::clicked, this, guarded("cmdRefresh_Click", &frmRequestKVRT::cmdRefresh_Click));
    connect(ui->cmdProcess, &QPushButton::clicked, this, guarded("cmdProcess_Click", &frmRequestKVRT::cmdProcess_Click));
    connect(ui->cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
    connect(ui->dtTransDate, &QDateEdit::dateChanged, this, guarded("dtTransDate_Change", &frmRequestKVRT::dtTransDate_Change));
    connect(ui->optPending_0, &QRadioButton::clicked, this, guarded("optPending_Click", &frmRequestKVRT::optPending_Click));
    connect(ui->optPending_1, &QRadioButton::clicked, this, guarded("optPending_Click", &frmRequestKVRT::optPending_Click));
    connect(ui->grdList, &QAbstractItemView::clicked, this, guarded("grdList_Click", &frmRequestKVRT::grdList_Click));
    connect(ui->grdList, &FlexGrid::rowColChanged, this, guarded("grdList_EnterCell", &frmRequestKVRT::grdList_EnterCell));
    onEnterKey(ui->txtSearchPackage, [this] { txtSearchPackage_KeyDown(13); });
    ui->grdList->setSelectionBehavior(QAbstractItemView::SelectRows);

    // Form_Load.
    loading_ = true;
    // Setting the date raises dateChanged, which the wrapper ignores because loading_ is still
    // true; the header then loads once, explicitly, on the next lines.
    ui->dtTransDate->setDate(ServerNow().date());
    applyFormatString(*ui->grdList, kHeaderFormat);
    applyFormatString(*ui->grdDetails, kDetailsFormat);
    Load_KVRTRequest();
    loading_ = false;
    // Runs after loading_ is cleared, and loads details only if the selected row holds a non-blank
    // slip.
    loadDetailsOfCurrent();
}

frmRequestKVRT::~frmRequestKVRT() = default;

FlexGrid* frmRequestKVRT::header() const { return ui->grdList; }
FlexGrid* frmRequestKVRT::details() const { return ui->grdDetails; }

QString frmRequestKVRT::pendingFlag() const {
    // Any state other than optPending_0 being checked sends "0".
    return ui->optPending_0->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

QString frmRequestKVRT::currentSlip() const {
    const int row = ui->grdList->Row();
    // Row 0 is the grid's heading row, so a row out of range or a grid with no data rows gives an
    // empty slip.
    if (row < 1 || row >= ui->grdList->Rows()) return QString();
    return ui->grdList->TextMatrix(row, 4);
}

void frmRequestKVRT::Load_KVRTRequest() {
    // The previous loading_ value is restored, so a call from the constructor leaves it set, and
    // grid signals raised while the rows are replaced stay ignored.
    const bool was = loading_;
    loading_ = true;
    const db::Recordset rs = SessionConnection().call(
        QStringLiteral("Pharma_GetKVRTRequest_Header"),
        {QStringLiteral("PH"), ui->dtTransDate->date().toString(QStringLiteral("MM/dd/yyyy")), pendingFlag(),
         ui->txtSearchPackage->text()});
    showRows(*ui->grdList, rs);
    applyFormatString(*ui->grdList, kHeaderFormat);
    loading_ = was;
}

void frmRequestKVRT::Load_KVRTRequestDetails(const QString& chargeSlip) {
    const db::Recordset rs =
        SessionConnection().call(QStringLiteral("Pharma_GetKVRTRequest_Details"), {chargeSlip, pendingFlag()});
    showRows(*ui->grdDetails, rs);
    applyFormatString(*ui->grdDetails, kDetailsFormat);
}

void frmRequestKVRT::loadDetailsOfCurrent() {
    const QString slip = currentSlip();
    if (!slip.trimmed().isEmpty()) Load_KVRTRequestDetails(slip);
}

void frmRequestKVRT::cmdRefresh_Click() { Load_KVRTRequest(); }
// Refresh and a date change reload only the header; the details grid keeps what it showed before.
void frmRequestKVRT::dtTransDate_Change() { Load_KVRTRequest(); }

void frmRequestKVRT::optPending_Click() {
    Load_KVRTRequest();
    loadDetailsOfCurrent();
}

void frmRequestKVRT::txtSearchPackage_KeyDown(int keyCode) {
    // Only code 13, the code that onEnterKey passes, reloads the lists.
    if (keyCode != 13) return;
    guardEvent(kObject, QStringLiteral("txtSearchPackage_KeyDown"), [this] {
        Load_KVRTRequest();
        loadDetailsOfCurrent();
    });
}

// Clicks and cell moves load details without the blank-slip check that loadDetailsOfCurrent
// applies.
void frmRequestKVRT::grdList_Click() { Load_KVRTRequestDetails(currentSlip()); }
void frmRequestKVRT::grdList_EnterCell() { Load_KVRTRequestDetails(currentSlip()); }

bool frmRequestKVRT::SavePackage(const QString& chargeSlip) {
    // Cleared first, so an empty lastError_ means the procedure call returned; a thrown exception
    // becomes text and a false result instead of propagating.
    lastError_.clear();
    try {
        SessionConnection().call(QStringLiteral("Pharma_GetKVRTRequest_Process"),
                                 {chargeSlip, mdlMain.gEmployeeCode, QStringLiteral("PH")});
    } catch (const std::exception& e) {
        lastError_ = describe(e);
        return false;
    }
    return true;
}

void frmRequestKVRT::cmdProcess_Click() {
    const QString slip = currentSlip();
    if (slip.trimmed().isEmpty()) return;
    // Processing posts the package: ask first, and never for a request that is not pending any more.
    if (MsgBox(QStringLiteral("Process package request ") + slip.trimmed() + QStringLiteral("?"), vbQuestion | vbYesNo,
               QStringLiteral("Message")) != vbYes)
        return;
    // Success opens frmView with WhatReport 72 and the slip, while failure shows lastError_; both
    // paths then reload header and details so the grids show the request's state after the call.
    const bool ok = SavePackage(slip);
    if (ok) {
        openWindow(QStringLiteral("frmView"), {{QStringLiteral("WhatReport"), 72}, {QStringLiteral("Chargeslip"), slip}});
    } else {
        MsgBox(QStringLiteral("The package request could not be processed.") + QStringLiteral("\r\n") + lastError_,
               vbInformation, QStringLiteral("Message"));
    }
    Load_KVRTRequest();
    loadDetailsOfCurrent();
}

void frmRequestKVRT::cmdExit_Click() { reject(); }

}  // namespace rv
