/*
 * Builds and tells the single message for a document whose paper or PDF was not produced. The
 * message goes to the user log when the document was saved, and a process-wide counter records
 * each message told, which windows read through NotPrintedTold. PrintSavedDocument wraps a print
 * call: a PrintFault becomes that message and a false answer.
 */
#include "printing/SavedDocumentPrint.h"
#include "common/PostingLog.h"
#include "platform/MsgBox.h"

namespace rv {

namespace {
// Counts for the whole run of the program; nothing resets it.
int& toldCount() {
    static int n = 0;
    return n;
}

// A database that cannot take the line (the disk that is full holds it too) does not hide the message.
void logNotPrinted(const QString& text) {
    try {
        SaveUserLog(text);
    } catch (const std::exception& e) {
        qWarning("The user log did not take \"%s\": %s", qUtf8Printable(text), e.what());
    }
}
}  // namespace

QString NotPrintedText(const SavedDocument& doc, const PrintFault& fault) {
    QString what = doc.kind.trimmed();
    // Only the first letter is raised, so "charge slip" becomes "Charge slip".
    if (!what.isEmpty()) what[0] = what[0].toUpper();
    if (!doc.number.trimmed().isEmpty()) what += u' ' + doc.number.trimmed();
    const QString notWritten = fault.Paper ? QStringLiteral("it was not printed") : QStringLiteral("its PDF was not written");
    // A reprint saved nothing, so the message says neither "saved" nor where to print again, for
    // example "Charge slip 123 was not printed: <cause>.".
    if (!doc.saved) return what + QStringLiteral(" was not printed: ") + fault.Cause + u'.';
    QString text = what + QStringLiteral(" was saved, but ") + notWritten + QStringLiteral(": ") + fault.Cause + u'.';
    if (!doc.reprint.isEmpty()) text += QStringLiteral(" To print it again, use ") + doc.reprint + u'.';
    return text;
}

void TellNotPrinted(const SavedDocument& doc, const PrintFault& fault) {
    const QString text = NotPrintedText(doc, fault);
    // Only a document that was saved gets a log line; a failed reprint is just shown.
    if (doc.saved) logNotPrinted(text);
    ++toldCount();
    MsgBox(text, vbExclamation);
}

void TellNotPrinted(const QString& text) {
    logNotPrinted(text);
    ++toldCount();
    MsgBox(text, vbInformation);
}

bool PrintSavedDocument(const SavedDocument& doc, const std::function<void()>& print) {
    try {
        print();
        return true;
    } catch (const PrintFault& f) {
        // Only print faults are caught here; any other exception passes to the caller.
        TellNotPrinted(doc, f);
        return false;
    }
}

int NotPrintedTold() { return toldCount(); }

}  // namespace rv
