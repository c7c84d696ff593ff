/*
 * Shows one day's credit-memo return requests in a grid, filtered by confirmation state and search
 * text, and confirms one request at a time. cmdSearch_Click reloads the grid from ShowDetails
 * using the chosen radio button and the date picker. It runs at construction, on each radio click,
 * on Enter in the search box, after a confirmation and when the window becomes active.
 * cmdConfirm_Click checks the current row with isValid, asks the user, confirms through
 * Confirm_ReturnMeds and opens the credit memo's report. cmdPRINT_Click fills ReportTitle and
 * ReportType before opening the list report.
 */
#include "console/frmListPharmaCommunication.h"
#include "common/Helpers.h"
#include "common/ReturnRequests.h"
#include "common/mdlMain.h"
#include "platform/WindowRegistry.h"
#include "platform/AfterLockWait.h"
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "platform/Keys.h"
#include "platform/MsgBox.h"
#include "platform/db/Connection.h"
#include "ui_frmListPharmaCommunication.h"
#include <QEvent>

namespace rv {

namespace {
const QString kObject = QStringLiteral("frmListPharmaCommunication");
// In this column order the credit memo is column 3, the item code column 4 and the description
// column 5; cmdConfirm_Click reads those three positions.
const QString kFormat = QStringLiteral(
    "<Adm #     |<Patients               |<ChargeSlip |<CreditMemo|<Code  |<Description               |<Issued|<Returned|"
    "<Amount  |<Status|<Returned Date|<ReturnedBy|<ConfirmedDate|<Confirmed By");

}  // namespace

frmListPharmaCommunication::frmListPharmaCommunication(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::frmListPharmaCommunication>()) {
    ui->setupUi(this);
    // This helper turns a member function into a click handler that runs inside guardEvent under
    // the given event name.
    const auto guarded = [this](const char* name, void (frmListPharmaCommunication::*f)()) {
        return [this, name, f] { guardEvent(kObject, QString::fromLatin1(name), [this, f] { (this->*f)(); }); };
    };
    connect(ui->cmdSearch, &QPushButton::clicked, this, guarded("cmdSearch_Click", &frmListPharmaCommunication::cmdSearch_Click));
    connect(ui->cmdConfirm, &QPushButton::clicked, this, guarded("cmdConfirm_Click", &frmListPharmaCommunication::cmdConfirm_Click));
    connect(ui->cmdPrint, &QPushButton::clicked, this, guarded("cmdPRINT_Click", &frmListPharmaCommunication::cmdPRINT_Click));
    connect(ui->cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
    // Double-clicking a row confirms it, the same as pressing Confirm.
    connect(ui->gdList, &QAbstractItemView::doubleClicked, this,
            guarded("gdList_DblClick", &frmListPharmaCommunication::cmdConfirm_Click));
    for (QRadioButton* opt : {ui->optUnRet, ui->optRet, ui->optAll})
        connect(opt, &QRadioButton::clicked, this, guarded("opt_Click", &frmListPharmaCommunication::cmdSearch_Click));
    // Enter is forwarded as key code 13, the only code txtSearch_KeyPress acts on.
    onEnterKey(ui->txtSearch, [this] { txtSearch_KeyPress(13); });
    ui->gdList->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Form_Load: the server's date; the list itself loads at activation.
    ui->dtDate->setDate(ServerNow().date());
    applyFormatString(*ui->gdList, kFormat);
    cmdSearch_Click();
}

frmListPharmaCommunication::~frmListPharmaCommunication() = default;

FlexGrid* frmListPharmaCommunication::grid() const { return ui->gdList; }

// Only an activation of this window triggers a reload; deactivations are passed on to QDialog and
// nothing more.
void frmListPharmaCommunication::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    // Activated while a statement waits for another workstation (the user switched windows): the list is
    // read once the wait ends.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        guardAfterLockWait(this, kObject, QStringLiteral("Form_Activate"), [this] {
            // The window is checked again here because it may have lost focus while the lock wait
            // lasted.
            if (isActiveWindow()) cmdSearch_Click();
        });
}

// Unreturned gives 1, returned gives 2, and anything else gives 3 (all). The number also picks the
// print title in cmdPRINT_Click.
int frmListPharmaCommunication::listType() const {
    if (ui->optUnRet->isChecked()) return 1;
    if (ui->optRet->isChecked()) return 2;
    return 3;
}

// The type is sent as text, and the same date fills both date parameters, so the list covers a
// single day.
db::Recordset frmListPharmaCommunication::ShowDetails(int type, const QString& date, const QString& search) {
    return SessionConnection().call(QStringLiteral("Pharma_CreditMemoCommunication"),
                                    {QString::number(type), search, date, date});
}

void frmListPharmaCommunication::cmdSearch_Click() {
    // The date is sent as MM/dd/yyyy text.
    const QString date = ui->dtDate->date().toString(QStringLiteral("MM/dd/yyyy"));
    const db::Recordset rs = ShowDetails(listType(), date, ui->txtSearch->text());
    showRows(*ui->gdList, rs);
    applyFormatString(*ui->gdList, kFormat);
}

void frmListPharmaCommunication::txtSearch_KeyPress(int keyAscii) {
    if (keyAscii == 13) guardEvent(kObject, QStringLiteral("txtSearch_KeyPress"), [this] { cmdSearch_Click(); });
}

// This returns true while the line is still unconfirmed; false sends cmdConfirm_Click to the
// "already confirmed" message.
bool frmListPharmaCommunication::isValid(const QString& creditMemo, const QString& itemId) {
    return IsUnconfirmedReturnLine(creditMemo, itemId);
}

// The item id is not used: the whole credit memo is confirmed under the logged-on employee's code.
int frmListPharmaCommunication::Confirm_ReturnMeds(const QString& creditMemo, const QString&) {
    return ConfirmReturnRequest(creditMemo, mdlMain.gEmployeeCode);
}

void frmListPharmaCommunication::alreadyConfirmed(const QString& creditMemo, const QString& item,
                                                  const QString& description) {
    MsgBox(QStringLiteral("(") + creditMemo + QStringLiteral(") ") + item + QStringLiteral("-") + description +
               QStringLiteral(" ") + QStringLiteral("\r\n") + QStringLiteral("is already confirmed."),
           vbInformation, QStringLiteral("Message"));
}

void frmListPharmaCommunication::cmdConfirm_Click() {
    FlexGrid* g = ui->gdList;
    const int row = g->Row();
    // Row 0 is the header, so it and any row past the end are ignored.
    if (row < 1 || row >= g->Rows()) return;
    const QString creditMemo = g->TextMatrix(row, 3), item = g->TextMatrix(row, 4), description = g->TextMatrix(row, 5);
    // A row without a credit memo, such as a blank one, does nothing.
    if (creditMemo.isEmpty()) return;
    if (!isValid(creditMemo, item)) {
        alreadyConfirmed(creditMemo, item, description);
        return;
    }
    // Only an explicit No stops the confirmation.
    if (MsgBox(QStringLiteral("Are you sure you want to confirm this transaction?"), vbQuestion | vbYesNo,
               QStringLiteral("Message")) == vbNo)
        return;
    int confirmed = 0;
    // A Refusal is shown through showRefusal, and any other std::exception shows "Can't save."; in
    // both cases the grid is not reloaded.
    try {
        confirmed = Confirm_ReturnMeds(creditMemo, item);
    } catch (const Refusal& r) {
        showRefusal(r);
        return;
    } catch (const std::exception&) {
        MsgBox(QStringLiteral("Can't save."), vbInformation, QStringLiteral("Message"));
        return;
    }
    // A count of zero is reported the same way as a line that was already confirmed. The list is
    // then reloaded so it shows the current state.
    if (confirmed == 0) {
        alreadyConfirmed(creditMemo, item, description);
        cmdSearch_Click();
        return;
    }
    MsgBox(QStringLiteral("Transaction successfully confirmed."), vbInformation, QStringLiteral("MESSAGE"));
    // Report 57 prints the credit memo that was just confirmed.
    openWindow(QStringLiteral("frmView"), {{QStringLiteral("WhatReport"), 57}, {QStringLiteral("CreditMemo"), creditMemo}});
    cmdSearch_Click();
}

void frmListPharmaCommunication::cmdPRINT_Click() {
    const int type = listType();
    // The titles are indexed by listType() minus 1; for example, "All" gives type 3, which selects
    // "Daily List of Credit Memo by Station".
    static const char* titles[] = {"List of Unreturned Credit Memo by Station", "List of Returned Credit Memo by Station",
                                   "Daily List of Credit Memo by Station"};
    // Both public fields are set before the report opens, because they are read while this window
    // is open.
    ReportTitle = QString::fromLatin1(titles[type - 1]);
    ReportType = QString::number(type);
    // The catalogue's report role reads the list's kind and title under these names.
    openWindow(QStringLiteral("Report"), {{QStringLiteral("WhatReport"), 56},
                                          {QStringLiteral("ReportDate"), ui->dtDate->date()},
                                          {QStringLiteral("CommunicationType"), type},
                                          {QStringLiteral("CommunicationTitle"), ReportTitle}});
}

// Exit closes the window as rejected.
void frmListPharmaCommunication::cmdExit_Click() { reject(); }

}  // namespace rv
