/*
 * Picks and prints the report for a committed return. ReturnSlipFile maps the mode and patient
 * type to one of four report files. PrintReturnSlip fills that report's parameters from the
 * arguments and the session values in mdlMain, then hands the opened document to a SlipPrinter.
 * The print policy asks for one copy, and its PDF prefix, document kind and reprint road follow
 * the mode and patient type.
 */
#include "returns/ReturnSlip.h"
#include "common/mdlMain.h"
#include "printing/ReportSetup.h"

namespace rv {

QString ReturnSlipFile(ReturnMode mode, bool outPatient) {
    // Every mode but Return counts as an adjustment: for example Return with outPatient gives
    // OPDCMSlip.rpt, and any other mode with an in-patient gives AdjustSlip.rpt.
    const bool memo = mode == ReturnMode::Return;
    if (outPatient) return memo ? QStringLiteral("OPDCMSlip.rpt") : QStringLiteral("OPDAdjustSlip.rpt");
    return memo ? QStringLiteral("CMSlip.rpt") : QStringLiteral("AdjustSlip.rpt");
}

SlipPrintResult PrintReturnSlip(const ReturnSlipArgs& a) {
    QVariantMap values{
        {QStringLiteral("NAME"), a.name.trimmed()},
        {QStringLiteral("ADMNUM"), a.idNum.trimmed()},
        {QStringLiteral("HOSPNUM"), a.hospitalNumber.trimmed()},
        {QStringLiteral("RECEIVED"), mdlMain.gEmployeeName.trimmed()},
        {QStringLiteral("ENCODER"), mdlMain.gEmployeeName.trimmed()},
        // The staging key the save wrote the lines under: this workstation.
        {QStringLiteral("INPUTUSERID"), mdlMain.gHostID.trimmed()},
        {QStringLiteral("REFNUM"), a.number.trimmed()},
        {QStringLiteral("HOSPITALNAME"), mdlMain.gCompanyName},
        {QStringLiteral("HOSPITALADDRESS"), mdlMain.gCompanyAddress},
        {QStringLiteral("POSITION"), mdlMain.gPosition},
        {QStringLiteral("REMARKS"), a.remarks},
        {QStringLiteral("@RETURNEDBY"), a.returnedBy.trimmed()},
    };
    // The out-patient slips have no room.
    if (!a.outPatient) values.insert(QStringLiteral("ROOM"), a.room.trimmed());
    // The file name comes from the same mode and patient flags that decide the ROOM parameter just
    // above.
    const std::shared_ptr<ReportObject> report = OpenDocument(ReturnSlipFile(a.mode, a.outPatient), values);
    SlipPrintPolicy policy;
    // One copy, sent by the copies-only road.
    policy.road = SlipPrintPolicy::Road::CopiesOnly;
    policy.oneCopy = true;
    policy.pdfPrefix = a.mode == ReturnMode::Return ? QStringLiteral("CreditMemo_") : QStringLiteral("AdjustmentSlip_");
    policy.documentKind = a.mode == ReturnMode::Return ? QStringLiteral("Credit memo") : QStringLiteral("Adjustment slip");
    // Reprints of the slip follow the posted road that matches the patient type.
    policy.reprintRoad = a.outPatient ? reprint::postedOutPatient() : reprint::postedInPatient();
    return SlipPrinter(policy).print(report, a.number);
}

}  // namespace rv
