/*
 * Gathers the posting-side procedures: registerPostingProcedures calls each subject's registration
 * function in turn, and every one of them adds its procedures to the shared registry.
 */
#include "database/procedures/AllProcedures.h"
#include "database/procedures/PostingHelpers.h"

namespace rv::database::procedures {

void registerPostingProcedures() {
    registerStockProcedures();
    registerStagingProcedures();
    registerNursingRequestProcedures();
    registerPatientProcedures();
    registerCashProcedures();
    registerCashAdminProcedures();
    registerCreditAdviceProcedures();
    registerCashSaleProcedures();
}

}  // namespace rv::database::procedures
