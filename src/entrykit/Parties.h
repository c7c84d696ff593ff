#pragma once
#include "charging/ChargeDocument.h"
#include <QString>
#include <functional>

class QLineEdit;

namespace rv {

class EntryGrid;

// One look-up per kind of party. Each finds the party through the shared components and copies it out
// (every window reloads those components), telling the user only what it could not find; the window
// then checks whether the party may be charged and shows it.

// ---- Out-patients: a visit, or a patient's record with no visit yet (charged under "NEWOPD").

struct OutPatientSearch {
    // The picker of a number that is no visit: every visit and patient record (the previous visits), or
    // only the visits.
    bool previousVisits = true;
    // Asked when the picker hands back nothing: another road to a visit (the employee window registers one).
    std::function<QString(const QString& typed)> otherwise;
};

struct OutPatientFound {
    // None: nothing was picked. NotFound: the number is no visit (the user was told).
    enum class Kind { None, NotFound, Visit, Record };
    Kind kind = Kind::None;
    // A visit: its number, patient, doctor and account. A record: idNum "NEWOPD", the patient and, as
    // accountNumber, the patient's master account.
    ChargeParty party;
    bool found() const { return kind == Kind::Visit || kind == Kind::Record; }
};

// The visit (or record) of a typed number: the number itself when it is a visit, else the picker's choice.
OutPatientFound findOutPatient(const QString& typed, const OutPatientSearch& how = {});

// The charge slip the next out-patient save will most likely draw: the visit's own series under
// switch 22, the client's next number at KQV.
QString outPatientSlipPreview(const QString& visit);

// ---- In-patients: an admission.

// The admitted patient a charge window looked up: every posted line is written under it, whatever the
// shared patient component loads afterwards.
struct AdmittedPatient {
    QString admission, hospitalNumber, name, roomNumber, stationId, station, doctorId, doctor, company, age, sex;
    bool senior = false;
    bool empty() const { return admission.trimmed().isEmpty(); }
};

// Loads an admission through the shared patient component and copies it out; billed tells whether the
// patient's bill is closed (a date other than "01/01/1900").
bool loadAdmittedPatient(const QString& admission, AdmittedPatient& patient, bool& billed);
// The start of a patient look-up from the patient box: a text that is no number is looked up in the
// admission list first; lines typed for the patient shown are dropped only when the user agrees
// (clear then empties the window). False when nothing is to be looked up, the user kept the lines or
// the admission is not found (the user is told).
bool findAdmittedPatient(QLineEdit& box, const EntryGrid& entry, const QString& shownName, const std::function<void()>& clear,
                         AdmittedPatient& found, bool& billed);
// After the chargeability checks: the patients-med tag is told, and a refused patient leaves the box
// empty for the next one (false).
bool admitPatient(QLineEdit& box, const QString& admission, bool refused);

}  // namespace rv
