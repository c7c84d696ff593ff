#pragma once
#include "platform/AppError.h"

namespace rv {

// A document that did not reach its paper or its file (a full disk, a folder that cannot be written, a
// printer that refused it): not an error in the pharmacist's work, and never a reason to end the program
// or to undo what was saved before the print. Cause says why in words ("the disk that holds the folder
// /x/PDF is full"); the Description is the whole sentence for a print that is not about a saved document.
class PrintFault : public Refusal {
public:
    PrintFault(QString cause, QString description) : Refusal(std::move(description)), Cause(std::move(cause)) {
        Number = vbObjectError + 3;
        Source = QStringLiteral("Report");
    }
    explicit PrintFault(const QString& cause)
        : PrintFault(cause, QStringLiteral("The document was not written: ") + cause + u'.') {}
    [[noreturn]] void raise() const override { throw *this; }
    QString Cause;
    bool Paper = false;  // a printer's failure; otherwise a file's
};

// The failure of writing the file `path`, from the system's error number: a full disk, a folder that
// cannot be written or made, or the system's own words.
PrintFault fileWriteFault(const QString& path, int errorNumber);

}  // namespace rv
