#pragma once
// The demo hospital with the request-serving windows registered and the look-ups they use connected.
#include "ChargeWindowFixture.h"
#include "common/mdlMain.h"
#include "components/libOPD.h"
#include "requests/frmCommEntry.h"

class RequestWindowTest : public ChargeWindowTest {
public:
    void start(const QString& fixture = {}, const QString& client = QStringLiteral("SIRH")) {
        open(client, fixture);
        rv::registerRequestWindows();
        rv::mdlMain.gLocationID = QStringLiteral("20");
        rv::mdlMain.gCanProcessRequest = true;
        rv::mdlMain.gMaximumReceiptEntry = 20;
        useDrugLookUps();
        useDoctorLookUps();
        rv::mdlMain.gOPDPatient = component<rv::libOPD::OPDPatient>();
    }
};
