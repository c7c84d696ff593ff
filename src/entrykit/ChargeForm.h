#pragma once
#include "charging/ChargeLine.h"
#include "entrykit/frmPriceInOut.h"
#include <QString>
#include <functional>

class QLabel;
class QLineEdit;
class QObject;
class QWidget;

namespace rv {

// Window-side pieces every charge window uses the same way.

// The patient header labels lblPatInfo_0, lblPatInfo_1 ... of a charge window.
QString patInfoText(const QObject& form, int index);
void setPatInfoText(const QObject& form, int index, const QString& text);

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

// The over-stock question of a quantity, and the pick of a substitute when the user asks for one.
struct OverStockReply {
    QString logChoice;        // the answer's text for the choice log
    bool cancelled = false;   // the user cancelled the quantity
    bool substitute = false;  // the user asked for a substitute
    QString substituteCode;   // the item picked from the drug list ("" when none was picked)
    // Cancelled, or a substitute asked for and none picked: the quantity does not stand.
    bool stopped() const { return cancelled || (substitute && substituteCode.isEmpty()); }
};
OverStockReply askOverStock(QWidget* parent);

// The new unit price and amount of the price dialog, shown to the cent.
void takeNewPrice(ChargeLine& line, const frmPriceInOut::Result& r);

// Asked on closing a window with lines not saved; true when the user chose to stay.
bool stayForUnsavedEntry();

}  // namespace rv
