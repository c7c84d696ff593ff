/*
 * Checks admission, out-patient, account and location queries against a seeded database, with the
 * clock fixed at 9:30 on 10 March 2026. The seed covers confinements that are billed, discharged
 * with and without late charges, and not discharged under three forms of empty discharge date. It
 * also holds out-patients, company accounts, and stock-card charges and credits across a year end.
 * The last tests change the database or the workstation identity, to show how the satellite check
 * follows the stored computer location and how a failed room lookup shows an application error box
 * and ends the program.
 */
#include "TestSupport.h"
#include "common/PatientChecks.h"
#include "common/clsAssessInfo.h"
#include "components/libAdmissionList.h"
#include "platform/FlexGrid.h"
#include <QDialog>
#include "common/mdlMain.h"
#include "platform/MsgBox.h"

using namespace rv;

namespace {

// Patients 1005 and 1006 carry the 1900 placeholder and an empty discharge date, and 0000006 has a
// charge dated last year with a credit dated this year.
const char* kPatients = R"SQL(
INSERT INTO PATIENT_DATA.tbPatient (IDNum, HospNum, AccountNum, BillingDate, DCRDate, LateCharges, StationID, RoomID) VALUES
 ('1001', 'H1', 'H1', '2026-03-10 17:45:00', NULL, 0, 'ST2', 'R101'),
 ('1002', 'H2', 'VA', '2026-03-09 08:00:00', '2026-03-09 08:00:00', 1, 'ST2', 'R102'),
 ('1003', 'H3', 'C01', NULL, '2026-03-08 10:00:00', 0, 'ST3', NULL),
 ('1004', 'H4', 'C01', NULL, '2026-03-08 10:00:00', NULL, 'ST3', NULL),
 ('1005', 'H5', 'H5', NULL, '1900-01-01 00:00:00', 0, 'ST3', NULL),
 ('1006', 'H6', 'H6', NULL, '', 0, 'ST3', NULL);
INSERT INTO PATIENT_DATA.tbOutPatient (IDNum, HospNum, AccountNum, AdmDate, LateCharges, ERNum) VALUES
 ('501B', 'H1', 'H1', '2026-03-10 07:00:00', 1, 0),
 ('502B', 'H2', 'C01', '2026-03-09 07:00:00', 0, 7),
 ('503B', 'H3', 'S01', NULL, NULL, NULL),
 ('504B', 'H4', 'C99', NULL, 0, 0);
INSERT INTO BUILD_FILE.tbCoCompany (AccountNum, Company, Class, CreditLimit) VALUES
 ('C01', 'ACME FOODS', 'A', 15000.5), ('S01', 'HOSPITAL STAFF', 'S', 3000), ('s02', 'LOWER', 's', NULL),
 ('H1', 'SELF', 'B', 0), ('N01', NULL, NULL, 100);
INSERT INTO BUILD_FILE.tbCoRoom (RoomID, RoomClassID) VALUES ('R101', 'B'), ('R102', NULL);
INSERT INTO BUILD_FILE.tbCoPatientPackage (IDNum, Package) VALUES ('1001', 'EXEC GOLD');
INSERT INTO tbPharmaClearance (IDNum, DepartmentID) VALUES ('1002', 'PH');
INSERT INTO STATION.tbNurseSetup (FIELD, Value) VALUES ('NoDirectReturnSupplies', '1');
INSERT INTO tbInvStockCard (RefNum, IdNum, ItemID, SummaryCode, Amount, AcctNum, TransDate) VALUES
 ('0000007', '1001', 'X', 'PH', 100, 'S01', '2026-01-01 00:00:00'), ('0000007', '1001', 'Y', 'PH', 50, 'S01', '2026-03-10 08:00:00'),
 ('0000008', NULL, 'X', 'PC', 30, 'S01', '2026-03-09 10:00:00'), ('0000006', '1001', 'X', 'PH', 1000, 'S01', '2025-12-31 23:59:59'),
 ('0000006', '1001', 'X', 'PC', 400, 'S01', '2026-01-02 09:00:00');
)SQL";

class PatientChecks : public rvtest::FixedClockHospitalTest {
protected:
    // The fixed clock makes 10 March 2026 "today" and 2026 "this year".
    PatientChecks() : FixedClockHospitalTest(QString::fromUtf8(kPatients), QDateTime(QDate(2026, 3, 10), QTime(9, 30))) {}
};

TEST_F(PatientChecks, AdmittedPatientStates) {
    const struct {
        const char* id;
        bool billedToday, chargeable, discharged;
    } cases[] = {
        {"1001", true, true, false},    // billed today at 17:45 while it is 09:30: still today
        {"1002", false, true, true},    // discharged, open for late charges
        {"1003", false, false, true},   // discharged, late charges off
        {"1004", false, false, true},   // discharged, late charges Null
        {"1005", false, true, false},   // the 1900 placeholder is no discharge date: chargeable
        {"1006", false, true, false},   // nor is an empty one
        {"9999", false, true, false},   // unknown admission
    };
    // Billed-today compares only the date. Chargeable is true when the patient is not discharged,
    // or is discharged with LateCharges set to 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const QString id = QString::fromLatin1(c.id);
        EXPECT_EQ(IsBilledToday(id), c.billedToday);
        EXPECT_EQ(IsInPatientChargeable(id), c.chargeable);
        EXPECT_EQ(IsDischarged(id), c.discharged);
    }
    EXPECT_TRUE(HasClearance(QStringLiteral("1002")));
    EXPECT_FALSE(HasClearance(QStringLiteral("1001")));
}

// A confinement not yet discharged carries no discharge date, an empty one or the 1900 placeholder: the
// admitted-patient picker and the cash assessment's patient list find those three as current, and only
// the discharged ones as previous confinements.
TEST_F(PatientChecks, CurrentConfinementsInThePatientLists) {
    conn().execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbMaster (HospNum, LastName, FirstName) VALUES ('H1', 'ABAD', 'A'), "
                                  "('H2', 'BUENO', 'B'), ('H3', 'CRUZ', 'C'), ('H4', 'DIAZ', 'D'), ('H5', 'EVARDONE', 'E'), ('H6', 'FLORES', 'F')"));
    // Collects IDNum from every row and sorts them, so row order does not matter.
    const auto ids = [](db::Recordset rs) {
        QStringList out;
        for (; !rs.EOF_(); rs.MoveNext()) out << rs.text(QStringLiteral("IDNum"));
        out.sort();
        return out;
    };
    const QStringList current{QStringLiteral("1001"), QStringLiteral("1005"), QStringLiteral("1006")};
    clsAssessInfo assess;
    // The last argument selects the list: "1" gives current confinements and "2" previous ones.
    EXPECT_EQ(ids(assess.PatientList(3, 1, QString(), QStringLiteral("1"))), current);
    EXPECT_EQ(ids(assess.PatientList(3, 1, QString(), QStringLiteral("2"))),
              (QStringList{QStringLiteral("1002"), QStringLiteral("1003"), QStringLiteral("1004")}));

    libAdmissionList::PatientList picker;
    // InitConnect must come before ShowList, which opens the modal picker.
    picker.InitConnect(hospital->connectionString());
    QStringList listed;
    // The handler reads column 0 of grdList from row 1, below the header, and rejects the dialog
    // so that ShowList returns.
    modals->next([&listed](QDialog& d) {
        const auto* list = d.findChild<FlexGrid*>(QStringLiteral("grdList"));
        for (int r = 1; r < list->Rows(); ++r) listed << list->TextMatrix(r, 0);
        return int(QDialog::Rejected);
    });
    picker.ShowList();
    listed.sort();
    EXPECT_EQ(listed, current);
}

TEST_F(PatientChecks, OutPatientStates) {
    // AdmDate is compared with the fixed date, so 501B (07:00 today) counts and 502B (yesterday)
    // does not.
    EXPECT_TRUE(IsOPDAdmittedToday(QStringLiteral("501B")));
    EXPECT_FALSE(IsOPDAdmittedToday(QStringLiteral("502B")));
    EXPECT_FALSE(IsOPDAdmittedToday(QStringLiteral("503B")));  // Null admission date
    EXPECT_FALSE(IsOPDAdmittedToday(QStringLiteral("nope")));
    EXPECT_TRUE(HasOPDLateCharges(QStringLiteral("501B")));
    EXPECT_FALSE(HasOPDLateCharges(QStringLiteral("503B")));
    EXPECT_FALSE(HasOPDLateCharges(QStringLiteral("nope")));
    // ERNum 7 marks an ER patient, while 0 and Null do not.
    EXPECT_TRUE(IsERPatient(QStringLiteral("502B")));
    EXPECT_FALSE(IsERPatient(QStringLiteral("503B")));
    EXPECT_FALSE(IsERPatient(QStringLiteral("501B")));
    // A self-paying out-patient gives no class even though his own account has one.
    EXPECT_EQ(GetOPDAccountClass(QStringLiteral("501B")), QString());
    // 502B is billed to account C01, whose class is A.
    EXPECT_EQ(GetOPDAccountClass(QStringLiteral("502B")), QStringLiteral("A"));
    EXPECT_EQ(GetOPDAccountClass(QStringLiteral("504B")), QString());  // account not on file
}

TEST_F(PatientChecks, AccountsAndCompanies) {
    // Only a company class of exactly "S" counts.
    EXPECT_TRUE(IsEmployeeAccount(QStringLiteral("S01")));
    EXPECT_FALSE(IsEmployeeAccount(QStringLiteral("s02")));  // a lower-case class is not an employee account
    EXPECT_FALSE(IsEmployeeAccount(QStringLiteral("N01")));
    EXPECT_FALSE(IsEmployeeAccount(QStringLiteral("none")));
    // A Null limit or an unknown account gives zero.
    EXPECT_EQ(GetCreditLimit(QStringLiteral("C01")), Currency::fromString(QStringLiteral("15000.5")));
    EXPECT_EQ(GetCreditLimit(QStringLiteral("s02")), Currency());
    EXPECT_EQ(GetCreditLimit(QStringLiteral("none")), Currency());
    // This year's charges less this year's credits (one whose charge is not on the card by its date); the
    // credit of last year's charge frees nothing.
    EXPECT_EQ(GetChargesAccount(QStringLiteral("S01")), Currency::fromString(QStringLiteral("120")));
    EXPECT_EQ(GetChargesAccount(QStringLiteral("none")), Currency());
    // The account number and company name are joined with " - ".
    EXPECT_EQ(SearchAccount(QStringLiteral("1003")), QStringLiteral("C01 - ACME FOODS"));
    EXPECT_EQ(SearchAccount(QStringLiteral("nope")), QString());
    EXPECT_EQ(GetExecutivePackage(QStringLiteral("1001")), QStringLiteral("EXEC GOLD"));
    EXPECT_EQ(GetExecutivePackage(QStringLiteral("1002")), QString());
}

TEST_F(PatientChecks, HasNoCompanyAsksOnlyForItsClient) {
    mdlMain.gClientCode = QStringLiteral("SIRH");
    // Under other client codes the answer is false. Under this client, 1001's account equals his
    // hospital number, so he counts as paying for himself.
    EXPECT_FALSE(HasNoCompany(QStringLiteral("1001")));
    mdlMain.gClientCode = QStringLiteral("FAYR");
    EXPECT_TRUE(HasNoCompany(QStringLiteral("1001")));   // pays for himself
    EXPECT_FALSE(HasNoCompany(QStringLiteral("1003")));  // a company pays
    EXPECT_FALSE(HasNoCompany(QStringLiteral("nope")));
}

TEST_F(PatientChecks, PlacesAndReferences) {
    // "OP" and an unknown room give class "A". The room id is trimmed, and a Null class gives
    // empty text.
    EXPECT_EQ(GetRoomClassID(QStringLiteral("OP")), QStringLiteral("A"));
    EXPECT_EQ(GetRoomClassID(QStringLiteral("  R101 ")), QStringLiteral("B"));
    EXPECT_EQ(GetRoomClassID(QStringLiteral("R102")), QString());
    EXPECT_EQ(GetRoomClassID(QStringLiteral("R999")), QStringLiteral("A"));
    EXPECT_TRUE(IsNoDirectReturnSupplies());
    // The reference's IdNum is returned, so ref 0000008, whose IdNum is Null, gives empty text.
    EXPECT_EQ(GetIdNumByRefNum(QStringLiteral("0000007")), QStringLiteral("1001"));
    EXPECT_EQ(GetIdNumByRefNum(QStringLiteral("0000008")), QString());
    EXPECT_EQ(LookupIdNumByRefNum(conn(), QStringLiteral("none")), QString());
    EXPECT_EQ(GetStationID(QStringLiteral("1003"), QString()), QStringLiteral("ST3"));
}

TEST_F(PatientChecks, SatelliteFollowsTheWorkstationsStoredLocation) {
    EXPECT_FALSE(IsSatelliteLocation());
    // The procedure stores the location for the current host id, so once the host id source
    // reports another workstation no stored row is found.
    conn().call(QStringLiteral("Pharma_SaveComputerLocation"), {1});
    EXPECT_TRUE(IsSatelliteLocation());
    db::setHostIdSource([] { return QStringLiteral("OTHER-WS"); });
    EXPECT_FALSE(IsSatelliteLocation());
}

TEST_F(PatientChecks, RoomClassFailureShowsTheBoxAndEndsTheProgram) {
    conn().execute(QStringLiteral("DROP TABLE BUILD_FILE.tbCoRoom"));
    // endsProgram runs the call and reports whether it ended the program. The box it leaves names
    // the failing routine.
    EXPECT_TRUE(rvtest::endsProgram([] { GetRoomClassID(QStringLiteral("R101")); }));
    ASSERT_EQ(messages->boxes().size(), 1u);
    EXPECT_EQ(messages->boxes()[0].title, QStringLiteral("Application Error"));
    EXPECT_TRUE(messages->boxes()[0].text.contains(QStringLiteral("in prjRivanta.mdlMain.GetRoomClassID at line")));
}

}  // namespace
