/*
 * On the server, opens a second driver connection named "other-workstation", begins a transaction
 * and locks the station setup table in SHARE ROW EXCLUSIVE mode. On the embedded database, it runs
 * BEGIN IMMEDIATE on STATION.db through a RawConnection. held and error report the outcome.
 * release rolls back and drops whichever connection exists; a second call finds nothing left, so
 * an early release followed by the destructor is harmless.
 */
#pragma once
// Another workstation holds the station file, or on the server the station setup table, until released:
// a statement of the test that writes there waits for it.
#include "RawConnection.h"
#include "TestSupport.h"
#include "platform/db/Postgres.h"
#include <QDir>
#include <QSqlQuery>
#include <optional>

namespace rvtest {

struct StationLock {
    explicit StationLock(TempHospital& hospital) {
        if (onServer()) {
            rv::db::pg::openDriver(session, QStringLiteral("other-workstation"),
                                   rv::db::pg::parseAddress(hospital.connectionString()));
            QSqlQuery(session).exec(QStringLiteral("BEGIN"));
            QSqlQuery lock(session);
            held = lock.exec(QStringLiteral("LOCK TABLE station.tbnursesetup IN SHARE ROW EXCLUSIVE MODE"));
            if (!held) error = lock.lastError().text();
        } else {
            file.emplace(QDir(hospital.folder()).filePath(QStringLiteral("STATION.db")));
            // BEGIN IMMEDIATE takes SQLite's write lock at once; the statement is only tried when
            // the file opened.
            held = file->db.isOpen() && file->exec(QStringLiteral("BEGIN IMMEDIATE"));
            if (!held) error = QStringLiteral("STATION.db could not be locked");
        }
    }
    ~StationLock() { release(); }
    void release() {
        if (file) file->exec(QStringLiteral("ROLLBACK"));
        file.reset();
        if (session.isOpen()) QSqlQuery(session).exec(QStringLiteral("ROLLBACK"));
        if (session.isValid()) {
            // The handle is emptied before removeDatabase so the named connection is no longer
            // referenced.
            session = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("other-workstation"));
        }
    }
    std::optional<RawConnection> file;
    QSqlDatabase session;
    bool held = false;
    QString error;
};

}  // namespace rvtest
