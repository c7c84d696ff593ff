#include "database/procedures/AllProcedures.h"
#include "database/procedures/ProcHelpers.h"

namespace rv::database::procedures {

void registerMonitorProcedures() {
}

}  // namespace rv::database::procedures
