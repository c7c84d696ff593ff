#pragma once

namespace rv {

// Registers the entry kit's windows that others open through the window registry: the dangerous-drug
// report's parameters.
void registerEntryKitWindows();

}  // namespace rv
