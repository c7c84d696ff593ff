// The console's menu bar, pop-up menus and toolbar, and the commands behind them.
#include "console/frmPharma.h"
#include "common/Helpers.h"
#include "common/PatientChecks.h"
#include "common/PostingLog.h"
#include "common/mdlMain.h"
#include "components/clsCurrentUser.h"
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "platform/Modal.h"
#include "platform/MsgBox.h"
#include "platform/db/Connection.h"
#include "ui_frmPharma.h"
#include <QMenu>
#include <QMenuBar>
#include "printing/PrinterObject.h"
#include "printing/frmVerification.h"
#include "session/frmLogOff.h"
#include "session/frmShift.h"
#include <QPrintDialog>
#include <QPrinter>
#include <QToolBar>
#include <QToolButton>

namespace rv {

namespace {

enum : unsigned { Hidden = 1, Disabled = 2, Checkable = 4, Checked = 8, Separator = 16, Submenu = 32 };

struct MenuDef {
    const char* name;
    const char* caption;
    const char* parent;  // nullptr: a top-level menu
    unsigned flags;
    const char* shortcut;
};

// The menus as designed, in order.
const MenuDef kMenus[] = {
    {"mnuPostPrescriptions", "&Post Prescriptions", nullptr, Submenu, nullptr},
    {"mnuPending", "P&rocess Pending Requests", "mnuPostPrescriptions", 0, "Ctrl+P"},
    {"mnuAutoDispense", "&Automatic Dispensing", "mnuPostPrescriptions", 0, "Ctrl+A"},
    {"mnuProcessTranscription", "&Process Transcription Note", "mnuPostPrescriptions", Hidden | Disabled, nullptr},
    {"mnuAssessment", "Assessment Entry", "mnuPostPrescriptions", Hidden, nullptr},
    {"mnuProcessAssessment", "Process Assessment", "mnuPostPrescriptions", Hidden, nullptr},
    {"mnuSep1", "-", "mnuPostPrescriptions", Separator, nullptr},
    {"mnuManualPosting", "&Manual Posting", "mnuPostPrescriptions", Submenu, nullptr},
    {"mnuManualInPatient", "&In-Patient", "mnuManualPosting", 0, nullptr},
    {"mnuManualOutPatient", "&Out-Patient", "mnuManualPosting", 0, nullptr},
    {"mnuEmployeesMeds", "&Employee's Medicines", "mnuPostPrescriptions", 0, nullptr},
    {"mnuCompany", "Company Medicines", "mnuPostPrescriptions", Submenu, nullptr},
    {"mnuCompanyMeds", "In-Patient", "mnuCompany", 0, nullptr},
    {"mnuCompanyOut", "Out-Patient", "mnuCompany", 0, nullptr},

    {"mnuView", "&View", nullptr, Submenu, nullptr},
    {"mnuSorted", "&Sorted", "mnuView", Checkable | Checked, nullptr},
    {"mnuFIFO", "&FIFO", "mnuView", Checkable | Checked, nullptr},
    {"mnuSep2", "-", "mnuView", Separator, nullptr},
    {"mnuRefresh", "&Refresh", "mnuView", 0, nullptr},

    {"mnuPrint", "&Print", nullptr, Submenu | Hidden, nullptr},
    {"mnuPrintChargeSlip", "&Print Charge Slip", "mnuPrint", 0, nullptr},
    {"mnuPrintCreditMemo", "Print &Credit Memo", "mnuPrint", 0, nullptr},

    {"mnuOthers", "&Others", nullptr, Submenu, nullptr},
    {"mnuPostReturnedMedicines", "&Post Returned Medicines", "mnuOthers", Submenu, nullptr},
    {"mnuPostInPatient", "&In-Patient", "mnuPostReturnedMedicines", 0, nullptr},
    {"mnuPostOutPatient", "&Out-Patient", "mnuPostReturnedMedicines", 0, nullptr},
    {"mnuCash", "Cash", "mnuPostReturnedMedicines", 0, nullptr},
    {"mnuCashReprint", "Reprint Credit Advise", "mnuPostReturnedMedicines", 0, nullptr},
    {"mnuAdjustment", "&Correction Entry", "mnuOthers", Submenu, nullptr},
    {"mnuAdjustmentInPatient", "&In-Patient", "mnuAdjustment", 0, nullptr},
    {"mnuAdjustmentOutPatient", "&Out-Patient", "mnuAdjustment", 0, nullptr},
    {"mnuPCorrection", "&Patient To Patient Correction", "mnuOthers", Submenu | Hidden | Disabled, nullptr},
    {"mnuPCorrectionIP", "&In-Patient", "mnuPCorrection", 0, nullptr},
    {"mnuPCorrectionOP", "&Out-Patient", "mnuPCorrection", 0, nullptr},
    {"mnuCashAdjustment", "&Cash Adjustment", "mnuOthers", Hidden | Disabled, nullptr},
    {"mnuConfirmMeds", "Confirm Return Meds by station", "mnuOthers", 0, nullptr},
    {"mnuSI", "Sales Invoice", "mnuOthers", Submenu, nullptr},
    {"mnuSICancellation", "Sales Invoice Cancellation", "mnuSI", 0, nullptr},
    {"mnuSep3", "-", "mnuOthers", Separator, nullptr},
    {"mnuPatientDrugProfile", "Patient &Drug Profile", "mnuOthers", Hidden, nullptr},
    {"mnuReprint", "Reprint Patient Barcode", "mnuOthers", Hidden, nullptr},
    {"mnuListOfMedicinesPosted", "&List of Medicines Posted", "mnuOthers", Submenu, nullptr},
    {"mnuListInPatient", "&In-Patient", "mnuListOfMedicinesPosted", 0, nullptr},
    {"mnuListOutPatient", "&Out-Patient", "mnuListOfMedicinesPosted", 0, nullptr},
    {"mnuListPostedCash", "Cash", "mnuListOfMedicinesPosted", 0, nullptr},
    {"mnuDrugsInquiry", "&Drugs Inquiry", "mnuOthers", 0, nullptr},
    {"mnuSep13", "-", "mnuOthers", Separator | Hidden, nullptr},
    {"mnuVerification", "&Verification", "mnuOthers", 0, nullptr},
    {"mnuSep5", "-", "mnuOthers", Separator | Hidden, nullptr},
    {"mnuOptions", "&Options", "mnuOthers", Hidden, nullptr},
    {"mnuCreditAdvise", "Credit Advise Reprinting", "mnuOthers", Hidden, nullptr},
    {"mnuSurcharge", "Surcharge", "mnuOthers", 0, nullptr},

    {"mnuReport", "&Reports", nullptr, Submenu, nullptr},
    {"mnuStockCard", "Stock Card", "mnuReport", 0, nullptr},
    {"mnuAdmissionList", "&Admission List", "mnuReport", 0, nullptr},
    {"mnuAdmissionListDateRange", "&Admission List By Date Range", "mnuReport", 0, nullptr},
    {"mnuCensusStation", "Census By Station", "mnuReport", 0, nullptr},
    {"mnuDischarge", "Da&ily Discharge Report", "mnuReport", 0, nullptr},
    {"mnuUnitDoseList", "Patient's &Unit Dose Report", "mnuReport", 0, nullptr},
    {"mnuForDischarge", "Patients with Discharge &Notice", "mnuReport", 0, nullptr},
    {"mnuAuditTrail", "Audit Trail Logs", "mnuReport", 0, nullptr},
    {"mnuSep6", "-", "mnuReport", Separator, nullptr},
    {"mnuDailyIncome", "&Daily Income Report", "mnuReport", Submenu, nullptr},
    {"mnuDIRIPGrp", "&In-Patient", "mnuDailyIncome", Submenu, nullptr},
    {"mnuInDetailed", "Detailed", "mnuDIRIPGrp", 0, nullptr},
    {"mnuInSummarized", "Summarized", "mnuDIRIPGrp", 0, nullptr},
    {"mnuDIRIP", "&In-Patient (Standard Format)", "mnuDIRIPGrp", Hidden, nullptr},
    {"mnuInPatientCompany", "In-Patient Group by &Company Account", "mnuDIRIPGrp", Hidden, nullptr},
    {"mnuDIROPD", "&Out-Patient", "mnuDailyIncome", Submenu, nullptr},
    {"mnuOutDetailed", "Detailed", "mnuDIROPD", 0, nullptr},
    {"mnuOutSummarized", "Summarized", "mnuDIROPD", 0, nullptr},
    {"mnuOPD", "&OPD", "mnuDIROPD", Hidden, nullptr},
    {"mnuOpdGroupByCompany", "OPD Group by Company Account", "mnuDIROPD", Hidden, nullptr},
    {"mnuXEBAdmin", "&Admininistration", "mnuDIROPD", Hidden, nullptr},
    {"mnuRepSisMeds", "&Sister's Medicines", "mnuDIROPD", Hidden, nullptr},
    {"mnuDIROut", "Out-Patient (Standard Format)", "mnuDIROPD", Hidden, nullptr},
    {"mnuDIRCashSales", "&Cash Sales", "mnuDailyIncome", 0, nullptr},
    {"mnuDIRCashSalesSIRange", "&Cash Sales (Sale Invoice Range)", "mnuDailyIncome", 0, nullptr},
    {"mnuMonthlyCash", "&Monthly Income Report", "mnuReport", Submenu, nullptr},
    {"mnuMonIn", "In-Patient", "mnuMonthlyCash", Submenu, nullptr},
    {"mnuMonDet", "Detailed", "mnuMonIn", 0, nullptr},
    {"mnuMonSumIn", "Summary", "mnuMonIn", 0, nullptr},
    {"mnuMonOut", "Out-Patient", "mnuMonthlyCash", Submenu, nullptr},
    {"mnuMonOutDet", "Detailed", "mnuMonOut", 0, nullptr},
    {"mnuMonSum", "Summary", "mnuMonOut", 0, nullptr},
    {"mnuMonCash", "Cash", "mnuMonthlyCash", Hidden, nullptr},
    {"mnuTabulatedIncomeReport", "Tabulated", "mnuMonthlyCash", Submenu, nullptr},
    {"mnuTabDetailed", "Detailed", "mnuTabulatedIncomeReport", 0, nullptr},
    {"mnuTabSummary", "Summary", "mnuTabulatedIncomeReport", 0, nullptr},
    {"mnuMonthlyperItem", "Monthly Income Report per Item", "mnuReport", Submenu, nullptr},
    {"mnuPatInPat", "In-Patient", "mnuMonthlyperItem", 0, nullptr},
    {"mnuPatOutPat", "Out-Patient", "mnuMonthlyperItem", 0, nullptr},
    {"mnuECIR", "Emergency Carts Income Report", "mnuReport", 0, nullptr},
    {"mnuCashDiscount", "Cash Pharmacy Discount Report", "mnuReport", 0, nullptr},
    {"mnuIncomeSummary", "&Income Report Summary", "mnuReport", 0, nullptr},
    {"mnuConsumption", "D&rug Distribution Report", "mnuReport", 0, nullptr},
    {"mnuDispenserReport", "Dis&penser Report", "mnuReport", 0, nullptr},
    {"mnuAdditional", "&Additional Reports", "mnuReport", Submenu, nullptr},
    {"mnuDRDrugConsumption", "Doctors Drug Consumption for the Month ", "mnuAdditional", 0, nullptr},
    {"mnuPatientConfinement", "Doctors Patient Confinement", "mnuAdditional", 0, nullptr},
    {"mnuCensus", "Daily Prescription Census", "mnuReport", 0, nullptr},
    {"mnuIncomeTransdate", "Income Report (By TransDate)", "mnuReport", Submenu, nullptr},
    {"mnuIncomeTransIn", "In-Patient", "mnuIncomeTransdate", 0, nullptr},
    {"mnuIncomeTransOut", "Out-Patient", "mnuIncomeTransdate", 0, nullptr},
    {"mnuIncomeTransCash", "Cash", "mnuIncomeTransdate", 0, nullptr},
    {"mnuInSummary", "Income Report (Standard Format)", "mnuReport", Hidden, nullptr},
    {"mnuPHICList", "PHIC List of Available Meds", "mnuReport", 0, nullptr},
    {"mnuEmployeeMedicines", "Employee Medicines", "mnuReport", 0, nullptr},
    {"mnuCardTransactions", "Card Transactions", "mnuReport", 0, nullptr},
    {"mnuSeniorCash", "Senior Citizen Discount Logbook (CASH)", "mnuReport", 0, nullptr},
    {"sep101", "-", "mnuReport", Separator, nullptr},
    {"mnuSOAL", "Statement Of Account Listing", "mnuReport", 0, nullptr},
    {"mnuAntibiotic", "Antibiotic Monitoring Report", "mnuReport", 0, nullptr},
    {"mnuIPDOPD", "Summary IPD/OPD && Sales", "mnuReport", Hidden, nullptr},
    {"mnuConsumption1", "CMB/Pharmacy Issuance Report", "mnuReport", Hidden, nullptr},
    {"mnuTotalDailyOutPut", "CMB / Pharmacy Total Daily Output By Shift", "mnuReport", Hidden, nullptr},
    {"mnuIncomeDRAVEK", "Pharmacy Income Report  DRAVEK", "mnuReport", Hidden, nullptr},
    {"mnuSummReturns", "&Summary Report of Credit Advise", "mnuReport", Hidden, nullptr},
    {"mnuFirstDoseReport", "First Dose Issuances Report", "mnuReport", Hidden, nullptr},
    {"mnuPackageRequest", "Package Request Report", "mnuReport", Hidden, nullptr},
    {"mnuDCSRep", "Daily Credit Sales Report", "mnuReport", 0, nullptr},
    {"mnuConsReport", "Consumption Report", "mnuReport", 0, nullptr},
    {"mnuFastMoving", "Fast Moving Drugs", "mnuReport", Submenu, nullptr},
    {"mnuFastSummary", "Fast Moving Drugs Summary", "mnuFastMoving", 0, nullptr},
    {"mnuFastClassification", "Fast Moving Drugs by Classification", "mnuFastMoving", Hidden, nullptr},
    {"mnuNotFastMoving", "Slow Moving Drugs", "mnuReport", Submenu, nullptr},
    {"mnuNotFastSummary", "Slow Moving Drugs Summary", "mnuNotFastMoving", 0, nullptr},
    {"mnuNotFastMovingClassification", "Slow Moving Drugs by Classification", "mnuNotFastMoving", Hidden, nullptr},
    {"mnuPDEA", "Dangerous Drug Report", "mnuReport", 0, nullptr},
    {"cmdRePrintPrescript", "Out Patient Saved Requests", "mnuReport", 0, nullptr},
    {"mnuExpriringDrugs", "Expiring Drugs", "mnuReport", 0, nullptr},
    {"mnuListOfCorrectedItems", "List of Corrected Items", "mnuReport", 0, nullptr},
    {"sep103", "-", "mnuReport", Separator | Hidden, nullptr},

    {"mnuOptionsChange", "Option&s", nullptr, Submenu, nullptr},
    {"mnuPrinterSetup", "Printer &Setup", "mnuOptionsChange", 0, nullptr},
    {"cmdPDF", "PDFCreator Setup", "mnuOptionsChange", Hidden, nullptr},
    {"mnuBarcodeSettings", "Barcode Settings", "mnuOptionsChange", Hidden, nullptr},
    {"mnuChangeDate", "&Change Date", "mnuOptionsChange", Hidden, nullptr},
    {"mnuSep16", "-", "mnuOptionsChange", Separator, nullptr},
    {"mnuChangeShift", "C&hanges Shift", "mnuOptionsChange", 0, nullptr},
    {"mnuLogOff", "&Log-Off", "mnuOptionsChange", 0, "Ctrl+O"},
    {"mnuUserSetting", "&User Settings", "mnuOptionsChange", 0, nullptr},
    {"mnuDiscountType", "Build Discount Percentage", "mnuOptionsChange", 0, nullptr},
    {"mnuChargeSlip", "Charge Slip Copies", "mnuOptionsChange", 0, nullptr},

    // Pop-up menus, never in the bar.
    {"mnuPopUp", "PopUpMnu", nullptr, Submenu | Hidden, nullptr},
    {"mnuRxOn", "Rx O&N", "mnuPopUp", Checkable | Checked, nullptr},
    {"mnuRxOFF", "Rx O&FF", "mnuPopUp", Checkable | Checked, nullptr},
    {"mnuCheckPending", "Check Pending", nullptr, Submenu | Hidden, nullptr},
    {"mnuOutPatient", "Out Patient", "mnuCheckPending", 0, nullptr},
    {"mnuInpatient", "In Patient", "mnuCheckPending", 0, nullptr},
    {"mnuERpatient", "ER Patient", "mnuCheckPending", 0, nullptr},
    {"mnuPopUp2", "PopUp2", nullptr, Submenu, nullptr},
    {"mnuReprintAssess", "Reprint Assessment", "mnuPopUp2", 0, nullptr},
    {"mnuRevokeAssess", "Revoke Assessment", "mnuPopUp2", 0, nullptr},
    {"sep18", "-", "mnuPopUp2", Separator, nullptr},
    {"mnuHelpSearch", "Help Search Patient", "mnuPopUp2", 0, nullptr},
};

bool isPopUpMenu(const QString& name) {
    return name == QLatin1String("mnuPopUp") || name == QLatin1String("mnuCheckPending") ||
           name == QLatin1String("mnuPopUp2");
}

struct WindowCommand {
    const char* entry;
    const char* window;
};

// Entries that open another window. The report commands open the report window through their selectors.
const WindowCommand kWindows[] = {
    {"mnuPending", "frmCommEntry"},
    {"mnuAutoDispense", "frmUDEntry"},
    {"mnuProcessTranscription", "frmEntryCash"},
    {"mnuAssessment", "frmCashEntry"},
    {"mnuManualInPatient", "frmEntry"},
    {"mnuManualOutPatient", "frmEntryOP"},
    {"mnuEmployeesMeds", "frmEmployee"},
    {"mnuCompanyMeds", "frmEntryMarkup"},
    {"mnuCompanyOut", "frmEntryOPMarkUp"},
    {"mnuPostInPatient", "frmReturn"},
    {"mnuPostOutPatient", "frmReturnOP"},
    {"mnuCash", "frmReturnCash"},
    {"mnuCashReprint", "frmUnpostedCreditAdvise"},
    {"mnuAdjustmentInPatient", "frmReturn"},
    {"mnuAdjustmentOutPatient", "frmReturnOP"},
    {"mnuCashAdjustment", "frmCashReplace"},
    {"mnuConfirmMeds", "frmListPharmaCommunication"},
    {"mnuSICancellation", "frmSICancellation"},
    {"mnuReprint", "frmPatlist"},
    {"mnuListInPatient", "frmListPosted"},
    {"mnuListOutPatient", "frmListPostedOP"},
    {"mnuListPostedCash", "frmListPostedCash"},
    {"mnuDrugsInquiry", "DrugInquiry"},
    {"mnuVerification", "frmVerification"},
    {"mnuOptions", "frmOptions"},
    {"mnuSurcharge", "frmSurcharge"},
    {"mnuStockCard", "frmStockCard"},
    {"mnuCensusStation", "frmStationDate"},
    {"mnuAuditTrail", "frmAuditTrail"},
    {"mnuDIRCashSalesSIRange", "frmSIRange"},
    {"mnuECIR", "frmReportEcart"},
    {"mnuConsumption", "frmPostedDrugs"},
    {"mnuDispenserReport", "frmDispReport"},
    {"mnuEmployeeMedicines", "frmEmployeeReport"},
    {"mnuCardTransactions", "frmCardTransactions"},
    {"mnuPDEA", "frmPDEA"},
    {"mnuListOfCorrectedItems", "frmReportFilter"},
    {"mnuBarcodeSettings", "frmBarcodeSettings"},
    {"mnuUserSetting", "frmUserSetting"},
    {"mnuDiscountType", "frmBuildDiscount"},
    {"mnuChargeSlip", "frmChargeSlipCopies"},
    {"cmdRePrintPrescript", "frmReprintPres"},
    {"cmdPDF", "frmPDFSetup"},
    {"mnuChangeShift", "frmShift"},
    {"mnuLogOff", "frmLogOff"},
    {"mnuReprintAssess", "AssessmentReprint"},
    {"mnuRevokeAssess", "AssessmentRevoke"},
};

// Entries whose command is the console's own.
const char* const kOwnCommands[] = {"mnuSorted", "mnuFIFO", "mnuRefresh", "mnuPrinterSetup", "mnuRxOn", "mnuRxOFF",
                                    "mnuOutPatient", "mnuInpatient", "mnuERpatient", "mnuHelpSearch"};

// Entries without any command.
const char* const kNoCommand[] = {"mnuProcessAssessment", "mnuPrintChargeSlip", "mnuPrintCreditMemo",
                                  "mnuPCorrectionIP", "mnuPCorrectionOP", "mnuPatientDrugProfile",
                                  "mnuCreditAdvise", "mnuIncomeDRAVEK", "mnuChangeDate"};

struct ButtonDef {
    const char* key;
    const char* tip;
    bool separator;
    bool hidden;
    const char* menu1;  // drop-down entries
    const char* menu2;
};

const ButtonDef kButtons[] = {
    {"", "Process Pending Requests", false, false, nullptr, nullptr},
    {"", "Automatic Dispensing", false, false, nullptr, nullptr},
    {"", "", true, false, nullptr, nullptr},
    {"ManualPosting", "Manual Posting", false, false, "In-Patient", "Out-Patient"},
    {"", "Employee's Medicines", false, false, nullptr, nullptr},
    {"", "", true, false, nullptr, nullptr},
    {"", "Post Returned Medicines", false, false, "InPatient", "OutPatient"},
    {"", "Correction Entry", false, false, "In-Patient", "Out-Patient"},
    {"", "Patient's Drug Profile", false, true, nullptr, nullptr},
    {"", "List Posted Medicines", false, false, "In-Patient", "Out-Patient"},
    {"", "Drug Inquiry", false, false, nullptr, nullptr},
    {"", "Log off", false, false, nullptr, nullptr},
    {"", "", true, true, nullptr, nullptr},
    {"", "Transcription Notes", false, true, nullptr, nullptr},
    {"Sep2", "", true, false, nullptr, nullptr},
    {"Assess", "Assessment Entry - Cash", false, false, nullptr, nullptr},
    {"ProcessAssess", "Processess Paid Assessment", false, true, nullptr, nullptr},
    {"REVOKE", "Revoke Assessment Request", false, false, nullptr, nullptr},
};

// The menu entry each toolbar button stands for (for the availability of its window).
QStringList buttonEntries(int index) {
    switch (index) {
    case 1: return {QStringLiteral("mnuPending")};
    case 2: return {QStringLiteral("mnuAutoDispense")};
    case 4: return {QStringLiteral("mnuManualInPatient"), QStringLiteral("mnuManualOutPatient")};
    case 5: return {QStringLiteral("mnuEmployeesMeds")};
    case 7: return {QStringLiteral("mnuPostInPatient"), QStringLiteral("mnuPostOutPatient")};
    case 8: return {QStringLiteral("mnuAdjustmentInPatient"), QStringLiteral("mnuAdjustmentOutPatient")};
    case 10: return {QStringLiteral("mnuListInPatient"), QStringLiteral("mnuListOutPatient")};
    case 11: return {QStringLiteral("mnuDrugsInquiry")};
    case 12: return {QStringLiteral("mnuLogOff")};
    case 14: return {QStringLiteral("mnuProcessTranscription")};
    case 16: return {QStringLiteral("mnuAssessment")};
    case 18: return {QStringLiteral("mnuRevokeAssess")};
    default: return {};
    }
}

bool entryAvailable(const QString& name) {
    const QString window = frmPharma::windowOfEntry(name);
    if (window.isEmpty()) return true;
    if (name == QLatin1String("mnuPending"))
        return windowAvailable(QStringLiteral("frmCommEntry")) ||
               windowAvailable(QStringLiteral("frmCommEntryOP"));
    return windowAvailable(window);
}

}  // namespace

QString frmPharma::windowOfEntry(const QString& name) {
    for (const MenuDef& d : kMenus)
        if (name == QLatin1String(d.name) && (d.flags & (Submenu | Separator))) return {};
    for (const auto& w : kWindows)
        if (name == QLatin1String(w.entry)) return QString::fromLatin1(w.window);
    for (const char* own : kOwnCommands)
        if (name == QLatin1String(own)) return {};
    for (const char* none : kNoCommand)
        if (name == QLatin1String(none)) return {};
    // Every other leaf of the Reports menu is a report command.
    return QStringLiteral("report:") + name;
}

void frmPharma::buildMenus() {
    QMenuBar* bar = menuBar();
    for (const MenuDef& d : kMenus) {
        const QString name = QString::fromLatin1(d.name);
        QMenu* parentMenu = d.parent ? menus_.value(QString::fromLatin1(d.parent)) : nullptr;
        QAction* action = nullptr;
        if (d.flags & Submenu) {
            auto* m = new QMenu(QString::fromUtf8(d.caption), parentMenu ? static_cast<QWidget*>(parentMenu) : this);
            m->setObjectName(name);
            menus_.insert(name, m);
            action = m->menuAction();
            if (parentMenu) parentMenu->addMenu(m);
            else if (!isPopUpMenu(name)) bar->addMenu(m);
        } else if (d.flags & Separator) {
            action = parentMenu->addSeparator();
        } else {
            action = parentMenu->addAction(QString::fromUtf8(d.caption));
            if (d.shortcut) action->setShortcut(QKeySequence(QString::fromLatin1(d.shortcut)));
            connect(action, &QAction::triggered, this, [this, name, action] {
                // The handlers set check marks themselves: undo the toggle the menu made on the click.
                if (action->isCheckable()) action->setChecked(!action->isChecked());
                runMenuCommand(name);
            });
        }
        action->setObjectName(name);
        action->setCheckable(d.flags & Checkable);
        action->setChecked(d.flags & Checked);
        action->setVisible(!(d.flags & Hidden));
        action->setEnabled(!(d.flags & Disabled));
        entries_.insert(name, action);
    }
    popUp_ = menus_.value(QStringLiteral("mnuPopUp"));
    popUp2_ = menus_.value(QStringLiteral("mnuPopUp2"));
}

void frmPharma::buildToolbar() {
    buttons_.assign(19, nullptr);
    for (int i = 1; i <= 18; ++i) {
        const ButtonDef& b = kButtons[i - 1];
        QAction* a = nullptr;
        if (b.separator) {
            a = ui->tbrPharma->addSeparator();
        } else {
            a = new QAction(QString::fromUtf8(b.tip), ui->tbrPharma);
            a->setToolTip(QString::fromUtf8(b.tip));
            if (b.menu1) {
                auto* m = new QMenu(ui->tbrPharma);
                QAction* e1 = m->addAction(QString::fromUtf8(b.menu1));
                QAction* e2 = m->addAction(QString::fromUtf8(b.menu2));
                if (i == 4) {
                    e1->setObjectName(QStringLiteral("Manual_1"));
                    e1->setData(QStringLiteral("1"));
                    e2->setObjectName(QStringLiteral("Manual_2"));
                    e2->setData(QStringLiteral("2"));
                }
                connect(e1, &QAction::triggered, this, [this, i] { tbrPharma_ButtonMenuClick(i, 1); });
                connect(e2, &QAction::triggered, this, [this, i] { tbrPharma_ButtonMenuClick(i, 2); });
                a->setMenu(m);
            }
            ui->tbrPharma->addAction(a);
            if (b.menu1)
                if (auto* tb = qobject_cast<QToolButton*>(ui->tbrPharma->widgetForAction(a)))
                    tb->setPopupMode(QToolButton::MenuButtonPopup);
            connect(a, &QAction::triggered, this, [this, i] { tbrPharma_ButtonClick(i); });
        }
        a->setObjectName(QStringLiteral("tbrPharma_%1").arg(i));
        if (*b.key) a->setData(QString::fromLatin1(b.key));
        a->setVisible(!b.hidden);
        buttons_[static_cast<size_t>(i)] = a;
    }
}

QAction* frmPharma::menuEntry(const QString& name) const { return entries_.value(name); }
QMenu* frmPharma::menu(const QString& name) const { return menus_.value(name); }
QAction* frmPharma::Button(int index) const {
    return index >= 1 && index <= 18 ? buttons_[static_cast<size_t>(index)] : nullptr;
}

void frmPharma::setEntryVisible(const QString& name, bool visible) {
    if (QAction* a = entries_.value(name)) a->setVisible(visible);
}

// An entry whose window is not part of this build stays disabled whatever the rights say.
void frmPharma::setEntryEnabled(const QString& name, bool enabled) {
    if (QAction* a = entries_.value(name)) a->setEnabled(enabled && entryAvailable(name));
}

void frmPharma::setButtonEnabled(int index, bool enabled) {
    QAction* a = Button(index);
    if (!a) return;
    bool available = buttonEntries(index).isEmpty();
    for (const QString& e : buttonEntries(index)) available = available || entryAvailable(e);
    a->setEnabled(enabled && available);
}

void frmPharma::setButtonVisible(int index, bool visible) {
    if (QAction* a = Button(index)) a->setVisible(visible);
}

void frmPharma::applyWindowAvailability() {
    for (auto it = entries_.constBegin(); it != entries_.constEnd(); ++it)
        if (!menus_.contains(it.key()) && !entryAvailable(it.key())) it.value()->setEnabled(false);
    for (int i = 1; i <= 18; ++i) {
        QAction* b = Button(i);
        if (b && b->isEnabled()) setButtonEnabled(i, true);
    }
}

void frmPharma::runMenuCommand(const QString& name) {
    guardEvent(QStringLiteral("frmPharma"), name + QStringLiteral("_Click"), [&] {
        if (name == QLatin1String("mnuPending")) return mnuPending_Click();
        if (name == QLatin1String("mnuAutoDispense")) return mnuAutoDispense_Click();
        if (name == QLatin1String("mnuProcessTranscription")) return mnuProcessTranscription_Click();
        if (name == QLatin1String("mnuSorted")) return mnuSorted_Click();
        if (name == QLatin1String("mnuFIFO")) return mnuFIFO_Click();
        if (name == QLatin1String("mnuRefresh")) return mnuRefresh_Click();
        if (name == QLatin1String("mnuRxOn")) return mnuRxOn_Click();
        if (name == QLatin1String("mnuRxOFF")) return mnuRxOFF_Click();
        if (name == QLatin1String("mnuHelpSearch")) return mnuHelpSearch_Click();
        if (name == QLatin1String("mnuInpatient")) return mnuInpatient_Click();
        if (name == QLatin1String("mnuOutPatient")) return mnuOutPatient_Click();
        if (name == QLatin1String("mnuERpatient")) return mnuERpatient_Click();
        if (name == QLatin1String("mnuChangeShift")) return mnuChangeShift_Click();
        if (name == QLatin1String("mnuLogOff")) return mnuLogOff_Click();
        if (name == QLatin1String("mnuDrugsInquiry")) return mnuDrugsInquiry_Click();
        if (name == QLatin1String("mnuUserSetting")) return mnuUserSetting_Click();
        if (name == QLatin1String("mnuOptions")) return mnuOptions_Click();
        if (name == QLatin1String("mnuConfirmMeds")) return mnuConfirmMeds_Click();
        if (name == QLatin1String("cmdRePrintPrescript")) return cmdRePrintPrescript_Click();
        if (name == QLatin1String("cmdPDF")) return cmdPDF_Click();
        if (name == QLatin1String("mnuPrinterSetup")) return PrinterSetup(this);
        if (name == QLatin1String("mnuReprintAssess") || name == QLatin1String("mnuRevokeAssess")) {
            const int row = grid()->Row();
            if (row <= 0) return;
            const bool paid = selectedKey().startsWith(QStringLiteral("_4.1"));
            QVariantMap p{{QStringLiteral("AssessmentNumber"), grid()->TextMatrix(row, paid ? 7 : 0)},
                          {QStringLiteral("Text"), grid()->TextMatrix(row, paid ? 2 : 1)}};
            openWindow(windowOfEntry(name), p);
            ClickTreeView();
            return;
        }
        openEntryWindow(name);
    });
}

// The window commands: set the listed properties, show the window, read nothing back.
void frmPharma::openEntryWindow(const QString& name) {
    const QString window = windowOfEntry(name);
    if (window.isEmpty()) return;
    QVariantMap p;
    if (name == QLatin1String("mnuPostInPatient") || name == QLatin1String("mnuPostOutPatient"))
        p.insert(QStringLiteral("ReturnOrAdjustment"), 1);
    else if (name == QLatin1String("mnuAdjustmentInPatient") || name == QLatin1String("mnuAdjustmentOutPatient"))
        p.insert(QStringLiteral("ReturnOrAdjustment"), 2);
    else if (name == QLatin1String("mnuListInPatient") || name == QLatin1String("mnuListOutPatient"))
        p.insert(QStringLiteral("IDNum"), QString());
    else if (name == QLatin1String("mnuVerification"))
        p.insert(frmVerification::Property::ReportType, 18);
    else if (name == QLatin1String("mnuECIR"))
        p.insert(frmVerification::Property::ReportType, 11);
    else if (name == QLatin1String("mnuChargeSlip"))
        p.insert(QStringLiteral("fromMain"), true);
    else if (name == QLatin1String("mnuReprint"))
        p.insert(QStringLiteral("txtIndicator"), QStringLiteral("RP"));
    else if (name == QLatin1String("mnuAuditTrail") && !(mdlMain.gUser && mdlMain.gUser->checkusersettings()))
        return;
    openWindow(window, p);
}

void frmPharma::tbrPharma_ButtonClick(int index) {
    guardEvent(QStringLiteral("frmPharma"), QStringLiteral("tbrPharma_ButtonClick"), [&] {
        auto byChoice = [&](quint8 choice, const char* in, const char* out) {
            if (choice == 1) runMenuCommand(QString::fromLatin1(in));
            else if (choice == 2) runMenuCommand(QString::fromLatin1(out));
        };
        switch (index) {
        case 1: mnuPending_Click(); break;
        case 2: mnuAutoDispense_Click(); break;
        case 4: byChoice(mManualPostingChoice, "mnuManualInPatient", "mnuManualOutPatient"); break;
        case 5: runMenuCommand(QStringLiteral("mnuEmployeesMeds")); break;
        case 7: byChoice(mPostReturnChoice, "mnuPostInPatient", "mnuPostOutPatient"); break;
        case 8: byChoice(mCorrectionChoice, "mnuAdjustmentInPatient", "mnuAdjustmentOutPatient"); break;
        case 10: byChoice(mListPostedChoice, "mnuListInPatient", "mnuListOutPatient"); break;
        case 11: mnuDrugsInquiry_Click(); break;
        case 12: mnuLogOff_Click(); break;
        case 14: mnuProcessTranscription_Click(); break;
        case 16: runMenuCommand(QStringLiteral("mnuAssessment")); break;
        case 18:
            // Revoking applies to the unpaid lists only, where column 0 is the assessment number.
            if (selectedKey().startsWith(QStringLiteral("_4.2"))) runMenuCommand(QStringLiteral("mnuRevokeAssess"));
            break;
        default: break;
        }
    });
}

void frmPharma::tbrPharma_ButtonMenuClick(int buttonIndex, int entryIndex) {
    if (entryIndex != 1 && entryIndex != 2) return;
    const bool in = entryIndex == 1;
    switch (buttonIndex) {
    case 4:
        runMenuCommand(in ? QStringLiteral("mnuManualInPatient") : QStringLiteral("mnuManualOutPatient"));
        mManualPostingChoice = static_cast<quint8>(entryIndex);
        break;
    case 7:
        runMenuCommand(in ? QStringLiteral("mnuPostInPatient") : QStringLiteral("mnuPostOutPatient"));
        mPostReturnChoice = static_cast<quint8>(entryIndex);
        break;
    case 8:
        runMenuCommand(in ? QStringLiteral("mnuAdjustmentInPatient") : QStringLiteral("mnuAdjustmentOutPatient"));
        mCorrectionChoice = static_cast<quint8>(entryIndex);
        break;
    case 10:
        runMenuCommand(in ? QStringLiteral("mnuListInPatient") : QStringLiteral("mnuListOutPatient"));
        mListPostedChoice = static_cast<quint8>(entryIndex);
        break;
    default: break;
    }
}

// ---- The console's own commands.

void frmPharma::mnuRefresh_Click() { ClickTreeView(); }

void frmPharma::mnuFIFO_Click() {
    QAction* fifo = menuEntry(QStringLiteral("mnuFIFO"));
    fifo->setChecked(!fifo->isChecked());
    menuEntry(QStringLiteral("mnuSorted"))->setChecked(!fifo->isChecked());
    ClickTreeView();
}

void frmPharma::mnuSorted_Click() {
    QAction* sorted = menuEntry(QStringLiteral("mnuSorted"));
    sorted->setChecked(!sorted->isChecked());
    menuEntry(QStringLiteral("mnuFIFO"))->setChecked(!sorted->isChecked());
    ClickTreeView();
}

void frmPharma::mnuHelpSearch_Click() {
    ui->pictSearch->setVisible(true);
    ui->txtSearch->setFocus();
    txtSearch_GotFocus();
}

void frmPharma::mnuInpatient_Click() {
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
    lockScreenUp_ = true;
    struct Down {
        bool& flag;
        ~Down() { flag = false; }
    } down{lockScreenUp_};
    const QString before = mdlMain.gEmployeeCode;
    QVariantMap properties;
    if (logOff) {
        mLockEntered = false;
        properties.insert(frmLogOff::Property::Entered, false);
    }
    openWindow(QStringLiteral("frmLogOff"), properties, [&](const WindowResult& r) {
        lockScreenUp_ = false;
        // Both roads take the screen's answer: a confirmed exit closes the console on activation.
        mLockEntered = r.values.value(frmLogOff::Property::Entered, logOff ? false : mLockEntered).toBool();
        if (logOff)
            setEntryVisible(QStringLiteral("mnuIncomeSummary"),
                            r.values.value(frmLogOff::Property::Rights).toString().contains(u'S'));
        if (mLockEntered) LockScreenClosed(before);
    });
}

void frmPharma::LockScreenClosed(const QString& previousEmployeeCode) {
    // One identity: whoever unlocked works with their own rights from now on.
    if (mdlMain.gEmployeeCode != previousEmployeeCode) {
        LoadUserSettings(mdlMain.gEmployeeCode);
        if (QTreeWidgetItem* n = ui->treCategory->currentItem()) treCategory_NodeClick(n);
    }
    Panel(1)->setText(mdlMain.gEmployeeName + u' ');
}

void frmPharma::mnuDrugsInquiry_Click() {
    openWindow(QStringLiteral("DrugInquiry"), {{QStringLiteral("LocationID"), mdlMain.gLocationID}});
}

void frmPharma::mnuUserSetting_Click() {
    if (!(mdlMain.gUser && mdlMain.gUser->checkusersettings())) return;
    if (!openWindow(QStringLiteral("frmUserSetting")).opened) return;
    LoadUserSettings(mdlMain.gEmployeeCode);
}

void frmPharma::mnuOptions_Click() {
    setEnabled(false);
    openWindow(QStringLiteral("frmOptions"));
    setEnabled(true);
}

void frmPharma::mnuConfirmMeds_Click() { openWindow(QStringLiteral("frmListPharmaCommunication")); }

void frmPharma::cmdCommunication_Click() {
    guardEvent(QStringLiteral("frmPharma"), QStringLiteral("cmdCommunication_Click"), [&] {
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
