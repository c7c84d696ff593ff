/*
 * Keeps one replaceable source for the workstation's current time, falling back to the system
 * clock when none is set.
 */
#include "platform/Clock.h"

namespace rv {

namespace {
WorkstationClock& clock() {
    static WorkstationClock c;
    return c;
}
}  // namespace

void setWorkstationClock(WorkstationClock c) { clock() = std::move(c); }
QDateTime workstationNow() { return clock() ? clock()() : QDateTime::currentDateTime(); }

}  // namespace rv
