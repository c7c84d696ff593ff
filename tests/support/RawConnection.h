/*
 * Opens a separately named SQLite connection on one file and closes and unregisters it on
 * destruction. Connections made in turn get distinct names from a process-wide counter. exec
 * reports failing SQL as a non-fatal test failure and returns whether it ran.
 */
#pragma once
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace rvtest {

// A raw SQLite connection of "another program" (or another workstation) on one embedded file.
struct RawConnection {
    // The first connection is named "raw-1", the second "raw-2", and so on.
    explicit RawConnection(const QString& file) : name(QStringLiteral("raw-%1").arg(++counter())) {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        EXPECT_TRUE(db.open());
    }
    ~RawConnection() {
        db.close();
        // The handle is emptied before removeDatabase, so no copy of the named connection is still
        // in use.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;
    bool exec(const QString& sql) {
        QSqlQuery q(db);
        const bool ok = q.exec(sql);
        EXPECT_TRUE(ok) << sql.toStdString() << ": " << q.lastError().text().toStdString();
        return ok;
    }
    static int& counter() {
        static int c = 0;
        return c;
    }
    QString name;
    QSqlDatabase db;
};

}  // namespace rvtest
