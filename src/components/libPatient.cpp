/*
 * Looks up one admission together with its patient, station, doctor and company in a single joined
 * query and fills the Patient fields from it. The console's patient-list requests are passed
 * straight to stored procedures.
 */
#include "components/libPatient.h"
#include "platform/db/Connection.h"
#include <QDate>

namespace rv::libPatient {

void Patient::clearFields() {
    AdmissionNumber.clear();
    HospitalNumber.clear();
    StationID.clear();
    Station.clear();
    PatientName.clear();
    DoctorID.clear();
    Doctor.clear();
    RoomNumber.clear();
    Room.clear();
    Company.clear();
    Age.clear();
    Sex.clear();
    Billed.clear();
    SeniorCitizen = false;
}

bool Patient::LoadInfo(const QString& admissionId) {
    clearFields();
    // The left joins keep the admission even when its master, station, doctor or company row is
    // missing; the fields from that row then stay empty.
    const db::Recordset rs = conn().query(
        QStringLiteral(
            "SELECT p.IDNum, p.HospNum, p.RoomID, p.StationID, p.DoctorID, p.BillingDate, p.AccountNum, "
            "s.Station, m.LastName, m.FirstName, m.MiddleName, m.Sex, m.BirthDate, m.SeniorCitizen, "
            "d.LastName AS DocLast, d.FirstName AS DocFirst, d.MiddleName AS DocMiddle, co.Company "
            "FROM PATIENT_DATA..tbPatient p "
            "LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = p.HospNum "
            "LEFT JOIN BUILD_FILE..tbCoStation s ON s.StationID = p.StationID "
            "LEFT JOIN BUILD_FILE..tbCoDoctor d ON d.DoctorID = p.DoctorID "
            "LEFT JOIN BUILD_FILE..tbCoCompany co ON co.AccountNum = p.AccountNum "
            "WHERE p.IDNum = ?"),
        {admissionId.trimmed()});
    if (rs.empty()) return false;
    AdmissionNumber = rs.text(QStringLiteral("IDNum"));
    HospitalNumber = rs.text(QStringLiteral("HospNum"));
    RoomNumber = rs.text(QStringLiteral("RoomID"));
    // Room holds the room id as well; no room name is looked up.
    Room = RoomNumber;
    StationID = rs.text(QStringLiteral("StationID"));
    Station = rs.text(QStringLiteral("Station"));
    DoctorID = rs.text(QStringLiteral("DoctorID"));
    const QString docFirst = rs.text(QStringLiteral("DocFirst"));
    const QString docLast = rs.text(QStringLiteral("DocLast"));
    // Doctor stays empty when neither name part is present; the trim drops the trailing space when
    // the middle name is empty.
    if (!docLast.isEmpty() || !docFirst.isEmpty())
        Doctor = QStringLiteral("%1, %2 %3").arg(docLast, docFirst, rs.text(QStringLiteral("DocMiddle"))).trimmed();
    PatientName = QStringLiteral("%1, %2 %3")
                      .arg(rs.text(QStringLiteral("LastName")), rs.text(QStringLiteral("FirstName")),
                           rs.text(QStringLiteral("MiddleName")))
                      .trimmed();
    Company = rs.text(QStringLiteral("Company"));
    Sex = rs.text(QStringLiteral("Sex"));
    SeniorCitizen = rs.flag(QStringLiteral("SeniorCitizen"));
    // Only the first ten characters are parsed as an ISO date, so any time part is ignored; an
    // unparsable date leaves Age empty.
    const QDate birth = QDate::fromString(rs.text(QStringLiteral("BirthDate")).left(10), Qt::ISODate);
    if (birth.isValid()) {
        // The age is computed from the server's clock, so workstation clocks do not affect it.
        const QDate today = db::serverClockNow().date();
        int years = today.year() - birth.year();
        // One year is taken off until this year's birthday is reached: birth month 5 day 20, today
        // month 5 day 19 and a year gap of 30 give 29. The max keeps a future birth date at 0.
        if (today.month() < birth.month() || (today.month() == birth.month() && today.day() < birth.day())) --years;
        Age = QString::number(std::max(0, years));
    }
    const QDate billed = QDate::fromString(rs.text(QStringLiteral("BillingDate")).left(10), Qt::ISODate);
    Billed = billed.isValid() ? billed.toString(QStringLiteral("MM/dd/yyyy")) : QStringLiteral("01/01/1900");
    return true;
}

db::Recordset Patient::LoadCommunication(const QString& station, const QString& search, int option, int sortOrder,
                                         const QString& inOut) {
    return conn().call(QStringLiteral("Pharma_PatientListPending"), {station, search, option, sortOrder, inOut});
}

db::Recordset Patient::ListUnitDosePatients(const QString& station, int option, int sortOrder) {
    return conn().call(QStringLiteral("Pharma_UnitDosePatientList"), {station, option, sortOrder});
}

}  // namespace rv::libPatient
