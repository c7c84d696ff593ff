#pragma once

namespace rv {

// Registers the console's own windows with the window registry: the return requests list, the
// package requests, the patient picker frmPatientList and the barcode reprint list frmPatlist.
void registerConsoleWindows();

}  // namespace rv
