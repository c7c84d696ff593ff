#pragma once
#include <QString>

namespace rv {

// Whether a patient may be charged now, over the shared patient checks. It shows nothing: the window
// shows the message (with the title; "" is the program's title) and, for NeedsApproval, asks the
// supervisor's override and shows approvalRefused when it is refused.
struct Chargeability {
    enum class Verdict { Chargeable, Refused, NeedsApproval };
    Verdict verdict = Verdict::Chargeable;
    QString message, title;
    QString approvalRefused;
    // The refusal is the cash-basis one: cashBasisLead is the patient part of its message (name and
    // admission), so a window can end it in its own way.
    bool cashBasis = false;
    QString cashBasisLead;

    bool chargeable() const { return verdict == Verdict::Chargeable; }

    // An admitted patient: bill closed today, account closed for late charges, billed (approval),
    // cleared, cash basis. billed is whether the patient's bill date is set.
    static Chargeability inPatient(const QString& admission, const QString& patientName, bool billed);
    // An out-patient visit: open for charges, or for late charges.
    static Chargeability outPatient(const QString& visitId);
    // A charged account: employees are charged in the employee window.
    static Chargeability account(const QString& accountNum);
};

}  // namespace rv
