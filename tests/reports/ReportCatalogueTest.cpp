/*
 * Checks the report catalogue, which turns a report code and a request into a caption, a
 * definition file and typed parameter values. It first resolves rows directly, then opens reports
 * through the shared report window on a demo hospital. The fixtures stack: CatalogueTest resets
 * that window after each test, DemoReportsTest fills the demo data and hands the shown report to a
 * callback through the next modal dialog, and LastDayTest pins both clocks to the period's last
 * day and posts charge slips and credits. Most money tests sum a report's columns, post something,
 * sum again and compare the difference with a worked figure, so each snapshot must come before the
 * posting it measures.
 */
#include "printing/ReportFixture.h"
#include "support/DemoPeriod.h"
#include "common/clsPharmaSwitches.h"
#include "components/clsCurrentUser.h"
#include "platform/db/Connection.h"
#include "platform/Vb.h"
#include "database/HospitalDatabase.h"
#include "printing/frmView.h"
#include "reports/ReportCatalogue.h"
#include "console/frmListPharmaCommunication.h"
#include "platform/FlexGrid.h"
#include "printing/PrintingWindows.h"
#include "charging/DocumentPoster.h"
#include "charging/ReturnPosting.h"
#include "components/libDrug.h"
#include "platform/Clock.h"
#include "reports/frmReportsRange.h"
#include "session/CurrentSession.h"
#include <QDateEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <optional>
#include <set>

using namespace rv;
using rv::vb::Format;
using rv::vb::Format;

namespace {

// Joins the resolved parameter names with '|' in their resolved order, so one string comparison
// checks names and order at once. A report with no values yields an empty string, which is what
// the row for code 81 expects.
QString names(const ResolvedReport& r) {
    QStringList n;
    for (const auto& v : r.values) n << v.name;
    return n.join(u'|');
}


// Base fixture of the catalogue tests; it adds only the tear-down below.
class CatalogueTest : public rvtest::ReportTest {
protected:
    void TearDown() override {
        // The report window is one shared instance. It is reset before the base tear-down so that
        // a report still held from this test is not seen by the next one.
        frmView::ResetInstance();
        ReportTest::TearDown();
    }
};

}  // namespace

// Every row against the catalogue as written down for the openers: caption, file and the names in order.
TEST_F(CatalogueTest, EveryCodeHasItsCaptionFileAndOrderedParameters) {
    openHospital();
    // One expected catalogue row. params holds the names joined by '|', and the token HP in it
    // stands for the hospital's name and address pair, so "DCRDATE|@STRDCRDATE|HP" is compared as
    // "DCRDATE|@STRDCRDATE|HOSPITALNAME|HOSPITALADDRESS".
    struct Case {
        int code;
        const char* caption;
        const char* file;
        const char* params;
    };
    // Used in two ways: as the whole parameter list for rows that pass only the heading pair, and
    // as the text that replaces the HP token in the other rows.
    const char* hp = "HOSPITALNAME|HOSPITALADDRESS";
    const QString HP = QString::fromLatin1(hp);
    // Code 49 has no row here and is checked below to be absent from the catalogue. Several codes
    // share a caption or a file (9 and 19, 88 and 89, 79 and 102), and each such code is still
    // listed on its own, since their parameters or values can differ by code.
    const Case cases[] = {
        {1, "Admission List Report", "AdmissionList.rpt", hp},
        {2, "Discharge List Report", "DailyDischarge.rpt", "DCRDATE|@STRDCRDATE|HP"},
        {3, "Unit Dose Report", "ListUnitDose.rpt", hp},
        {4, "Daily Income Report", "IncomeReport.rpt", "@STRREPORTDATE|@LOCATIONID|HP"},
        {5, "Daily Income Report (OPD)", "IncomeReportOPD.rpt", "@STRTRANSDATE|@LOCATIONID|HP"},
        {6, "Income Summary Report", "IncomeSummary.rpt", "STARTDATE|ENDDATE|HP"},
        {7, "Drug Distribution Report", "DrugConsumptionReportWUF.rpt", "@ITEMID|@STARTDATE|@ENDDATE|HP"},
        {8, "Cash Daily Income Report", "CashDailyIncome.rpt", "@STRREPORTDATE|HP"},
        {9, "List of Posted Medicines (In-Patient)", "PostedByIndividual.rpt",
         "@STRIDNUM|TOTALPOSTED|TOTALRETURNED|TOTALDISCOUNT|TOTALADJUSTED|HP"},
        {10, "List of Posted Medicines (Out-Patient)", "PostedByIndividualOP.rpt", "@STRIDNUM|TOTALPOSTED|TOTALRETURNED|TOTALDISCOUNT|HP"},
        {11, "List of Posted Medicines by Dispenser", "PostedByDispenser.rpt", "@STRDISPENSERCODE|@STRTRANSDATE|HP|@SHIFT"},
        {12, "Daily Income Report (XEB)", "IncomeReportOPDXEB.rpt", "@STRTRANSDATE|HP"},
        {13, "Daily Income Report (Sister's Medicines)", "IncomeReportOPDSis.rpt", "@STRTRANSDATE|HP"},
        {14, "Patients for Discharge", "ForDischarge.rpt", "@DATETODAY|HP"},
        {15, "Official Receipt", "ORPrint.rpt", "@STRUSERID|REMARKS|POSITION"},
        {16, "Medication Profile", "PharmacyMedicationProfile.rpt",
         "@IDNUM|PATIENTNAME|DOCTOR|IDNUM|ROOM|HOSPNUM|STATION|AGE|SEX|HP"},
        {17, "Patients with Discharge Notice", "PatientsWithDischargeNotice.rpt", "@DEPARTMENTID|HP"},
        {18, "Verification Reference Number", "Verification.rpt", "@REFNUM|HOSPADD"},
        {19, "List of Posted Medicines (In-Patient)", "PostedByIndividual.rpt",
         "@STRIDNUM|TOTALPOSTED|TOTALRETURNED|TOTALDISCOUNT|TOTALADJUSTED|HP"},
        {20, "Distribution Report", "DrugDistributionReport_User.rpt", "@USERID|HP|@SHIFT|@STRSTARTDATE|@STRENDDATE"},
        {21, "Distribution Report ALL", "DistributionReportAll.rpt", "@STRSTARTDATE|@STRENDDATE|@LOCATIONID|HP"},
        {22, "Drug Distribution Report", "DistributionReportLogbook.rpt",
         "@STRSTARTDATE|@STRENDDATE|@STRITEMID|DRUGNAME|ONHAND|@LOCATIONID|HP"},
        {23, "Daily Income Report", "IncomeReport_PerCompany.rpt", "@STRTRANSDATE"},
        {24, "Daily Income Report (OPD)", "IncomeReportOPD_PerCompany.rpt", "@STRTRANSDATE"},
        {25, "Doctors Patient Consumption Report", "ReportDrugConsumptionPerMonthDoctor.rpt", "@STARTDATE|@ENDDATE|HP"},
        {26, "Doctors Patient Confinement Report", "ReportDoctorPatientConfinement.rpt", "@STARTDATE|@ENDDATE|HP"},
        {27, "Daily Income Report (Summarized)", "IncomeReportSumm.rpt", "@STRREPORTDATE|@LOCATIONID|HP"},
        {28, "Out Patient Daily Income Report (Summarized)", "IncomeReportOPDSumm.rpt", "@STRTRANSDATE|@LOCATIONID|HP"},
        {29, "Pharmacy Cash Sales Income Report", "CashDailySales.rpt", "@STARTDATE|@ENDDATE|HP|@DISPENSERCODE"},
        {30, "Pharmacy Cash Sales Income Report", "Cashdailyincomeuserid.rpt", "ReportDate|UserName"},
        {31, "Monthly Income Report Summary", "MonthlyCashReport.rpt", "@StartDate|@EndDate|HP"},
        {32, "Census By Station", "CensusByStationWithAge.rpt", "@REPORTDATE|@STATIONID|HP"},
        {33, "Cash Pharmacy Discount", "ReportCashPharmacyWithDiscount.rpt", "@StartDate|@EndDate"},
        {34, "Daily Income Report Per Shift", "IncomeReportShift.rpt", "@STRREPORTDATE|@LOCATIONID|@STRSHIFT|HP"},
        {35, "Daily Income Report Per Shift (Summarized)", "IncomeReportSummShift.rpt", "@STRREPORTDATE|@LOCATIONID|@STRSHIFT|HP"},
        {36, "Daily Income Report Per Shift (OPD)", "IncomeReportOPDShift.rpt", "@STRTRANSDATE|@LOCATIONID|@STRSHIFT|HP"},
        {37, "Out Patient Daily Income Report Per Shift (Summarized)", "IncomeReportOPDSummShift.rpt",
         "@STRTRANSDATE|@LOCATIONID|@STRSHIFT|HP"},
        {38, "Pharmacy Cash Sales Income Report Per Shift", "CashDailySalesShift.rpt", "@STARTDATE|@ENDDATE|@STRSHIFT|HP|@DISPENSERCODE"},
        {39, "Monthly Income Report Summary (Out-Patient)", "ReportOutPatientMonthlyDetailed.rpt", "@STRSTARTDATE|@STRENDDATE|@LOCATIONID|HP"},
        {40, "Monthly Income Report Summary (In-Patient)", "ReportOutPatientMonthlyDetailedShift.rpt",
         "@STRSTARTDATE|@STRENDDATE|@STRSHIFT|@LOCATIONID|HP"},
        {41, "Monthly Income Report Summary (Out-Patient)", "ReportOutPatientMonthlySummary.rpt", "@STRSTARTDATE|@STRENDDATE|@LOCATIONID|HP"},
        {42, "Monthly Income Report Summary (In-Patient)", "ReportOutPatientMonthlySummaryShift.rpt",
         "@STRSTARTDATE|@STRENDDATE|@STRSHIFT|@LOCATIONID|HP"},
        {43, "Monthly Income Report Summary (In-Patient)", "MonthlyInPatientIncomeReportDetailed.rpt", "@STRSTARTDATE|@STRENDDATE|@LOCATIONID|HP"},
        {44, "Monthly Income Report Summary (In-Patient)", "MonthlyInPatientIncomeReportDetailedShift.rpt",
         "@STRSTARTDATE|@STRENDDATE|@STRSHIFT|@LOCATIONID|HP"},
        {45, "Monthly Income Report Summary (In-Patient)", "MonthlyInPatientIncomeReportSummary.rpt", "@STRSTARTDATE|@STRENDDATE|@LOCATIONID|HP"},
        {46, "Monthly Income Report Summary (In-Patient)", "MonthlyInPatientIncomeReportSummaryShift.rpt",
         "@STRSTARTDATE|@STRENDDATE|@STRSHIFT|@LOCATIONID|HP"},
        {47, "Daily Prescription Census", "DailyPrescriptionCensus.rpt", "@STARTDATE|@ENDDATE|HP|PREPAREDBY"},
        {48, "Pharmacy Cash Sales Income Report (Summary)", "CashDailySalesSummary.rpt", "@STARTDATE|@ENDDATE|HP|@DISPENSERCODE|@STRSHIFT"},
        {50, "Pharmacy Cash Sales Income Report", "CashdailySales_Normal.rpt", "@STARTDATE|@REPORTENDDATE|HP"},
        {51, "Pharmacy Cash Sales Income Report (Summary)", "CashDailySalesSummary_Normal.rpt", "@STARTDATE|@REPORTENDDATE|HP"},
        {52, "Monthly Income Report Summary (Out-Patient)", "ReportOutPatientMonthlySummary_Normal.rpt", "@STARTDATE|@STRENDDATE|@LOCATIONID|HP"},
        {53, "Monthly Income Report Summary (Out-Patient)", "ReportOutPatientMonthlyDetailed_Normal.rpt", "@STARTDATE|@STRENDDATE|@LOCATIONID|HP"},
        {54, "Monthly Income Report Detailed (In-Patient)", "MonthlyInPatientIncomeReportDetailed_Normal.rpt",
         "@STRSTARTDATE|@STRENDDATE|@LOCATIONID|HP"},
        {55, "Monthly Income Report Summary (In-Patient)", "MonthlyInPatientIncomeReportSummary_Normal.rpt",
         "@STRSTARTDATE|@STRENDDATE|@LOCATIONID|HP"},
        {56, "Communication", "CreditMemoCommunication.rpt", "@TYPE|@SEARCH|@STARTDATE|@ENDDATE|HP|TITLE"},
        {57, "Communication", "CreditMemo.rpt", "@CREDITMEMO|HP"},
        {58, "PHIC List of Available Medicines", "PharmaPHICReport.rpt", hp},
        {59, "Card Transactions", "CardDiscountReport.rpt", "@STARTDATE|@ENDDATE|@CARDNUM|@CARDTYPEID|HP|USER"},
        {60, "Statement Of Account Listing", "StatementAccountListing.rpt", "@STARTDATE|@ENDDATE"},
        {61, "Income Summary Report", "IncomeStmt.rpt", "STARTDATE|ENDDATE|HP"},
        {62, "Senior Citizen Logbook (Cash Transactions)", "Pharma_SCReport.rpt", "@STARTDATE|@ENDDATE|HP"},
        {63, "Antibiotic Monitoring Report", "AntibioticMonitoringReport.rpt", "@STARTDATE|@ENDDATE|HP"},
        {64, "Daily Income Report Per Shift", "IncomeReportShiftOut.rpt", "@STRREPORTDATE|@LOCATIONID|@STRSHIFT|HP"},
        {65, "Summary of IPD/OPD/Sales", "SummarySalesLog.rpt", "@STARTDATE|@ENDDATE|HP"},
        {66, "CMB/Pharmacy Issuance", "ReportConsumptionIssuance_Pharma.rpt", "HP|@STARTDATE|@ENDDATE"},
        {67, "CMB/Pharmacy Total Daily Output", "ReportPharmacyTotalDailyOutput_Pharma.rpt", "HP|@STARTDATE|@ENDDATE"},
        {68, "Pharmacy Income Report", "PharmaIncomeReport_BEXTAL.rpt", "HP|@STARTDATE|@ENDDATE|@INOROUT"},
        {69, "Summary of Returned Medicines", "ListOfMonthlyReturnedItems.rpt", "HP|@STARTDATE|@ENDDATE|@LOCATIONID"},
        {70, "First Dose Issuances Report", "FirstDoseIssuancesReport.rpt", "HP|@STARTDATE|@ENDDATE"},
        {71, "Package Request", "ReportPackageRequest.rpt", "HP|@REVENUEID|@STARTDATE|@ENDDATE"},
        {72, "Package Request", "PackageRequestChargeslip.rpt", "HP|@CHARGESLIP|@REVENUEID"},
        {73, "Daily Credit Sales Report", "DailyCreditSalesReport.rpt", "HP|@STARTDATE|@ENDDATE|@SHIFT"},
        {74, "Assessment Slip", "AssessSlip_Preview.rpt",
         "NAME|ADMNUM|HOSPNUM|ROOM|ENCODER|ISSUEDBY|TRANSTYPE|INPUTUSERID|REFNUM|HP|DOCTOR|DISCOUNTNAME"},
        {75, "Chargeslip Slip", "ChargeSlip_Preview.rpt",
         "NAME|ADMNUM|HOSPNUM|ROOM|ENCODER|ISSUEDBY|TRANSTYPE|INPUTUSERID|REFNUM|DOCTOR|COMPANY|STATION|AGE|SEX|HP|DATEREQUEST|PACKAGE"},
        {76, "Assessment Slip", "AssessSlip_Reprint.rpt", "NAME|ADMNUM|HOSPNUM|ROOM|ENCODER|ISSUEDBY|TRANSTYPE|INPUTUSERID|REFNUM|HP|DOCTOR"},
        {77, "Admission List Report", "AdmissionListDateRange.rpt", "@STARTDATE|@ENDDATE|HP"},
        {78, "Consumption Report", "ConsumptionReport.rpt", "@LOCATIONID|@STARTDATE|@ENDDATE|@ITEMCLASSIFICATIONID"},
        {79, "Prescription", "DocPrescription.rpt", "ITEMNAME|ITEMDESC|DOSAGE|QUANTITY|PATIENTNAME|DOCTOR|ISDOCTOR|PTR|PRC|TIN|S2"},
        {80, "Emergency Cart Income Report", "EcartIncomeReport.rpt", "@LOCATIONID|@STARTDATE|@ENDDATE|HP|@PATIENTYPE"},
        {81, "Critical Stocks Report", "PharmaCriticalStocks.rpt", ""},
        {82, "Expiring Drugs Report", "PharmaExpiringDrugs.rpt", "@ALERT"},
        {83, "Fast Moving Drugs Summary", "fastmovingdrugs.rpt", "@STRSTARTDATE|@STRENDDATE|@STRLOCATIONID"},
        {84, "Fast Moving Drugs by Classification", "FastMovingDrugsByClassification.rpt", "@STRSTARTDATE|@STRENDDATE|@BYCLASSIFI"},
        {85, "Not Fast Moving Drugs Summary", "NotFastMovingDrugs.rpt", "@STRSTARTDATE|@STRENDDATE|@STRLOCATIONID"},
        {86, "Not Fast Moving Drugs by Classification", "NotFastMovingDrugsByClassification.rpt", "@STRSTARTDATE|@STRENDDATE|@BYCLASSIFI"},
        {87, "Dangerous Drug Report", "PDEAReport.rpt", "@ITEMID|@STARTDATE|@ENDDATE|@LOCATIONID"},
        {88, "Fast Moving Drugs", "DrugSpeed.rpt", "@ISFAST|@STARTDATE|@ENDDATE"},
        {89, "Slow Moving Drugs", "DrugSpeed.rpt", "@ISFAST|@STARTDATE|@ENDDATE"},
        {90, "Drugs and Medicines Expiry Report", "DrugsAndMedsExpiryReport.rpt", "@STARTDATE|@ENDDATE"},
        {91, "Consumption Report", "ConsumptionofMeds.rpt", "@CLASSIFICATIONID|@STARTDATE|@ENDDATE"},
        {92, "Tabulated Detailed Income Report Detailed", "TabulatedIncomeReportDetailed.rpt", "@STARTDATE|@ENDDATE|HP"},
        {93, "Tabulated Summarized Income Report Summary", "TabulatedIncomeReportSummarized.rpt", "@STARTDATE|@ENDDATE|HP"},
        {94, "List of Posted Medicines (In-Patient)", "PostedByIndividual_CASH.rpt",
         "@IDNUM|TOTALPOSTED|TOTALRETURNED|TOTALDISCOUNT|TOTALADJUSTED|HP"},
        {95, "List of Corrected Items", "ListOfCorrectedItems.rpt", "@REVENUEID|@ITEMID|@STARTDATE|@ENDDATE"},
        {96, "Monthly Income Report Per Item - (In-Patient)", "MonthlyIncomeReportPerItem.rpt", "@STRSTARTDATE|@STRENDDATE|@LOCATIONID|HP"},
        {97, "Monthly Income Report Per Item - (Out-Patient)", "MonthlyIncomeReportPerItemOPD.rpt", "@STRSTARTDATE|@STRENDDATE|@LOCATIONID|HP"},
        {98, "Pharmacy Cash Sales Report", "CashDailySalesRangeSI.rpt", "HP|@STARTSI|@ENDSI|USERNAME"},
        {99, "Pharmacy Cash Sales Report", "CashDailySalesRangeSummarySI.rpt", "HP|@STARTSI|@ENDSI|USERNAME"},
        {100, "Refill List Report", "ListofRefill.rpt", "@IDNUM|@STATUS|@PRINTEDBY"},
        {101, "QRCode", "rptBarQR.rpt", "@STRIDNUM|@STRITEMID|@STRSWITCH"},
        {102, "Prescription", "DocPrescription.rpt", "@STRIDNUM|@ISHOMEMEDS|@DOCCODE|@REFNUM"},
        {103, "Prescription", "DocPrescriptionReprint.rpt", "@STRIDNUM|@ISHOMEMEDS|@DOCCODE|@REFNUM"},
    };
    // Codes met in the table. The loop after it fails for any catalogue row that has no case, so a
    // row added to the catalogue must be added here too.
    std::set<int> seen;
    for (const Case& c : cases) {
        seen.insert(c.code);
        // Every row is resolved against the same demo request, so a row whose values read request
        // keys still resolves.
        const ResolvedReport r = resolveReport(c.code, demoRequest());
        EXPECT_EQ(r.caption, QString::fromUtf8(c.caption)) << c.code;
        EXPECT_EQ(r.file, QString::fromLatin1(c.file)) << c.code;
        // HP is replaced before comparing; for code 4 the expected string becomes
        // "@STRREPORTDATE|@LOCATIONID|HOSPITALNAME|HOSPITALADDRESS".
        EXPECT_EQ(names(r), QString::fromLatin1(c.params).replace(QStringLiteral("HP"), HP)) << c.code;
    }
    for (const auto& e : reportCatalogue()) EXPECT_TRUE(seen.count(e.code)) << "row without a case: " << e.code;
    // The gap at 49 is part of the catalogue: asking for it gives no entry rather than a
    // neighbouring one.
    EXPECT_EQ(catalogueEntry(49), nullptr);
}

// Values and their types as the reports receive them.
TEST_F(CatalogueTest, ValuesKeepTheirTypesAndDateTexts) {
    openHospital();
    // These globals feed the values checked below. The company name reaches HOSPITALNAME for codes
    // 4 and 65, and the location reaches @LOCATIONID of code 4 as "186".
    mdlMain.gCompanyName = QStringLiteral("RIVERSIDE");
    mdlMain.gLocationID = QStringLiteral("186");
    // The server clock is fixed at 14:05 on 7 June 2024, so DATEREQUEST of code 75 is expected as
    // "06/07/2024 02:05 PM": month first, on a twelve-hour clock.
    db::setServerClock([] { return QDateTime(QDate(2024, 6, 7), QTime(14, 5, 0)); });
    // Resolves the whole report and returns the first value with the given name. When the name is
    // absent, it records a failure naming the code and returns an empty value, so the loop goes on
    // and the type checks for that case fail as well.
    auto value = [](int code, const QVariantMap& req, const QString& name) -> ResolvedValue {
        for (const auto& v : resolveReport(code, req).values)
            if (v.name == name) return v;
        ADD_FAILURE() << code << " has no " << name.toStdString();
        return {};
    };
    // One expectation. Both the catalogue's declared type and the QVariant's own type are
    // compared, so a 2 held as int does not pass where a qint16 2 is expected.
    struct Case {
        int code;
        QVariantMap request;
        const char* name;
        CatalogueType type;
        QVariant expected;
    };
    // Some pairs show how the request is read: @CREDITMEMO and DOSAGE are trimmed while
    // @CHARGESLIP keeps its spaces, codes 88 and 89 differ only in @ISFAST, and code 22 gives "17"
    // or "20" for @LOCATIONID by the Checked key.
    const Case cases[] = {
        {4, {{"ReportDate", QDate(2024, 6, 7)}}, "@STRREPORTDATE", CatalogueType::Text, "06/07/2024"},
        {4, {}, "@LOCATIONID", CatalogueType::Text, "186"},
        {4, {}, "HOSPITALNAME", CatalogueType::Text, "RIVERSIDE"},
        {65, {}, "HOSPITALNAME", CatalogueType::Text, "RIVERSIDE"},  // no longer empty
        {56, {{"CommunicationType", 2}}, "@TYPE", CatalogueType::Int16, QVariant::fromValue<qint16>(2)},
        {82, {}, "@ALERT", CatalogueType::Int16, QVariant::fromValue<qint16>(0)},
        {68, {{"IN_OR_OUT", 0}}, "@INOROUT", CatalogueType::Int16, QVariant::fromValue<qint16>(0)},
        {88, {}, "@ISFAST", CatalogueType::Boolean, true},
        {89, {}, "@ISFAST", CatalogueType::Boolean, false},
        {94, {{"TotalPosted", 0.5}}, "TOTALPOSTED", CatalogueType::Double, 0.5},
        {32, {{"StartDate", "06/07/2024"}}, "@REPORTDATE", CatalogueType::Date, QDate(2024, 6, 7)},
        {75, {}, "DATEREQUEST", CatalogueType::Text, "06/07/2024 02:05 PM"},
        {75, {}, "TRANSTYPE", CatalogueType::Text, "Original Copy"},
        {57, {{"CreditMemo", " CM1 "}}, "@CREDITMEMO", CatalogueType::Text, "CM1"},
        {72, {{"Chargeslip", " P1 "}}, "@CHARGESLIP", CatalogueType::Text, " P1 "},
        {7, {{"Checked", true}}, "@ITEMID", CatalogueType::Text, ""},
        {22, {{"Checked", true}}, "@LOCATIONID", CatalogueType::Text, "17"},
        {22, {{"Checked", false}}, "@LOCATIONID", CatalogueType::Text, "20"},
        {15, {{"Checked", true}}, "REMARKS", CatalogueType::Text, "Senior Citizen Discount (20%)"},
        {79, {{"PrescriptionDosage", " 1 tab "}}, "DOSAGE", CatalogueType::Text, "1 tab"},
    };
    // Set after the table but before the loop, because the row of code 15 is resolved only in the
    // loop, and its REMARKS text is expected to carry the 20.
    mdlMain.gSeniorCitizenDiscount = 20;
    for (const Case& c : cases) {
        const ResolvedValue v = value(c.code, c.request, QString::fromLatin1(c.name));
        EXPECT_EQ(v.type, c.type) << c.code << ' ' << c.name;
        // Checked apart from equality, since comparing two QVariants can accept an equal number
        // held in another type.
        EXPECT_EQ(v.value.metaType(), c.expected.metaType()) << c.code << ' ' << c.name;
        EXPECT_EQ(v.value, c.expected) << c.code << ' ' << c.name;
    }
    // A station census without a readable date fails when the value is asked for, with a message.
    EXPECT_THROW(resolveReport(32, {{"StartDate", ""}}), std::exception);
    // The server clock is handed an empty function, undoing the fixed one set at the top of this
    // test.
    db::setServerClock({});
}

// The file a row opens, by client code, switches and request.
TEST_F(CatalogueTest, FileChoiceFollowsClientSwitchesAndRequest) {
    openHospital();
    // One file choice. switches lists the keys written to the switch table with value 1, separated
    // by commas; an empty text writes none.
    struct Case {
        int code;
        const char* client;
        const char* switches;  // keys switched on
        QVariantMap request;
        const char* file;
    };
    // An empty request, for rows whose choice rests on the client code alone.
    const QVariantMap none;
    // The cases show the choice is exact. Two client codes differing only in case give different
    // files for code 6, and for code 29 an empty dispenser code and one of a single space give
    // different files under the same switch.
    const Case cases[] = {
        {6, "XEB", "", {{"ReportType", 1}}, "IncomeStmt.rpt"},
        {6, "xeb", "", {{"ReportType", 1}}, "IncomeSummaryNew.rpt"},
        {6, "", "", {{"ReportType", 0}}, "IncomeSummary.rpt"},
        {7, "KELSY", "", none, "DistributionReport.rpt"},
        {7, "XEB", "", none, "DistributionReport.rpt"},
        {7, "", "", none, "DrugConsumptionReportWUF.rpt"},
        {7, "SIRH", "", none, "DrugConsumptionReportWUF.rpt"},
        {29, "", "", {{"DispenserCode", "X"}}, "CashDailySales.rpt"},
        {29, "", "202", {{"DispenserCode", ""}}, "CashDailySalesSI.rpt"},
        {29, "", "202", {{"DispenserCode", " "}}, "CashDailySalesDispenserSI.rpt"},
        {29, "", "24", {{"DispenserCode", "X"}}, "CashDailySales.rpt"},
        {38, "", "202", {{"DispenserCode", "X"}}, "CashDailySalesShift.rpt"},
        {38, "", "24", {{"DispenserCode", ""}}, "CashDailySalesShiftSI.rpt"},
        {38, "", "24", {{"DispenserCode", "X"}}, "CashDailySalesShiftDispenserSI.rpt"},
        {48, "", "", {{"Shift", "2"}}, "CashDailySalesSummary.rpt"},
        {48, "", "24", {{"DispenserCode", ""}, {"Shift", ""}}, "CashDailySalesSummarySI.rpt"},
        {48, "", "24", {{"DispenserCode", ""}, {"Shift", "2"}}, "CashDailySalesSummaryShiftSI.rpt"},
        {48, "", "24", {{"DispenserCode", " "}, {"Shift", "2"}}, "CashDailySalesSummaryDispenserSI.rpt"},
    };
    for (const Case& c : cases) {
        // The switch table is emptied for each case, so keys from the case before do not carry
        // over.
        conn().execute(QStringLiteral("DELETE FROM tbPharmaSwitch"));
        for (const QString& key : QString::fromLatin1(c.switches).split(u',', Qt::SkipEmptyParts))
            conn().execute(QStringLiteral("INSERT INTO tbPharmaSwitch (IDKey, KeyValue) VALUES (?, 1)"), {key});
        mdlMain.gPharmaSwitches.release();
        // The switches are loaded again from the table, since resolveReport reads the loaded
        // switches, not the table.
        mdlMain.gPharmaSwitches->Load(conn());
        // Set after the switches and before resolving. The client code stays set into the next
        // case until that case overwrites it.
        mdlMain.gClientCode = QString::fromLatin1(c.client);
        EXPECT_EQ(resolveReport(c.code, c.request).file, QString::fromLatin1(c.file))
            << c.code << ' ' << c.client << ' ' << c.switches;
    }
    // Code 101's caption follows the SwitchBarcode key: "B" gives Barcode, while a lower-case "b"
    // falls to QRCode, so the comparison is case-sensitive.
    EXPECT_EQ(resolveReport(101, {{"SwitchBarcode", "B"}}).caption, QStringLiteral("Barcode"));
    EXPECT_EQ(resolveReport(101, {{"SwitchBarcode", "b"}}).caption, QStringLiteral("QRCode"));
}

// Every file a row names exists among the shipped reports, parses, declares what its row passes, and
// every parameter that starts with "@" is used by one of its queries.
TEST_F(CatalogueTest, EveryNamedFileExistsParsesAndDeclaresItsRowsParameters) {
    openHospital();
    const QDir reports(repoReports());
    // Distinct files named by any row, each checked once in the second pass below.
    std::set<QString> files;
    for (const auto& e : reportCatalogue())
        for (const auto& f : e.files) {
            files.insert(f.file);
            const QString path = reports.filePath(f.file);
            // ASSERT stops the whole test at the first missing or unreadable file, since the
            // checks after it need the opened definition.
            ASSERT_TRUE(QFileInfo::exists(path)) << f.file.toStdString();
            std::shared_ptr<ReportObject> r;
            ASSERT_NO_THROW(r = ReportObject::open(path)) << f.file.toStdString();
            QStringList declared;
            // Declared names are normalised by the row's match rule before the lookup, so a row's
            // literal is looked for among names in the same form.
            for (auto& p : r->ParameterFields()) declared << NormaliseFieldName(p.Name, e.match);
            for (const auto& p : f.params) {
                // A row marked upperLiterals has its literals upper-cased before the lookup among
                // the declared names.
                const QString lit = e.upperLiterals ? p.literal.toUpper() : p.literal;
                EXPECT_TRUE(declared.contains(lit)) << e.code << ' ' << f.file.toStdString() << " lacks " << lit.toStdString();
            }
        }
    // Second pass, once per distinct file. Each declared parameter whose name starts with '@' must
    // be used somewhere in that file.
    for (const QString& f : files) {
        auto r = ReportObject::open(reports.filePath(f));
        QFile file(reports.filePath(f));
        file.open(QIODevice::ReadOnly);
        // The raw text of the file serves two searches: the "{?" references outside the parsed
        // queries, and the credentials check below.
        const QString raw = QString::fromUtf8(file.readAll());
        // The main query and every extra query are joined into one text, so a parameter used only
        // by an extra query counts as used.
        QString sql = r->definition().query;
        for (const auto& x : r->definition().extra) sql += x.second;
        for (auto& p : r->ParameterFields())
            if (p.Name.startsWith(u'@')) {
                // A use is either "$(" followed by the name in a query, or "{?" followed by the
                // name anywhere in the file. For @STARTDATE that means "$(@STARTDATE" or
                // "{?@STARTDATE".
                EXPECT_TRUE(sql.contains(QStringLiteral("$(") + p.Name) || raw.contains(QStringLiteral("{?") + p.Name))
                    << f.toStdString() << " never uses " << p.Name.toStdString();
            }
        // No server, user or password in a definition.
        EXPECT_FALSE(raw.contains(QRegularExpression(QStringLiteral("(password|pwd|uid|server)\\s*[=:]"),
                                                                                   QRegularExpression::CaseInsensitiveOption)))
            << f.toStdString();
    }
}

namespace {

// The demo hospital with the shipped reports and the catalogue's openers.
class DemoReportsTest : public CatalogueTest {
protected:
    // Layers the demo hospital over the catalogue fixture: catalogue openers registered, demo data
    // with report postings, and globals that reports print in their headings and use as their
    // location.
    void SetUp() override {
        CatalogueTest::SetUp();
        registerReportCatalogue();
        openHospital();
        // The demo is filled with reportPostings set. The totals tests below assert a sum above
        // zero, so they depend on the period holding such postings.
        database::DemoOptions demo;
        demo.reportPostings = true;
        database::fillDemo(conn(), demo);
        setProgramFolder(rvtest::sourcePath(QString()));
        mdlMain.gCompanyName = QStringLiteral("SAN ISIDRO RIVERSIDE HOSPITAL");
        mdlMain.gCompanyAddress = QStringLiteral("14 Mabini Street, Riverside");
        // Location 20 matches the LocationID that the demo request and the independent sums below
        // use.
        mdlMain.gLocationID = QStringLiteral("20");
        mdlMain.gPHECartLocID = QStringLiteral("20");
        mdlMain.gEmployeeName = QStringLiteral("ANNA REYES");
    }
    // Opens the code through the report window and hands the shown report to `inspect`.
    void open(int code, const QVariantMap& request, const std::function<void(ReportObject&)>& inspect) {
        // Stays false when no modal dialog opens for the code, for example when the opener shows a
        // message box instead. The check after the call then names the code.
        bool shown = false;
        // The handler answers the next modal dialog, the report window. It reads the window's
        // current report rather than the dialog, calls inspect only when there is one, and gives 0
        // as the dialog's result.
        modals->next([&](QDialog&) {
            shown = true;
            auto r = frmView::Instance().CurrentReport();
            if (r) inspect(*r);
            return 0;
        });
        // inspect runs during this call, so shown is read only after it returns.
        openReport(code, request);
        EXPECT_TRUE(shown) << code;
    }
};

}  // namespace

// Every report of the catalogue opens on the demo hospital for the demo period, shows rows, and writes
// its PDF (bench_catalogue times them).
TEST_F(DemoReportsTest, EveryReportRendersTheDemoPeriod) {
    // Documents of one staged slip or one window's own lines: the demo holds none of them.
    const std::set<int> noDemoRows{10, 15, 74, 75, 76, 79, 94, 100, 101, 102, 103};
    // PDFs go to a temporary folder, removed when the test ends, each named by its code, such as
    // 29.pdf.
    QTemporaryDir out;
    for (const auto& e : reportCatalogue()) {
        QVariantMap req = demoRequest();
        // Code 10 is the out-patient list, so it gets the out-patient visit 500001B in place of
        // the demo's in-patient admission number.
        if (e.code == 10) req.insert(QStringLiteral("AdmNum"), QStringLiteral("500001B"));
        // The station census reads StartDate as its one report date, here moved to the period's
        // last day.
        if (e.code == 32) req.insert(QStringLiteral("StartDate"), QStringLiteral("12/12/2026"));
        open(e.code, req, [&](ReportObject& r) {
            // Starts at -1, so a throwing recordCount leaves a value that also fails the row
            // check.
            int rows = -1;
            EXPECT_NO_THROW(rows = r.recordCount()) << e.code;
            // Documents of one slip or of one window's lines have no demo rows, so for them only
            // the opening and the PDF are checked.
            if (!noDemoRows.count(e.code)) {
                EXPECT_GT(rows, 0) << e.code << ' ' << r.FilePath().toStdString();
            }
            const QString pdf = out.filePath(QString::number(e.code) + QStringLiteral(".pdf"));
            // Written for every code, including those without rows, and the file must not be
            // empty.
            EXPECT_NO_THROW(r.writePdf(pdf)) << e.code;
            EXPECT_GT(QFileInfo(pdf).size(), 0) << e.code;
        });
    }
    // No opener may have shown a message box along the way, not even one that leaves its report
    // open.
    EXPECT_EQ(messages->boxes().size(), 0u);
}

// The printed grand totals equal a sum taken straight from the stock card.
TEST_F(DemoReportsTest, PrintedTotalsEqualAnIndependentSum) {
    // One grand total: sql computes the expected figure straight from the stock card, and pattern
    // is the format the report prints it in.
    struct Case {
        int code;
        QVariantMap request;
        const char* sql;
        const char* pattern;
    };
    // Credits with summary code PC count negative in every sum. An end date of 12/12/2026 is
    // written as TransDate < '2026-12-13', so the whole last day is inside; code 45's end of 12/05
    // becomes < '2026-12-06'.
    const Case cases[] = {
        {4, {{"ReportDate", QDate(2026, 12, 12)}},
         "SELECT SUM(CASE WHEN SummaryCode = 'PC' THEN -(Amount - COALESCE(Discount, 0)) ELSE Amount - COALESCE(Discount, 0) END) "
         "FROM tbInvStockCard WHERE InOut = 'I' AND IdNum <> 'CASH' AND LocationID = '20' AND TransDate LIKE '2026-12-12%'",
         "#,##0.00"},
        {29, {{"StartDate", "12/01/2026"}, {"EndDate", "12/12/2026"}},
         // A cash sale keeps its net in NetAmount (and in Amount), its discount apart.
         "SELECT SUM(NetAmount) FROM tbInvStockCard WHERE IdNum = 'CASH' AND TransDate >= '2026-12-01' "
         "AND TransDate < '2026-12-13'",
         "#,##0.00"},
        {83, {{"StartDate", "12/01/2026"}, {"EndDate", "12/12/2026"}, {"LocationID", "20"}},
         "SELECT SUM(CASE WHEN SummaryCode = 'PC' THEN -Quantity ELSE Quantity END) FROM tbInvStockCard WHERE LocationID = '20' "
         "AND TransDate >= '2026-12-01' AND TransDate < '2026-12-13'",
         "#####0.##"},
        // The credit sales: every charge on account (in- and out-patients), none of the cash sales.
        {73, {{"StartDate", "12/01/2026"}, {"EndDate", "12/12/2026"}},
         "SELECT SUM(CASE WHEN SummaryCode = 'PC' THEN -1 ELSE 1 END * CASE WHEN COALESCE(NetAmount, 0) <> 0 THEN NetAmount "
         "ELSE Amount - COALESCE(Discount, 0) END) FROM tbInvStockCard WHERE IdNum <> 'CASH' AND SummaryCode IN ('PH', 'PC') "
         "AND TransDate >= '2026-12-01' AND TransDate < '2026-12-13'",
         "#,##0.00"},
        {45, {{"StartDate", "12/01/2026"}, {"EndDate", "12/05/2026"}},
         "SELECT SUM(CASE WHEN SummaryCode = 'PC' THEN -Amount ELSE Amount END) FROM tbInvStockCard WHERE InOut = 'I' "
         "AND IdNum <> 'CASH' AND TransDate >= '2026-12-01' AND TransDate < '2026-12-06'",
         "#,##0.00"},
    };
    for (const Case& c : cases) {
        // The expected sum is read from the database before the report opens, so both figures come
        // from the same data.
        const double expected = conn().query(QString::fromLatin1(c.sql)).value(0).toDouble();
        // A zero or empty sum would let the test pass on a report with nothing in it, so it must
        // be positive.
        ASSERT_GT(expected, 0) << c.code;
        // Formatted the way the report prints it: with "#,##0.00", a sum of 1234.5 is looked for
        // as "1,234.50".
        const QString text = Format(expected, QString::fromLatin1(c.pattern));
        open(c.code, c.request, [&](ReportObject& r) {
            // Only the last page is searched, where the report's footer prints.
            const QStringList last = r.pageTexts(r.pageCount() - 1);
            // The figure must come at or after the first "Grand Total" text on that page. An equal
            // figure printed earlier, such as a group's subtotal, does not count.
            const int at = last.indexOf(QStringLiteral("Grand Total"));
            ASSERT_GE(at, 0) << c.code;
            EXPECT_TRUE(last.mid(at).contains(text)) << c.code << " expected " << text.toStdString() << " in "
                                                      << last.mid(at).join(u'|').toStdString();
        });
    }
}

// Every total line of every report carries a figure, and each figure is either the count of the rows the
// total covers or the sum of its column over those rows, on the demo month with a staged day added: a
// long description, a senior-discounted sale and an apostrophe in a name.
TEST_F(DemoReportsTest, EveryPrintedTotalLineCarriesTheSumOfItsRows) {
    // Staging for the day: a long item name, a cash sale with a discount, and an apostrophe in the
    // cash buyer's name.
    conn().execute(QStringLiteral("UPDATE tbInvMaster SET ItemName = ? WHERE ItemID = '10002'"),
                   {QStringLiteral("AMOXICILLIN TRIHYDRATE 500 MG CAPSULE, BLISTER PACK OF TEN, FOR ORAL USE ONLY")});
    // The cash sale is 10 units for 35.00 less a 7.00 discount, net 28.00, on the 12th at location
    // 20. The buyer's name is bound as a parameter, so its apostrophe needs no quoting in the
    // statement.
    conn().execute(QStringLiteral(
        "INSERT INTO tbInvStockCard (SummaryCode, IdNum, ItemID, TransDate, RevenueID, RefNum, Quantity, Amount, UserID, "
        "ClinicID, RequestByID, LocationID, InOut, PostOrReturn, DispenserCode, CashName, Shift, Senior, Discount, NetAmount, "
        "ReportDate) VALUES ('PH', 'CASH', '10001', '2026-12-12 10:15:00', 'PH', 'SI000025', 10, 35.00, '1001', '*', 'D001', "
        "'20', 'O', 1, 1001, ?, 1, 1, 7.00, 28.00, '2026-12-12')"),
        {QStringLiteral("JUAN O'NEIL")});
    // Matches "total" as a whole word in any case, so "Grand Total" and "TOTAL:" count while
    // "Subtotal" does not.
    const QRegularExpression totalLabel(QStringLiteral("\\btotal\\b"), QRegularExpression::CaseInsensitiveOption);
    // The posted lists print the totals their window computed and hands over (posted, returned, adjusted
    // apart): those lines must carry a figure, which is the window's, not a sum over every row.
    const std::set<int> handedOver{9, 10, 19, 94};
    for (const auto& e : reportCatalogue()) {
        // The same request changes as in the rendering test, so codes 10 and 32 have rows to
        // total.
        QVariantMap req = demoRequest();
        if (e.code == 10) req.insert(QStringLiteral("AdmNum"), QStringLiteral("500001B"));
        if (e.code == 32) req.insert(QStringLiteral("StartDate"), QStringLiteral("12/12/2026"));
        open(e.code, req, [&](ReportObject& r) {
            using L = ReportObject::PrintedLine;
            // Each printed line carries its kind and its cells. A footer also carries the
            // half-open range [first, end) of the detail rows it covers.
            const auto lines = r.printedLines();
            // A row's numbers are added per column, so two numeric cells of one row in the same
            // column count once, as their sum.
            std::map<int, std::map<int, double>> figures;  // row -> column -> printed number
            // Rows that printed a detail line, used for the line counts; a row without numbers is
            // still counted.
            std::set<int> rows;
            for (const L& l : lines)
                if (l.kind == L::Detail) {
                    rows.insert(l.row);
                    for (const auto& c : l.cells)
                        if (!c.number.isNull()) figures[l.row][c.column] += c.number.toDouble();
                }
            // Only group and report footers are checked, and among them only those whose joined
            // cell texts contain the word total.
            for (const L& l : lines) {
                if (l.kind != L::GroupFooter && l.kind != L::ReportFooter) continue;
                QStringList texts;
                for (const auto& c : l.cells) texts << c.text;
                if (!texts.join(u' ').contains(totalLabel)) continue;
                const std::string where = std::to_string(e.code) + ' ' + r.FilePath().section(u'/', -1).toStdString() + ": " +
                                          texts.join(u'|').toStdString();
                int count = 0;
                // Number of detail rows in the footer's range: a footer over rows 3 to 5 has first
                // 3 and end 6, so the count is 3.
                for (int row : rows) count += row >= l.first && row < l.end;
                bool any = false;
                for (const auto& c : l.cells) {
                    if (c.number.isNull()) continue;
                    any = true;
                    double sum = 0;
                    // Sums the footer's column over the rows in its range. With 10, 2.5 and 7.5 in
                    // that column the sum is 20, and a printed 20 (the sum) or 3 (the count)
                    // passes within half a cent.
                    for (const auto& [row, cols] : figures)
                        if (row >= l.first && row < l.end && cols.count(c.column)) sum += cols.at(c.column);
                    const double v = c.number.toDouble();
                    // The posted lists print totals their window hands over, so their figures are
                    // not held to the rows. They still count as a figure for the check below.
                    if (handedOver.count(e.code)) continue;
                    EXPECT_TRUE(std::abs(v - sum) < 0.005 || std::abs(v - count) < 0.005)
                        << where << " prints " << v << ", its rows sum to " << sum << " over " << count << " lines";
                }
                // A total line that prints no number at all fails, the handed-over lists included.
                EXPECT_TRUE(any) << where << " prints no figure";
            }
        });
    }
}

// The station return list's "Print List" prints the kind's title, the list's date and the credit memos
// it shows; confirming a request prints the memo with the lines confirmed.
TEST_F(DemoReportsTest, StationReturnListPrintsItsMemosAndConfirmingPrintsTheMemosLines) {
    // The printing windows are registered so that the list's print and confirm actions can open
    // the report window.
    registerPrintingWindows();
    mdlMain.gEmployeeCode = QStringLiteral("1001");
    frmListPharmaCommunication list;
    // The list's date and its unreturned option decide what the grid shows; both are set through
    // the widgets, as a user sets them.
    list.findChild<QDateEdit*>(QStringLiteral("dtDate"))->setDate(QDate(2026, 12, 12));
    list.findChild<QRadioButton*>(QStringLiteral("optUnRet"))->click();
    ASSERT_EQ(list.grid()->Rows(), 3);  // RQ-0101's two lines
    // Runs an action and returns the first page's texts of the report it opened. When no report
    // window opens, the list stays empty and each check below fails, naming its text.
    const auto printed = [&](const std::function<void()>& action) {
        QStringList texts;
        modals->next([&](QDialog&) {
            if (auto r = frmView::Instance().CurrentReport()) texts = r->pageTexts(0);
            return 0;
        });
        action();
        return texts;
    };
    const QStringList listed = printed([&] { list.findChild<QPushButton*>(QStringLiteral("cmdPrint"))->click(); });
    // Each text must equal a whole printed item of the first page, since contains on a QStringList
    // matches whole entries only.
    for (const char* text : {"List of Unreturned Credit Memo by Station", "Date: 12/12/2026", "RQ-0101", "Unconfirmed", "23.50",
                             "Grand Total (1 credit memos)"})
        EXPECT_TRUE(listed.contains(QString::fromLatin1(text))) << text << " not in " << listed.join(u'|').toStdString();

    list.grid()->setRow(1);
    // The confirm asks a yes-or-no question first; the queued Yes lets it go on to post and print.
    messages->answer(vbYes);
    // Called directly, it acts on row 1, the row selected above.
    const QStringList memo = printed([&] { list.cmdConfirm_Click(); });
    const QString lines = memo.join(u'|');
    for (const char* text : {"Credit memo RQ-0101", "CS000009", "CS000005", "8.50", "15.00", "23.50"})
        EXPECT_TRUE(memo.contains(QString::fromLatin1(text))) << text << " not in " << lines.toStdString();
    // Both lines of RQ-0101 carry RecordStatus C after the confirm.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM tbPharmaCommunication WHERE CreditMemo = 'RQ-0101' AND "
                                           "RecordStatus = 'C'")).toInt(), 2);
}

// The logbook names the doctor who asked, the registers and distribution lists run in time order within a day,
// and the return lists give what came back as positive quantities, as their amounts are.
TEST_F(DemoReportsTest, ListsNameTheDoctorKeepTheHourAndCountReturnsOneWay) {
    // Two issues of the regulated drug on one day, the later one written first.
    for (const char* at : {"2026-12-12 18:00:00", "2026-12-12 07:00:00"})
        conn().execute(QStringLiteral("INSERT INTO tbInvStockCard (SummaryCode, IdNum, ItemID, TransDate, RefNum, Quantity, Amount, "
                                      "UserID, RequestByID, LocationID, InOut, PostOrReturn) VALUES ('PH', '2026000101', '10003', ?, "
                                      "'CS000990', 1, 185, '1001', 'D002', '20', 'I', 1)"),
                       {QString::fromLatin1(at)});
    // Code 22's RequestBy column must hold the doctor's name in place of the codes D001 and D002
    // stored on the card.
    open(22, demoRequest(), [&](ReportObject& r) {
        QStringList doctors;
        // Reads the report's data rows rather than its pages, so the name is checked as one value,
        // however the page lays it out.
        for (int i = 0; i < r.data().RecordCount(); ++i) doctors << r.data().at(i, QStringLiteral("RequestBy")).toString();
        EXPECT_TRUE(doctors.contains(QStringLiteral("O'CONNELL, GRACE"))) << doctors.join(u'|').toStdString();
        EXPECT_FALSE(doctors.contains(QStringLiteral("D001")) || doctors.contains(QStringLiteral("D002")));
    });
    // The registers and distribution reports run in time order within an item (7, 22, 87) or a day (20).
    const struct {
        // A report code, and the column within which its rows must run in time order.
        int code;
        const char* within;
    } timeOrdered[] = {{87, "ItemID"}, {7, "ItemID"}, {22, "ItemID"}, {20, "Day"}};
    // For each report, neighbouring rows with the same value in the column must have a
    // nondecreasing TransDate; rows where the value changes are not compared. The two staged
    // issues, inserted 18:00 first, check that the report sorts its rows rather than keeping their
    // insert order.
    for (const auto& t : timeOrdered)
        open(t.code, demoRequest(), [&](ReportObject& r) {
            const db::Recordset& rs = r.data();
            ASSERT_GE(rs.RecordCount(), 2) << t.code;
            const QString within = QString::fromLatin1(t.within);
            for (int i = 1; i < rs.RecordCount(); ++i)
                if (rs.at(i, within) == rs.at(i - 1, within)) {
                    // TransDate is compared as text, which for year-first values such as
                    // 2026-12-12 07:00:00 orders the same as time.
                    EXPECT_LE(rs.at(i - 1, QStringLiteral("TransDate")).toString(), rs.at(i, QStringLiteral("TransDate")).toString())
                        << t.code << " row " << i;
                }
        });
    // Returned and corrected item lists: every number on a detail line must be zero or more, and
    // at least one detail line must print.
    for (int code : {69, 95})
        open(code, demoRequest(), [&](ReportObject& r) {
            int lines = 0;
            for (const auto& l : r.printedLines())
                if (l.kind == ReportObject::PrintedLine::Detail) {
                    ++lines;
                    for (const auto& c : l.cells)
                        if (!c.number.isNull()) { EXPECT_GE(c.number.toDouble(), 0) << code << ' ' << c.text.toStdString(); }
                }
            EXPECT_GT(lines, 0) << code;
        });
}

// A report whose data cannot be read, its main data or an extra query (the server refuses a right the
// workstation lacks, a table is missing, the server is gone): the box says so in words (for a right: what
// could not be read and that the administrator runs rivanta-createdb once), the database's own words go to
// the log, no report window opens and the program goes on.
TEST_F(CatalogueTest, AReportWhoseDataCannotBeReadIsToldInWordsAndNothingEnds) {
    registerReportCatalogue();
    openHospital();
    setProgramFolder(rvtest::sourcePath(QString()));
    // Whether the database is a server decides which statements break and mend the data. Server
    // cases use role rights, embedded ones only renames, and a case with no embedded fault is
    // skipped on an embedded database.
    const bool server = rvtest::onServer();
    // Reports open under a workstation log-in, whose role the server faults below refuse or end.
    const rvtest::WorkstationSession workstation(*hospital);
    // Static because the handler is a captureless lambda converted to a Qt message handler
    // pointer, which cannot hold a reference to a local.
    static QStringList logged;
    struct LogCapture {
        // Installs the capturing handler and keeps the one that was there before it.
        QtMessageHandler before = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) { logged << m; });
        // The earlier handler comes back when the capture leaves scope, even if an assertion ends
        // the test early.
        ~LogCapture() { qInstallMessageHandler(before); }
    } capture;
    // Text for a refused right. %1 is the table or view in SCHEMA..name form; the schema refusal
    // names the table it blocks, not the schema.
    const QString rights = QStringLiteral("The report cannot be shown: the hospital's server does not let this workstation read %1. "
                                          "The hospital's administrator runs rivanta-createdb once, which gives the "
                                          "workstations their rights; then open the report again.");
    // Text for any other failure to read. %1 is the definition's file name, and the database's own
    // message goes only to the log.
    const QString unread = QStringLiteral("The report cannot be shown: the hospital's database could not give the data of %1 "
                                          "(its own words are in the program's log). Tell the hospital's administrator.");
    const struct {
        const char* what;
        int code;
        const char* fault;  // on the server; "%1" is the workstation's log-in
        const char* mend;
        const char* embeddedFault;  // null: a server's fault only
        const char* embeddedMend;
        // The exact box text expected, compared in full.
        QString text;
        const char* logged;  // in the database's own words
        bool again = true;   // mended, the report opens
        bool exports = false;  // a hospital whose reports are exported before they show
    } cases[] = {
        {"the main data's view refused", 8, "REVOKE SELECT ON inventory.vwinvsaleline FROM rivanta_workstation",
         "GRANT SELECT ON inventory.vwinvsaleline TO rivanta_workstation", nullptr, nullptr,
         rights.arg(QStringLiteral("INVENTORY..vwInvSaleLine")), "permission denied"},
        {"an extra query's table refused", 74, "REVOKE SELECT ON billing.tbcashassessment FROM rivanta_workstation",
         "GRANT SELECT ON billing.tbcashassessment TO rivanta_workstation", nullptr, nullptr,
         rights.arg(QStringLiteral("BILLING..tbCashAssessment")), "permission denied"},
        {"an extra query's schema refused", 74, "REVOKE USAGE ON SCHEMA billing FROM rivanta_workstation",
         "GRANT USAGE ON SCHEMA billing TO rivanta_workstation", nullptr, nullptr,
         rights.arg(QStringLiteral("BILLING..tbCashAssessment")), "permission denied"},
        {"the main data's view missing", 8, "ALTER VIEW inventory.vwinvsaleline RENAME TO vwgone",
         "ALTER VIEW inventory.vwgone RENAME TO vwinvsaleline", nullptr, nullptr, unread.arg(QStringLiteral("CashDailyIncome.rpt")), "vwinvsaleline"},
        {"an extra query's table missing", 74, "ALTER TABLE billing.tbcashassessment RENAME TO tbgone",
         "ALTER TABLE billing.tbgone RENAME TO tbcashassessment", "ALTER TABLE BILLING.tbCashAssessment RENAME TO tbGone",
         "ALTER TABLE BILLING.tbGone RENAME TO tbCashAssessment", unread.arg(QStringLiteral("AssessSlip_Preview.rpt")),
         "tbcashassessment"},
        {"an extra query's table missing where reports export", 74, "ALTER TABLE billing.tbcashassessment RENAME TO tbgone",
         "ALTER TABLE billing.tbgone RENAME TO tbcashassessment", "ALTER TABLE BILLING.tbCashAssessment RENAME TO tbGone",
         "ALTER TABLE BILLING.tbGone RENAME TO tbCashAssessment", unread.arg(QStringLiteral("AssessSlip_Preview.rpt")),
         "tbcashassessment", false, true},
        // Last: a workstation that found the server gone waits a moment before it tries again. The report
        // looks the server's date up for a parameter before it reads its data.
        {"the server gone", 75,
         "ALTER ROLE %1 NOLOGIN; SELECT pg_terminate_backend(pid, 60000) FROM pg_stat_activity WHERE usename = '%1'",
         "ALTER ROLE %1 LOGIN", nullptr, nullptr,
         QStringLiteral("The report cannot be shown: the connection to the server was lost and the server cannot be reached "
                        "now; try again in a moment."),
         "lost", false},
    };
    // Each case breaks the data, opens the report once, checks the box, the log and the window
    // count, then mends the data and, for most cases, opens the report again.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const char* fault = server ? c.fault : c.embeddedFault;
        // On an embedded database this skips every case without an embedded fault: the refused
        // rights and the lost server.
        if (!fault) continue;
        const QString role = server ? workstation.login->role : QString();
        // %1 becomes the workstation's role on a server and empty text on an embedded database. A
        // fault of several statements is split on "; " and run one by one.
        for (const QString& statement : QString::fromLatin1(fault).arg(role).split(QStringLiteral("; ")))
            conn().execute(statement);
        // The hospital row is rewritten for each case with its export flag, and the switches are
        // reloaded, so that only the exports case runs as a hospital whose reports are exported
        // first.
        conn().execute(QStringLiteral("DELETE FROM PATIENT_DATA..tbHospitalInfo"));
        conn().execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbHospitalInfo (Seafarer) VALUES (?)"), {c.exports ? 1 : 0});
        mdlMain.gPharmaSwitches->Load(conn());
        // Confirms the flag was read back as the case asks before the report opens.
        ASSERT_EQ(mdlMain.gPharmaSwitches->IsBrantleHospital(), c.exports);
        // Boxes and log are cleared for each case, so each case's counts start at zero.
        messages->clear();
        logged.clear();
        // Windows already shown; no new one may open while the data cannot be read.
        const qsizetype windows = modals->shown().size();
        // endsProgram tells whether the call would end the program; a failing read must leave it
        // running.
        const bool ended = rvtest::endsProgram([&] { openReport(c.code, demoRequest()); });
        EXPECT_FALSE(ended);
        // Exactly one box, with the case's exact text and a title other than the application
        // error's.
        ASSERT_EQ(messages->boxes().size(), 1u) << messages->texts().join(u'|').toStdString();
        EXPECT_EQ(messages->boxes()[0].text, c.text);
        EXPECT_NE(messages->boxes()[0].title, QStringLiteral("Application Error"));
        // The log must hold the database's own words, such as "permission denied", compared
        // without regard to case.
        EXPECT_TRUE(logged.join(u'\n').contains(QString::fromLatin1(c.logged), Qt::CaseInsensitive)) << logged.join(u'\n').toStdString();
        EXPECT_EQ(modals->shown().size(), windows) << modals->shown().join(u',').toStdString();
        // The mend runs before the next case breaks something else; on a server %1 again names the
        // workstation's role.
        conn().execute(QString::fromLatin1(server ? c.mend : c.embeddedMend).arg(role));
        // Mended, the same report opens.
        if (c.again) {
            messages->clear();
            // The retry's window is answered with Rejected.
            modals->next([](QDialog&) { return int(QDialog::Rejected); });
            openReport(c.code, demoRequest());
            EXPECT_TRUE(messages->boxes().empty()) << messages->texts().join(u'|').toStdString();
            // The retry opens exactly one more window than were shown before the case.
            EXPECT_EQ(modals->shown().size(), windows + 1);
        }
    }
}

namespace {

// The demo hospital on the last day of its period, where the tests post lines and credit them as the
// windows post them.
class LastDayTest : public DemoReportsTest {
protected:
    // Pins the server and workstation clocks to 16:00 on 12 December 2026, so that slips and
    // credits posted in these tests fall on the demo period's last day.
    void SetUp() override {
        DemoReportsTest::SetUp();
        const QDateTime now(QDate(2026, 12, 12), QTime(16, 0));
        db::setServerClock([now] { return now; });
        setWorkstationClock([now] { return now; });
        // A fresh drug component, connected to the test hospital. Setup fails at once if the
        // connection cannot be made.
        mdlMain.gDrug = std::make_shared<libDrug::clsDrug>();
        ASSERT_TRUE(mdlMain.gDrug->InitConnection(hospital->connectionString()));
    }
    // An out-patient slip of one line on the server clock's day, with its share of a discount billed apart
    // (an employee's) or none.
    QString charge(const char* visit, const char* hospNum, const char* account, const char* item, double units,
                   const char* amount, const char* discount, const char* billedApart, qint16 postOrReturn) {
        // One stock-card line. Amount, Discount and BilledDiscount are line totals, not unit
        // prices, so three syringes at 13.50 are charged as 40.50.
        PostingLine l;
        l.card.HospNum = QString::fromLatin1(hospNum);
        l.card.IdNum = QString::fromLatin1(visit);
        l.card.ItemID = QString::fromLatin1(item);
        l.card.Quantity = units;
        l.card.Amount = Currency::fromString(QString::fromLatin1(amount));
        l.card.Discount = Currency::fromString(QString::fromLatin1(discount));
        l.card.BilledDiscount = Currency::fromString(QString::fromLatin1(billedApart));
        l.card.AcctNum = QString::fromLatin1(account);
        l.card.LocationID = QStringLiteral("20");
        // Revenue and summary code are both PH, the charge code that the independent sums above
        // count as positive.
        l.card.RevenueID = l.card.SummaryCode = QStringLiteral("PH");
        l.card.RoomID = QStringLiteral("OPD");
        l.card.InOut = QStringLiteral("O");
        // The caller passes PostOrReturn: 0 for an employee's line and 1 for an out-patient's, as
        // the parametrised test writes them.
        l.card.PostOrReturn = postOrReturn;
        PostingDocument d;
        d.session = currentSession();
        // The series key is the visit. The policy numbers a charge slip and posts one stock-card
        // step, and the slip number is returned; callers assert it is not empty.
        d.seriesKey = l.card.IdNum;
        d.lines = {l};
        return DocumentPoster(PostingPolicy{PostingPolicy::Series::ChargeSlip, {}, {PostingPolicy::Step::StockCard}, {}}).post(d).number;
    }
    // Units of a slip's item given back (a credit memo) or corrected (an adjustment slip) through the
    // return service, as the windows post them.
    struct Patient {
        const char* id, *hospNum, *room;
    };
    // Posts one line against the given slip through the return service, with doctor D001 at
    // location 20. mode decides between a return and an adjustment, and the result holds whether
    // it posted and its total.
    ReturnPostResult credit(ReturnMode mode, bool outPatient, const Patient& p, const QString& slip, const char* item,
                            double units, const char* remarks) {
        ReturnDocumentInput d;
        d.session = currentSession();
        d.mode = mode;
        d.outPatient = outPatient;
        d.patientId = QString::fromLatin1(p.id);
        d.hospitalNumber = QString::fromLatin1(p.hospNum);
        d.roomId = QString::fromLatin1(p.room);
        d.doctorCode = QStringLiteral("D001");
        d.remarks = QString::fromLatin1(remarks);
        d.locationId = QStringLiteral("20");
        // The line names the slip and the item, leaves the third field empty, and asks for the
        // given number of units.
        d.lines = {{slip, QString::fromLatin1(item), QString(), units}};
        return PostReturnDocument(d);
    }
};

// An out-patient's slip of three syringes charged 13.50 each on the last day (500001B) beside the in-patient
// slip CS000017 of three paracetamol at 3.50: one unit of each is corrected, as Correction Entry posts it.
class CorrectionsTest : public LastDayTest {
protected:
    void SetUp() override {
        LastDayTest::SetUp();
        // Each corrections test starts with the syringe slip already posted on the pinned 12th.
        outSlip = chargeSyringes();
        ASSERT_FALSE(outSlip.isEmpty());
    }
    // The out-patient's slip of three syringes at 13.50, on the server clock's day.
    QString chargeSyringes() { return charge("500001B", "H0004", "", "20001", 3, "40.50", "0", "0", 1); }
    // One unit of the slip's item corrected (an adjustment slip).
    ReturnPostResult correct(bool outPatient, const QString& slip, const char* item) {
        // The patient by kind: the out-patient visit 500001B in the OPD room, or the demo
        // in-patient 2026000101 in room 201, whose slip CS000017 is corrected below.
        const Patient p = outPatient ? Patient{"500001B", "H0004", "OPD"} : Patient{"2026000101", "H0001", "201"};
        // One unit in adjustment mode, so what posts is a correction, not a return.
        return credit(ReturnMode::Adjustment, outPatient, p, slip, item, 1, "CHARGED ONE TOO MANY");
    }
    void correctBoth() {
        // The out-patient correction credits one syringe of three: 40.50 / 3 = 13.50, which
        // Currency prints as "13.5".
        const ReturnPostResult out = correct(true, outSlip, "20001");
        ASSERT_TRUE(out.posted);
        EXPECT_EQ(out.total.toString(), QStringLiteral("13.5"));
        // The in-patient correction credits one paracetamol at 3.50, printed as "3.5".
        const ReturnPostResult in = correct(false, QStringLiteral("CS000017"), "10001");
        ASSERT_TRUE(in.posted);
        EXPECT_EQ(in.total.toString(), QStringLiteral("3.5"));
    }
    // The sums of a column over the rows a report shows, and its rows of the given reference.
    static Currency columnSum(const db::Recordset& rs, const char* column) {
        Currency sum;
        // A report without the column sums to zero both before and after, so its difference is
        // zero.
        if (!rs.hasField(QString::fromLatin1(column))) return sum;
        for (int i = 0; i < rs.RecordCount(); ++i) sum += Currency::fromVariant(rs.at(i, QString::fromLatin1(column)));
        return sum;
    }
    // Number of the syringe slip posted in SetUp.
    QString outSlip;
};

}  // namespace

// A correction takes income back on its own day, as a return does: every income report of the catalogue
// takes the in-patient's 3.50 and the out-patient's 13.50 off its Net and counts them among its Returns;
// the cash reports (a correction is never a cash sale's) and the reports of what left the shelf (a
// correction moves no stock) stay as they were.
TEST_F(CorrectionsTest, EveryIncomeReportTakesACorrectionOffOnItsDay) {
    struct Case {
        int code;
        QVariantMap request;  // over the demo period's
        const char* net;      // what the corrections change its Net by
    };
    // Expected Net changes: -3.50 for in-patient reports, -13.50 for out-patient ones, -17.00 for
    // reports holding both, and 0.00 for cash and shelf reports.
    const char* in = "-3.50";
    const char* out = "-13.50";
    const char* both = "-17.00";
    const char* none = "0.00";
    // Codes 6 and 68 each appear twice, once per request, since each reads differently with
    // ReportType or IN_OR_OUT.
    const Case cases[] = {
        {4, {}, in}, {27, {}, in}, {34, {}, in}, {35, {}, in}, {64, {}, in}, {23, {}, in}, {43, {}, in}, {44, {}, in},
        {45, {}, in}, {46, {}, in}, {54, {}, in}, {55, {}, in}, {96, {}, in}, {60, {}, in}, {68, {{"IN_OR_OUT", 1}}, in},
        {68, {{"IN_OR_OUT", 0}}, out}, {5, {}, out}, {12, {}, out}, {13, {}, out}, {24, {}, out}, {28, {}, out}, {36, {}, out},
        {37, {}, out}, {39, {}, out}, {40, {}, out}, {41, {}, out}, {42, {}, out}, {52, {}, out}, {53, {}, out}, {97, {}, out},
        {6, {}, both}, {6, {{"ReportType", 1}}, both}, {61, {}, both}, {65, {}, both}, {73, {}, both}, {80, {}, both},
        {92, {}, both}, {93, {}, both},
        // Cash sales, and what left the shelf.
        {29, {}, none}, {31, {}, none}, {50, {}, none}, {21, {}, none}, {25, {}, none}, {66, {}, none}, {67, {}, none},
        {78, {}, none},
    };
    struct Sums {
        Currency net, returns;
        bool hasReturns = false;
    };
    // Opens a case over the demo request, with the case's keys overwriting the demo's, and sums
    // Net and Returns over the report's data rows.
    const auto sums = [&](const Case& c) {
        QVariantMap request = demoRequest();
        for (auto it = c.request.cbegin(); it != c.request.cend(); ++it) request.insert(it.key(), it.value());
        Sums s;
        open(c.code, request, [&](ReportObject& r) {
            s = {columnSum(r.data(), "Net"), columnSum(r.data(), "Returns"), r.data().hasField(QStringLiteral("Returns"))};
        });
        return s;
    };
    std::vector<Sums> before;
    // Every report is summed before the corrections post, so the difference afterwards holds only
    // them.
    for (const Case& c : cases) before.push_back(sums(c));
    correctBoth();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const Sums after = sums(c);
        // The code and the request keys name the case in a failure, since codes 6 and 68 each run
        // twice.
        const std::string what = std::to_string(c.code) + ' ' + c.request.keys().join(u',').toStdString();
        const Currency net = Currency::fromString(QString::fromLatin1(c.net));
        // Both sides go through Currency's text, so the table's "-17.00" and a computed -17
        // compare alike.
        EXPECT_EQ((after.net - before[i].net).toString(), net.toString()) << what;
        // The correction is among the Returns where the report has them.
        if (after.hasReturns) {
            // Returns move by the opposite of Net: a Net change of -17.00 is expected as +17.00 in
            // Returns.
            EXPECT_EQ((after.returns - before[i].returns).toString(), (-net).toString()) << what;
        }
    }

    // The out-patient's daily income lists the correction as a line of its own on its day, its slip's.
    open(5, demoRequest(), [&](ReportObject& r) {
        const db::Recordset& rs = r.data();
        int lines = 0;
        for (int i = 0; i < rs.RecordCount(); ++i) {
            // Keeps only the syringe slip's credit line: its reference is the slip and its Net is
            // negative, so the slip's own charge line is skipped.
            if (rs.at(i, QStringLiteral("RefNum")).toString() != outSlip || rs.at(i, QStringLiteral("Net")).toDouble() >= 0) continue;
            ++lines;
            // The correction of one unit prints as quantity -1, with no charges and 13.50 among
            // the returns.
            EXPECT_EQ(rs.at(i, QStringLiteral("Quantity")).toDouble(), -1);
            EXPECT_EQ(Currency::fromVariant(rs.at(i, QStringLiteral("Charges"))).toString(), QStringLiteral("0"));
            EXPECT_EQ(Currency::fromVariant(rs.at(i, QStringLiteral("Returns"))).toString(), QStringLiteral("13.5"));
            EXPECT_EQ(Currency::fromVariant(rs.at(i, QStringLiteral("Net"))).toString(), QStringLiteral("-13.5"));
        }
        EXPECT_EQ(lines, 1);
        const QStringList last = r.pageTexts(r.pageCount() - 1);
        // The last page must print the credit as "-13.50".
        EXPECT_TRUE(last.contains(QStringLiteral("-13.50"))) << last.join(u'|').toStdString();
    });
}

// The Income Summary as its dialog prepares it, for every client's set of work-table statements: the
// work table and the printed summary take the corrections of the day off the in-patients' and the
// out-patients' figures.
TEST_F(CorrectionsTest, TheIncomeSummaryAndItsWorkTablesTakeCorrectionsOff) {
    // The printing windows are registered so that the dialog's generate action can open the report
    // window.
    registerPrintingWindows();
    // What one generation yields: for each "section item" key, the work table's quantity and
    // amount, and for each kind, the Net summed from the printed summary's data.
    struct Figures {
        std::map<QString, std::pair<double, Currency>> rows;  // section and item -> quantity, amount
        std::map<QString, Currency> net;                      // kind -> the printed summary's Net
    };
    // Runs the Income Summary dialog for one client code on the last day: type 1, load, start
    // date, generate. The window handler collects Net per Kind, and the work table is then read
    // for this session's key and period.
    const auto generate = [&](const char* client) {
        mdlMain.gClientCode = QString::fromLatin1(client);
        Figures f;
        frmReportsRange d;
        d.setReportType(1);
        d.Load();
        d.findChild<QDateEdit*>(QStringLiteral("dpStartDate"))->setDate(QDate(2026, 12, 12));
        modals->next([&](QDialog&) {
            if (auto r = frmView::Instance().CurrentReport()) {
                const db::Recordset& rs = r->data();
                for (int i = 0; i < rs.RecordCount(); ++i)
                    f.net[rs.at(i, QStringLiteral("Kind")).toString()] += Currency::fromVariant(rs.at(i, QStringLiteral("Net")));
            }
            return 0;
        });
        // Generating fills the work table and shows the summary; the handler above has collected
        // its Net by the time this returns.
        d.cmdGenerate_Click();
        const db::Recordset rs = conn().query(QStringLiteral("SELECT Section, ItemID, Quantity, Amount FROM tbPharmaIncomeSummary "
                                                             "WHERE SessionKey = 'WS-TEST' AND PeriodStart = '12/12/2026'"));
        for (const QVariantList& row : rs.rows()) {
            // Rows of one section and item are added together, so a key such as "OPD 20001" holds
            // the item's whole figures.
            auto& [quantity, amount] = f.rows[row[0].toString() + u' ' + row[1].toString()];
            quantity += row[2].toDouble();
            amount += Currency::fromVariant(row[3]);
        }
        return f;
    };
    // Four client codes, each with its own set of work-table statements, are checked alike.
    const char* clients[] = {"SIRH", "FAYR", "NOXEL", "XEB"};
    std::map<std::string, Figures> before;
    // Each client is generated before the corrections and again after, so each client's difference
    // holds only them.
    for (const char* client : clients) before[client] = generate(client);
    correctBoth();
    for (const char* client : clients) {
        SCOPED_TRACE(client);
        Figures after = generate(client);
        Figures& was = before[client];
        ASSERT_TRUE(was.rows.count(QStringLiteral("OPD 20001")));
        // One syringe unit comes off the out-patient item, quantity -1 and amount -13.5; the
        // in-patient paracetamol below loses 1 and 3.5.
        EXPECT_EQ(after.rows[QStringLiteral("OPD 20001")].first - was.rows[QStringLiteral("OPD 20001")].first, -1);
        EXPECT_EQ((after.rows[QStringLiteral("OPD 20001")].second - was.rows[QStringLiteral("OPD 20001")].second).toString(),
                  QStringLiteral("-13.5"));
        EXPECT_EQ(after.rows[QStringLiteral("IPD 10001")].first - was.rows[QStringLiteral("IPD 10001")].first, -1);
        EXPECT_EQ((after.rows[QStringLiteral("IPD 10001")].second - was.rows[QStringLiteral("IPD 10001")].second).toString(),
                  QStringLiteral("-3.5"));
        EXPECT_EQ((after.net[QStringLiteral("OPD")] - was.net[QStringLiteral("OPD")]).toString(), QStringLiteral("-13.5"));
        EXPECT_EQ((after.net[QStringLiteral("IPD")] - was.net[QStringLiteral("IPD")]).toString(), QStringLiteral("-3.5"));
        // Cash Net does not move, since a correction is never a cash sale's.
        EXPECT_EQ((after.net[QStringLiteral("CASH")] - was.net[QStringLiteral("CASH")]).toString(), QStringLiteral("0"));
    }
    EXPECT_EQ(messages->boxes().size(), 0u) << messages->texts().join(u'|').toStdString();
}

namespace {

// One slip of one line, what comes back of it, and what every income report then shows for it. LIM
// (500021B, account E002) takes the saline (10004, 55.00 a unit) at 30 %: the employee window stores each
// line's gross in Amount and its share of the discount billed apart (16.50 a unit) in BilledDiscount, and a
// return or a correction credits the line's net.
struct BilledApartCase {
    // Used for the test's name and in failure messages.
    const char* name;
    const char* visit, *hospNum, *account;
    double units;
    // Money as text, as line totals: the gross Amount, the line's own discount, and the share
    // billed apart.
    const char* amount, *discount, *billedApart;  // as the window stores them
    // nullopt means nothing comes back, and only the charge is posted.
    std::optional<ReturnMode> back;               // a return or a correction of `backUnits`
    double backUnits;
    // The reports' figures for the line: Qty, Charges, Returns, Discount and Net (what billing collects).
    double qty;
    const char* charges, *returns, *shownDiscount, *net;
};

// Lets googletest print a case by its name in failure messages instead of its bytes.
void PrintTo(const BilledApartCase& c, std::ostream* os) { *os << c.name; }

const BilledApartCase kBilledApartCases[] = {
    // 55.00 less 30 % billed apart: 38.50 owed.
    {"EmployeeKept", "500021B", "H0021", "E002", 1, "55.00", "0", "16.50", std::nullopt, 0, 1, "55.00", "0", "16.50", "38.50"},
    // Two at 110.00 less 33.00; one comes back at 38.50 and one is still owed.
    {"EmployeeHalfGivenBack", "500021B", "H0021", "E002", 2, "110.00", "0", "33.00", ReturnMode::Return, 1, 1, "110.00", "38.50",
     "33.00", "38.50"},
    {"EmployeeGivenBackInFull", "500021B", "H0021", "E002", 1, "55.00", "0", "16.50", ReturnMode::Return, 1, 0, "55.00", "38.50",
     "16.50", "0.00"},
    {"EmployeeCorrectedInFull", "500021B", "H0021", "E002", 1, "55.00", "0", "16.50", ReturnMode::Adjustment, 1, 0, "55.00", "38.50",
     "16.50", "0.00"},
    // An ordinary out-patient's line with a discount of its own (36.45 owed), one of three given back at 12.15: as before.
    {"PlainOutPatient", "500001B", "H0004", "", 3, "40.50", "4.05", "0", ReturnMode::Return, 1, 2, "40.50", "12.15", "4.05", "24.30"},
};

// Parametrised over the cases below; each runs on the pinned last day with the demo data.
class BilledApartCases : public LastDayTest, public ::testing::WithParamInterface<BilledApartCase> {};

}  // namespace

// Every report that reads a card line's money counts an employee's share billed apart as a discount of
// that line: Charges stay the gross, Discount holds the share, Net is what billing collects, and a line
// that all came back nets 0.00. The in-patient and cash reports do not move; neither does a line without a
// share. The Income Summary's work table foots the same way.
TEST_P(BilledApartCases, EveryIncomeReportNetsTheLineAtWhatBillingCollects) {
    const BilledApartCase& c = GetParam();
    struct Code {
        int code;
        QVariantMap request;  // over the demo period's
        // How a report should move. Out-patient reports move by the expected figures; shelf
        // reports move by the line as charged when it is corrected; in-patient and cash reports do
        // not move.
        enum Reads { InPatientsOrCash, OutPatients, Shelf } reads;  // Shelf: what left it (a correction moves no stock)
    };
    const std::vector<Code> codes = {
        // Out-patient daily (5: OPD Daily Income), monthly, per item, tabulated and summaries.
        {5, {}, Code::OutPatients}, {12, {}, Code::OutPatients}, {13, {}, Code::OutPatients}, {24, {}, Code::OutPatients},
        {28, {}, Code::OutPatients}, {36, {}, Code::OutPatients}, {37, {}, Code::OutPatients}, {39, {}, Code::OutPatients},
        {40, {}, Code::OutPatients}, {41, {}, Code::OutPatients}, {42, {}, Code::OutPatients}, {52, {}, Code::OutPatients},
        {53, {}, Code::OutPatients}, {97, {}, Code::OutPatients}, {68, {{"IN_OR_OUT", 0}}, Code::OutPatients},
        {6, {}, Code::OutPatients}, {6, {{"ReportType", 1}}, Code::OutPatients}, {61, {}, Code::OutPatients},
        {65, {}, Code::OutPatients}, {73, {}, Code::OutPatients}, {80, {}, Code::OutPatients}, {92, {}, Code::OutPatients},
        {93, {}, Code::OutPatients},
        // What left the shelf, with its money.
        {7, {}, Code::Shelf}, {11, {}, Code::Shelf}, {20, {}, Code::Shelf}, {21, {}, Code::Shelf}, {22, {}, Code::Shelf},
        {25, {}, Code::Shelf}, {67, {}, Code::Shelf}, {78, {}, Code::Shelf}, {91, {}, Code::Shelf},
        // In-patients and cash sales.
        {4, {}, Code::InPatientsOrCash}, {23, {}, Code::InPatientsOrCash}, {27, {}, Code::InPatientsOrCash},
        {34, {}, Code::InPatientsOrCash}, {35, {}, Code::InPatientsOrCash}, {43, {}, Code::InPatientsOrCash},
        {44, {}, Code::InPatientsOrCash}, {45, {}, Code::InPatientsOrCash}, {46, {}, Code::InPatientsOrCash},
        {54, {}, Code::InPatientsOrCash}, {55, {}, Code::InPatientsOrCash}, {60, {}, Code::InPatientsOrCash},
        {64, {}, Code::InPatientsOrCash}, {96, {}, Code::InPatientsOrCash}, {68, {{"IN_OR_OUT", 1}}, Code::InPatientsOrCash},
        {29, {}, Code::InPatientsOrCash}, {31, {}, Code::InPatientsOrCash}, {50, {}, Code::InPatientsOrCash},
    };
    const char* const columns[] = {"Quantity", "Charges", "Returns", "Discount", "Net"};
    using Sums = std::map<std::string, Currency>;
    // Sums each of the five columns a report has over its data rows. Columns the report lacks stay
    // out of the map, so they are not compared.
    const auto sums = [&](const Code& k) {
        QVariantMap request = demoRequest();
        for (auto it = k.request.cbegin(); it != k.request.cend(); ++it) request.insert(it.key(), it.value());
        Sums s;
        open(k.code, request, [&](ReportObject& r) {
            const db::Recordset& rs = r.data();
            for (const char* column : columns) {
                if (!rs.hasField(QString::fromLatin1(column))) continue;
                Currency sum;
                for (int i = 0; i < rs.RecordCount(); ++i) sum += Currency::fromVariant(rs.at(i, QString::fromLatin1(column)));
                s[column] = sum;
            }
        });
        return s;
    };
    // The OPD rows of the work table for the item, as the summary's dialog loads them.
    const char* item = QLatin1String(c.visit) == QLatin1String("500021B") ? "10004" : "20001";
    const auto workTable = [&] {
        // The work table is cleared and loaded for the 12th only, then its OPD rows of the item
        // are summed; COALESCE turns an absent row into zeros.
        conn().call(QStringLiteral("PharmaIncomeSummary_Delete"));
        conn().call(QStringLiteral("PharmaIncomeSummary_Load"), {QStringLiteral("12/12/2026"), QStringLiteral("12/12/2026")});
        const db::Recordset rs = conn().query(QStringLiteral("SELECT COALESCE(SUM(Quantity), 0), COALESCE(SUM(Amount), 0), COALESCE(SUM(Discount), 0), "
                                                             "COALESCE(SUM(NetAmount), 0) FROM tbPharmaIncomeSummary WHERE Section = 'OPD' AND ItemID = ?"),
                                             {QString::fromLatin1(item)});
        return std::vector<Currency>{Currency::fromVariant(rs.rows()[0][0]), Currency::fromVariant(rs.rows()[0][1]),
                                     Currency::fromVariant(rs.rows()[0][2]), Currency::fromVariant(rs.rows()[0][3])};
    };
    std::vector<Sums> before;
    // Snapshots of every report and of the work table come before the slip is posted.
    for (const Code& k : codes) before.push_back(sums(k));
    const std::vector<Currency> tableBefore = workTable();

    // The employee window writes its lines with PostOrReturn 0, the out-patient window with 1.
    const QString slip = charge(c.visit, c.hospNum, c.account, item, c.units, c.amount, c.discount, c.billedApart, *c.account ? 0 : 1);
    ASSERT_FALSE(slip.isEmpty());
    if (c.back) {
        // The credit is posted as an out-patient's, in the OPD room, against the slip just
        // charged.
        const ReturnPostResult r = credit(*c.back, true, {c.visit, c.hospNum, "OPD"}, slip, item, c.backUnits, "NOT USED");
        ASSERT_TRUE(r.posted);
        // The credit's total must equal the case's Returns, for example 38.50 for one unit of the
        // employee's two.
        ASSERT_EQ(r.total.toString(), Currency::fromString(QString::fromLatin1(c.returns)).toString());
    }
    const auto money = [](const char* text) { return Currency::fromString(QString::fromLatin1(text)).toString(); };
    const Sums expected{{"Quantity", Currency::fromDouble(c.qty)}, {"Charges", Currency::fromString(QString::fromLatin1(c.charges))},
                        {"Returns", Currency::fromString(QString::fromLatin1(c.returns))},
                        {"Discount", Currency::fromString(QString::fromLatin1(c.shownDiscount))},
                        {"Net", Currency::fromString(QString::fromLatin1(c.net))}};
    // The shelf reports leave a correction out: the line as charged.
    Sums shelf = expected;
    // A correction moves no stock, so shelf reports see the line as charged: all units, no
    // returns, and Net as charges less discount. For EmployeeCorrectedInFull that is 1, 55.00, 0,
    // 16.50 and 38.50.
    if (c.back == ReturnMode::Adjustment)
        shelf = {{"Quantity", Currency::fromDouble(c.units)}, {"Charges", expected.at("Charges")}, {"Returns", Currency()},
                 {"Discount", expected.at("Discount")}, {"Net", expected.at("Charges") - expected.at("Discount")}};
    for (size_t i = 0; i < codes.size(); ++i) {
        const Code& k = codes[i];
        const Sums after = sums(k);
        // Only the columns the report had before are compared, and each must move by the amount
        // its category expects.
        for (const auto& [column, was] : before[i]) {
            SCOPED_TRACE(std::to_string(k.code) + ' ' + k.request.keys().join(u',').toStdString() + ' ' + column);
            const Currency moved = after.at(column) - was;
            // In-patient and cash reports expect a move of zero.
            const Currency want = k.reads == Code::OutPatients ? expected.at(column)
                                  : k.reads == Code::Shelf     ? shelf.at(column)
                                                               : Currency();
            // Compared as Currency text, so 38.5 and 38.50 agree.
            EXPECT_EQ(moved.toString(), want.toString());
        }
    }
    // The work table's out-patient rows of the item: Qty, Amount (charges less credits), Discount, Net.
    {
        const std::vector<Currency> table = workTable();
        // The work table's quantity moves by the units still owed: 1 for EmployeeHalfGivenBack, 0
        // for a line given back in full.
        EXPECT_EQ((table[0] - tableBefore[0]).toString(), Currency::fromDouble(c.qty).toString());
        // The work table's Amount is charges less credits: for EmployeeHalfGivenBack, 110.00 -
        // 38.50 = 71.50.
        EXPECT_EQ((table[1] - tableBefore[1]).toString(),
                  (Currency::fromString(QString::fromLatin1(c.charges)) - Currency::fromString(QString::fromLatin1(c.returns))).toString());
        EXPECT_EQ((table[2] - tableBefore[2]).toString(), money(c.shownDiscount));
        EXPECT_EQ((table[3] - tableBefore[3]).toString(), money(c.net));
    }
    EXPECT_EQ(messages->boxes().size(), 0u) << messages->texts().join(u'|').toStdString();
}

// Each instance is named by its case, so a failure reads as, for example, .../EmployeeKept.
INSTANTIATE_TEST_SUITE_P(Reports, BilledApartCases, ::testing::ValuesIn(kBilledApartCases),
                         [](const ::testing::TestParamInfo<BilledApartCase>& info) { return std::string(info.param.name); });

// The List of Corrected Items (its dialog passes the pharmacy's credits, "PC") lists an item's corrections
// of the period, each marked as a correction, beside the returns it listed before.
TEST_F(CorrectionsTest, TheListOfCorrectedItemsListsCorrectionsBesideReturns) {
    struct Listed {
        std::set<std::pair<QString, QString>> returns, corrections;  // item and slip
        Currency total;
        QString printed;
    };
    // Opens report 95 for one item, or for every item when the ID is empty, and sorts its rows by
    // Trans: "Adjusted" rows are corrections, all others returns, keyed by item and slip.
    const auto list = [&](const char* item) {
        QVariantMap request = demoRequest();
        request.insert(QStringLiteral("ItemID"), QString::fromLatin1(item));
        Listed l;
        open(95, request, [&](ReportObject& r) {
            const db::Recordset& rs = r.data();
            for (int i = 0; i < rs.RecordCount(); ++i) {
                const std::pair<QString, QString> key{rs.at(i, QStringLiteral("ItemID")).toString(), rs.at(i, QStringLiteral("RefNum")).toString()};
                (rs.at(i, QStringLiteral("Trans")).toString() == QStringLiteral("Adjusted") ? l.corrections : l.returns).insert(key);
                // Returns of both kinds add into one total, so the two corrections raise it by
                // 3.50 + 13.50 = 17.
                l.total += Currency::fromVariant(rs.at(i, QStringLiteral("Returns")));
            }
            // Every page's texts are joined, so the checks below see all printed lines.
            for (int page = 0; page < r.pageCount(); ++page) l.printed += r.pageTexts(page).join(u'|');
        });
        return l;
    };
    const Listed before = list("");
    ASSERT_FALSE(before.returns.empty());
    // The demo period holds returns but no corrections, so afterwards the only corrections listed
    // are the two posted here.
    EXPECT_TRUE(before.corrections.empty());
    correctBoth();
    const Listed after = list("");
    // The returns listed before stay exactly the same: the corrections are added beside them, not
    // in their place.
    EXPECT_EQ(after.returns, before.returns);
    const std::set<std::pair<QString, QString>> corrected{{QStringLiteral("20001"), outSlip}, {QStringLiteral("10001"), QStringLiteral("CS000017")}};
    EXPECT_EQ(after.corrections, corrected);
    EXPECT_EQ((after.total - before.total).toString(), QStringLiteral("17"));
    // "Correction" must appear twice in the printed text, once for each corrected line.
    EXPECT_EQ(after.printed.count(QStringLiteral("Correction")), 2) << after.printed.toStdString();
    EXPECT_TRUE(after.printed.contains(QStringLiteral("13.50"))) << after.printed.toStdString();
    // One item's list holds that item's correction alone.
    const Listed syringes = list("20001");
    // With the item ID set, the in-patient paracetamol's correction drops out.
    EXPECT_EQ(syringes.corrections, (std::set<std::pair<QString, QString>>{{QStringLiteral("20001"), outSlip}}));
}

// OPD Daily Income takes a correction off the day it was made: a slip charged on the 11th and corrected
// on the 12th leaves the 11th as it was and comes off the 12th, where it is listed under its slip.
TEST_F(CorrectionsTest, OpdDailyIncomeTakesACorrectionOffTheDayItWasMade) {
    // Moves both clocks to 15:00 of the given December day, so the next posting falls on that day.
    const auto at = [](int day) {
        const QDateTime when(QDate(2026, 12, day), QTime(15, 0));
        db::setServerClock([when] { return when; });
        setWorkstationClock([when] { return when; });
    };
    struct Day {
        Currency net, returns;
        std::vector<QString> creditedSlips;  // the slips of its credit lines
    };
    // Sums OPD Daily Income (code 5) for one report date, and lists the slips of its lines with a
    // negative Net.
    const auto day = [&](int d) {
        QVariantMap request = demoRequest();
        request.insert(QStringLiteral("ReportDate"), QDate(2026, 12, d));
        Day out;
        open(5, request, [&](ReportObject& r) {
            const db::Recordset& rs = r.data();
            for (int i = 0; i < rs.RecordCount(); ++i) {
                out.net += Currency::fromVariant(rs.at(i, QStringLiteral("Net")));
                out.returns += Currency::fromVariant(rs.at(i, QStringLiteral("Returns")));
                if (rs.at(i, QStringLiteral("Net")).toDouble() < 0) out.creditedSlips.push_back(rs.at(i, QStringLiteral("RefNum")).toString());
            }
        });
        return out;
    };
    // Both days are read before anything is posted.
    const Day eleventh = day(11), twelfth = day(12);
    at(11);
    const QString slip = chargeSyringes();
    ASSERT_FALSE(slip.isEmpty());
    // Charged on the 11th: three syringes for 40.50 raise that day's Net.
    EXPECT_EQ((day(11).net - eleventh.net).toString(), QStringLiteral("40.5"));
    at(12);
    // Corrected on the 12th, by one unit.
    ASSERT_TRUE(correct(true, slip, "20001").posted);

    const Day after11 = day(11), after12 = day(12);
    // The 11th keeps its 40.50 and gains no returns.
    EXPECT_EQ((after11.net - eleventh.net).toString(), QStringLiteral("40.5"));
    EXPECT_EQ((after11.returns - eleventh.returns).toString(), QStringLiteral("0"));
    // The 12th loses 13.50 and counts it among its returns.
    EXPECT_EQ((after12.net - twelfth.net).toString(), QStringLiteral("-13.5"));
    EXPECT_EQ((after12.returns - twelfth.returns).toString(), QStringLiteral("13.5"));
    // Counted with std::count, so a slip listed twice on one day fails as surely as one not
    // listed.
    EXPECT_EQ(std::count(after12.creditedSlips.begin(), after12.creditedSlips.end(), slip), 1);
    EXPECT_EQ(std::count(after11.creditedSlips.begin(), after11.creditedSlips.end(), slip), 0);
}
