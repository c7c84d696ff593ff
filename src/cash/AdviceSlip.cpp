/*
 * Handles the slip of a cash credit advice, showing or printing it only after checking that the
 * advice is on file for its receipt. Both entry points trim the receipt and advice numbers and
 * pass them through adviceOnFile, which warns and refuses when either number is empty or the
 * stock-card check fails. ShowAdviceSlip then hands off to PrintCashCMSlip. PrintSavedAdviceSlip
 * instead opens CashCM_Slip.rpt with its parameters and prints it through a SlipPrinter policy
 * keyed by the advice number.
 */
#include "cash/AdviceSlip.h"
#include "common/Helpers.h"
#include "common/StockCard.h"
#include "common/mdlMain.h"
#include "platform/MsgBox.h"
#include "platform/Vb.h"
#include "entrykit/SlipPrinter.h"
#include "printing/DocumentSetup.h"
#include "printing/ReportSetup.h"

namespace rv {

QString AskAdviceRemarks() {
    QString remarks;
    // Only client TORVI is prompted, and the input box repeats until it returns non-empty text.
    // Every other client gets an empty string without being asked.
    if (mdlMain.gClientCode == QLatin1String("TORVI"))
        while (remarks.isEmpty()) remarks = InputBox(QStringLiteral("Enter Remarks: "), QStringLiteral("Remarks"));
    return remarks;
}

namespace {

bool adviceOnFile(const QString& receipt, const QString& advice) {
    // The check short-circuits, so empty numbers never reach isSaveInStockcard and go straight to
    // the warning.
    if (!receipt.isEmpty() && !advice.isEmpty() && isSaveInStockcard(receipt, advice)) return true;
    MsgBox(QStringLiteral("Not successfully saved. pls check the encoded data."), vbCritical + vbInformation, QStringLiteral("Message"));
    return false;
}

}  // namespace

bool ShowAdviceSlip(const QString& orNumber, const QString& adviceNo, const QString& remarks) {
    const QString receipt = vb::Trim(orNumber), advice = vb::Trim(adviceNo);
    if (!adviceOnFile(receipt, advice)) return false;
    PrintCashCMSlip(receipt, advice, remarks);
    return true;
}

bool PrintSavedAdviceSlip(const QString& orNumber, const QString& adviceNo, const QString& remarks) {
    const QString receipt = vb::Trim(orNumber), advice = vb::Trim(adviceNo);
    if (!adviceOnFile(receipt, advice)) return false;
    const QString file = QStringLiteral("CashCM_Slip.rpt");
    const std::shared_ptr<ReportObject> report = OpenDocument(file, {{QStringLiteral("@ORNUMBER"), receipt},
                                                                     {QStringLiteral("@ADVISENO"), advice},
                                                                     {QStringLiteral("HOSPNAME"), mdlMain.gCompanyName},
                                                                     {QStringLiteral("REMARKS"), remarks}});
    // The policy shows the report viewer and then prints copies, limited to a single copy and not
    // printed before the viewer. The PDF prefix, document kind and reprint route mark it as a
    // credit advice.
    SlipPrintPolicy policy;
    policy.reportFile = file;
    policy.road = SlipPrintPolicy::Road::ViewerThenCopies;
    policy.oneCopy = true;
    policy.printFirstUnder28 = false;
    policy.pdfPrefix = QStringLiteral("CashCreditAdvice");
    policy.documentKind = QStringLiteral("Credit advice");
    policy.reprintRoad = reprint::creditAdvice();
    SlipPrinter(policy).print(report, advice);
    return true;
}

}  // namespace rv
