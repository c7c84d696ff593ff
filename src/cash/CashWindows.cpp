/*
 * Registers the cash module's dialogs under their class names. Each one is a function that takes a
 * parameter map, builds the dialog on the stack, runs it modally and returns a WindowResult.
 * resultOf marks the window as opened and copies its cancelled and saved flags. Windows that take
 * inputs read them from the map before showing. Several copy fields into r.values after the modal
 * returns, so the caller gets what the user chose.
 */
#include "cash/CashWindows.h"
#include "cash/frmBuildDiscount.h"
#include "cash/frmCashEntry.h"
#include "cash/frmCashReplace.h"
#include "common/mdlMain.h"
#include "cash/frmCardMaster.h"
#include "cash/frmChangeInvoiceNumber.h"
#include "cash/frmEntryCash.h"
#include "cash/frmSICancellation.h"
#include "cash/frmSIRange.h"
#include "cash/frmSISequence.h"
#include "cash/frmSurcharge.h"
#include "cash/frmTranscription.h"
#include "platform/AppError.h"
#include "platform/Modal.h"
#include "platform/WindowRegistry.h"

namespace rv {

namespace {

WindowResult resultOf(const FormDialog& w) {
    WindowResult r;
    r.opened = true;
    r.cancelledForm = w.CancelledForm;
    r.entrySaved = w.EntrySaved;
    return r;
}

// showPlain is used for windows that need no inputs, no Form_Load call and no returned values.
template <class Window>
WindowResult showPlain(const QVariantMap&) {
    Window w;
    ShowModal(w);
    return resultOf(w);
}

}  // namespace

void registerCashWindows() {
    registerWindow(QStringLiteral("frmBuildDiscount"), showPlain<frmBuildDiscount>);
    registerWindow(QStringLiteral("frmSICancellation"), showPlain<frmSICancellation>);
    registerWindow(QStringLiteral("frmSIRange"), showPlain<frmSIRange>);
    registerWindow(QStringLiteral("frmEntryCash"), [](const QVariantMap& p) {
        frmEntryCash w;
        // PatientID and RoomID are set before Form_Load so that loading can use them. A missing
        // key gives an empty string.
        w.PatientID = p.value(QStringLiteral("IDNum")).toString().trimmed();
        w.RoomID = p.value(QStringLiteral("RoomID")).toString().trimmed();
        w.Form_Load();
        ShowModal(w);
        return resultOf(w);
    });
    registerWindow(QStringLiteral("frmCashEntry"), [](const QVariantMap&) {
        frmCashEntry w(mdlMain.gMainConsole);
        w.Form_Load();
        ShowModal(w);
        return resultOf(w);
    });
    registerWindow(QStringLiteral("frmCashReplace"), [](const QVariantMap&) {
        frmCashReplace w;
        w.Form_Load();
        ShowModal(w);
        return resultOf(w);
    });
    registerWindow(QStringLiteral("frmTranscription"), [](const QVariantMap&) {
        frmTranscription w;
        ShowModal(w);
        // The transcription's fields are read only after the window closes, and they are returned
        // whether or not the user saved.
        WindowResult r = resultOf(w);
        r.values.insert(QStringLiteral("IDNum"), w.IDNum);
        r.values.insert(QStringLiteral("RoomID"), w.RoomID);
        r.values.insert(QStringLiteral("RequestBy"), w.RequestBy);
        r.values.insert(QStringLiteral("Address"), w.Address);
        r.values.insert(QStringLiteral("Room"), w.Room);
        r.values.insert(QStringLiteral("Station"), w.Station);
        r.values.insert(QStringLiteral("Billed"), w.Billed);
        return r;
    });
    registerWindow(QStringLiteral("frmSurcharge"), showPlain<frmSurcharge>);
    registerWindow(QStringLiteral("frmCardTransactions"), showPlain<frmCardTransactions>);
    registerWindow(QStringLiteral("frmCardMaster"), [](const QVariantMap& p) {
        frmCardMaster w;
        w.setCard(p.value(QLatin1String(frmCardMaster::Property::CardNum)).toString(),
                  p.value(QLatin1String(frmCardMaster::Property::CardTypeID)).toString());
        ShowModal(w);
        WindowResult r = resultOf(w);
        // Card values are returned only when the card was saved, so a cancelled window adds no
        // card keys.
        if (w.CardSaved) {
            r.values.insert(QLatin1String(frmCardMaster::Property::CardNum), w.SavedCardNum);
            r.values.insert(QLatin1String(frmCardMaster::Property::CardHolder), w.SavedHolder);
            r.values.insert(QLatin1String(frmCardMaster::Property::CardTypeID), w.SavedTypeID);
            r.values.insert(QLatin1String(frmCardMaster::Property::CardType), w.SavedTypeName);
        }
        return r;
    });
    registerWindow(QStringLiteral("frmChangeInvoiceNumber"), [](const QVariantMap& p) {
        frmChangeInvoiceNumber w;
        w.SlipNumber = p.value(QLatin1String(frmChangeInvoiceNumber::Property::SlipNumber)).toString().trimmed();
        ShowModal(w);
        WindowResult r = resultOf(w);
        // The slip number goes back in every case, changed or not.
        r.values.insert(QLatin1String(frmChangeInvoiceNumber::Property::SlipNumber), w.SlipNumber);
        return r;
    });
    registerWindow(QStringLiteral("frmSISequence"), [](const QVariantMap& p) {
        frmSISequence w;
        w.FromCashEntry = p.value(QLatin1String(frmSISequence::Property::FromCashEntry)).toBool();
        ShowModal(w);
        WindowResult r = resultOf(w);
        // The sequence number is read from a static accessor after the window closes.
        r.values.insert(QLatin1String(frmSISequence::Property::SISequenceNumber), frmSISequence::SISequenceNumber());
        return r;
    });
}

}  // namespace rv
