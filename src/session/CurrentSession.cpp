/*
 * Copies the employee, workstation, location and client globals and the current shift into a
 * SessionContext as they stand at the moment of the call.
 */
#include "session/CurrentSession.h"
#include "common/mdlMain.h"
#include "session/frmShift.h"

namespace rv {

SessionContext currentSession() {
    SessionContext s;
    s.employeeCode = mdlMain.gEmployeeCode;
    s.employeeName = mdlMain.gEmployeeName;
    s.position = mdlMain.gPosition;
    s.hostId = mdlMain.gHostID;
    s.locationId = mdlMain.gLocationID;
    s.clientCode = mdlMain.gClientCode;
    s.shift = frmShift::Shift();
    return s;
}

}  // namespace rv
