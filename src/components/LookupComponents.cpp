/*
 * Implements the single-record searches of the doctor, company, dosage and outpatient components
 * against the session connection. Each method first empties the fields it fills, queries one row
 * by a trimmed key and returns false when nothing matched, so a failed search never leaves the
 * previous record's values behind. fullName joins a record's name columns into one display name.
 * The outpatient search joins the master, doctor and company tables and works out the patient's
 * age from the birth date and the server clock.
 */
#include "components/libCompany.h"
#include "components/libDoctor.h"
#include "components/libDosage.h"
#include "components/libOPD.h"
#include "platform/db/Connection.h"
#include "platform/Vb.h"
#include <QDate>

namespace rv {

namespace {
// Returns "" when both last and first name are empty; otherwise "%1, %2 %3" is trimmed, so a
// missing middle name leaves no trailing space: "L", "F", "" gives "L, F".
QString fullName(const db::Recordset& rs, const char* last, const char* first, const char* middle) {
    const QString l = rs.text(QString::fromLatin1(last)), f = rs.text(QString::fromLatin1(first));
    if (l.isEmpty() && f.isEmpty()) return QString();
    return QStringLiteral("%1, %2 %3").arg(l, f, rs.text(QString::fromLatin1(middle))).trimmed();
}
}  // namespace

bool libDoctor::Doctor::Search(const QString& doctorCode) {
    DoctorCode.clear();
    DoctorName.clear();
    // conn() raises when the component was never connected, so the fields are already cleared when
    // that happens.
    const db::Recordset rs = conn().query(
        QStringLiteral("SELECT DoctorID, LastName, FirstName, MiddleName FROM BUILD_FILE..tbCoDoctor WHERE DoctorID = ?"),
        {doctorCode.trimmed()});
    if (rs.empty()) return false;
    DoctorCode = rs.text(QStringLiteral("DoctorID"));
    DoctorName = fullName(rs, "LastName", "FirstName", "MiddleName");
    return true;
}

bool libCompany::clsCompany::Search(const QString& accountCode) {
    CompanyCode.clear();
    CompanyName.clear();
    const db::Recordset rs =
        conn().query(QStringLiteral("SELECT AccountNum, Company FROM BUILD_FILE..tbCoCompany WHERE AccountNum = ?"), {accountCode.trimmed()});
    if (rs.empty()) return false;
    CompanyCode = rs.text(QStringLiteral("AccountNum"));
    CompanyName = rs.text(QStringLiteral("Company"));
    return true;
}

bool libCompany::clsCompany::Search(const QString& accountCode, const QString& accountClass) {
    CompanyCode.clear();
    CompanyName.clear();
    DateEmployed.clear();
    // Only the exact class "FB" after trimming takes the first branch; any other class, and a null
    // one through COALESCE, must not be "FB".
    const bool fringe = accountClass.trimmed() == QLatin1String("FB");
    const db::Recordset rs = conn().query(
        QStringLiteral("SELECT AccountNum, Company FROM BUILD_FILE..tbCoCompany WHERE AccountNum = ? AND ") +
            (fringe ? QStringLiteral("Class = 'FB'") : QStringLiteral("COALESCE(Class, '') <> 'FB'")),
        {accountCode.trimmed()});
    if (rs.empty()) return false;
    CompanyCode = rs.text(QStringLiteral("AccountNum"));
    CompanyName = rs.text(QStringLiteral("Company"));
    return true;
}

bool libDosage::clsDosage::GetInfo(const QString& text) {
    DosageID.clear();
    Dosage.clear();
    Frequency.clear();
    const QString key = text.trimmed();
    // An empty or blank key returns false without querying.
    if (key.isEmpty()) return false;
    const db::Recordset rs =
        conn().query(QStringLiteral("SELECT DosageID, Dosage, Frequency FROM BUILD_FILE..tbCoDosage WHERE DosageID = ?"), {key});
    if (rs.empty()) return false;
    DosageID = rs.text(QStringLiteral("DosageID"));
    Dosage = rs.text(QStringLiteral("Dosage"));
    Frequency = rs.text(QStringLiteral("Frequency"));
    return true;
}

bool libOPD::OPDPatient::Search(const QString& opdNumber) {
    OPDNumber.clear();
    PatientName.clear();
    HospitalNumber.clear();
    Sex.clear();
    Age.clear();
    DoctorCode.clear();
    Doctor.clear();
    AccountNumber.clear();
    AccountName.clear();
    SeniorCitizen = false;
    // The joins are LEFT JOINs, so an outpatient row with no matching master, doctor or company
    // row is still found, and its names come back empty.
    const db::Recordset rs = conn().query(
        QStringLiteral("SELECT o.IDNum, o.HospNum, o.AccountNum, o.DoctorID, m.LastName, m.FirstName, m.MiddleName, m.Sex, "
                       "m.SeniorCitizen, "
                       "m.BirthDate, d.LastName AS DocLast, d.FirstName AS DocFirst, d.MiddleName AS DocMiddle, c.Company "
                       "FROM PATIENT_DATA..tbOutPatient o "
                       "LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = o.HospNum "
                       "LEFT JOIN BUILD_FILE..tbCoDoctor d ON d.DoctorID = o.DoctorID "
                       "LEFT JOIN BUILD_FILE..tbCoCompany c ON c.AccountNum = o.AccountNum "
                       "WHERE o.IDNum = ?"),
        {opdNumber.trimmed()});
    if (rs.empty()) return false;
    OPDNumber = rs.text(QStringLiteral("IDNum"));
    HospitalNumber = rs.text(QStringLiteral("HospNum"));
    PatientName = fullName(rs, "LastName", "FirstName", "MiddleName");
    Sex = rs.text(QStringLiteral("Sex"));
    DoctorCode = rs.text(QStringLiteral("DoctorID"));
    Doctor = fullName(rs, "DocLast", "DocFirst", "DocMiddle");
    AccountNumber = rs.text(QStringLiteral("AccountNum"));
    AccountName = rs.text(QStringLiteral("Company"));
    SeniorCitizen = vb::CBool(rs.value(QStringLiteral("SeniorCitizen")));
    // Only the first ten characters are parsed as an ISO date; a birth date that does not parse
    // leaves Age empty.
    const QDate birth = QDate::fromString(rs.text(QStringLiteral("BirthDate")).left(10), Qt::ISODate);
    if (birth.isValid()) {
        const QDate today = db::serverClockNow().date();
        int years = today.year() - birth.year();
        // Subtracting the years counts a birthday not yet reached this year, so one year is taken
        // off: born mid-year and checked early in the year 24 years on gives 23.
        if (today < birth.addYears(years)) --years;
        Age = QString::number(years);
    }
    return true;
}

}  // namespace rv
