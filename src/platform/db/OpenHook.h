#pragma once

#include <functional>

namespace rv::db {

class Connection;

// Run on every newly opened connection before it is handed out (the hospital schema's upgrades); a
// throw refuses the connection.
using OpenHook = std::function<void(Connection&)>;
void setOpenHook(OpenHook hook);

}  // namespace rv::db
