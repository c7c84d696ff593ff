#pragma once
#include <functional>

namespace rv {

// Whether another copy of the program already runs for this user (the previous-instance indicator).
// The first call takes the user's lock and keeps it for the program's life.
bool PrevInstance();
void setPrevInstanceCheck(std::function<bool()> check);  // tests; empty restores the lock file

}  // namespace rv
