#pragma once
#include <exception>
#include "charging/ChargeLine.h"
#include "printing/DocumentSetup.h"
#include <QString>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QObject;
class QWidget;

namespace rv {

namespace libPatient {
class Patient;
}
class GridEditor;

// The header of a charge window: the patient labels, the doctor box, the posted list, the close question.

// The patient header labels lblPatInfo_0, lblPatInfo_1 ... of a charge window.
QString patInfoText(const QObject& form, int index);
void setPatInfoText(const QObject& form, int index, const QString& text);

// The admission's executive package in its label, shown only when there is one.
void showExecutivePackage(const QString& admission, QLabel& label);
// Under socialized pricing, the admission's room class and its mark-up in their labels, shown when found.
void showRoomMarkup(const QString& admission, QLabel& markUp, QLabel& roomClass);
// The header of a request-serving window for an admitted patient: labels 0 to 4 and 7 to 10 and the
// doctor box; the room label names the requesting station.
void showRequestHeader(const QObject& form, const libPatient::Patient& patient, const QString& stationId, QLineEdit& doctorBox);

// The charge slip of a served request ("CF"), from the header labels: name 2, admission 7, hospital
// number 0, room 4, doctor 3, age 9, sex 10; the patient's company and package, the server's time.
ChargeSlipArgs requestSlipArgs(const QObject& form, const QString& slip, const QString& issuedBy, const QString& inputUser);
// The charge slip of an admitted patient from the header labels: name 2, hospital number 0, room 4, doctor 3,
// station 1, age 8, sex 9; the patient's company and package.
ChargeSlipArgs admittedSlipArgs(const QObject& form, const QString& admission, const QString& slip);

// The type A and type B discount rates in their lists (type B has two).
void fillDiscountRates(QComboBox& typeA, QComboBox& typeB1, QComboBox& typeB2);

// Shows the antibiotic colour legend with the hospital's caption of each colour.
void showAntibioticLegend(QWidget& legend, QLabel& red, QLabel& blue, QLabel& green, QLabel& orange);

// The patient's drug profile in the report window, for the patient of the header labels.
void showDrugProfile(const QObject& form);

// The doctor box: the code typed, or a pick from the doctor list when the code is unknown. A doctor
// found puts its code in the box, its name through showName and the focus on next; otherwise the box
// keeps the focus.
void lookUpDoctor(QLineEdit& box, const std::function<void(const QString& name)>& showName, QWidget* next);

// The list of medicines posted to an admission (the list window of the role), or a word that it is not
// available on this workstation.
void openPostedList(const QString& idNum, const QString& role = QStringLiteral("frmListPosted"));

// The box takes what is typed in capitals, the cursor staying where it was.
void keepCapitals(QLineEdit& box);

// Asked on closing a window with lines not saved; true when the user chose to stay.
bool stayForUnsavedEntry();

// A save or print that failed, told: a refusal (a right the employee lacks, a folder not theirs) as
// information, any other fault as an application error.
void tellFailure(const std::exception& e);

// A save of `document` ("The credit advice of OR# 1") that failed for another reason than a refusal,
// raised again as a refusal in the pharmacist's words: a fault the program tells plainly (a full disk, a
// read-only folder, a missing file) with its cause, any other as not accepted by the database, whose own
// text goes to the log only. A refusal or a lost server connection passes unchanged.
[[noreturn]] void raiseSaveFailure(const QString& document, const std::exception& e);
// The same failure told at once, in its box.
void tellSaveFailure(const QString& document, const std::exception& e);

}  // namespace rv
