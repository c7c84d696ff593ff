#pragma once

namespace rv {

// Registers the console's own windows with the window registry: the return requests list and the
// package requests.
void registerConsoleWindows();

}  // namespace rv
