/*
 * Loads discount-card types, card numbers and business classes by code into their holder objects,
 * and lets the user pick one through the shared look-up dialog. Each Search method hands its text
 * to pickCode and, when a code comes back, passes it to the matching Load method. A Load answers
 * true at once when the code equals the one already held, and empties the holder for a blank or
 * zero code or a code with no row. Only clsCardType::Update writes, and it needs the connection
 * set through setActiveConnection.
 */
#include "common/clsCardInfo.h"
#include "common/frmLookup.h"
#include "common/mdlMain.h"
#include "platform/AppError.h"
#include "platform/Vb.h"
#include "platform/db/Connection.h"

namespace rv {

namespace {

// All loads share the session connection; conn_ is read only by clsCardType::Update.
db::Connection& session() { return SessionConnection(); }

// Opens the shared look-up for `text`: an exact match is taken without showing the dialog, otherwise
// the user picks or cancels. Answers the chosen code ("" when none).
QString pickCode(const QString& text, qint16 lookupType) {
    frmLookup& f = frmLookup::Default();
    f.setSearchString(text);
    f.setLookupType(lookupType);
    f.Load();
    // On an exact match the dialog's own search string is stored as the look-up result and the
    // form closes unseen; otherwise showing the form leaves the result to the user.
    if (f.blnExactMatch) {
        mdlMain.gLookupResult = f.SearchString();
        f.Unload();
    } else {
        f.Show();
    }
    // Both paths answer through the shared mdlMain.gLookupResult, so the result is whatever that
    // value holds once the dialog is done.
    return mdlMain.gLookupResult.toString();
}

}  // namespace

// ---- card types

void clsCardType::reset() {
    Status.clear();
    Description.clear();
    Code = 0;
}

bool clsCardType::LoadCardType(qint16 code) {
    // A code already held is not queried again, so its description stays the one read when it was
    // first loaded.
    if (code == Code) return true;
    if (code == 0) {
        reset();
        return true;
    }
    try {
        const db::Recordset rs = session().query(QStringLiteral("SELECT * FROM tbPharmaCardType WHERE CardTypeID = ?"), {code});
        if (rs.empty()) {
            reset();
            return false;
        }
        // The fields are written only after a row was found; on a query error the held record
        // stays as it was and the call answers false.
        Code = vb::CInt(rs.number(QStringLiteral("CardTypeID")));
        Description = rs.text(QStringLiteral("CardTypeName"));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool clsCardType::SearchCardType(const QString& text) {
    const QString chosen = pickCode(text, frmLookup::CardType);
    if (chosen.isEmpty()) return false;
    // The picked text becomes a number through Val then CInt, so "12" loads card type 12.
    return LoadCardType(vb::CInt(vb::Val(chosen)));
}

bool clsCardType::Update() {
    try {
        // Without a connection this AppError is caught below, so the call just answers false.
        if (!conn_) throw AppError(QStringLiteral("Operation is not allowed when the object is closed."));
        db::Connection& c = *conn_;
        db::Transaction t(c);
        // The existence check and the write run in one transaction that is committed only when
        // both succeed; any error skips the commit and answers false.
        if (c.query(QStringLiteral("SELECT CardTypeID FROM tbPharmaCardType WHERE CardTypeID = ?"), {Code}).empty()) {
            // The next id is drawn and used in one statement, so two savers never share it.
            c.execute(QStringLiteral("INSERT INTO tbPharmaCardType (CardTypeID, CardTypeName, Status) "
                                     "SELECT COALESCE(MAX(CardTypeID), 0) + 1, ?, ? FROM tbPharmaCardType"),
                      {Description, Status});
        } else {
            c.execute(QStringLiteral("UPDATE tbPharmaCardType SET CardTypeName = ?, Status = ? WHERE CardTypeID = ?"),
                      {Description, Status, Code});
        }
        t.commit();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// ---- card numbers

void clsCardNumber::reset() {
    CardTypeName.clear();
    CardTypeID.clear();
    Status.clear();
    Description.clear();
    Code.clear();
}

bool clsCardNumber::LoadCardNum(const QString& cardNum, const QString& cardTypeId) {
    // The cache check compares the untrimmed argument, while the procedure receives trimmed
    // values.
    if (cardNum == Code) return true;
    if (cardNum.isEmpty()) {
        reset();
        return true;
    }
    try {
        const db::Recordset rs =
            session().call(QStringLiteral("Pharma_LoadCardInfo"), {vb::Trim(cardNum), vb::Trim(cardTypeId)});
        if (rs.empty()) {
            reset();
            return false;
        }
        Code = rs.text(QStringLiteral("CardNum"));
        Description = rs.text(QStringLiteral("CardHolder"));
        CardTypeID = rs.text(QStringLiteral("CardTypeID"));
        CardTypeName = rs.text(QStringLiteral("CardTypeName"));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool clsCardNumber::SearchCardType(const QString& text) {
    const QString chosen = pickCode(text, frmLookup::CardNumber);
    if (chosen.isEmpty()) return false;
    // The card type passed along is the one the look-up dialog holds after the pick, so the number
    // is loaded under the type chosen there.
    return LoadCardNum(chosen, frmLookup::Default().CardTypeID());
}

// ---- business classes

void clsBusinessClass::reset() {
    Status.clear();
    Description.clear();
    Code.clear();
}

bool clsBusinessClass::LoadBusinessClass(const QString& code) {
    if (code == Code) return true;
    if (code.isEmpty()) {
        reset();
        return true;
    }
    try {
        // Only business classes flagged isMedicine = 1 are found; any other code empties the
        // holder and answers false.
        const db::Recordset rs = session().query(
            QStringLiteral("SELECT * FROM Build_File..tbCoBusinessClass WHERE Code = ? AND isMedicine = 1"), {vb::Trim(code)});
        if (rs.empty()) {
            reset();
            return false;
        }
        Code = rs.text(QStringLiteral("Code"));
        Description = rs.text(QStringLiteral("Description"));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool clsBusinessClass::SearchBusinessClass(const QString& text) {
    const QString chosen = pickCode(text, frmLookup::BusinessClass);
    if (chosen.isEmpty()) return false;
    return LoadBusinessClass(chosen);
}

}  // namespace rv
