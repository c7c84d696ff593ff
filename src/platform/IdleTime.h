#pragma once
#include <QtGlobal>
#include <functional>

namespace rv {

// Milliseconds since the last keyboard or mouse input to the program, on a monotonic 64-bit clock.
// The default source is an application-wide event filter installed on first use; tests replace it.
using IdleSource = std::function<qint64()>;
void setIdleSource(IdleSource source);  // empty restores the default
qint64 idleMilliseconds();
// Counts as input now (the default source only).
void noteUserInput();

}  // namespace rv
