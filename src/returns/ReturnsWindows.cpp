#include "returns/ReturnsWindows.h"

namespace rv {

void registerReturnsWindows() {}

}  // namespace rv
