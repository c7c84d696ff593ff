#pragma once

namespace rv {

// Registers the charge-entry windows with the window registry (the console's menus open them by name).
void registerEntryWindows();

}  // namespace rv
