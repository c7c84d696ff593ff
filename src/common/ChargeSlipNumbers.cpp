#include "common/ChargeSlipNumbers.h"
#include "common/clsPharmaSwitches.h"
#include "common/mdlMain.h"
#include "components/libDrug.h"
#include "platform/AppError.h"
#include "platform/Vb.h"
#include "platform/db/Connection.h"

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
    return IsPharmaSwitchOn(QStringLiteral("22")) ? vb::Trim(patientId) : QString();
}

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

}  // namespace

QString NextChargeSlipNumber() {
    const db::Recordset rs = conn().query(
        QStringLiteral("SELECT COALESCE(ChargeSlip, 1) AS ChargeSlip FROM tbChargeSlipTerminal WHERE UserID = ?"), {mdlMain.gEmployeeCode});
    if (rs.empty()) return QStringLiteral("0");
    return QStringLiteral("C") + vb::Format(vb::Val(vb::Trim(rs.text(QStringLiteral("ChargeSlip")))), QStringLiteral("000000")) +
           QStringLiteral("M");
}

void UpdateChargeSlipPerUser() { conn().call(QStringLiteral("UpdateChargeSlip_PerUser"), {mdlMain.gEmployeeCode}); }

QString GetChargeSlipCounter() {
    const db::Recordset rs = conn().query(
        QStringLiteral("SELECT COALESCE(ChargeSlip, 1) AS ChargeSlip FROM tbChargeSlipTerminal WHERE UserID = ?"), {mdlMain.gEmployeeCode});
    if (rs.empty()) return QStringLiteral("000001");
    return vb::Format(rs.number(QStringLiteral("ChargeSlip")), QStringLiteral("000000"));
}

bool IsChargeSlipUsed(const QString& chargeSlip) {
    const QString n = vb::Trim(chargeSlip);
    if (isKqv()) return !conn().call(QStringLiteral("sp_Pharma_Validate_Chargeslip"), {n}).empty();
    return !conn().query(QStringLiteral("SELECT COALESCE(IdNum, '0') AS IDNum FROM tbInvStockCard WHERE RefNum = ? LIMIT 1"), {n}).empty();
}

bool IsCreditMemoUsed(const QString& creditMemo) {
    return !conn()
                .query(QStringLiteral("SELECT COALESCE(IdNum, '0') AS IDNum FROM tbInvStockCard WHERE CreditMemoNum = ? LIMIT 1"),
                       {vb::Trim(creditMemo)})
                .empty();
}

QString IssueChargeSlipNumber(const QString& patientId) {
    db::Transaction t(conn());
    const QString key = seriesKey(patientId);
    if (isKqv()) conn().lockRows(QStringLiteral("SELECT ChargeSlip FROM tbChargeSlipTerminal WHERE UserID = ?"), {mdlMain.gEmployeeCode});
    else drugSeries().LockDispensingChargeSlip(key);
    auto candidate = [&] { return isKqv() ? NextChargeSlipNumber() : drugSeries().CurrentDispensingChargeSlip(key); };
    auto advance = [&] { isKqv() ? UpdateChargeSlipPerUser() : drugSeries().UpdateDispensingChargeSlip(key); };
    QString n = candidate();
    int tries = 0;
    // "0" means the employee has no counter yet; advancing creates it.
    while ((isKqv() && n == QStringLiteral("0")) || IsChargeSlipUsed(n) || reserved(kChargeSlips, n)) {
        if (++tries > kMaxNumberDraws) noFreeNumber(QStringLiteral("charge slip"));
        advance();
        n = candidate();
    }
    reserve(kChargeSlips, n);
    advance();
    t.commit();
    return n;
}

QString PreviewChargeSlipNumber(const QString& patientId) {
    if (isKqv()) return NextChargeSlipNumber();
    if (!mdlMain.gDrug) return QString();
    return mdlMain.gDrug->Drug().Chargeslip().CurrentDispensingChargeSlip(seriesKey(patientId));
}

QString IssueDispensingSlipNumber() {
    db::Transaction t(conn());
    auto& s = drugSeries();
    s.LockDispensingChargeSlip();
    QString n = s.CurrentDispensingChargeSlip();
    int tries = 0;
    while (IsChargeSlipUsed(n) || reserved(kChargeSlips, n)) {
        if (++tries > kMaxNumberDraws) noFreeNumber(QStringLiteral("charge slip"));
        s.UpdateDispensingChargeSlip();
        n = s.CurrentDispensingChargeSlip();
    }
    reserve(kChargeSlips, n);
    s.UpdateDispensingChargeSlip();
    t.commit();
    return n;
}

QString IssueReturnNumber(ReturnDocument kind, const QString& preferred) {
    db::Transaction t(conn());
    const QString wanted = vb::Trim(preferred);
    if (!wanted.isEmpty() && !IsCreditMemoUsed(wanted) && !reserved(kReturns, wanted)) {
        reserve(kReturns, wanted);
        t.commit();
        return wanted;
    }
    auto& s = drugSeries();
    const bool memo = kind == ReturnDocument::CreditMemo;
    memo ? s.LockCreditMemo() : s.LockAdjustmentSlip();
    auto candidate = [&] { return memo ? s.CurrentCreditMemo() : s.CurrentAdjustmentSlip(); };
    auto advance = [&] { memo ? s.UpdateCreditMemo() : s.UpdateAdjustmentSlip(); };
    QString n = candidate();
    int tries = 0;
    while (IsCreditMemoUsed(n) || reserved(kReturns, n)) {
        if (++tries > kMaxNumberDraws) noFreeNumber(memo ? QStringLiteral("credit memo") : QStringLiteral("adjustment slip"));
        advance();
        n = candidate();
    }
    reserve(kReturns, n);
    advance();
    t.commit();
    return n;
}

}  // namespace rv
