/*
 * Registers a factory for each standard component under its class identifier, so CreateObject can
 * build any of them by name. Each factory is a lambda produced by the reg template, which makes a
 * new default-constructed object of the concrete type on every call. Because registerComponent
 * lowercases the identifier, CreateObject finds these entries whatever case the caller writes. The
 * static flag makes the registration run once, on the first call; later calls return at once,
 * which lets CreateObject call this before every lookup at little cost. Registering an identifier
 * replaces any factory already stored for it.
 */
#include "components/Components.h"
#include "components/clsCurrentUser.h"
#include "components/libChargeSlipList.h"
#include "components/libOPDList.h"
#include "components/libOptions.h"
#include "components/libCompany.h"
#include "components/libAdmissionList.h"
#include "components/libOPDListBare.h"
#include "components/libDrug.h"
#include "components/libCompanyList.h"
#include "components/libIssuedMeds.h"
#include "components/libDosage.h"
#include "components/libDosageList.h"
#include "components/libDoctor.h"
#include "components/libDoctorList.h"
#include "components/libDispensers.h"
#include "components/libCashDate.h"
#include "components/libCashInvoice.h"
#include "components/libCashNumbers.h"
#include "components/libOPD.h"
#include "components/libPatient.h"
#include "components/libListDispensers.h"
#include "components/libListDrugs.h"
#include "components/libListDrugsByGeneric.h"
#include "components/libStation.h"

namespace rv {

namespace {
// The factory returns a fresh object each time, so two CreateObject calls for one identifier never
// share a component.
template <class T>
void reg(const QString& progId) {
    registerComponent(progId, [] { return std::make_shared<T>(); });
}
}  // namespace

void registerStandardComponents() {
    // The flag is set before registering, so each later call, including a nested one, returns
    // without re-registering.
    static bool done = false;
    if (done) return;
    done = true;
    // Each identifier pairs a library name with a class name, as in "libDrug.clsDrug", and
    // CreateComponent casts the result back to the concrete type listed here.
    reg<Volmar_User::clsCurrentUser>(QStringLiteral("Volmar_User.clsCurrentUser"));
    reg<libChargeSlipList::clsChargeSlip>(QStringLiteral("libChargeSlipList.clsChargeSlip"));
    reg<libOPDList::OPDList>(QStringLiteral("libOPDList.OPDList"));
    reg<libOptions::clsOptions>(QStringLiteral("libOptions.clsOptions"));
    reg<libCompany::clsCompany>(QStringLiteral("libCompany.clsCompany"));
    reg<libAdmissionList::PatientList>(QStringLiteral("libAdmissionList.PatientList"));
    reg<libOPDListBare::OPDListPrevious>(QStringLiteral("libOPDListBare.OPDListPrevious"));
    reg<libDrug::clsDrug>(QStringLiteral("libDrug.clsDrug"));
    reg<libCompanyList::clsCompanyList>(QStringLiteral("libCompanyList.clsCompanyList"));
    reg<libIssuedMeds::clsIssuedMedicines>(QStringLiteral("libIssuedMeds.clsIssuedMedicines"));
    reg<libDosage::clsDosage>(QStringLiteral("libDosage.clsDosage"));
    reg<libDosageList::clsDosageList>(QStringLiteral("libDosageList.clsDosageList"));
    reg<libDoctor::Doctor>(QStringLiteral("libDoctor.Doctor"));
    reg<libDoctorList::clsDoctorList>(QStringLiteral("libDoctorList.clsDoctorList"));
    reg<libDispensers::Dispensers>(QStringLiteral("libDispensers.Dispensers"));
    reg<libCashDate::CashDate>(QStringLiteral("libCashDate.CashDate"));
    reg<libCashInvoice::clsCashInvoice>(QStringLiteral("libCashInvoice.clsCashInvoice"));
    reg<libCashNumbers::CashNumbers>(QStringLiteral("libCashNumbers.CashNumbers"));
    reg<libOPD::OPDPatient>(QStringLiteral("libOPD.OPDPatient"));
    reg<libPatient::Patient>(QStringLiteral("libPatient.Patient"));
    reg<libListDispensers::DispenserList>(QStringLiteral("libListDispensers.DispenserList"));
    reg<libListDrugs::clsListDrugs>(QStringLiteral("libListDrugs.clsListDrugs"));
    reg<libListDrugsByGeneric::clsListGeneric>(QStringLiteral("libListDrugsByGeneric.clsListGeneric"));
    reg<libStation::clsStation>(QStringLiteral("libStation.clsStation"));
}

}  // namespace rv
