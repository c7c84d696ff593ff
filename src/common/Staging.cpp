/*
 * Writes and clears the pharmacy's print-staging rows (charge slips, their preview copies, credit
 * memos and cash prints) through stored procedures on the session connection, and runs the
 * pre-charge and unit-dose checks. Charge lines are posted one at a time after ClearChargePrint
 * has emptied the owner's rows for the slip. PostChargeLine adds its extra marks in the same
 * transaction as the append. Error handling differs by function: one is guarded, one re-raises
 * with its own source, one shows a box, and the rest let errors pass to the caller.
 */
#include "common/Staging.h"
#include "common/Helpers.h"
#include "common/mdlMain.h"
#include "platform/AppError.h"
#include "platform/MsgBox.h"
#include "platform/db/Connection.h"

namespace rv {

namespace {

db::Connection& conn() { return SessionConnection(); }

// Whether the server declares the procedure's parameter as text (what "refreshing the parameters" tells).
bool declaredAsText(const QString& procedure, const QString& parameter) {
    // Asks the server for the procedure's parameter list on every call. Names match
    // case-insensitively, and a parameter that is not found is treated as not text.
    for (const auto& def : conn().procedureParams(procedure))
        if (def.name.compare(parameter, Qt::CaseInsensitive) == 0) return def.type == db::ParamType::Text;
    return false;
}

}  // namespace

void ClearChargePrint(const QString& ownerKey, const QString& idNum, const QString& refNum, bool usePreview) {
    // The reported line, 100, is set before the procedure call, so it is the one in place if the
    // call fails.
    guardEvent(QStringLiteral("mdlMain"), QStringLiteral("ClearChargePrint"), [&](int& line) {
        line = 100;
        conn().call(usePreview ? QStringLiteral("Pharma_EraseCharge_Dump") : QStringLiteral("Pharma_EraseCharge"),
                    {ownerKey, idNum, refNum});
    });
}

void PostChargeLine(const ChargePrintLine& l) {
    const QString proc = QStringLiteral("Pharma_AppendCharge");
    // The discount type goes as the parameter's declared kind: the typed text unchanged when the
    // server declares text, otherwise converted through ToNumber.
    const QVariant discountType = declaredAsText(proc, QStringLiteral("@DISCOUNTTYPE")) ? QVariant(l.DiscountType)
                                                                                        : QVariant(ToNumber(l.DiscountType));
    // Arguments are named, so their order here does not matter. Description, Nurse and SCNumber
    // are cut to 200, 100 and 20 characters before sending.
    const QVariantMap args{
        {QStringLiteral("@STRUSERID"), l.OwnerKey},
        {QStringLiteral("@STRREFNUM"), l.RefNum},
        {QStringLiteral("@STRDESCRIPTION"), l.Description.left(200)},
        {QStringLiteral("@INTQUANTITY"), ToNumber(l.Quantity)},
        {QStringLiteral("@MONAMOUNT"), QVariant::fromValue(l.Amount)},
        {QStringLiteral("@STRIDNUM"), l.IdNum},
        {QStringLiteral("@STRITEMID"), l.ItemID},
        {QStringLiteral("@MONUNITPRICE"), QVariant::fromValue(l.UnitPrice)},
        {QStringLiteral("@MONDISCOUNT"), QVariant::fromValue(l.Discount)},
        {QStringLiteral("@DISCOUNTTYPE"), discountType},
        {QStringLiteral("@DOSAGE"), l.Dosage},
        {QStringLiteral("@NURSE"), l.Nurse.left(100)},
        {QStringLiteral("@SCNUMBER"), l.SCNumber.left(20)},
        {QStringLiteral("@DISCOUNTPERCENTAGE"), l.DiscountPercentage},
        {QStringLiteral("@ISVATEXEMPT"), l.IsVATExempt},
        {QStringLiteral("@TAXABLEAMOUNT"), QVariant::fromValue(l.TaxableAmount)},
        {QStringLiteral("@VATAMOUNT"), QVariant::fromValue(l.VATAmount)},
        {QStringLiteral("@ORIGUNITPRICE"), QVariant::fromValue(l.OrigUnitPrice)},
        {QStringLiteral("@NETAMOUNT"), QVariant::fromValue(l.NetAmount)},
    };
    // The append and the mark update share one transaction; commit is reached only when both have
    // returned without raising.
    db::Transaction t(conn());
    conn().callNamed(proc, args);
    // The marks go on this owner's and patient's rows of the slip and item only.
    QStringList sets;
    QVariantList params;
    // Each mark is added only when set, and each text mark pushes its own value in order, so
    // params lines up with the ? signs. For example, MDRP 1 plus an S2ID gives "isMDRP = 1, S2ID =
    // ?" with params [S2ID, RefNum, ItemID, OwnerKey, IdNum].
    if (l.MDRP == 1) sets << QStringLiteral("isMDRP = 1");
    if (!l.SCPWDID.isEmpty()) {
        sets << QStringLiteral("SCPWDID = ?");
        params << l.SCPWDID;
    }
    if (!l.S2ID.isEmpty()) {
        sets << QStringLiteral("S2ID = ?");
        params << l.S2ID;
    }
    // With no mark set, the UPDATE is skipped entirely. The WHERE values are appended after the
    // SET values to keep placeholder order.
    if (!sets.isEmpty()) {
        params << l.RefNum << l.ItemID << l.OwnerKey << l.IdNum;
        conn().execute(QStringLiteral("UPDATE tbPharmaChargePrint SET %1 WHERE RefNum = ? AND ItemID = ? AND UserID = ? AND IdNum = ?")
                           .arg(sets.join(QStringLiteral(", "))),
                       params);
    }
    t.commit();
}

void PostChargeLineDump(const ChargeLineDump& l) {
    // The preview procedure takes positional arguments, so this list must follow its parameter
    // order. It carries no VAT, discount type or marks.
    conn().call(QStringLiteral("Pharma_AppendCharge_dump"),
                {l.OwnerKey, l.RefNum, l.Description.left(200), l.Quantity, QVariant::fromValue(l.Amount), l.IdNum, l.ItemID,
                 QVariant::fromValue(l.UnitPrice), QVariant::fromValue(l.Discount),
                 l.DiscountPercentage, l.Dosage, l.Nurse.left(100), l.SCNumber.left(20)});
}

void EraseCreditMemo(const QString& ownerKey, const QString& idNum, const QString& creditMemo) {
    conn().call(QStringLiteral("Pharma_EraseCM"), {ownerKey, idNum, creditMemo});
}

void AppendCreditMemo(const QString& ownerKey, const QString& creditMemo, const QString& description, double quantity,
                      Currency amount, const QString& chargeSlip, qint16 quantityIssued, const QString& idNum) {
    conn().call(QStringLiteral("Pharma_AppendCM"),
                {ownerKey, creditMemo, description.left(90), quantity, QVariant::fromValue(amount), chargeSlip, quantityIssued, idNum});
}

void DeleteCashPrint(const QString& ownerKey) {
    try {
        conn().call(QStringLiteral("Pharma_DeleteCashPrint"), {ownerKey});
    } catch (const AppError& e) {
        // An AppError keeps its number and description but gets this function as its source. Any
        // other exception gets kReRaiseNumber and its described text.
        throw AppError(e.Number, QStringLiteral("mdlMain.DeleteCashPrint"), e.Description);
    } catch (const std::exception& e) {
        throw AppError(kReRaiseNumber, QStringLiteral("mdlMain.DeleteCashPrint"), describe(e));
    }
}

bool OkeyCharge(const QString& idNum) {
    try {
        const db::Recordset rs = conn().call(QStringLiteral("Pharma_OkeyCharge"), {idNum});
        // An empty result counts as allowed. Otherwise the OK column decides, and any non-zero
        // value allows.
        if (rs.empty()) return true;
        return rs.number(QStringLiteral("OK")) != 0;
    } catch (const std::exception& e) {
        MsgBox(describe(e), vbOKOnly, QStringLiteral("Rivanta"));
        return false;
    }
}

// Unlike OkeyCharge, any returned row means allowed, and errors propagate to the caller.
bool OkeyChargeOPD(const QString& idNum) { return !conn().call(QStringLiteral("Pharma_OkeyChargeOPD"), {idNum}).empty(); }

bool IsIssuedToday(const QString& idNum, const QString& itemId) {
    const db::Recordset rs = conn().call(QStringLiteral("Pharma_IssuedDate"), {idNum, itemId});
    if (rs.empty()) return false;
    const QVariant today = rs.value(QStringLiteral("DateToday")), issued = rs.value(QStringLiteral("DateIssued"));
    // Both dates must be present and their text forms equal; a null in either answers false.
    return !today.isNull() && !issued.isNull() && today.toString() == issued.toString();
}

void DiscontinueUnitDose(const QString& admission, const QString& itemId) {
    // Both calls pass status "R", station first, and the pharmacy call also records the logged-on
    // employee from mdlMain.gEmployeeCode.
    conn().call(QStringLiteral("Station..Nurse_UpdateUnitDose"), {admission, itemId, QStringLiteral("R")});
    conn().call(QStringLiteral("Drug_UpdateUnitDose"), {admission, itemId, QStringLiteral("R"), mdlMain.gEmployeeCode});
}

db::Recordset UnitDoseDiscontinueInfo(const QString& admission, const QString& itemId) {
    return conn().call(QStringLiteral("Drug_DiscontinueInfo"), {admission, itemId});
}

}  // namespace rv
