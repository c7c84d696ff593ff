/*
 * Runs the cash side's list loads and small look-ups on the session connection. The four Load
 * methods store their result in the single member list_ and hand back a reference to it, so each
 * load replaces the rows behind every reference handed out before. Their errors are re-raised as
 * AppError naming the method. The revoke shows its own message box, and the other look-ups let
 * errors reach the caller unchanged.
 */
#include "common/clsCashInfo.h"
#include "common/mdlMain.h"
#include "platform/AppError.h"
#include "platform/MsgBox.h"
#include "platform/Vb.h"
#include "platform/db/Connection.h"

namespace rv {

namespace {
db::Connection& conn() { return SessionConnection(); }

// An AppError keeps its Number, any other error takes kReRaiseNumber, and the source is the method
// name. Being noreturn, it lets each load end its catch without a return.
[[noreturn]] void bare(const QString& source, const std::exception& e) {
    const auto* a = dynamic_cast<const AppError*>(&e);
    throw AppError(a ? a->Number : kReRaiseNumber, source, describe(e));
}
}  // namespace

const db::Recordset& clsCashInfo::LoadPharmaPaidAssessment(int option, const QString& search) {
    try {
        list_ = conn().call(QStringLiteral("Pharma_PaidAssessmentList"), {QString::number(option), search});
        return list_;
    } catch (const std::exception& e) {
        bare(QStringLiteral("LoadPharmaPaidAssessment"), e);
    }
}

const db::Recordset& clsCashInfo::LoadPharmaPaidAssessmentItems(const QString& key) {
    try {
        list_ = conn().call(QStringLiteral("Pharma_PaidAssessmentItems"), {key});
        return list_;
    } catch (const std::exception& e) {
        bare(QStringLiteral("LoadPharmaPaidAssessmentItems"), e);
    }
}

const db::Recordset& clsCashInfo::LoadPharmaAssessment(int option, const QString& search) {
    try {
        // A blank search calls the list procedure with the option alone; any other search uses the
        // WithSearch procedure with both values.
        list_ = search.isEmpty() ? conn().call(QStringLiteral("Pharma_AssessmentList"), {QString::number(option)})
                                 : conn().call(QStringLiteral("Pharma_AssessmentList_WithSearch"), {QString::number(option), search});
        return list_;
    } catch (const std::exception& e) {
        bare(QStringLiteral("LoadPharmaAssessment"), e);
    }
}

const db::Recordset& clsCashInfo::LoadPharmaPrescription(int option, int homeMedicine) {
    try {
        // This procedure takes named parameters, and its errors go through reRaise with the class
        // name and 100 rather than through bare.
        list_ = conn().callNamed(QStringLiteral("Pharma_PrescriptionList"),
                                 {{QStringLiteral("@INTOPTION"), option}, {QStringLiteral("@ISHOMEMED"), homeMedicine}});
        return list_;
    } catch (const std::exception& e) {
        reRaise(QStringLiteral("clsCashInfo"), QStringLiteral("LoadPharmaPrescription"), 100, e);
    }
}

bool clsCashInfo::Revoke_Assessment(const QString& assessmentNumber) {
    try {
        // The procedure's rows are not read; only whether it threw decides the message and the
        // answer.
        conn().call(QStringLiteral("Pharma_CashRevokeAssessment"), {assessmentNumber});
    } catch (const std::exception&) {
        MsgBox(QStringLiteral("Error in Saving. "), vbCritical, QStringLiteral("Message"));
        return false;
    }
    MsgBox(QStringLiteral("Request has been revoked."), vbInformation, QStringLiteral("Message"));
    return true;
}

bool clsCashInfo::GetHospitalInfo() {
    // A query error reaches the caller, while an empty hospital table answers false and leaves the
    // three fields unchanged.
    const db::Recordset rs = conn().query(QStringLiteral("SELECT GETDATE() AS ServerDate, Company, Address1 AS Address "
                                                         "FROM Patient_Data..tbHospitalInfo LIMIT 1"));
    if (rs.empty()) return false;
    ServerDate = vb::FormatDate(vb::fromDbValue(rs.value(QStringLiteral("ServerDate"))), QStringLiteral("mm/dd/yyyy hh:mm:ss"));
    HospitalName = rs.text(QStringLiteral("Company"));
    HospitalAddress = rs.text(QStringLiteral("Address"));
    return true;
}

void clsCashInfo::Update_CashCommunication(const QString& refNum) {
    conn().execute(QStringLiteral("UPDATE Billing.dbo.tbCashCommunication SET RecordStatus = 'Y' WHERE RefNum = ?"), {refNum});
}

QString clsCashInfo::GetCashAdmNum(const QString& refNum) {
    // COALESCE turns a Null CashIDnum into "CASH", and a reference with no stock-card row answers
    // "CASH" as well.
    const db::Recordset rs =
        conn().query(QStringLiteral("SELECT COALESCE(CashIDnum, 'CASH') AS CashIDnum FROM tbInvStockcard WHERE RefNum = ? LIMIT 1"), {refNum});
    return rs.empty() ? QStringLiteral("CASH") : rs.text(QStringLiteral("CashIdnum"));
}

}  // namespace rv
