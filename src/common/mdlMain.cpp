/*
 * Holds the program's single session state object and the routines that reset it, copy the
 * logged-on employee into it and tear it down. EndSession releases every component and shared
 * object before the user component, then closes the connection it held, and finally resets the
 * whole state.
 */
#include "common/mdlMain.h"
#include "components/clsCurrentUser.h"
#include "platform/AppError.h"
#include "platform/db/Connection.h"

namespace rv {

MainModule mdlMain;

// Assigning a default MainModule empties every member at once, including the component pointers
// and the lazily created objects.
void ResetSessionState() { mdlMain = MainModule{}; }

void SyncCurrentEmployee() {
    auto& m = mdlMain;
    // Without a user component the identity values are left unchanged.
    if (!m.gUser) return;
    m.gEmployeeCode = m.gUser->EmployeeCode();
    m.gEmployeeName = m.gUser->EmployeeName();
    m.gPosition = m.gUser->Position();
}

void EndSession() {
    auto& m = mdlMain;
    // Everything that may hold the connection goes before the user component that owns it.
    m.gPatient.reset();
    m.gDrug.reset();
    m.gDrugList.reset();
    m.gDosage.reset();
    m.gDosageList.reset();
    m.gDoctor.reset();
    m.gDoctorList.reset();
    m.gCompany.reset();
    m.gCompanyList.reset();
    m.gOPDPatient.reset();
    m.gOPDList.reset();
    m.gOPDListPrevious.reset();
    m.gAdmissionList.reset();
    m.gIssuedMeds.reset();
    m.gChargeSlipList.reset();
    m.gDispensers.reset();
    m.gDispenserList.reset();
    m.gOptions.reset();
    m.gCashDate.reset();
    m.gCashNumbers.reset();
    m.gCashInvoice.reset();
    m.gReport.reset();
    m.gPDFCreator.reset();
    m.gPharmaSwitches.release();
    m.gShift.release();
    m.gPatientInfo.release();
    m.gAssessInfo.release();
    m.gCashInfo.release();
    m.gDrugInfo.release();
    m.gEmployeeReg.release();
    if (m.gUser) {
        // The connection is copied out first so that it outlives the user component long enough to
        // be closed after it.
        const std::shared_ptr<db::Connection> c = m.gUser->SQLConnectionPtr();
        m.gUser.reset();
        if (c) c->close();
    }
    ResetSessionState();
}

// The comparison is exact and case-sensitive.
bool clientIs(const char* code) { return mdlMain.gClientCode == QLatin1StringView(code); }

db::Connection& SessionConnection() {
    return required(mdlMain.gUser, QStringLiteral("mdlMain")).SQLConnection();
}

}  // namespace rv
