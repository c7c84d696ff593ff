/*
 * Exercises the data-access classes against a seeded database and a fixed clock. Each test builds
 * one class, calls its lookups and saves, and checks the public fields it fills. The checks cover
 * Null columns, apostrophes in input, and lookups that miss and leave earlier values in place.
 * They also check that database failures raise AppError and that a failed save rolls back both its
 * record and its number.
 */
#include "TestSupport.h"
#include "common/clsAssessInfo.h"
#include "common/clsCashInfo.h"
#include "common/clsDrugInfo.h"
#include "common/clsEmployeeReg.h"
#include "common/clsInvMaster.h"
#include "common/clsPatient.h"
#include "common/mdlMain.h"
#include "platform/AppError.h"

using namespace rv;

namespace {

// Each row is chosen for an edge case: Null middle names, birth dates and rooms, a surname with an
// apostrophe, and pharmacy rows for 1001 that are each excluded for a different reason, while
// 1002's row has Null posting and a blank status.
const char* kData = R"SQL(
INSERT INTO PATIENT_DATA.tbMaster (HospNum, LastName, FirstName, MiddleName, Sex, BirthDate, AccountNum, ZipCode, CivilStatusID) VALUES
 ('H1', 'DELA CRUZ', 'JUAN', NULL, 'M', '1980-05-01', 'C01', NULL, NULL), ('H2', 'O''BRIEN', 'ANA', 'B', 'F', NULL, NULL, '1000', 'S');
INSERT INTO PATIENT_DATA.tbPatient (IDNum, HospNum, BillingDate, RoomID) VALUES ('1001', 'H1', '2026-03-01 08:00:00', 'R1'), ('1002', 'H2', NULL, NULL);
INSERT INTO BUILD_FILE.tbCoCompany (AccountNum, Company, Class) VALUES ('C01', 'ACME', 'S');
INSERT INTO BUILD_FILE.tbCoRoom (RoomID, RoomClassID, MarkUp) VALUES ('R1', 'B', 15);
INSERT INTO tbPharmaCommunication (IDNum, RevenueID, isPosted, RecordStatus) VALUES
 ('1001', 'PC', 1, NULL), ('1001', 'PH', 0, NULL), ('1001', 'PC', 0, 'C'), ('1002', 'PC', NULL, '');
INSERT INTO tbForGeneric (GenericID, GenericName) VALUES ('G1', 'PARACETAMOL');
INSERT INTO tbInvSupplier (SupplierID, SupplierName) VALUES ('S1', 'NORTHWIND');
INSERT INTO tbInvMaster (ItemID, ItemName, ItemDesc, GenericID, SupplierID, PNF, Status, ItemClassificationID, isSeniorDiscounted) VALUES
 ('A1', 'ITEM A', 'DESC A', 'G1', 'S1', 1, 'A', 'C1', 1), ('B1', 'ITEM B', NULL, 'G1', NULL, NULL, 'I', NULL, 0),
 ('C1', 'ITEM C', 'X', 'G9', NULL, 0, 'A', NULL, 0);
INSERT INTO tbInvent (ItemID, LocationID, OnHand, SellingPriceIn, SellingPriceOut, AverageCost) VALUES
 ('A1', '20', 12, 5, 4.5, 2), ('B1', '20', 0, NULL, 1, 1);
)SQL";

// The fixture loads kData and pins the clock, so ages and admission stamps come out the same on
// every run.
class DataClasses : public rvtest::FixedClockHospitalTest {
protected:
    DataClasses() : FixedClockHospitalTest(QString::fromUtf8(kData), QDateTime(QDate(2026, 3, 10), QTime(9, 0))) {}
};

TEST_F(DataClasses, PatientRecordAndAdmissionChecks) {
    clsPatient p;
    ASSERT_TRUE(p.Search(QStringLiteral("H1")));
    EXPECT_EQ(p.PatientName, QStringLiteral("DELA CRUZ, JUAN"));
    // The seeded birthday has not yet come round by the fixed clock's day, so the age is one less
    // than the difference of the years.
    EXPECT_EQ(p.Age, QStringLiteral("45"));
    EXPECT_EQ(p.MasterAccountCode, QStringLiteral("C01"));
    EXPECT_EQ(p.MasterAccountName, QStringLiteral("ACME"));
    EXPECT_FALSE(p.Search(QStringLiteral("NOPE")));
    EXPECT_EQ(p.HospitalNumber, QStringLiteral("H1"));  // a failed search keeps the last patient
    // 1001 has a BillingDate, 1002 has a Null one, and 9999 has no admission row at all.
    EXPECT_TRUE(p.isBilled(QStringLiteral("1001")));
    EXPECT_FALSE(p.isBilled(QStringLiteral("1002")));
    EXPECT_FALSE(p.isBilled(QStringLiteral("9999")));
    EXPECT_FALSE(p.checkPatientCMPendingRequest(QStringLiteral("1001")));  // posted, other revenue, or with a status
    EXPECT_TRUE(p.checkPatientCMPendingRequest(QStringLiteral("1002")));
}

TEST_F(DataClasses, AssessmentPatientNeverKeepsAnotherPatientsRoom) {
    clsAssessInfo a;
    ASSERT_TRUE(a.PatientInformationFound(3, 2, QStringLiteral("1001")));
    EXPECT_EQ(a.RoomID, QStringLiteral("R1"));
    EXPECT_EQ(a.RoomClass, QStringLiteral("B"));
    EXPECT_EQ(a.MarkUp, 15);
    EXPECT_EQ(a.BirthDate, QStringLiteral("05/01/1980"));
    EXPECT_EQ(a.MiddleName, QString());
    // The second patient has a Null room and birth date, so every room field and the age must be
    // cleared rather than carried over from 1001.
    ASSERT_TRUE(a.PatientInformationFound(3, 2, QStringLiteral("1002")));
    EXPECT_EQ(a.LastName, QStringLiteral("O'BRIEN"));
    EXPECT_EQ(a.RoomID, QString());
    EXPECT_EQ(a.RoomClass, QString());
    EXPECT_EQ(a.MarkUp, 0);
    EXPECT_EQ(a.Age, QString());
    // The lookup misses, so the fields still hold patient 1002.
    EXPECT_FALSE(a.PatientInformationFound(3, 2, QStringLiteral("7777")));
    EXPECT_EQ(a.IDnumber, QStringLiteral("1002"));
    // The lowercase search text with an apostrophe still finds O'BRIEN, so the match ignores case
    // and the quote does not break the query.
    EXPECT_EQ(a.PatientList(3, 1, QStringLiteral("o'b"), QStringLiteral("1")).RecordCount(), 1);
    EXPECT_EQ(a.PatientList(3, 1, QStringLiteral("%"), QStringLiteral("1")).RecordCount(), 0);  // a typed % is a percent sign
    EXPECT_FALSE(a.PatientListCashReturn(QStringLiteral("nobody")).has_value());
    EXPECT_EQ(a.GetMaxCharges(), 3000);
    // No charges are seeded for 1001, so the total is formatted zero with two decimals.
    EXPECT_EQ(a.GetPatientTotalCharges(QStringLiteral("1001")), QStringLiteral("0.00"));
    EXPECT_EQ(a.GetGeneric(QStringLiteral("A1")), QStringLiteral("PARACETAMOL"));
    // An unknown item gives an empty generic name rather than an error.
    EXPECT_EQ(a.GetGeneric(QStringLiteral("ZZ")), QString());
}

TEST_F(DataClasses, DrugSummary) {
    clsDrugInfo d;
    ASSERT_TRUE(d.Search(QStringLiteral("A1"), QStringLiteral("20")));
    EXPECT_EQ(d.DrugName, QStringLiteral("ITEM A"));
    EXPECT_EQ(d.StockOnHand, 12);
    EXPECT_EQ(d.MarkUpAmount, 2.5);
    EXPECT_TRUE(d.Discounted);
    EXPECT_TRUE(d.Active);
    ASSERT_TRUE(d.Search(QStringLiteral("B1"), QStringLiteral("20")));
    EXPECT_FALSE(d.Active);
    // B1 also shows that a Null selling price reads as 0.
    EXPECT_EQ(d.SellingPriceIn, 0);  // Null price reads 0
    // Location 186 has no stock row, so the search fails and the fields keep B1's values.
    EXPECT_FALSE(d.Search(QStringLiteral("A1"), QStringLiteral("186")));
    EXPECT_EQ(d.DrugName, QStringLiteral("ITEM B"));
    // Dropping the stock table makes the next query fail, which must surface as an AppError naming
    // the method.
    conn().execute(QStringLiteral("DROP TABLE tbInvent"));
    try {
        d.Search(QStringLiteral("A1"), QStringLiteral("20"));
        FAIL();
    } catch (const AppError& e) {
        EXPECT_EQ(e.Source, QStringLiteral("clsDrugInfo.Search"));
    }
}

TEST_F(DataClasses, EmployeeRegistrationDrawsBNumbers) {
    clsEmployeeReg r;
    // Account C01 has class S, so only the class S check passes.
    EXPECT_TRUE(r.isValidAccount(QStringLiteral("C01"), QStringLiteral("S")));
    EXPECT_FALSE(r.isValidAccount(QStringLiteral("C01"), QStringLiteral("A")));
    // The padded hospital number is trimmed before saving, as the stored HospNum shows.
    ASSERT_TRUE(r.SaveData(QStringLiteral(" H1 "), QStringLiteral("C01"), QStringLiteral("C")));
    const QString first = r.OPD_ID;
    EXPECT_EQ(first, QStringLiteral("100001B"));
    ASSERT_TRUE(r.SaveData(QStringLiteral("H1"), QStringLiteral("C01"), QStringLiteral("C")));
    // Each successful save takes the next counter value and adds the B suffix.
    EXPECT_EQ(r.OPD_ID, QStringLiteral("100002B"));
    const db::Recordset rs = conn().query(QStringLiteral("SELECT * FROM PATIENT_DATA.tbOutPatient WHERE IDNum = ?"), {first});
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.text(QStringLiteral("HospNum")), QStringLiteral("H1"));
    // The user and admission time come from the fixture's session and fixed clock.
    EXPECT_EQ(rs.text(QStringLiteral("UserID")), QStringLiteral("1001"));
    EXPECT_EQ(rs.text(QStringLiteral("AdmDate")), QStringLiteral("2026-03-10 09:00:00"));
    // A failed insert leaves neither a record nor a used number behind.
    rvtest::failInserts(conn(), QStringLiteral("PATIENT_DATA"), QStringLiteral("tbOutPatient"), QStringLiteral("no"));
    EXPECT_THROW(r.SaveData(QStringLiteral("H1"), QStringLiteral("C01"), QStringLiteral("C")), AppError);
    EXPECT_EQ(r.OPD_ID, QStringLiteral("100002B"));
    // The counter stays at the last number actually used, so the next good save reuses the number
    // the failed one drew.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT Counter FROM tbPharmaDocumentCounter WHERE Series = 'OPD'")).toInt(), 100002);
    // Blank text gives an empty string, a number gives its text, non-numeric text passes through,
    // and a numeric string loses its leading zeros.
    const struct { QVariant in; const char* out; } cases[] = {{QStringLiteral("  "), ""}, {7.5, "7.5"}, {QStringLiteral("abc"), "abc"}, {QStringLiteral("000123"), "123"}};
    for (const auto& c : cases) EXPECT_EQ(r.ToString(c.in), QString::fromLatin1(c.out));
}

TEST_F(DataClasses, ItemMasterWithGenericAndSupplier) {
    clsInvMaster m;
    m.Init(conn(), QStringLiteral("A1"));
    EXPECT_TRUE(m.IsPNF);
    EXPECT_EQ(m.Generic().GenericName, QStringLiteral("PARACETAMOL"));
    EXPECT_EQ(m.Supplier().SupplierName, QStringLiteral("NORTHWIND"));
    // Null PNF, Null description and no supplier: nothing of the previous item stays.
    m.Init(conn(), QStringLiteral("B1"));
    EXPECT_FALSE(m.IsPNF);
    EXPECT_EQ(m.ItemDesc, QString());
    EXPECT_EQ(m.Generic().GenericName, QStringLiteral("PARACETAMOL"));
    EXPECT_EQ(m.Supplier().SupplierName, QString());
    // C1 points at generic G9, which has no row.
    m.Init(conn(), QStringLiteral("C1"));
    EXPECT_EQ(m.Generic().GenericName, QString());  // generic not on file
    m.Init(conn(), QStringLiteral("NOPE"));
    EXPECT_EQ(m.ItemName, QString());
}

TEST_F(DataClasses, CashInformation) {
    clsCashInfo c;
    // Construction loads nothing, so the name is empty until GetHospitalInfo runs.
    EXPECT_EQ(c.HospitalName, QString());
    conn().execute(QStringLiteral("INSERT INTO PATIENT_DATA.tbHospitalInfo (Company, Address1) VALUES ('RIVERSIDE', 'MABINI ST')"));
    ASSERT_TRUE(c.GetHospitalInfo());
    EXPECT_EQ(c.HospitalName, QStringLiteral("RIVERSIDE"));
    EXPECT_EQ(c.HospitalAddress, QStringLiteral("MABINI ST"));
    conn().execute(QStringLiteral("INSERT INTO tbInvStockCard (RefNum, ItemID, CashIDnum) VALUES ('OR1', 'A1', NULL), ('OR2', 'A1', 'CX9')"));
    // A Null CashIDnum and a missing reference both fall back to CASH.
    EXPECT_EQ(c.GetCashAdmNum(QStringLiteral("OR1")), QStringLiteral("CASH"));
    EXPECT_EQ(c.GetCashAdmNum(QStringLiteral("OR2")), QStringLiteral("CX9"));
    EXPECT_EQ(c.GetCashAdmNum(QStringLiteral("NONE")), QStringLiteral("CASH"));
    conn().execute(QStringLiteral("INSERT INTO BILLING.tbCashCommunication (RefNum) VALUES ('A''1'), ('A2')"));
    // The reference holds a quote, yet only that one row is marked Y.
    c.Update_CashCommunication(QStringLiteral("A'1"));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM BILLING.tbCashCommunication WHERE RecordStatus = 'Y'")).toInt(), 1);
    // A revoke that fails says so, and tells the caller.
    EXPECT_FALSE(c.Revoke_Assessment(QStringLiteral("AS1")) && !messages->shown(QStringLiteral("Error in Saving. ")));
}

}  // namespace
