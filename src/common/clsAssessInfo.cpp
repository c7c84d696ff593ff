#include "common/clsAssessInfo.h"
#include "common/Helpers.h"
#include "common/mdlMain.h"
#include "platform/AppError.h"
#include "platform/Vb.h"
#include "platform/db/Connection.h"

namespace rv {

namespace {
db::Connection& conn() { return SessionConnection(); }
const QString kObject = QStringLiteral("clsAssessInfo");
}  // namespace

db::Recordset clsAssessInfo::PatientList(int option, int option2, const QString& search, const QString& isCurrent) {
    try {
        // Named arguments; the two options go as text.
        return conn().callNamed(QStringLiteral("Pharma_CashAssessmentInfo"),
                                {{QStringLiteral("@OPTION"), QString::number(option)},
                                 {QStringLiteral("@OPTION2"), QString::number(option2)},
                                 {QStringLiteral("@SEARCH"), search},
                                 {QStringLiteral("@ISCURRENT"), isCurrent}});
    } catch (const std::exception& e) {
        reRaise(kObject, QStringLiteral("PatientList"), 100, e);
    }
}

std::optional<db::Recordset> clsAssessInfo::PatientListCashReturn(const QString& search) {
    try {
        // The second argument is fixed at "PH". An empty result is returned as no value, so
        // callers test the optional rather than the row count.
        db::Recordset rs = conn().call(QStringLiteral("Pharma_SearchCashTransbyName"), {search, QStringLiteral("PH")});
        if (rs.empty()) return std::nullopt;
        return rs;
    } catch (const std::exception& e) {
        reRaise(kObject, QStringLiteral("PatientListCashReturn"), 100, e);
    }
}

bool clsAssessInfo::PatientInformationFound(int option, int option2, const QString& search) {
    try {
        // Same procedure as PatientList, but positional, with only three arguments and no
        // isCurrent.
        const db::Recordset rs = conn().call(QStringLiteral("Pharma_CashAssessmentInfo"),
                                             {QString::number(option), QString::number(option2), search});
        // With no match, every field keeps its earlier value.
        if (rs.empty()) return false;
        IDnumber = rs.text(QStringLiteral("IDNum"));
        HospNumber = rs.text(QStringLiteral("HospNum"));
        FirstName = rs.text(QStringLiteral("FirstName"));
        LastName = rs.text(QStringLiteral("LastName"));
        MiddleName = rs.text(QStringLiteral("MiddleName"));
        ZipCode = rs.text(QStringLiteral("ZipCode"));
        Barangay = rs.text(QStringLiteral("Barangay"));
        HouseStreet = rs.text(QStringLiteral("HouseStreet"));
        Address = rs.text(QStringLiteral("Address"));
        Sex = rs.text(QStringLiteral("Sex"));
        const QDateTime birth = vb::fromDbValue(rs.value(QStringLiteral("BirthDate")));
        // A null or invalid birth date leaves BirthDate empty, and the age is then computed from
        // that empty text.
        BirthDate = birth.isValid() ? birth.toString(QStringLiteral("MM/dd/yyyy")) : QString();
        CivilStatus = rs.text(QStringLiteral("CivilStatusID"));
        Age = AgeInYears(BirthDate);
        // Room fields are reset first, so a patient without a room or room class does not keep the
        // previous patient's values.
        RoomID.clear();
        RoomClass.clear();
        MarkUp = 0;
        GetRoomNum();
        GetRoomInfo();
        return true;
    } catch (const std::exception& e) {
        reRaise(kObject, QStringLiteral("PatientInformationFound"), 100, e);
    }
}

bool clsAssessInfo::GetMedicareType(const QString& key) {
    try {
        const db::Recordset rs = conn().call(QStringLiteral("Pharma_GetMedicareType"), {key});
        if (rs.empty()) return false;
        MedicareType = rs.text(QStringLiteral("MedicareType"));
        MedDescription = rs.text(QStringLiteral("Description"));
        return true;
    } catch (const std::exception& e) {
        reRaise(kObject, QStringLiteral("GetMedicareType"), 100, e);
    }
}

QString clsAssessInfo::GetPatientTotalCharges(const QString& key) {
    try {
        const db::Recordset rs = conn().call(QStringLiteral("Pharma_GetPatientTotalCharges"), {key});
        // No row gives "0.00"; otherwise the total is formatted with two decimals and no grouping,
        // so 1234.5 becomes "1234.50".
        if (rs.empty()) return QStringLiteral("0.00");
        return vb::Format(rs.number(QStringLiteral("TotalAmount")), QStringLiteral("########0.00"));
    } catch (const std::exception& e) {
        reRaise(kObject, QStringLiteral("GetPatientTotalCharges"), 100, e);
    }
}

double clsAssessInfo::GetMaxCharges() {
    try {
        const db::Recordset rs =
            conn().query(QStringLiteral("SELECT COALESCE(MaxCharges, 3000) AS MaxCharges FROM tbPharmaMaxCharges LIMIT 1"));
        return rs.empty() ? 3000.0 : rs.number(QStringLiteral("MaxCharges"));
    } catch (const std::exception& e) {
        reRaise(kObject, QStringLiteral("GetMaxCharges"), 100, e);
    }
}

QString clsAssessInfo::GetGeneric(const QString& itemId) {
    try {
        const db::Recordset rs = conn().call(QStringLiteral("Pharma_GetGeneric"), {itemId});
        // Empty text when the item has no row.
        return rs.empty() ? QString() : rs.text(QStringLiteral("Generic"));
    } catch (const std::exception& e) {
        reRaise(kObject, QStringLiteral("GetGeneric"), 100, e);
    }
}

void clsAssessInfo::GetRoomNum() {
    try {
        const db::Recordset rs = conn().query(
            QStringLiteral("SELECT COALESCE(RoomID, '') AS RoomID FROM patient_data..tbPatient WHERE IDNum = ? AND HospNum = ?"),
            {IDnumber, HospNumber});
        // With no row, RoomID stays cleared; a null room reads as "" through the COALESCE.
        if (!rs.empty()) RoomID = rs.text(QStringLiteral("RoomID"));
    } catch (const std::exception& e) {
        reRaise(kObject, QStringLiteral("GetRoomNum"), 100, e);
    }
}

void clsAssessInfo::GetRoomInfo() {
    try {
        const db::Recordset rs = conn().call(QStringLiteral("Pharma_GetRoomClassAndMarkUp"), {IDnumber});
        // With no row, MarkUp stays 0 and RoomClass stays empty, as PatientInformationFound set
        // them.
        if (rs.empty()) return;
        MarkUp = rs.number(QStringLiteral("MarkUp"));
        RoomClass = rs.text(QStringLiteral("RoomClass"));
    } catch (const std::exception& e) {
        reRaise(kObject, QStringLiteral("GetRoomInfo"), 100, e);
    }
}

}  // namespace rv
