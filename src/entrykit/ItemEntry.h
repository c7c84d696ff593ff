#pragma once
#include "charging/ChargeLine.h"
#include "entrykit/frmPriceInOut.h"
#include "printing/DocumentSetup.h"
#include <QString>
#include <functional>

class QLabel;
class QLineEdit;
class QObject;
class QWidget;

namespace rv {

namespace libPatient {
class Patient;
}
namespace libDrug {
class DrugObject;
}
class GridEditor;

// Item entry in a charge window: location, item and dosage picks, the over-stock question, a new price.

// The shared drug component's item; an error 91 from `object` when the program has none.
libDrug::DrugObject& drugObject(const QString& object);

// At a hospital that issues from several locations, the user picks the location of this item first.
void askItemLocation(QWidget* parent);
// An item code picked from the drug list: by name or generic, or among the stock of the location
// starting at start; "" when nothing was picked.
QString pickItemCode(const QString& start);
// The item that serves a generic request line: among the generic's drugs, starting at what was typed
// unless that is the generic's id (the generic picker at a hospital that picks by generic); "" when
// nothing was picked.
QString pickGenericItemCode(const QString& genericId, const QString& typed);
// The dosage typed in the editor, or picked from the dosage list when the text is none; true when the
// dosage component holds it.
bool lookUpDosage(GridEditor& editor);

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

}  // namespace rv
