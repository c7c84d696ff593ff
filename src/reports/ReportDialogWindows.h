#pragma once

namespace rv {

// Registers the report dialogs, the stock card and the audit trail with the window registry.
void registerReportDialogWindows();

}  // namespace rv
