#pragma once

namespace rv {

// Every folder's windows and reports in the window registry, in the order the program's start-up needs.
void registerProgramWindows();

}  // namespace rv
