#pragma once
#include "charging/ReturnPosting.h"
#include "entrykit/SlipPrinter.h"
#include <QString>

namespace rv {

// The credit memo or adjustment slip of a committed return, printed once from the print staging the
// save filled (this workstation's key), straight to the printer (a PDF without one).
struct ReturnSlipArgs {
    ReturnMode mode = ReturnMode::Return;
    bool outPatient = false;
    QString number;                       // the document's number as the save drew it
    QString name, idNum, room, hospitalNumber;
    QString remarks;
    QString returnedBy;                   // the nurse of a station's request
};
// The report file of a document: CMSlip, AdjustSlip, OPDCMSlip or OPDAdjustSlip.
QString ReturnSlipFile(ReturnMode mode, bool outPatient);
SlipPrintResult PrintReturnSlip(const ReturnSlipArgs& args);

}  // namespace rv
