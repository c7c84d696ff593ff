#pragma once
#include "platform/report/ReportExpression.h"
#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <vector>

namespace rv::report {

// Value types of parameter fields, numbered as the callers test them (7 and 8 numbers, 10 date, 12 text).
enum ValueType : int {
    vtCurrency = 7, vtNumber = 8, vtBoolean = 9, vtDate = 10, vtTime = 11, vtText = 12, vtDateTime = 15
};

struct ParameterDef {
    QString name;  // exactly as the file spells it (case and blanks kept)
    int valueType = vtText;
    bool hasDefault = false;
    QVariant defaultValue;
    bool list = false;  // holds several values (a text given to it splits at commas)
};

// A table the report reads; its location ("Database.owner.table") is what the log-on re-points.
struct TableDef {
    QString alias;
    QString location;
    bool fixed = false;  // the log-on keeps its database (a table that lives in one database only)
};

struct ItemDef {
    enum Kind { Text, Field, Line, Box, Image, Barcode, QrCode };
    Kind kind = Text;
    QRectF rect;  // millimetres, relative to the band's top left
    QString text;
    Expression expr;       // Field: the value; Image: the file path; Barcode/QrCode: the data
    QString format;        // number or date pattern of a field
    QString fontFamily;    // empty: the report's font
    double fontSize = 0;   // points; 0: the report's size
    bool bold = false, italic = false, underline = false;
    int align = 0x0001 | 0x0080;  // Qt::AlignLeft | Qt::AlignVCenter
    bool wrap = false;      // breaks into lines inside its box
    bool grow = false;      // wraps and grows downward to show every line; the band grows with it
    bool shrink = false;    // wraps and takes a smaller size until the text fits its box
    bool collapse = false;  // suppressed or empty, it gives its height back to the items below
    double penWidth = 0.2;  // millimetres, for lines and boxes
    QString symbology;     // "code128", "code39", "ean13", "ean8", "upca" or "auto"
    bool showText = false;  // barcode text below the bars
    Expression suppressIf;
    QColor color = Qt::black;
};

struct BandDef {
    bool present = false;
    double height = 0;  // millimetres; the least height when items grow or collapse
    std::vector<ItemDef> items;
    Expression suppressIf;
    bool atBottom = false;  // pinned to the bottom of the page's body (report and group footers)
};

struct GroupDef {
    Expression by;
    BandDef header, footer;
    bool newPage = false;  // each group after the first starts a page
    bool keepTogether = false;  // a group that fits on one page starts a page rather than break
};

struct PageDef {
    QSizeF size{215.9, 279.4};  // millimetres (Letter)
    bool landscape = false;
    double left = 10, top = 10, right = 10, bottom = 10;
    QString fontFamily = QStringLiteral("DejaVu Sans");
    double fontSize = 9;
    QSizeF orientedSize() const { return landscape ? QSizeF(size.height(), size.width()) : size; }
};

// One report file of our own format (JSON; see docs/report-format.md).
struct ReportDefinition {
    QString path;
    QString title;
    PageDef page;
    std::vector<ParameterDef> parameters;
    std::vector<TableDef> tables;
    QString query;                                   // main data set; may be empty
    std::vector<std::pair<QString, QString>> extra;  // named one-row data sets
    BandDef reportHeader, pageHeader, detail, reportFooter, pageFooter;
    std::vector<GroupDef> groups;

    // Reads and checks a file; a missing or malformed file raises AppError naming it.
    static ReportDefinition load(const QString& path);
    static ReportDefinition parse(const QByteArray& json, const QString& path);
};

}  // namespace rv::report
