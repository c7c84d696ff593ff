/*
 * Looks up the party a charge window will charge, either an out-patient visit or record or an
 * in-patient admission. It works through the shared components held in mdlMain and copies what
 * they loaded into plain structs, so later reloads of those components do not change a party
 * already shown. findOutPatient tries the typed number as a visit, then a picker, then the
 * caller's fallback. The admission path runs in order: findAdmittedPatient resolves the text,
 * guards unsaved lines, clears the window and loads through loadAdmittedPatient. After the
 * window's own checks, admitPatient decides whether the patient stays.
 */
#include "entrykit/Parties.h"
#include "common/ChargeSlipNumbers.h"
#include "common/PatientChecks.h"
#include "common/RequestServing.h"
#include "common/clsPatient.h"
#include "common/clsPharmaSwitches.h"
#include "common/mdlMain.h"
#include "components/libAdmissionList.h"
#include "components/libDrug.h"
#include "components/libOPD.h"
#include "components/libOPDList.h"
#include "components/libOPDListBare.h"
#include "components/libPatient.h"
#include "entrykit/EntryGrid.h"
#include "platform/AppError.h"
#include "platform/MsgBox.h"
#include "platform/Vb.h"
#include <QLineEdit>

namespace rv {

namespace {

const QString kMessage = QStringLiteral("MESSAGE");

// Turns an unset shared component into AppError 91 instead of dereferencing a null pointer.
template <class T>
T& component(const std::shared_ptr<T>& c) {
    if (!c) throw AppError(91, QStringLiteral("Parties"), QStringLiteral("Object variable or With block variable not set"));
    return *c;
}

}  // namespace

OutPatientFound findOutPatient(const QString& typed, const OutPatientSearch& how) {
    OutPatientFound found;
    found.party.kind = ChargeParty::Kind::OutPatient;
    libOPD::OPDPatient& opd = component(mdlMain.gOPDPatient);
    QString id;
    bool fromPrevious = false;
    // A number the visit component finds is taken as typed, with no picker shown.
    if (opd.Search(typed)) {
        id = typed;
    } else if (how.previousVisits) {
        id = component(mdlMain.gOPDListPrevious).ShowList(typed);
        fromPrevious = !id.isEmpty();
    } else {
        id = component(mdlMain.gOPDList).ShowList(typed);
    }
    // The fallback is asked only when neither the typed number nor the picker gave an id.
    if (id.isEmpty() && how.otherwise) id = how.otherwise(typed);
    // Kind stays None, so the caller shows nothing and no message has been given.
    if (id.isEmpty()) return found;
    ChargeParty& p = found.party;
    // Only the previous-visits picker tells a patient record from a visit; a number found as a visit, or
    // picked from the visits, is a visit.
    if (!(fromPrevious && mdlMain.gOPDListPrevious->MasterOrRegistered)) {
        // Searched again even when id equals typed, because the visit component must hold this
        // id's visit before its fields are copied below.
        if (!opd.Search(id)) {
            MsgBox(QStringLiteral("Hospital Number not found."), vbExclamation);
            found.kind = OutPatientFound::Kind::NotFound;
            return found;
        }
        found.kind = OutPatientFound::Kind::Visit;
        p.idNum = opd.OPDNumber;
        p.hospitalNumber = opd.HospitalNumber;
        p.name = opd.PatientName;
        p.sex = opd.Sex;
        p.age = opd.Age;
        p.doctorId = opd.DoctorCode;
        p.doctorName = opd.Doctor;
        p.accountNumber = opd.AccountNumber;
        p.accountName = opd.AccountName;
        return found;
    }
    clsPatient& patient = *mdlMain.gPatientInfo;
    // A record that is not found returns Kind::None with no message, unlike the visit path.
    if (!patient.Search(id)) return found;
    found.kind = OutPatientFound::Kind::Record;
    p.idNum = QStringLiteral("NEWOPD");
    p.hospitalNumber = patient.HospitalNumber;
    p.name = patient.PatientName;
    p.sex = patient.Sex;
    p.age = patient.Age;
    p.accountNumber = patient.MasterAccountCode;
    return found;
}

QString outPatientSlipPreview(const QString& visit) {
    // When clientIs("KQV") holds, the client's next slip number is shown instead of the dispensing
    // series.
    if (clientIs("KQV")) return NextChargeSlipNumber();
    // Under pharma switch 22 the trimmed visit number picks the series; otherwise an empty series
    // is passed.
    const QString series = IsPharmaSwitchOn(QStringLiteral("22")) ? visit.trimmed() : QString();
    return component(mdlMain.gDrug).Drug().Chargeslip().CurrentDispensingChargeSlip(series);
}

bool loadAdmittedPatient(const QString& admission, AdmittedPatient& a, bool& billed) {
    // This local shadows the component() helper, so a missing patient component returns false
    // instead of throwing.
    auto component = mdlMain.gPatient;
    if (!component || !component->LoadInfo(admission.trimmed())) return false;
    const libPatient::Patient& p = *component;
    a = AdmittedPatient{p.AdmissionNumber, p.HospitalNumber, p.PatientName, p.RoomNumber, p.StationID, p.Station,
                        p.DoctorID, p.Doctor, p.Company, p.Age, p.Sex, p.SeniorCitizen};
    // Not billed when the trimmed Billed text is empty or exactly "01/01/1900"; any other text
    // counts as billed.
    billed = !p.Billed.trimmed().isEmpty() && p.Billed.trimmed() != QLatin1String("01/01/1900");
    return true;
}

bool findAdmittedPatient(QLineEdit& box, const EntryGrid& entry, const QString& shownName, const std::function<void()>& clear,
                         AdmittedPatient& found, bool& billed) {
    QString text = box.text();
    // Non-numeric text goes through the admission list's picker, and the box shows its choice. A
    // missing list yields an empty text, which stops the look-up at the empty check below.
    if (!vb::IsNumeric(text)) {
        text = mdlMain.gAdmissionList ? mdlMain.gAdmissionList->ShowList(text) : QString();
        box.setText(text);
    }
    const QString typed = text.trimmed();
    if (typed.isEmpty()) return false;
    bool typedLines = false;
    for (const ChargeLine& l : entry.lines()) typedLines = typedLines || !l.isBlank();
    // Answering anything but Yes returns false and leaves the lines, although the box already
    // holds the picker's result.
    if (typedLines &&
        MsgBox(QStringLiteral("The items entered for ") + shownName.trimmed() +
                   QStringLiteral(" have not been saved. Do you want to discard them?"),
               vbYesNo + vbQuestion, kMessage) != vbYes)
        return false;
    clear();
    // Set again after clear(), so the looked-up number stays in the box whatever clear() empties.
    box.setText(text);
    // On failure, found and billed keep their earlier values, because loadAdmittedPatient assigns
    // them only on success.
    if (!loadAdmittedPatient(typed, found, billed)) {
        MsgBox(QStringLiteral("Patient number not found!"), vbInformation);
        box.setFocus();
        return false;
    }
    return true;
}

bool admitPatient(QLineEdit& box, const QString& admission, bool refused) {
    // The tag message is shown whether or not the patient is refused.
    if (GetPatientTags(admission).PatientsMed)
        MsgBox(QStringLiteral("This patient is tagged under patients med."), vbInformation, QStringLiteral("Message"));
    if (!refused) return true;
    box.clear();
    // Focus is asked only of an enabled box.
    if (box.isEnabled()) box.setFocus();
    return false;
}

}  // namespace rv
