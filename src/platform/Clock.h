#pragma once
#include <QDateTime>
#include <functional>

namespace rv {

// The workstation's own clock (the server's is in the data layer); tests replace it.
using WorkstationClock = std::function<QDateTime()>;
void setWorkstationClock(WorkstationClock clock);  // empty restores the real clock
QDateTime workstationNow();

}  // namespace rv
