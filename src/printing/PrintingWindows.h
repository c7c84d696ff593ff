#pragma once

namespace rv {

// Registers the printing windows with the window registry: PDF and barcode set-up, census by station,
// verification report.
void registerPrintingWindows();

}  // namespace rv
