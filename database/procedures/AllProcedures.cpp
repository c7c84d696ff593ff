#include "database/procedures/AllProcedures.h"

namespace rv::database::procedures {

void registerAll() {
    registerSessionProcedures();
}

}  // namespace rv::database::procedures
