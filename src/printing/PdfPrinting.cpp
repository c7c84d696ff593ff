/*
 * Builds and guards the PDF side of printing. The PDF folder under the program folder is created,
 * checked to belong to the running account and narrowed to owner-only permissions, and each
 * written PDF is narrowed the same way and removed if it comes out empty. PrintOrSavePdf sends
 * copies to a printer when one is installed or the report names its own. Otherwise it takes a name
 * from PdfStem, a free path from FreePdfPath, and writes through writeWholePdf. PrintReportToPDF
 * works on the shared gReport and, depending on the "UsePDF" setting, writes its own PDF or prints
 * to "PDFCreator", then points the report back at the default printer.
 */
#include "printing/PdfPrinting.h"
#include "common/mdlMain.h"
#include "platform/AppError.h"
#include "platform/MsgBox.h"
#include "platform/PdfPrinter.h"
#include "platform/PrintFault.h"
#include "platform/Settings.h"
#include "platform/Vb.h"
#include "platform/report/ReportExpression.h"
#include "platform/report/ReportObject.h"
#include "printing/PrinterObject.h"
#include "printing/ReportSetup.h"
#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <iterator>
#include <unistd.h>

namespace rv {

QString PdfFolder() { return QDir(ProgramFolder()).filePath(QStringLiteral("PDF")); }

namespace {
// Read, write and search for the owner only, with no group or other bits, so setPermissions also
// clears any wider bits already set.
constexpr QFile::Permissions kOwnerOnlyFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser |
                                                QFile::WriteUser | QFile::ExeUser;
constexpr QFile::Permissions kOwnerOnlyFile = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
}  // namespace

QString PrivatePdfFolder() {
    const QString folder = PdfFolder();
    // mkpath also answers true for a folder that already exists, so only a real failure to create
    // it reaches the throw.
    if (!QDir().mkpath(folder)) {
        // Why the folder could not be made: its parent cannot be written, or its disk is full.
        const int why = ::access(QFile::encodeName(QFileInfo(folder).absolutePath()).constData(), W_OK) != 0 ? errno : ENOENT;
        throw fileWriteFault(QDir(folder).filePath(QStringLiteral("x")), why);
    }
    const QFileInfo info(folder);
    // Compares the folder's owner with the process's real user id, so a folder made by another
    // account is refused before its permissions are touched or anything is written into it.
    if (info.ownerId() != ::getuid())
        throw PrintFault(QStringLiteral("the PDF folder %1 belongs to another account").arg(QDir::toNativeSeparators(folder)),
                         QStringLiteral("The PDF folder %1 belongs to another account; nothing was written there.")
                             .arg(QDir::toNativeSeparators(folder)));
    // Runs on every call, so an existing folder whose bits were widened is narrowed again; the
    // result of setPermissions is not checked.
    QFile::setPermissions(folder, kOwnerOnlyFolder);
    return folder;
}

void MakeFilePrivate(const QString& path) { QFile::setPermissions(path, kOwnerOnlyFile); }

void writeWholePdf(ReportObject& report, const QString& path) {
    report.writePdf(path);
    MakeFilePrivate(path);
    // Only a file that is there whole is told as saved.
    if (QFileInfo(path).size() <= 0) {
        QFile::remove(path);
        throw PrintFault(QStringLiteral("the file %1 came out empty").arg(QDir::toNativeSeparators(path)));
    }
}

PrintOutcome PrintOrSavePdf(ReportObject& report, const QString& stem, int copies, bool prompt) {
    PrintOutcome out;
    // Zero or negative copies answer an outcome with copies 0 and an empty pdfPath; nothing is
    // printed or written.
    if (copies < 1) return out;
    // A printer named on the report counts even when the installed list is empty; each copy is its
    // own PrintOut of one copy.
    if (!InstalledPrinters().isEmpty() || !report.PrinterName().isEmpty()) {
        for (int i = 0; i < copies; ++i) report.PrintOut(prompt, 1);
        out.copies = copies;
        return out;
    }
    // A blank or all-space stem falls back to PdfStem, so a caller-given name is used as given.
    out.pdfPath = FreePdfPath(PrivatePdfFolder(), stem.trimmed().isEmpty() ? PdfStem(report) : stem);
    writeWholePdf(report, out.pdfPath);
    MsgBox(QStringLiteral("No printer is installed. The document was saved as ") + QDir::toNativeSeparators(out.pdfPath),
           vbInformation);
    return out;
}

// Example: (" ChargeSlip", "0000042 ") gives "ChargeSlip_0000042", ("Slip_", "7") gives "Slip_7",
// and an empty kind gives the number alone.
QString DocumentPdfName(const QString& kind, const QString& number) {
    const QString k = kind.trimmed(), n = number.trimmed();
    if (k.isEmpty()) return n;
    if (n.isEmpty()) return k;
    return k.endsWith(u'_') ? k + n : k + u'_' + n;
}

QString ReportPdfName(const QString& name, const QDate& from, const QDate& to) {
    QString out = name.trimmed();
    if (from.isValid()) out += u' ' + from.toString(Qt::ISODate);
    // Equal dates give one date; dates D1 and D2 give "name D1 to D2" in ISO form.
    if (to.isValid() && to != from) out += QStringLiteral(" to ") + to.toString(Qt::ISODate);
    return out;
}

namespace {

// Tries a real date or time first, then the text's first ten characters (dropping any time part)
// against each format in turn; MM/dd/yyyy is tried before M/d/yyyy. No match gives an invalid
// date.
QDate parameterDate(const QVariant& v) {
    QDateTime d = report::toDateTime(v);
    if (d.isValid()) return d.date();
    const QString t = report::toText(v).trimmed();
    for (const char* f : {"MM/dd/yyyy", "M/d/yyyy", "yyyy-MM-dd"}) {
        const QDate day = QDate::fromString(t.left(10).trimmed(), QString::fromLatin1(f));
        if (day.isValid()) return day;
    }
    return {};
}

}  // namespace

QString PdfStem(ReportObject& report) {
    // A DocumentName is used as it stands, with no subjects or dates added.
    if (!report.DocumentName.trimmed().isEmpty()) return report.DocumentName.trimmed();
    QString name = report.title().trimmed();
    if (name.isEmpty()) name = QFileInfo(report.FilePath()).completeBaseName();
    if (name.isEmpty()) name = QStringLiteral("Report");
    // What the report is about (a patient, an item, a document) and its period come from the values this
    // print was given, never from whatever a window last held.
    static const QStringList subjects[] = {
        {QStringLiteral("@STRIDNUM"), QStringLiteral("@IDNUM"), QStringLiteral("IDNUM")},
        {QStringLiteral("@ITEMID"), QStringLiteral("ITEMID"), QStringLiteral("@STRITEMID")},
        {QStringLiteral("@REFNUM"), QStringLiteral("REFNUM"), QStringLiteral("@CREDITMEMO")},
    };
    // Dates a document prints about itself, not a period.
    static const QStringList documentDates = {QStringLiteral("TRANSDATE"), QStringLiteral("PROCESSDATE"),
                                              QStringLiteral("POSTEDDATE"), QStringLiteral("REQUESTDATE"),
                                              QStringLiteral("DATEREQUEST")};
    // One slot per subject group: patient id, item, reference. An empty value leaves its slot
    // open, so a later parameter of the same group can still fill it.
    QStringList about(std::size(subjects));
    QDate from, to;
    for (const auto& f : report.ParameterFields()) {
        if (!f.HasCurrentValue()) continue;
        const QString key = f.Name.trimmed().toUpper();
        for (size_t i = 0; i < std::size(subjects); ++i)
            if (about[i].isEmpty() && subjects[i].contains(key)) about[i] = report::toText(f.CurrentValue()).trimmed();
        // Any parameter whose name contains DATE and is not a document date counts. from is the
        // first valid one in field order and to is the last, not the earliest and latest; with a
        // single date the two are equal.
        if (key.contains(QStringLiteral("DATE")) && !documentDates.contains(key)) {
            const QDate d = parameterDate(f.CurrentValue());
            if (!d.isValid()) continue;
            if (!from.isValid()) from = d;
            to = d;
        }
    }
    for (const QString& part : about)
        if (!part.isEmpty()) name += u' ' + part;
    return ReportPdfName(name, from, to);
}

QString FreePdfPath(const QString& folder, const QString& stem) {
    QString name = stem.trimmed();
    // Path separators, characters Windows forbids and control characters below 0x20 each become
    // "_", so "A/B:C" becomes "A_B_C".
    for (QChar& c : name)
        if (c == u'/' || c == u'\\' || c == u':' || c == u'*' || c == u'?' || c == u'"' || c == u'<' || c == u'>' ||
            c == u'|' || c.unicode() < 0x20)
            c = u'_';
    // An empty name becomes "Document", and ".x" becomes "Document.x", so the file is never a
    // dot-file.
    if (name.isEmpty() || name.startsWith(u'.')) name.prepend(QStringLiteral("Document"));
    const QDir dir(folder);
    QString path = dir.filePath(name + QStringLiteral(".pdf"));
    // The counter starts at 2: with "Slip.pdf" taken the path is "Slip (2).pdf", then "Slip
    // (3).pdf".
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(QStringLiteral("%1 (%2).pdf").arg(name).arg(n));
    return path;
}

QPrinterInfo FindPrinter(const QString& deviceName) {
    for (const QPrinterInfo& p : QPrinterInfo::availablePrinters())
        if (p.printerName() == deviceName) return p;
    return QPrinterInfo();
}

QPrinterInfo GetDefaultPrinter() { return QPrinterInfo::defaultPrinter(); }

QString SetPDFAutoSave(const QString& fileName) {
    // gPDFCreator is created on first use and keeps these settings for later callers.
    if (!mdlMain.gPDFCreator) mdlMain.gPDFCreator = std::make_shared<PdfPrinter>();
    PdfPrinter& pdf = *mdlMain.gPDFCreator;
    pdf.autoSave = true;
    pdf.outputFolder = PdfFolder();
    pdf.outputName = fileName;
    return pdf.outputFolder;
}

void PrintReportToPDF(const QString& fileName) {
    if (!mdlMain.gReport) throw AppError(QStringLiteral("There is no report to print."));
    ReportObject& report = *mdlMain.gReport;
    const QPrinterInfo defaultPrinter = GetDefaultPrinter();
    // The setting is read as text through vb::Val and defaults to 0, so writing the PDF here is
    // the default branch.
    const int usePdf = static_cast<int>(
        vb::Val(GetSetting(kProductTitle, QStringLiteral("Settings"), QStringLiteral("UsePDF"), 0).toString()));
    if (usePdf == 0) {
        // Our own PDF output takes the place of the auto-saving PDF printer, whatever "PDFPrinter" names.
        SetPDFAutoSave(fileName);
        const QString folder = PrivatePdfFolder();
        QString stem = fileName;
        // A ".pdf" suffix in any case is dropped because FreePdfPath adds its own: "Stock.PDF"
        // gives "Stock.pdf", while "a.txt" gives "a.txt.pdf".
        if (QFileInfo(stem).suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) == 0) stem.chop(4);
        const QString path = FreePdfPath(folder, stem);
        report.setKeepData(false);
        writeWholePdf(report, path);
        MsgBox(QStringLiteral("PDF has been successfully saved in ") + QDir::toNativeSeparators(path), vbInformation);
    } else {
        const QPrinterInfo pdfPrinter = FindPrinter(QStringLiteral("PDFCreator"));
        if (pdfPrinter.isNull()) throw AppError(QStringLiteral("The printer PDFCreator is not installed."));
        report.SelectPrinter(QString(), pdfPrinter.printerName(), QString());
        report.setKeepData(false);
        report.PrintOut(false);
    }
    // Reached after either branch succeeds; with no default printer an empty name is passed.
    report.SelectPrinter(QString(), defaultPrinter.isNull() ? QString() : defaultPrinter.printerName(), QString());
}

}  // namespace rv
