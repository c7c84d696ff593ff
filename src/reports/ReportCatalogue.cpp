/*
 * Maps report codes to report files and to the values their parameters receive, and wires each
 * code into the report window. build() produces one fixed entry per code, listing candidate files
 * whose parameters each name a value source. A file is picked per request through the entry's
 * chooser, and catalogueValue turns each source into a value from the request, the session globals
 * or the company settings. A request is a QVariantMap keyed by frmView property names: openReport
 * copies it onto the single frmView through applyRequest, and each registered opener reads it back
 * through requestOf. The static extras() map carries the two keys that are not window properties
 * between those steps.
 */
#include "reports/ReportCatalogue.h"
#include "common/Helpers.h"
#include "common/clsPharmaSwitches.h"
#include "common/mdlMain.h"
#include "platform/AppError.h"
#include "platform/Vb.h"
#include "platform/WindowRegistry.h"
#include "platform/db/Connection.h"
#include "platform/report/ReportViewer.h"
#include "printing/frmView.h"
#include <QDate>
#include <map>

namespace rv {

namespace {

using T = CatalogueType;
using Params = std::vector<CatalogueParam>;

// Builds a text parameter: lit is the parameter name in the report, and src is the value source
// that catalogueValue decodes.
CatalogueParam txt(const char* lit, const char* src) { return {QString::fromLatin1(lit), QString::fromLatin1(src), T::Text}; }
CatalogueParam typed(const char* lit, const char* src, T t) { return {QString::fromLatin1(lit), QString::fromLatin1(src), t}; }

// Concatenates in order and keeps duplicates; a file's list order is the order in which
// resolveReport and the openers produce values.
Params operator+(Params a, const Params& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The hospital pair; the rows that the cash-information object fed get the same values (its values were
// never loaded, so those reports printed no hospital).
const Params HP{txt("HOSPITALNAME", "HN"), txt("HOSPITALADDRESS", "HA")};
// Both dates come unchanged from the request's StartDate and EndDate strings; STRRANGE differs
// only in the parameter names.
const Params RANGE{txt("@STARTDATE", "SD"), txt("@ENDDATE", "ED")};
const Params STRRANGE{txt("@STRSTARTDATE", "SD"), txt("@STRENDDATE", "ED")};
// Gives five parameters: @STRSTARTDATE, @STRENDDATE, @LOCATIONID with the literal 20, then the
// hospital name and address; MONTHLY_SHIFT adds @STRSHIFT after the dates.
const Params MONTHLY = STRRANGE + Params{txt("@LOCATIONID", "=20")} + HP;
const Params MONTHLY_SHIFT = STRRANGE + Params{txt("@STRSHIFT", "p:Shift"), txt("@LOCATIONID", "=20")} + HP;
// Mixes names: the start date goes to @STARTDATE and the end date to @STRENDDATE.
const Params NORMAL_OPD = Params{txt("@STARTDATE", "SD"), txt("@STRENDDATE", "ED"), txt("@LOCATIONID", "=20")} + HP;
// The daily in-patient and out-patient sets differ only in the date parameter's name; both take
// the session's location, not a literal.
const Params DAILY_IN = Params{txt("@STRREPORTDATE", "RD"), txt("@LOCATIONID", "g:gLocationID")} + HP;
const Params DAILY_OUT = Params{txt("@STRTRANSDATE", "RD"), txt("@LOCATIONID", "g:gLocationID")} + HP;
const Params SHIFT_IN = Params{txt("@STRREPORTDATE", "RD"), txt("@LOCATIONID", "g:gLocationID"), txt("@STRSHIFT", "p:Shift")} + HP;
const Params SHIFT_OUT = Params{txt("@STRTRANSDATE", "RD"), txt("@LOCATIONID", "g:gLocationID"), txt("@STRSHIFT", "p:Shift")} + HP;
// @LOCATIONID here comes from the LOC17 source, which depends on the request's Checked flag.
const Params DISTRIBUTION = STRRANGE + Params{txt("@STRITEMID", "p:DrugCode"), txt("DRUGNAME", "p:DrugName"),
                                              txt("ONHAND", "p:OnHand"), txt("@LOCATIONID", "LOC17")} + HP;
// These four are converted to double; PostedByIndividualOP below takes only the first three.
const Params POSTED_TOTALS{typed("TOTALPOSTED", "p:TotalPosted", T::Double), typed("TOTALRETURNED", "p:TotalReturned", T::Double),
                           typed("TOTALDISCOUNT", "p:TotalDiscount", T::Double), typed("TOTALADJUSTED", "p:TotalAdjusted", T::Double)};
// A source of a bare "=" yields an empty string, because the text after the sign is empty.
const Params ASSESS_SLIP{txt("NAME", "p:PatientName"), txt("ADMNUM", "p:AdmNum"), txt("HOSPNUM", "p:HospNum"), txt("ROOM", "="),
                         txt("ENCODER", "g:gEmployeeName"), txt("ISSUEDBY", "="), txt("TRANSTYPE", "="),
                         txt("INPUTUSERID", "g:gEmployeeCode"), txt("REFNUM", "p:vlRefnum"), txt("HOSPITALNAME", "HN"),
                         txt("HOSPITALADDRESS", "HA"), txt("DOCTOR", "p:Doctor")};

// Calls one getter on the session's pharmacy switch object when it is called, so the choosers and
// exportFlagOf always see the current setting.
bool switchOn(bool (clsPharmaSwitches::*f)() const) {
    return (mdlMain.gPharmaSwitches.get().*f)();
}
bool cashByDispenser() { return switchOn(&clsPharmaSwitches::EnableDailyIncomeCashSalesByDispenser); }
bool cashStandAlone() { return switchOn(&clsPharmaSwitches::PharmacyCashStandAlone); }
bool brantle() { return switchOn(&clsPharmaSwitches::IsBrantleHospital); }

// Holds one catalogue line before conversion; choose returns an index into files and is left empty
// for the single-file rows.
struct Row {
    int code;
    const char* opener;
    const char* caption;
    std::vector<CatalogueFile> files;
    CatalogueShape shape;
    std::function<int(const QVariantMap&)> choose = {};
};

CatalogueFile F(const char* file, Params p) { return {QString::fromLatin1(file), std::move(p)}; }

// Turns the row table into entries and sets the per-code flags. Codes are unique (there is no 49),
// but openers are not: codes 9 and 19 both use OpenPostedByIndividual, and 88 and 89 share
// OpenDrugSpeed.
std::vector<CatalogueEntry> build() {
    using S = CatalogueShape;
    // Reads DispenserCode as text; an absent key gives an empty string, which the choosers below
    // treat the same as no dispenser.
    const auto dispenser = [](const QVariantMap& r) { return r.value(QStringLiteral("DispenserCode")).toString(); };
    const std::vector<Row> rows = {
        {1, "OpenAdmissionList", "Admission List Report", {F("AdmissionList.rpt", HP)}, S::C},
        {2, "OpenDailyDischarge", "Discharge List Report",
         {F("DailyDischarge.rpt", Params{txt("DCRDATE", "RD"), txt("@STRDCRDATE", "RD")} + HP)}, S::C},
        {3, "OpenListUnitDose", "Unit Dose Report", {F("ListUnitDose.rpt", HP)}, S::C},
        {4, "OpenIncomeReport", "Daily Income Report", {F("IncomeReport.rpt", DAILY_IN)}, S::A},
        {5, "OpenIncomeReportOPD", "Daily Income Report (OPD)", {F("IncomeReportOPD.rpt", DAILY_OUT)}, S::A},
        {6, "OpenIncomeSummary", "Income Summary Report",
         {F("IncomeStmt.rpt", Params{txt("STARTDATE", "SD"), txt("ENDDATE", "ED")} + HP),
          F("IncomeSummaryNew.rpt", Params{txt("STARTDATE", "SD"), txt("ENDDATE", "ED")} + HP),
          F("IncomeSummary.rpt", Params{txt("STARTDATE", "SD"), txt("ENDDATE", "ED")} + HP)},
         S::A,
         [](const QVariantMap& r) {
             // Gives file 0 for one client code; otherwise ReportType 1 picks IncomeSummaryNew and
             // any other value picks IncomeSummary.
             if (mdlMain.gClientCode == u"XEB") return 0;
             return r.value(QStringLiteral("ReportType")).toInt() == 1 ? 1 : 2;
         }},
        {7, "OpenDistributionReport", "Drug Distribution Report",
         {F("DistributionReport.rpt", DISTRIBUTION),
          F("DrugConsumptionReportWUF.rpt", Params{txt("@ITEMID", "p:DrugCode"), txt("@STARTDATE", "SD"), txt("@ENDDATE", "ED")} + HP)},
         S::C,
         [](const QVariantMap&) { return mdlMain.gClientCode == u"KELSY" || mdlMain.gClientCode == u"XEB" ? 0 : 1; }},
        {8, "OpenCashDailyIncome", "Cash Daily Income Report",
         {F("CashDailyIncome.rpt", Params{txt("@STRREPORTDATE", "RD")} + HP)}, S::A},
        {9, "OpenPostedByIndividual", "List of Posted Medicines (In-Patient)",
         {F("PostedByIndividual.rpt", Params{txt("@STRIDNUM", "p:AdmNum")} + POSTED_TOTALS + HP)}, S::C},
        {10, "OpenPostedByIndividualOP", "List of Posted Medicines (Out-Patient)",
         {F("PostedByIndividualOP.rpt", Params{txt("@STRIDNUM", "p:AdmNum"), POSTED_TOTALS[0], POSTED_TOTALS[1], POSTED_TOTALS[2]} + HP)},
         S::C},
        {11, "OpenPostedByDispenser", "List of Posted Medicines by Dispenser",
         {F("PostedByDispenser.rpt", Params{txt("@STRDISPENSERCODE", "p:DispenserCode"), txt("@STRTRANSDATE", "RD")} + HP +
                                         Params{txt("@SHIFT", "p:Shift")})},
         S::C},
        {12, "OpenIncomeReportOPDXEB", "Daily Income Report (XEB)",
         {F("IncomeReportOPDXEB.rpt", Params{txt("@STRTRANSDATE", "RD")} + HP)}, S::C},
        {13, "OpenIncomeReportOPDSis", "Daily Income Report (Sister's Medicines)",
         {F("IncomeReportOPDSis.rpt", Params{txt("@STRTRANSDATE", "RD")} + HP)}, S::C},
        {14, "OpenForDischarge", "Patients for Discharge", {F("ForDischarge.rpt", Params{txt("@DATETODAY", "RD")} + HP)}, S::C},
        {15, "OpenORPrint", "Official Receipt",
         {F("ORPrint.rpt", {txt("@STRUSERID", "p:EmployeeNumber"), txt("REMARKS", "ORREMARKS"), txt("POSITION", "g:gPosition")})},
         S::C},
        {16, "OpenPharmacyMedicationProfile", "Medication Profile",
         {F("PharmacyMedicationProfile.rpt",
            Params{txt("@IDNUM", "p:AdmNum"), txt("PATIENTNAME", "p:PatientName"), txt("DOCTOR", "p:Doctor"), txt("IDNUM", "p:AdmNum"),
                   txt("ROOM", "p:Room"), txt("HOSPNUM", "p:HospNum"), txt("STATION", "p:Station"), txt("AGE", "p:Age"),
                   txt("SEX", "p:Sex")} + HP)},
         S::C},
        {17, "OpenPatientsWithDischargeNotice", "Patients with Discharge Notice",
         {F("PatientsWithDischargeNotice.rpt", Params{txt("@DEPARTMENTID", "=PH")} + HP)}, S::C},
        {18, "OpenVerification", "Verification Reference Number",
         {F("Verification.rpt", {txt("@REFNUM", "p:vlRefnum"), txt("HOSPADD", "HN")})}, S::C},
        {19, "OpenPostedByIndividual", "List of Posted Medicines (In-Patient)",
         {F("PostedByIndividual.rpt", Params{txt("@STRIDNUM", "p:AdmNum")} + POSTED_TOTALS + HP)}, S::C},
        {20, "OpenDrugDistributionReportUser", "Distribution Report",
         {F("DrugDistributionReport_User.rpt", Params{txt("@USERID", "p:DispenserCode")} + HP +
                                                   Params{txt("@SHIFT", "p:Shift"), txt("@STRSTARTDATE", "SD"), txt("@STRENDDATE", "ED")})},
         S::C},
        {21, "OpenDistributionReportAll", "Distribution Report ALL",
         {F("DistributionReportAll.rpt", STRRANGE + Params{txt("@LOCATIONID", "=20")} + HP)}, S::C},
        {22, "OpenDistributionReportLogbook", "Drug Distribution Report", {F("DistributionReportLogbook.rpt", DISTRIBUTION)}, S::C},
        {23, "OpenIncomeReportPerCompany", "Daily Income Report",
         {F("IncomeReport_PerCompany.rpt", {txt("@STRTRANSDATE", "RD")})}, S::C},
        {24, "OpenIncomeReportOPDPerCompany", "Daily Income Report (OPD)",
         {F("IncomeReportOPD_PerCompany.rpt", {txt("@STRTRANSDATE", "RD")})}, S::C},
        {25, "OpenReportDrugConsumptionPerMonthDoctor", "Doctors Patient Consumption Report",
         {F("ReportDrugConsumptionPerMonthDoctor.rpt", RANGE + HP)}, S::C},
        {26, "OpenReportDoctorPatientConfinement", "Doctors Patient Confinement Report",
         {F("ReportDoctorPatientConfinement.rpt", RANGE + HP)}, S::C},
        {27, "OpenIncomeReportSumm", "Daily Income Report (Summarized)", {F("IncomeReportSumm.rpt", DAILY_IN)}, S::A},
        {28, "OpenIncomeReportOPDSumm", "Out Patient Daily Income Report (Summarized)",
         {F("IncomeReportOPDSumm.rpt", DAILY_OUT)}, S::A},
        {29, "OpenCashDailySales", "Pharmacy Cash Sales Income Report",
         {F("CashDailySales.rpt", RANGE + HP + Params{txt("@DISPENSERCODE", "p:DispenserCode")}),
          F("CashDailySalesSI.rpt", RANGE + HP + Params{txt("@DISPENSERCODE", "p:DispenserCode")}),
          F("CashDailySalesDispenserSI.rpt", RANGE + HP + Params{txt("@DISPENSERCODE", "p:DispenserCode")})},
         S::A,
         [dispenser](const QVariantMap& r) {
             // Without the dispenser cash-income switch the first file is used. With it, an empty
             // DispenserCode selects CashDailySalesSI and a non-empty one
             // CashDailySalesDispenserSI.
             if (!cashByDispenser()) return 0;
             return dispenser(r).isEmpty() ? 1 : 2;
         }},
        {30, "OpenCashDailyIncomeUserId", "Pharmacy Cash Sales Income Report",
         {F("Cashdailyincomeuserid.rpt", {txt("ReportDate", "RD"), txt("UserName", "g:gEmployeeName")})}, S::A},
        {31, "OpenMonthlyCashReport", "Monthly Income Report Summary",
         {F("MonthlyCashReport.rpt", Params{txt("@StartDate", "SD"), txt("@EndDate", "ED")} + HP)}, S::A},
        {32, "OpenCensusByStationWithAge", "Census By Station",
         {F("CensusByStationWithAge.rpt", Params{typed("@REPORTDATE", "SDDATE", T::Date), txt("@STATIONID", "p:Station")} + HP)},
         S::C},
        {33, "OpenReportCashPharmacyWithDiscount", "Cash Pharmacy Discount",
         {F("ReportCashPharmacyWithDiscount.rpt", {txt("@StartDate", "SD"), txt("@EndDate", "ED")})}, S::C},
        {34, "OpenIncomeReportShift", "Daily Income Report Per Shift", {F("IncomeReportShift.rpt", SHIFT_IN)}, S::A},
        {35, "OpenIncomeReportSummShift", "Daily Income Report Per Shift (Summarized)",
         {F("IncomeReportSummShift.rpt", SHIFT_IN)}, S::A},
        {36, "OpenIncomeReportOPDShift", "Daily Income Report Per Shift (OPD)", {F("IncomeReportOPDShift.rpt", SHIFT_OUT)}, S::A},
        {37, "OpenIncomeReportOPDSummShift", "Out Patient Daily Income Report Per Shift (Summarized)",
         {F("IncomeReportOPDSummShift.rpt", SHIFT_OUT)}, S::A},
        {38, "OpenCashDailySalesShift", "Pharmacy Cash Sales Income Report Per Shift",
         {F("CashDailySalesShift.rpt", RANGE + Params{txt("@STRSHIFT", "p:Shift")} + HP + Params{txt("@DISPENSERCODE", "p:DispenserCode")}),
          F("CashDailySalesShiftSI.rpt", RANGE + Params{txt("@STRSHIFT", "p:Shift")} + HP + Params{txt("@DISPENSERCODE", "p:DispenserCode")}),
          F("CashDailySalesShiftDispenserSI.rpt",
            RANGE + Params{txt("@STRSHIFT", "p:Shift")} + HP + Params{txt("@DISPENSERCODE", "p:DispenserCode")})},
         S::A,
         [dispenser](const QVariantMap& r) {
             // Makes the same choice as code 29, but the stand-alone cash switch governs it.
             if (!cashStandAlone()) return 0;
             return dispenser(r).isEmpty() ? 1 : 2;
         }},
        {39, "OpenReportOutPatientMonthlyDetailed", "Monthly Income Report Summary (Out-Patient)",
         {F("ReportOutPatientMonthlyDetailed.rpt", MONTHLY)}, S::A},
        {40, "OpenReportOutPatientMonthlyDetailedShift", "Monthly Income Report Summary (In-Patient)",
         {F("ReportOutPatientMonthlyDetailedShift.rpt", MONTHLY_SHIFT)}, S::A},
        {41, "OpenReportOutPatientMonthlySummary", "Monthly Income Report Summary (Out-Patient)",
         {F("ReportOutPatientMonthlySummary.rpt", MONTHLY)}, S::A},
        {42, "OpenReportOutPatientMonthlySummaryShift", "Monthly Income Report Summary (In-Patient)",
         {F("ReportOutPatientMonthlySummaryShift.rpt", MONTHLY_SHIFT)}, S::A},
        {43, "OpenMonthlyInPatientIncomeReportDetailed", "Monthly Income Report Summary (In-Patient)",
         {F("MonthlyInPatientIncomeReportDetailed.rpt", MONTHLY)}, S::B},
        {44, "OpenMonthlyInPatientIncomeReportDetailedShift", "Monthly Income Report Summary (In-Patient)",
         {F("MonthlyInPatientIncomeReportDetailedShift.rpt", MONTHLY_SHIFT)}, S::B},
        {45, "OpenMonthlyInPatientIncomeReportSummary", "Monthly Income Report Summary (In-Patient)",
         {F("MonthlyInPatientIncomeReportSummary.rpt", MONTHLY)}, S::B},
        {46, "OpenMonthlyInPatientIncomeReportSummaryShift", "Monthly Income Report Summary (In-Patient)",
         {F("MonthlyInPatientIncomeReportSummaryShift.rpt", MONTHLY_SHIFT)}, S::B},
        {47, "OpenDailyPrescriptionCensus", "Daily Prescription Census",
         {F("DailyPrescriptionCensus.rpt", RANGE + HP + Params{txt("PREPAREDBY", "g:gEmployeeName")})}, S::C},
        {48, "OpenCashDailySalesSummary", "Pharmacy Cash Sales Income Report (Summary)",
         {F("CashDailySalesSummary.rpt", RANGE + HP + Params{txt("@DISPENSERCODE", "p:DispenserCode"), txt("@STRSHIFT", "p:Shift")}),
          F("CashDailySalesSummarySI.rpt", RANGE + HP + Params{txt("@DISPENSERCODE", "p:DispenserCode"), txt("@STRSHIFT", "p:Shift")}),
          F("CashDailySalesSummaryShiftSI.rpt",
            RANGE + HP + Params{txt("@DISPENSERCODE", "p:DispenserCode"), txt("@STRSHIFT", "p:Shift")}),
          F("CashDailySalesSummaryDispenserSI.rpt",
            RANGE + HP + Params{txt("@DISPENSERCODE", "p:DispenserCode"), txt("@STRSHIFT", "p:Shift")})},
         S::A,
         [dispenser](const QVariantMap& r) {
             // Chooses among four files: 0 without stand-alone cash, 3 whenever a dispenser is
             // given, otherwise 1 with no shift and 2 with one. Example: stand-alone, empty
             // dispenser and Shift filled select CashDailySalesSummaryShiftSI.
             if (!cashStandAlone()) return 0;
             if (!dispenser(r).isEmpty()) return 3;
             return r.value(QStringLiteral("Shift")).toString().isEmpty() ? 1 : 2;
         }},
        {50, "OpenCashdailySalesNormal", "Pharmacy Cash Sales Income Report",
         {F("CashdailySales_Normal.rpt", Params{txt("@STARTDATE", "SD"), txt("@REPORTENDDATE", "ED")} + HP)}, S::A},
        {51, "OpenCashDailySalesSummaryNormal", "Pharmacy Cash Sales Income Report (Summary)",
         {F("CashDailySalesSummary_Normal.rpt", Params{txt("@STARTDATE", "SD"), txt("@REPORTENDDATE", "ED")} + HP)}, S::A},
        {52, "OpenReportOutPatientMonthlySummaryNormal", "Monthly Income Report Summary (Out-Patient)",
         {F("ReportOutPatientMonthlySummary_Normal.rpt", NORMAL_OPD)}, S::A},
        {53, "OpenReportOutPatientMonthlyDetailedNormal", "Monthly Income Report Summary (Out-Patient)",
         {F("ReportOutPatientMonthlyDetailed_Normal.rpt", NORMAL_OPD)}, S::A},
        {54, "OpenMonthlyInPatientIncomeReportDetailedNormal", "Monthly Income Report Detailed (In-Patient)",
         {F("MonthlyInPatientIncomeReportDetailed_Normal.rpt", MONTHLY)}, S::A},
        {55, "OpenMonthlyInPatientIncomeReportSummaryNormal", "Monthly Income Report Summary (In-Patient)",
         {F("MonthlyInPatientIncomeReportSummary_Normal.rpt", MONTHLY)}, S::A},
        {56, "OpenCreditMemoCommunication", "Communication",
         {F("CreditMemoCommunication.rpt", Params{typed("@TYPE", "p:CommunicationType", T::Int16), txt("@SEARCH", "="),
                                                  txt("@STARTDATE", "RD"), txt("@ENDDATE", "RD")} +
                                               HP + Params{txt("TITLE", "p:CommunicationTitle")})},
         S::C},
        {57, "OpenCreditMemo", "Communication", {F("CreditMemo.rpt", Params{txt("@CREDITMEMO", "t:CreditMemo")} + HP)}, S::C},
        {58, "OpenPharmaPHICReport", "PHIC List of Available Medicines", {F("PharmaPHICReport.rpt", HP)}, S::C},
        {59, "OpenCardDiscountReport", "Card Transactions",
         {F("CardDiscountReport.rpt", RANGE + Params{txt("@CARDNUM", "p:CardNum"), txt("@CARDTYPEID", "p:CardTypeID")} + HP +
                                          Params{txt("USER", "g:gEmployeeName")})},
         S::C},
        {60, "OpenStatementAccountListing", "Statement Of Account Listing",
         {F("StatementAccountListing.rpt", {txt("@STARTDATE", "RD"), txt("@ENDDATE", "RD")})}, S::C},
        {61, "OpenIncomeStmt", "Income Summary Report",
         {F("IncomeStmt.rpt", Params{txt("STARTDATE", "SD"), txt("ENDDATE", "ED")} + HP)}, S::C},
        {62, "OpenPharmaSCReport", "Senior Citizen Logbook (Cash Transactions)", {F("Pharma_SCReport.rpt", RANGE + HP)}, S::C},
        {63, "OpenAntibioticMonitoringReport", "Antibiotic Monitoring Report",
         {F("AntibioticMonitoringReport.rpt", RANGE + HP)}, S::C},
        {64, "OpenIncomeReportShiftOut", "Daily Income Report Per Shift", {F("IncomeReportShiftOut.rpt", SHIFT_IN)}, S::A},
        {65, "OpenSummarySalesLog", "Summary of IPD/OPD/Sales", {F("SummarySalesLog.rpt", RANGE + HP)}, S::C},
        {66, "OpenReportConsumptionIssuancePharma", "CMB/Pharmacy Issuance",
         {F("ReportConsumptionIssuance_Pharma.rpt", HP + RANGE)}, S::C},
        {67, "OpenReportPharmacyTotalDailyOutputPharma", "CMB/Pharmacy Total Daily Output",
         {F("ReportPharmacyTotalDailyOutput_Pharma.rpt", HP + RANGE)}, S::C},
        {68, "OpenPharmaIncomeReportBEXTAL", "Pharmacy Income Report",
         {F("PharmaIncomeReport_BEXTAL.rpt", HP + RANGE + Params{typed("@INOROUT", "p:IN_OR_OUT", T::Int16)})}, S::C},
        {69, "OpenListOfMonthlyReturnedItems", "Summary of Returned Medicines",
         {F("ListOfMonthlyReturnedItems.rpt", HP + RANGE + Params{txt("@LOCATIONID", "=20")})}, S::C},
        {70, "OpenFirstDoseIssuancesReport", "First Dose Issuances Report", {F("FirstDoseIssuancesReport.rpt", HP + RANGE)}, S::C},
        {71, "OpenReportPackageRequest", "Package Request",
         {F("ReportPackageRequest.rpt", HP + Params{txt("@REVENUEID", "=PH")} + RANGE)}, S::C},
        {72, "OpenPackageRequestChargeSlip", "Package Request",
         {F("PackageRequestChargeslip.rpt", HP + Params{txt("@CHARGESLIP", "p:Chargeslip"), txt("@REVENUEID", "=PH")})}, S::C},
        {73, "OpenDailyCreditSalesReport", "Daily Credit Sales Report",
         {F("DailyCreditSalesReport.rpt", HP + RANGE + Params{txt("@SHIFT", "p:Shift")})}, S::C},
        {74, "OpenAssessSlipPreview", "Assessment Slip",
         {F("AssessSlip_Preview.rpt", ASSESS_SLIP + Params{txt("DISCOUNTNAME", "p:DiscNameAssess")})}, S::C},
        {75, "OpenChargeSlipPreview", "Chargeslip Slip",
         {F("ChargeSlip_Preview.rpt",
            {txt("NAME", "p:PatientName"), txt("ADMNUM", "p:AdmNum"), txt("HOSPNUM", "p:HospNum"), txt("ROOM", "p:Room"),
             txt("ENCODER", "g:gEmployeeName"), txt("ISSUEDBY", "="), txt("TRANSTYPE", "=Original Copy"),
             txt("INPUTUSERID", "g:gEmployeeCode"), txt("REFNUM", "p:vlRefnum"), txt("DOCTOR", "p:Doctor"),
             txt("COMPANY", "p:Company"), txt("STATION", "p:Station"), txt("AGE", "p:Age"), txt("SEX", "p:Sex"),
             txt("HOSPITALNAME", "HN"), txt("HOSPITALADDRESS", "HA"), txt("DATEREQUEST", "NOW"), txt("PACKAGE", "p:Package")})},
         S::C},
        {76, "OpenAssessSlipReprint", "Assessment Slip", {F("AssessSlip_Reprint.rpt", ASSESS_SLIP)}, S::C},
        {77, "OpenAdmissionListDateRange", "Admission List Report", {F("AdmissionListDateRange.rpt", RANGE + HP)}, S::C},
        {78, "OpenConsumptionReport", "Consumption Report",
         {F("ConsumptionReport.rpt", Params{txt("@LOCATIONID", "=20")} + RANGE +
                                         Params{txt("@ITEMCLASSIFICATIONID", "p:ItemClassificationID")})},
         S::C},
        {79, "OpenDocPrescription", "Prescription",
         {F("DocPrescription.rpt",
            {txt("ItemName", "t:PrescriptionItemName"), txt("ItemDesc", "t:PrescriptionItemDesc"), txt("Dosage", "t:PrescriptionDosage"),
             txt("Quantity", "t:PrescriptionQuantity"), txt("PatientName", "t:PrescriptionPatientName"),
             txt("Doctor", "t:PrescriptionDoctor"), txt("isDoctor", "t:isDoctor"), txt("PTR", "t:PrescriptionPTR"),
             txt("PRC", "t:PrescriptionPRC"), txt("TIN", "t:PrescriptionTIN"), txt("S2", "t:PrescriptionSTwo")})},
         S::D},
        {80, "OpenEcartIncomeReport", "Emergency Cart Income Report",
         {F("EcartIncomeReport.rpt", Params{txt("@LOCATIONID", "g:gPHECartLocID")} + RANGE + HP +
                                        Params{txt("@PATIENTYPE", "p:PatientType")})},
         S::D},
        {81, "OpenPharmaCriticalStocks", "Critical Stocks Report", {F("PharmaCriticalStocks.rpt", {})}, S::D},
        {82, "OpenPharmaExpiringDrugs", "Expiring Drugs Report",
         {F("PharmaExpiringDrugs.rpt", {typed("@ALERT", "=0", T::Int16)})}, S::D},
        {83, "OpenFastMovingDrugs", "Fast Moving Drugs Summary",
         {F("fastmovingdrugs.rpt", STRRANGE + Params{txt("@STRLOCATIONID", "p:LocationID")})}, S::D},
        {84, "OpenFastMovingDrugsByClassification", "Fast Moving Drugs by Classification",
         {F("FastMovingDrugsByClassification.rpt", STRRANGE + Params{txt("@BYCLASSIFI", "=1")})}, S::D},
        {85, "OpenNotFastMovingDrugs", "Not Fast Moving Drugs Summary",
         {F("NotFastMovingDrugs.rpt", STRRANGE + Params{txt("@STRLOCATIONID", "p:LocationID")})}, S::D},
        {86, "OpenNotFastMovingDrugsByClassification", "Not Fast Moving Drugs by Classification",
         {F("NotFastMovingDrugsByClassification.rpt", STRRANGE + Params{txt("@BYCLASSIFI", "=1")})}, S::D},
        {87, "OpenPDEAReport", "Dangerous Drug Report",
         {F("PDEAReport.rpt", Params{txt("@ITEMID", "p:ItemID")} + RANGE + Params{txt("@LOCATIONID", "=20")})}, S::D},
        {88, "OpenDrugSpeed", "Fast Moving Drugs", {F("DrugSpeed.rpt", Params{typed("@ISFAST", "=1", T::Boolean)} + RANGE)}, S::E},
        {89, "OpenDrugSpeed", "Slow Moving Drugs", {F("DrugSpeed.rpt", Params{typed("@ISFAST", "=0", T::Boolean)} + RANGE)}, S::E},
        {90, "OpenDrugsAndMedsExpiryReport", "Drugs and Medicines Expiry Report", {F("DrugsAndMedsExpiryReport.rpt", RANGE)}, S::D},
        {91, "OpenConsumptionOfMeds", "Consumption Report",
         {F("ConsumptionofMeds.rpt", Params{txt("@CLASSIFICATIONID", "p:ItemClassificationID")} + RANGE)}, S::D},
        {92, "OpenTabulatedIncomeReportDetailed", "Tabulated Detailed Income Report Detailed",
         {F("TabulatedIncomeReportDetailed.rpt", RANGE + HP)}, S::D},
        {93, "OpenTabulatedIncomeReportSummarized", "Tabulated Summarized Income Report Summary",
         {F("TabulatedIncomeReportSummarized.rpt", RANGE + HP)}, S::D},
        {94, "OpenPostedByIndividualCash", "List of Posted Medicines (In-Patient)",
         {F("PostedByIndividual_CASH.rpt", Params{txt("@IDNUM", "p:AdmNum")} + POSTED_TOTALS + HP)}, S::C},
        {95, "OpenListOfCorrectedItems", "List of Corrected Items",
         {F("ListOfCorrectedItems.rpt", Params{txt("@REVENUEID", "=PC"), txt("@ITEMID", "p:ItemID")} + RANGE)}, S::C},
        {96, "OpenMonthlyIncomeReportPerItem", "Monthly Income Report Per Item - (In-Patient)",
         {F("MonthlyIncomeReportPerItem.rpt", MONTHLY)}, S::D},
        {97, "OpenMonthlyIncomeReportPerItemOPD", "Monthly Income Report Per Item - (Out-Patient)",
         {F("MonthlyIncomeReportPerItemOPD.rpt", MONTHLY)}, S::D},
        {98, "OpenCashDailySalesRange", "Pharmacy Cash Sales Report",
         {F("CashDailySalesRangeSI.rpt", HP + Params{txt("@STARTSI", "p:RangeStart"), txt("@ENDSI", "p:RangeEnd"),
                                                     txt("USERNAME", "g:gEmployeeName")})},
         S::Own},
        {99, "OpenCashDailySalesRange", "Pharmacy Cash Sales Report",
         {F("CashDailySalesRangeSummarySI.rpt", HP + Params{txt("@STARTSI", "p:RangeStart"), txt("@ENDSI", "p:RangeEnd"),
                                                            txt("USERNAME", "g:gEmployeeName")})},
         S::Own},
        {100, "OpenListOfRefill", "Refill List Report",
         {F("ListofRefill.rpt", {txt("@IDNUM", "p:AdmNum"), txt("@STATUS", "p:Status"), txt("@PRINTEDBY", "g:gEmployeeName")})},
         S::Own},
        {101, "OpenBarQR", "QRCode",
         {F("rptBarQR.rpt", {txt("@STRIDNUM", "p:AdmNum"), txt("@STRITEMID", "p:ItemID"), txt("@STRSWITCH", "p:SwitchBarcode")})},
         S::Own},
        {102, "PrintPrescription", "Prescription",
         {F("DocPrescription.rpt", {txt("@STRIDNUM", "p:AdmNum"), txt("@ISHOMEMEDS", "p:isHM"), txt("@DOCCODE", "p:DocCode"),
                                    txt("@REFNUM", "p:vlRefnum")})},
         S::Own},
        {103, "RePrintPrescription", "Prescription",
         {F("DocPrescriptionReprint.rpt", {txt("@STRIDNUM", "p:AdmNum"), typed("@ISHOMEMEDS", "p:isHomeMeds", T::Boolean),
                                           txt("@DOCCODE", "p:DocCode"), txt("@REFNUM", "p:vlRefnum")})},
         S::Own},
    };
    std::vector<CatalogueEntry> out;
    for (const Row& r : rows) {
        CatalogueEntry e;
        e.code = r.code;
        e.opener = QString::fromLatin1(r.opener);
        e.caption = QString::fromLatin1(r.caption);
        e.files = r.files;
        // Copied as is; an empty chooser makes chosenIndex pick file 0.
        e.chooseFile = r.choose;
        e.shape = r.shape;
        // These flags are keyed by code number, so renumbering a row must move its flag too; codes
        // 30, 31 and 33 match parameter names exactly.
        if (r.code == 30 || r.code == 31 || r.code == 33) e.match = NameMatch::Exact;
        // Code 32 matches names with the UpperOnly mode.
        if (r.code == 32) e.match = NameMatch::UpperOnly;
        // Code 79's parameter names are upper-cased when handed over, both in resolveReport and in
        // the opener.
        if (r.code == 79) e.upperLiterals = true;
        // Code 81 hands over no parameters at all, whatever its file lists.
        if (r.code == 81) e.noParameters = true;
        // These three codes hide the viewer's group tree when they open.
        if (r.code == 15 || r.code == 17 || r.code == 18) e.hideGroupTree = true;
        out.push_back(std::move(e));
    }
    return out;
}

// Formats as MM/dd/yyyy; an invalid or null date gives an empty string.
QString mdy(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("MM/dd/yyyy")) : QString(); }

// Accepts a QDate, a QDateTime (time dropped) or trimmed text parsed by vb::parseStoredDateTime;
// what unparseable text yields depends on that parser.
QDate requestDate(const QVariant& v) {
    if (v.metaType().id() == QMetaType::QDate) return v.toDate();
    if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime().date();
    return vb::parseStoredDateTime(v.toString().trimmed()).date();
}

// Resolves the g: sources from mdlMain at call time; a name missing from this list throws
// AppError, so a new g: source in the table needs a line here.
QString global(const QString& name) {
    if (name == u"gLocationID") return mdlMain.gLocationID;
    if (name == u"gPHECartLocID") return mdlMain.gPHECartLocID;
    if (name == u"gPosition") return mdlMain.gPosition;
    // The current employee, also after another employee took the session over.
    if (name == u"gEmployeeName") return mdlMain.gEmployeeName;
    if (name == u"gEmployeeCode") return mdlMain.gEmployeeCode;
    throw AppError(QStringLiteral("Unknown session value %1.").arg(name));
}

// Converts a source value to the declared type. Int16 passes through vb::Val and is narrowed to
// qint16. Boolean keeps a real bool and is otherwise true only for the text 1 or True, so the
// source =0 gives false. Date is passed through unchanged because SDDATE already yields a QDate.
QVariant asType(const QVariant& v, CatalogueType t) {
    switch (t) {
    case T::Int16: return QVariant::fromValue<qint16>(static_cast<qint16>(vb::Val(v.toString())));
    case T::Double: return v.toDouble();
    case T::Boolean: return v.metaType().id() == QMetaType::Bool ? v : QVariant(v.toString() == u"1" || v.toString() == u"True");
    case T::Date: return v;
    case T::Text: return v.toString();
    }
    return v;
}

}  // namespace

// Built once, on the first call, and kept for the program's lifetime, so the pointers
// catalogueEntry returns stay valid.
const std::vector<CatalogueEntry>& reportCatalogue() {
    static const std::vector<CatalogueEntry> table = build();
    return table;
}

// Searches linearly and returns null for an unknown code.
const CatalogueEntry* catalogueEntry(int code) {
    for (const auto& e : reportCatalogue())
        if (e.code == code) return &e;
    return nullptr;
}

// Decodes a source. It may be a fixed code (RD, SD, ED, HN, HA, LOC17, NOW, SDDATE or ORREMARKS)
// or a prefix form: =literal, p:key for the raw request value, t:key for trimmed text, or g:name
// for a session value. Anything else throws AppError. Example: =PH yields PH, and p:Shift yields
// the request's Shift; asType then converts either.
QVariant catalogueValue(const CatalogueParam& p, const QVariantMap& request) {
    const QString& s = p.source;
    QVariant v;
    // RD reformats the request's ReportDate, whatever its stored type, as MM/dd/yyyy; SD and ED
    // pass StartDate and EndDate through unformatted.
    if (s == u"RD") v = mdy(requestDate(request.value(QStringLiteral("ReportDate"))));
    else if (s == u"SD") v = request.value(QStringLiteral("StartDate")).toString();
    else if (s == u"ED") v = request.value(QStringLiteral("EndDate")).toString();
    else if (s == u"HN") v = mdlMain.gCompanyName;
    else if (s == u"HA") v = mdlMain.gCompanyAddress;
    else if (s.startsWith(u'=')) v = s.mid(1);
    else if (s.startsWith(QStringLiteral("p:"))) v = request.value(s.mid(2));
    else if (s.startsWith(QStringLiteral("t:"))) v = request.value(s.mid(2)).toString().trimmed();
    else if (s.startsWith(QStringLiteral("g:"))) v = global(s.mid(2));
    else if (s == u"LOC17") v = request.value(QStringLiteral("Checked")).toBool() ? QStringLiteral("17") : QStringLiteral("20");
    else if (s == u"NOW") v = vb::FormatDate(ServerNow(), QStringLiteral("MM/dd/yyyy hh:mm AMPM"));
    else if (s == u"SDDATE") {
        // The station prompt writes "MM/dd/yyyy"; read it as such, whatever the workstation's locale.
        const QString text = request.value(QStringLiteral("StartDate")).toString().trimmed();
        // Unlike SD, the text must parse in exactly this format; anything else, an empty value
        // included, throws instead of passing an invalid date on.
        const QDate d = QDate::fromString(text, QStringLiteral("MM/dd/yyyy"));
        if (!d.isValid()) throw AppError(QStringLiteral("Type mismatch: \"%1\" is not a date.").arg(text));
        v = d;
    } else if (s == u"ORREMARKS") {
        // The hospital's senior discount as loaded at start-up, not whatever the cash window left.
        v = request.value(QStringLiteral("Checked")).toBool()
                ? QStringLiteral("Senior Citizen Discount (") + QString::number(mdlMain.gSeniorCitizenDiscount) + QStringLiteral("%)")
                : QString();
    } else throw AppError(QStringLiteral("Unknown report value source %1.").arg(s));
    // Every source goes through asType, so a p: source of type Text turns the raw request value
    // into a string.
    return asType(v, p.type);
}

namespace {

// Uses the chooser when there is one; an index outside files falls back to 0, so a chooser
// returning 3 for a three-file entry gets the first file.
int chosenIndex(const CatalogueEntry& e, const QVariantMap& request) {
    const int i = e.chooseFile ? e.chooseFile(request) : 0;
    return i >= 0 && i < static_cast<int>(e.files.size()) ? i : 0;
}

// Offers export only for shapes A, B and C, and then only while a pharmacy switch is on; B also
// exports for one client code. Shapes D, E and Own never export.
bool exportFlagOf(const CatalogueEntry& e) {
    switch (e.shape) {
    case CatalogueShape::A:
    case CatalogueShape::C: return brantle();
    case CatalogueShape::B: return brantle() || mdlMain.gClientCode == u"XEB";
    default: return false;
    }
}

// Code 101's caption follows SwitchBarcode: B gives Barcode, and any other value gives QRCode.
QString captionOf(const CatalogueEntry& e, const QVariantMap& request) {
    if (e.code == 101)
        return request.value(QStringLiteral("SwitchBarcode")).toString() == u"B" ? QStringLiteral("Barcode") : QStringLiteral("QRCode");
    return e.caption;
}

}  // namespace

// Resolves a report without opening it. An unknown code throws AppError; otherwise the file is
// picked and every parameter value is evaluated at once, so a bad source or unknown session name
// throws here. Parameter names are upper-cased for entries with upperLiterals.
ResolvedReport resolveReport(int code, const QVariantMap& request) {
    const CatalogueEntry* e = catalogueEntry(code);
    if (!e) throw AppError(QStringLiteral("There is no report of code %1.").arg(code));
    ResolvedReport r;
    r.caption = captionOf(*e, request);
    const CatalogueFile& f = e->files[chosenIndex(*e, request)];
    r.file = f.file;
    r.exportFlag = exportFlagOf(*e);
    if (!e->noParameters)
        for (const auto& p : f.params)
            r.values.push_back({e->upperLiterals ? p.literal.toUpper() : p.literal, p.type, catalogueValue(p, request)});
    return r;
}

// The report window's properties, by name.
namespace {
// Pairs a request key with the frmView member that stores it; the four tables below drive both
// requestOf and applyRequest, so a new window property needs one entry here.
template <class V>
struct Prop {
    const char* name;
    V frmView::*member;
};
const Prop<QString> kText[] = {
    {"StartDate", &frmView::StartDate}, {"EndDate", &frmView::EndDate}, {"RangeStart", &frmView::RangeStart},
    {"RangeEnd", &frmView::RangeEnd}, {"Shift", &frmView::Shift}, {"DispenserCode", &frmView::DispenserCode},
    {"LocationID", &frmView::LocationID}, {"ItemClassificationID", &frmView::ItemClassificationID}, {"ItemID", &frmView::ItemID},
    {"ItemName", &frmView::ItemName}, {"DrugCode", &frmView::DrugCode}, {"DrugName", &frmView::DrugName},
    {"OnHand", &frmView::OnHand}, {"PatientType", &frmView::PatientType}, {"CardTypeID", &frmView::CardTypeID},
    {"CardNum", &frmView::CardNum}, {"Station", &frmView::Station}, {"CreditMemo", &frmView::CreditMemo},
    {"Chargeslip", &frmView::Chargeslip}, {"Status", &frmView::Status}, {"EmployeeNumber", &frmView::EmployeeNumber},
    {"AdmNum", &frmView::AdmNum}, {"HospNum", &frmView::HospNum}, {"PatientName", &frmView::PatientName},
    {"Doctor", &frmView::Doctor}, {"Room", &frmView::Room}, {"Company", &frmView::Company}, {"Age", &frmView::Age},
    {"Sex", &frmView::Sex}, {"Package", &frmView::Package}, {"DiscNameAssess", &frmView::DiscNameAssess},
    {"vlRefnum", &frmView::vlRefnum}, {"DocCode", &frmView::DocCode}, {"isHM", &frmView::isHM},
    {"SwitchBarcode", &frmView::SwitchBarcode}, {"PrescriptionItemName", &frmView::PrescriptionItemName},
    {"PrescriptionItemDesc", &frmView::PrescriptionItemDesc}, {"PrescriptionDosage", &frmView::PrescriptionDosage},
    {"PrescriptionQuantity", &frmView::PrescriptionQuantity}, {"PrescriptionPatientName", &frmView::PrescriptionPatientName},
    {"PrescriptionDoctor", &frmView::PrescriptionDoctor}, {"PrescriptionPRC", &frmView::PrescriptionPRC},
    {"PrescriptionPTR", &frmView::PrescriptionPTR}, {"PrescriptionTIN", &frmView::PrescriptionTIN},
    {"PrescriptionSTwo", &frmView::PrescriptionSTwo}, {"isDoctor", &frmView::isDoctor}};
const Prop<double> kDouble[] = {{"TotalPosted", &frmView::TotalPosted}, {"TotalReturned", &frmView::TotalReturned},
                                {"TotalDiscount", &frmView::TotalDiscount}, {"TotalAdjusted", &frmView::TotalAdjusted}};
// These members are qint16; applyRequest reads the request as int and narrows it to that type.
const Prop<qint16> kInt[] = {{"IN_OR_OUT", &frmView::IN_OR_OUT}, {"ReportType", &frmView::ReportType}};
const Prop<bool> kBool[] = {{"Checked", &frmView::Checked}, {"isHomeMeds", &frmView::isHomeMeds}};

// Values of callers that are not report-window properties (the station return list's kind and title).
QVariantMap& extras() {
    // Shared between calls: applyRequest replaces its contents and requestOf copies them, so the
    // non-window keys of the last applied request reach that report's opener.
    static QVariantMap m;
    return m;
}
// Only these keys are kept in extras; any other request key that is not a window property is
// dropped by applyRequest.
const QStringList kExtraKeys{QStringLiteral("CommunicationType"), QStringLiteral("CommunicationTitle")};
}  // namespace

// Starts from the extras and then inserts every window property, so a property replaces an extra
// of the same name; ReportDate is added as the window's QDate.
QVariantMap requestOf(const frmView& v) {
    QVariantMap r = extras();
    for (const auto& p : kText) r.insert(QString::fromLatin1(p.name), v.*(p.member));
    for (const auto& p : kDouble) r.insert(QString::fromLatin1(p.name), v.*(p.member));
    for (const auto& p : kInt) r.insert(QString::fromLatin1(p.name), v.*(p.member));
    for (const auto& p : kBool) r.insert(QString::fromLatin1(p.name), v.*(p.member));
    r.insert(QStringLiteral("ReportDate"), v.ReportDate);
    return r;
}

// Missing keys reset each property to an empty string, 0 or false, so every request fully replaces
// the previous one rather than merging with it.
void applyRequest(frmView& v, const QVariantMap& request) {
    for (const auto& p : kText) v.*(p.member) = request.value(QString::fromLatin1(p.name)).toString();
    for (const auto& p : kDouble) v.*(p.member) = request.value(QString::fromLatin1(p.name)).toDouble();
    for (const auto& p : kInt) v.*(p.member) = static_cast<qint16>(request.value(QString::fromLatin1(p.name)).toInt());
    for (const auto& p : kBool) v.*(p.member) = request.value(QString::fromLatin1(p.name)).toBool();
    // ReportDate becomes a null QDate when absent, which the RD source later formats as an empty
    // string.
    v.ReportDate = request.contains(QStringLiteral("ReportDate")) ? requestDate(request.value(QStringLiteral("ReportDate"))) : QDate();
    // The previous request's extras are cleared first, so a request without them leaves none
    // behind.
    extras().clear();
    for (const QString& k : kExtraKeys)
        if (request.contains(k)) extras().insert(k, request.value(k));
}

// Registers the generic Report window and one opener per catalogue entry whose shape is not Own.
void registerReportCatalogue() {
    registerWindow(QStringLiteral("Report"), [](const QVariantMap& properties) {
        QVariantMap request = properties;
        // WhatReport is taken out of the request before it is applied, since it is a code and not
        // a window property; for an unknown code the default result is returned and nothing opens.
        const int code = request.take(QStringLiteral("WhatReport")).toInt();
        WindowResult r;
        if (!catalogueEntry(code)) return r;
        openReport(code, request);
        // opened is set only after openReport returns without throwing.
        r.opened = true;
        return r;
    });
    for (const CatalogueEntry& e : reportCatalogue()) {
        if (e.shape == CatalogueShape::Own) continue;
        // A, B and C are the exporting shapes, the same ones exportFlagOf can enable; their
        // openers receive the export flag and file path arguments.
        const bool exports = e.shape == CatalogueShape::A || e.shape == CatalogueShape::B || e.shape == CatalogueShape::C;
        const int code = e.code;
        // Every exporting shape hands its path back, so that the export it offers is written.
        frmView::RegisterOpener(code, exports ? frmView::OpenerShape::ExportAndPath : frmView::OpenerShape::NoArguments, e.opener,
                                [code](frmView& view, bool& blnExport, QString& strFileName) {
                                    // Looks the entry up again by code on each call; the lookup
                                    // succeeds because the code came from the same static table.
                                    const CatalogueEntry& entry = *catalogueEntry(code);
                                    // Reads the request back from the window's properties and
                                    // extras, so the values that applyRequest stored are the ones
                                    // used.
                                    const QVariantMap request = requestOf(view);
                                    blnExport = exportFlagOf(entry);
                                    const QString caption = captionOf(entry, request);
                                    // An empty caption leaves the window title as it was.
                                    if (!caption.isEmpty()) view.setWindowTitle(caption);
                                    const CatalogueFile& file = entry.files[chosenIndex(entry, request)];
                                    // The path that OpenReportFileNamed returns is written back
                                    // through strFileName.
                                    strFileName = view.OpenReportFileNamed(file.file);
                                    if (!entry.noParameters) {
                                        // Each value is wrapped in a lambda that captures the
                                        // parameter and a copy of the request, so catalogueValue
                                        // runs, and can throw, only when GiveParameters calls that
                                        // source.
                                        std::vector<ParamSource> sources;
                                        for (const CatalogueParam& p : file.params)
                                            sources.push_back({entry.upperLiterals ? p.literal.toUpper() : p.literal,
                                                               [p, request] { return catalogueValue(p, request); }});
                                        GiveParameters(*view.CurrentReport(), sources, entry.match);
                                    }
                                    // Hides the group tree only when the window has a viewer.
                                    if (entry.hideGroupTree && view.CRViewer1()) view.CRViewer1()->setDisplayGroupTree(false);
                                });
    }
}

// Copies the request onto the single report window, sets the code and shows the window;
// applyRequest runs first so the properties and extras already hold this request when the window
// is shown.
int openReport(int code, const QVariantMap& request, bool modal) {
    frmView& v = frmView::Instance();
    applyRequest(v, request);
    v.WhatReport = static_cast<qint16>(code);
    // Returns whatever Show returns for the given modality.
    return v.Show(modal);
}

}  // namespace rv
