/*
 * Gives the request windows shared helpers for the total label, the right to process requests, the
 * patient's flags and senior discount, the charge document, a line's quantity input, and the
 * checks run before a save. The helpers read their settings from mdlMain and show their own
 * message boxes, so callers only act on the returned value.
 */
#include "requests/RequestWindows.h"
#include "common/AccountPrices.h"
#include "common/RequestServing.h"
#include "common/UserRights.h"
#include "common/clsPharmaSwitches.h"
#include "common/mdlMain.h"
#include "entrykit/ChargeHeader.h"
#include "entrykit/RequestGrid.h"
#include "platform/MsgBox.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace rv::requestwin {

QString totalText(const Currency& v) {
    const QString text = vb::Format(v, QStringLiteral("###0.00"));
    // A value of zero or more gets one leading blank: 12.5 becomes " 12.50", and -3 becomes
    // "-3.00".
    return v >= Currency() ? u' ' + text : text;
}

bool antibioticClassesShown() { return mdlMain.gShowColorAntibioticClass; }

bool mayProcessRequests() {
    // The rights are loaded again on each call from the session connection.
    if (UserRights::load(SessionConnection(), mdlMain.gEmployeeCode).has(UserRights::ProcessRequest)) return true;
    MsgBox(QStringLiteral("You are not allowed to process requests."), vbInformation);
    return false;
}

void showPatientFlags(const QString& admission, QLabel& executivePackage, QLabel& torvena) {
    if (GetPatientTags(admission).PatientsMed)
        MsgBox(QStringLiteral("This patient is tagged under patients med."), vbInformation, QStringLiteral("Message"));
    showExecutivePackage(admission, executivePackage);
    // The mark is changed only when the flag is on; otherwise the label is left as it is.
    if (mdlMain.gTorvenaFlag) torvena.setVisible(IsTorvenaPatient(admission));
}

void openAtFirstLine(FlexGrid& grid, bool& loading, int& scanRow) {
    grid.setRow(1);
    grid.setCol(1);
    loading = false;
    // Without the barcode check, scanRow is left unchanged.
    if (mdlMain.gCheckBarCode) scanRow = 1;
}

void layoutPreviousOrders(FlexGrid& previous) {
    previous.setCols(5);
    previous.setRows(2);
}

void showSeniorDiscount(bool senior, QCheckBox& box, QLineEdit& rate) {
    if (senior) {
        rate.setText(QString::number(mdlMain.gSeniorCitizenDiscount));
        box.setChecked(true);
    } else {
        box.setChecked(false);
        // A non-senior's rate text is left as it is; the box is only disabled.
        rate.setEnabled(false);
    }
}

void showTargetLocation(const db::Recordset& pending, QLabel& label) {
    // Any other client code leaves the label untouched. An empty pending request clears it.
    if (mdlMain.gClientCode == QLatin1String("KQV"))
        label.setText(pending.empty() ? QString() : pending.text(QStringLiteral("TargetLocationID")));
}

ChargeDocument requestCharge(const QString& hospitalNumber, const QString& idNum, const QString& roomId,
                             const QString& doctorId) {
    ChargeDocument charge;
    charge.party.hospitalNumber = hospitalNumber;
    charge.party.idNum = idNum;
    charge.party.roomId = roomId;
    charge.party.doctorId = doctorId;
    return charge;
}

QuantityInput lineQuantityInput(const ChargeLine& l, const QString& text) {
    QuantityInput in;
    in.text = text.trimmed();
    // A closed line counts as zero requested and zero in stock, and keeps its unit price.
    in.requested = l.isOpen() ? l.requested : 0;
    in.stockOnHand = l.isOpen() ? l.stockOnHand : 0;
    in.unitPrice = l.unitPrice;
    return in;
}

// The checks run in order, and the first refusal stops the rest. The stock is refreshed only after
// the large-amount question is accepted, so the stock refusal sees current figures. An empty
// refreshStock is skipped.
bool passStockChecks(RequestLines& lines, const StockChecks& checks) {
    if (IsPharmaSwitchOn(QStringLiteral("9")) && linesShortOfStock(lines)) {
        MsgBox(checks.shortStock, vbInformation);
        return false;
    }
    if (!confirmLargeAmounts(lines, checks.largeLimit, checks.largeQuestion, checks.largeTitle)) return false;
    if (checks.refreshStock) checks.refreshStock();
    if (mdlMain.gAllowZeroOnHand) {
        if (const QString text = stockRefusal(lines, checks.stockNotAvailable); !text.isEmpty()) {
            MsgBox(text, vbInformation);
            return false;
        }
    }
    return !zeroValueRefused(lines);
}

bool zeroValueRefused(const RequestLines& lines) {
    // True means the list is refused.
    if (!linesHaveZeroValue(lines)) return false;
    MsgBox(QStringLiteral("Please check the quantity or amount of the entered items. Some entries have zero value!"),
           vbCritical, QStringLiteral("WARNING"));
    return true;
}

void chooseLabelKind(QCheckBox& ticked, QCheckBox& other, QAbstractButton& print, const QString& printText) {
    if (ticked.isChecked()) {
        other.setChecked(false);
        print.setText(printText);
        print.show();
    } else {
        // Unticking hides the print button and leaves the other box as it is.
        print.hide();
    }
}

}  // namespace rv::requestwin
