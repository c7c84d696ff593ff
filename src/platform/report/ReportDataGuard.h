#pragma once
#include "platform/PrintFault.h"
#include <functional>

namespace rv {

namespace db {
class Connection;
}

// The data of a report could not be read: the hospital's server refuses the workstation a right, the server
// is gone, the database refuses a statement or misses a table, a file is damaged. Not an error in the
// pharmacist's work: told in words, nothing is shown or printed and the program goes on; as every print
// fault, a saved document's print says that it was saved and where to print it again.
class ReportDataFault : public PrintFault {
public:
    ReportDataFault(QString cause, QString description) : PrintFault(std::move(cause), std::move(description)) {
        Paper = true;  // nothing was printed, on paper or in a file
    }
    [[noreturn]] void raise() const override { throw *this; }
};

namespace report {

// The one guard of every read of a report's data: its main rows, its extra queries, its print date and the
// look-ups of its parameters' values, whichever road opens, shows or prints it. Runs `read`; a failure of
// the database becomes a ReportDataFault naming what could not be read, and the database's own words go to
// the log. `sql`, when given, is what was asked (on `conn`), so that the tables the server refuses are
// named. Any other error passes unchanged.
void guardDataRead(db::Connection* conn, const QString& reportFile, const QString& sql, const std::function<void()>& read);

}  // namespace report

}  // namespace rv
