/*
 * Turns a JSON report file into a checked ReportDefinition. load reads the file's bytes and hands
 * them to parse. parse walks the page, parameters, tables, queries, bands and groups, with one
 * helper per JSON piece; missing keys fall back to defaults. Every rejection goes through bad,
 * which throws an InstallationFault naming the file. Last, the bands are measured against the
 * page's body, the height left between margins and page header and footer, so that no band can
 * need more than one page.
 */
#include "platform/report/ReportDefinition.h"
#include "platform/InstallationFault.h"
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPageSize>

namespace rv::report {

namespace {

// The single exit for a file that cannot be accepted: the path is shown with the platform's
// separators and `why` is appended after a colon, so every message reads the same whatever helper
// found the problem.
[[noreturn]] void bad(const QString& path, const QString& why) {
    throw InstallationFault(vbObjectError + 2, QStringLiteral("Report"),
                   QStringLiteral("The report file %1 cannot be read: %2").arg(QDir::toNativeSeparators(path), why));
}

// Matched without regard to case; a missing or empty type counts as text, and any other word
// raises, so the trailing call never returns.
int valueTypeOf(const QString& path, const QString& t) {
    const QString s = t.toLower();
    if (s == u"text" || s.isEmpty()) return vtText;
    if (s == u"number") return vtNumber;
    if (s == u"currency") return vtCurrency;
    if (s == u"date") return vtDate;
    if (s == u"datetime") return vtDateTime;
    if (s == u"time") return vtTime;
    if (s == u"boolean") return vtBoolean;
    bad(path, QStringLiteral("unknown parameter type \"%1\"").arg(t));
}

// The words are found anywhere in the text, so "top right", "Right Top" and "rightTop" all give
// the same answer. "right" is checked before "center", so a text holding both aligns right.
// Example: "bottom center" gives AlignHCenter | AlignBottom; an empty text keeps left and
// vertically centred.
int alignOf(const QString& a) {
    const QString s = a.toLower();
    int h = Qt::AlignLeft;
    if (s.contains(u"right")) h = Qt::AlignRight;
    else if (s.contains(u"center")) h = Qt::AlignHCenter;
    int v = Qt::AlignVCenter;
    if (s.contains(u"top")) v = Qt::AlignTop;
    else if (s.contains(u"bottom")) v = Qt::AlignBottom;
    return h | v;
}

// A formula's syntax error comes back as a file error carrying the formula's own message. A JSON
// value that is not a string reads as empty text and gives an empty Expression rather than an
// error.
Expression expr(const QString& path, const QJsonValue& v) {
    try {
        return Expression::parse(v.toString());
    } catch (const AppError& e) {
        bad(path, e.Description);
    }
}

ItemDef itemOf(const QString& path, const QJsonObject& o) {
    ItemDef it;
    // An item without "type" is plain text; the name is lower-cased before the table is searched,
    // so "Barcode" and "barcode" are the same kind.
    const QString type = o.value(u"type").toString(QStringLiteral("text")).toLower();
    static const std::pair<const char*, ItemDef::Kind> kinds[] = {
        {"text", ItemDef::Text},   {"field", ItemDef::Field},     {"line", ItemDef::Line}, {"box", ItemDef::Box},
        {"image", ItemDef::Image}, {"barcode", ItemDef::Barcode}, {"qr", ItemDef::QrCode}};
    bool known = false;
    for (const auto& [name, kind] : kinds)
        if (type == QLatin1String(name)) {
            it.kind = kind;
            known = true;
        }
    // Reached only when no name in the table matched, so a misspelt kind stops the load instead of
    // drawing nothing.
    if (!known) bad(path, QStringLiteral("unknown item type \"%1\"").arg(type));
    // A line without a height is level: it runs to (x + w, y), not down a default height.
    it.rect = QRectF(o.value(u"x").toDouble(), o.value(u"y").toDouble(), o.value(u"w").toDouble(),
                     o.value(u"h").toDouble(it.kind == ItemDef::Line ? 0 : 4));
    it.text = o.value(u"text").toString();
    // Only an item that has "value" gets an expression; the checks below rely on an absent value
    // leaving `expr` empty.
    if (o.contains(u"value")) it.expr = expr(path, o.value(u"value"));
    if (it.kind == ItemDef::Field && it.expr.isEmpty()) bad(path, QStringLiteral("a field without a value"));
    // Barcodes and QR codes are drawn from their value's data, so one without a formula is refused
    // at load time rather than printing blank.
    if ((it.kind == ItemDef::Barcode || it.kind == ItemDef::QrCode) && it.expr.isEmpty())
        bad(path, QStringLiteral("a barcode without a value"));
    it.format = o.value(u"format").toString();
    it.fontFamily = o.value(u"font").toString();
    // 0 is kept as the marker for "use the report's size"; the same holds for an empty font
    // family.
    it.fontSize = o.value(u"size").toDouble(0);
    it.bold = o.value(u"bold").toBool();
    it.italic = o.value(u"italic").toBool();
    it.underline = o.value(u"underline").toBool();
    if (o.contains(u"align")) it.align = alignOf(o.value(u"align").toString());
    it.wrap = o.value(u"wrap").toBool();
    it.grow = o.value(u"grow").toBool();
    it.shrink = o.value(u"shrink").toBool();
    it.collapse = o.value(u"collapse").toBool();
    // Lines and boxes without "pen" draw 0.2 mm wide.
    it.penWidth = o.value(u"pen").toDouble(0.2);
    it.symbology = o.value(u"symbology").toString(QStringLiteral("code128")).toLower();
    // The symbology is only checked for Barcode items; a QR item keeps whatever text it was given,
    // lower-cased, and it is not tested.
    static const QStringList symbologies = {QStringLiteral("code128"), QStringLiteral("code39"), QStringLiteral("ean13"),
                                            QStringLiteral("ean8"), QStringLiteral("upca"), QStringLiteral("auto")};
    if (it.kind == ItemDef::Barcode && !symbologies.contains(it.symbology))
        bad(path, QStringLiteral("unknown symbology \"%1\"").arg(it.symbology));
    it.showText = o.value(u"showText").toBool();
    if (o.contains(u"suppressIf")) it.suppressIf = expr(path, o.value(u"suppressIf"));
    if (o.contains(u"color")) it.color = QColor(o.value(u"color").toString());
    return it;
}

// Anything that is not a JSON object, including a missing key, gives an absent band (present
// false, height 0), which the page-body check and the layout skip.
BandDef bandOf(const QString& path, const QJsonValue& v) {
    BandDef b;
    if (!v.isObject()) return b;
    const QJsonObject o = v.toObject();
    b.present = true;
    // A missing height reads as 0; only a negative one is refused, since the height is the least
    // the band takes.
    b.height = o.value(u"height").toDouble();
    if (b.height < 0) bad(path, QStringLiteral("a band of negative height"));
    for (const QJsonValue& i : o.value(u"items").toArray()) b.items.push_back(itemOf(path, i.toObject()));
    if (o.contains(u"suppressIf")) b.suppressIf = expr(path, o.value(u"suppressIf"));
    b.atBottom = o.value(u"atBottom").toBool();
    return b;
}

// Paper is given either as an object of width and height in millimetres, both above zero, or by
// name. Names are read without regard to case, a missing one means Letter, and the named sizes
// come from QPageSize in millimetres. "halfletter" is returned as given, without QPageSize.
QSizeF paperOf(const QString& path, const QJsonValue& v) {
    if (v.isObject()) {
        const QJsonObject o = v.toObject();
        const QSizeF s(o.value(u"width").toDouble(), o.value(u"height").toDouble());
        if (s.width() <= 0 || s.height() <= 0) bad(path, QStringLiteral("a paper without a size"));
        return s;
    }
    const QString name = v.toString(QStringLiteral("Letter")).toLower();
    QPageSize::PageSizeId id = QPageSize::Letter;
    if (name == u"a4") id = QPageSize::A4;
    else if (name == u"a5") id = QPageSize::A5;
    else if (name == u"legal") id = QPageSize::Legal;
    else if (name == u"halfletter") return QSizeF(215.9, 139.7);
    else if (name != u"letter") bad(path, QStringLiteral("unknown paper \"%1\"").arg(name));
    return QPageSize(id).size(QPageSize::Millimeter);
}

}  // namespace

ReportDefinition ReportDefinition::load(const QString& path) {
    QFile f(path);
    // The message's reason is the file's own error string, such as a missing file or a refused
    // read.
    if (!f.open(QIODevice::ReadOnly)) bad(path, f.errorString());
    return parse(f.readAll(), path);
}

// `path` only names the file in messages and is kept in the definition; the bytes may come from
// anywhere.
ReportDefinition ReportDefinition::parse(const QByteArray& json, const QString& path) {
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &err);
    // The message gives where the JSON broke, as Qt's error text followed by the byte offset, e.g.
    // "... at offset 312".
    if (err.error != QJsonParseError::NoError)
        bad(path, QStringLiteral("%1 at offset %2").arg(err.errorString()).arg(err.offset));
    // Valid JSON that is an array or a bare value holds no report.
    if (!doc.isObject()) bad(path, QStringLiteral("the file holds no report"));
    const QJsonObject o = doc.object();

    ReportDefinition d;
    d.path = path;
    d.title = o.value(u"title").toString();
    const QJsonObject page = o.value(u"page").toObject();
    d.page.size = paperOf(path, page.value(u"paper"));
    d.page.landscape = page.value(u"orientation").toString().compare(QStringLiteral("landscape"),
                                                                     Qt::CaseInsensitive) == 0;
    const QJsonArray m = page.value(u"margins").toArray();
    // Margins are taken only from an array of exactly four numbers, in the order left, top, right,
    // bottom; any other length keeps the 10 mm defaults.
    if (m.size() == 4) {
        d.page.left = m[0].toDouble();
        d.page.top = m[1].toDouble();
        d.page.right = m[2].toDouble();
        d.page.bottom = m[3].toDouble();
    }
    if (page.contains(u"font")) d.page.fontFamily = page.value(u"font").toString();
    // A "size" that is not a number falls back to 9 points.
    if (page.contains(u"size")) d.page.fontSize = page.value(u"size").toDouble(9);

    for (const QJsonValue& pv : o.value(u"parameters").toArray()) {
        const QJsonObject po = pv.toObject();
        ParameterDef p;
        p.name = po.value(u"name").toString();
        // Parameters are matched by name, so a nameless one could never be given a value.
        if (p.name.isEmpty()) bad(path, QStringLiteral("a parameter without a name"));
        p.valueType = valueTypeOf(path, po.value(u"type").toString());
        p.list = po.value(u"list").toBool();
        if (po.contains(u"default")) {
            p.hasDefault = true;
            p.defaultValue = po.value(u"default").toVariant();
        }
        d.parameters.push_back(p);
    }
    for (const QJsonValue& tv : o.value(u"tables").toArray()) {
        const QJsonObject to = tv.toObject();
        TableDef t{to.value(u"alias").toString(), to.value(u"location").toString(), to.value(u"fixed").toBool()};
        // The alias must be an identifier: "Rx_1" passes, "1rx" or "rx list" is refused.
        static const QRegularExpression alias(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
        if (!alias.match(t.alias).hasMatch()) bad(path, QStringLiteral("a table without a proper alias"));
        d.tables.push_back(t);
    }
    d.query = o.value(u"query").toString();
    const QJsonObject extra = o.value(u"extra").toObject();
    // Each key of "extra" names a one-row data set and its value is the query text; a value that
    // is not a string becomes an empty query.
    for (auto it = extra.begin(); it != extra.end(); ++it) d.extra.emplace_back(it.key(), it.value().toString());

    const QJsonObject bands = o.value(u"bands").toObject();
    d.reportHeader = bandOf(path, bands.value(u"reportHeader"));
    d.pageHeader = bandOf(path, bands.value(u"pageHeader"));
    d.detail = bandOf(path, bands.value(u"detail"));
    d.reportFooter = bandOf(path, bands.value(u"reportFooter"));
    d.pageFooter = bandOf(path, bands.value(u"pageFooter"));
    for (const QJsonValue& gv : bands.value(u"groups").toArray()) {
        const QJsonObject go = gv.toObject();
        GroupDef g;
        g.by = expr(path, go.value(u"by"));
        // A group with no "by" formula could never break, so it is refused.
        if (g.by.isEmpty()) bad(path, QStringLiteral("a group without \"by\""));
        g.header = bandOf(path, go.value(u"header"));
        g.footer = bandOf(path, go.value(u"footer"));
        g.newPage = go.value(u"newPage").toBool();
        g.keepTogether = go.value(u"keepTogether").toBool();
        d.groups.push_back(std::move(g));
    }
    // The body is what a page leaves for the bands that run through it. Example: Letter portrait
    // is 279.4 mm high; with 10 mm margins, a 15 mm page header and a 10 mm page footer, the body
    // is 279.4 - 10 - 10 - 15 - 10 = 234.4 mm, and a 240 mm detail band is refused.
    const double body = d.page.orientedSize().height() - d.page.top - d.page.bottom - d.pageHeader.height -
                        d.pageFooter.height;
    // Absent bands never count, whatever their height.
    auto tooTall = [&](const BandDef& b) { return b.present && b.height > body; };
    bool tall = tooTall(d.reportHeader) || tooTall(d.detail) || tooTall(d.reportFooter);
    for (const GroupDef& g : d.groups) tall = tall || tooTall(g.header) || tooTall(g.footer);
    // A body of zero or less means the margins and page bands alone fill the page, so nothing else
    // could ever be laid out.
    if (tall || body <= 0) bad(path, QStringLiteral("a band is taller than the page"));
    return d;
}

}  // namespace rv::report
