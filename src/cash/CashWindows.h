#pragma once

namespace rv {

// Registers the cash windows with the window registry under their class names.
void registerCashWindows();

}  // namespace rv
