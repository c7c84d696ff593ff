/*
 * Reads and writes the patient-level flags that the posted-items lists show: the pharmacy senior
 * discount, the patients-med tag and the senior-citizen card. It also loads a patient's paid
 * pharmacy cash lines, all on the session connection. Ids are trimmed for the flag and card
 * statements. The read functions return small structs whose found field separates a missing row
 * from a row holding empty or false values.
 */
#include "common/PostedLists.h"
#include "common/mdlMain.h"
#include "platform/Vb.h"
#include "platform/db/Connection.h"

namespace rv {

namespace {

db::Connection& conn() { return SessionConnection(); }

QString patientTable(PatientKind kind) {
    // Only these two fixed names are joined into the statements, so kind alone chooses the table.
    return kind == PatientKind::InPatient ? QStringLiteral("PATIENT_DATA..tbPatient") : QStringLiteral("PATIENT_DATA..tbOutPatient");
}

}  // namespace

SeniorFlag ReadPharmaSeniorFlag(PatientKind kind, const QString& idNum) {
    const db::Recordset rs = conn().query(QStringLiteral("SELECT COALESCE(PharmaSeniorDiscounted, 0) AS PharmaSeniorDiscounted FROM ") +
                                              patientTable(kind) + QStringLiteral(" WHERE IDNum = ?"),
                                          {vb::Trim(idNum)});
    SeniorFlag f;
    f.found = !rs.empty();
    // on can be true only when the row exists; a Null flag reads as 0.
    f.on = f.found && rs.flag(QStringLiteral("PharmaSeniorDiscounted"));
    return f;
}

void WritePharmaSeniorFlag(PatientKind kind, const QString& idNum, bool on) {
    // With no matching row the update changes nothing and no row is created, unlike
    // WritePatientsMed.
    conn().execute(QStringLiteral("UPDATE ") + patientTable(kind) + QStringLiteral(" SET PharmaSeniorDiscounted = ? WHERE IDNum = ?"),
                   {on ? 1 : 0, vb::Trim(idNum)});
}

bool ReadPatientsMed(const QString& idNum) {
    const db::Recordset rs = conn().query(
        QStringLiteral("SELECT COALESCE(PatientsMed, 0) AS PatientsMed FROM PATIENT_DATA..tbPatient2 WHERE IdNum = ?"), {vb::Trim(idNum)});
    return !rs.empty() && rs.flag(QStringLiteral("PatientsMed"));
}

void WritePatientsMed(const QString& idNum, bool on) {
    const QString id = vb::Trim(idNum);
    db::Transaction t(conn());
    // The row is updated first, and a new one is inserted only when no row was affected; both
    // steps run inside one transaction, so they are committed together.
    if (conn().execute(QStringLiteral("UPDATE PATIENT_DATA..tbPatient2 SET PatientsMed = ? WHERE IdNum = ?"), {on ? 1 : 0, id}) == 0)
        conn().execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbPatient2 (IdNum, PatientsMed) VALUES (?, ?)"), {id, on ? 1 : 0});
    t.commit();
}

SeniorCitizenCard ReadSeniorCitizenCard(const QString& hospNum) {
    const db::Recordset rs = conn().query(
        QStringLiteral("SELECT SeniorCitizenID, SCBookletNumber FROM PATIENT_DATA..tbMaster WHERE HospNum = ?"), {vb::Trim(hospNum)});
    SeniorCitizenCard card;
    card.found = !rs.empty();
    card.id = rs.text(QStringLiteral("SeniorCitizenID"));
    card.booklet = rs.text(QStringLiteral("SCBookletNumber"));
    return card;
}

void UpdateSeniorCitizenCard(const QString& hospNum, const QString& id, const QString& booklet) {
    // Only the hospital number is trimmed; the ID and booklet are stored as given.
    conn().execute(QStringLiteral("UPDATE PATIENT_DATA..tbMaster SET SeniorCitizenID = ?, SCBookletNumber = ? WHERE HospNum = ?"),
                   {id, booklet, vb::Trim(hospNum)});
}

PatientCategory GetPatientsCategory(const QString& idNum) {
    const db::Recordset rs = conn().call(QStringLiteral("Pharma_GetPharmaPatientsCategory"), {idNum});
    PatientCategory c;
    c.found = !rs.empty();
    c.age = rs.text(QStringLiteral("Age"));
    c.sex = rs.text(QStringLiteral("Sex"));
    return c;
}

db::Recordset LoadCashList(const QString& idNum, const QString& patientName) {
    // Only paid lines (those with an OR number) of revenue PH, matching both the id and the stored
    // name, are listed in date and then line order. The issuer's name is joined from the
    // employee's lowest department id only. Unit Amount is Amount / Quantity, so 150 over 3 gives
    // 50, and it is 0 when the quantity is 0 or Null.
    return conn().query(
        QStringLiteral(
            "SELECT a.TransDate AS \"Trans. Date\", a.RefNum AS \"Reference #\", "
            "COALESCE(c.LastName, '') || ', ' || COALESCE(c.FirstName, '') AS \"Issued by\", "
            "COALESCE(b.ItemName, '') || ' ' || COALESCE(b.ItemDesc, '') AS \"Drug Name\", a.ItemID AS \"Drug Code\", "
            "'Issued' AS \"Transaction\", a.Quantity AS \"Qty.\", a.Amount AS \"Amount\", a.Discount AS \"Discount\", '' AS \"Blank\", "
            "a.UserID AS \"UserID\", 'PH' AS \"Revenue\", CASE WHEN SUBSTR(COALESCE(a.DiscountName, ''), 1, 2) = 'CF' THEN '*' ELSE '' END "
            "AS \"Card\", CASE WHEN COALESCE(a.Quantity, 0) <> 0 THEN a.Amount / a.Quantity ELSE 0 END AS \"Unit Amount\", "
            "a.Remarks AS \"Remarks\", a.Quantity AS \"Quantity\" "
            "FROM BILLING..tbCashAssessment a LEFT JOIN tbInvMaster b ON a.ItemID = b.ItemID "
            "LEFT JOIN PASSWORD..tbpasswordmain c ON a.UserID = c.EmployeeId AND c.departmentid = "
            "(SELECT MIN(d.departmentid) FROM PASSWORD..tbpasswordmain d WHERE d.EmployeeId = a.UserID) "
            "WHERE a.ORNumber IS NOT NULL AND a.IDNum = ? AND a.Name = ? AND a.RevenueID = 'PH' ORDER BY a.TransDate, a.LineID"),
        {idNum, patientName});
}

}  // namespace rv
