/*
 * Fills and prints the pharmacy's charge slips, prescriptions, item labels and cash credit advice.
 * Two ways are used. prepare opens a file into a report pointer owned by the caller and gives it
 * parameters. The other functions open the file as mdlMain.gReport and then print or show it.
 * printGlobal prints the global report and clears it on every exit. Errors are re-raised with the
 * module name and a rough position, except in SetPrescriptionReport, which reports them itself and
 * returns false.
 */
#include "printing/DocumentSetup.h"
#include "printing/PdfPrinting.h"
#include "common/mdlMain.h"
#include "platform/AppError.h"
#include "platform/MsgBox.h"
#include "platform/Vb.h"
#include "printing/ReportSetup.h"

namespace rv {

namespace {

const QString kModule = QStringLiteral("mdlMain");

// Opens the file into the caller's variable with the hospital name in its first header text and its
// tables on INVENTORY; every field is emptied and then given its value by trimmed, upper-cased name.
void prepare(std::shared_ptr<ReportObject>& report, const QString& fileName, const std::vector<ParamSource>& adds,
             const std::vector<ParamSource>& sets) {
    // The old report is released before opening, so if the open throws, the caller's variable is
    // left empty instead of holding the previous document.
    report.reset();
    ReportApplication app;
    report = app.OpenReport(GetReportPath(fileName));
    report->HospitalName = mdlMain.gCompanyName;
    LogOnReportTables(*report, QStringLiteral("INVENTORY"));
    GiveParameters(*report, adds, NameMatch::Standard, true, GiveMode::Add);
    GiveParameters(*report, sets, NameMatch::Standard, false, GiveMode::Set);
    report->setKeepData(false);
}

std::vector<ParamSource> texts(std::initializer_list<std::pair<const char*, QString>> list) {
    std::vector<ParamSource> out;
    for (const auto& [name, value] : list) {
        // Each value is copied into its lambda, because the initializer list that held it is gone
        // when the parameters are read.
        const QString v = value;
        out.push_back({QString::fromLatin1(name), [v] { return QVariant(v); }});
    }
    return out;
}

// Several values go in under two names, such as ADMNUM and @IDNUM or TRANSDATE and PROCESSDATE, so
// each report file finds the name it uses. The @-prefixed slip-only names are added only for the
// prepared slip.
QVariantMap chargeSlipEntries(const ChargeSlipArgs& a, bool withSlipOnlyNames) {
    QVariantMap d;
    d.insert(QStringLiteral("NAME"), a.PatientName);
    d.insert(QStringLiteral("ADMNUM"), a.PatientID);
    d.insert(QStringLiteral("@IDNUM"), a.PatientID);
    d.insert(QStringLiteral("HOSPNUM"), a.HospNum);
    d.insert(QStringLiteral("ROOM"), a.Room);
    d.insert(QStringLiteral("ENCODER"), a.Encoder);
    d.insert(QStringLiteral("ISSUEDBY"), a.IssuedBy);
    d.insert(QStringLiteral("TRANSTYPE"), a.TransType);
    d.insert(QStringLiteral("INPUTUSERID"), a.InputUser);
    d.insert(QStringLiteral("@VARUSERID"), a.InputUser);
    d.insert(QStringLiteral("REFNUM"), a.RefNum);
    d.insert(QStringLiteral("@REFNUMBER"), a.RefNum);
    d.insert(QStringLiteral("TRANSDATE"), a.TransDate);
    d.insert(QStringLiteral("PROCESSDATE"), a.TransDate);
    d.insert(QStringLiteral("DOCTOR"), a.Doctor);
    d.insert(QStringLiteral("COMPANY"), a.Company);
    d.insert(QStringLiteral("STATION"), a.Station);
    d.insert(QStringLiteral("AGE"), a.Age);
    d.insert(QStringLiteral("SEX"), a.Sex);
    d.insert(QStringLiteral("HOSPITALNAME"), mdlMain.gCompanyName);
    d.insert(QStringLiteral("HOSPITALADDRESS"), mdlMain.gCompanyAddress);
    d.insert(QStringLiteral("DATEREQUEST"), a.RequestDate);
    d.insert(QStringLiteral("REQUESTDATE"), a.RequestDate);
    d.insert(QStringLiteral("PACKAGE"), a.Package);
    d.insert(QStringLiteral("POSITION"), a.Position);
    d.insert(QStringLiteral("REMARKS"), a.Remarks);
    d.insert(QStringLiteral("POSTEDDATE"), a.PostedDate);
    d.insert(QStringLiteral("ACCOUNT"), a.Account);
    if (withSlipOnlyNames) {
        d.insert(QStringLiteral("@STRIDNUM"), a.PatientID);
        d.insert(QStringLiteral("@DOCCODE"), a.IssuedBy);
        d.insert(QStringLiteral("@REFNUM"), a.RefNum);
        d.insert(QStringLiteral("@ISHOMEMEDS"), a.IsHomeMeds);
    }
    return d;
}

// The copies on paper, or one PDF named by the document where no printer is installed.
void printGlobal(int times, const QString& documentName) {
    struct Done {
        // The destructor runs on normal exit and while an exception leaves, so gReport never
        // outlives this call.
        ~Done() { mdlMain.gReport.reset(); }  // also after a print that failed
    } done;
    // With no global report open, nothing prints and times is not looked at.
    if (mdlMain.gReport) {
        mdlMain.gReport->setKeepData(false);
        mdlMain.gReport->DocumentName = documentName;
        PrintOrSavePdf(*mdlMain.gReport, QString(), times);
    }
}

}  // namespace

void SetChargeSlipReport(std::shared_ptr<ReportObject>& report, const QString& fileName, const ChargeSlipArgs& a) {
    // line records progress for the re-raised error's position: 100 while the entries are built,
    // 102 once prepare starts.
    int line = 100;
    try {
        const QVariantMap d = chargeSlipEntries(a, true);
        std::vector<ParamSource> adds, sets;
        // ACCOUNT alone goes to the Set pass, and every other entry goes to the Add pass.
        for (auto it = d.begin(); it != d.end(); ++it) {
            const QVariant v = it.value();
            ParamSource s{it.key(), [v] { return v; }};
            (it.key() == u"ACCOUNT" ? sets : adds).push_back(s);
        }
        line = 102;
        prepare(report, fileName, adds, sets);
    } catch (const std::exception& e) {
        reRaise(kModule, QStringLiteral("SetChargeSlipReport"), line, e);
    }
}

void SetChargeSlipReportFile(const QString& fileName, const QString&, const ChargeSlipArgs& a) {
    // The unnamed second argument is ignored, and the file is printed twice.
    OpenReportFileInventory(GetReportPath(fileName), chargeSlipEntries(a, false));
    printGlobal(2, DocumentPdfName(QStringLiteral("ChargeSlip"), a.RefNum));
}

void SetChargeSlipBarcodeReport(std::shared_ptr<ReportObject>& report, const QString& fileName,
                                const QString& slipNumber) {
    // The barcode slip gets only its slip number, with nothing in the Set pass.
    prepare(report, fileName, texts({{"@STRCHARGESLIP", slipNumber}}), {});
}

bool SetPrescriptionReport(std::shared_ptr<ReportObject>& report, const QString& fileName, const QString& doctorCode,
                           const QString& reference, const QString& homeMedsFlag, const QString& patientId) {
    try {
        // Every value is trimmed here, unlike SetDocPrescriptionReport, which passes its values as
        // given.
        prepare(report, fileName,
                texts({{"@STRIDNUM", vb::Trim(patientId)},
                       {"@ISHOMEMEDS", vb::Trim(homeMedsFlag)},
                       {"@DOCCODE", vb::Trim(doctorCode)},
                       {"@REFNUM", vb::Trim(reference)}}),
                {});
        return true;
    } catch (const std::exception& e) {
        // On failure the pointer is cleared, so the caller is not left holding a half-prepared
        // report.
        report.reset();
        MsgBox(QStringLiteral("Error: ") + describe(e), vbCritical);
        return false;
    }
}

void SetDocPrescriptionReport(const QString&, const QString& patientId, const QString& homeMedsFlag,
                              const QString& doctorCode, const QString& reference) {
    QVariantMap d;
    d.insert(QStringLiteral("@STRIDNUM"), patientId);
    d.insert(QStringLiteral("@ISHOMEMEDS"), homeMedsFlag);
    d.insert(QStringLiteral("@DOCCODE"), doctorCode);
    d.insert(QStringLiteral("@REFNUM"), reference);
    OpenReportFileInventory(GetReportPath(QStringLiteral("DocPrescription.rpt")), d);
    printGlobal(2, DocumentPdfName(QStringLiteral("Prescription"), reference));
}

void SetItemLabelReport(const QString& fileName, const QString&, qint16 copies, const QString& patientId,
                        const QString& itemId, const QString& labelSwitch) {
    QVariantMap d;
    d.insert(QStringLiteral("@STRIDNUM"), patientId);
    d.insert(QStringLiteral("@STRITEMID"), itemId);
    d.insert(QStringLiteral("@STRSWITCH"), labelSwitch);
    OpenReportFileInventory(GetReportPath(fileName), d);
    // A copy count below 1 becomes 0. The label's PDF name joins the trimmed ids, so patient "123"
    // and item "AB9" give "123_AB9".
    printGlobal(copies < 1 ? 0 : copies,
                DocumentPdfName(QStringLiteral("Label"), patientId.trimmed() + u'_' + itemId.trimmed()));
}

void PrintCashCMSlip(const QString& orNumber, const QString& adviceNo, const QString& remarks) {
    int line = 100;
    try {
        QVariantMap d;
        d.insert(QStringLiteral("@ORNumber"), orNumber);
        d.insert(QStringLiteral("@AdviseNo"), adviceNo);
        d.insert(QStringLiteral("HOSPNAME"), mdlMain.gCompanyName);
        d.insert(QStringLiteral("REMARKS"), remarks);
        line = 102;
        // This slip takes HOSPNAME rather than HOSPITALNAME and opens on the Inventory logon.
        OpenReportFile(GetReportPath(QStringLiteral("CashCM_Slip.rpt")), QStringLiteral("Inventory"), d);
        // The PDF name is set only when the open left a global report. Unlike printGlobal, this
        // path does not clear gReport here.
        if (mdlMain.gReport) mdlMain.gReport->DocumentName = DocumentPdfName(QStringLiteral("CashCreditAdvice"), adviceNo);
        line = 104;
        ShowReport(false, QString(), false, false);
    } catch (const std::exception& e) {
        reRaise(kModule, QStringLiteral("PrintCashCMSlip"), line, e);
    }
}

}  // namespace rv
