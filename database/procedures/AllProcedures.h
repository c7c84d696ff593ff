#pragma once

// Our implementations of the hospital's stored procedures, registered by group.
namespace rv::database::procedures {

void registerAll();

void registerSessionProcedures();  // log-on, shifts, location, user log, options

}  // namespace rv::database::procedures
