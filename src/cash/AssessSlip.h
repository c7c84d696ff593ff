#pragma once
#include "entrykit/SlipPrinter.h"
#include <QString>

namespace rv {

// The assessment slip the customer takes to the cashier, printed from the lines the save staged.
struct AssessSlipArgs {
    bool inPatient = false;   // "AssessSlipInPatient.rpt": the room, no position or remarks
    QString refNum;           // the number the save drew
    QString name;             // the slip name (with " / Torvena" when the customer is on the plan)
    QString seniorMarker;     // "CF" on a senior-citizen discount
    QString room, doctor, discountName;
    QString idNum;            // the patient's number printed as the ID ("CASH" for a walk-in)
};

// The report's parameters, by name, as the slip prints them.
QVariantMap AssessSlipParameters(const AssessSlipArgs& a);

// Prints the committed slip: the report window under switch 16 (printed once first under 28), then the
// copies of the workstation unless they were printed from that window. A PDF without a printer.
SlipPrintResult PrintAssessSlip(const AssessSlipArgs& a);

}  // namespace rv
