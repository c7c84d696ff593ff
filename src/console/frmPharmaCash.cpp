// The console's cash commands: assessment entry, assessment reprint and revoke, the credit-advice
// reprint, and the other window commands that do more than open a window.
#include "console/frmPharma.h"
#include "common/AssessmentReprint.h"
#include "common/PostingLog.h"
#include "common/clsCashInfo.h"
#include "common/clsPharmaSwitches.h"
#include "common/mdlMain.h"
#include "components/clsCurrentUser.h"
#include "entrykit/SlipPrinter.h"
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"
#include "platform/db/Connection.h"
#include "printing/PrinterObject.h"
#include "printing/ReportSetup.h"

namespace rv {

void frmPharma::mnuPrinterSetup_Click() { PrinterSetup(this); }

// In sales-invoice mode the invoice-number window asks the number and opens the assessment itself.
void frmPharma::mnuAssessment_Click() {
    if (mdlMain.gPharmaSwitches->PharmacyCashStandAlone()) {
        openWindow(QStringLiteral("frmSISequence"));
        return;
    }
    openWindow(QStringLiteral("frmCashEntry"), {{QStringLiteral("isTransNote"), false}});
}

void frmPharma::mnuCashReprint_Click() {
    const QString receipt = InputBox(QStringLiteral("Receipt Number"), QStringLiteral("Reprint Credit Advise"),
                                     QStringLiteral("OR"));
    if (receipt.isEmpty()) return;
    openWindow(QStringLiteral("frmUnpostedCreditAdvise"),
               {{QStringLiteral("ORNumber"), receipt}, {QStringLiteral("ItemID"), QString()}});
}

void frmPharma::mnuAuditTrail_Click() {
    if (!(mdlMain.gUser && mdlMain.gUser->checkusersettings())) return;
    openWindow(QStringLiteral("frmAuditTrail"));
}

// The barcode reprint list opens modeless, in reprint mode.
void frmPharma::mnuReprint_Click() { openWindow(QStringLiteral("frmPatlist"), {{QStringLiteral("txtIndicator"), QStringLiteral("RP")}}); }

void frmPharma::mnuReprintAssess_Click() {
    const int row = grid()->Row();
    if (row <= 0 || row >= grid()->Rows()) return;
    const QString parent = parentKeyOfSelected();
    // Revoked assessments are not reprinted.
    if (!parent.startsWith(QStringLiteral("_4.1")) && !parent.startsWith(QStringLiteral("_4.2"))) return;
    const bool paid = parent.startsWith(QStringLiteral("_4.1"));
    const QString refNum = cell(paid ? 7 : 0), name = cell(paid ? 2 : 1);
    const QString idNum = paid && clientIs("TEPOW") ? cell(8) : QString();
    if (refNum.trimmed().isEmpty()) return;
    const int kind = AssessSlipKind(refNum);
    const AssessReprintStaging staged = StageAssessmentReprint(refNum);
    // An assessment without lines prints nothing.
    if (!staged.found) {
        MsgBox(QStringLiteral("No items were found for assessment ") + refNum.trimmed() +
                   QStringLiteral(". Nothing was printed."),
               vbInformation, QStringLiteral("MESSAGE"));
        return;
    }
    mDoctor = staged.doctor;
    ReprintPrintAssessSlip(name, staged.userId, refNum, kind, idNum);
    SaveUserLog(QStringLiteral("Reprint Assessment under Patient : ") + name + QStringLiteral(" | Reference# : ") + refNum);
}

void frmPharma::ReprintPrintAssessSlip(const QString& name, const QString& encoder, const QString& refNum, int kind,
                                       const QString& idNum) {
    int line = 100;
    try {
        QString remarks;
        if (clientIs("TORVI"))
            while (remarks.isEmpty()) remarks = InputBox(QStringLiteral("Enter Remarks: "), QStringLiteral("Remarks"));
        line = 102;
        const QVariantMap values{
            {QStringLiteral("NAME"), name.trimmed()},
            {QStringLiteral("ADMNUM"), QStringLiteral("CASH")},
            {QStringLiteral("@IDNUM"), idNum},
            {QStringLiteral("HOSPNUM"), QString()},
            {QStringLiteral("ROOM"), QString()},
            {QStringLiteral("ISSUEDBY"), QString()},
            {QStringLiteral("TRANSTYPE"), QString()},
            {QStringLiteral("ENCODER"), mdlMain.gEmployeeName},
            {QStringLiteral("INPUTUSERID"), encoder},
            {QStringLiteral("@VARUSERID"), encoder},
            {QStringLiteral("REFNUM"), refNum},
            {QStringLiteral("@REFNUMBER"), refNum},
            {QStringLiteral("STRREFNUM"), refNum},
            {QStringLiteral("HOSPITALNAME"), mdlMain.gCompanyName},
            {QStringLiteral("HOSPITALADDRESS"), mdlMain.gCompanyAddress},
            {QStringLiteral("DOCTOR"), mDoctor},
            {QStringLiteral("POSITION"), mdlMain.gPosition},
            {QStringLiteral("REMARKS"), remarks},
        };
        line = 104;
        const std::shared_ptr<ReportObject> report =
            OpenDocument(kind == 1 ? QStringLiteral("AssessSlipInPatient.rpt") : QStringLiteral("AssessSlip.rpt"), values);
        line = 108;
        // Switch 16 shows the slip first; one copy goes to the printer unless it was printed there.
        // Switch 28's copy before the window is the employee slip's, not this reprint's.
        SlipPrintPolicy policy;
        policy.road = SlipPrintPolicy::Road::ViewerThenCopies;
        policy.printFirstUnder28 = false;
        policy.oneCopy = true;
        policy.reprint = true;
        policy.pdfPrefix = QStringLiteral("AssessSlipReprint_");
        policy.documentKind = QStringLiteral("Assessment");
        SlipPrinter(policy).print(report, refNum.trimmed());
    } catch (const std::exception& e) {
        reRaise(QStringLiteral("frmPharma"), QStringLiteral("ReprintPrintAssessSlip"), line, e);
    }
}

void frmPharma::mnuRevokeAssess_Click() {
    const int row = grid()->Row();
    if (row <= 0 || row >= grid()->Rows()) return;
    // Column 0 holds the assessment number in the unpaid lists only.
    if (!parentKeyOfSelected().startsWith(QStringLiteral("_4.2"))) return;
    RevokeAssessment(cell(0).trimmed());
}

void frmPharma::RevokeAssessment(const QString& refNum) {
    int line = 100;
    try {
        if (refNum.isEmpty()) return;
        // The right is read again now: a take-over or a changed rights row holds at once.
        if (!UserRights::load(SessionConnection(), mdlMain.gEmployeeCode).has(UserRights::Correction)) {
            MsgBox(QStringLiteral("You are not allowed to revoke assessments."), vbInformation, QStringLiteral("Message"));
            return;
        }
        line = 102;
        if (MsgBox(QStringLiteral("Are you sure to revoke this request?"), vbQuestion | vbYesNo,
                   QStringLiteral("Message")) == vbYes) {
            line = 104;
            // The log names a revoke only when there was one.
            if (mdlMain.gCashInfo->Revoke_Assessment(refNum))
                SaveUserLog(QStringLiteral("Revoked Assessment. AssessSlip# : ") + refNum);
        }
        line = 106;
        ClickTreeView();
    } catch (const std::exception& e) {
        reRaise(QStringLiteral("frmPharma"), QStringLiteral("RevokeAssessment"), line, e);
    }
}

}  // namespace rv
