#pragma once
#include <QStringList>

namespace rv::db {

// Splits a schema or data script into statements at a ';' that ends a line outside quotes; lines that
// start with '--' outside quotes are dropped. Used for the scripts shipped with the program, for both backends.
QStringList splitSqlScript(const QString& script);

}  // namespace rv::db
