#pragma once
#include <QString>

namespace rv::db {

class Connection;

// Whether a table of the hospital has the column (names without regard to case; a database prefix of
// the table is ignored, as the embedded backend looks the name up in every named database).
bool columnExists(Connection& c, const QString& table, const QString& column);

}  // namespace rv::db
