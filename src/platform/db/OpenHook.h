#pragma once

#include "platform/ToldError.h"
#include <functional>

namespace rv::db {

class Connection;

// Run on every newly opened connection before it is handed out (the hospital schema's upgrades); a
// throw refuses the connection.
using OpenHook = std::function<void(Connection&)>;
void setOpenHook(OpenHook hook);

// A hook's refusal of a database that answered but cannot be used as it is (an older hospital that could
// not be brought up to date): told in its own words, never as a database that cannot be reached.
class OpenRefused : public ToldError {
public:
    explicit OpenRefused(QString description) : ToldError(3705, QStringLiteral("Connection"), std::move(description)) {}
};

}  // namespace rv::db
