/*
 * Gathers every folder's window and report registrations into one call. main runs it once, before
 * it sets the console factory and starts the session, so the registry is filled before any window
 * opens. The folders run in a fixed sequence, and the report functions come last.
 */
#include "ProgramWindows.h"
#include "cash/CashWindows.h"
#include "cash/CreditAdviceWindows.h"
#include "console/ConsoleWindows.h"
#include "entry/EntryWindows.h"
#include "entrykit/EntryKitWindows.h"
#include "posted/PostedWindows.h"
#include "printing/PrintingWindows.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportCommands.h"
#include "reports/ReportDialogWindows.h"
#include "requests/frmCommEntry.h"
#include "returns/ReturnsWindows.h"
#include "session/SessionWindows.h"

namespace rv {

void registerProgramWindows() {
    registerSessionWindows();
    registerPrintingWindows();
    registerEntryKitWindows();
    registerConsoleWindows();
    registerEntryWindows();
    registerRequestWindows();
    registerPostedWindows();
    registerReturnsWindows();
    registerCashWindows();
    registerCreditAdviceWindows();
    // The catalogue comes after all the folders' windows, and before the report dialogs and the
    // report commands that follow it.
    registerReportCatalogue();
    registerReportDialogWindows();
    // Last: the report commands that need a selector are registered only when its window is.
    registerReportCommands();
}

}  // namespace rv
