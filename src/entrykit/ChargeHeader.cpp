/*
 * Shared helpers for the charge windows read and write the patient header labels lblPatInfo_N by
 * index, fill charge slips and the report window from those labels, and show the package, mark-up,
 * colour legend and discount lists. The index is the only link between writer and reader:
 * showRequestHeader writes the labels that requestSlipArgs and showDrugProfile read back later, so
 * they must agree on which index holds which field. lookUpDoctor drives the doctor box through the
 * global doctor objects in mdlMain. The failure helpers turn save and print exceptions into
 * messages, and tellSaveFailure feeds each exception through raiseSaveFailure.
 */
#include "entrykit/ChargeHeader.h"
#include "charging/PricingRules.h"
#include "common/RequestServing.h"
#include "common/mdlMain.h"
#include "components/PickList.h"
#include "components/libDoctor.h"
#include "components/libDoctorList.h"
#include "components/libDosage.h"
#include "components/libDosageList.h"
#include "components/libListDrugs.h"
#include "components/libPatient.h"
#include "common/OutPatientCharges.h"
#include "common/PatientChecks.h"
#include "platform/db/Connection.h"
#include "common/clsPharmaSwitches.h"
#include "entrykit/frmListDrugs.h"
#include "platform/GridEditor.h"
#include "entrykit/frmOverStock.h"
#include "platform/AppError.h"
#include "platform/ToldError.h"
#include "platform/MsgBox.h"
#include "platform/Vb.h"
#include "platform/WindowRegistry.h"
#include "printing/frmView.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace rv {

namespace {
// Searches every descendant of the form by object name and returns null when no label has that
// index, so the callers below read a missing label as empty text and a write to it does nothing.
QLabel* patInfoLabel(const QObject& form, int index) {
    return form.findChild<QLabel*>(QStringLiteral("lblPatInfo_%1").arg(index));
}
}  // namespace

QString patInfoText(const QObject& form, int index) {
    const QLabel* l = patInfoLabel(form, index);
    return l ? l->text() : QString();
}

void setPatInfoText(const QObject& form, int index, const QString& text) {
    if (QLabel* l = patInfoLabel(form, index)) l->setText(text);
}

// An empty package hides the label but leaves its old text in place, since setText runs only when
// there is a package.
void showExecutivePackage(const QString& admission, QLabel& label) {
    const QString package = GetExecutivePackage(admission);
    label.setVisible(!package.isEmpty());
    if (!package.isEmpty()) label.setText(package);
}

void showRoomMarkup(const QString& admission, QLabel& markUp, QLabel& roomClass) {
    // Without the socialized-pricing switch no query is made and both labels keep their current
    // text and visibility.
    if (!mdlMain.gSocializePricing) return;
    const db::Recordset rc = SessionConnection().call(QStringLiteral("Pharma_GetRoomClassAndMarkUp"), {admission});
    // When no row comes back for the admission, both labels are left exactly as they were, hidden
    // or shown.
    if (rc.empty()) return;
    markUp.setText(rc.text(QStringLiteral("MarkUp")));
    roomClass.setText(rc.text(QStringLiteral("RoomClass")));
    markUp.show();
    roomClass.show();
}

// Writes by index: 7 admission, 0 hospital number, 1 station id and name, 2 name, 3 doctor name, 4
// the requesting station with the room in parentheses, 8 company, 9 age, 10 the first letter of
// sex. For example, sex "Female" shows as "F". Labels 5 and 6 are not touched.
void showRequestHeader(const QObject& form, const libPatient::Patient& p, const QString& stationId, QLineEdit& doctorBox) {
    setPatInfoText(form, 7, p.AdmissionNumber);
    setPatInfoText(form, 0, p.HospitalNumber);
    setPatInfoText(form, 1, p.StationID + QStringLiteral(" - ") + p.Station);
    setPatInfoText(form, 2, p.PatientName);
    doctorBox.setText(p.DoctorID);
    setPatInfoText(form, 3, p.Doctor);
    setPatInfoText(form, 4, stationId + QStringLiteral(" (") + p.RoomNumber + u')');
    setPatInfoText(form, 8, p.Company);
    setPatInfoText(form, 9, p.Age);
    setPatInfoText(form, 10, p.Sex.left(1));
}

// Builds the slip from the header labels by index. Company and package are looked up from the
// admission rather than read from a label, and the encoder and position come from the logged-in
// session in mdlMain.
ChargeSlipArgs admittedSlipArgs(const QObject& form, const QString& admission, const QString& slip) {
    ChargeSlipArgs a;
    a.PatientName = patInfoText(form, 2).trimmed();
    a.PatientID = admission;
    a.HospNum = patInfoText(form, 0).trimmed();
    a.Room = patInfoText(form, 4).trimmed();
    a.Encoder = mdlMain.gEmployeeName;
    a.RefNum = slip;
    a.Doctor = patInfoText(form, 3).trimmed();
    a.Company = SearchAccount(admission);
    a.Station = patInfoText(form, 1);
    a.Age = patInfoText(form, 8).trimmed();
    a.Sex = patInfoText(form, 9).trimmed();
    a.Package = GetExecutivePackage(admission);
    a.Position = mdlMain.gPosition;
    return a;
}

// A request's header puts the station in the room label, the age and sex one label later.
ChargeSlipArgs requestSlipArgs(const QObject& form, const QString& slip, const QString& issuedBy, const QString& inputUser) {
    // Starts from the admitted slip, reading the admission from label 7. It then overrides the
    // fields whose index differs in a request header and blanks the station, which that header
    // shows in the room label instead.
    ChargeSlipArgs a = admittedSlipArgs(form, patInfoText(form, 7).trimmed(), slip);
    a.IssuedBy = issuedBy;
    a.TransType = QStringLiteral("CF");
    a.InputUser = inputUser;
    a.Station.clear();
    a.Age = patInfoText(form, 9).trimmed();
    a.Sex = patInfoText(form, 10).trimmed();
    // The request date uses the server's clock, not the workstation's, written as month/day/year
    // with an AM/PM time.
    a.RequestDate = vb::FormatDate(SessionConnection().serverNow(), QStringLiteral("MM/dd/yyyy hh:mm AMPM"));
    return a;
}

// Type A gets the list for true. The two type B boxes share the one list fetched for false, so
// DiscountRateTexts is called twice in total.
void fillDiscountRates(QComboBox& typeA, QComboBox& typeB1, QComboBox& typeB2) {
    typeA.addItems(DiscountRateTexts(true));
    const QStringList b = DiscountRateTexts(false);
    typeB1.addItems(b);
    typeB2.addItems(b);
}

// The legend frame is shown even when no colour coding is found; in that case the four captions
// keep whatever text they had.
void showAntibioticLegend(QWidget& legend, QLabel& red, QLabel& blue, QLabel& green, QLabel& orange) {
    legend.show();
    const ColorCoding cc = GetColorCoding();
    if (!cc.found) return;
    red.setText(QStringLiteral("- ") + cc.Red);
    blue.setText(QStringLiteral("- ") + cc.Blue);
    green.setText(QStringLiteral("- ") + cc.Green);
    orange.setText(QStringLiteral("- ") + cc.Orange);
}

// Uses the single report window instance, so each field set here replaces the one from any report
// it showed before. Show(true) runs only after every field is set.
void showDrugProfile(const QObject& form) {
    frmView& view = frmView::Instance();
    view.WhatReport = 16;
    view.PatientName = patInfoText(form, 2).trimmed();
    view.Doctor = patInfoText(form, 3).trimmed();
    view.AdmNum = patInfoText(form, 7).trimmed();
    view.Room = patInfoText(form, 4).trimmed();
    view.HospNum = patInfoText(form, 0).trimmed();
    view.Station = patInfoText(form, 1).trimmed();
    view.Show(true);
}

// Returns at once when there is no global doctor object. A code that Search accepts is used as
// typed; otherwise the doctor list, when it exists, opens filtered by the typed text, and its pick
// becomes the code. A blank result, such as a cancelled pick or no list, returns the focus to the
// box. The second Search loads the doctor's fields, so the box shows the stored DoctorCode rather
// than the typed text.
void lookUpDoctor(QLineEdit& box, const std::function<void(const QString& name)>& showName, QWidget* next) {
    if (!mdlMain.gDoctor) return;
    libDoctor::Doctor& doctor = *mdlMain.gDoctor;
    QString code;
    if (doctor.Search(box.text())) code = box.text();
    else if (mdlMain.gDoctorList) code = mdlMain.gDoctorList->ShowList(box.text());
    if (code.trimmed().isEmpty()) {
        if (box.isEnabled()) box.setFocus();
        return;
    }
    if (doctor.Search(code)) {
        box.setText(doctor.DoctorCode);
        showName(doctor.DoctorName);
        if (next && next->isEnabled()) next->setFocus();
    } else {
        MsgBox(QStringLiteral("Doctor's code is not found."), vbExclamation);
        if (box.isEnabled()) box.setFocus();
    }
}

void openPostedList(const QString& idNum, const QString& role) {
    // When the role's window is not registered on this workstation, the user is told and nothing
    // opens.
    if (!windowAvailable(role)) {
        MsgBox(QStringLiteral("The list of posted medicines is not available on this workstation."), vbInformation);
        return;
    }
    openWindow(role, {{QStringLiteral("IDNum"), idNum}});
}

// Connected to textEdited, which fires only on user typing, so the setText inside does not trigger
// the handler again. Text that is already in capitals returns early. The cursor is saved and
// restored because QLineEdit::setText moves it to the end.
void keepCapitals(QLineEdit& box) {
    QObject::connect(&box, &QLineEdit::textEdited, &box, [&box](const QString& text) {
        const QString upper = text.toUpper();
        if (upper == text) return;
        const int at = box.cursorPosition();
        box.setText(upper);
        box.setCursorPosition(at);
    });
}

bool stayForUnsavedEntry() {
    // Returns true only for No; answering Yes, which leaves the window, returns false.
    return MsgBox(QStringLiteral("You have unsaved entry.  Do you wish to exit?"), vbYesNo + vbInformation) == vbNo;
}

// A Refusal goes to showRefusal; any other exception is shown as a critical box titled
// "Application Error" with its description.
void tellFailure(const std::exception& e) {
    if (auto* r = dynamic_cast<const Refusal*>(&e)) showRefusal(*r);
    else MsgBox(describe(e), vbCritical, QStringLiteral("Application Error"));
}

// The order matters. A Refusal is thrown again through its own raise before anything else, and a
// lost connection is thrown again as an AppError. Only then is the fault logged and reworded. A
// ToldError keeps its Description in the new message, while any other exception's what() text goes
// to the warning log only.
void raiseSaveFailure(const QString& document, const std::exception& e) {
    if (auto* r = dynamic_cast<const Refusal*>(&e)) r->raise();
    if (isServerConnectionLost(e)) throw static_cast<const AppError&>(e);
    qWarning("%s could not be saved: %s", qUtf8Printable(document), e.what());
    if (auto* told = dynamic_cast<const ToldError*>(&e))
        throw Refusal(document + QStringLiteral(" could not be saved. ") + told->Description +
                          QStringLiteral(" The lines are kept, so you can save again."),
                      QStringLiteral("Message"));
    throw Refusal(document + QStringLiteral(" could not be saved: the database did not accept it. Nothing was saved; the lines are "
                                            "kept, so you can save again. If it keeps failing, call IT."),
                  QStringLiteral("Message"));
}

// Calls raiseSaveFailure only for what it throws: the Refusal it produces is shown as a refusal,
// and a lost connection arrives as another std::exception and is shown with its own description.
void tellSaveFailure(const QString& document, const std::exception& e) {
    try {
        raiseSaveFailure(document, e);
    } catch (const Refusal& r) {
        showRefusal(r);
    } catch (const std::exception& lost) {
        MsgBox(describe(lost), vbExclamation);  // the lost connection's own words
    }
}

}  // namespace rv
