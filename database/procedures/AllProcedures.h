#pragma once

// Our implementations of the hospital's stored procedures, registered by group.
namespace rv::database::procedures {

void registerAll();

void registerSessionProcedures();  // log-on, shifts, location, user log, options
void registerPostingProcedures();  // stock and counters, staging, requests, patients, cash
void registerSessionWindowProcedures();  // shift, lock screen, access codes, user rights, look-up dialog
void registerPrintingProcedures();  // report window, verification, census prompt
void registerConsoleProcedures();  // main console lists and the patient and drug components
void registerMonitorProcedures();  // console polling, notices, confirmations, package requests
void registerRequestProcedures();  // the in-patient request window's lines, item search and slip lines
void registerPostedListProcedures();  // posted lists and reprints: credit memos, cash sales, patient category
void registerTakeHomeProcedures();  // take-home lines, refills, saved out-patient prescriptions
void registerUnitDoseProcedures();  // unit-dose discontinues, station and pharmacy side
void registerReportProcedures();  // stock card, audit trail and the report work tables

}  // namespace rv::database::procedures
