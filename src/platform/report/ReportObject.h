#pragma once
#include "platform/db/Recordset.h"
#include "platform/report/ReportDefinition.h"
#include "platform/report/ReportRows.h"
#include <QHash>
#include <QDateTime>
#include <QImage>
#include <QStringList>
#include <QString>
#include <QVariant>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class QPainter;
class QPagedPaintDevice;

namespace rv {

namespace db {
class Connection;
}

// Export format codes as the callers pass them.
enum ReportExportFormat : int { crEFTRichText = 4, crEFTExcel50 = 21, crEFTExcel80 = 29, crEFTPortableDocument = 31 };
enum ReportExportDestination : int { crEDTDiskFile = 1 };

// One opened report file: its tables, parameter fields, the two header texts, its data and its pages.
// Everything that prints, previews or exports a document goes through this object.
class ReportObject {
public:
    struct DatabaseTable {
        QString Name;      // the alias the query uses
        QString Location;  // "Database.owner.table"; the log-on re-points the database part
        QString LogOnServerName, LogOnDatabaseName, LogOnUserID;
        bool KeepDatabase = false;  // the file fixes this table's database; log-ons leave it
        // The location re-pointed at `database` from its first "." on (kept for a fixed table).
        void Repoint(const QString& database);
        // The password is accepted for the callers' sake and dropped: reports read through the session's
        // own connection.
        void SetLogOnInfo(const QString& server, const QString& database, const QString& user,
                          const QString& password = QString());
    };

    struct ParameterField {
        QString Name;  // as the report file spells it
        int ValueType = report::vtText;
        bool IsList = false;  // several values: its current value is a list
        bool HasCurrentValue() const { return value_.has_value(); }
        QVariant CurrentValue() const { return value_.value_or(QVariant()); }
        void ClearCurrentValueAndRange() { value_.reset(); }
        // A single-valued parameter holds one value: adding and setting both replace it. A list adds to
        // its values, or is set to a list (a text splits at its commas).
        void AddCurrentValue(const QVariant& v);
        void SetCurrentValue(const QVariant& v);

    private:
        std::optional<QVariant> value_;
    };

    struct ExportOptionsT {
        int FormatType = 0;
        int DestinationType = crEDTDiskFile;
        QString DiskFileName;
        bool ExcelTabHasColumnHeadings = false;  // the further Excel option; headings are always written
    };

    struct GroupEntry {
        int level = 0;
        QString text;
        int page = 0;  // 0-based
    };

    // Opens a report file of our format; a missing or malformed file raises AppError.
    static std::shared_ptr<ReportObject> open(const QString& path);
    explicit ReportObject(report::ReportDefinition def);

    const QString& FilePath() const { return def_.path; }
    const report::ReportDefinition& definition() const { return def_; }
    QString title() const { return def_.title; }

    std::vector<DatabaseTable>& DatabaseTables() { return tables_; }
    std::vector<ParameterField>& ParameterFields() { return params_; }
    ParameterField* parameter(const QString& exactName);

    // The two header texts: the hospital's name and address.
    QString HospitalName, HospitalAddress;
    // What the document holds, for the name of its file (a document's kind and number); empty for a
    // report, whose file is named by its title and period.
    QString DocumentName;

    // False makes the next output read its data again (set before every print).
    void setKeepData(bool keep);
    bool keepData() const { return keepData_; }

    // Folders where an image item's relative path is looked for, in order, before the report file's own
    // folder (the printing layer gives the client's report folder first).
    void setImageFolders(const QStringList& folders) { imageFolders_ = folders; }
    const QStringList& imageFolders() const { return imageFolders_; }

    // The connection the tables read from once logged on.
    void setConnection(std::shared_ptr<db::Connection> c);
    bool hasConnection() const { return conn_ != nullptr; }

    // Printing without a dialog on the selected printer (the default printer unless one was selected).
    void PrintOut(bool prompt = false, int copies = 1);
    void SelectPrinter(const QString& driver, const QString& device, const QString& port);
    QString PrinterName() const { return printer_; }

    ExportOptionsT ExportOptions;
    // Writes ExportOptions.DiskFileName in ExportOptions.FormatType (Excel codes write .xlsx).
    void Export(bool prompt = false);
    void writePdf(const QString& path);
    void writeXlsx(const QString& path);
    void writeRtf(const QString& path);
    // Paints every page on a paged device (a PDF writer or a printer) that has begun.
    void paintAll(QPagedPaintDevice& device, int copies = 1);

    // Data and pages, computed on first use; page numbers are 0-based. The pages are laid out once over
    // the rows (noting where each starts) and a page is laid out again from there when it is drawn, so
    // that a long report never holds more than a page in memory.
    int recordCount();
    // Every row at once, for short documents; the engine itself never needs it.
    const db::Recordset& data();
    int pageCount();
    QSizeF pageSizeMm() const { return def_.page.orientedSize(); }
    void renderPage(QPainter& painter, int page);
    QStringList pageTexts(int page);
    const std::vector<GroupEntry>& groupTree();
    // The report's lines as the exports write them, each with its band and the rows that band covers
    // (a footer's aggregates run over rows [first, end)), so that printed totals can be checked.
    struct PrintedCell {
        int column;
        QString text;
        QVariant number;  // null unless the cell prints a number
    };
    struct PrintedLine {
        enum Kind { Header, GroupHeader, Detail, GroupFooter, ReportFooter } kind;
        int row, first, end;
        std::vector<PrintedCell> cells;
    };
    std::vector<PrintedLine> printedLines();
    // Forgets data and pages (parameters or tables changed).
    void invalidate();

private:
    friend class ReportScopeImpl;
    struct Placement {
        const report::BandDef* band;
        int row, scopeBegin, scopeEnd;
        double y;
        bool pageBand;  // page header or footer
        double height;  // as laid out: grown or collapsed items change it
    };
    // One item of a placed band as it prints: its box after growing and moving, its text lines.
    struct ItemBox {
        const report::ItemDef* item;
        QRectF rect;  // millimetres, relative to the band
        bool suppressed = false;
        QString text;        // text and field items: the whole text
        QStringList lines;   // wrapped lines (wrap, grow, shrink); empty: one line, drawn as it is
        double fontSize = 0;
        double lineHeight = 0;  // millimetres
    };
    std::vector<ItemBox> layoutBand(const report::BandDef& band, int row, int b, int e, int page, double* height);
    // Where the layout stands between two bands: the next band to place and what the bands before it left.
    struct LayoutState {
        int phase = 0;  // see ReportObject::walk
        int row = 0;
        int level = 0;
        int lastDetail = -1;      // the last row whose detail line is placed
        std::vector<int> start;   // the first row of each level's current group
    };
    // A page as the layout left it: the state it starts from, and the rows of its detail lines (for the
    // aggregates of its page header and footer).
    struct PageStart {
        LayoutState state;
        int firstRow = -1, lastRow = -1;
    };
    // Lays the pages out from `fromPage` and hands each band placed on pages fromPage..toPage to `visit`;
    // `record` (from page 0 only) notes where each page starts, its rows and the group tree.
    void walk(int fromPage, int toPage, bool record, const std::function<void(int, const Placement&)>& visit);
    std::vector<Placement> placementsOf(int page);
    void drawPlacement(QPainter& painter, const Placement& pl, int page);
    QString groupKey(int level, int row);
    int firstBreak(int row);
    int groupEnd(int level, int row);
    struct Cell {
        int column;
        QVariant value;
        QString text;
        bool bold;
        QString format;  // the item's number or date pattern
    };

    void fetch();
    QString signature() const;
    void layout();
    QVariant evalItem(const report::ItemDef& item, const Placement& pl, int page);
    bool suppressed(const report::Expression& e, int row, int b, int en, int page);
    // The report's lines as the exports write them, one call per line.
    void tableRows(QList<double>* columnX, const std::function<void(std::vector<Cell>&, const Placement&)>& line);
    QVariant boundValue(const QString& name, const QString& conversion) const;
    QVariant boundOne(const QVariant& v, int type, const QString& conversion) const;
    QImage image(const QVariant& source);

    report::ReportDefinition def_;
    std::vector<DatabaseTable> tables_;
    std::vector<ParameterField> params_;
    std::shared_ptr<db::Connection> conn_;
    QString printer_;
    bool keepData_ = false;
    bool fetched_ = false, laidOut_ = false;
    QString signature_;
    report::RowStore rows_;
    std::optional<db::Recordset> allRows_;  // data(): built on request
    QHash<QString, int> columnIndex_;
    std::vector<std::pair<QString, db::Recordset>> extra_;
    std::vector<PageStart> pages_;
    // While the layout measures a band on a page: what TotalPages reads then (the pages so far), so that
    // laying out again from any page decides as the first layout did.
    int measuringPage_ = -1;
    struct KeyMemo {
        int row = -1;
        QString key;
    };
    std::vector<std::array<KeyMemo, 4>> keyMemo_;    // per level: the keys of the rows last asked for
    std::vector<std::pair<int, int>> endMemo_;       // per level: rows [first, end) whose group ends at end
    std::unordered_map<const void*, report::EvalScope::Running> running_;  // running totals as far as taken
    std::vector<GroupEntry> tree_;
    QHash<QString, QImage> images_;
    QDateTime printDate_;
    QStringList imageFolders_;
};

// The engine's application object: opens report files.
class ReportApplication {
public:
    std::shared_ptr<ReportObject> OpenReport(const QString& path, int openMethod = 0) const;
};

// Where printed documents go: tests install a sink that records each print instead of printing.
using PrintSink = std::function<void(ReportObject& report, const QString& printer, int copies)>;
void setPrintSink(PrintSink sink);  // empty restores real printing
// The printer of reports that select none (the program's printer); empty: the system's default.
void setDefaultReportPrinter(const QString& deviceName);
QString defaultReportPrinter();

}  // namespace rv
