#pragma once

namespace rv {

// Registers the console's report commands with the window registry, each under the role
// "Report:<menu control name>" (e.g. "Report:mnuAdmissionList"). A command that opens a report directly
// is always registered; one that needs a report selector (frmReports, frmReportsRange,
// frmReportDateRange, frmLocDateRange) is registered only when that selector's window is, so call this
// after every folder has registered its windows. The selector gets "ReportType" and the control settings
// of the command as properties named "<control>.<enabled|visible>" (and "Caption" for its title).
void registerReportCommands();

}  // namespace rv
