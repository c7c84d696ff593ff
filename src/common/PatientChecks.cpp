/*
 * Answers questions about admissions, out-patient visits, company accounts, rooms and stock
 * references, mostly by running one query or stored procedure on the session connection and
 * reading its first row. Dates are compared as month/day/year text, so the time of day never
 * counts. For a missing row most functions answer false, empty text or a default Currency.
 * IsInPatientChargeable answers true instead, and GetRoomClassID answers "A".
 */
#include "common/PatientChecks.h"
#include "common/Helpers.h"
#include "common/mdlMain.h"
#include "platform/AppError.h"
#include "platform/Vb.h"
#include "platform/db/Connection.h"

namespace rv {

namespace {

db::Connection& conn() { return SessionConnection(); }

db::Recordset open(const QString& sql, const QVariantList& params = {}) { return conn().query(sql, params); }

db::Recordset callProc(const QString& name, const QVariantList& args = {}) { return conn().call(name, args); }

// Style 101 of the hospital server: month/day/year without the time; Null stays Null.
QString style101(const QVariant& v) {
    // Null, and any value vb::fromDbValue cannot turn into a valid date, both give empty text,
    // which callers read as no date.
    if (v.isNull()) return QString();
    const QDateTime dt = vb::fromDbValue(v);
    return dt.isValid() ? dt.toString(QStringLiteral("MM/dd/yyyy")) : QString();
}

// A discharge date other than none, an empty one or the 1900 placeholder of a confinement not yet discharged.
bool hasDischargeDate(const QVariant& dcr) {
    const QString d = style101(dcr);
    return !d.isEmpty() && d != QStringLiteral("01/01/1900");
}

}  // namespace

bool IsBilledToday(const QString& idNum) {
    // Today comes from the server's clock, formatted the same way as the billing date, so only the
    // day is compared.
    const QString today = ServerNow().toString(QStringLiteral("MM/dd/yyyy"));
    const db::Recordset rs = open(QStringLiteral("SELECT BillingDate FROM PATIENT_DATA..tbPatient WHERE IDNum = ?"), {idNum});
    if (rs.empty()) return false;
    const QString billed = style101(rs.value(QStringLiteral("BillingDate")));
    return !billed.isEmpty() && billed == today;
}

// A patient without a discharge date may be charged (none, an empty one or the 1900 placeholder that
// stands for "not discharged", as IsDischarged reads it); a discharged patient only while the account is
// open for late charges.
bool IsInPatientChargeable(const QString& idNum) {
    const db::Recordset rs = open(QStringLiteral("SELECT COALESCE(LateCharges, 0) AS LateCharges, DcrDate FROM Patient_Data..tbPatient "
                                                 "WHERE IDNum = ?"),
                                  {idNum});
    // An admission not on file is treated as chargeable, the same as one without a discharge date.
    if (rs.empty() || !hasDischargeDate(rs.value(QStringLiteral("DcrDate")))) return true;
    // A discharged admission is chargeable only when LateCharges is set; a Null flag reads as 0.
    return rs.flag(QStringLiteral("LateCharges"));
}

bool IsDischarged(const QString& idNum) {
    const db::Recordset rs = open(QStringLiteral("SELECT DCRDate FROM Patient_Data..tbPatient WHERE IDNum = ?"), {idNum});
    return !rs.empty() && hasDischargeDate(rs.value(QStringLiteral("DCRDate")));
}

// Any row from the clearance procedure counts as cleared; its columns are not read.
bool HasClearance(const QString& idNum) { return !callProc(QStringLiteral("Pharma_CheckClearance"), {idNum}).empty(); }

bool IsOPDAdmittedToday(const QString& idNum) {
    const db::Recordset rs = callProc(QStringLiteral("Pharma_GetOpdAdmissionDate"), {idNum});
    if (rs.empty()) return false;
    const QVariant adm = rs.value(QStringLiteral("AdmDate")), today = rs.value(QStringLiteral("DateToday"));
    if (adm.isNull() || today.isNull()) return false;
    // Both values are compared by their text form as the procedure returns them, so they must come
    // back in the same format to match.
    return adm.toString() == today.toString();
}

bool HasOPDLateCharges(const QString& idNum) {
    const db::Recordset rs = open(
        QStringLiteral("SELECT COALESCE(LateCharges, 0) AS LateCharges FROM Patient_Data..tbOutPatient WHERE IDNum = ?"), {idNum});
    return !rs.empty() && rs.flag(QStringLiteral("LateCharges"));
}

bool IsERPatient(const QString& idNum) {
    const db::Recordset rs =
        open(QStringLiteral("SELECT COALESCE(ERNum, 0) AS ERNum FROM PATIENT_DATA..tbOutpatient WHERE IDNum = ?"), {idNum});
    // A Null ER number reads as 0, which means not an ER patient.
    return !rs.empty() && rs.number(QStringLiteral("ERNum")) != 0;
}

QString GetOPDAccountClass(const QString& idNum) {
    // A visit whose account number equals its hospital number returns no row and gets empty text.
    // An account missing from the company table gives '' through the LEFT JOIN.
    const db::Recordset rs = open(QStringLiteral("SELECT COALESCE(B.Class, '') AS Class FROM PATIENT_DATA..tbOutPatient A "
                                                 "LEFT JOIN Build_File..tbCoCompany B ON B.AccountNum = A.AccountNum "
                                                 "WHERE A.IDNum = ? AND A.HospNum <> A.AccountNum"),
                                  {idNum});
    return rs.empty() ? QString() : rs.text(QStringLiteral("Class"));
}

bool IsEmployeeAccount(const QString& accountNum) {
    const db::Recordset rs =
        open(QStringLiteral("SELECT COALESCE(Class, '0') AS Class FROM Build_File..tbCoCompany WHERE AccountNum = ?"), {accountNum});
    // Only class "S" marks an employee account; a Null class becomes '0' and never matches.
    return !rs.empty() && rs.text(QStringLiteral("Class")) == QStringLiteral("S");
}

Currency GetCreditLimit(const QString& accountNum) {
    const db::Recordset rs = open(
        QStringLiteral("SELECT COALESCE(CreditLimit, 0) AS CreditLimit FROM Build_File..tbCoCompany WHERE AccountNum = ?"), {accountNum});
    return rs.empty() ? Currency() : Currency::fromVariant(rs.value(QStringLiteral("CreditLimit")));
}

Currency GetChargesAccount(const QString& accountNum, const QString&) {
    const db::Recordset rs = callProc(QStringLiteral("Pharma_GetChargesAccount"), {accountNum});
    return rs.empty() ? Currency() : Currency::fromVariant(rs.value(QStringLiteral("Amount")));
}

QString SearchAccount(const QString& idNum) {
    const db::Recordset rs = callProc(QStringLiteral("Pharma_SearchAccount"), {idNum});
    if (rs.empty()) return QString();
    // For example, account 1001 of company X gives "1001 - X".
    return rs.text(QStringLiteral("AccountNum")) + QStringLiteral(" - ") + rs.text(QStringLiteral("Company"));
}

bool HasNoCompany(const QString& idNum) {
    // For every client code other than the one checked here the answer is false, with no query
    // run.
    if (mdlMain.gClientCode != QStringLiteral("FAYR")) return false;
    const db::Recordset rs = callProc(QStringLiteral("Pharma_GetCompany"), {idNum});
    if (rs.empty()) return false;
    // A company name of only spaces counts as no company; no row at all does not.
    return vb::Trim(rs.text(QStringLiteral("Company"))).isEmpty();
}

QString GetExecutivePackage(const QString& idNum) {
    const db::Recordset rs = callProc(QStringLiteral("Build_File..sp_Build_GetExecutivePackage"), {idNum});
    return rs.empty() ? QString() : rs.text(QStringLiteral("Package"));
}

QString GetStationID(const QString& idNum, const QString& refNum) {
    const db::Recordset rs = callProc(QStringLiteral("Pharma_GetStation"), {idNum, refNum});
    return rs.empty() ? QString() : rs.text(QStringLiteral("StationID"));
}

QString GetRoomClassID(const QString& roomId) {
    QString answer;
    guardEvent(QStringLiteral("mdlMain"), QStringLiteral("GetRoomClassID"), [&](int& line) {
        // line marks the step in progress (100 for the "OP" check, 102 for the lookup) for
        // guardEvent's error handling.
        line = 100;
        // "OP" is class "A" without a query; it is compared untrimmed, while other room ids are
        // trimmed for the lookup.
        if (roomId == QStringLiteral("OP")) {
            answer = QStringLiteral("A");
            return;
        }
        line = 102;
        const db::Recordset rs = open(QStringLiteral("SELECT RoomClassID FROM build_file..tbcoroom WHERE RoomID = ? LIMIT 1"),
                                      {vb::Trim(roomId)});
        // A room not on file also falls back to class "A".
        answer = rs.empty() ? QStringLiteral("A") : rs.text(QStringLiteral("RoomClassID"));
    });
    return answer;
}

QString SatelliteLocationID() {
    return clientIs("BEXTAL") ? QStringLiteral("256") : QStringLiteral("186");
}

bool IsSatelliteLocation() {
    const db::Recordset rs = callProc(QStringLiteral("Pharma_GetDispensingLocation"));
    // The procedure's column is spelled isSatelite; no row means not a satellite.
    return !rs.empty() && rs.flag(QStringLiteral("isSatelite"));
}

bool IsNoDirectReturnSupplies() {
    // The setting is on only when the NoDirectReturnSupplies row has Value '1'; any other value,
    // or no row, means off.
    return !open(QStringLiteral("SELECT FIELD FROM STATION..tbNurseSetup WHERE FIELD = 'NoDirectReturnSupplies' AND Value = '1'"))
                .empty();
}

QString GetIdNumByRefNum(const QString& refNum) {
    const db::Recordset rs = open(QStringLiteral("SELECT IdNum FROM tbInvStockCard WHERE RefNum = ? LIMIT 1"), {refNum});
    return rs.empty() ? QString() : rs.text(QStringLiteral("IdNum"));
}

// This is the same lookup as GetIdNumByRefNum, but on the connection the caller passes; with no
// LIMIT, the first of several matching rows is read.
QString LookupIdNumByRefNum(db::Connection& connection, const QString& refNum) {
    const db::Recordset rs = connection.query(QStringLiteral("SELECT IDNum FROM tbInvStockCard WHERE RefNum = ?"), {refNum});
    return rs.empty() ? QString() : rs.text(QStringLiteral("IDNum"));
}

}  // namespace rv
