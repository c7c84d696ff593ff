#pragma once
#include "platform/db/Postgres.h"
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace rv::db {
class Connection;
}

namespace rv::database {

// Builds the seven database files of an embedded hospital from the schema, registers our stored
// procedures, and (optionally) fills the demo hospital. The files are built in a folder beside `folder`
// (owner-only: folder 0700, files 0600) and moved into place only when whole; a failed step leaves
// nothing in place and raises. A folder that already holds any database file is refused. Builds of one
// folder take turns on "<folder>.lock" beside it (a system lock, let go when its process ends).
// `reportPostings`: the demo also gets a month of postings for the reports (the program's own demo).
void createHospital(const QString& folder, bool withDemo, bool reportPostings = false);
// What a set-up did: whether it built the hospital, the workstation role it gave the rights to, whether that role
// held the hospital's row rights before the run (its rights were given again, not given), and the one the
// hospital's record named before where that was another (it keeps the rights it holds), and the views of an
// earlier version it made again, every right given on them kept ("inventory.vwinvsaleline").
struct ServerSetUpResult {
    bool created = false;
    QString workstation, formerWorkstation;
    bool workstationHeldRights = false;
    QStringList remadeViews;
};
// Builds the hospital on a server: creates the database the string names when it is missing (the user
// needs the right to create databases for that), then a schema per named database, optionally the demo.
// The schemas belong to the owner role; the workstation role gets row rights only. A database that
// already holds the hospital is never built over: only the password functions and the workstation
// role's rights are brought up to date, and `created` is false. The workstation role is the one `roles`
// names; left empty (a set-up that names none), the one the hospital's record names, else
// rivanta_workstation, unless a hospital without a record lets another role log on and not it: then the
// set-up is refused before anything is changed.
ServerSetUpResult createServerHospital(const QString& connectionString, bool withDemo,
                                       const db::pg::HospitalRoles& roles = {.workstation = {}});
// Creates the demo hospital in `folder` when no database file is there at all, else tightens the folder
// to its owner (when this account owns it) and opens it; answers its connection string. A start that finds
// another one building the folder's hospital waits for it and opens what it built; one that finds a first
// start cut off between the moves of its files into the folder finishes the move.
QString ensureDemoHospital(const QString& folder);
bool hospitalExists(const QString& folder);
// Told how far a new embedded hospital's build has come (steps done of all, the last when it is in place):
// building the demo takes a few seconds, which a first start shows; a start waiting for another one's build
// is told none done, again and again while it waits. Opening a hospital tells nothing.
void setBuildProgress(std::function<void(int done, int total)> progress);
// Counts one step of the build under way (nothing outside a build).
void buildStep();
// Told after each database file a build moves into a folder that already held another file (one by one,
// INVENTORY last), with how many are in: a test cuts a start off between two moves there.
void setFileMovedHook(std::function<void(int moved)> hook);
// The folder and its database files kept from the group and others (0700 and 0600, or their owner's
// read-only 0500 and 0400), for what this account owns.
void tightenOwnedFolder(const QString& folder);

// Runs a script of statements separated by ';' at line ends on a connection.
void runScript(db::Connection& c, const QString& script);

// Registers every stored procedure the program calls (idempotent).
void registerProcedures();

// Demo hospital, and the larger data set that shows whether lists stay fast.
struct DemoOptions {
    int extraAdmittedPatients = 0;  // e.g. 2000
    int extraPendingRequestLines = 0;  // e.g. 20000
    int extraItems = 0;                // e.g. 20000, stocked at the main pharmacy
    QString clientCode;                // the hospital's client code when not the demo's own (e.g. "KELSY")
    bool brantle = false;              // a hospital that serves take-home medicines and refills from the console
    bool reportPostings = false;       // a month of postings for the reports (30-reports.sql) and a station return request on
                                       // them (31-returns.sql); the program's demo has them
};
void fillDemo(db::Connection& c, const DemoOptions& options = {});
// The larger data set alone, over a hospital that already holds the demo (fillDemo adds it itself).
void addLargeDemo(db::Connection& c, const DemoOptions& options);

}  // namespace rv::database
