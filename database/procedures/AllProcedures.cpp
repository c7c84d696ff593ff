/*
 * Gathers the registration of the hospital's stored procedures into one call that runs each
 * group's register function in turn.
 */
#include "database/procedures/AllProcedures.h"

namespace rv::database::procedures {

// Calls eleven group registrars in a fixed order; registerSessionProcedures runs first and
// registerReportProcedures last.
void registerAll() {
    registerSessionProcedures();
    registerPostingProcedures();
    registerSessionWindowProcedures();
    registerPrintingProcedures();
    registerConsoleProcedures();
    registerMonitorProcedures();
    registerRequestProcedures();
    registerPostedListProcedures();
    registerTakeHomeProcedures();
    registerUnitDoseProcedures();
    registerReportProcedures();
}

}  // namespace rv::database::procedures
