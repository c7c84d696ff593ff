#pragma once
#include "charging/SessionContext.h"

namespace rv {

// The session's employee, workstation, location, client and shift as they stand now.
SessionContext currentSession();

}  // namespace rv
