#pragma once
#include "printing/ReportSetup.h"
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <vector>

// The report catalogue: one row per report code 1 to 103 with its window caption, the report file (chosen
// by client code and pharmacy switches) and the parameters it gives, in order, with their value types.
//
// To open a report, call openReport(code, request): `request` holds the report window's properties by
// their names ("StartDate", "EndDate" as "MM/dd/yyyy" text, "ReportDate" as a QDate, "Shift",
// "DispenserCode", "LocationID", "ItemClassificationID", "ReportType", "IN_OR_OUT", "PatientType",
// "ItemID", "AdmNum", ...). Every property the request leaves out starts empty: nothing of an earlier
// report carries over. Code 56 also reads "CommunicationType" (1, 2 or 3) and "CommunicationTitle".
// The globals (client code, hospital, location, employee, switches) are read when the report opens.
namespace rv {

class frmView;

enum class CatalogueType { Text, Int16, Double, Date, Boolean };

// One literal of a row and its source. Sources: "RD" the report date as "MM/dd/yyyy" text; "SD"/"ED" the
// start and end dates as given; "HN"/"HA" the hospital's name and address; "=x" the constant text x;
// "p:Name" the request property Name; "t:Name" the same trimmed; "g:Name" a session global (gLocationID,
// gPHECartLocID, gPosition, gEmployeeName, gEmployeeCode); "LOC17" "17" when Checked else "20";
// "NOW" the server time as "MM/dd/yyyy hh:mm AP"; "SDDATE" StartDate read as a date; "ORREMARKS" the
// senior discount remark of the receipt.
struct CatalogueParam {
    QString literal;
    QString source;
    CatalogueType type = CatalogueType::Text;
};

// How the report window treats a code: A/B/C export when the switch (B: or client XEB) says so and name
// the export after the file; D and E never export; Own: served by the report window itself (98-103).
enum class CatalogueShape { A, B, C, D, E, Own };

struct CatalogueFile {
    QString file;
    std::vector<CatalogueParam> params;
};

struct CatalogueEntry {
    int code = 0;
    QString opener;   // the opener's procedure name (error boxes)
    QString caption;  // empty: the window keeps its caption
    std::vector<CatalogueFile> files;                    // every file the row can open
    std::function<int(const QVariantMap&)> chooseFile;  // index into files; empty: the first
    NameMatch match = NameMatch::Standard;
    bool upperLiterals = false;  // the literals are upper-cased too (code 79)
    bool noParameters = false;   // the stored values of the file apply (code 81)
    bool hideGroupTree = false;
    CatalogueShape shape = CatalogueShape::C;
};

const std::vector<CatalogueEntry>& reportCatalogue();
const CatalogueEntry* catalogueEntry(int code);  // null for codes without a row (49, 0, 104 ...)

// What opening a code gives: caption, file, the export decision and every (name, type, value) of the row.
struct ResolvedValue {
    QString name;
    CatalogueType type;
    QVariant value;
};
struct ResolvedReport {
    QString caption, file;
    bool exportFlag = false;
    std::vector<ResolvedValue> values;
};
// Computes every value eagerly (the report window computes a value only when its file has the field).
ResolvedReport resolveReport(int code, const QVariantMap& request);
// One value of a row for a request; a date that cannot be read raises AppError.
QVariant catalogueValue(const CatalogueParam& p, const QVariantMap& request);

// The report window's properties as a request, and a request written into the window (all others reset).
QVariantMap requestOf(const frmView& view);
void applyRequest(frmView& view, const QVariantMap& request);

// Registers the openers of codes 1 to 97 (not 49) with the report window, and the window role "Report":
// a window of another folder opens a catalogue report with openWindow("Report", {{"WhatReport", code}, ...}),
// the other properties being the request.
void registerReportCatalogue();
// Opens the report of `code` with the request's values in the report window (modal unless told).
int openReport(int code, const QVariantMap& request = {}, bool modal = true);

}  // namespace rv
