// The console's command surface: one table of menu entries, one of toolbar buttons and one of the load
// rules, and the commands behind them.
#include "console/frmPharma.h"
#include "common/Helpers.h"
#include "common/PatientChecks.h"
#include "common/PostingLog.h"
#include "common/UserRights.h"
#include "common/clsPharmaSwitches.h"
#include "common/mdlMain.h"
#include "components/clsCurrentUser.h"
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "platform/Modal.h"
#include "platform/MsgBox.h"
#include "platform/db/Connection.h"
#include "printing/PrinterObject.h"
#include "printing/frmVerification.h"
#include "session/frmLogOff.h"
#include "session/frmShift.h"
#include "ui_frmPharma.h"
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

namespace rv {

namespace {

using R = UserRights;

// Bit flags combined with |; buildMenus applies Checkable, Checked, Hidden, Disabled, Submenu and
// Separator once at build, while applyRights reads Rule again after each rights load.
enum : unsigned {
    Hidden = 1, Disabled = 2, Checkable = 4, Checked = 8, Separator = 16, Submenu = 32,
    Rule = 64,  // the rights matrix sets the entry's enabled state from its right
};

// A row with kNoRight passes every rights check, in rightHeld and so in commandAllowed and the
// button checks.
constexpr int kNoRight = -1;
// rightHeld tests this value before UserRights, so a UserRights value equal to it would be read as
// the user-settings flag.
constexpr int kUserSettingsFlag = 100;  // the session user's own flag for the rights window and audit trail

// One menu entry: where it stands, how it looks at design, the right that gates it, the window it opens
// (its role in the window registry) with the properties set before, or the console's own command.
struct MenuCommand {
    // The key of entries_ and menus_ and of every lookup; findCommand returns the first row with a
    // given name.
    const char* name;
    const char* caption;
    // A parent must come earlier in kMenus: buildMenus looks it up in menus_ when it reaches the
    // child, and separators and actions call into that menu directly.
    const char* parent;  // nullptr: a top-level menu
    unsigned flags;
    // Parsed as a QKeySequence text such as "Ctrl+P".
    const char* shortcut;
    // Checked for the entry itself by setEntryEnabled, and for it and each ancestor by
    // commandAllowed, so a child with kNoRight under a gated submenu still needs the submenu's
    // right.
    int right;
    // Opened by runMenuCommand when run is null and checked by entryAvailable; rows with a run
    // handler carry it too, so an unavailable window still disables them.
    const char* role;   // "Report:<entry>" for the report commands
    // Parsed by propertiesOf: pairs split on ';', each value turned into a bool, an int or text.
    const char* props;  // "Name=value" (a number, true, or text)
    // Takes precedence over role in runMenuCommand.
    void (frmPharma::*run)();
};

// The menus in their order; the three pop-up menus last.
const MenuCommand kMenus[] = {
    {"mnuPostPrescriptions", "&Post Prescriptions", nullptr, Submenu, nullptr, kNoRight, nullptr, nullptr, nullptr},
    {"mnuPending", "P&rocess Pending Requests", "mnuPostPrescriptions", Rule, "Ctrl+P", R::ProcessRequest, "frmCommEntry", nullptr, &frmPharma::mnuPending_Click},
    {"mnuAutoDispense", "&Automatic Dispensing", "mnuPostPrescriptions", Rule, "Ctrl+A", R::UnitDose, "frmUDEntry", nullptr, &frmPharma::mnuAutoDispense_Click},
    {"mnuProcessTranscription", "&Process Transcription Note", "mnuPostPrescriptions", Disabled, nullptr, kNoRight, "frmEntryCash", nullptr, &frmPharma::mnuProcessTranscription_Click},
    {"mnuAssessment", "Assessment Entry", "mnuPostPrescriptions", Hidden, nullptr, kNoRight, "frmCashEntry", nullptr, &frmPharma::mnuAssessment_Click},
    {"mnuProcessAssessment", "Process Assessment", "mnuPostPrescriptions", Hidden, nullptr, kNoRight, nullptr, nullptr, nullptr},
    {"mnuSep1", "-", "mnuPostPrescriptions", Separator, nullptr, kNoRight, nullptr, nullptr, nullptr},
    {"mnuManualPosting", "&Manual Posting", "mnuPostPrescriptions", Submenu | Rule, nullptr, R::ManualPosting, nullptr, nullptr, nullptr},
    {"mnuManualInPatient", "&In-Patient", "mnuManualPosting", 0, nullptr, kNoRight, "frmEntry", nullptr, nullptr},
    {"mnuManualOutPatient", "&Out-Patient", "mnuManualPosting", 0, nullptr, kNoRight, "frmEntryOP", nullptr, nullptr},
    {"mnuEmployeesMeds", "&Employee's Medicines", "mnuPostPrescriptions", Rule, nullptr, R::ManualPosting, "frmEmployee", nullptr, nullptr},
    {"mnuCompany", "Company Medicines", "mnuPostPrescriptions", Submenu, nullptr, kNoRight, nullptr, nullptr, nullptr},
    {"mnuCompanyMeds", "In-Patient", "mnuCompany", 0, nullptr, kNoRight, "frmEntryMarkup", nullptr, nullptr},
    {"mnuCompanyOut", "Out-Patient", "mnuCompany", 0, nullptr, kNoRight, "frmEntryOPMarkUp", nullptr, nullptr},
    {"mnuView", "&View", nullptr, Submenu, nullptr, kNoRight, nullptr, nullptr, nullptr},
    {"mnuSorted", "&Sorted", "mnuView", Checkable | Checked, nullptr, kNoRight, nullptr, nullptr, &frmPharma::mnuSorted_Click},
    {"mnuFIFO", "&FIFO", "mnuView", Checkable | Checked, nullptr, kNoRight, nullptr, nullptr, &frmPharma::mnuFIFO_Click},
    {"mnuSep2", "-", "mnuView", Separator, nullptr, kNoRight, nullptr, nullptr, nullptr},
    {"mnuRefresh", "&Refresh", "mnuView", 0, nullptr, kNoRight, nullptr, nullptr, &frmPharma::mnuRefresh_Click},
    {"mnuPrint", "&Print", nullptr, Submenu | Hidden, nullptr, kNoRight, nullptr, nullptr, nullptr},
    {"mnuPrintChargeSlip", "&Print Charge Slip", "mnuPrint", 0, nullptr, kNoRight, nullptr, nullptr, nullptr},
    {"mnuPrintCreditMemo", "Print &Credit Memo", "mnuPrint", 0, nullptr, kNoRight, nullptr, nullptr, nullptr},
    {"mnuOthers", "&Others", nullptr, Submenu, nullptr, kNoRight, nullptr, nullptr, nullptr},
    {"mnuPostReturnedMedicines", "&Post Returned Medicines", "mnuOthers", Submenu | Rule, nullptr, R::Returned, nullptr, nullptr, nullptr},
    {"mnuPostInPatient", "&In-Patient", "mnuPostReturnedMedicines", 0, nullptr, kNoRight, "frmReturn", "ReturnOrAdjustment=1", nullptr},
    {"mnuPostOutPatient", "&Out-Patient", "mnuPostReturnedMedicines", 0, nullptr, kNoRight, "frmReturnOP", "ReturnOrAdjustment=1", nullptr},
    {"mnuCash", "Cash", "mnuPostReturnedMedicines", 0, nullptr, kNoRight, "frmReturnCash", nullptr, nullptr},
    {"mnuCashReprint", "Reprint Credit Advise", "mnuPostReturnedMedicines", 0, nullptr, kNoRight, "frmUnpostedCreditAdvise", nullptr, &frmPharma::mnuCashReprint_Click},
    {"mnuAdjustment", "&Correction Entry", "mnuOthers", Submenu | Rule, nullptr, R::Correction, nullptr, nullptr, nullptr},
    {"mnuAdjustmentInPatient", "&In-Patient", "mnuAdjustment", 0, nullptr, kNoRight, "frmReturn", "ReturnOrAdjustment=2", nullptr},
    {"mnuAdjustmentOutPatient", "&Out-Patient", "mnuAdjustment", 0, nullptr, kNoRight, "frmReturnOP", "ReturnOrAdjustment=2", nullptr},
    {"mnuPCorrection", "&Patient To Patient Correction", "mnuOthers", Submenu | Hidden | Disabled, nullptr, kNoRight, nullptr, nullptr, nullptr},
    {"mnuPCorrectionIP", "&In-Patient", "mnuPCorrection", 0, nullptr, kNoRight, nullptr, nullptr, nullptr},
    {"mnuPCorrectionOP", "&Out-Patient", "mnuPCorrection", 0, nullptr, kNoRight, nullptr, nullptr, nullptr},
    {"mnuCashAdjustment", "&Cash Adjustment", "mnuOthers", 0, nullptr, kNoRight, "frmCashReplace", nullptr, nullptr},
    {"mnuConfirmMeds", "Confirm Return Meds by station", "mnuOthers", 0, nullptr, kNoRight, "frmListPharmaCommunication", nullptr, &frmPharma::mnuConfirmMeds_Click},
    {"mnuSI", "Sales Invoice", "mnuOthers", Submenu, nullptr, kNoRight, nullptr, nullptr, nullptr},
    {"mnuSICancellation", "Sales Invoice Cancellation", "mnuSI", 0, nullptr, kNoRight, "frmSICancellation", nullptr, nullptr},
    {"mnuSep3", "-", "mnuOthers", Separator, nullptr, kNoRight, nullptr, nullptr, nullptr},
    {"mnuPatientDrugProfile", "Patient &Drug Profile", "mnuOthers", Hidden, nullptr, kNoRight, nullptr, nullptr, nullptr},
    {"mnuReprint", "Reprint Patient Barcode", "mnuOthers", Hidden, nullptr, kNoRight, "frmPatlist", nullptr, &frmPharma::mnuReprint_Click},
    {"mnuListOfMedicinesPosted", "&List of Medicines Posted", "mnuOthers", Submenu | Rule, nullptr, R::ViewPostedMeds, nullptr, nullptr, nullptr},
    {"mnuListInPatient", "&In-Patient", "mnuListOfMedicinesPosted", 0, nullptr, kNoRight, "frmListPosted", "IDNum=", nullptr},
    {"mnuListOutPatient", "&Out-Patient", "mnuListOfMedicinesPosted", 0, nullptr, kNoRight, "frmListPostedOP", "IDNum=", nullptr},
    {"mnuListPostedCash", "Cash", "mnuListOfMedicinesPosted", 0, nullptr, kNoRight, "frmListPostedCash", nullptr, nullptr},
    {"mnuDrugsInquiry", "&Drugs Inquiry", "mnuOthers", Rule, nullptr, R::DrugInquiry, "DrugInquiry", nullptr, &frmPharma::mnuDrugsInquiry_Click},
    {"mnuSep13", "-", "mnuOthers", Separator | Hidden, nullptr, kNoRight, nullptr, nullptr, nullptr},
    {"mnuVerification", "&Verification", "mnuOthers", Rule, nullptr, R::Verification, "frmVerification", "ReportType=18", nullptr},
    {"mnuSep5", "-", "mnuOthers", Separator | Hidden, nullptr, kNoRight, nullptr, nullptr, nullptr},
    {"mnuOptions", "&Options", "mnuOthers", Hidden, nullptr, kNoRight, "frmOptions", nullptr, &frmPharma::mnuOptions_Click},
    {"mnuCreditAdvise", "Credit Advise Reprinting", "mnuOthers", Hidden, nullptr, kNoRight, nullptr, nullptr, nullptr},
    {"mnuSurcharge", "Surcharge", "mnuOthers", 0, nullptr, kNoRight, "frmSurcharge", nullptr, nullptr},
    {"mnuReport", "&Reports", nullptr, Submenu | Rule, nullptr, R::ViewReport, nullptr, nullptr, nullptr},
    {"mnuStockCard", "Stock Card", "mnuReport", 0, nullptr, kNoRight, "frmStockCard", nullptr, nullptr},
    {"mnuAdmissionList", "&Admission List", "mnuReport", 0, nullptr, kNoRight, "Report:mnuAdmissionList", nullptr, nullptr},
    {"mnuAdmissionListDateRange", "&Admission List By Date Range", "mnuReport", Hidden, nullptr, kNoRight, "Report:mnuAdmissionListDateRange", nullptr, nullptr},
    {"mnuCensusStation", "Census By Station", "mnuReport", 0, nullptr, kNoRight, "frmStationDate", nullptr, nullptr},
    {"mnuDischarge", "Da&ily Discharge Report", "mnuReport", 0, nullptr, kNoRight, "Report:mnuDischarge", nullptr, nullptr},
    {"mnuUnitDoseList", "Patient's &Unit Dose Report", "mnuReport", 0, nullptr, kNoRight, "Report:mnuUnitDoseList", nullptr, nullptr},
    {"mnuForDischarge", "Patients with Discharge &Notice", "mnuReport", 0, nullptr, kNoRight, "Report:mnuForDischarge", nullptr, nullptr},
    {"mnuAuditTrail", "Audit Trail Logs", "mnuReport", Rule, nullptr, kUserSettingsFlag, "frmAuditTrail", nullptr, &frmPharma::mnuAuditTrail_Click},
    {"mnuSep6", "-", "mnuReport", Separator, nullptr, kNoRight, nullptr, nullptr, nullptr},
    {"mnuDailyIncome", "&Daily Income Report", "mnuReport", Submenu, nullptr, kNoRight, nullptr, nullptr, nullptr},
    {"mnuDIRIPGrp", "&In-Patient", "mnuDailyIncome", Submenu, nullptr, kNoRight, nullptr, nullptr, nullptr},
    {"mnuInDetailed", "Detailed", "mnuDIRIPGrp", 0, nullptr, kNoRight, "Report:mnuInDetailed", nullptr, nullptr},
    {"mnuInSummarized", "Summarized", "mnuDIRIPGrp", 0, nullptr, kNoRight, "Report:mnuInSummarized", nullptr, nullptr},
    {"mnuDIRIP", "&In-Patient (Standard Format)", "mnuDIRIPGrp", Hidden, nullptr, kNoRight, "Report:mnuDIRIP", nullptr, nullptr},
    {"mnuInPatientCompany", "In-Patient Group by &Company Account", "mnuDIRIPGrp", Hidden, nullptr, kNoRight, "Report:mnuInPatientCompany", nullptr, nullptr},
    {"mnuDIROPD", "&Out-Patient", "mnuDailyIncome", Submenu, nullptr, kNoRight, nullptr, nullptr, nullptr},
    {"mnuOutDetailed", "Detailed", "mnuDIROPD", 0, nullptr, kNoRight, "Report:mnuOutDetailed", nullptr, nullptr},
    {"mnuOutSummarized", "Summarized", "mnuDIROPD", 0, nullptr, kNoRight, "Report:mnuOutSummarized", nullptr, nullptr},
    {"mnuOPD", "&OPD", "mnuDIROPD", Hidden, nullptr, kNoRight, "Report:mnuOPD", nullptr, nullptr},
    {"mnuOpdGroupByCompany", "OPD Group by Company Account", "mnuDIROPD", Hidden, nullptr, kNoRight, "Report:mnuOpdGroupByCompany", nullptr, nullptr},
    {"mnuXEBAdmin", "&Admininistration", "mnuDIROPD", Hidden, nullptr, kNoRight, "Report:mnuXEBAdmin", nullptr, nullptr},
    {"mnuRepSisMeds", "&Sister's Medicines", "mnuDIROPD", Hidden, nullptr, kNoRight, "Report:mnuRepSisMeds", nullptr, nullptr},
    {"mnuDIROut", "Out-Patient (Standard Format)", "mnuDIROPD", Hidden, nullptr, kNoRight, "Report:mnuDIROut", nullptr, nullptr},
    {"mnuDIRCashSales", "&Cash Sales", "mnuDailyIncome", 0, nullptr, kNoRight, "Report:mnuDIRCashSales", nullptr, nullptr},
    {"mnuDIRCashSalesSIRange", "&Cash Sales (Sale Invoice Range)", "mnuDailyIncome", 0, nullptr, kNoRight, "frmSIRange", nullptr, nullptr},
    {"mnuMonthlyCash", "&Monthly Income Report", "mnuReport", Submenu, nullptr, kNoRight, nullptr, nullptr, nullptr},
    {"mnuMonIn", "In-Patient", "mnuMonthlyCash", Submenu, nullptr, kNoRight, nullptr, nullptr, nullptr},
    {"mnuMonDet", "Detailed", "mnuMonIn", 0, nullptr, kNoRight, "Report:mnuMonDet", nullptr, nullptr},
    {"mnuMonSumIn", "Summary", "mnuMonIn", 0, nullptr, kNoRight, "Report:mnuMonSumIn", nullptr, nullptr},
    {"mnuMonOut", "Out-Patient", "mnuMonthlyCash", Submenu, nullptr, kNoRight, nullptr, nullptr, nullptr},
    {"mnuMonOutDet", "Detailed", "mnuMonOut", 0, nullptr, kNoRight, "Report:mnuMonOutDet", nullptr, nullptr},
    {"mnuMonSum", "Summary", "mnuMonOut", 0, nullptr, kNoRight, "Report:mnuMonSum", nullptr, nullptr},
    {"mnuMonCash", "Cash", "mnuMonthlyCash", Hidden, nullptr, kNoRight, "Report:mnuMonCash", nullptr, nullptr},
    {"mnuTabulatedIncomeReport", "Tabulated", "mnuMonthlyCash", Submenu, nullptr, kNoRight, nullptr, nullptr, nullptr},
    {"mnuTabDetailed", "Detailed", "mnuTabulatedIncomeReport", 0, nullptr, kNoRight, "Report:mnuTabDetailed", nullptr, nullptr},
    {"mnuTabSummary", "Summary", "mnuTabulatedIncomeReport", 0, nullptr, kNoRight, "Report:mnuTabSummary", nullptr, nullptr},
    {"mnuMonthlyperItem", "Monthly Income Report per Item", "mnuReport", Submenu, nullptr, kNoRight, nullptr, nullptr, nullptr},
    {"mnuPatInPat", "In-Patient", "mnuMonthlyperItem", 0, nullptr, kNoRight, "Report:mnuPatInPat", nullptr, nullptr},
    {"mnuPatOutPat", "Out-Patient", "mnuMonthlyperItem", 0, nullptr, kNoRight, "Report:mnuPatOutPat", nullptr, nullptr},
    {"mnuECIR", "Emergency Carts Income Report", "mnuReport", 0, nullptr, kNoRight, "frmReportEcart", "ReportType=11", nullptr},
    {"mnuCashDiscount", "Cash Pharmacy Discount Report", "mnuReport", 0, nullptr, kNoRight, "Report:mnuCashDiscount", nullptr, nullptr},
    {"mnuIncomeSummary", "&Income Report Summary", "mnuReport", 0, nullptr, kNoRight, "Report:mnuIncomeSummary", nullptr, nullptr},
    {"mnuConsumption", "D&rug Distribution Report", "mnuReport", 0, nullptr, kNoRight, "frmPostedDrugs", nullptr, nullptr},
    {"mnuDispenserReport", "Dis&penser Report", "mnuReport", 0, nullptr, kNoRight, "frmDispReport", nullptr, nullptr},
    {"mnuAdditional", "&Additional Reports", "mnuReport", Submenu, nullptr, kNoRight, nullptr, nullptr, nullptr},
    {"mnuDRDrugConsumption", "Doctors Drug Consumption for the Month ", "mnuAdditional", 0, nullptr, kNoRight, "Report:mnuDRDrugConsumption", nullptr, nullptr},
    {"mnuPatientConfinement", "Doctors Patient Confinement", "mnuAdditional", 0, nullptr, kNoRight, "Report:mnuPatientConfinement", nullptr, nullptr},
    {"mnuCensus", "Daily Prescription Census", "mnuReport", 0, nullptr, kNoRight, "Report:mnuCensus", nullptr, nullptr},
    {"mnuIncomeTransdate", "Income Report (By TransDate)", "mnuReport", Submenu, nullptr, kNoRight, nullptr, nullptr, nullptr},
    {"mnuIncomeTransIn", "In-Patient", "mnuIncomeTransdate", 0, nullptr, kNoRight, "Report:mnuIncomeTransIn", nullptr, nullptr},
    {"mnuIncomeTransOut", "Out-Patient", "mnuIncomeTransdate", 0, nullptr, kNoRight, "Report:mnuIncomeTransOut", nullptr, nullptr},
    {"mnuIncomeTransCash", "Cash", "mnuIncomeTransdate", 0, nullptr, kNoRight, "Report:mnuIncomeTransCash", nullptr, nullptr},
    {"mnuInSummary", "Income Report (Standard Format)", "mnuReport", Hidden, nullptr, kNoRight, "Report:mnuInSummary", nullptr, nullptr},
    {"mnuPHICList", "PHIC List of Available Meds", "mnuReport", 0, nullptr, kNoRight, "Report:mnuPHICList", nullptr, nullptr},
    {"mnuEmployeeMedicines", "Employee Medicines", "mnuReport", 0, nullptr, kNoRight, "frmEmployeeReport", nullptr, nullptr},
    {"mnuCardTransactions", "Card Transactions", "mnuReport", 0, nullptr, kNoRight, "frmCardTransactions", nullptr, nullptr},
    {"mnuSeniorCash", "Senior Citizen Discount Logbook (CASH)", "mnuReport", 0, nullptr, kNoRight, "Report:mnuSeniorCash", nullptr, nullptr},
    {"sep101", "-", "mnuReport", Separator, nullptr, kNoRight, nullptr, nullptr, nullptr},
    {"mnuSOAL", "Statement Of Account Listing", "mnuReport", 0, nullptr, kNoRight, "Report:mnuSOAL", nullptr, nullptr},
    {"mnuAntibiotic", "Antibiotic Monitoring Report", "mnuReport", 0, nullptr, kNoRight, "Report:mnuAntibiotic", nullptr, nullptr},
    {"mnuIPDOPD", "Summary IPD/OPD && Sales", "mnuReport", Hidden, nullptr, kNoRight, "Report:mnuIPDOPD", nullptr, nullptr},
    {"mnuConsumption1", "CMB/Pharmacy Issuance Report", "mnuReport", Hidden, nullptr, kNoRight, "Report:mnuConsumption1", nullptr, nullptr},
    {"mnuTotalDailyOutPut", "CMB / Pharmacy Total Daily Output By Shift", "mnuReport", Hidden, nullptr, kNoRight, "Report:mnuTotalDailyOutPut", nullptr, nullptr},
    {"mnuIncomeDRAVEK", "Pharmacy Income Report  DRAVEK", "mnuReport", Hidden, nullptr, kNoRight, nullptr, nullptr, nullptr},
    {"mnuSummReturns", "&Summary Report of Credit Advise", "mnuReport", Hidden, nullptr, kNoRight, "Report:mnuSummReturns", nullptr, nullptr},
    {"mnuFirstDoseReport", "First Dose Issuances Report", "mnuReport", Hidden, nullptr, kNoRight, "Report:mnuFirstDoseReport", nullptr, nullptr},
    {"mnuPackageRequest", "Package Request Report", "mnuReport", Hidden, nullptr, kNoRight, "Report:mnuPackageRequest", nullptr, nullptr},
    {"mnuDCSRep", "Daily Credit Sales Report", "mnuReport", 0, nullptr, kNoRight, "Report:mnuDCSRep", nullptr, nullptr},
    {"mnuConsReport", "Consumption Report", "mnuReport", 0, nullptr, kNoRight, "Report:mnuConsReport", nullptr, nullptr},
    {"mnuFastMoving", "Fast Moving Drugs", "mnuReport", Submenu, nullptr, kNoRight, nullptr, nullptr, nullptr},
    {"mnuFastSummary", "Fast Moving Drugs Summary", "mnuFastMoving", 0, nullptr, kNoRight, "Report:mnuFastSummary", nullptr, nullptr},
    {"mnuFastClassification", "Fast Moving Drugs by Classification", "mnuFastMoving", Hidden, nullptr, kNoRight, "Report:mnuFastClassification", nullptr, nullptr},
    {"mnuNotFastMoving", "Slow Moving Drugs", "mnuReport", Submenu, nullptr, kNoRight, nullptr, nullptr, nullptr},
    {"mnuNotFastSummary", "Slow Moving Drugs Summary", "mnuNotFastMoving", 0, nullptr, kNoRight, "Report:mnuNotFastSummary", nullptr, nullptr},
    {"mnuNotFastMovingClassification", "Slow Moving Drugs by Classification", "mnuNotFastMoving", Hidden, nullptr, kNoRight, "Report:mnuNotFastMovingClassification", nullptr, nullptr},
    {"mnuPDEA", "Dangerous Drug Report", "mnuReport", 0, nullptr, kNoRight, "frmPDEA", nullptr, nullptr},
    {"cmdRePrintPrescript", "Out Patient Saved Requests", "mnuReport", 0, nullptr, kNoRight, "frmReprintPres", nullptr, &frmPharma::cmdRePrintPrescript_Click},
    {"mnuExpriringDrugs", "Expiring Drugs", "mnuReport", 0, nullptr, kNoRight, "Report:mnuExpriringDrugs", nullptr, nullptr},
    {"mnuListOfCorrectedItems", "List of Corrected Items", "mnuReport", 0, nullptr, kNoRight, "frmReportFilter", nullptr, nullptr},
    {"sep103", "-", "mnuReport", Separator | Hidden, nullptr, kNoRight, nullptr, nullptr, nullptr},
    {"mnuOptionsChange", "Option&s", nullptr, Submenu, nullptr, kNoRight, nullptr, nullptr, nullptr},
    {"mnuPrinterSetup", "Printer &Setup", "mnuOptionsChange", 0, nullptr, kNoRight, nullptr, nullptr, &frmPharma::mnuPrinterSetup_Click},
    {"cmdPDF", "PDFCreator Setup", "mnuOptionsChange", Hidden, nullptr, kNoRight, "frmPDFSetup", nullptr, &frmPharma::cmdPDF_Click},
    {"mnuBarcodeSettings", "Barcode Settings", "mnuOptionsChange", Hidden, nullptr, kNoRight, "frmBarcodeSettings", nullptr, nullptr},
    {"mnuChangeDate", "&Change Date", "mnuOptionsChange", Hidden, nullptr, kNoRight, nullptr, nullptr, nullptr},
    {"mnuSep16", "-", "mnuOptionsChange", Separator, nullptr, kNoRight, nullptr, nullptr, nullptr},
    {"mnuChangeShift", "C&hanges Shift", "mnuOptionsChange", 0, nullptr, kNoRight, "frmShift", nullptr, &frmPharma::mnuChangeShift_Click},
    {"mnuLogOff", "&Log-Off", "mnuOptionsChange", 0, "Ctrl+O", kNoRight, "frmLogOff", nullptr, &frmPharma::mnuLogOff_Click},
    {"mnuUserSetting", "&User Settings", "mnuOptionsChange", Rule, nullptr, kUserSettingsFlag, "frmUserSetting", nullptr, &frmPharma::mnuUserSetting_Click},
    {"mnuDiscountType", "Build Discount Percentage", "mnuOptionsChange", 0, nullptr, kNoRight, "frmBuildDiscount", nullptr, nullptr},
    {"mnuChargeSlip", "Charge Slip Copies", "mnuOptionsChange", 0, nullptr, kNoRight, "frmChargeSlipCopies", "fromMain=true", nullptr},
    // Pop-up menus, never in the bar.
    {"mnuPopUp", "PopUpMnu", nullptr, Submenu | Hidden, nullptr, kNoRight, nullptr, nullptr, nullptr},
    {"mnuRxOn", "Rx O&N", "mnuPopUp", Checkable | Checked, nullptr, kNoRight, nullptr, nullptr, &frmPharma::mnuRxOn_Click},
    {"mnuRxOFF", "Rx O&FF", "mnuPopUp", Checkable | Checked, nullptr, kNoRight, nullptr, nullptr, &frmPharma::mnuRxOFF_Click},
    {"mnuCheckPending", "Check Pending", nullptr, Submenu | Hidden, nullptr, kNoRight, nullptr, nullptr, nullptr},
    {"mnuOutPatient", "Out Patient", "mnuCheckPending", 0, nullptr, kNoRight, nullptr, nullptr, &frmPharma::mnuOutPatient_Click},
    {"mnuInpatient", "In Patient", "mnuCheckPending", 0, nullptr, kNoRight, nullptr, nullptr, &frmPharma::mnuInpatient_Click},
    {"mnuERpatient", "ER Patient", "mnuCheckPending", 0, nullptr, kNoRight, nullptr, nullptr, &frmPharma::mnuERpatient_Click},
    {"mnuPopUp2", "PopUp2", nullptr, Submenu, nullptr, kNoRight, nullptr, nullptr, nullptr},
    {"mnuReprintAssess", "Reprint Assessment", "mnuPopUp2", 0, nullptr, kNoRight, nullptr, nullptr, &frmPharma::mnuReprintAssess_Click},
    {"mnuRevokeAssess", "Revoke Assessment", "mnuPopUp2", Rule, nullptr, R::Correction, nullptr, nullptr, &frmPharma::mnuRevokeAssess_Click},
    {"sep18", "-", "mnuPopUp2", Separator, nullptr, kNoRight, nullptr, nullptr, nullptr},
    {"mnuHelpSearch", "Help Search Patient", "mnuPopUp2", 0, nullptr, kNoRight, nullptr, nullptr, &frmPharma::mnuHelpSearch_Click},
};

// These three top-level submenus are built as console-owned menus but kept out of the menu bar;
// flexMSHList_MouseDown shows two of them with popup().
bool isPopUpMenu(const QString& name) {
    return name == QLatin1String("mnuPopUp") || name == QLatin1String("mnuCheckPending") ||
           name == QLatin1String("mnuPopUp2");
}

// Linear search in table order; nullptr for an unknown name, which runMenuCommand and
// setEntryEnabled treat as no command.
const MenuCommand* findCommand(const QString& name) {
    for (const MenuCommand& c : kMenus)
        if (name == QLatin1String(c.name)) return &c;
    return nullptr;
}

// One toolbar button. A button runs its menu command directly; a drop-down button runs the in-patient or
// out-patient command by its remembered choice.
struct ButtonCommand {
    // Non-empty keys are stored as the action's data, for example "REVOKE" on button 18.
    const char* key;
    const char* tip;
    unsigned flags;  // Separator, Hidden, Rule
    // Checked when the button is clicked and each time its enabled state is recomputed.
    int right;
    // A null entry leaves the button without a command: a click does nothing, and setButtonEnabled
    // counts it as available.
    const char* entry;     // the command it runs (the in-patient one of a drop-down)
    // Non-null only on drop-down buttons; tbrPharma_ButtonMenuClick ignores buttons without it.
    const char* outEntry;  // the out-patient command of a drop-down
    // A non-null first caption turns the button into a drop-down with these two entries.
    const char* menu1;     // drop-down captions
    const char* menu2;
};

// Button n is row n-1, and the numbers are used elsewhere as "#n" in kLoadRules and in the click
// switches: 4 manual posting, 7 returns, 8 correction, 10 list posted, 16 assessment, 18 revoke.
// Inserting a row shifts all of them.
const ButtonCommand kButtons[] = {
    {"", "Process Pending Requests", 0, kNoRight, "mnuPending", nullptr, nullptr, nullptr},
    {"", "Automatic Dispensing", 0, kNoRight, "mnuAutoDispense", nullptr, nullptr, nullptr},
    {"", "", Separator, kNoRight, nullptr, nullptr, nullptr, nullptr},
    {"ManualPosting", "Manual Posting", Rule, R::ManualPosting, "mnuManualInPatient", "mnuManualOutPatient",
     "In-Patient", "Out-Patient"},
    {"", "Employee's Medicines", Rule, R::ManualPosting, "mnuEmployeesMeds", nullptr, nullptr, nullptr},
    {"", "", Separator, kNoRight, nullptr, nullptr, nullptr, nullptr},
    {"", "Post Returned Medicines", Rule, R::Returned, "mnuPostInPatient", "mnuPostOutPatient", "InPatient",
     "OutPatient"},
    {"", "Correction Entry", Rule, R::Correction, "mnuAdjustmentInPatient", "mnuAdjustmentOutPatient", "In-Patient",
     "Out-Patient"},
    {"", "Patient's Drug Profile", Hidden, kNoRight, nullptr, nullptr, nullptr, nullptr},
    {"", "List Posted Medicines", Rule, R::ViewPostedMeds, "mnuListInPatient", "mnuListOutPatient", "In-Patient",
     "Out-Patient"},
    {"", "Drug Inquiry", Rule, R::DrugInquiry, "mnuDrugsInquiry", nullptr, nullptr, nullptr},
    {"", "Log off", 0, kNoRight, "mnuLogOff", nullptr, nullptr, nullptr},
    {"", "", Separator | Hidden, kNoRight, nullptr, nullptr, nullptr, nullptr},
    {"", "Transcription Notes", Hidden, kNoRight, "mnuProcessTranscription", nullptr, nullptr, nullptr},
    {"Sep2", "", Separator, kNoRight, nullptr, nullptr, nullptr, nullptr},
    {"Assess", "Assessment Entry - Cash", 0, kNoRight, "mnuAssessment", nullptr, nullptr, nullptr},
    {"ProcessAssess", "Processess Paid Assessment", Hidden, kNoRight, nullptr, nullptr, nullptr, nullptr},
    // Revoking writes: it takes the revoke right, and the tree enables it in the unpaid lists only.
    {"REVOKE", "Revoke Assessment Request", 0, R::Correction, "mnuRevokeAssess", nullptr, nullptr, nullptr},
};

// Mirrors Button(): numbers 1 to 18, the table's length; anything else gives nullptr.
const ButtonCommand* findButton(int index) {
    return index >= 1 && index <= 18 ? &kButtons[index - 1] : nullptr;
}

// What the console does to entries and buttons when it loads, in this order. Targets are entry names,
// "#n" for toolbar button n.
enum class Act { SetVisible, Show, Hide, Disable, Uncheck, Caption, Rights };
struct LoadRule {
    // A label only: applyLoadRules runs rows in array order, and step 21 appears three times.
    int step;
    // Space-separated; a "#n" target is toolbar button n, any other is an entry name, and targets
    // that resolve to nothing are skipped.
    const char* targets;
    Act act;
    // Evaluated once per row, before its targets are walked.
    bool (*when)();
    // Used only by Caption.
    const char* text = nullptr;
};

// The condition for rows that apply unconditionally.
bool always() { return true; }
// Read at each call, so rules and entryAvailable see the switch's current value.
bool cashStandAlone() { return mdlMain.gPharmaSwitches->PharmacyCashStandAlone(); }

// Order matters: step 9 loads the employee's rights, and rows after it act on the state it left,
// so step 12 disables Process Pending and button 1 whatever the rights gave. SetVisible sets
// visibility either way; Show, Hide, Disable, Uncheck and Caption act only when their condition
// holds and otherwise leave the design state.
const LoadRule kLoadRules[] = {
    {1, "mnuSI", Act::SetVisible, cashStandAlone},
    {2, "mnuListOfCorrectedItems", Act::SetVisible, [] { return clientIs("QURA"); }},
    {3, "mnuMonthlyperItem", Act::SetVisible, [] { return IsPharmaSwitchOn(QStringLiteral("32")); }},
    {4, "mnuBarcodeSettings", Act::Show, always},
    {5, "mnuSurcharge", Act::Hide, [] { return !clientIs("ZOT"); }},
    {6, "mnuChargeSlip", Act::Show, always},
    {7, "mnuStockCard", Act::SetVisible,
     [] { return clientIs("WOXEN") || clientIs("KELSY") || clientIs("ZOT") || clientIs("ZUMI"); }},
    {8, "mnuCensus mnuPHICList mnuEmployeeMedicines mnuCardTransactions mnuSeniorCash mnuDCSRep", Act::Hide,
     [] { return clientIs("KELSY"); }},
    {9, "", Act::Rights, always},
    {10, "mnuIncomeTransdate", Act::Hide, [] { return !clientIs("KQV"); }},
    {11, "mnuSOAL", Act::Hide, [] { return !clientIs("FAYR"); }},
    {12, "mnuPending #1", Act::Disable, always},
    {13, "#16", Act::Hide, [] { return mdlMain.gPharmaSwitches->IsBrantleHospital(); }},
    {14, "mnuAutoDispense", Act::Hide, [] { return !clientIs("KELSY"); }},
    {15, "#2", Act::Hide, always},
    {16, "mnuFIFO", Act::Uncheck, always},
    {17, "mnuProcessTranscription #14", Act::Disable, always},
    {18, "mnuCompany", Act::SetVisible, [] { return mdlMain.gCompanyMarkup; }},
    {19, "mnuAntibiotic", Act::Hide, [] { return !mdlMain.gShowColorAntibioticClass; }},
    {20, "mnuDIRIP mnuInSummary mnuDIROut mnuDCSRep", Act::Show, [] { return clientIs("NOXEL"); }},
    {21, "mnuIPDOPD mnuConsumption1 mnuTotalDailyOutPut mnuSummReturns mnuFirstDoseReport mnuPackageRequest sep103 "
         "mnuAdmissionListDateRange",
     Act::Show, [] { return clientIs("BEXTAL"); }},
    {21, "mnuAdmissionList", Act::Hide, [] { return clientIs("BEXTAL"); }},
    {21, "mnuDischarge", Act::Caption, [] { return clientIs("BEXTAL"); }, "Discharge List Report"},
    {22, "mnuEmployeesMeds", Act::Caption, [] { return clientIs("XEB"); }, "Sister's Medicines"},
    {23, "mnuMonCash", Act::Show, [] { return clientIs("TIRO") || clientIs("XEB"); }},
    {24, "mnuFastClassification mnuNotFastMovingClassification", Act::Hide,
     [] { return clientIs("WOXEN") || clientIs("ZOT"); }},
    {25, "mnuTabulatedIncomeReport", Act::SetVisible, [] { return clientIs("ZOT"); }},
    {26, "mnuDIRCashSalesSIRange", Act::SetVisible, cashStandAlone},
    {27, "mnuPopUp2", Act::Hide, always},
};

// Properties written before a window command shows its window.
QVariantMap propertiesOf(const MenuCommand& c) {
    QVariantMap p;
    if (!c.props) return p;
    // The key is the text before the first '=' and the value everything after it.
    // "ReturnOrAdjustment=2" gives the int 2, "fromMain=true" the bool true, and "IDNum=" an empty
    // text, since an empty value fails toInt.
    for (const QString& pair : QString::fromLatin1(c.props).split(u';', Qt::SkipEmptyParts)) {
        const QString key = pair.section(u'=', 0, 0), value = pair.section(u'=', 1);
        bool number = false;
        const int n = value.toInt(&number);
        // "true" is tested before the number parse, so only that exact text becomes a bool.
        if (value == QLatin1String("true")) p.insert(key, true);
        else if (number) p.insert(key, n);
        else p.insert(key, value);
    }
    return p;
}

// The windows one employee opened next to the console (stock card, audit trail, reports) close when the
// session ends, so that nothing of theirs stays usable for whoever logs on next. A modal window is
// left to its own caller.
void closeSessionWindows(const QWidget* console) {
    // Closes visible, non-modal dialogs other than the console; hidden dialogs and non-dialog
    // top-level windows are left as they are.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != console && w->isVisible() && w->windowModality() == Qt::NonModal && qobject_cast<QDialog*>(w)) w->close();
}

}  // namespace

QStringList frmPharma::commandNames() {
    // Every non-separator row, submenus and the pop-up menus included.
    QStringList names;
    for (const MenuCommand& c : kMenus)
        if (!(c.flags & Separator)) names << QString::fromLatin1(c.name);
    return names;
}

QString frmPharma::windowOfEntry(const QString& name) {
    const MenuCommand* c = findCommand(name);
    // Report roles come back with their "Report:" prefix.
    return c && c->role ? QString::fromLatin1(c->role) : QString();
}

// The window an entry opens is part of this build (the request command: either request window; the
// assessment command: the invoice-number window in sales-invoice mode).
bool frmPharma::entryAvailable(const QString& name) const {
    const QString window = windowOfEntry(name);
    // Rows without a role, such as submenus and the console's own commands, count as available.
    if (window.isEmpty()) return true;
    // Pending opens one of two request windows, so either is enough.
    if (name == QLatin1String("mnuPending"))
        return windowAvailable(QStringLiteral("frmCommEntry")) || windowAvailable(QStringLiteral("frmCommEntryOP"));
    // In stand-alone cash mode mnuAssessment_Click opens the invoice-number window, so that is the
    // one that must be present.
    if (name == QLatin1String("mnuAssessment") && cashStandAlone()) return windowAvailable(QStringLiteral("frmSISequence"));
    return windowAvailable(window);
}

bool frmPharma::rightHeld(int right) const {
    // kNoRight first, then the user-settings flag, which asks the session user object; every other
    // value is looked up in rights_.
    if (right == kNoRight) return true;
    if (right == kUserSettingsFlag) return mdlMain.gUser && mdlMain.gUser->checkusersettings();
    return rights_.has(static_cast<UserRights::Right>(right));
}

// An entry runs only while the current employee holds its right and the rights of the menus above it.
bool frmPharma::commandAllowed(const QString& name) const {
    // Walks from the entry up through its parents. For mnuManualInPatient, its own kNoRight
    // passes, mnuManualPosting needs ManualPosting and mnuPostPrescriptions passes, so the manual
    // in-patient command needs ManualPosting.
    for (const MenuCommand* c = findCommand(name); c; c = c->parent ? findCommand(QString::fromLatin1(c->parent)) : nullptr)
        if (!rightHeld(c->right)) return false;
    return true;
}

void frmPharma::buildMenus() {
    QMenuBar* bar = menuBar();
    for (const MenuCommand& d : kMenus) {
        const QString name = QString::fromLatin1(d.name);
        // Null for top-level rows; a child depends on its parent having been built earlier in the
        // loop.
        QMenu* parentMenu = d.parent ? menus_.value(QString::fromLatin1(d.parent)) : nullptr;
        QAction* action = nullptr;
        if (d.flags & Submenu) {
            // Submenus are parented to their menu and top-level ones to the console, so the pop-up
            // menus stay owned by the console without appearing in the bar.
            auto* m = new QMenu(QString::fromUtf8(d.caption), parentMenu ? static_cast<QWidget*>(parentMenu) : this);
            m->setObjectName(name);
            menus_.insert(name, m);
            action = m->menuAction();
            if (parentMenu) parentMenu->addMenu(m);
            else if (!isPopUpMenu(name)) bar->addMenu(m);
        } else if (d.flags & Separator) {
            // Separators join their parent menu; kMenus has none at top level.
            action = parentMenu->addSeparator();
        } else {
            action = parentMenu->addAction(QString::fromUtf8(d.caption));
            if (d.shortcut) action->setShortcut(QKeySequence(QString::fromLatin1(d.shortcut)));
            // The name is captured by value, so the handler finds its row again through
            // runMenuCommand.
            connect(action, &QAction::triggered, this, [this, name, action] {
                // The handlers set check marks themselves: undo the toggle the menu made on the click.
                if (action->isCheckable()) action->setChecked(!action->isChecked());
                runMenuCommand(name);
            });
        }
        action->setObjectName(name);
        // The flags apply to every row's action, a submenu's menuAction included, so a Hidden
        // submenu hides with all its children. Checkable is set before Checked because only
        // checkable actions can be checked.
        action->setCheckable(d.flags & Checkable);
        action->setChecked(d.flags & Checked);
        action->setVisible(!(d.flags & Hidden));
        action->setEnabled(!(d.flags & Disabled));
        // entries_ holds every row, submenus too; menus_ holds only the submenus.
        entries_.insert(name, action);
    }
    // The two pop-up menus flexMSHList_MouseDown shows.
    popUp_ = menus_.value(QStringLiteral("mnuPopUp"));
    popUp2_ = menus_.value(QStringLiteral("mnuPopUp2"));
}

void frmPharma::buildToolbar() {
    // 19 slots with slot 0 unused, so a button's number is its index.
    buttons_.assign(19, nullptr);
    for (int i = 1; i <= 18; ++i) {
        const ButtonCommand& b = kButtons[i - 1];
        QAction* a = nullptr;
        if (b.flags & Separator) {
            a = ui->tbrPharma->addSeparator();
        } else {
            a = new QAction(QString::fromUtf8(b.tip), ui->tbrPharma);
            a->setToolTip(QString::fromUtf8(b.tip));
            if (b.menu1) {
                auto* m = new QMenu(ui->tbrPharma);
                QAction* e1 = m->addAction(QString::fromUtf8(b.menu1));
                QAction* e2 = m->addAction(QString::fromUtf8(b.menu2));
                // Only the manual-posting drop-down names its entries and tags them "1" and "2".
                if (i == 4) {
                    e1->setObjectName(QStringLiteral("Manual_1"));
                    e1->setData(QStringLiteral("1"));
                    e2->setObjectName(QStringLiteral("Manual_2"));
                    e2->setData(QStringLiteral("2"));
                }
                // Each drop-down entry reports button i and entry 1 or 2, which
                // tbrPharma_ButtonMenuClick runs and remembers.
                connect(e1, &QAction::triggered, this, [this, i] { tbrPharma_ButtonMenuClick(i, 1); });
                connect(e2, &QAction::triggered, this, [this, i] { tbrPharma_ButtonMenuClick(i, 2); });
                a->setMenu(m);
            }
            ui->tbrPharma->addAction(a);
            // The tool button exists only once the action is on the toolbar, so the split popup
            // mode is set after addAction.
            if (b.menu1)
                if (auto* tb = qobject_cast<QToolButton*>(ui->tbrPharma->widgetForAction(a)))
                    tb->setPopupMode(QToolButton::MenuButtonPopup);
            connect(a, &QAction::triggered, this, [this, i] { tbrPharma_ButtonClick(i); });
        }
        // Separators get a name and visibility too, so Button(n) finds every slot.
        a->setObjectName(QStringLiteral("tbrPharma_%1").arg(i));
        if (*b.key) a->setData(QString::fromLatin1(b.key));
        a->setVisible(!(b.flags & Hidden));
        buttons_[static_cast<size_t>(i)] = a;
    }
}

void frmPharma::applyLoadRules() {
    for (const LoadRule& r : kLoadRules) {
        // The Rights row loads the employee's settings at its place in the order and has no
        // targets.
        if (r.act == Act::Rights) {
            LoadUserSettings(mdlMain.gEmployeeCode);
            continue;
        }
        const bool on = r.when();
        for (const QString& t : QString::fromLatin1(r.targets).split(u' ', Qt::SkipEmptyParts)) {
            const bool isButton = t.startsWith(u'#');
            // "#16" reads as Button(16).
            QAction* a = isButton ? Button(t.mid(1).toInt()) : entries_.value(t);
            if (!a) continue;
            switch (r.act) {
            case Act::SetVisible: a->setVisible(on); break;
            case Act::Show: if (on) a->setVisible(true); break;
            case Act::Hide: if (on) a->setVisible(false); break;
            case Act::Disable: if (on) a->setEnabled(false); break;
            case Act::Uncheck: if (on) a->setChecked(false); break;
            case Act::Caption: if (on) a->setText(QString::fromUtf8(r.text)); break;
            case Act::Rights: break;
            }
        }
    }
}

void frmPharma::applyRights() {
    // Every Rule entry is asked to enable, and setEntryEnabled reduces that to its right and its
    // window; entries without Rule keep their state.
    for (const MenuCommand& c : kMenus)
        if (c.flags & Rule) setEntryEnabled(QString::fromLatin1(c.name), true);
    for (int i = 1; i <= 18; ++i) {
        const ButtonCommand& b = kButtons[i - 1];
        // Rule buttons follow their right; the one non-Rule button with a right, revoke, is
        // rechecked only while enabled, so a rights load can turn it off but never on.
        QAction* a = Button(i);
        // A button the tree enables keeps its state unless the new employee lacks its right.
        if (b.flags & Rule) setButtonEnabled(i, true);
        else if (b.right != kNoRight && a->isEnabled()) setButtonEnabled(i, true);
    }
}

// These accessors return null for unknown names and for button numbers outside 1 to 18.
QAction* frmPharma::menuEntry(const QString& name) const { return entries_.value(name); }
QMenu* frmPharma::menu(const QString& name) const { return menus_.value(name); }
QAction* frmPharma::Button(int index) const {
    return index >= 1 && index <= 18 ? buttons_[static_cast<size_t>(index)] : nullptr;
}

void frmPharma::setEntryVisible(const QString& name, bool visible) {
    // Unknown names are ignored.
    if (QAction* a = entries_.value(name)) a->setVisible(visible);
}

// An entry whose window is not part of this build, or whose right the employee lacks, stays disabled.
void frmPharma::setEntryEnabled(const QString& name, bool enabled) {
    const MenuCommand* c = findCommand(name);
    // Enabling needs the caller's yes, the entry's window and the entry's own right; the rights of
    // the menus above are checked at run time by commandAllowed. For an employee without
    // Correction, enabling mnuRevokeAssess leaves it disabled.
    if (QAction* a = entries_.value(name))
        a->setEnabled(enabled && entryAvailable(name) && (!c || rightHeld(c->right)));
}

void frmPharma::setButtonEnabled(int index, bool enabled) {
    QAction* a = Button(index);
    const ButtonCommand* b = findButton(index);
    if (!a || !b) return;
    // A button without a command counts as available; otherwise one available window among its two
    // commands is enough, so the manual-posting button with frmEntry present but frmEntryOP absent
    // can still be enabled.
    bool available = !b->entry;
    for (const char* e : {b->entry, b->outEntry})
        if (e) available = available || entryAvailable(QString::fromLatin1(e));
    // The button's own right is checked last, whatever the caller asked.
    a->setEnabled(enabled && available && rightHeld(b->right));
}

void frmPharma::setButtonVisible(int index, bool visible) {
    if (QAction* a = Button(index)) a->setVisible(visible);
}

void frmPharma::applyWindowAvailability() {
    // Only disables: an entry whose window is unavailable goes off, submenus are skipped, and
    // nothing is turned on.
    for (auto it = entries_.constBegin(); it != entries_.constEnd(); ++it)
        if (!menus_.contains(it.key()) && !entryAvailable(it.key())) it.value()->setEnabled(false);
    // Enabled buttons are recomputed, so an unavailable window turns them off; disabled ones stay
    // disabled.
    for (int i = 1; i <= 18; ++i) {
        QAction* b = Button(i);
        if (b && b->isEnabled()) setButtonEnabled(i, true);
    }
}

void frmPharma::runMenuCommand(const QString& name) {
    const MenuCommand* c = findCommand(name);
    // Unknown names, submenus and separators do nothing.
    if (!c || (c->flags & (Submenu | Separator))) return;
    // The error box names the command as the program always did.
    QString procedure = name + QStringLiteral("_Click");
    if (name == QLatin1String("mnuERpatient")) procedure = QStringLiteral("mnuERPatient_Click");
    else if (name == QLatin1String("mnuRxOFF")) procedure = QStringLiteral("mnuRxOff_Click");
    guardEvent(QStringLiteral("frmPharma"), procedure, [&] {
        // Rights are checked again at click time, so an entry left enabled after a rights change
        // still refuses, without a message.
        if (!commandAllowed(name)) return;
        // A row's own handler wins; otherwise its window opens with its properties, and a row with
        // neither does nothing.
        if (c->run) return (this->*(c->run))();
        if (c->role) openWindow(QString::fromLatin1(c->role), propertiesOf(*c));
    });
}

void frmPharma::tbrPharma_ButtonClick(int index) {
    guardEvent(QStringLiteral("frmPharma"), QStringLiteral("tbrPharma_ButtonClick"), [&] {
        const ButtonCommand* b = findButton(index);
        // A button without a command, or whose right is not held, does nothing.
        if (!b || !b->entry || !rightHeld(b->right)) return;
        // Plain buttons run their entry; drop-down buttons repeat the last choice made in their
        // menu.
        quint8 choice = 1;
        switch (index) {
        case 4: choice = mManualPostingChoice; break;
        case 7: choice = mPostReturnChoice; break;
        case 8: choice = mCorrectionChoice; break;
        case 10: choice = mListPostedChoice; break;
        // Revoke skips the entry table and calls RevokeAssessment directly, which reads the
        // employee's Correction right again itself.
        case 18:
            // Column 0 is the assessment number in the unpaid lists only.
            if (selectedKey().isEmpty() || !parentKeyOfSelected().startsWith(QStringLiteral("_4.2"))) return;
            RevokeAssessment(cell(0).trimmed());
            return;
        default: break;
        }
        // A choice of 2 on a button without an out-patient command does nothing.
        if (choice == 1) runMenuCommand(QString::fromLatin1(b->entry));
        else if (choice == 2 && b->outEntry) runMenuCommand(QString::fromLatin1(b->outEntry));
    });
}

void frmPharma::tbrPharma_ButtonMenuClick(int buttonIndex, int entryIndex) {
    const ButtonCommand* b = findButton(buttonIndex);
    // Only drop-down buttons and entries 1 and 2 are served.
    if (!b || !b->outEntry || (entryIndex != 1 && entryIndex != 2)) return;
    runMenuCommand(QString::fromLatin1(entryIndex == 1 ? b->entry : b->outEntry));
    // The choice is kept after the command returned.
    const auto choice = static_cast<quint8>(entryIndex);
    switch (buttonIndex) {
    case 4: mManualPostingChoice = choice; break;
    case 7: mPostReturnChoice = choice; break;
    case 8: mCorrectionChoice = choice; break;
    case 10: mListPostedChoice = choice; break;
    default: break;
    }
}

// ---- The console's own commands.

void frmPharma::mnuRefresh_Click() { ClickTreeView(); }

void frmPharma::mnuFIFO_Click() {
    QAction* fifo = menuEntry(QStringLiteral("mnuFIFO"));
    // The clicked entry flips and the other takes the opposite, so exactly one of the two is
    // checked afterwards; the reload then sees Sorted()'s new answer.
    fifo->setChecked(!fifo->isChecked());
    menuEntry(QStringLiteral("mnuSorted"))->setChecked(!fifo->isChecked());
    ClickTreeView();
}

void frmPharma::mnuSorted_Click() {
    QAction* sorted = menuEntry(QStringLiteral("mnuSorted"));
    // The same rule as mnuFIFO_Click, from Sorted's side.
    sorted->setChecked(!sorted->isChecked());
    menuEntry(QStringLiteral("mnuFIFO"))->setChecked(!sorted->isChecked());
    ClickTreeView();
}

void frmPharma::mnuHelpSearch_Click() {
    // Shows the search panel and selects its text, so typing replaces the last search; leaving the
    // box hides the panel again.
    ui->pictSearch->setVisible(true);
    ui->txtSearch->setFocus();
    txtSearch_GotFocus();
}

void frmPharma::mnuInpatient_Click() {
    // Expands the parent, then selects the first child list; a missing parent only skips the
    // expand.
    if (QTreeWidgetItem* n = nodeByKey(QStringLiteral("_1"))) n->setExpanded(true);
    selectNode(QStringLiteral("_1.1"));
}

void frmPharma::mnuOutPatient_Click() {
    if (QTreeWidgetItem* n = nodeByKey(QStringLiteral("_2"))) n->setExpanded(true);
    selectNode(QStringLiteral("_2.1"));
}

void frmPharma::mnuERpatient_Click() {
    if (QTreeWidgetItem* n = nodeByKey(QStringLiteral("_8"))) n->setExpanded(true);
    selectNode(QStringLiteral("_8.1"));
}

void frmPharma::mnuChangeShift_Click() {
    // A window that did not open changes nothing. The shift is read with the old value as default,
    // so a result without it keeps the shift; gShiftChosen is set only when the shift changed and
    // is not cleared here.
    const int before = mShift;
    const WindowResult r = openWindow(QStringLiteral("frmShift"), {{frmShift::Property::Shift, mShift}});
    if (!r.opened) return;
    mShift = r.values.value(frmShift::Property::Shift, mShift).toInt();
    setCaptionByShift(mShift);
    if (mShift != before) mdlMain.gShiftChosen = true;
}

void frmPharma::mnuLogOff_Click() { showLockScreen(true); }

void frmPharma::showLockScreen(bool logOff) {
    // One lock screen at a time, whichever road opened it.
    if (lockScreenUp_ || !windowAvailable(QStringLiteral("frmLogOff"))) return;
    // Set before anything else, so a second request while this one runs returns at once.
    lockScreenUp_ = true;
    // Down clears the flag on every exit from this method, exceptions included.
    struct Down {
        bool& flag;
        ~Down() { flag = false; }
    } down{lockScreenUp_};
    // The employee code before the lock, compared after unlock to see whether someone else logged
    // on.
    const QString before = mdlMain.gEmployeeCode;
    QVariantMap properties;
    if (logOff) {
        // The log-off road closes the session's windows first and starts from not entered.
        closeSessionWindows(this);
        mLockEntered = false;
        properties.insert(frmLogOff::Property::Entered, false);
    }
    openWindow(QStringLiteral("frmLogOff"), properties, [&](const WindowResult& r) {
        lockScreenUp_ = false;
        // Both roads take the screen's answer: a confirmed exit closes the console on activation.
        mLockEntered = r.values.value(frmLogOff::Property::Entered, logOff ? false : mLockEntered).toBool();
        // On log-off the income summary entry shows only when the returned rights text contains
        // 'S'.
        if (logOff)
            setEntryVisible(QStringLiteral("mnuIncomeSummary"),
                            r.values.value(frmLogOff::Property::Rights).toString().contains(u'S'));
        // Only an entered unlock runs LockScreenClosed.
        if (mLockEntered) LockScreenClosed(before);
    });
}

void frmPharma::LockScreenClosed(const QString& previousEmployeeCode) {
    // One identity: whoever unlocked works with their own rights from now on.
    if (mdlMain.gEmployeeCode != previousEmployeeCode) {
        // A different employee gets the windows closed, the rights reloaded and the current node
        // clicked again, so list and entries follow the new rights; the same employee keeps
        // everything open.
        closeSessionWindows(this);
        LoadUserSettings(mdlMain.gEmployeeCode);
        if (QTreeWidgetItem* n = ui->treCategory->currentItem()) treCategory_NodeClick(n);
    }
    // The status panel shows the current name, followed by a space, on either path.
    Panel(1)->setText(mdlMain.gEmployeeName + u' ');
}

void frmPharma::mnuDrugsInquiry_Click() {
    // The inquiry window gets the session's location.
    openWindow(QStringLiteral("DrugInquiry"), {{QStringLiteral("LocationID"), mdlMain.gLocationID}});
}

void frmPharma::mnuUserSetting_Click() {
    // The user-settings flag is checked at run as well as through the entry's rule.
    if (!(mdlMain.gUser && mdlMain.gUser->checkusersettings())) return;
    // Settings are reloaded only when the window opened, so rights changed there apply to the
    // console at once.
    if (!openWindow(QStringLiteral("frmUserSetting")).opened) return;
    LoadUserSettings(mdlMain.gEmployeeCode);
}

void frmPharma::mnuOptions_Click() {
    // The console stays disabled while the options window is open and is enabled again once
    // openWindow returns.
    setEnabled(false);
    openWindow(QStringLiteral("frmOptions"));
    setEnabled(true);
}

void frmPharma::mnuConfirmMeds_Click() { openWindow(QStringLiteral("frmListPharmaCommunication")); }

void frmPharma::cmdCommunication_Click() {
    guardEvent(QStringLiteral("frmPharma"), QStringLiteral("cmdCommunication_Click"), [&] {
        // Without the no-direct-return mode the confirmation list opens; otherwise the
        // station-return node is selected, whose rows the double-click posts through
        // frmPostReturn.
        if (!IsNoDirectReturnSupplies()) {
            openWindow(QStringLiteral("frmListPharmaCommunication"));
            return;
        }
        if (QTreeWidgetItem* n = nodeByKey(QStringLiteral("_7.1.1"))) n->setExpanded(true);
        selectNode(QStringLiteral("_7.1.1"));
    });
}

void frmPharma::cmdPDF_Click() { openWindow(QStringLiteral("frmPDFSetup")); }

void frmPharma::cmdRePrintPrescript_Click() { openWindow(QStringLiteral("frmReprintPres")); }

}  // namespace rv
