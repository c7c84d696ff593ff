#pragma once
#include "common/Staging.h"
#include "platform/db/Recordset.h"
#include "printing/DocumentSetup.h"
#include "printing/SavedDocumentPrint.h"
#include <functional>

namespace rv {

// How a window prints its charge slip after the save committed: the report file, which switches decide
// between the report window and direct copies, and where the number of copies comes from.
struct SlipPrintPolicy {
    enum class Road {
        ViewerOrFile,       // switch 16: the report window (printed once first under 28), then copies unless
                            // printed there; without 16 the file set-up prints its own two copies
        CopiesOrViewer,     // switch 211: copies only; else switch 16: the report window (once first under 28)
        ViewerThenCopies,   // switch 16: the report window (once first under 28); then copies unless printed there
        CopiesOnly,         // copies, no switch
        CopiesOrViewer28,   // switch 28: copies; otherwise the report window, where the user prints or not
        ViewerOnly,         // switch 16: the report window (printed once first under 28); no other copies
    };
    QString reportFile = QStringLiteral("ChargeSlip.rpt");
    Road road = Road::ViewerOrFile;
    bool outPatientCopies = false;          // the copies setting's out-patient reading
    std::function<int()> askCopies;         // client ZOT: the copies dialog (0 means 1); empty reads the setting
    bool oneCopy = false;                   // exactly one copy, whatever the setting
    bool zeroCopiesPrintsNothing = false;   // the copies dialog closed without OK cancels the print
    bool reprint = false;                   // a reprint the user declined is not told as an unprinted save
    bool printFirstUnder28 = true;          // switch 28 prints one copy before the report window
    QString pdfPrefix = QStringLiteral("ChargeSlip_");  // the PDF's name without a printer: prefix + number
    // What a print that fails says: the document's kind before its number, and where it is printed again.
    QString documentKind = QStringLiteral("Charge slip");
    QString reprintRoad;
};

struct SlipPrintResult {
    int copies = 0;           // copies sent to the printer (or written as PDF)
    bool viewerShown = false;
    bool printedFromViewer = false;
    bool notPrintedTold = false;  // the paper or PDF failed and the one message said so
    bool printed() const { return copies > 0 || printedFromViewer; }
};

// Prints one committed charge slip by its policy. With no printer installed the slip is written once as
// a PDF named by its number into the PDF folder and the user is told where, once; a print that produced
// nothing is told too. A missing or unreadable report file is told by its name and prints nothing. A
// paper or PDF that cannot be written (a full disk, a folder that cannot be written) is told once: the
// document was saved under its number, why it was not printed, and where to print it again.
//
//   SlipPrinter(policy).print(args);   // args: the slip's header values (ChargeSlipArgs)
//   SlipPrinter(policy).print(report, number);   // a report prepared by the caller
class SlipPrinter {
public:
    explicit SlipPrinter(SlipPrintPolicy policy) : policy_(std::move(policy)) {}
    SlipPrintResult print(const ChargeSlipArgs& args) const;
    // A document the caller prepared itself (its own report file and parameters), sent the same way.
    SlipPrintResult print(const std::shared_ptr<ReportObject>& report, const QString& refNum) const;

private:
    SlipPrintResult send(const std::shared_ptr<ReportObject>& report, const QString& refNum) const;
    int copies() const;
    SavedDocument document(const QString& refNum) const;
    SlipPrintPolicy policy_;
};

// How a posted slip's printed lines are staged again: a line under the item's name as the drug component
// has it now (generic first, unless brandFirst or the item has none).
struct SlipRestaging {
    bool brandFirst = false;
    // The slip's discounts billed apart follow its lines, each a line of its own (an employee's slip).
    bool billedDiscounts = false;
    // The name of a line whose item the drug component no longer finds; none: the item's stored name.
    std::function<QString(const QString& itemId)> missingName;
    // Fills the rest of a staged line from its posted row (the unit price, the account).
    std::function<void(ChargePrintLine& line, const db::Recordset& row)> complete;
};
// Stages a posted slip's printed lines again from its posted rows, in one transaction; a posted line is
// always on its slip, also when its item has gone since. Answers the user who posted the rows ("" when
// the slip has none).
QString restagePostedSlip(const QString& idNum, const QString& slip, const SlipRestaging& how = {});

}  // namespace rv
