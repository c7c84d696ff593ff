/*
 * Turns the shared patient checks into a Chargeability verdict without showing anything. inPatient
 * runs its checks in a fixed order and returns at the first that stops the charge: bill closed
 * today, account closed for late charges, billed (approval), cleared, cash basis. A patient billed
 * today therefore gets that message even if also cleared. A default Chargeability is Chargeable
 * with no message.
 */
#include "charging/Chargeability.h"
#include "common/PatientChecks.h"
#include "common/Staging.h"

namespace rv {

namespace {
// Builds a refusal; an empty title leaves the window to show the program's title.
Chargeability refused(const QString& message, const QString& title = QString()) {
    Chargeability c;
    c.verdict = Chargeability::Verdict::Refused;
    c.message = message;
    c.title = title;
    return c;
}
const QString kLateCharges =
    QStringLiteral("The Patient's account is not open for Late Charges. Kindly coordinate with the PARS Section!");
}  // namespace

Chargeability Chargeability::inPatient(const QString& admission, const QString& patientName, bool billed) {
    const QString adm = admission.trimmed();
    const QString title = QStringLiteral("MESSAGE");
    if (IsBilledToday(adm))
        return refused(QStringLiteral("Patient's bill has been closed today.  Please verify with Billing section."), title);
    if (!IsInPatientChargeable(adm)) return refused(kLateCharges, title);
    // A set bill date is not a refusal: it returns NeedsApproval with no message before the
    // clearance and cash-basis checks, so those never run for a billed patient.
    if (billed) {
        Chargeability c;
        c.verdict = Verdict::NeedsApproval;
        c.approvalRefused = QStringLiteral("Patient bill is closed.  You are not allowed to enter charges.");
        return c;
    }
    if (HasClearance(adm))
        return refused(QStringLiteral("The Patient is already cleared.  Please verify with Billing section."), title);
    if (!OkeyCharge(adm)) {
        // The lead reads as "<name> ( with Admission # <admission> ) ", kept apart so a window can
        // finish the sentence its own way.
        const QString lead = patientName + QStringLiteral(" ( with Admission # ") + adm + QStringLiteral(" ) ");
        Chargeability c = refused(lead + QStringLiteral("is for cash basis only. Please verify with the billing section."),
                                  QStringLiteral("WARNING"));
        c.cashBasis = true;
        c.cashBasisLead = lead;
        return c;
    }
    return {};
}

Chargeability Chargeability::outPatient(const QString& visitId) {
    const QString id = visitId.trimmed();
    // Either check suffices: a visit open for charges or one open for late charges.
    if (OkeyChargeOPD(id) || HasOPDLateCharges(id)) return {};
    return refused(kLateCharges, QStringLiteral("MESSAGE"));
}

Chargeability Chargeability::account(const QString& accountNum) {
    // Only an employee account is refused; any other account is chargeable here.
    if (IsEmployeeAccount(accountNum.trimmed()))
        return refused(QStringLiteral("Pls. post medicine to employee`s entry."), QStringLiteral("Message"));
    return {};
}

}  // namespace rv
