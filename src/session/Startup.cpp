/*
 * Runs the program's start-up. It creates every component into the mdlMain globals, refuses a
 * second running copy and logs on through the current-user component. Then, under a splash window,
 * it reads the host id, the hospital's configuration and switches, connects each component with
 * the user's connection string and builds the main console through the factory given to
 * setConsoleFactory. The splash pointer and the console factory are function-local statics shared
 * by these functions. gDrugList is created inside Main before InitConnections runs, because that
 * function throws on any null component in its table.
 */
#include "session/Startup.h"
#include "common/clsPharmaSwitches.h"
#include "common/mdlMain.h"
#include "components/Components.h"
#include "components/clsCurrentUser.h"
#include "components/libAdmissionList.h"
#include "components/libCashDate.h"
#include "components/libCashInvoice.h"
#include "components/libCashNumbers.h"
#include "components/libChargeSlipList.h"
#include "components/libCompany.h"
#include "components/libCompanyList.h"
#include "components/libDispensers.h"
#include "components/libDoctor.h"
#include "components/libDoctorList.h"
#include "components/libDosage.h"
#include "components/libDosageList.h"
#include "components/libDrug.h"
#include "components/libIssuedMeds.h"
#include "components/libListDispensers.h"
#include "components/libOPD.h"
#include "components/libOPDList.h"
#include "components/libOPDListBare.h"
#include "components/libOptions.h"
#include "components/libPatient.h"
#include "platform/AppError.h"
#include "platform/MsgBox.h"
#include "platform/PdfPrinter.h"
#include "platform/Settings.h"
#include "platform/SingleInstance.h"
#include "platform/Vb.h"
#include "platform/db/Connection.h"
#include "session/Configuration.h"
#include "session/frmSplash.h"
#include <QApplication>
#include <QProgressBar>

namespace rv {

namespace {
// The factory lives in a function-local static, so it exists before anyone sets it; Main throws if
// it is still empty when the console is due.
ConsoleFactory& consoleFactory() {
    static ConsoleFactory f;
    return f;
}
// Returns a reference so Main can both set and clear the single pointer that currentSplash
// answers.
frmSplash*& splash() {
    static frmSplash* s = nullptr;
    return s;
}

// A component the creator cannot supply (null) is reported as error 429, which ends the creation
// sequence in registerDLLS.
template <class T>
void create(std::shared_ptr<T>& var, const char* progId) {
    var = CreateComponent<T>(QString::fromLatin1(progId));
    if (!var) throw AppError(429, QString(), QStringLiteral("Can't create object"));
}
}  // namespace

void setConsoleFactory(ConsoleFactory factory) { consoleFactory() = std::move(factory); }
frmSplash* currentSplash() { return splash(); }

// Creation runs in a fixed order and the first failure stops the rest, so the globals created
// earlier stay filled.
void registerDLLS() {
    auto& m = mdlMain;
    try {
        create(m.gChargeSlipList, "libChargeSlipList.clsChargeSlip");
        create(m.gOPDList, "libOPDList.OPDList");
        create(m.gOptions, "libOptions.clsOptions");
        create(m.gCompany, "libCompany.clsCompany");
        create(m.gAdmissionList, "libAdmissionList.PatientList");
        create(m.gOPDListPrevious, "libOPDListBare.OPDListPrevious");
        create(m.gUser, "Volmar_User.clsCurrentUser");
        create(m.gDrug, "libDrug.clsDrug");
        create(m.gCompanyList, "libCompanyList.clsCompanyList");
        create(m.gIssuedMeds, "libIssuedMeds.clsIssuedMedicines");
        create(m.gDosage, "libDosage.clsDosage");
        create(m.gDosageList, "libDosageList.clsDosageList");
        create(m.gDoctor, "libDoctor.Doctor");
        create(m.gDoctorList, "libDoctorList.clsDoctorList");
        create(m.gDispensers, "libDispensers.Dispensers");
        create(m.gCashDate, "libCashDate.CashDate");
        create(m.gCashInvoice, "libCashInvoice.clsCashInvoice");
        create(m.gCashNumbers, "libCashNumbers.CashNumbers");
        create(m.gOPDPatient, "libOPD.OPDPatient");
        create(m.gPatient, "libPatient.Patient");
        create(m.gDispenserList, "libListDispensers.DispenserList");
    } catch (const std::exception& e) {
        // The routine's name is appended to the description, so the caller sees where the failure
        // started.
        throw AppError(kReRaiseNumber, QStringLiteral("prjRivanta.mdlMain.registerDLLS"),
                       describe(e) + QStringLiteral("\r\nin prjRivanta.mdlMain.registerDLLS "));
    }
}

bool InitConnections() {
    auto& m = mdlMain;
    QProgressBar* bar = splash() ? splash()->pb() : nullptr;
    // The bar advances only after a component has connected, so its value counts the successes;
    // the error message below reports that count.
    auto advance = [&] {
        if (bar) bar->setValue(bar->value() + 1);
    };
    // Only the patient and drug components use InitConnect; the other 19 use InitConnection.
    // gDrugList must already exist, because a null entry throws objectNotSet.
    const std::vector<std::pair<clsComponent*, bool>> table{
        {m.gPatient.get(), true},        {m.gDrug.get(), true},           {m.gAdmissionList.get(), false},
        {m.gDosage.get(), false},        {m.gDrugList.get(), false},      {m.gDosageList.get(), false},
        {m.gCompany.get(), false},       {m.gCompanyList.get(), false},   {m.gDoctor.get(), false},
        {m.gDoctorList.get(), false},    {m.gOPDPatient.get(), false},    {m.gOPDListPrevious.get(), false},
        {m.gIssuedMeds.get(), false},    {m.gChargeSlipList.get(), false}, {m.gOptions.get(), false},
        {m.gOPDList.get(), false},       {m.gDispensers.get(), false},    {m.gDispenserList.get(), false},
        {m.gCashDate.get(), false},      {m.gCashInvoice.get(), false},   {m.gCashNumbers.get(), false}};
    bool result = false;
    try {
        bool all = true;
        // The first refusal stops the loop. For example, if the third entry (gAdmissionList)
        // fails, the bar stands at 2 and the answer is false.
        for (const auto& [component, connect] : table) {
            if (!component) throw objectNotSet(QString());
            const QString cs = m.gUser->SQLConnection().ConnectionString();
            const bool ok = connect ? component->InitConnect(cs) : component->InitConnection(cs);
            if (!ok) {
                all = false;
                break;
            }
            advance();
        }
        result = all;
        // The options are read even after a refusal, so the timer and senior-citizen discount
        // globals are set either way; only an exception skips them.
        m.gOptions->GetOptions();
        m.gCommunicationTimer = m.gOptions->CommunicationTimer;
        m.gSeniorCitizenDiscount = m.gOptions->SeniorCitizenDiscount;
    } catch (const std::exception& e) {
        MsgBox(QStringLiteral("%1 %2").arg(bar ? bar->value() : 0).arg(describe(e)), vbOKOnly, kProductTitle);
    }
    // An exception leaves the result false after its message is shown.
    return result;
}

bool Main() {
    auto& m = mdlMain;
    m.gShell = true;
    m.gAllowedLocations = QStringLiteral("A");
    m.gStockCardLocationID = QStringLiteral("21");
    // Components are created before the second-copy check, and a creation failure propagates out
    // of Main before any window is shown.
    registerDLLS();

    if (PrevInstance()) {
        MsgBox(QStringLiteral("Rivanta program already loaded."), vbInformation, kProductTitle);
        return false;
    }

    m.gFirstActivate = true;
    m.gShiftChosen = false;
    m.gUser->PasswordDeptCode = QStringLiteral("15");
    m.gUser->ShowMain();
    QApplication::processEvents();

    auto* s = new frmSplash;
    // Closing deletes the splash, so every path below clears splash() before calling close, and
    // currentSplash never answers a deleted window.
    s->setAttribute(Qt::WA_DeleteOnClose);
    splash() = s;
    s->show();
    s->repaint();

    bool success = false;
    auto body = [&] {
        if (!m.gUser->Connected()) {
            // Where the embedded folder was refused, or the server refused the log-in a right on the hospital, the
            // log-on window told why; words of a server out of reach would be false then.
            if (!m.gUser->folderRefused() && !m.gUser->rightRefused())
                MsgBox(QStringLiteral("Unable to connect to server. Please contance EDP personell for assistance."),
                       vbInformation, kProductTitle);
            return;
        }
        db::Connection& c = m.gUser->SQLConnection();
        // The 240-second timeout and INVENTORY as the default database apply to every later query
        // run on this connection.
        c.setCommandTimeout(240);
        c.setDefaultDatabase(QStringLiteral("INVENTORY"));

        // A missing host id does not stop start-up at once: hospital info, switches, the PDF
        // printer and the drug list are still loaded before the return below.
        bool hostMissing = false;
        {
            const db::Recordset rs = c.query(QStringLiteral("SELECT Host_ID() AS HostID"));
            const QString host = rs.empty() ? QString() : vb::Trim(rs.text(QStringLiteral("HostID")));
            // A Null or empty id is as good as none.
            if (host.isEmpty()) {
                MsgBox(QStringLiteral("No Host ID was detected!  Please refer to your EDP staff."), vbCritical,
                       QStringLiteral("OH! NO!"));
                hostMissing = true;
            } else {
                m.gHostID = host;
            }
        }

        LoadHospitalInfo();
        LoadSwitches();
        if (IsPharmaSwitchOn(QStringLiteral("210"))) {
            // Under switch 210 a PdfPrinter is made unless UsePDF reads exactly 1. An absent
            // setting gives 0 and so creates one.
            const QVariant usePdf = GetSetting(kProductTitle, QStringLiteral("Settings"), QStringLiteral("UsePDF"), 0);
            if (vb::Val(usePdf.toString()) != 1) m.gPDFCreator = std::make_shared<PdfPrinter>();
        }
        // gByGeneric chooses which drug-list component is created. This must happen before
        // InitConnections, whose table includes gDrugList.
        m.gDrugList = CreateObject(m.gByGeneric ? QStringLiteral("libListDrugsByGeneric.clsListGeneric")
                                                : QStringLiteral("libListDrugs.clsListDrugs"));

        if (hostMissing) return;
        if (!InitConnections()) {
            MsgBox(QStringLiteral("Important component was unable to connect to server.;") +
                       QStringLiteral("Please contact EDP personell for assistance."),
                   vbInformation, kProductTitle);
            return;
        }
        // Hospital info is read again now that the components are connected; only this result
        // decides whether start-up continues.
        if (!LoadHospitalInfo()) return;
        LoadDiscountRates();
        LoadHospitalOptions();

        SyncCurrentEmployee();
        if (!consoleFactory()) throw AppError(QStringLiteral("The main console is not available."));
        m.gMainConsole = consoleFactory()();
        // The splash is cleared and closed before success is set, so the check after the try does
        // not close it a second time.
        splash() = nullptr;
        s->close();
        success = true;
    };
    // Each path closes the splash exactly once: a success inside body, a plain return in the check
    // below, and an exception in the catch before it is re-thrown.
    try {
        body();
    } catch (...) {
        // An unexpected error ends the program: leave no window behind.
        splash() = nullptr;
        s->close();
        throw;
    }

    if (!success) {
        splash() = nullptr;
        s->close();
    }
    m.gExitRequested = false;
    // The console is shown only once the splash is gone and start-up has succeeded.
    if (success) m.gMainConsole->show();
    return success;
}

}  // namespace rv
