#pragma once
#include <QString>
#include <QtGlobal>

// The counter service: every document number of the cash and cash-return documents.
//
// Rules every caller relies on:
// - A Draw* runs inside the caller's posting transaction (db::Transaction on the session connection)
//   and raises when none is open, so that a number is consumed only with the document that carries it:
//
//       db::Transaction t(SessionConnection());
//       const QString ref = counters::DrawAssessmentNumber();   // "PH000124"
//       ... write the document's rows under ref ...
//       t.commit();                                            // a rollback gives the number back
//
// - Each draw is one statement on the counter row (UPDATE ... SET n = n + 1 ... RETURNING n), so two
//   workstations never receive the same number; the drawn number is also entered in the issued-number
//   register (UNIQUE per series), so a number that somehow comes round again fails loudly.
// - Numbers are compared as numbers, never as texts: PH000077 and PH00000077 are the same slip.
//
// Series and formats:
//   assessment (automatic)  "PH" + n, at least 6 digits   tbAssessmentNum.assessmentnum, seeded when 0
//   surcharge slip          "SU" + n, no padding          the same counter; 0 or Null gives SU1
//   pre-numbered cash slip  "PH" + n, at least 8 digits   tbAssessmentNum.PreNumberAssessment
//   cash credit advice      n + "PH"                      tbAssessmentNum.CMAdviseNum; 0 gives 1PH
//   cash credit memo        n + "CM"                      tbAssessmentNum.CMNumber; 0 gives 0CM
//   sales invoice           "SI" + n, at least 6 digits   per cashier (tbInvSISequence), skips used numbers
//   cash-sale slip (OR)     "PH" + n, 8 digits            tbPharmaCashNumbers.CashNumber, skips used numbers
//   cash-sale line sequence "PH" + n / "SC" + n           tbPharmaCashNumbers.DrugNumber / NonDrugNumber
namespace rv::counters {

// Cash assessments and surcharges.
QString DrawAssessmentNumber();
QString DrawSurchargeNumber();

// The pre-numbered cash slip. Peek shows the next slip ("PH" + 8 digits) without drawing; Draw issues it
// and refuses (raises) a number a pharmacy cash assessment already carries.
QString PeekPreNumberedSlip();
QString DrawPreNumberedSlip();

// Changing the next pre-numbered slip. Normalise reads a typed number: "PH" removed (any case), digits
// only, at most 8 of them; Check adds the tests against the numbers used.
enum class SlipCheck {
    Ok,
    NotValid,     // empty, not digits, or more than 8 digits
    Exists,       // a pharmacy cash assessment carries this number
    BelowIssued,  // at or below a pre-numbered slip already issued: later draws would reach used numbers
};
struct SlipNumber {
    SlipCheck result = SlipCheck::NotValid;
    qint64 number = 0;
    QString text;  // "PH" + 8 digits when the typed text was a valid number
};
SlipNumber NormaliseSlipNumber(const QString& typed);
SlipNumber CheckNextSlipNumber(const QString& typed);
// Stores the next pre-numbered slip after checking it again in the same transaction; answers the check.
SlipNumber SetNextSlipNumber(const QString& typed);
// The highest pre-numbered slip issued so far; 0 when none.
qint64 HighestPreNumberedSlip();
// Whether a pharmacy cash assessment carries this number, in any zero padding ("PH" + digits).
bool IsAssessmentNumberUsed(qint64 number);

// Cash credit advices and cash credit memos (returns of items sold on an official receipt).
QString DrawCreditAdviceNumber();
QString DrawCashCreditMemoNumber();

// Sales invoices.
QString SalesInvoiceNumber(qint64 n);  // "SI" + Format(n, "000000")
// The cashier's stored (last used) number; 0 for a cashier who never saved an invoice.
qint64 StoredSISequence(const QString& employeeCode);
// Whether an invoice, a stock-card row or an earlier draw carries this number.
bool IsSINumberUsed(qint64 n);
// Reserves "SI" + n for the invoice being saved; raises when the number is used. Then stores n as the
// cashier's last used number. Inside the caller's transaction.
QString DrawSalesInvoiceNumber(const QString& employeeCode, qint64 n);
// The first number after `used` that no invoice carries (bounded search).
qint64 NextFreeSINumber(qint64 used);

// The pharmacy cash sale.
QString PeekCashSlipNumber();   // "PH" + 8 digits, for the window's header
QString DrawCashSlipNumber();   // the next slip no document carries yet
QString DrawCashLineSequence(bool drug);  // "PH" + drug number, or "SC" + non-drug number

// The numbering service: the one road by which a posted document gets its number. Inside the
// document's transaction, as its last step before the commit (the series' counter is held from here to
// the commit); a rollback gives the number back.
enum class DocumentSeries {
    ChargeSlip,
    CreditMemo,
    AdjustmentSlip,
    DispensingSlip,  // the unit-dose slip: the dispensing series without a patient key, for every client
    CashSlip,        // the cash sale's official receipts
};
// `patientId`: the patient of a per-patient charge-slip series; `preferred`: a credit memo's own number,
// taken while still free.
QString IssueDocumentNumber(DocumentSeries series, const QString& patientId = QString(), const QString& preferred = QString());

// A search for a free number gives up after this many used numbers.
constexpr int kMaxSkips = 1000;

}  // namespace rv::counters
