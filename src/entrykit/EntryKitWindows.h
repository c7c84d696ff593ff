#pragma once

namespace rv {

// Registers the entry kit's windows that others open through the window registry: the dangerous-drug
// report's parameters, the charge-slip copies and the saved-number display.
void registerEntryKitWindows();

}  // namespace rv
