/*
 * Checks the lookup and picker components against the hospital database opened by the fixture,
 * with each component connected through `make`. Lookups are expected to load the fields of a found
 * record and to clear them when a search fails. Pickers return the code chosen through the reply
 * scripted by answerPicker, or an empty string when there is no choice. Quotes and wildcards in
 * search text are treated as plain data throughout.
 */
#include "TestSupport.h"
#include "components/libAdmissionList.h"
#include "components/libCompany.h"
#include "components/libCompanyList.h"
#include "components/libDoctor.h"
#include "components/libDoctorList.h"
#include "components/libDosage.h"
#include "components/libDosageList.h"
#include "components/libDrug.h"
#include "components/libListDrugs.h"
#include "components/libOPD.h"
#include "components/libOPDListBare.h"
#include "platform/FlexGrid.h"
#include <QLineEdit>
#include <QPushButton>

using namespace rv;

namespace {

class Components : public rvtest::SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        // No rows are seeded here: the items, doctors and patients used below are expected to be
        // in the database this opens.
        openHospital(QString(), true);
    }
    // A failed connection is recorded as a test failure, but the component is still returned.
    template <class T>
    std::shared_ptr<T> make() {
        auto c = std::make_shared<T>();
        EXPECT_TRUE(c->InitConnection(hospital->connectionString()));
        return c;
    }
};

TEST_F(Components, DrugSearchLoadsTheItemAtTheLocationAndForgetsAFailedOne) {
    auto drug = make<libDrug::clsDrug>();
    auto& d = drug->Drug();
    // Surrounding spaces in the code are tolerated, and the location selects which stock row fills
    // Invent().
    ASSERT_TRUE(d.SearchDrug(QStringLiteral(" 10002 "), QStringLiteral("20")));
    EXPECT_EQ(d.DrugName, QStringLiteral("AMOXICILLIN 500MG CAP"));
    EXPECT_EQ(d.GenericName, QStringLiteral("AMOXICILLIN"));
    EXPECT_EQ(d.Invent().StockOnHand, 2000);
    EXPECT_EQ(d.Invent().SellingPriceIn, Currency::fromDouble(12.75));
    // Status is false for this item; setting the master Status to 'I' further down makes it true.
    EXPECT_FALSE(d.Status);
    EXPECT_TRUE(d.Unrestricted) << "a Null flag counts as unrestricted";
    ASSERT_TRUE(d.SearchDrug(QStringLiteral("10002"), QStringLiteral("186")));
    EXPECT_EQ(d.Invent().StockOnHand, 400);
    ASSERT_TRUE(d.SearchDrug(QStringLiteral("4800001000073"), QStringLiteral("20"))) << "by barcode";
    EXPECT_EQ(d.DrugCode, QStringLiteral("10006"));
    // The quoted text matches nothing, and the failed search clears the code and price that the
    // previous search had loaded.
    EXPECT_FALSE(d.SearchDrug(QStringLiteral("10006' OR '1'='1"), QStringLiteral("20")));
    EXPECT_TRUE(d.DrugCode.isEmpty());
    EXPECT_EQ(d.Invent().SellingPriceIn, Currency());
    conn().execute(QStringLiteral("UPDATE tbInvMaster SET Status = 'I' WHERE ItemID = '10005'"));
    ASSERT_TRUE(d.SearchDrug(QStringLiteral("10005"), QStringLiteral("20")));
    EXPECT_TRUE(d.Status);
    ASSERT_TRUE(d.Generic().Search(QStringLiteral("G003")));
    EXPECT_EQ(d.Generic().GenericName, QStringLiteral("MORPHINE SULFATE"));
    EXPECT_FALSE(d.Generic().Search(QStringLiteral("G999")));
}

TEST_F(Components, PendingRequestsAndProfiles) {
    auto drug = make<libDrug::clsDrug>();
    // Lists the pending requests for a patient and station. The result must carry the named
    // display columns, some of whose names contain spaces.
    const db::Recordset pending = drug->Drug().ListPendingRequests(QStringLiteral("2026000101"), QStringLiteral("01"));
    ASSERT_EQ(pending.RecordCount(), 2);
    for (const char* col : {"TargetLocationID", "DoctorID", "Doctor", "Drug Code", "IsGeneric", "Dosage", "Quantity", "Remarks",
                            "RequestNumber", "user", "Request Date", "Barcode", "Amount"})
        EXPECT_TRUE(pending.hasField(QString::fromLatin1(col))) << col;
    EXPECT_EQ(pending.at(0, QStringLiteral("Drug Code")).toString(), QStringLiteral("10001"));
    EXPECT_EQ(pending.at(0, QStringLiteral("Doctor")).toString(), QStringLiteral("VILLANUEVA, MARCO"));
    // Giving the 10001 line a charge slip and an issue date removes it from the pending list.
    conn().execute(QStringLiteral("UPDATE STATION..tbNurseCommunicationFile SET ChargeSlip = 'X1', IssuedDate = '2026-12-12 09:00:00' "
                                  "WHERE ItemID = '10001' AND IDNum = '2026000101'"));
    EXPECT_EQ(drug->Drug().ListPendingRequests(QStringLiteral("2026000101"), QStringLiteral("01")).RecordCount(), 1);
    EXPECT_TRUE(drug->Drug().ListPendingRequests(QStringLiteral("2026000101"), QStringLiteral("02")).empty());

    // Two issues for this patient and one for another patient; the profile lists only this
    // patient's two.
    conn().execute(QStringLiteral("INSERT INTO tbInvStockCard (SummaryCode, IdNum, ItemID, TransDate, RefNum, Quantity) VALUES "
                                  "('PH', '2026000101', '10001', '2026-12-10 08:00:00', 'S1', 4), "
                                  "('PH', '2026000101', '10001', '2026-12-11 08:00:00', 'S2', 6), "
                                  "('PH', '2026000102', '10001', '2026-12-11 08:00:00', 'S3', 1)"));
    const db::Recordset profile = drug->Drug().ListProfile(QStringLiteral("2026000101"), QStringLiteral("10001"));
    ASSERT_EQ(profile.RecordCount(), 2);
    EXPECT_EQ(profile.at(0, QStringLiteral("Charge Slip")).toString(), QStringLiteral("S2")) << "newest first";
    // The same two rows are reached through generic code G001.
    EXPECT_EQ(drug->Drug().ListProfileGeneric(QStringLiteral("2026000101"), QStringLiteral("G001")).RecordCount(), 2);
}

TEST_F(Components, LookupsLoadTheirRecordOrNothing) {
    auto doctor = make<libDoctor::Doctor>();
    ASSERT_TRUE(doctor->Search(QStringLiteral("D002")));
    EXPECT_EQ(doctor->DoctorName, QStringLiteral("O'CONNELL, GRACE L"));
    EXPECT_FALSE(doctor->Search(QStringLiteral("D'9")));
    EXPECT_TRUE(doctor->DoctorName.isEmpty());

    auto company = make<libCompany::clsCompany>();
    ASSERT_TRUE(company->Search(QStringLiteral("C002")));
    EXPECT_EQ(company->CompanyName, QStringLiteral("LAKESIDE MUTUAL CARE"));
    EXPECT_FALSE(company->Search(QString()));

    auto dosage = make<libDosage::clsDosage>();
    // Lookup ignores case: 'tid' loads TID.
    ASSERT_TRUE(dosage->GetInfo(QStringLiteral("tid")));
    EXPECT_EQ(dosage->DosageID, QStringLiteral("TID"));
    EXPECT_EQ(dosage->Frequency, QStringLiteral("3"));
    EXPECT_FALSE(dosage->GetInfo(QStringLiteral("XYZ")));
    EXPECT_TRUE(dosage->DosageID.isEmpty());

    auto opd = make<libOPD::OPDPatient>();
    ASSERT_TRUE(opd->Search(QStringLiteral("500002B")));
    EXPECT_EQ(opd->PatientName, QStringLiteral("O'BRIEN, PATRICK J"));
    EXPECT_EQ(opd->HospitalNumber, QStringLiteral("H0002"));
    EXPECT_EQ(opd->DoctorCode, QStringLiteral("D001"));
    // A failed search clears OPDNumber.
    EXPECT_FALSE(opd->Search(QStringLiteral("NOPE")));
    EXPECT_TRUE(opd->OPDNumber.isEmpty());
}

TEST_F(Components, PickersAnswerTheChosenCodeOrNothing) {
    auto drugs = make<libListDrugs::clsListDrugs>();
    // Scripts the reply of the next picker dialog; with `true` the scripted reply leaves nothing
    // chosen.
    answerPicker(QStringLiteral("amox"));
    EXPECT_EQ(drugs->ShowList(QString(), QStringLiteral("20")), QStringLiteral("10002"));
    answerPicker(QStringLiteral("amox"), true);
    EXPECT_EQ(drugs->ShowList(QStringLiteral("amox")), QString());
    answerPicker(QStringLiteral("100%"));  // typed wildcards are plain text: nothing matches
    EXPECT_EQ(drugs->ShowList(), QString());

    auto dosages = make<libDosageList::clsDosageList>();
    answerPicker(QStringLiteral("Q8"));
    EXPECT_EQ(dosages->ShowList(), QStringLiteral("Q8H"));
    auto doctors = make<libDoctorList::clsDoctorList>();
    answerPicker(QStringLiteral("O'C"));
    EXPECT_EQ(doctors->ShowList(), QStringLiteral("D002"));
    auto companies = make<libCompanyList::clsCompanyList>();
    answerPicker(QStringLiteral("LAKE"));
    EXPECT_EQ(companies->ShowList(), QStringLiteral("C002"));
    auto admissions = make<libAdmissionList::PatientList>();
    answerPicker(QStringLiteral("SANTOS"));
    EXPECT_EQ(admissions->ShowList(), QStringLiteral("2026000103"));

    auto opds = make<libOPDListBare::OPDListPrevious>();
    answerPicker(QStringLiteral("500001"));
    // Answering with a visit code returns the OPD number with MasterOrRegistered false. Answering
    // with a hospital number returns that number with the flag set to true.
    EXPECT_EQ(opds->ShowList(), QStringLiteral("500001B"));
    EXPECT_FALSE(opds->MasterOrRegistered);
    answerPicker(QStringLiteral("H0003"));
    EXPECT_EQ(opds->ShowList(), QStringLiteral("H0003"));
    EXPECT_TRUE(opds->MasterOrRegistered);
}

}  // namespace
