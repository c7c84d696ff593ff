/*
 * Item-entry helpers built on the program-wide components in mdlMain; a missing component gives an
 * empty or false result, or error 91 for the drug. Item and substitute picks go through the drug
 * list as a clsPicker, using its location-aware form when it is one and the program is not picking
 * by generic.
 */
#include "entrykit/ItemEntry.h"
#include "charging/PricingRules.h"
#include "common/RequestServing.h"
#include "common/mdlMain.h"
#include "components/PickList.h"
#include "components/libDoctor.h"
#include "components/libDoctorList.h"
#include "components/libDosage.h"
#include "components/libDosageList.h"
#include "components/libDrug.h"
#include "components/libListDrugs.h"
#include "components/libPatient.h"
#include "common/PatientChecks.h"
#include "platform/db/Connection.h"
#include "common/clsPharmaSwitches.h"
#include "entrykit/frmListDrugs.h"
#include "platform/GridEditor.h"
#include "entrykit/frmOverStock.h"
#include "platform/AppError.h"
#include "platform/MsgBox.h"
#include "platform/Vb.h"
#include "platform/WindowRegistry.h"
#include "printing/frmView.h"
#include <QLabel>
#include <QLineEdit>

namespace rv {

// A reference cannot be returned when no drug component exists, so the caller's object name goes
// into error 91 instead.
libDrug::DrugObject& drugObject(const QString& object) {
    if (!mdlMain.gDrug) throw AppError(91, object, QStringLiteral("Object variable or With block variable not set"));
    return mdlMain.gDrug->Drug();
}

void askItemLocation(QWidget* parent) {
    if (!mdlMain.gPharmaSwitches->IsBrantleHospital()) return;
    const QString location = frmListDrugs::Ask(parent);
    // An empty answer keeps the current gLocationID.
    if (!location.isEmpty()) mdlMain.gLocationID = location;
}

QString pickItemCode(const QString& start) {
    auto* picker = dynamic_cast<clsPicker*>(mdlMain.gDrugList.get());
    if (!picker) return QString();
    auto* byLocation = dynamic_cast<libListDrugs::clsListDrugs*>(picker);
    // In these cases the plain list opens and start is ignored.
    if (mdlMain.gByGeneric || !byLocation) return picker->ShowList();
    return byLocation->ShowList(start, mdlMain.gLocationID);
}

QString pickGenericItemCode(const QString& genericId, const QString& typed) {
    auto* picker = dynamic_cast<clsPicker*>(mdlMain.gDrugList.get());
    if (!picker) return QString();
    auto* byLocation = dynamic_cast<libListDrugs::clsListDrugs*>(picker);
    if (mdlMain.gByGeneric || !byLocation) return picker->ShowList();
    // Typing that equals the generic's id, ignoring case and surrounding spaces, opens the list
    // from the top: typed " g01 " with id "G01" gives start "".
    const QString start = typed.trimmed().compare(genericId.trimmed(), Qt::CaseInsensitive) == 0 ? QString() : typed;
    return byLocation->ShowGenericList(genericId, start, mdlMain.gLocationID);
}

bool lookUpDosage(GridEditor& editor) {
    auto* dosage = mdlMain.gDosage.get();
    if (!dosage) return false;
    // The typed text is tried first; only when the component does not know it does the list open,
    // and its pick replaces the editor's text even when the second look-up fails.
    if (dosage->GetInfo(editor.text())) return true;
    if (!mdlMain.gDosageList) return false;
    editor.setText(mdlMain.gDosageList->ShowList());
    return dosage->GetInfo(editor.text());
}

OverStockReply askOverStock(QWidget* parent) {
    OverStockReply reply;
    const frmOverStock::Answer answer = frmOverStock::Ask(parent);
    reply.logChoice = answer.LogChoice;
    if (answer.Choice == QLatin1String("X")) {
        reply.cancelled = true;
    } else if (answer.Choice == QLatin1String("2")) {
        reply.substitute = true;
        auto* picker = dynamic_cast<clsPicker*>(mdlMain.gDrugList.get());
        // Without a picker the code stays empty, which stopped() treats as a substitute asked for
        // and none picked.
        reply.substituteCode = picker ? picker->ShowList().trimmed() : QString();
    }
    return reply;
}

void takeNewPrice(ChargeLine& line, const frmPriceInOut::Result& r) {
    // Both values pass through the same two-decimal format, so each stored value matches its text:
    // a total of 150 becomes "150.00".
    const ShownMoney amount = showMoney(r.TotalAmount, QStringLiteral("#######0.00"));
    const ShownMoney unit = showMoney(r.ItemPrice, QStringLiteral("#######0.00"));
    line.amount = amount.value;
    line.amountText = amount.text;
    line.unitPrice = unit.value;
    line.unitText = unit.text;
}

}  // namespace rv
