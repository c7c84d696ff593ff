/*
 * Reads hospital-wide settings from the session database into the shared mdlMain state.
 * LoadHospitalInfo fills the company identity and pricing flags, and returns false when the info
 * table gives no row. LoadDiscountRates stores the discount and VAT rates both in mdlMain and as
 * cash assessment rates, and clears the assessment rates when no row exists. LoadHospitalOptions
 * reads further switches, with defaults for Null values, and ends the program on any error.
 */
#include "session/Configuration.h"
#include "charging/CashPricing.h"
#include "common/clsPharmaSwitches.h"
#include "common/mdlMain.h"
#include "platform/AppError.h"
#include "platform/MsgBox.h"
#include "platform/Vb.h"
#include "platform/db/Connection.h"

namespace rv {

// Returns false only when the query gives no row. Null values in the COALESCE'd columns arrive as
// zero or empty, and a Null PHECartLocID arrives as '20'.
bool LoadHospitalInfo() {
    db::Recordset rs = SessionConnection().query(QStringLiteral(
        "SELECT GETDATE() AS ServerDate, ByGeneric AS ByGeneric, Company AS Company, Address1 AS Address, "
        "COALESCE(ClientName, '') AS ClientName, COALESCE(ExDiscCashSupply, 0) AS ExDiscCashSupply, "
        "COALESCE(AllowZeroOnHand, 0) AS AllowZeroOnHand, COALESCE(AllowPriceChange, 0) AS AllowPriceChange, "
        "COALESCE(CompanyMarkup, 0) AS CompanyMarkup, COALESCE(isPharmaOptDiscountType, 0) AS isPharmaOptDiscountType, "
        "COALESCE(isValidateCardNumber, 0) AS isValidateCardNumber, COALESCE(isMarkUpGroup, 0) AS isMarkUpGroup, "
        "COALESCE(isEmpOutPrice, 0) AS isEmpOutPrice, COALESCE(PHECartLocID, '20') AS PHECartLocID "
        "FROM PATIENT_DATA..tbHospitalInfo LIMIT 1"));
    if (rs.empty()) return false;
    auto& m = mdlMain;
    // A Null name, address or generic flag reads as empty or off instead of stopping the start.
    m.gCompanyName = rs.text(QStringLiteral("Company"));
    m.gCompanyAddress = rs.text(QStringLiteral("Address"));
    m.gClientCode = rs.text(QStringLiteral("ClientName"));
    m.gAllowZeroOnHand = rs.flag(QStringLiteral("AllowZeroOnHand"));
    m.gAllowPriceChange = rs.flag(QStringLiteral("AllowPriceChange"));
    m.gCompanyMarkup = rs.flag(QStringLiteral("CompanyMarkup"));
    m.gPharmaOptDiscountType = rs.flag(QStringLiteral("isPharmaOptDiscountType"));
    m.gValidateCardNumber = rs.flag(QStringLiteral("isValidateCardNumber"));
    m.gMarkUpGroup = rs.flag(QStringLiteral("isMarkUpGroup"));
    m.gEmpOutPrice = rs.flag(QStringLiteral("isEmpOutPrice"));
    m.gByGeneric = rs.flag(QStringLiteral("ByGeneric"));
    // The cart location is read only when pharma switch "1" is on. Otherwise gPHECartLocID keeps
    // whatever value it already held.
    if (IsPharmaSwitchOn(QStringLiteral("1"))) m.gPHECartLocID = rs.text(QStringLiteral("PHECartLocID"));
    return true;
}

void LoadDiscountRates() {
    db::Recordset rs = SessionConnection().query(QStringLiteral(
        "SELECT COALESCE(SeniorCitizen, 0) AS SeniorCitizen, COALESCE(Cash, 0) AS Cash, "
        "COALESCE(Employee, 0) AS Employee, COALESCE(VAT, 0) AS VAT FROM tbPharmaDiscountType LIMIT 1"));
    if (rs.empty()) {
        // With no discount row, the assessment rates are reset to an empty set, while the four
        // mdlMain rates keep their earlier values.
        cash::setAssessmentRates({});
        return;
    }
    // Assessment rates take the senior-citizen rate first and VAT second. The cash and employee
    // rates go only to mdlMain.
    cash::setAssessmentRates({cash::Rate::of(rs.number(QStringLiteral("SeniorCitizen"))), cash::Rate::of(rs.number(QStringLiteral("VAT")))});
    mdlMain.gSeniorCitizenRate = rs.number(QStringLiteral("SeniorCitizen"));
    mdlMain.gEmployeeRate = rs.number(QStringLiteral("Employee"));
    mdlMain.gCashRate = rs.number(QStringLiteral("Cash"));
    mdlMain.gVATRate = rs.number(QStringLiteral("VAT"));
}

void LoadHospitalOptions() {
    try {
        db::Recordset rs = SessionConnection().query(QStringLiteral("SELECT * FROM tbHospitalInfo LIMIT 1"));
        // An empty table returns at once and leaves every option below at its previous value.
        if (rs.empty()) return;
        // A Null value reads as false, and anything else goes through vb::CBool.
        auto flag = [&](const char* col) {
            const QVariant v = rs.value(QString::fromLatin1(col));  // a missing column is an error
            return v.isNull() ? false : vb::CBool(v);
        };
        // A Null value gives the fallback, and anything else goes through double and then
        // vb::CInt. For example, a Null MaximumReceiptEntry yields 20.
        auto whole = [&](const char* col, qint16 fallback) {
            const QVariant v = rs.value(QString::fromLatin1(col));
            return v.isNull() ? fallback : vb::CInt(v.toDouble());
        };
        auto& m = mdlMain;
        m.gSocializePricing = flag("isSocializePricing");
        m.gOPDPrice = flag("isOPDPrice");
        m.gMaximumReceiptEntry = whole("MaximumReceiptEntry", 20);
        m.gEmpCreditLimit = flag("isEmpCreditLimit");
        flag("isVATExempt");
        m.gShowColorAntibioticClass = flag("ShowColorAntibioticClass");
        m.gPreNumberAssessment = flag("PreNumberAssessment");
        m.gPresetDiscPercent = flag("PresetDiscPercent");
        m.gDefaultDiscount = whole("DefaultDiscount", 1);
        flag("ExcludeNonSenior");
        m.gSeparateER = flag("isSeparateER");
        m.gPharmaPackageRequest = flag("IsPharmaPackageRequest");
        m.gTorvenaFlag = flag("istorvena");
        m.gEmployeeDiscountPH = flag("IsEmployeeDiscountPH");
        m.gHasValidation = flag("IsHasValidation");
        m.gCheckBarCode = flag("IsCheckBarCode");
        m.gHasHMOMarkup = flag("IsHasHMOMarkup");
        m.gHasAutoDetectShift = flag("IsHasAutoDetectShift");
    } catch (const std::exception& e) {
        MsgBox(describe(e), vbOKOnly, kProductTitle);
        EndProgram();
    }
}

}  // namespace rv
