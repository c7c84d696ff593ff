/*
 * Issues the numbers of charge slips, unit-dose slips, credit memos and adjustment slips. Client
 * KQV uses a per-employee counter in tbChargeSlipTerminal, and other clients use the drug
 * component's series. Each issued number is entered in tbPharmaIssuedNumber under "CS" (slips) or
 * "CM" (returns) and tested against the stock card. Every issuing path runs in a transaction and
 * tries at most kMaxNumberDraws + 1 numbers before raising an error.
 */
#include "common/ChargeSlipNumbers.h"
#include "common/clsPharmaSwitches.h"
#include "common/mdlMain.h"
#include "components/libDrug.h"
#include "platform/AppError.h"
#include "platform/Vb.h"
#include "platform/db/Connection.h"
#include <functional>

namespace rv {

namespace {

db::Connection& conn() { return SessionConnection(); }

const QString kChargeSlips = QStringLiteral("CS");
const QString kReturns = QStringLiteral("CM");  // credit memos and adjustment slips share CreditMemoNum

libDrug::clsChargeslip& drugSeries() {
    return required(mdlMain.gDrug, QStringLiteral("mdlMain")).Drug().Chargeslip();
}

bool isKqv() { return clientIs("KQV"); }

QString seriesKey(const QString& patientId) {
    // With switch 22 on, each trimmed patient id has its own series; otherwise the key is "" for
    // every patient.
    return IsPharmaSwitchOn(QStringLiteral("22")) ? vb::Trim(patientId) : QString();
}

// This checks only the register, not the stock card.
bool reserved(const QString& series, const QString& number) {
    return !conn()
                .query(QStringLiteral("SELECT Number FROM tbPharmaIssuedNumber WHERE Series = ? AND Number = ?"), {series, number})
                .empty();
}

// The UNIQUE key of the register makes a number drawn twice fail instead of posting two documents.
void reserve(const QString& series, const QString& number) {
    conn().execute(QStringLiteral("INSERT INTO tbPharmaIssuedNumber (Series, Number, UserID, IssuedDate) VALUES (?, ?, ?, GETDATE())"),
                   {series, number, mdlMain.gEmployeeCode});
}

[[noreturn]] void noFreeNumber(const QString& what) {
    throw AppError(vbObjectError + 513, QStringLiteral("mdlMain"),
                   QStringLiteral("No free %1 number was found after %2 tries.").arg(what).arg(kMaxNumberDraws));
}

// Registers a number that no stock-card row carries in `column` and no document registered yet, in one
// statement; false when it is taken.
bool claim(const QString& series, const QString& column, const QString& number) {
    // The number is bound twice: once as the inserted value and once for the stock-card test. The
    // column is written into the SQL text, and the callers here pass only "RefNum" or
    // "CreditMemoNum".
    return conn().execute(QStringLiteral("INSERT INTO tbPharmaIssuedNumber (Series, Number, UserID, IssuedDate) "
                                         "SELECT ?, ?, ?, GETDATE() WHERE NOT EXISTS (SELECT 1 FROM tbInvStockCard WHERE %1 = ?) "
                                         "ON CONFLICT DO NOTHING")
                              .arg(column),
                          {series, number, mdlMain.gEmployeeCode, number}) == 1;
}

// The first free number of a drug-component series: each take holds the series and moves it past the
// number it answers, so the series ends past the number issued; a rollback gives it all back.
QString issue(const QString& register_, const QString& column, const QString& what, const std::function<QString()>& take) {
    db::Transaction t(conn());
    // The loop bound is inclusive, so up to 1001 numbers are taken before the error. Each take
    // moves the series on even when its number turns out to be taken.
    for (int tries = 0; tries <= kMaxNumberDraws; ++tries) {
        const QString n = take();
        if (claim(register_, column, n)) {
            // The commit happens on the first number claimed, so the series stays past any numbers
            // skipped on the way.
            t.commit();
            return n;
        }
    }
    // The loop ran out, so the error leaves without a commit.
    noFreeNumber(what);
}

}  // namespace

QString NextChargeSlipNumber() {
    // A Null counter reads as 1.
    const db::Recordset rs = conn().query(
        QStringLiteral("SELECT COALESCE(ChargeSlip, 1) AS ChargeSlip FROM tbChargeSlipTerminal WHERE UserID = ?"), {mdlMain.gEmployeeCode});
    if (rs.empty()) return QStringLiteral("0");
    // For example, counter 42 gives "C000042M".
    return QStringLiteral("C") + vb::Format(vb::Val(vb::Trim(rs.text(QStringLiteral("ChargeSlip")))), QStringLiteral("000000")) +
           QStringLiteral("M");
}

void UpdateChargeSlipPerUser() { conn().call(QStringLiteral("UpdateChargeSlip_PerUser"), {mdlMain.gEmployeeCode}); }

QString GetChargeSlipCounter() {
    const db::Recordset rs = conn().query(
        QStringLiteral("SELECT COALESCE(ChargeSlip, 1) AS ChargeSlip FROM tbChargeSlipTerminal WHERE UserID = ?"), {mdlMain.gEmployeeCode});
    if (rs.empty()) return QStringLiteral("000001");
    // For example, counter 7 shows as "000007".
    return vb::Format(rs.number(QStringLiteral("ChargeSlip")), QStringLiteral("000000"));
}

bool IsChargeSlipUsed(const QString& chargeSlip) {
    const QString n = vb::Trim(chargeSlip);
    // KQV asks its own procedure, and any row answered means the number is in use.
    if (isKqv()) return !conn().call(QStringLiteral("sp_Pharma_Validate_Chargeslip"), {n}).empty();
    return !conn().query(QStringLiteral("SELECT COALESCE(IdNum, '0') AS IDNum FROM tbInvStockCard WHERE RefNum = ? LIMIT 1"), {n}).empty();
}

bool IsCreditMemoUsed(const QString& creditMemo) {
    return !conn()
                .query(QStringLiteral("SELECT COALESCE(IdNum, '0') AS IDNum FROM tbInvStockCard WHERE CreditMemoNum = ? LIMIT 1"),
                       {vb::Trim(creditMemo)})
                .empty();
}

bool SlipsFromDispensingSeries() { return !isKqv(); }

QString DispensingSeriesKey(const QString& patientId) { return seriesKey(patientId); }

QString IssueChargeSlipNumber(const QString& patientId) {
    if (!isKqv()) {
        const QString key = seriesKey(patientId);
        return issue(kChargeSlips, QStringLiteral("RefNum"), QStringLiteral("charge slip"),
                     [&] { return drugSeries().TakeDispensingChargeSlip(key); });
    }
    db::Transaction t(conn());
    // The employee's counter row is held until the commit, so two saves by the same employee take
    // turns.
    conn().lockRows(QStringLiteral("SELECT ChargeSlip FROM tbChargeSlipTerminal WHERE UserID = ?"), {mdlMain.gEmployeeCode});
    QString n = NextChargeSlipNumber();
    int tries = 0;
    // "0" means the employee has no counter yet; advancing creates it.
    while (n == QStringLiteral("0") || IsChargeSlipUsed(n) || reserved(kChargeSlips, n)) {
        if (++tries > kMaxNumberDraws) noFreeNumber(QStringLiteral("charge slip"));
        UpdateChargeSlipPerUser();
        n = NextChargeSlipNumber();
    }
    reserve(kChargeSlips, n);
    // The counter moves past the reserved number, so the next preview shows the one after it.
    UpdateChargeSlipPerUser();
    t.commit();
    return n;
}

QString PreviewChargeSlipNumber(const QString& patientId) {
    // A preview reserves nothing, so it may differ from the number the save later issues.
    if (isKqv()) return NextChargeSlipNumber();
    if (!mdlMain.gDrug) return QString();
    return mdlMain.gDrug->Drug().Chargeslip().CurrentDispensingChargeSlip(seriesKey(patientId));
}

QString IssueDispensingSlipNumber() {
    // Unlike the claim used by other clients, the in-use test and the reservation are separate
    // statements here.
    if (isKqv()) {
        // The in-use answer is the client's own procedure.
        db::Transaction t(conn());
        QString n;
        for (int tries = 0;; ++tries) {
            if (tries > kMaxNumberDraws) noFreeNumber(QStringLiteral("charge slip"));
            n = drugSeries().TakeDispensingChargeSlip();
            if (!IsChargeSlipUsed(n) && !reserved(kChargeSlips, n)) break;
        }
        reserve(kChargeSlips, n);
        t.commit();
        return n;
    }
    // Other clients claim the number against the stock card's RefNum in one statement.
    return issue(kChargeSlips, QStringLiteral("RefNum"), QStringLiteral("charge slip"), [] { return drugSeries().TakeDispensingChargeSlip(); });
}

QString IssueReturnNumber(ReturnDocument kind, const QString& preferred) {
    const bool memo = kind == ReturnDocument::CreditMemo;
    auto take = [memo] { return memo ? drugSeries().TakeCreditMemo() : drugSeries().TakeAdjustmentSlip(); };
    const QString wanted = vb::Trim(preferred);
    if (!wanted.isEmpty()) {
        db::Transaction t(conn());
        // Credit memos and adjustment slips share the "CM" register and the CreditMemoNum column,
        // so a preferred number is refused if either kind carries it.
        const bool free = claim(kReturns, QStringLiteral("CreditMemoNum"), wanted);
        // The return window moves its series on once after a saved document, also one under its own number.
        if (free) take();
        // When the preferred number is taken, nothing was written or advanced, and the number is
        // drawn from the series below instead.
        t.commit();
        if (free) return wanted;
    }
    return issue(kReturns, QStringLiteral("CreditMemoNum"), memo ? QStringLiteral("credit memo") : QStringLiteral("adjustment slip"), take);
}

}  // namespace rv
