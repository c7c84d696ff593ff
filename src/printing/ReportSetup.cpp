/*
 * Finds report files under the program folder, opens them, points their tables at a database with
 * the logged-on user's credentials, and gives their parameter fields values. The global gReport is
 * filled by SetCrystalLogOn, OpenReportFile or OpenReportFileInventory and then consumed by
 * ShowReport, which prints or views it and releases it. OpenDocument instead returns a report of
 * its own. Values reach fields by position, by exact or upper-cased name, or through
 * GiveParameters with its NameMatch modes and lazily computed sources. Failures reset gReport, so
 * nothing half-prepared stays behind.
 */
#include "printing/ReportSetup.h"
#include "printing/PdfPrinting.h"
#include "common/Helpers.h"
#include "common/mdlMain.h"
#include "components/clsCurrentUser.h"
#include "platform/InstallationFault.h"
#include "platform/report/ReportDataGuard.h"
#include "platform/PrintFault.h"
#include "platform/MsgBox.h"
#include "platform/Vb.h"
#include "platform/report/ReportExpression.h"
#include "printing/frmReportViewer.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace rv {

namespace {

// A function-local static, so it exists on first use; an empty value means no override.
QString& programFolderOverride() {
    static QString f;
    return f;
}

// The value an untyped caller's entry becomes for a field of the given type; no value for a date field
// whose text is not a date.
std::optional<QVariant> convertForField(const QVariant& v, int valueType, bool inventoryRules) {
    // Numbers and currency are converted under both rules: a numeric value becomes a double, and
    // anything else is read from its text by vb::Val.
    if (valueType == report::vtNumber || valueType == report::vtCurrency) {
        if (report::isNumberValue(v)) return v.toDouble();
        return vb::Val(v.toString());
    }
    // Openers without the inventory rules pass text, date and other values through unchanged.
    if (!inventoryRules) return v;
    if (valueType == report::vtText) return report::toText(v);
    if (valueType == report::vtDate) {
        const QDateTime d = report::toDateTime(v);
        // Returning no value makes the caller skip this field instead of giving it an invalid
        // date.
        if (!d.isValid()) return std::nullopt;
        return QVariant(d.date());
    }
    return v;
}

void openIntoGlobal(const QString& reportPath, const QString& database, const QVariantMap& values,
                    bool upperNames) {
    if (!FileExists(reportPath))
        throw InstallationFault(vbObjectError + 1, kProductTitle,
                                QStringLiteral("File not found: %1. Contact EDP/IT/Helpdesk to install this file.")
                           .arg(QDir::toNativeSeparators(reportPath)));
    ReportApplication app;
    mdlMain.gReport = app.OpenReport(reportPath, 1);
    ReportObject& r = *mdlMain.gReport;
    LogOnReportTables(r, database);
    if (values.isEmpty()) return;
    int given = 0;
    for (auto& f : r.ParameterFields()) {
        // Counts fields visited, not values used. With 2 map entries and 5 fields, only the first
        // 2 fields are looked at, even if their names are not in the map.
        if (given++ >= values.size()) break;
        // With the inventory rules, fields are looked up by the upper-cased name, so the caller's
        // keys must be upper case to match.
        const QString key = upperNames ? f.Name.toUpper() : f.Name;
        // A visited field with no matching key gets an empty string, which then goes through the
        // same conversion for its type.
        const QVariant v = values.contains(key) ? values.value(key) : QVariant(QString());
        if (const auto c = convertForField(v, f.ValueType, upperNames)) f.AddCurrentValue(*c);
    }
}

}  // namespace

QString ProgramFolder() {
    // A non-empty override set by setProgramFolder takes precedence over the executable's folder.
    if (!programFolderOverride().isEmpty()) return programFolderOverride();
    return QCoreApplication::applicationDirPath();
}

void setProgramFolder(const QString& folder) { programFolderOverride() = folder; }

bool FileExists(const QString& path) { return QFileInfo(path).isFile(); }

QString GetReportPath(const QString& fileName) {
    const QDir app(ProgramFolder());
    // Checked in this order; the first existing file wins, so a client-specific copy shadows the
    // shared one.
    const QString candidates[] = {
        app.filePath(QStringLiteral("Reports/") + mdlMain.gClientCode + u'/' + fileName),
        app.filePath(QStringLiteral("Reports/") + fileName),
        app.filePath(fileName),
    };
    for (const QString& c : candidates)
        if (FileExists(c)) return QDir::cleanPath(c);  // no "Reports//" in messages when the client code is empty
    // The message names only the last candidate, the one in the program folder itself.
    throw InstallationFault(vbObjectError + 1, QString(),
                            QStringLiteral("File %1 does not exists.").arg(QDir::toNativeSeparators(candidates[2])));
}

void StampSessionValues(ReportObject& report) {
    report.HospitalName = mdlMain.gCompanyName;
    report.HospitalAddress = mdlMain.gCompanyAddress;
    const QDir app(ProgramFolder());
    // Pictures are searched in the same order used to find report files.
    report.setImageFolders({app.filePath(QStringLiteral("Reports/") + mdlMain.gClientCode),
                            app.filePath(QStringLiteral("Reports")), app.path()});
}

void LogOnReportTables(ReportObject& report, const QString& database) {
    // Checked first, so no table is repointed when nobody is logged on.
    if (!mdlMain.gUser) throw AppError(QStringLiteral("No user is logged on."));
    auto& user = *mdlMain.gUser;
    for (auto& t : report.DatabaseTables()) {
        // Each table is repointed before its logon is set, so the credentials apply to the new
        // database.
        t.Repoint(database);
        t.SetLogOnInfo(user.ServerName(), database, user.UserID(), user.ServerPassword());
    }
    // The report uses the session's existing connection rather than opening its own.
    report.setConnection(user.SQLConnectionPtr());
    StampSessionValues(report);
}

void SetCrystalLogOn(const QString& reportPath, const QVariantList& values) {
    try {
        // Released first, so a failure anywhere below leaves gReport empty and never holds the
        // previous report.
        mdlMain.gReport.reset();
        ReportApplication app;
        mdlMain.gReport = app.OpenReport(reportPath, 1);
        LogOnReportTables(*mdlMain.gReport, QStringLiteral("Inventory"));
        auto& fields = mdlMain.gReport->ParameterFields();
        // Values go by position. With 3 values and 2 fields the third value is dropped, and with 1
        // value the second field gets nothing.
        for (qsizetype i = 0; i < values.size() && i < static_cast<qsizetype>(fields.size()); ++i)
            fields[static_cast<size_t>(i)].AddCurrentValue(values[i]);
    } catch (const std::exception& e) {
        // A report that could not be prepared is not kept for display.
        mdlMain.gReport.reset();
        // The error is shown, not rethrown, so callers continue with an empty gReport.
        MsgBox(describe(e), vbOKOnly);
    }
}

void OpenReportFile(const QString& reportPath, const QString& databaseName, const QVariantMap& values) {
    openIntoGlobal(reportPath, databaseName, values, false);
}

void OpenReportFileInventory(const QString& reportPath, const QVariantMap& values) {
    openIntoGlobal(reportPath, QStringLiteral("INVENTORY"), values, true);
}

void ShowReport(bool showGroupTree, const QString& caption, bool printDirectly, bool secondViewer) {
    try {
        // Without a prepared report there is nothing to print or show, and nothing is said.
        if (!mdlMain.gReport) return;
        if (printDirectly) {
            // Data is not kept, so it is read afresh for the print; the report is released right
            // after.
            mdlMain.gReport->setKeepData(false);
            PrintOrSavePdf(*mdlMain.gReport);
            mdlMain.gReport.reset();
            return;
        }
        std::unique_ptr<ReportViewerWindow> w;
        // The flag only picks which of the two viewer window classes is used.
        if (secondViewer) w = std::make_unique<frmReportViewervbModal>();
        else w = std::make_unique<frmReportViewer>();
        w->setShowGroupTree(showGroupTree);
        w->setWindowTitle(caption);
        // Direct printing was already handled above, so the viewer always opens in view mode.
        w->setDirectPrint(false);
        // Show blocks until the window closes; its unload releases gReport.
        w->Show();
    } catch (const PrintFault& f) {
        // Caught first, so a print fault shows its own description as a warning instead of going
        // down the general error path.
        mdlMain.gReport.reset();
        MsgBox(f.Description, vbExclamation);  // a full disk or a folder that cannot be written, in words
    } catch (const std::exception& e) {
        // The failure is told rather than swallowed, and the report is not kept.
        mdlMain.gReport.reset();
        ShowErrorMessage(describe(e));
    }
}

// For "  Start Date ": Standard gives "START DATE", UpperOnly gives "  START DATE ", and Exact
// leaves it as it is.
QString NormaliseFieldName(const QString& name, NameMatch mode) {
    switch (mode) {
    case NameMatch::Standard: return vb::Trim(name).toUpper();
    case NameMatch::UpperOnly: return name.toUpper();
    case NameMatch::Exact: return name;
    }
    // Reached only for a value outside the three enumerators.
    return name;
}

void GiveParameters(ReportObject& report, const std::vector<ParamSource>& sources, NameMatch mode, bool clearFirst,
                    GiveMode give) {
    for (auto& f : report.ParameterFields()) {
        // When asked, every field is cleared, including fields no source matches.
        if (clearFirst) f.ClearCurrentValueAndRange();
        const QString name = NormaliseFieldName(f.Name, mode);
        for (const ParamSource& s : sources) {
            // The literal is compared as given, so it must already be in normalised form, for
            // example upper case for Standard.
            if (s.literal != name) continue;
            // A value looked up in the database is read under the report's data guard.
            QVariant v;
            // The source is called only here, after a match, so values that are costly or may fail
            // are computed only for fields the report has.
            report::guardDataRead(nullptr, report.FilePath(), QString(), [&] { v = s.value(); });
            if (give == GiveMode::Add) f.AddCurrentValue(v);
            else f.SetCurrentValue(v);
            // The first matching literal wins; later duplicates of the same name are never asked.
            break;
        }
    }
}

std::shared_ptr<ReportObject> OpenDocument(const QString& fileName, const QVariantMap& values) {
    ReportApplication app;
    // GetReportPath throws before anything is opened when no candidate file exists.
    std::shared_ptr<ReportObject> report = app.OpenReport(GetReportPath(fileName));
    std::vector<ParamSource> sources;
    for (auto it = values.begin(); it != values.end(); ++it) {
        const QVariant v = it.value();
        // Each value is copied into its own lambda, so the sources do not depend on the map's
        // lifetime.
        sources.push_back({it.key(), [v] { return v; }});
    }
    // Under Standard, field names are trimmed and upper-cased, so a key "StartDate" never matches
    // a field "StartDate" (normalised "STARTDATE"); keys must be passed in upper case.
    GiveParameters(*report, sources, NameMatch::Standard, false, GiveMode::Add);
    report->setKeepData(false);
    LogOnReportTables(*report, QStringLiteral("Inventory"));
    return report;
}

}  // namespace rv
