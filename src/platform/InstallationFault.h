#pragma once
#include "platform/AppError.h"

namespace rv {

// A file the installation should have brought (a report definition) is missing or cannot be read: not an
// error in the pharmacist's work. Its message names the file; nothing is printed and the program goes on
// (it passes re-raises unchanged and its box ends nothing, as every Refusal). A report whose data cannot be
// read is a ReportDataFault (platform/report/ReportDataGuard.h).
class InstallationFault : public Refusal {
public:
    InstallationFault(qint32 number, QString source, QString description) : Refusal(std::move(description)) {
        Number = number;
        Source = std::move(source);
    }
    [[noreturn]] void raise() const override { throw *this; }
};

}  // namespace rv
