#pragma once

#include <QString>

namespace rv::database::procedures {

// The test of a station request line still waiting for a department (alias c, one bound revenue code),
// as the console's polls use it; its index must hold every column it reads.
QString openRequestLineCondition();
// The same test for any department (alias c, no bound value).
QString openRequestLineTest();

}  // namespace rv::database::procedures
