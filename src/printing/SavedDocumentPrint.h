#pragma once
#include "platform/PrintFault.h"
#include <QString>
#include <functional>

namespace rv {

// A document a print is about: what it is, its number, and the window where it is printed again.
struct SavedDocument {
    QString kind;     // "Charge slip", "Credit advice", "Cash sale"
    QString number;
    QString reprint;  // where it is printed again, as the menus name it; "" when nothing reprints it
    bool saved = true;  // false: a reprint, nothing was saved now
};

// Where documents are printed again, as the console's menus name them.
namespace reprint {
inline QString postedInPatient() { return QStringLiteral("Others > List of Medicines Posted > In-Patient"); }
inline QString postedOutPatient() { return QStringLiteral("Others > List of Medicines Posted > Out-Patient"); }
inline QString postedCash() { return QStringLiteral("Others > List of Medicines Posted > Cash"); }
inline QString creditAdvice() { return QStringLiteral("Others > Post Returned Medicines > Reprint Credit Advise"); }
inline QString assessment() { return QStringLiteral("the console's list of unpaid assessments (right click, Reprint Assessment)"); }
inline QString surcharge() { return QStringLiteral("Others > Surcharge (Reprint CM)"); }
}  // namespace reprint

// The one message of a document whose paper or PDF was not written: that it was saved under its number,
// why it was not printed (the folder or printer and the cause), and where to print it again.
QString NotPrintedText(const SavedDocument& doc, const PrintFault& fault);
// Tells that message once. For a saved document it also goes to the user log, after the save's own line
// (which names the command that was run, printing included).
void TellNotPrinted(const SavedDocument& doc, const PrintFault& fault);
// Tells another message of a saved document that has no copy (none was printed) the same way.
void TellNotPrinted(const QString& text);
// Runs `print` for a saved document: a print fault is told once by TellNotPrinted and answers false;
// the save itself stays as it is. Other errors pass.
bool PrintSavedDocument(const SavedDocument& doc, const std::function<void()>& print);
// How many such messages were told so far, so that a window that would say "saved" after its print
// leaves it to the one message.
int NotPrintedTold();

}  // namespace rv
