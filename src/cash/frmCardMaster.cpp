/*
 * Two dialogs over discount cards. frmCardMaster looks a card up by number, lets the user fill in
 * the holder's name, card type and expiry, and saves through cashadmin. Only after a successful
 * save does it set its public Saved* fields and close, so the opener can read the card back.
 * frmCardTransactions gathers a date range, a card type and a card number, and opens the report
 * window with them. Both use the shared card-type look-up, and each button goes through guardEvent
 * under its window's object name, so any error is reported against that window.
 */
#include "cash/frmCardMaster.h"
#include "ui_frmCardMaster.h"
#include "ui_frmCardTransactions.h"
#include "charging/CashAdmin.h"
#include "common/clsCardInfo.h"
#include "common/mdlMain.h"
#include "components/clsCurrentUser.h"
#include "platform/AppError.h"
#include "platform/MsgBox.h"
#include "platform/Vb.h"
#include "platform/WindowRegistry.h"

namespace rv {

namespace {
const QString kObject = QStringLiteral("frmCardMaster");
const QString kReportObject = QStringLiteral("frmCardTransactions");
const QString kImportant = QStringLiteral("IMPORTANT");

// textEdited fires only for the user's own edits, so the setText here does not trigger it again.
// setText moves the cursor to the end, so the old position is put back to keep typing in the
// middle of a name where it was.
void upperCaseTyping(QLineEdit* box) {
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString& t) {
        const int pos = box->cursorPosition();
        box->setText(t.toUpper());
        box->setCursorPosition(pos);
    });
}

// When the search fails, both boxes keep what they held. With no logged-in user the look-up runs
// with a null connection.
void searchCardType(QLineEdit* id, QLineEdit* name) {
    clsCardType type;
    type.setActiveConnection(mdlMain.gUser ? mdlMain.gUser->SQLConnectionPtr() : nullptr);
    if (!type.SearchCardType(vb::Trim(id->text()))) return;
    id->setText(QString::number(type.Code));
    name->setText(type.Description);
}
}  // namespace

frmCardMaster::frmCardMaster(QWidget* parent) : FormDialog(parent), ui(std::make_unique<Ui::frmCardMaster>()) {
    ui->setupUi(this);
    for (QLineEdit* box : {ui->txtLastName, ui->txtFirstName, ui->txtMiddleName}) upperCaseTyping(box);
    ui->dteExpiryDate->setDate(QDate::currentDate());
    // One guarded handler serves both the search button and Enter in the type-ID box, so both
    // paths behave and report errors the same way.
    auto search = [this] { guardEvent(kObject, QStringLiteral("cmdSearchCardType_Click"), [&] { cmdSearchCardType_Click(); }); };
    connect(ui->cmdSearchCardType, &QPushButton::clicked, this, search);
    onEnterKey(ui->txtCardTypeID, search);
    onEnterKey(ui->txtCardNum, [this] { guardEvent(kObject, QStringLiteral("txtCardNum_KeyPress"), [&] { txtCardNum_Enter(); }); });
    connect(ui->cmdClear, &QPushButton::clicked, this, [this] { cmdClear_Click(); });
    connect(ui->cmdSave, &QPushButton::clicked, this, [this] { guardEvent(kObject, QStringLiteral("cmdSave_Click"), [&] { cmdSave_Click(); }); });
    connect(ui->cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
}

frmCardMaster::~frmCardMaster() { unloadQuietly(); }

// Form_Load looks up a type ID placed here, so the opener can hand in a card number and type
// before the window is shown.
void frmCardMaster::setCard(const QString& cardNum, const QString& cardTypeId) {
    ui->txtCardNum->setText(cardNum);
    ui->txtCardTypeID->setText(cardTypeId);
}

// A type code handed in is looked up at once; with none, no pick list is forced on the user.
void frmCardMaster::Form_Load() {
    if (!vb::Trim(ui->txtCardTypeID->text()).isEmpty()) cmdSearchCardType_Click();
}

void frmCardMaster::cmdSearchCardType_Click() { searchCardType(ui->txtCardTypeID, ui->txtCardType); }

void frmCardMaster::txtCardNum_Enter() {
    const auto card = cashadmin::LoadCard(ui->txtCardNum->text());
    // An unknown number empties every other field and sets the expiry back to today. The typed
    // number stays, so a new card can be registered under it.
    if (!card) {
        for (QLineEdit* box : {ui->txtLastName, ui->txtFirstName, ui->txtMiddleName, ui->txtCardTypeID, ui->txtCardType}) box->clear();
        ui->dteExpiryDate->setDate(QDate::currentDate());
        return;
    }
    ui->txtCardNum->setText(card->number);
    ui->txtLastName->setText(card->lastName);
    ui->txtFirstName->setText(card->firstName);
    ui->txtMiddleName->setText(card->middleName);
    ui->txtCardTypeID->setText(card->typeId);
    ui->txtCardType->setText(card->typeName);
    // A stored expiry that is not a valid date shows as today.
    ui->dteExpiryDate->setDate(card->expiry.isValid() ? card->expiry : QDate::currentDate());
}

void frmCardMaster::cmdClear_Click() {
    for (QLineEdit* box : {ui->txtCardNum, ui->txtLastName, ui->txtFirstName, ui->txtMiddleName, ui->txtCardTypeID, ui->txtCardType})
        box->clear();
    ui->dteExpiryDate->setDate(QDate::currentDate());
}

void frmCardMaster::cmdSave_Click() {
    // The checks run in order, and the first failure shows its message and returns with nothing
    // saved. Middle name and expiry are never checked.
    if (vb::Trim(ui->txtCardNum->text()).isEmpty()) {
        MsgBox(QStringLiteral("Please enter Card Number."), vbCritical, kImportant);
        return;
    }
    if (vb::Trim(ui->txtFirstName->text()).isEmpty() || vb::Trim(ui->txtLastName->text()).isEmpty()) {
        MsgBox(QStringLiteral("Please check Cardholder's Name. Supply all needed information."), vbCritical, kImportant);
        return;
    }
    // The type is judged by the looked-up name box, not by the ID box, so an ID that was typed but
    // never searched is refused here.
    if (ui->txtCardType->text().isEmpty()) {
        MsgBox(QStringLiteral("Please select card type."), vbCritical, kImportant);
        return;
    }
    cashadmin::Card card{vb::Trim(ui->txtCardNum->text()), ui->txtLastName->text(), ui->txtFirstName->text(), ui->txtMiddleName->text(),
                         vb::Trim(ui->txtCardTypeID->text()), ui->txtCardType->text(), ui->dteExpiryDate->date()};
    // Set before the call and cleared again if SaveCard throws AppError, so after an AppError it
    // is false and the window stays open.
    CardSaved = true;
    try {
        cashadmin::SaveCard(card);
    } catch (const AppError& e) {
        CardSaved = false;
        MsgBox(e.Description, vbOKOnly, QStringLiteral("Message"));
        return;  // the window stays open with what was typed
    }
    MsgBox(QStringLiteral("Data successfully saved."), vbInformation, QStringLiteral("Message"));
    // These fields are filled only after a successful save and before Unload, so they are ready
    // when the window closes.
    SavedCardNum = card.number;
    SavedHolder = cashadmin::CardHolder(card);
    SavedTypeID = card.typeId;
    SavedTypeName = card.typeName;
    CancelledForm = false;
    EntrySaved = true;
    Unload();
}

void frmCardMaster::cmdClose_Click() { Unload(); }

frmCardTransactions::frmCardTransactions(QWidget* parent) : FormDialog(parent), ui(std::make_unique<Ui::frmCardTransactions>()) {
    ui->setupUi(this);
    connect(ui->cmdSearchCardType, &QPushButton::clicked, this,
            [this] { guardEvent(kReportObject, QStringLiteral("cmdSearchCardType_Click"), [&] { cmdSearchCardType_Click(); }); });
    connect(ui->cmdSearchCard, &QPushButton::clicked, this,
            [this] { guardEvent(kReportObject, QStringLiteral("cmdSearchCard_Click"), [&] { cmdSearchCard_Click(); }); });
    connect(ui->cmdGenerate, &QPushButton::clicked, this,
            [this] { guardEvent(kReportObject, QStringLiteral("cmdGenerate_Click"), [&] { cmdGenerate_Click(); }); });
    connect(ui->cmdClose, &QPushButton::clicked, this, [this] { Unload(); });
}

frmCardTransactions::~frmCardTransactions() { unloadQuietly(); }

void frmCardTransactions::Form_Load() {
    ui->dpStartDate->setDate(QDate::currentDate());
    ui->dpEndDate->setDate(QDate::currentDate());
    // Each load starts from today's dates and empty type and card boxes.
    for (QLineEdit* box : {ui->txtCardTypeID, ui->txtCardType, ui->txtMarvoCard, ui->txtCardHolder}) box->clear();
}

void frmCardTransactions::cmdSearchCardType_Click() { searchCardType(ui->txtCardTypeID, ui->txtCardType); }

void frmCardTransactions::cmdSearchCard_Click() {
    clsCardNumber card;
    card.setActiveConnection(mdlMain.gUser ? mdlMain.gUser->SQLConnectionPtr() : nullptr);
    // A number that is not found leaves both boxes as they were.
    if (!card.SearchCardType(vb::Trim(ui->txtMarvoCard->text()))) return;
    ui->txtMarvoCard->setText(card.Code);
    ui->txtCardHolder->setText(card.Description);
}

// Dates are sent as month/day/year text; the card number and type ID are trimmed and may be empty.
void frmCardTransactions::cmdGenerate_Click() {
    // Through the report catalogue: nothing of a report opened earlier carries over into this one.
    openWindow(QStringLiteral("Report"), {{QStringLiteral("WhatReport"), 59},
                                          {QStringLiteral("StartDate"), ui->dpStartDate->date().toString(QStringLiteral("MM/dd/yyyy"))},
                                          {QStringLiteral("EndDate"), ui->dpEndDate->date().toString(QStringLiteral("MM/dd/yyyy"))},
                                          {QStringLiteral("CardNum"), vb::Trim(ui->txtMarvoCard->text())},
                                          {QStringLiteral("CardTypeID"), vb::Trim(ui->txtCardTypeID->text())}});
}

}  // namespace rv
