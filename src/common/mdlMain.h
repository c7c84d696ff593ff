#pragma once
#include <QString>
#include <QVariant>
#include <memory>

class QWidget;

namespace rv {

namespace db {
class Connection;
}
namespace Volmar_User {
class clsCurrentUser;
}
namespace libPatient { class Patient; }
namespace libDrug { class clsDrug; }
namespace libDosage { class clsDosage; }
namespace libDosageList { class clsDosageList; }
namespace libDoctor { class Doctor; }
namespace libDoctorList { class clsDoctorList; }
namespace libCompany { class clsCompany; }
namespace libCompanyList { class clsCompanyList; }
namespace libOPD { class OPDPatient; }
namespace libOPDList { class OPDList; }
namespace libOPDListBare { class OPDListPrevious; }
namespace libAdmissionList { class PatientList; }
namespace libIssuedMeds { class clsIssuedMedicines; }
namespace libChargeSlipList { class clsChargeSlip; }
namespace libDispensers { class Dispensers; }
namespace libListDispensers { class DispenserList; }
namespace libOptions { class clsOptions; }
namespace libCashDate { class CashDate; }
namespace libCashNumbers { class CashNumbers; }
namespace libCashInvoice { class clsCashInvoice; }
class clsComponent;
class clsPharmaSwitches;
class clsShift;
class clsPatient;
class clsAssessInfo;
class clsCashInfo;
class clsDrugInfo;
class clsEmployeeReg;
class ReportObject;
class PdfPrinter;

// An object created on first use: touching it while it holds none creates a new, empty one.
template <class T>
class AutoObject {
public:
    T* operator->() { return &get(); }
    T& operator*() { return get(); }
    T& get() {
        if (!p_) p_ = std::make_shared<T>();
        return *p_;
    }
    bool exists() const { return p_ != nullptr; }
    void release() { p_.reset(); }
    void set(std::shared_ptr<T> p) { p_ = std::move(p); }

private:
    std::shared_ptr<T> p_;
};

// The running session's shared state: one set for the program, read and written directly by every
// window, class and shared routine. Every member starts empty.
struct MainModule {
    // Component objects, created by class identifier at start-up.
    std::shared_ptr<Volmar_User::clsCurrentUser> gUser;
    std::shared_ptr<libPatient::Patient> gPatient;
    std::shared_ptr<libDrug::clsDrug> gDrug;
    std::shared_ptr<clsComponent> gDrugList;  // by generic name or by brand, chosen at start-up
    std::shared_ptr<libDosage::clsDosage> gDosage;
    std::shared_ptr<libDosageList::clsDosageList> gDosageList;
    std::shared_ptr<libDoctor::Doctor> gDoctor;
    std::shared_ptr<libDoctorList::clsDoctorList> gDoctorList;
    std::shared_ptr<libCompany::clsCompany> gCompany;
    std::shared_ptr<libCompanyList::clsCompanyList> gCompanyList;
    std::shared_ptr<libOPD::OPDPatient> gOPDPatient;
    std::shared_ptr<libOPDList::OPDList> gOPDList;
    std::shared_ptr<libOPDListBare::OPDListPrevious> gOPDListPrevious;
    std::shared_ptr<libAdmissionList::PatientList> gAdmissionList;
    std::shared_ptr<libIssuedMeds::clsIssuedMedicines> gIssuedMeds;
    std::shared_ptr<libChargeSlipList::clsChargeSlip> gChargeSlipList;
    std::shared_ptr<libDispensers::Dispensers> gDispensers;
    std::shared_ptr<libListDispensers::DispenserList> gDispenserList;
    std::shared_ptr<libOptions::clsOptions> gOptions;
    std::shared_ptr<libCashDate::CashDate> gCashDate;
    std::shared_ptr<libCashNumbers::CashNumbers> gCashNumbers;
    std::shared_ptr<libCashInvoice::clsCashInvoice> gCashInvoice;

    // Other shared objects.
    bool gShell = false;  // the keystroke sender exists (focus moves are made by the widgets themselves)
    std::shared_ptr<ReportObject> gReport;
    std::shared_ptr<PdfPrinter> gPDFCreator;
    AutoObject<clsPharmaSwitches> gPharmaSwitches;
    AutoObject<clsShift> gShift;
    AutoObject<clsPatient> gPatientInfo;
    AutoObject<clsAssessInfo> gAssessInfo;
    AutoObject<clsCashInfo> gCashInfo;
    AutoObject<clsDrugInfo> gDrugInfo;
    AutoObject<clsEmployeeReg> gEmployeeReg;
    QWidget* gMainConsole = nullptr;

    // Identity and workstation.
    QString gEmployeeCode, gEmployeeName, gPosition, gHostID;

    // Hospital information, options, rates and switches.
    QString gCompanyName, gCompanyAddress, gClientCode, gPHECartLocID;
    bool gAllowZeroOnHand = false, gAllowPriceChange = false, gCompanyMarkup = false, gPharmaOptDiscountType = false,
         gValidateCardNumber = false, gMarkUpGroup = false, gEmpOutPrice = false, gByGeneric = false;
    bool gSocializePricing = false, gOPDPrice = false, gEmpCreditLimit = false, gShowColorAntibioticClass = false,
         gPreNumberAssessment = false, gPresetDiscPercent = false, gSeparateER = false, gPharmaPackageRequest = false,
         gTorvenaFlag = false, gEmployeeDiscountPH = false, gHasValidation = false, gCheckBarCode = false,
         gHasHMOMarkup = false, gHasAutoDetectShift = false;
    qint16 gMaximumReceiptEntry = 0, gDefaultDiscount = 0;
    qint16 gCommunicationTimer = 0, gSeniorCitizenDiscount = 0;
    double gSeniorCitizenRate = 0, gEmployeeRate = 0, gVATRate = 0, gCashRate = 0;
    bool gInvSwitch103 = false, gInvSwitch104 = false, gInvSwitch106 = false;

    // Location, shift and rights.
    QString gLocationID, gAllowedLocations, gStockCardLocationID, gCheckerID, gCheckerName;
    bool gCanProcessRequest = false, gCanUnitDose = false;

    // Flags.
    bool gFirstActivate = false, gShiftChosen = false, gExitRequested = false, gRefreshOnActivate = false,
         gDrugFound = false;
    bool gBarcodeChangeRequest = false, gBarcodeCancelRequest = false, gBarcodeRetryScan = false;

    // Pharmacy cash sale.
    double gCashSeniorRate = 0, gCashOtherRate = 0;
    QString gCashReportDate;
    bool gCashFirstActivate = false;

    // The sales-invoice number in use and the cashier it belongs to.
    QString gSISequenceNumber, gSISequenceEmployee;

    // The look-up dialogs' result.
    QVariant gLookupResult;
};

extern MainModule mdlMain;

// Empties the whole session state (the program's start; tests between cases).
void ResetSessionState();

// The identity values (gEmployeeCode, gEmployeeName, gPosition) are copies of the user component's
// current employee, taken whole after the log-on and after every take-over at the lock screen.
void SyncCurrentEmployee();

// Ends the session in a fixed order while the application object still lives: the components and
// shared objects first, then the user component that owns the connection, then the connection itself.
// The program calls it on every way out after the log-on.
void EndSession();

// The session connection of the user component; raises when there is none.
db::Connection& SessionConnection();

// Whether this hospital's client code is `code` (the per-hospital behaviours test it this way).
bool clientIs(const char* code);

}  // namespace rv
