#pragma once
#include "platform/report/ReportObject.h"
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <vector>

namespace rv {

// The program's folder (the executable's); tests point it at a folder of their own.
QString ProgramFolder();
void setProgramFolder(const QString& folder);  // empty restores the executable's folder

// The report file to use: Reports/<client code>/<name>, then Reports/<name>, then <name> in the
// program folder. None there raises vbObjectError + 1 "File <program folder>/<name> does not exists.".
QString GetReportPath(const QString& fileName);
bool FileExists(const QString& path);

// Gives the report what every road that opens a document gives it: the hospital's name and address in
// its two header texts, and the folders its pictures are looked for in (the client's report folder,
// then Reports/, then the program folder).
void StampSessionValues(ReportObject& report);

// Opens a document its caller fills: the file GetReportPath finds, each value given to the field of its
// trimmed, upper-cased name, the tables on "Inventory" and the rows read again at each print.
std::shared_ptr<ReportObject> OpenDocument(const QString& fileName, const QVariantMap& values);

// Points every table of the report at `database` (the part of its location from the first "." on is
// kept), logs it on to the session's connection and stamps the session values (StampSessionValues).
void LogOnReportTables(ReportObject& report, const QString& database);

// Opens the file into gReport (tables on "Inventory") and gives the values by position. A failure shows
// its description and leaves gReport empty, so nothing half-prepared can be shown or printed.
void SetCrystalLogOn(const QString& reportPath, const QVariantList& values);
// Opens the file into gReport on the given database and gives the values by the exact field name.
void OpenReportFile(const QString& reportPath, const QString& databaseName, const QVariantMap& values);
// Opens the file into gReport on "INVENTORY" and gives the values by the upper-cased field name.
void OpenReportFileInventory(const QString& reportPath, const QVariantMap& values);
// Prints gReport at once (then releases it) or shows it modally in a new viewer window.
void ShowReport(bool showGroupTree, const QString& caption, bool printDirectly, bool secondViewer);

// How an opener compares a report's field names with its own literals.
enum class NameMatch {
    Standard,   // blanks removed at both ends, then upper case
    UpperOnly,  // upper case, blanks kept
    Exact,      // as the report spells it
};
QString NormaliseFieldName(const QString& name, NameMatch mode);

// One literal of an opener and where its value comes from. The source is asked only when a field of
// that name exists, so a value that cannot be computed fails only for reports that use it.
struct ParamSource {
    QString literal;
    std::function<QVariant()> value;
};
enum class GiveMode { Add, Set };
// Walks the report's fields in order; a field whose normalised name equals a literal receives that
// literal's value (the first literal that matches). With `clearFirst` every field is emptied first.
void GiveParameters(ReportObject& report, const std::vector<ParamSource>& sources, NameMatch mode,
                    bool clearFirst = false, GiveMode give = GiveMode::Add);

}  // namespace rv
