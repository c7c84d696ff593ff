#include "database/procedures/AllProcedures.h"
#include "database/procedures/ProcHelpers.h"

namespace rv::database::procedures {

void registerSessionWindowProcedures() {
}

}  // namespace rv::database::procedures
