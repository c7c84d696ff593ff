#pragma once
#include <QString>

namespace rv {

// One line of the pharmacy's user log, under the current employee, with the server's time.
void SaveUserLog(const QString& text);

}  // namespace rv
