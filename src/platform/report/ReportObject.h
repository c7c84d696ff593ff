#pragma once
#include "platform/db/Recordset.h"
#include "platform/report/ReportDefinition.h"
#include <QHash>
#include <QDateTime>
#include <QImage>
#include <QStringList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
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

    // Data and pages, computed on first use; page numbers are 0-based.
    const db::Recordset& data();
    int pageCount();
    QSizeF pageSizeMm() const { return def_.page.orientedSize(); }
    void renderPage(QPainter& painter, int page);
    QStringList pageTexts(int page);
    const std::vector<GroupEntry>& groupTree();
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
    struct Page {
        std::vector<Placement> bands;
    };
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
    std::vector<std::vector<Cell>> tableRows(QList<double>* columnX);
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
    db::Recordset rows_;
    QHash<QString, int> columnIndex_;
    std::vector<std::pair<QString, db::Recordset>> extra_;
    std::vector<Page> pages_;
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
