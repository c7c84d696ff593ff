/*
 * Answers whether a table has a column by asking the connection's catalogue, with a query chosen
 * by its backend.
 */
#include "platform/db/Catalog.h"
#include "platform/db/Connection.h"

namespace rv::db {

bool columnExists(Connection& c, const QString& table, const QString& column) {
    // "main.Stock" gives "Stock"; a name without a period gives -1 + 1 = 0, so the whole name
    // stays.
    const QString bare = table.mid(table.lastIndexOf(u'.') + 1);
    // On the server, a match in any schema outside the system catalogues counts.
    if (c.backend() == Backend::PostgreSQL)
        return !c.query(QStringLiteral("SELECT 1 AS Found FROM information_schema.columns WHERE lower(table_name) = lower(?) "
                                       "AND lower(column_name) = lower(?) AND table_schema NOT IN ('pg_catalog', "
                                       "'information_schema') LIMIT 1"),
                        {bare, column})
                    .empty();
    return !c.query(QStringLiteral("SELECT 1 AS Found FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE"), {bare, column})
                .empty();
}

}  // namespace rv::db
