/*
 * Runs the one shared report window. Callers fill its properties and a report code, and Show
 * loads, displays and unloads it. Form_Load picks the report through OpenReport, stamps the
 * hospital name and address, points each table at its database and reads the data once. It then
 * exports if the opener asked and hands the report to the viewer. Each load step runs under
 * guardEvent, and a failure clears report_ and sets openFailed_, so Show tells it instead of
 * showing an empty window. Prints go through the viewer's print road, which records success in
 * clickedPrint and failure in printFailed_.
 */
#include "printing/frmView.h"
#include "common/Helpers.h"
#include "common/clsPharmaSwitches.h"
#include "common/mdlMain.h"
#include "components/clsCurrentUser.h"
#include "platform/AppError.h"
#include "platform/Modal.h"
#include "platform/MsgBox.h"
#include "platform/Vb.h"
#include "platform/report/ReportViewer.h"
#include "printing/PdfPrinting.h"
#include "printing/ReportSetup.h"
#include "ui_frmView.h"
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QStandardPaths>
#include <map>

namespace rv {

namespace {

// Object name passed with the procedure name to every guardEvent call in this file.
const QString kObject = QStringLiteral("frmView");

struct OpenerEntry {
    frmView::OpenerShape shape;
    QString name;
    frmView::Opener opener;
};

// The opener registry, keyed by report code. It is a function-local static, so it exists at first
// use, even during another file's static start-up.
std::map<int, OpenerEntry>& openers() {
    static std::map<int, OpenerEntry> m;
    return m;
}

// The shared instance pointer. ResetInstance and the destructor both clear it, so Instance builds
// a new window instead of returning a deleted one.
frmView*& instancePtr() {
    static frmView* p = nullptr;
    return p;
}

// Dialog filters written the Windows way ("Text (*.x)|*.x") in Qt's form.
QString qtFilter(const QString& filter) { return filter.section(u'|', 0, 0); }

}  // namespace

frmView& frmView::Instance() {
    // Created on first use, with no parent.
    if (!instancePtr()) instancePtr() = new frmView;
    return *instancePtr();
}

void frmView::ResetInstance() {
    delete instancePtr();
    instancePtr() = nullptr;
}

void frmView::RegisterOpener(int code, OpenerShape shape, const QString& name, Opener opener) {
    // operator[] replaces any opener already registered for the same code.
    openers()[code] = OpenerEntry{shape, name, std::move(opener)};
}

bool frmView::HasOpener(int code) { return openers().count(code) > 0; }

frmView::frmView(QWidget* parent) : QDialog(parent), ui(new Ui::frmView) {
    ui->setupUi(this);
    ui->pctMore->hide();
    // The toolbar is indented 6 pixels past the More button's right edge, leaving room for the
    // buttons raised over the viewer below.
    ui->CRViewer1->setToolbarIndent(ui->cmdMore->geometry().right() + 6);
    // A workstation without a printer gets the shown report as a PDF named by what it holds. A print
    // from the window's "&Print" or from the viewer's own "Print" counts as printed from the window, so
    // the caller prints no stored copies on top; the panel's print leaves that as it was.
    // A paper or PDF that fails is told once here, for a saved document with its number and where it is
    // printed again, and nothing counts as printed.
    ui->CRViewer1->setPrintRoad([this](ReportObject& report) {
        try {
            PrintOrSavePdf(report);
        } catch (const PrintFault& f) {
            // printFailed_ lets printShownReport answer false even though the fault is caught here
            // and never reaches it.
            printFailed_ = true;
            if (printedDocument) TellNotPrinted(*printedDocument, f);
            else MsgBox(f.Description, vbExclamation, kProductTitle);
            return;
        }
        if (!panelPrinting_) clickedPrint = true;
    });
    // Raised so the buttons and the panel stay drawn above the viewer, which placeViewer stretches
    // over the window.
    ui->cmdPrint->raise();
    ui->cmdMore->raise();
    ui->pctMore->raise();
    connect(ui->cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(ui->cmdMore, &QPushButton::clicked, this, [this] { cmdMore_Click(); });
    connect(ui->imgPrint, &QToolButton::clicked, this, [this] { imgPrint_Click(); });
    connect(ui->imgExcel, &QToolButton::clicked, this, [this] { imgExcel_Click(); });
    connect(ui->imgRTF, &QToolButton::clicked, this, [this] { imgRTF_Click(); });
    // The default save dialog. The Windows-style filter is cut at its first '|', so 'Rich Text
    // Format (*.rtf)|*.rtf' becomes 'Rich Text Format (*.rtf)'.
    SaveDialog = [this](const QString& filter) {
        return QFileDialog::getSaveFileName(this, QString(), QString(), qtFilter(filter));
    };
    watchKeys();
}

frmView::~frmView() {
    if (instancePtr() == this) instancePtr() = nullptr;
}

ReportViewer* frmView::CRViewer1() const { return ui->CRViewer1; }

ReportApplication& frmView::Application() {
    // Created on demand; Form_Unload drops it, so each showing gets a new application object.
    if (!app_) app_ = std::make_unique<ReportApplication>();
    return *app_;
}

QString frmView::OpenReportFileNamed(const QString& fileName) {
    const QString path = GetReportPath(fileName);
    // The opened report replaces the current one. The answered path becomes strFileName in the
    // window's own openers, and ExportReport names the workbook from it.
    report_ = Application().OpenReport(path);
    return path;
}

void frmView::LoadReport(std::shared_ptr<ReportObject> report) {
    // 999 matches no case and lies outside 1 to 97, so OpenReport falls through to the handed-over
    // report.
    WhatReport = 999;
    // The window is shared: a slip must not be shown under the caption of the last report opened here.
    setWindowTitle(report && !report->title().isEmpty() ? report->title() : kProductTitle);
    handedOver_ = std::move(report);
}

int frmView::Show(bool modal) {
    if (!modal && isVisible()) Form_Unload();
    // Reset for each showing, so a failure told during an earlier showing does not silence this
    // showing's box.
    openFailed_ = false;
    Form_Load();
    // A report that could not be produced is told in a box, never shown as an empty window; an opener
    // that failed has told why already (a missing report file names the file).
    if (!report_) {
        Form_Unload();
        if (isVisible()) hide();
        if (!openFailed_)
            MsgBox(QStringLiteral("The report cannot be produced: it is not available in this program."),
                   vbExclamation, kProductTitle);
        return 0;
    }
    if (!modal) {
        show();
        raise();
        return 0;
    }
    // ShowModal answers the dialog's result. The unload comes after it because closeEvent unloads
    // only a modeless window.
    const int r = ShowModal(*this);
    Form_Unload();
    return r;
}

void frmView::Form_Load() {
    const bool loaded = guardEvent(kObject, QStringLiteral("Form_Load"), [&](int& line) {
        // line is set before each step so guardEvent can see how far the body got.
        line = 100;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The Restore guard restores the cursor on every exit, including a throw caught by
        // guardEvent and the early return after a data fault.
        struct Restore {
            ~Restore() { QApplication::restoreOverrideCursor(); }
        } restore;
        // Set first so that Form_Unload also cleans up after a load that fails part way.
        loaded_ = true;
        ui->pctMore->hide();
        placeViewer();
        line = 102;
        // Cleared for each load; a print from the window or the viewer sets it again.
        clickedPrint = false;
        bool blnExport = false;
        QString strFileName;
        line = 104;
        OpenReport(blnExport, strFileName);
        line = 106;
        if (report_) {
            report_->HospitalName = mdlMain.gCompanyName;
            report_->HospitalAddress = mdlMain.gCompanyAddress;
        }
        line = 108;
        SetLogOnInfo();
        // The data is read here, under this window's guard: a report whose data cannot be read is told
        // once, and neither exported nor shown.
        line = 109;
        if (report_) {
            try {
                report_->recordCount();
            } catch (const PrintFault& f) {
                // A saved document shown here says it was saved, why it was not printed and where it is printed again.
                if (!printedDocument) throw;
                // openFailed_ keeps Show from adding its generic box after TellNotPrinted has told
                // the user.
                TellNotPrinted(*printedDocument, f);
                openFailed_ = true;
                report_.reset();
                return;
            }
        }
        line = 110;
        // ExportReport traps its own errors and its answer is not checked, so a failed export
        // still lets the report be shown.
        if (blnExport) ExportReport(strFileName);
        line = 112;
        ui->CRViewer1->setReportSource(report_);
        ui->CRViewer1->ViewReport();
    });
    // A report whose data could not be read was told in its box (a right the server refuses, a server
    // gone, a missing table): it is not shown as an empty window.
    if (!loaded) {
        openFailed_ = true;
        report_.reset();
    }
}

void frmView::Form_Unload() {
    // Only the first call after a load does anything, so the unload from Show, from closeEvent or
    // before a reload never clears twice.
    if (!loaded_) return;
    loaded_ = false;
    // The viewer is detached before report_ is released, so it holds no report source once the
    // window is unloaded.
    ui->CRViewer1->setReportSource(nullptr);
    report_.reset();
    app_.reset();
    // The caller keeps its own reference to a handed-over report.
    handedOver_.reset();
}

void frmView::OpenReport(bool& blnExport, QString& strFileName) {
    const bool done = guardEvent(kObject, QStringLiteral("OpenReport"), [&](int& line) {
        line = 100;
        const int code = WhatReport;
        switch (code) {
        case 98:
        // Both codes go to OpenCashDailySalesRange, which picks the file from WhatReport.
        case 99: OpenCashDailySalesRange(); return;
        case 100: OpenListOfRefill(blnExport, strFileName); return;
        case 101: OpenBarQR(blnExport, strFileName); return;
        case 102: PrintPrescription(blnExport, strFileName); return;
        case 103: RePrintPrescription(blnExport, strFileName); return;
        default: break;
        }
        line = 102;
        const auto it = openers().find(code);
        // Code 49 is left out, so even a registered opener for it is not called. Codes with no
        // opener fall through to the handed-over report.
        if (code >= 1 && code <= 97 && code != 49 && it != openers().end()) {
            // Copied, so the function being run stays alive even if the opener replaces its own
            // registry entry.
            const OpenerEntry entry = it->second;
            // The shape decides what the opener may hand back.
            bool noFlag = false;
            QString noPath;
            // A NoArguments opener writes to a local flag, and any shape except ExportAndPath
            // writes to a local path. So an ExportOnly opener can still set the export flag that
            // Form_Load reads, but its path is dropped.
            bool& flag = entry.shape == OpenerShape::NoArguments ? noFlag : blnExport;
            QString& path = entry.shape == OpenerShape::ExportAndPath ? strFileName : noPath;
            // The opener runs under its own guard, under its registered name. A failure clears the
            // report and marks the failure as already told.
            if (!guardEvent(kObject, entry.name, [&](int& openerLine) {
                    openerLine = 100;
                    entry.opener(*this, flag, path);
                })) {
                openFailed_ = true;
                report_.reset();
            }
            return;
        }
        line = 104;
        // Every code with no case or opener, 999 included, shows the handed-over report, which may
        // be null.
        report_ = handedOver_;
    });
    if (!done) {
        // Nothing half-opened is shown or printed.
        openFailed_ = true;
        report_.reset();
    }
}

void frmView::SetLogOnInfo() {
    guardEvent(kObject, QStringLiteral("SetLogOnInfo"), [&](int& line) {
        line = 100;
        if (!report_) return;
        if (!mdlMain.gUser) throw AppError(QStringLiteral("No user is logged on."));
        auto& user = *mdlMain.gUser;
        for (auto& t : report_->DatabaseTables()) {
            line = 102;
            // Each table defaults to Inventory. Report 18 sends every table to Billing, even one
            // whose location names tbpatient. Otherwise a location naming tbpatient or tbmaster
            // goes to PATIENT_DATA.
            QString database = QStringLiteral("Inventory");
            if (WhatReport == 18) database = QStringLiteral("Billing");
            else if (t.Location.contains(QStringLiteral("tbpatient")) || t.Location.contains(QStringLiteral("tbmaster")))
                database = QStringLiteral("PATIENT_DATA");
            line = 104;
            t.Repoint(database);
            t.SetLogOnInfo(user.ServerName(), database, user.UserID(), user.ServerPassword());
        }
        // After the tables are repointed, the report shares the user's open connection and gets
        // the session values stamped.
        report_->setConnection(user.SQLConnectionPtr());
        StampSessionValues(*report_);
    });
}

void frmView::ExportReport(QString& strFileName) {
    guardEvent(kObject, QStringLiteral("ExportReport"), [&](int& line) {
        line = 100;
        QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // Falls back to the home folder when the platform gives no documents folder.
        if (folder.isEmpty()) folder = QDir::homePath();
        line = 102;
        // completeBaseName drops only the last suffix, so 'ListofRefill.rpt' gives 'ListofRefill',
        // followed by the server-time stamp and '.xlsx'.
        const QString target =
            QDir(folder).filePath(QFileInfo(strFileName).completeBaseName() + u'.' +
                                  vb::FormatDate(ServerNow(), QStringLiteral("yyyy.MM.dd.hh.mm.ss")) +
                                  QStringLiteral(".xlsx"));
        line = 104;
        // The question names the workbook, so the user knows what a Yes writes and where.
        if (MsgBox(QStringLiteral("Do you want to export the file?\n") + QDir::toNativeSeparators(target),
                   vbYesNo | vbInformation) != vbYes)
            return;
        line = 106;
        if (strFileName.size() < 5) {
            MsgBox(QStringLiteral("File name is too short to remove the extension."), vbExclamation);
            return;
        }
        line = 108;
        // Creates the folder if it is missing, so the export has somewhere to write.
        QDir().mkpath(folder);
        report_->ExportOptions.DestinationType = crEDTDiskFile;
        report_->ExportOptions.DiskFileName = target;
        report_->ExportOptions.FormatType = crEFTExcel50;
        report_->ExportOptions.ExcelTabHasColumnHeadings = true;
        report_->Export(false);
        line = 110;
        MsgBox(QStringLiteral("Report was successfully exported to ") + QDir::toNativeSeparators(target),
               vbInformation, QStringLiteral("Information"));
    });
}

// Prints the shown report; a print that cannot be made is told in a box and answers false.
bool frmView::printShownReport() {
    if (!report_) {
        MsgBox(QStringLiteral("There is no report to print."), vbExclamation, kProductTitle);
        return false;
    }
    try {
        // Cleared just before printing, so the answer reflects this print alone.
        printFailed_ = false;
        ui->CRViewer1->PrintReport();
        return !printFailed_;
    } catch (const std::exception& e) {
        // Errors thrown out of the viewer are also told here and answer false.
        MsgBox(describe(e), vbExclamation, kProductTitle);
        return false;
    }
}

void frmView::cmdPrint_Click() {
    guardEvent(kObject, QStringLiteral("cmdPrint_Click"), [&](int& line) {
        line = 100;
        // After a failed print the window stays open and clickedPrint keeps its value.
        if (!printShownReport()) return;
        line = 102;
        clickedPrint = true;
        // accept ends a modal showing with a positive result once the print has gone through.
        accept();
    });
}

void frmView::cmdMore_Click() {
    guardEvent(kObject, QStringLiteral("cmdMore_Click"), [&] {
        // Toggles the panel and then re-places the viewer so it starts below the panel or fills
        // the window again.
        ui->pctMore->setVisible(!ui->pctMore->isVisible());
        placeViewer();
    });
}

void frmView::placeViewer() {
    QRect r = rect();
    // isVisibleTo counts the panel as shown even before the window itself is visible. The viewer
    // starts 2 pixels below the panel's bottom edge.
    if (ui->pctMore->isVisibleTo(this)) r.setTop(ui->pctMore->geometry().bottom() + 2);
    ui->CRViewer1->setGeometry(r);
}

void frmView::imgPrint_Click() {
    guardEvent(kObject, QStringLiteral("imgPrint_Click"), [&] {
        // The Reset guard clears panelPrinting_ on every exit, so later prints from the viewer
        // count as printed again.
        panelPrinting_ = true;
        struct Reset {
            bool& flag;
            ~Reset() { flag = false; }
        } reset{panelPrinting_};
        printShownReport();
    });
}

void frmView::panelExport(const QString& filter, const QString& suffix, int format) {
    QString file;
    try {
        // With no SaveDialog, a cancelled dialog or no current report, nothing is exported and
        // nothing is told.
        file = SaveDialog ? SaveDialog(filter) : QString();
        if (file.isEmpty() || !report_) return;
        // Appends the suffix when it is missing, ignoring case: 'out' becomes 'out.xlsx', while
        // 'OUT.XLSX' stays as it is.
        if (!file.endsWith(suffix, Qt::CaseInsensitive)) file += suffix;
        report_->ExportOptions.DestinationType = crEDTDiskFile;
        report_->ExportOptions.FormatType = format;
        report_->ExportOptions.DiskFileName = file;
        report_->Export(false);
        MsgBox(QStringLiteral("Report was successfully exported to ") + QDir::toNativeSeparators(file), vbInformation,
               QStringLiteral("Information"));
    } catch (const PrintFault& f) {
        MsgBox(f.Description, vbExclamation, kProductTitle);  // a full disk, a folder that cannot be written
    } catch (const std::exception& e) {
        // A failed export is told, so nobody takes the missing file for written.
        ShowErrorMessage(describe(e));
    }
}

void frmView::imgExcel_Click() {
    panelExport(QStringLiteral("Microsof Excel (*.xlsx)|*.xlsx"), QStringLiteral(".xlsx"), crEFTExcel80);
}

void frmView::imgRTF_Click() {
    panelExport(QStringLiteral("Rich Text Format (*.rtf)|*.rtf"), QStringLiteral(".rtf"), crEFTRichText);
}

void frmView::watchKeys() {
    installEventFilter(this);
    // Only the children present after setupUi get the filter.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

bool frmView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Enter or Return anywhere in the window rejects it, which ends a modal showing with a
        // negative result. The key is consumed, so no button acts on it.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            guardEvent(kObject, QStringLiteral("Form_KeyPress"), [&] { reject(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmView::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    // Re-placed on every resize so the viewer keeps filling the window below the panel.
    placeViewer();
}

void frmView::closeEvent(QCloseEvent* e) {
    QDialog::closeEvent(e);
    // Show unloads a modal showing itself after ShowModal returns; only a modeless one is unloaded
    // here.
    if (!isModal()) Form_Unload();
}

// The window's own openers (codes 98 to 103); they trap nothing, so their errors reach the dispatcher.

void frmView::RePrintPrescription(bool&, QString& strFileName) {
    setWindowTitle(QStringLiteral("Prescription"));
    // The export flag keeps the false that Form_Load set, so a reprint is never exported.
    strFileName = OpenReportFileNamed(QStringLiteral("DocPrescriptionReprint.rpt"));
    report_->DocumentName = DocumentPdfName(QStringLiteral("PrescriptionReprint"), vlRefnum);
    // The values are copied into the lambdas, so the parameters use this showing's values even if
    // the shared properties change later.
    const QString adm = AdmNum, doc = DocCode, ref = vlRefnum;
    const bool home = isHomeMeds;
    GiveParameters(*report_,
                   {{QStringLiteral("@STRIDNUM"), [adm] { return QVariant(adm); }},
                    {QStringLiteral("@ISHOMEMEDS"), [home] { return QVariant(home); }},
                    {QStringLiteral("@DOCCODE"), [doc] { return QVariant(doc); }},
                    {QStringLiteral("@REFNUM"), [ref] { return QVariant(ref); }}},
                   NameMatch::Standard, true);
}

void frmView::PrintPrescription(bool& blnExport, QString& strFileName) {
    // Export is asked for only when the pharmacy switch answers true. The path set below then
    // names the workbook.
    blnExport = mdlMain.gPharmaSwitches->IsBrantleHospital();
    setWindowTitle(QStringLiteral("Prescription"));
    strFileName = OpenReportFileNamed(QStringLiteral("DocPrescription.rpt"));
    report_->DocumentName = DocumentPdfName(QStringLiteral("Prescription"), vlRefnum);
    const QString adm = AdmNum, doc = DocCode, ref = vlRefnum, hm = isHM;
    GiveParameters(*report_,
                   {{QStringLiteral("@STRIDNUM"), [adm] { return QVariant(adm); }},
                    {QStringLiteral("@ISHOMEMEDS"), [hm] { return QVariant(hm); }},
                    {QStringLiteral("@DOCCODE"), [doc] { return QVariant(doc); }},
                    {QStringLiteral("@REFNUM"), [ref] { return QVariant(ref); }}},
                   NameMatch::Standard, true);
}

void frmView::OpenBarQR(bool& blnExport, QString& strFileName) {
    blnExport = mdlMain.gPharmaSwitches->IsBrantleHospital();
    // 'B' titles the window Barcode; any other value, empty included, titles it QRCode.
    setWindowTitle(SwitchBarcode == u"B" ? QStringLiteral("Barcode") : QStringLiteral("QRCode"));
    strFileName = OpenReportFileNamed(QStringLiteral("rptBarQR.rpt"));
    // The label's PDF name joins the trimmed admission and item, e.g. ' 123 ' and 'A1' give
    // '123_A1'.
    report_->DocumentName = DocumentPdfName(QStringLiteral("Label"), AdmNum.trimmed() + u'_' + ItemID.trimmed());
    const QString adm = AdmNum, item = ItemID, sw = SwitchBarcode;
    GiveParameters(*report_,
                   {{QStringLiteral("@STRIDNUM"), [adm] { return QVariant(adm); }},
                    {QStringLiteral("@STRITEMID"), [item] { return QVariant(item); }},
                    {QStringLiteral("@STRSWITCH"), [sw] { return QVariant(sw); }}},
                   NameMatch::Standard, true);
}

void frmView::OpenListOfRefill(bool& blnExport, QString& strFileName) {
    blnExport = mdlMain.gPharmaSwitches->IsBrantleHospital();
    setWindowTitle(QStringLiteral("Refill List Report"));
    strFileName = OpenReportFileNamed(QStringLiteral("ListofRefill.rpt"));
    // The same joining is used here, with the trimmed status in place of the item.
    report_->DocumentName = DocumentPdfName(QStringLiteral("RefillList"), AdmNum.trimmed() + u'_' + Status.trimmed());
    const QString adm = AdmNum, status = Status;
    // The current employee prints the list, also after another employee took the session over.
    const QString printedBy = mdlMain.gEmployeeName;
    GiveParameters(*report_,
                   {{QStringLiteral("@IDNUM"), [adm] { return QVariant(adm); }},
                    {QStringLiteral("@STATUS"), [status] { return QVariant(status); }},
                    {QStringLiteral("@PRINTEDBY"), [printedBy] { return QVariant(printedBy); }}},
                   NameMatch::Standard, false, GiveMode::Set);
}

void frmView::OpenCashDailySalesRange() {
    QString file;
    if (WhatReport == 98) file = QStringLiteral("CashDailySalesRangeSI.rpt");
    else if (WhatReport == 99) file = QStringLiteral("CashDailySalesRangeSummarySI.rpt");
    else return;
    setWindowTitle(QStringLiteral("Pharmacy Cash Sales Report"));
    // The answered path is not kept because this opener has no export flag and never exports.
    OpenReportFileNamed(file);
    const QString start = RangeStart, end = RangeEnd;
    // The PDF name uses the report's own title and the trimmed range, e.g. ' 100' and '200 ' give
    // '100 to 200'.
    report_->DocumentName = DocumentPdfName(report_->title(), start.trimmed() + QStringLiteral(" to ") + end.trimmed());
    GiveParameters(*report_,
                   {{QStringLiteral("HOSPITALNAME"), [] { return QVariant(mdlMain.gCompanyName); }},
                    {QStringLiteral("HOSPITALADDRESS"), [] { return QVariant(mdlMain.gCompanyAddress); }},
                    {QStringLiteral("@STARTSI"), [start] { return QVariant(start); }},
                    {QStringLiteral("@ENDSI"), [end] { return QVariant(end); }},
                    {QStringLiteral("USERNAME"), [] { return QVariant(mdlMain.gEmployeeName); }}},
                   NameMatch::Standard, false, GiveMode::Set);
}

}  // namespace rv
