#pragma once
#include <QString>

namespace rv {

// The session employee's per-employee slip series (client KQV): "C" + counter "000000" + "M";
// "0" when the employee has no counter row.
QString NextChargeSlipNumber();
// Advances the session employee's counter (creating it at 1 when the employee has none).
void UpdateChargeSlipPerUser();
// The counter as the shift window shows it; "000001" when there is no row.
QString GetChargeSlipCounter();
// Whether a number (trimmed) is already in use on the stock card.
bool IsChargeSlipUsed(const QString& chargeSlip);
bool IsCreditMemoUsed(const QString& creditMemo);

// Issuing a document's number, inside the caller's transaction and as its last step before the commit:
// the series' counter row is held from here until that commit, so another workstation of the same
// series waits only for the commit. Issue* takes the first free number of the series (client KQV: the
// per-employee series; otherwise the drug component's dispensing series, per patient when pharmacy
// switch 22 is on), enters it in the issued-number register and moves the series past it; a rollback
// gives the number back. The search for a free number is bounded; running out raises an error.
QString IssueChargeSlipNumber(const QString& patientId);
// The number the next charge slip will most likely carry, for a window's header (the save issues the
// real one); "" without the drug component.
QString PreviewChargeSlipNumber(const QString& patientId);
// The unit-dose slip: always the drug component's dispensing series without a patient key, for every
// client (only the in-use test is the client's own).
QString IssueDispensingSlipNumber();
enum class ReturnDocument { CreditMemo, AdjustmentSlip };
// A preferred number (a station's request number) is taken when no document carries it yet; the
// series still moves on once, as after any saved document.
QString IssueReturnNumber(ReturnDocument kind, const QString& preferred = QString());

// Whether charge slips and unit-dose slips come from the drug component's dispensing series and are
// checked against the stock card alone (every client but KQV); and the series' key for a patient's
// charge slip ("" is the hospital's series).
bool SlipsFromDispensingSeries();
QString DispensingSeriesKey(const QString& patientId);

constexpr int kMaxNumberDraws = 1000;

}  // namespace rv
