/*
 * Builds the named report parameters for the assessment slip and prints it. PrintAssessSlip picks
 * the in-patient or out-patient report file, fills it from AssessSlipParameters and prints it
 * through SlipPrinter, keyed by the reference number. It returns the printer's result.
 */
#include "cash/AssessSlip.h"
#include "charging/CashAssessment.h"
#include "common/mdlMain.h"
#include "printing/ReportSetup.h"

namespace rv {

QVariantMap AssessSlipParameters(const AssessSlipArgs& a) {
    // Only out-patients get the senior marker as HOSPNUM, and only in-patients get ROOM; each
    // field is empty otherwise.
    QVariantMap v{
        {QStringLiteral("NAME"), a.name.trimmed()},
        {QStringLiteral("ADMNUM"), cash::kSlipIdNum},
        {QStringLiteral("HOSPNUM"), a.inPatient ? QString() : a.seniorMarker},
        {QStringLiteral("ROOM"), a.inPatient ? a.room : QString()},
        {QStringLiteral("ENCODER"), mdlMain.gEmployeeName},
        {QStringLiteral("ISSUEDBY"), QString()},
        {QStringLiteral("TRANSTYPE"), QString()},
        {QStringLiteral("INPUTUSERID"), mdlMain.gEmployeeCode},
        {QStringLiteral("REFNUM"), a.refNum},
        {QStringLiteral("HOSPITALNAME"), mdlMain.gCompanyName},
        {QStringLiteral("HOSPITALADDRESS"), mdlMain.gCompanyAddress},
        {QStringLiteral("DOCTOR"), a.doctor.trimmed()},
        {QStringLiteral("DISCOUNTNAME"), a.discountName},
        // ADMNUM keys the staged lines; the slip prints the patient's own number.
        {QStringLiteral("IDNUM"), a.idNum.trimmed()},
    };
    // The out-patient report also takes POSITION, an empty REMARKS and @REFNUM, which carries the
    // same value as REFNUM.
    if (!a.inPatient) {
        v.insert(QStringLiteral("POSITION"), mdlMain.gPosition);
        v.insert(QStringLiteral("REMARKS"), QString());
        v.insert(QStringLiteral("@REFNUM"), a.refNum);
    }
    return v;
}

SlipPrintResult PrintAssessSlip(const AssessSlipArgs& a) {
    const QString file = a.inPatient ? QStringLiteral("AssessSlipInPatient.rpt") : QStringLiteral("AssessSlip.rpt");
    const std::shared_ptr<ReportObject> report = OpenDocument(file, AssessSlipParameters(a));
    // The report is shown in the viewer and then copies are printed. The prefix names any PDF,
    // with the reference number used as the key.
    SlipPrintPolicy policy;
    policy.reportFile = file;
    policy.road = SlipPrintPolicy::Road::ViewerThenCopies;
    policy.pdfPrefix = QStringLiteral("AssessSlip_");
    policy.documentKind = QStringLiteral("Assessment");
    policy.reprintRoad = reprint::assessment();
    return SlipPrinter(policy).print(report, a.refNum);
}

}  // namespace rv
