#pragma once
#include "platform/report/ReportObject.h"
#include <QString>
#include <memory>

namespace rv {

// The header values of a charge slip, in the callers' argument order.
struct ChargeSlipArgs {
    QString PatientName;   // NAME
    QString PatientID;     // ADMNUM, @IDNUM, @STRIDNUM
    QString HospNum;       // HOSPNUM
    QString Room;          // ROOM
    QString Encoder;       // ENCODER (callers pass the employee name)
    QString IssuedBy;      // ISSUEDBY, @DOCCODE
    QString TransType;     // TRANSTYPE
    QString InputUser;     // INPUTUSERID, @VARUSERID: the staging rows' owner key
    QString RefNum;        // REFNUM, @REFNUMBER, @REFNUM
    QString TransDate;     // TRANSDATE, PROCESSDATE
    QString Doctor;        // DOCTOR
    QString Company;       // COMPANY
    QString Station;       // STATION
    QString Age;           // AGE
    QString Sex;           // SEX
    QString RequestDate;   // DATEREQUEST, REQUESTDATE
    QString Package;       // PACKAGE
    QString Position;      // POSITION
    QString Remarks;       // REMARKS
    QString PostedDate;    // POSTEDDATE
    QString Account;       // ACCOUNT
    bool IsHomeMeds = false;  // @ISHOMEMEDS
};

// Prepares the caller's report variable from the file; the caller prints or shows it.
void SetChargeSlipReport(std::shared_ptr<ReportObject>& report, const QString& fileName, const ChargeSlipArgs& a);
// Opens the file into gReport with the same values by name, prints it twice and releases it.
void SetChargeSlipReportFile(const QString& fileName, const QString& ignored, const ChargeSlipArgs& a);
void SetChargeSlipBarcodeReport(std::shared_ptr<ReportObject>& report, const QString& fileName,
                                const QString& slipNumber);
// Prepares a prescription into the caller's variable. On failure shows "Error: " and the description,
// empties the variable and answers false, so the caller has nothing half-prepared to print.
bool SetPrescriptionReport(std::shared_ptr<ReportObject>& report, const QString& fileName, const QString& doctorCode,
                           const QString& reference, const QString& homeMedsFlag, const QString& patientId);
// "DocPrescription.rpt", printed twice.
void SetDocPrescriptionReport(const QString& ignored, const QString& patientId, const QString& homeMedsFlag,
                              const QString& doctorCode, const QString& reference);
// The item label, printed `copies` times (none below 1).
void SetItemLabelReport(const QString& fileName, const QString& ignored, qint16 copies, const QString& patientId,
                        const QString& itemId, const QString& labelSwitch);
// "CashCM_Slip.rpt" shown in the first viewer window.
void PrintCashCMSlip(const QString& orNumber, const QString& adviceNo, const QString& remarks);

}  // namespace rv
