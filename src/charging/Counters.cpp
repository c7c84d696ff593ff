/*
 * Draws document numbers from counter rows (CounterID 1) of BILLING..tbAssessmentNum and
 * tbPharmaCashNumbers and enters each one in tbPharmaIssuedNumber under its series. Every draw
 * requires an open transaction, so the counter's advance, the used-number checks and the register
 * entry commit or roll back with the document being saved. A counter found behind numbers already
 * used is moved one past the highest of them; a number still used after that raises AppError.
 * Peeks read without advancing, and SetNextSlipNumber runs its own transaction.
 */
#include "charging/Counters.h"
#include "common/ChargeSlipNumbers.h"
#include "common/mdlMain.h"
#include "platform/AppError.h"
#include "platform/Vb.h"
#include "platform/db/Connection.h"
#include <QRegularExpression>
#include <algorithm>

namespace rv::counters {

namespace {

db::Connection& conn() { return SessionConnection(); }

const QString kSource = QStringLiteral("Counters");

// Register series of the issued-number table.
const QString kAssessments = QStringLiteral("PH");
const QString kPreNumbered = QStringLiteral("PN");
const QString kSurcharges = QStringLiteral("SU");
const QString kAdvices = QStringLiteral("ADV");
const QString kCashMemos = QStringLiteral("CCM");
const QString kSalesInvoices = QStringLiteral("SI");
const QString kCashSlips = QStringLiteral("OR");

constexpr qint64 kMaxSlip = 99999999;  // the pre-numbered slip keeps eight digits

// Every failure here is an AppError numbered vbObjectError + 513 with source "Counters".
[[noreturn]] void fail(const QString& text) { throw AppError(vbObjectError + 513, kSource, text); }

void requireTransaction() {
    if (!conn().inTransaction()) fail(QStringLiteral("A document number can only be drawn while its document is being saved."));
}

[[noreturn]] void missingRow(const QString& table) {
    fail(QStringLiteral("The document counters row (%1) is missing; no number was drawn.").arg(table));
}

// One statement advances the counter and answers the new stored value.
qint64 advance(const QString& table, const QString& assignment, const QString& column) {
    // UPDATE ... RETURNING increments and reads in one statement, so two workstations never read
    // the same stored value; the row stays locked until the transaction ends.
    const db::Recordset rs =
        conn().query(QStringLiteral("UPDATE %1 SET %2 WHERE CounterID = 1 RETURNING %3").arg(table, assignment, column));
    // No row returned means the counter row is missing, not that the counter is zero.
    if (rs.empty()) missingRow(table);
    return rs.value(0).toLongLong();
}

// Sets the stored value (the next number to issue) outright.
void storeNext(const QString& table, const QString& column, qint64 next) {
    conn().execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE CounterID = 1").arg(table, column), {next});
}

// The highest number the register holds for `series`; `numberExpr` takes its digits out of Number.
qint64 highestEntered(const QStringList& series, const QString& numberExpr) {
    // One placeholder per series, for example "?,?" for two.
    const QString marks = QStringLiteral("?,").repeated(int(series.size())).chopped(1);
    QVariantList params;
    for (const QString& s : series) params << s;
    const QVariant v = conn().scalar(
        QStringLiteral("SELECT MAX(CAST(%1 AS BIGINT)) FROM tbPharmaIssuedNumber WHERE Series IN (%2)").arg(numberExpr, marks), params);
    // No matching register row gives a Null maximum, read as 0.
    return v.isNull() ? 0 : v.toLongLong();
}
// Number texts of the register: "PH000124" / "SU7" (digits after two letters) and "12PH" / "3CM" (before).
const QString kDigitsAfterPrefix = QStringLiteral("SUBSTR(Number, 3)");
// Takes the digits before a two-letter suffix: "12PH" gives "12".
const QString kDigitsBeforeSuffix = QStringLiteral("SUBSTR(Number, 1, LENGTH(Number) - 2)");

qint64 advanceBy1(const QString& table, const QString& column) {
    // Returns the stored value before the increment: a stored 5 becomes 6 and 5 is issued; a Null
    // becomes 1 and 0 is returned.
    return advance(table, QStringLiteral("%1 = COALESCE(%1, 0) + 1").arg(column), column) - 1;
}

// A counter whose 0 or Null issues 1 (and stores 2).
qint64 advanceFrom1(const QString& table, const QString& column) {
    // A stored 0 or Null becomes 2 and 1 is issued; a stored 5 becomes 6 and 5 is issued.
    return advance(table, QStringLiteral("%1 = CASE WHEN COALESCE(%1, 0) = 0 THEN 2 ELSE %1 + 1 END").arg(column), column) - 1;
}

const QString kBilling = QStringLiteral("BILLING..tbAssessmentNum");
const QString kCash = QStringLiteral("tbPharmaCashNumbers");

void enter(const QString& series, const QString& number) {
    // Each entry records the issuing employee and the server's current date.
    conn().execute(QStringLiteral("INSERT INTO tbPharmaIssuedNumber (Series, Number, UserID, IssuedDate) VALUES (?, ?, ?, GETDATE())"),
                   {series, number, mdlMain.gEmployeeCode});
}

bool entered(const QString& series, const QString& number) {
    return !conn().first(QStringLiteral("SELECT Number FROM tbPharmaIssuedNumber WHERE Series = ? AND Number = ?"), {series, number}).empty();
}

// digits(42, 6) gives "000042"; a number wider than the width is not cut.
QString digits(qint64 n, int width) { return QString::number(n).rightJustified(width, u'0'); }
QString eightDigits(qint64 n) { return digits(n, 8); }

// The highest numeric part after the two-letter prefix of any cash assessment, whatever the prefix.
qint64 highestAssessmentTail() {
    static const QRegularExpression allDigits(QStringLiteral("^[0-9]{1,18}$"));
    const db::Recordset rs = conn().query(QStringLiteral("SELECT DISTINCT RefNum FROM BILLING..tbCashAssessment"));
    qint64 highest = 0;
    for (const auto& row : rs.rows()) {
        // The first two characters are dropped whatever they are; a tail that is not 1 to 18
        // digits is skipped, so "PH000124" counts 124.
        const QString tail = row.value(0).toString().trimmed().mid(2);
        if (allDigits.match(tail).hasMatch()) highest = std::max(highest, tail.toLongLong());
    }
    return highest;
}

}  // namespace

bool IsAssessmentNumberUsed(qint64 number) {
    // Every zero padding the series have used (six digits automatic, eight pre-numbered, typed others).
    const QString plain = QString::number(number);
    QStringList texts;
    // Number 124 is looked up as "PH124", "PH0124" up to "PH0000000124", one text per width up to
    // ten.
    for (int width = int(plain.size()); width <= 10; ++width) texts << QStringLiteral("PH") + digits(number, width);
    QVariantList params;
    for (const QString& t : texts) params << t;
    const QString marks = QStringLiteral("?,").repeated(int(texts.size())).chopped(1);
    return !conn()
                .first(QStringLiteral("SELECT RefNum FROM BILLING..tbCashAssessment WHERE RevenueID = 'PH' AND RefNum IN (%1)").arg(marks),
                       params)
                .empty();
}

namespace {
QString assessmentText(qint64 n) { return QStringLiteral("PH") + digits(n, 6); }
QString surchargeText(qint64 n) { return QStringLiteral("SU") + QString::number(n); }

// A counter behind the numbers on file (BILLING restored from an older copy while the register kept the
// numbers issued since): one step past the highest of them, in the save's transaction. Assessments and
// surcharges share the counter, so both series count.
qint64 moveAssessmentCounterPastUsed() {
    // Highest 130 in either source issues 131 and stores 132, the next number to issue.
    const qint64 n = std::max(highestEntered({kAssessments, kSurcharges}, kDigitsAfterPrefix), highestAssessmentTail()) + 1;
    storeNext(kBilling, QStringLiteral("assessmentnum"), n + 1);
    return n;
}
}  // namespace

QString DrawAssessmentNumber() {
    requireTransaction();
    qint64 n = advanceBy1(kBilling, QStringLiteral("assessmentnum"));
    // A 0 here means the stored counter was 0 or Null.
    if (n == 0) {
        // A new counter starts after the highest reference already saved.
        n = highestAssessmentTail() + 1;
        storeNext(kBilling, QStringLiteral("assessmentnum"), n + 1);
    }
    const auto taken = [](qint64 k) { return IsAssessmentNumberUsed(k) || entered(kAssessments, assessmentText(k)); };
    // Checked against both the cash assessments and the register; after moving the counter the new
    // number is checked again and a second hit fails.
    if (taken(n)) n = moveAssessmentCounterPastUsed();
    const QString number = assessmentText(n);
    if (taken(n)) fail(QStringLiteral("Assessment number %1 is already used; nothing was saved.").arg(number));
    enter(kAssessments, number);
    return number;
}

QString DrawSurchargeNumber() {
    requireTransaction();
    // Shares the assessment column, but through advanceFrom1, so a zero counter issues 1; only the
    // surcharge register is checked.
    qint64 n = advanceFrom1(kBilling, QStringLiteral("assessmentnum"));
    if (entered(kSurcharges, surchargeText(n))) n = moveAssessmentCounterPastUsed();
    const QString number = surchargeText(n);
    if (entered(kSurcharges, number)) fail(QStringLiteral("Surcharge number %1 is already used; nothing was saved.").arg(number));
    enter(kSurcharges, number);
    return number;
}

QString PeekPreNumberedSlip() {
    const db::Recordset rs =
        conn().first(QStringLiteral("SELECT COALESCE(PreNumberAssessment, 0) AS N FROM BILLING..tbAssessmentNum WHERE CounterID = 1"));
    if (rs.empty()) missingRow(kBilling);
    // Shows the stored value, which is what DrawPreNumberedSlip issues next, since advanceBy1
    // returns the value before its increment.
    return QStringLiteral("PH") + eightDigits(rs.value(0).toLongLong());
}

QString DrawPreNumberedSlip() {
    requireTransaction();
    const qint64 n = advanceBy1(kBilling, QStringLiteral("PreNumberAssessment"));
    const QString number = QStringLiteral("PH") + eightDigits(n);
    // The paper slips carry their numbers: a used one is set anew in the number window, never skipped.
    if (IsAssessmentNumberUsed(n) || entered(kPreNumbered, eightDigits(n)))
        fail(QStringLiteral("Cash slip number already exists! Please check your series number.") + QStringLiteral(" (%1)").arg(number));
    // The pre-numbered register holds the eight digits without the "PH" prefix.
    enter(kPreNumbered, eightDigits(n));
    return number;
}

qint64 HighestPreNumberedSlip() {
    const QVariant v = conn().scalar(QStringLiteral("SELECT MAX(Number) FROM tbPharmaIssuedNumber WHERE Series = ?"), {kPreNumbered});
    // No pre-numbered entry gives 0.
    return v.isNull() ? 0 : v.toString().toLongLong();
}

SlipNumber NormaliseSlipNumber(const QString& typed) {
    static const QRegularExpression allDigits(QStringLiteral("^[0-9]+$"));
    SlipNumber s;
    QString rest = vb::Trim(typed);
    // Every "PH" in any case is removed, so " ph00000125 " leaves "00000125", read as 125 and
    // returned as "PH00000125".
    rest.remove(QStringLiteral("PH"), Qt::CaseInsensitive);
    if (!allDigits.match(rest).hasMatch()) return s;
    bool ok = false;
    const qint64 n = rest.toLongLong(&ok);
    // A number too long for qint64 fails the conversion and is returned not Ok, as is anything
    // above eight digits.
    if (!ok || n > kMaxSlip) return s;  // never cut to the right-most eight digits
    s.number = n;
    s.text = QStringLiteral("PH") + eightDigits(n);
    s.result = SlipCheck::Ok;
    return s;
}

SlipNumber CheckNextSlipNumber(const QString& typed) {
    SlipNumber s = NormaliseSlipNumber(typed);
    if (s.result != SlipCheck::Ok) return s;
    // A number already used reports Exists before the below-issued test; a free number at or below
    // the highest issued one is still refused.
    if (IsAssessmentNumberUsed(s.number)) s.result = SlipCheck::Exists;
    else if (s.number <= HighestPreNumberedSlip()) s.result = SlipCheck::BelowIssued;
    return s;
}

SlipNumber SetNextSlipNumber(const QString& typed) {
    db::Transaction t(conn());
    // Holds the counter row, so that no slip is drawn between the check and the change.
    if (conn().execute(QStringLiteral("UPDATE BILLING..tbAssessmentNum SET PreNumberAssessment = PreNumberAssessment WHERE CounterID = 1")) == 0)
        missingRow(kBilling);
    const SlipNumber s = CheckNextSlipNumber(typed);
    if (s.result != SlipCheck::Ok) return s;
    conn().execute(QStringLiteral("UPDATE BILLING..tbAssessmentNum SET PreNumberAssessment = ? WHERE CounterID = 1"), {s.number});
    t.commit();
    return s;
}

namespace {
// A suffixed series ("12PH", "3CM") whose counter is behind its register moves one step past the
// highest number entered, in the save's transaction.
QString drawSuffixed(qint64 n, const QString& series, const QString& column, const QString& suffix, const QString& what) {
    // Counter 7 with "7PH" already entered and "12PH" the highest moves to 13 and stores 14.
    if (entered(series, QString::number(n) + suffix)) {
        n = highestEntered({series}, kDigitsBeforeSuffix) + 1;
        storeNext(kBilling, column, n + 1);
    }
    const QString number = QString::number(n) + suffix;
    if (entered(series, number)) fail(QStringLiteral("%1 number %2 is already used; nothing was saved.").arg(what, number));
    enter(series, number);
    return number;
}
}  // namespace

QString DrawCreditAdviceNumber() {
    requireTransaction();
    // Credit advices use advanceFrom1, so a zero counter issues 1; credit memos below use
    // advanceBy1.
    return drawSuffixed(advanceFrom1(kBilling, QStringLiteral("CMAdviseNum")), kAdvices, QStringLiteral("CMAdviseNum"),
                        QStringLiteral("PH"), QStringLiteral("Credit advice"));
}

QString DrawCashCreditMemoNumber() {
    requireTransaction();
    return drawSuffixed(advanceBy1(kBilling, QStringLiteral("CMNumber")), kCashMemos, QStringLiteral("CMNumber"),
                        QStringLiteral("CM"), QStringLiteral("Credit memo"));
}

// 42 gives "SI000042".
QString SalesInvoiceNumber(qint64 n) { return QStringLiteral("SI") + digits(n, 6); }

qint64 StoredSISequence(const QString& employeeCode) {
    const QVariant v = conn().scalar(QStringLiteral("SELECT SequenceNumber FROM tbInvSISequence WHERE EmployeeCode = ?"), {employeeCode});
    return v.isNull() ? 0 : v.toLongLong();
}

bool IsSINumberUsed(qint64 n) {
    const QString number = SalesInvoiceNumber(n);
    // A number counts as used if the register, the sales-invoice table or any stock-card reference
    // holds it.
    return entered(kSalesInvoices, number) ||
           !conn().first(QStringLiteral("SELECT SINumber FROM tbInvSalesInvoice WHERE SINumber = ?"), {number}).empty() ||
           !conn().first(QStringLiteral("SELECT RefNum FROM tbInvStockCard WHERE RefNum = ?"), {number}).empty();
}

QString DrawSalesInvoiceNumber(const QString& employeeCode, qint64 n) {
    requireTransaction();
    if (n < 1) fail(QStringLiteral("This entry can only contain numbers."));
    if (IsSINumberUsed(n)) fail(QStringLiteral("SI Sequence Number already used."));
    const QString number = SalesInvoiceNumber(n);
    enter(kSalesInvoices, number);  // another workstation drawing the same number now fails here
    // Stores the employee's last drawn number, inserting the row the first time and updating it
    // afterwards.
    conn().execute(QStringLiteral("INSERT INTO tbInvSISequence (EmployeeCode, SequenceNumber) VALUES (?, ?) "
                                  "ON CONFLICT (EmployeeCode) DO UPDATE SET SequenceNumber = excluded.SequenceNumber"),
                   {employeeCode, n});
    return number;
}

qint64 NextFreeSINumber(qint64 used) {
    // Used 10 with 11 and 12 taken returns 13; the search gives up after kMaxSkips skipped
    // numbers.
    qint64 n = used + 1;
    for (int skips = 0; IsSINumberUsed(n); ++n)
        if (++skips > kMaxSkips) fail(QStringLiteral("No free sales-invoice number was found after %1 tries.").arg(kMaxSkips));
    return n;
}

QString PeekCashSlipNumber() {
    // Reads without advancing; a number the draw later finds used is skipped, so the draw can
    // return a higher one.
    const db::Recordset rs = conn().first(QStringLiteral("SELECT COALESCE(CashNumber, 1) AS N FROM tbPharmaCashNumbers WHERE CounterID = 1"));
    if (rs.empty()) missingRow(kCash);
    return QStringLiteral("PH") + eightDigits(rs.value(0).toLongLong());
}

QString DrawCashSlipNumber() {
    requireTransaction();
    // Each try advances the counter, so a used number is passed over rather than retried.
    for (int skips = 0; skips <= kMaxSkips; ++skips) {
        const QString number = QStringLiteral("PH") + eightDigits(advanceBy1(kCash, QStringLiteral("CashNumber")));
        if (entered(kCashSlips, number) || !conn().first(QStringLiteral("SELECT RefNum FROM tbInvStockCard WHERE RefNum = ?"), {number}).empty())
            continue;
        enter(kCashSlips, number);
        return number;
    }
    fail(QStringLiteral("No free cash slip number was found after %1 tries.").arg(kMaxSkips));
}

QString DrawCashLineSequence(bool drug) {
    requireTransaction();
    const qint64 n = advanceBy1(kCash, drug ? QStringLiteral("DrugNumber") : QStringLiteral("NonDrugNumber"));
    // The line sequence is unpadded ("PH57", "SC12") and is neither checked against nor entered in
    // the register.
    return (drug ? QStringLiteral("PH") : QStringLiteral("SC")) + QString::number(n);
}

QString IssueDocumentNumber(DocumentSeries series, const QString& patientId, const QString& preferred) {
    // patientId is read only for charge slips and preferred only for credit memos and adjustment
    // slips.
    switch (series) {
    case DocumentSeries::ChargeSlip: return IssueChargeSlipNumber(patientId);
    case DocumentSeries::CreditMemo: return IssueReturnNumber(ReturnDocument::CreditMemo, preferred);
    case DocumentSeries::AdjustmentSlip: return IssueReturnNumber(ReturnDocument::AdjustmentSlip, preferred);
    case DocumentSeries::DispensingSlip: return IssueDispensingSlipNumber();
    case DocumentSeries::CashSlip: return DrawCashSlipNumber();
    }
    // Reached only for a value outside the listed series.
    fail(QStringLiteral("Unknown document series."));
}

}  // namespace rv::counters
