#include "cash/AdviceSlip.h"
#include "common/Helpers.h"
#include "common/StockCard.h"
#include "common/mdlMain.h"
#include "platform/MsgBox.h"
#include "platform/Vb.h"
#include "printing/DocumentSetup.h"

namespace rv {

QString AskAdviceRemarks() {
    QString remarks;
    if (mdlMain.gClientCode == QLatin1String("TORVI"))
        while (remarks.isEmpty()) remarks = InputBox(QStringLiteral("Enter Remarks: "), QStringLiteral("Remarks"));
    return remarks;
}

bool ShowAdviceSlip(const QString& orNumber, const QString& adviceNo, const QString& remarks) {
    const QString receipt = vb::Trim(orNumber), advice = vb::Trim(adviceNo);
    if (receipt.isEmpty() || advice.isEmpty() || !isSaveInStockcard(receipt, advice)) {
        MsgBox(QStringLiteral("Not successfully saved. pls check the encoded data."), vbCritical + vbInformation, QStringLiteral("Message"));
        return false;
    }
    PrintCashCMSlip(receipt, advice, remarks);
    return true;
}

}  // namespace rv
