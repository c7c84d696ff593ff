/*
 * Loads a report definition, fetches its main and extra data sets through a connection with every
 * parameter bound, lays the rows out into pages of bands, and draws, prints or exports the result.
 * fetch() reads only when the signature of connection, tables and parameters changed; layout()
 * then runs walk() once in recording mode, noting at each page's start the LayoutState from which
 * that page can be replayed alone. Every output (placementsOf, paintAll, tableRows) replays walk()
 * without recording and gets one Placement per band, which layoutBand() and drawPlacement() turn
 * into item boxes, evaluating formulas through ReportScopeImpl. Shared caches (running_, keyMemo_,
 * endMemo_, pages_) are cleared by invalidate() or fetch(), so callers need not order anything
 * beyond calling an output.
 */
#include "platform/report/ReportObject.h"
#include "platform/report/ReportDataGuard.h"
#include "platform/AppError.h"
#include "platform/PrintFault.h"
#include "platform/Vb.h"
#include "platform/db/Connection.h"
#include "platform/report/ReportBarcode.h"
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <QPainter>
#include <mutex>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTextLayout>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <limits>
#include <unistd.h>

namespace rv {

using report::BandDef;
using report::ItemDef;

namespace {

// A function-local static, so one sink per process; it stays empty until setPrintSink() gives it a
// target, and while it is set PrintOut hands jobs to it instead of a printer.
PrintSink& printSink() {
    static PrintSink s;
    return s;
}

// Every error raised in this file is an AppError with code vbObjectError + 3 and source "Report";
// being noreturn, a check that calls it needs no else branch.
[[noreturn]] void fail(const QString& text) { throw AppError(vbObjectError + 3, QStringLiteral("Report"), text); }

// Two forms: "$(name)" or "$(name:conv)", with the name in group 1 and optional letters in group
// 2, and "{alias}" with an identifier in group 3. For example "$(from:date)" gives "from" and
// "date"; "{orders}" gives "orders". Built once and shared.
const QRegularExpression& placeholderPattern() {
    static const QRegularExpression re(QStringLiteral(R"(\$\(([^):]+)(?::([A-Za-z]+))?\)|\{([A-Za-z_][A-Za-z0-9_]*)\})"));
    return re;
}

// A location must be exactly three dot-separated parts whose first and last are identifiers; the
// middle may be empty. "db..Orders" matches, "db.Orders" and "db.x.Orders;--" do not.
const QRegularExpression& locationPattern() {
    static const QRegularExpression re(
        QStringLiteral(R"(^[A-Za-z_][A-Za-z0-9_]*\.[A-Za-z0-9_]*\.[A-Za-z_][A-Za-z0-9_]*$)"));
    return re;
}

}  // namespace

// What a formula sees while one band of one page is drawn or laid out.
class ReportScopeImpl : public report::EvalScope {
public:
    // Holds a reference to the report, so a scope must not outlive it; `page` is zero-based.
    ReportScopeImpl(ReportObject& r, int page) : r_(r), page_(page) {}
    // Names are found through columnIndex_, which fetch() fills with upper-cased names, so the
    // case of `name` does not matter. A known column with a row out of range (such as -1 for a
    // report header over no rows) answers found but null.
    QVariant column(const QString& name, int rowIndex, bool* found) const override {
        const auto it = r_.columnIndex_.constFind(name.toUpper());
        if (it == r_.columnIndex_.constEnd()) {
            *found = false;
            return {};
        }
        *found = true;
        if (rowIndex < 0 || rowIndex >= r_.rows_.count()) return {};
        return r_.rows_.row(rowIndex).value(*it);
    }
    // The first extra data set whose name matches ignoring case decides; an empty set still
    // reports found when it has the column, but its value is null.
    QVariant extraColumn(const QString& query, const QString& name, bool* found) const override {
        for (const auto& [qname, rs] : r_.extra_) {
            if (qname.compare(query, Qt::CaseInsensitive) != 0) continue;
            const int c = rs.columnIndex(name);
            *found = c >= 0;
            if (c < 0 || rs.empty()) return {};
            return rs.rows().front()[c];
        }
        *found = false;
        return {};
    }
    // operator[] makes a zeroed Running the first time an aggregate asks, so this never answers
    // null; entries are keyed by the aggregate's address and dropped by invalidate() and fetch().
    Running* running(const void* aggregate) const override { return &r_.running_[aggregate]; }
    // Names compare exactly, case included. A set current value wins, then the declared default; a
    // declared parameter with neither is found but null.
    QVariant parameter(const QString& name, bool* found) const override {
        for (const auto& p : r_.params_) {
            if (p.Name != name) continue;
            *found = true;
            if (p.HasCurrentValue()) return p.CurrentValue();
            for (const auto& d : r_.def_.parameters)
                if (d.name == name && d.hasDefault) return d.defaultValue;
            return {};
        }
        *found = false;
        return {};
    }
    // Names are matched ignoring case. Besides the documented names, "recordcount" answers the
    // number of fetched rows; "recordnumber" is the scope's row plus one, so 0 when there is no
    // row.
    QVariant special(const QString& name, bool* found) const override {
        *found = true;
        const QString n = name.toLower();
        if (n == u"pagenumber") return page_ + 1;
        if (n == u"totalpages")
            return r_.measuringPage_ >= 0 ? r_.measuringPage_ + 1 : static_cast<int>(r_.pages_.size());
        if (n == u"printdate") return r_.printDate_;
        if (n == u"hospitalname") return r_.HospitalName;
        if (n == u"hospitaladdress") return r_.HospitalAddress;
        if (n == u"recordnumber") return row + 1;
        if (n == u"recordcount") return r_.rows_.count();
        if (n == u"title") return r_.def_.title;
        *found = false;
        return {};
    }

private:
    ReportObject& r_;
    int page_;
};

// Only the server, database and user are kept; the fourth argument is not stored.
void ReportObject::DatabaseTable::SetLogOnInfo(const QString& server, const QString& database, const QString& user,
                                               const QString&) {
    LogOnServerName = server;
    LogOnDatabaseName = database;
    LogOnUserID = user;
}

// Replaces everything before the first dot with the new database: "old.dbo.Orders" re-pointed to
// "new" becomes "new.dbo.Orders". The dot check runs first, so even a table with KeepDatabase set
// fails when it has no dot.
void ReportObject::DatabaseTable::Repoint(const QString& database) {
    const int dot = Location.indexOf(u'.');
    if (dot < 0) fail(QStringLiteral("The table %1 of the report has no database location.").arg(Name));
    if (!KeepDatabase) Location = database + Location.mid(dot);
}

// Loading may throw; the definition is moved into a new shared ReportObject.
std::shared_ptr<ReportObject> ReportObject::open(const QString& path) {
    return std::make_shared<ReportObject>(report::ReportDefinition::load(path));
}

// The tables and parameters are copied into lists that callers change (locations, current values),
// while def_ keeps what the file declared, which boundValue() still reads for types and defaults.
ReportObject::ReportObject(report::ReportDefinition def) : def_(std::move(def)) {
    for (const auto& t : def_.tables) {
        DatabaseTable d;
        d.Name = t.alias;
        d.Location = t.location;
        d.KeepDatabase = t.fixed;
        tables_.push_back(d);
    }
    for (const auto& p : def_.parameters) {
        ParameterField f;
        f.Name = p.name;
        f.ValueType = p.valueType;
        f.IsList = p.list;
        params_.push_back(f);
    }
    // Every placeholder must name a declared parameter or table, so a typo shows when the file opens.
    auto check = [&](const QString& sql) {
        auto it = placeholderPattern().globalMatch(sql);
        while (it.hasNext()) {
            const auto m = it.next();
            // Group 1 is only captured by the "$(...)" form; otherwise the match is an "{alias}".
            if (m.hasCaptured(1)) {
                const QString name = m.captured(1);
                const bool known = std::any_of(def_.parameters.begin(), def_.parameters.end(),
                                               [&](const auto& p) { return p.name == name; });
                if (!known) fail(QStringLiteral("The report file %1 uses the undeclared parameter %2.")
                                     .arg(QDir::toNativeSeparators(def_.path), name));
            } else {
                const QString alias = m.captured(3);
                const bool known = std::any_of(def_.tables.begin(), def_.tables.end(),
                                               [&](const auto& t) { return t.alias == alias; });
                if (!known) fail(QStringLiteral("The report file %1 uses the undeclared table %2.")
                                     .arg(QDir::toNativeSeparators(def_.path), alias));
            }
        }
    };
    // Both the main query and every extra query are checked, so a bad name in any of them stops
    // the report at construction.
    check(def_.query);
    for (const auto& [name, sql] : def_.extra) check(sql);
}

namespace {
// The values a list parameter receives: a list as it is, a text split at its commas.
QVariantList listValues(const QVariant& v) {
    // Text is split at commas, each piece trimmed, and empty or blank pieces dropped: "a, ,b,"
    // gives ["a", "b"]. Any other non-null value becomes a one-element list and null an empty one.
    if (v.metaType().id() == QMetaType::QVariantList) return v.toList();
    if (v.metaType().id() == QMetaType::QStringList) {
        QVariantList out;
        for (const QString& t : v.toStringList()) out << t;
        return out;
    }
    if (v.metaType().id() == QMetaType::QString) {
        QVariantList out;
        for (const QString& t : v.toString().split(u',', Qt::SkipEmptyParts))
            if (!t.trimmed().isEmpty()) out << t.trimmed();
        return out;
    }
    return v.isNull() ? QVariantList() : QVariantList{v};
}
}  // namespace

// A single-value parameter is simply replaced. A list parameter appends to what it has, starting
// from an empty list when nothing is set: adding "a,b" and then "c" gives [a, b, c].
void ReportObject::ParameterField::AddCurrentValue(const QVariant& v) {
    if (!IsList) {
        value_ = v;
        return;
    }
    QVariantList values = value_ ? value_->toList() : QVariantList();
    values += listValues(v);
    value_ = values;
}

// Replaces the whole value; a list parameter's value is normalised through listValues(), so a
// comma text becomes a list here too.
void ReportObject::ParameterField::SetCurrentValue(const QVariant& v) {
    if (IsList) value_ = listValues(v);
    else value_ = v;
}

// Exact, case-sensitive match; null when no parameter has the name.
ReportObject::ParameterField* ReportObject::parameter(const QString& exactName) {
    for (auto& p : params_)
        if (p.Name == exactName) return &p;
    return nullptr;
}

// Turning the flag off discards fetched data and layout so the next output reads again; turning it
// on leaves the current state as it is.
void ReportObject::setKeepData(bool keep) {
    keepData_ = keep;
    if (!keep) invalidate();
}

// Invalidates even when the same connection is set again.
void ReportObject::setConnection(std::shared_ptr<db::Connection> c) {
    conn_ = std::move(c);
    invalidate();
}

// Only flags and running totals are cleared; the rows stay until the next fetch() replaces them,
// and fetch() also reads again whenever the signature changes.
void ReportObject::invalidate() {
    fetched_ = false;
    laidOut_ = false;
    running_.clear();
}

// A parameter not declared in the file is treated as text. The declared default is the base value
// and a set current value overrides it; a null result binds null.
QVariant ReportObject::boundValue(const QString& name, const QString& conversion) const {
    QVariant v;
    int type = report::vtText;
    for (const auto& d : def_.parameters)
        if (d.name == name) {
            type = d.valueType;
            v = d.hasDefault ? d.defaultValue : QVariant();
        }
    for (const auto& p : params_)
        if (p.Name == name && p.HasCurrentValue()) v = p.CurrentValue();
    if (v.isNull()) return {};
    if (v.metaType().id() == QMetaType::QVariantList) {
        // A list parameter: each value converted alone; the statement gets one placeholder per value.
        QVariantList out;
        for (const QVariant& one : v.toList()) out << boundOne(one, type, conversion);
        return out;
    }
    return boundOne(v, type, conversion);
}

// An explicit conversion, matched ignoring case, wins over the declared type; an unknown one
// fails. Dates go to the statement as text "yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss", a value that
// reads as no date binds null, and a boolean binds 1 or 0.
QVariant ReportObject::boundOne(const QVariant& v, int type, const QString& conversion) const {
    if (v.isNull()) return {};
    const QString conv = conversion.isEmpty() ? QString() : conversion.toLower();
    auto asDate = [&](bool withTime) -> QVariant {
        const QDateTime d = report::toDateTime(v);
        if (!d.isValid()) return {};
        return withTime ? d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : d.toString(QStringLiteral("yyyy-MM-dd"));
    };
    if (conv == u"date") return asDate(false);
    if (conv == u"datetime") return asDate(true);
    if (conv == u"number") return report::toNumber(v);
    if (conv == u"text") return report::toText(v);
    if (!conv.isEmpty()) fail(QStringLiteral("Unknown conversion %1 in %2.").arg(conversion, def_.path));
    switch (type) {
    case report::vtNumber: case report::vtCurrency: return report::toNumber(v);
    case report::vtBoolean: return vb::CBool(v) ? 1 : 0;
    case report::vtDate: return asDate(false);
    case report::vtDateTime: return asDate(true);
    default: return report::toText(v);
    }
}

// Joins the connection's address, every table location and every parameter's type name and text
// (or "-" when unset), e.g. "<address>|db.dbo.T|QString:5|-". fetch() compares it with the last
// one, so any change of these reads the data again; two values with equal type and text count as
// unchanged.
QString ReportObject::signature() const {
    QString sig = QString::number(reinterpret_cast<quintptr>(conn_.get()));
    for (const auto& t : tables_) sig += u'|' + t.Location;
    for (const auto& p : params_)
        sig += u'|' + (p.HasCurrentValue() ? QString::fromLatin1(p.CurrentValue().metaType().name()) + u':' +
                                                 report::toText(p.CurrentValue())
                                           : QStringLiteral("-"));
    return sig;
}

void ReportObject::fetch() {
    // Parameters and tables may change after an output; the data follows them.
    const QString sig = signature();
    if (fetched_ && sig == signature_) return;
    signature_ = sig;
    // Everything derived from the previous rows is dropped before reading, so no cached key, group
    // end, running total or column index refers to old data.
    rows_.clear();
    allRows_.reset();
    keyMemo_.clear();
    endMemo_.clear();
    running_.clear();
    extra_.clear();
    columnIndex_.clear();
    // The statement as the connection runs it: tables re-pointed, every parameter a bound value.
    auto statement = [&](const QString& sql, QVariantList& binds) -> QString {
        if (!conn_) fail(QStringLiteral("The report %1 is not logged on to a database.")
                             .arg(QDir::toNativeSeparators(def_.path)));
        QString text;
        int last = 0;
        auto it = placeholderPattern().globalMatch(sql);
        while (it.hasNext()) {
            const auto m = it.next();
            text += sql.mid(last, m.capturedStart() - last);
            last = m.capturedEnd();
            if (m.hasCaptured(1)) {
                const QVariant value = boundValue(m.captured(1), m.captured(2));
                if (value.metaType().id() == QMetaType::QVariantList) {
                    // "IN ($(list))": one bound value each; an empty list matches nothing.
                    const QVariantList values = value.toList();
                    // A single "?" bound to null keeps "IN (?)" valid SQL while comparing with
                    // null, which matches no row.
                    if (values.isEmpty()) {
                        text += u'?';
                        binds << QVariant();
                    }
                    for (int i = 0; i < values.size(); ++i) {
                        text += i ? QStringLiteral(", ?") : QStringLiteral("?");
                        binds << values[i];
                    }
                } else {
                    text += u'?';
                    binds << value;
                }
                continue;
            }
            const QString alias = m.captured(3);
            for (const auto& t : tables_) {
                if (t.Name != alias) continue;
                // Locations come from the file and the log-on rules, never from typed input; still, only
                // plain names reach the statement.
                if (!locationPattern().match(t.Location).hasMatch())
                    fail(QStringLiteral("The table location %1 of %2 is not valid.")
                             .arg(t.Location, QDir::toNativeSeparators(def_.path)));
                text += t.Location;
            }
        }
        text += sql.mid(last);
        return text;
    };
    // Every read goes through the report's one data guard: whatever the database answers is told in words.
    const auto guarded = [&](const QString& sql, const std::function<void()>& read) {
        report::guardDataRead(conn_.get(), def_.path, sql, read);
    };
    // The print date is the database's clock, read once per data set so that every page agrees.
    guarded(QString(), [&] { printDate_ = conn_ ? conn_->serverNow() : QDateTime::currentDateTime(); });
    // A blank main query leaves the row store empty, so the report lays out as having no records.
    if (!def_.query.trimmed().isEmpty()) {
        QVariantList binds;
        const QString text = statement(def_.query, binds);
        // The main data set can be long: its rows go to the row store as they are read.
        guarded(text, [&] { rows_.read(*conn_, text, binds); });
    }
    // Extra data sets are read whole into memory and kept in the definition's order, which is the
    // order extraColumn() searches.
    for (const auto& [name, sql] : def_.extra) {
        QVariantList binds;
        const QString text = statement(sql, binds);
        guarded(text, [&, &name = name] { extra_.emplace_back(name, conn_->query(text, binds)); });
    }
    // Built after the read from upper-cased names so that column() can look names up ignoring
    // case.
    for (int i = 0; i < rows_.columns().size(); ++i) columnIndex_.insert(rows_.columns()[i].toUpper(), i);
    fetched_ = true;
    // New rows mean the previous pages no longer hold, so the next layout() walks again.
    laidOut_ = false;
}

// Builds a full Recordset copy of the row store once per fetch (fetch() resets allRows_); the
// returned reference holds until the next fetch that reads again.
const db::Recordset& ReportObject::data() {
    fetch();
    if (!allRows_) {
        std::vector<QVariantList> rows;
        rows.reserve(static_cast<size_t>(rows_.count()));
        for (int r = 0; r < rows_.count(); ++r) rows.push_back(rows_.row(r));
        allRows_ = db::Recordset(rows_.columns(), std::move(rows));
    }
    return *allRows_;
}

int ReportObject::recordCount() {
    fetch();
    return rows_.count();
}

// An empty condition never suppresses; otherwise the formula is evaluated for the row with
// aggregates over [b, en) and its truth decides.
bool ReportObject::suppressed(const report::Expression& e, int row, int b, int en, int page) {
    if (e.isEmpty()) return false;
    ReportScopeImpl s(*this, page);
    s.row = row;
    s.scopeBegin = b;
    s.scopeEnd = en;
    return report::truthOf(e.evaluate(s));
}

namespace {

// Text is measured on a fine grid of its own, so that the preview, the PDF and the printer break lines
// at the same places.
constexpr double kMeasureDpi = 1200.0;

// A 1×1 image whose resolution is set to the measuring grid: 1200 / 0.0254 gives about 47244 dots
// per metre. Metrics taken on it do not depend on the screen or printer.
const QImage& measureDevice() {
    static const QImage img = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        const int dpm = qRound(kMeasureDpi / 0.0254);
        i.setDotsPerMeterX(dpm);
        i.setDotsPerMeterY(dpm);
        return i;
    }();
    return img;
}

// The item's family or, when it names none, the page's, at the given size with the item's bold,
// italic and underline.
QFont itemFont(const ItemDef& it, const report::PageDef& page, double size) {
    QFont f(it.fontFamily.isEmpty() ? page.fontFamily : it.fontFamily);
    f.setPointSizeF(size);
    f.setBold(it.bold);
    f.setItalic(it.italic);
    f.setUnderline(it.underline);
    return f;
}

// A font and its metrics on one resolution, made once per look rather than once per drawn field.
struct DrawFont {
    // family through dpi form the key drawFont() matches on; font, metrics and raw are built once
    // for that key on the device's resolution.
    QString family;
    double size;
    bool bold, italic, underline;
    int dpi;
    QFont font;
    QFontMetricsF metrics;
    QRawFont raw;
};

// Each thread keeps its own list, searched linearly. When it holds 64 entries it is emptied before
// the new one is added, which destroys earlier entries, so a returned reference must not be kept
// across a later call.
const DrawFont& drawFont(const ItemDef& it, const report::PageDef& page, double size, QPaintDevice* device) {
    thread_local std::vector<std::unique_ptr<DrawFont>> cache;
    const QString& family = it.fontFamily.isEmpty() ? page.fontFamily : it.fontFamily;
    const int dpi = device->logicalDpiY();
    for (const auto& d : cache)
        if (d->size == size && d->bold == it.bold && d->italic == it.italic && d->underline == it.underline &&
            d->dpi == dpi && d->family == family)
            return *d;
    if (cache.size() >= 64) cache.clear();
    QFont f = itemFont(it, page, size);
    cache.push_back(std::make_unique<DrawFont>(DrawFont{family, size, it.bold, it.italic, it.underline, dpi, f,
                                                        QFontMetricsF(f, device), QRawFont::fromFont(QFont(f, device))}));
    return *cache.back();
}

// Latin text needs no shaping beyond the font's own glyphs and kerning; anything else goes through the
// full text layout.
bool plainLatin(const QString& t) {
    // Any character below 0x20 (tab and newline included) or at 0x250 and above sends the text to
    // the full layout; an empty text counts as plain.
    for (QChar c : t)
        if (c.unicode() < 0x20 || c.unicode() >= 0x250) return false;
    return true;
}

// Line spacing measured in 1200-dpi pixels converted to millimetres: 200 pixels give 200 × 25.4 /
// 1200 ≈ 4.23 mm.
double lineHeightMm(const QFont& f) { return QFontMetricsF(f, &measureDevice()).lineSpacing() * 25.4 / kMeasureDpi; }

// Breaks the text into lines no wider than the box: at word boundaries, inside a word only when the word
// alone is wider than the box; line breaks in the text are kept.
QStringList wrapText(const QString& text, const QFont& font, double widthMm) {
    // Carriage returns go; newlines become line separators so the layout breaks there, and the
    // separator is then removed from each line along with trailing spaces. A 50 mm box is 50 /
    // 25.4 × 1200 ≈ 2362 pixels wide on the measuring grid.
    QString t = text;
    t.remove(u'\r');
    t.replace(u'\n', QChar::LineSeparator);
    QTextLayout tl(t, font, &measureDevice());
    QTextOption o;
    o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    tl.setTextOption(o);
    QStringList lines;
    tl.beginLayout();
    const double width = widthMm / 25.4 * kMeasureDpi;
    for (;;) {
        QTextLine l = tl.createLine();
        if (!l.isValid()) break;
        l.setLineWidth(width);
        QString line = t.mid(l.textStart(), l.textLength());
        line.remove(QChar::LineSeparator);
        while (line.endsWith(u' ')) line.chop(1);
        lines << line;
    }
    tl.endLayout();
    return lines;
}

}  // namespace

// Works in two passes: the first gives each item its suppression, text, font size, wrapped lines
// and new height; the second moves items by what the items above them gained or lost. The boxes
// come back in the band's item order, and `height`, when asked for, gets the band's printed
// height.
std::vector<ReportObject::ItemBox> ReportObject::layoutBand(const BandDef& band, int row, int b, int e, int page,
                                                            double* height) {
    constexpr double eps = 1e-6;
    std::vector<ItemBox> boxes;
    boxes.reserve(band.items.size());
    std::vector<double> newH;
    newH.reserve(band.items.size());
    for (const ItemDef& it : band.items) {
        ItemBox bx;
        bx.item = &it;
        bx.rect = it.rect;
        // Suppression is evaluated for every item kind, not only for texts.
        bx.suppressed = suppressed(it.suppressIf, row, b, e, page);
        double h = it.rect.height();
        const bool isText = it.kind == ItemDef::Text || it.kind == ItemDef::Field;
        if (isText && !bx.suppressed) {
            if (it.kind == ItemDef::Text) {
                bx.text = it.text;
            } else {
                ReportScopeImpl s(*this, page);
                s.row = row;
                s.scopeBegin = b;
                s.scopeEnd = e;
                bx.text = report::formatValue(it.expr.evaluate(s), it.format);
            }
            // A size of zero or less means the page's font size.
            bx.fontSize = it.fontSize > 0 ? it.fontSize : def_.page.fontSize;
            // Only wrapping, growing or shrinking items get lines; all others keep `lines` empty,
            // which drawPlacement() takes as the one-line path.
            if (it.wrap || it.grow || it.shrink) {
                QFont f = itemFont(it, def_.page, bx.fontSize);
                bx.lines = wrapText(bx.text, f, it.rect.width());
                bx.lineHeight = lineHeightMm(f);
                // Steps down by half a point until the lines fit the box, never below 4 points. A
                // 10 pt text in 3 lines of 4.5 mm needs 13.5 mm; in a 12 mm box it is tried again
                // at 9.5 pt, and so on.
                while (it.shrink && bx.lines.size() * bx.lineHeight > it.rect.height() + eps && bx.fontSize > 4.0) {
                    bx.fontSize -= 0.5;
                    f.setPointSizeF(bx.fontSize);
                    bx.lines = wrapText(bx.text, f, it.rect.width());
                    bx.lineHeight = lineHeightMm(f);
                }
                // A grown item keeps the room around its lines that its box had around one line, so that
                // its first line stays level with the one-line items beside it.
                if (it.grow) h = std::max(h, bx.lines.size() * bx.lineHeight + std::max(0.0, h - bx.lineHeight));
            }
        }
        // A suppressed item, or a text or field whose text is blank, takes no height; a line, box
        // or picture that is not suppressed keeps its height.
        if (it.collapse && (bx.suppressed || (isText && bx.text.trimmed().isEmpty()))) h = 0;
        newH.push_back(h);
        boxes.push_back(std::move(bx));
    }
    // Items move by what the items above them gained or gave back: the row directly above decides; an
    // item further up moves a lower one only when it now reaches past it.
    std::vector<size_t> order(boxes.size());
    // Items are handled from the top down so that offsetAt() only sees items already moved; equal
    // tops keep the band's order.
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t x, size_t z) { return band.items[x].rect.top() < band.items[z].rect.top(); });
    std::vector<double> offset(boxes.size(), 0);
    std::vector<bool> done(boxes.size(), false);
    // Looks at placed items lying wholly above y. The lowest bottom among them (`nearest`) is the
    // row directly above: those items move y by their own change of bottom. Items higher up count
    // only by how far their new bottom passes y. With A at 0–5 grown to 9, an item at 5 moves by
    // 4; with D at 0–2 grown to 8 and E at 2–5 unchanged, an item at 5 moves by max(0, 8 − 5) = 3.
    // Shrunk or collapsed items give negative offsets, moving lower items up.
    auto offsetAt = [&](double y) {
        double nearest = -1e9;
        bool any = false;
        for (size_t j = 0; j < boxes.size(); ++j) {
            const QRectF& r = band.items[j].rect;
            if (!done[j] || r.top() >= y - eps || r.bottom() > y + eps) continue;
            nearest = std::max(nearest, r.bottom());
            any = true;
        }
        // Nothing above means the item stays where the file put it; the second loop uses the same
        // filter, so once `any` is true it sets `off`.
        if (!any) return 0.0;
        double off = -1e9;
        for (size_t j = 0; j < boxes.size(); ++j) {
            const QRectF& r = band.items[j].rect;
            if (!done[j] || r.top() >= y - eps || r.bottom() > y + eps) continue;
            const double bottom = r.top() + offset[j] + newH[j];
            off = std::max(off, std::abs(r.bottom() - nearest) < eps ? bottom - r.bottom() : bottom - y);
        }
        return off;
    };
    for (size_t i : order) {
        offset[i] = offsetAt(band.items[i].rect.top());
        done[i] = true;
        // The box keeps its left edge and width, moves by its offset and takes its new height.
        boxes[i].rect = QRectF(band.items[i].rect.left(), band.items[i].rect.top() + offset[i], band.items[i].rect.width(),
                               newH[i]);
    }
    // Measured just below the band's bottom so that items ending exactly there count; a 20 mm band
    // whose last row grew by 4 mm prints 24 mm high, and it never goes below zero.
    if (height) *height = std::max(0.0, band.height + offsetAt(band.height + eps));
    return boxes;
}

namespace {

// A band whose items neither grow nor collapse prints at its written height, whatever its values.
bool fixedHeight(const BandDef& band) {
    // Wrapping and shrinking stay inside the box, so only grow and collapse can change a band's
    // height; a fixed band skips layoutBand() while measuring.
    return std::none_of(band.items.begin(), band.items.end(), [](const ItemDef& it) { return it.grow || it.collapse; });
}

}  // namespace

// Each level has a memo of slots, and a row uses the slot at row modulo its size; a later row with
// the same remainder replaces it and the key is evaluated again when asked. The key is the group
// formula as text, over all rows and page 0, so values that print alike fall into the same group.
QString ReportObject::groupKey(int level, int row) {
    auto& memo = keyMemo_[static_cast<size_t>(level)];
    KeyMemo& slot = memo[static_cast<size_t>(row) % memo.size()];
    if (slot.row != row) {
        ReportScopeImpl s(*this, 0);
        s.row = row;
        s.scopeBegin = 0;
        s.scopeEnd = rows_.count();
        slot.key = report::toText(def_.groups[static_cast<size_t>(level)].by.evaluate(s));
        slot.row = row;
    }
    return slot.key;
}

// The outermost level whose group starts at the row (the number of levels when none does).
int ReportObject::firstBreak(int row) {
    // The first row starts every level. For groups Region then City, a row with the same region as
    // the row before but another city gives 1.
    const int g = static_cast<int>(def_.groups.size());
    if (row == 0) return 0;
    for (int l = 0; l < g; ++l)
        if (groupKey(l, row) != groupKey(l, row - 1)) return l;
    return g;
}

// The row after the last of the level's group that holds the row.
int ReportObject::groupEnd(int level, int row) {
    // Extends the range while the next row's first break is deeper than the level, that is while
    // this level's and all outer keys stay the same. With level-0 keys A, A, B and one level,
    // groupEnd(0, 0) gives 2. The last range found is kept, so any row inside it answers without
    // scanning.
    auto& memo = endMemo_[static_cast<size_t>(level)];
    if (row >= memo.first && row < memo.second) return memo.second;
    const int n = rows_.count();
    int end = row + 1;
    while (end < n && firstBreak(end) > level) ++end;
    memo = {row, end};
    return end;
}

// fetch() resets laidOut_ when it reads again, so a data change always leads to a new recording
// walk.
void ReportObject::layout() {
    fetch();
    if (laidOut_) return;
    walk(0, -1, true, {});
    laidOut_ = true;
}

// The layout runs over the rows as a sequence of bands: phase 0 opens the report (report header, the first
// page header), then per row the footers of the groups that ended before it (1), the headers of the groups
// it starts (2) and its detail line (3); after the last row the open groups' footers (4) and the report
// footer (5). A page starts where a band no longer fits; the state noted there lets any page be laid out
// again by itself, deciding as the first layout did.
void ReportObject::walk(int fromPage, int toPage, bool record, const std::function<void(int, const Placement&)>& visit) {
    const int n = rows_.count();
    const int g = static_cast<int>(def_.groups.size());
    // The memos are sized per group level on the first walk; an end range of {-1, -1} holds no
    // row.
    if (static_cast<int>(keyMemo_.size()) != g) {
        keyMemo_.assign(static_cast<size_t>(g), {});
        endMemo_.assign(static_cast<size_t>(g), {-1, -1});
    }
    // The body lies between the page header and the page footer: a 297 mm page with a 10 mm bottom
    // margin and a 15 mm footer ends its body at 272 mm.
    const QSizeF size = pageSizeMm();
    const double bodyTop = def_.page.top + (def_.pageHeader.present ? def_.pageHeader.height : 0);
    const double bodyBottom = size.height() - def_.page.bottom -
                              (def_.pageFooter.present ? def_.pageFooter.height : 0);
    LayoutState s;
    s.start.assign(static_cast<size_t>(g), 0);
    int page = -1;
    double y = def_.page.top;
    bool bodyOnPage = false;
    bool stop = false;
    if (record) {
        pages_.clear();
        tree_.clear();
    }

    // A recording walk draws nothing, and placements on pages outside the requested range are
    // dropped.
    auto put = [&](const Placement& pl) {
        if (record || page < fromPage || page > toPage) return;
        if (page >= static_cast<int>(pages_.size())) {
            stop = true;  // laid out past the pages counted: nothing more to draw
            return;
        }
        if (!pl.pageBand) {
            visit(page, pl);
            return;
        }
        // Page headers and footers sum the rows whose detail lines are on their page.
        Placement q = pl;
        const PageStart& ps = pages_[static_cast<size_t>(page)];
        // A page on which no detail line was placed gives its header and footer an empty scope [0,
        // 0).
        q.scopeBegin = ps.firstRow < 0 ? 0 : ps.firstRow;
        q.scopeEnd = ps.firstRow < 0 ? 0 : ps.lastRow + 1;
        visit(page, q);
    };
    // A band's height as it will print, or -1 when it is suppressed.
    auto heightOf = [&](const BandDef& band, int row, int b, int e) -> double {
        // Sets measuringPage_ so that TotalPages can be answered mid-layout; the Done guard puts
        // it back to -1 on every return, including a throw from a formula. Before the first page
        // exists, page 0 is used.
        if (!band.present) return -1;
        const int pg = std::max(page, 0);
        measuringPage_ = pg;
        struct Done {
            int& p;
            ~Done() { p = -1; }
        } done{measuringPage_};
        if (suppressed(band.suppressIf, row, b, e, pg)) return -1;
        if (fixedHeight(band)) return band.height;
        double h = band.height;
        layoutBand(band, row, b, e, pg, &h);
        return h;
    };
    // The page footer sits at bodyBottom and sees the last detail row placed so far.
    auto finishPage = [&]() {
        if (def_.pageFooter.present)
            put({&def_.pageFooter, s.lastDetail, 0, n, bodyBottom, true, def_.pageFooter.height});
    };
    // The first page opens with the report header and carries the page header below it; every later
    // page opens with the page header.
    auto newPage = [&]() {
        // A recording walk notes the state at each page's start, which is what lets a later replay
        // begin on that page; a replay stops once it goes past toPage. The first page starts at
        // the top margin because the report header comes before its page header.
        const bool first = page < 0;
        if (!first) finishPage();
        ++page;
        if (record) pages_.push_back({s, -1, -1});
        else if (page > toPage) stop = true;
        y = first ? def_.page.top : bodyTop;
        if (def_.pageHeader.present && !first)
            put({&def_.pageHeader, s.lastDetail, 0, n, def_.page.top, true, def_.pageHeader.height});
        bodyOnPage = false;
    };
    // Places a band; `reserve` is room that must stay free below it (a header keeps its first line).
    auto place = [&](const BandDef& band, int row, int b, int e, double reserve = 0) {
        const double h = heightOf(band, row, b, e);
        if (h < 0) return false;
        if (y + h + reserve > bodyBottom + 1e-6 && bodyOnPage) newPage();
        if (band.atBottom) y = std::max(y, bodyBottom - h);
        put({&band, row, b, e, y, false, h});
        y += h;
        bodyOnPage = true;
        return true;
    };
    // The height of the whole group of level l that starts at row r; past `limit` the rest is not added.
    auto groupHeight = [&](int l, int r, double limit) {
        const int end = groupEnd(l, r);
        double total = std::max(0.0, heightOf(def_.groups[static_cast<size_t>(l)].header, r, r, end));
        std::vector<int> from(static_cast<size_t>(g), r);
        for (int rr = r; rr < end && total <= limit; ++rr) {
            const int fb = rr == r ? 0 : firstBreak(rr);
            for (int m = l + 1; m < g; ++m)
                if (rr == r || fb <= m) {
                    from[static_cast<size_t>(m)] = rr;
                    total += std::max(0.0, heightOf(def_.groups[static_cast<size_t>(m)].header, rr, rr, groupEnd(m, rr)));
                }
            total += std::max(0.0, heightOf(def_.detail, rr, g > 0 ? from[static_cast<size_t>(g - 1)] : 0,
                                             g > 0 ? groupEnd(g - 1, rr) : n));
            for (int m = g - 1; m > l; --m)
                if (groupEnd(m, rr) == rr + 1)
                    total += std::max(0.0, heightOf(def_.groups[static_cast<size_t>(m)].footer, rr,
                                                    from[static_cast<size_t>(m)], rr + 1));
        }
        if (total > limit) return total;
        return total + std::max(0.0, heightOf(def_.groups[static_cast<size_t>(l)].footer, end - 1, r, end));
    };

    // A replay of a later page restores the state recorded at its start and draws its page header
    // itself, since newPage() does not run for that page; a page past the recorded ones gives
    // nothing.
    if (!record && fromPage > 0) {
        if (fromPage >= static_cast<int>(pages_.size())) return;
        s = pages_[static_cast<size_t>(fromPage)].state;
        page = fromPage;
        y = bodyTop;
        if (def_.pageHeader.present)
            put({&def_.pageHeader, s.lastDetail, 0, n, def_.page.top, true, def_.pageHeader.height});
    }
    while (!stop) {
        switch (s.phase) {
        case 0:
            newPage();
            // The report header gets row 0, or -1 when there are no rows, with all rows as its
            // scope.
            place(def_.reportHeader, n > 0 ? 0 : -1, 0, n);
            // On the first page the page header goes below the report header, without a fit check.
            if (def_.pageHeader.present && page == 0) {
                put({&def_.pageHeader, -1, 0, n, y, true, def_.pageHeader.height});
                y += def_.pageHeader.height;
            }
            // With rows, every group opens at level 0 on row 0; without rows the report footer
            // follows at once.
            s.phase = n > 0 ? 2 : 5;
            s.row = 0;
            s.level = 0;
            break;
        case 1: {
            // Footers close from the innermost level (set when the detail line was placed) outward
            // while the level is at or below the first break, then headers open from that level.
            // With two levels and a break at level 1, the level-1 footer prints, the level drops
            // to 0 and headers resume at level 1; with no break the phase goes straight to the
            // detail line.
            const int fb = firstBreak(s.row);
            if (s.level < fb) {
                s.phase = 2;
                s.level = fb;
                break;
            }
            // The footer's aggregates run from the group's start row to the current row, which is
            // the row after its last.
            place(def_.groups[static_cast<size_t>(s.level)].footer, s.row - 1, s.start[static_cast<size_t>(s.level)], s.row);
            --s.level;
            break;
        }
        case 2: {
            if (s.level >= g) {
                s.phase = 3;
                break;
            }
            const int l = s.level, r = s.row;
            s.start[static_cast<size_t>(l)] = r;
            const report::GroupDef& grp = def_.groups[static_cast<size_t>(l)];
            // A group on a new page breaks only when it is not the first row and the page already
            // holds body bands.
            if (grp.newPage && r > 0 && bodyOnPage) newPage();
            if (grp.keepTogether && bodyOnPage) {
                const double room = bodyBottom - bodyTop;
                // A group moves to a new page only when it would fit on an empty one; a group
                // taller than a whole body starts where it is.
                const double whole = groupHeight(l, r, room);
                if (y + whole > bodyBottom + 1e-6 && whole <= room) newPage();
            }
            // A group header never stands alone at a page's end: its first line comes with it.
            const double first =
                l == g - 1 ? std::max(0.0, heightOf(def_.detail, r, r, groupEnd(g - 1, r))) : 0;
            place(grp.header, r, r, groupEnd(l, r), first);
            // One entry per opened group with its level, key and page, whether or not its header
            // was printed.
            if (record) tree_.push_back({l, groupKey(l, r), page});
            ++s.level;
            break;
        }
        case 3: {
            const int r = s.row;
            // The detail line's aggregates run over the innermost group's rows, or over all rows
            // when there are no groups.
            const int b = g > 0 ? s.start[static_cast<size_t>(g - 1)] : 0;
            // The totals never stand alone on a page: the last line moves with the footers that follow it,
            // when they fit on one page together.
            double reserve = 0;
            // For the last row, room is kept for every closing group footer and the report footer;
            // when line and totals together exceed a whole body, nothing is reserved.
            if (r + 1 == n) {
                for (int l = g - 1; l >= 0; --l)
                    reserve += std::max(0.0, heightOf(def_.groups[static_cast<size_t>(l)].footer, n - 1,
                                                      s.start[static_cast<size_t>(l)], n));
                reserve += std::max(0.0, heightOf(def_.reportFooter, n - 1, 0, n));
                const double line = std::max(0.0, heightOf(def_.detail, r, b, g > 0 ? groupEnd(g - 1, r) : n));
                if (line + reserve > bodyBottom - bodyTop + 1e-6) reserve = 0;
            }
            if (place(def_.detail, r, b, g > 0 ? groupEnd(g - 1, r) : n, reserve)) {
                // Only a printed detail line counts as the last detail and as one of the page's
                // rows.
                s.lastDetail = r;
                if (record) {
                    PageStart& ps = pages_.back();
                    if (ps.firstRow < 0) ps.firstRow = r;
                    ps.lastRow = r;
                }
            }
            // After a row the footers are considered at the innermost level; after the last row
            // all open groups close in phase 4.
            s.phase = r + 1 < n ? 1 : 4;
            s.row = r + 1 < n ? r + 1 : r;
            s.level = g - 1;
            break;
        }
        case 4:
            if (s.level < 0) {
                s.phase = 5;
                break;
            }
            // Closing footers at the report's end see their group's start up to the last row.
            place(def_.groups[static_cast<size_t>(s.level)].footer, n - 1, s.start[static_cast<size_t>(s.level)], n);
            --s.level;
            break;
        case 5:
            // The report footer gets the last row, or -1 when there are no rows; phase 6 then
            // closes the last page with its footer.
            place(def_.reportFooter, n > 0 ? n - 1 : -1, 0, n);
            s.phase = 6;
            break;
        default:
            finishPage();
            stop = true;
        }
    }
}

// Lays the report out first; a page outside the recorded range gives no placements.
std::vector<ReportObject::Placement> ReportObject::placementsOf(int page) {
    layout();
    std::vector<Placement> out;
    if (page < 0 || page >= static_cast<int>(pages_.size())) return out;
    walk(page, page, false, [&](int, const Placement& pl) { out.push_back(pl); });
    return out;
}

int ReportObject::pageCount() {
    layout();
    return static_cast<int>(pages_.size());
}

const std::vector<ReportObject::GroupEntry>& ReportObject::groupTree() {
    layout();
    return tree_;
}

// The item's formula sees the placement's row and aggregate scope on this page.
QVariant ReportObject::evalItem(const ItemDef& item, const Placement& pl, int page) {
    ReportScopeImpl s(*this, page);
    s.row = pl.row;
    s.scopeBegin = pl.scopeBegin;
    s.scopeEnd = pl.scopeEnd;
    return item.expr.evaluate(s);
}

// Cached per report: pictures from the database by a hash of their bytes, files by full path. A
// relative path is looked for in imageFolders_ in order, then in the report file's folder. A file
// that fails to load is kept as a null image and not read again.
QImage ReportObject::image(const QVariant& source) {
    // A picture stored in the database arrives as bytes; anything else names a file.
    if (source.metaType().id() == QMetaType::QByteArray) {
        const QByteArray bytes = source.toByteArray();
        if (bytes.isEmpty()) return {};
        const QString key = QStringLiteral("#bytes:") + QString::number(qHash(bytes));
        auto it = images_.find(key);
        if (it == images_.end()) it = images_.insert(key, QImage::fromData(bytes));
        return *it;
    }
    const QString path = report::toText(source).trimmed();
    if (path.isEmpty()) return {};
    QString full;
    if (QDir::isAbsolutePath(path)) {
        full = path;
    } else {
        QStringList folders = imageFolders_;
        folders << QFileInfo(def_.path).absolutePath();
        for (const QString& f : folders) {
            const QString candidate = QDir(f).filePath(path);
            if (QFileInfo(candidate).isFile()) {
                full = candidate;
                break;
            }
        }
    }
    if (full.isEmpty()) return {};
    auto it = images_.find(full);
    if (it == images_.end()) it = images_.insert(full, QImage(full));
    return *it;
}

// Millimetres become device pixels through the device's logical resolution, about 11.81 per mm at
// 300 dpi. The band is laid out again here, so its formulas are evaluated for this page, and each
// box moves by the left margin and the placement's y.
void ReportObject::drawPlacement(QPainter& p, const Placement& pl, int page) {
    const double dx = p.device()->logicalDpiX() / 25.4, dy = p.device()->logicalDpiY() / 25.4;
    auto px = [&](const QRectF& mm) { return QRectF(mm.x() * dx, mm.y() * dy, mm.width() * dx, mm.height() * dy); };
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    for (const ItemBox& bx : layoutBand(*pl.band, pl.row, pl.scopeBegin, pl.scopeEnd, page, nullptr)) {
        if (bx.suppressed) continue;
        const ItemDef& it = *bx.item;
        const QRectF r = px(bx.rect.translated(def_.page.left, pl.y));
        // The box's size is the one shrinking chose; a zero size falls back to the item's or the
        // page's size.
        const DrawFont& df = drawFont(it, def_.page, bx.fontSize > 0 ? bx.fontSize : (it.fontSize > 0 ? it.fontSize : def_.page.fontSize),
                                      p.device());
        const QFont& f = df.font;
        p.setFont(f);
        QPen pen(it.color);
        // A line never gets thinner than half a device pixel.
        pen.setWidthF(qMax(0.5, it.penWidth * dx));
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        switch (it.kind) {
        case ItemDef::Text:
        case ItemDef::Field: {
            const QFontMetricsF& fm = df.metrics;
            const int horizontal = it.align & Qt::AlignHorizontal_Mask;
            if (bx.lines.isEmpty()) {
                if (bx.text.isEmpty()) break;
                // Raw glyphs are drawn without underline, so underlined or non-plain text takes
                // the full layout. Positions come from summing the kerned advances; glyph 0 (a
                // character the font lacks) or a width beyond the box by more than half a pixel
                // falls through to the layout below.
                if (df.raw.isValid() && !it.underline && plainLatin(bx.text)) {
                    const QList<quint32> glyphs = df.raw.glyphIndexesForString(bx.text);
                    const QList<QPointF> advances = df.raw.advancesForGlyphIndexes(glyphs, QRawFont::KernedAdvances);
                    QList<QPointF> positions;
                    positions.reserve(advances.size());
                    double width = 0;
                    for (const QPointF& a : advances) {
                        positions << QPointF(width, 0);
                        width += a.x();
                    }
                    if (!glyphs.contains(0) && width <= r.width() + 0.5) {
                        double x = r.left();
                        if (horizontal & Qt::AlignRight) x = r.right() - width;
                        else if (horizontal & Qt::AlignHCenter) x = r.left() + (r.width() - width) / 2;
                        // The text is centred by ascent plus descent unless aligned to top or
                        // bottom; the baseline lies one ascent below the top.
                        const double h = fm.ascent() + fm.descent();
                        double y = r.top() + (r.height() - h) / 2;
                        if (it.align & Qt::AlignTop) y = r.top();
                        else if (it.align & Qt::AlignBottom) y = r.bottom() - h;
                        QGlyphRun run;
                        run.setRawFont(df.raw);
                        run.setGlyphIndexes(glyphs);
                        run.setPositions(positions);
                        p.drawGlyphRun(QPointF(x, y + fm.ascent()), run);
                        break;
                    }
                }
                // One line, shaped once: its width places it and the same glyphs are drawn.
                QTextLayout tl(bx.text, f, p.device());
                QTextOption o;
                o.setWrapMode(QTextOption::NoWrap);
                tl.setTextOption(o);
                tl.beginLayout();
                QTextLine line = tl.createLine();
                // The text counts as simple only when the layout makes exactly one line; only then
                // is its natural width used to place it.
                const bool simple = line.isValid() && !tl.createLine().isValid();
                tl.endLayout();
                const double width = simple ? line.naturalTextWidth() : 0;
                if (!simple || width > r.width() + 0.5) {
                    // What does not fit ends in an ellipsis rather than a cut letter.
                    const QString t = fm.elidedText(bx.text, Qt::ElideRight, r.width());
                    p.drawText(r, it.align | Qt::TextDontClip, t);
                    break;
                }
                double x = r.left();
                if (horizontal & Qt::AlignRight) x = r.right() - width;
                else if (horizontal & Qt::AlignHCenter) x = r.left() + (r.width() - width) / 2;
                double y = r.top() + (r.height() - line.height()) / 2;
                if (it.align & Qt::AlignTop) y = r.top();
                else if (it.align & Qt::AlignBottom) y = r.bottom() - line.height();
                line.setPosition(QPointF(0, 0));
                tl.draw(&p, QPointF(x, y));
                break;
            }
            // `fit` is how many whole lines the box holds, with 0.01 mm of slack and at least one:
            // a 12 mm box with 4 mm lines holds 3.
            const double lh = bx.lineHeight * dy;
            const int fit = std::max(1, static_cast<int>(std::floor((r.height() + 0.01 * dy) / lh)));
            QStringList lines = bx.lines;
            if (lines.size() > fit) {
                lines = lines.mid(0, fit);
                // An ellipsis is appended to the last kept line, which is then elided to the box
                // width so the mark stays visible.
                lines.last() = fm.elidedText(lines.last() + QChar(0x2026), Qt::ElideRight, r.width());
            }
            double top = r.top();
            const double block = lines.size() * lh;
            // A block shorter than the box is aligned to the bottom, or centred unless aligned to
            // the top.
            if (block < r.height()) {
                if (it.align & Qt::AlignBottom) top = r.bottom() - block;
                else if (!(it.align & Qt::AlignTop)) top = r.top() + (r.height() - block) / 2;
            }
            for (int i = 0; i < lines.size(); ++i)
                p.drawText(QRectF(r.left(), top + i * lh, r.width(), lh), horizontal | Qt::AlignVCenter | Qt::TextDontClip,
                           lines[i]);
            break;
        }
        // The line runs corner to corner of its box, so a box of zero height gives a horizontal
        // line.
        case ItemDef::Line: p.drawLine(r.topLeft(), r.bottomRight()); break;
        case ItemDef::Box: p.drawRect(r); break;
        case ItemDef::Image: {
            // Without a formula the item's own text names the picture.
            const QImage img = image(it.expr.isEmpty() ? QVariant(it.text) : evalItem(it, pl, page));
            if (img.isNull()) break;
            // The picture is scaled to fit the box keeping its proportions and anchored at its
            // top-left corner.
            const QSizeF fit = QSizeF(img.size()).scaled(r.size(), Qt::KeepAspectRatio);
            p.drawImage(QRectF(r.topLeft(), fit), img);
            break;
        }
        case ItemDef::Barcode:
            report::drawBarcode(p, r, report::toText(evalItem(it, pl, page)), it.symbology, it.showText);
            break;
        case ItemDef::QrCode: report::drawQrCode(p, r, report::toText(evalItem(it, pl, page))); break;
        }
    }
}

// The painter's state is saved around the page so that fonts and pens set while drawing do not
// leak to the caller.
void ReportObject::renderPage(QPainter& p, int page) {
    const std::vector<Placement> bands = placementsOf(page);
    p.save();
    for (const Placement& pl : bands) drawPlacement(p, pl, page);
    p.restore();
}

// The texts of all unsuppressed text and field items, band by band in placement order, evaluated
// again for the page.
QStringList ReportObject::pageTexts(int page) {
    QStringList out;
    for (const Placement& pl : placementsOf(page))
        for (const ItemBox& bx : layoutBand(*pl.band, pl.row, pl.scopeBegin, pl.scopeEnd, page, nullptr))
            if ((bx.item->kind == ItemDef::Text || bx.item->kind == ItemDef::Field) && !bx.suppressed) out << bx.text;
    return out;
}

// Each copy replays the whole report. Before the first placement of a page, every page up to it is
// started, so a page with no placements still exists; afterwards the copy is padded to the counted
// pages. Three pages in two copies make six pages and five newPage() calls.
void ReportObject::paintAll(QPagedPaintDevice& device, int copies) {
    const int n = pageCount();
    QPainter p;
    const QString name = QFileInfo(def_.path).fileName();
    if (!p.begin(&device)) throw PrintFault(QStringLiteral("the report %1 cannot be drawn on its output").arg(name));
    // Pages are laid out and drawn one after the other, never all held at once.
    int begun = 0;
    // A printer's job can also fail between pages.
    auto beginPage = [&] {
        // begun counts across copies; the first page comes with begin(), every later one needs
        // newPage(), and a failure names the page after which it failed.
        if (begun++ > 0 && !device.newPage())
            throw PrintFault(QStringLiteral("the output of the report %1 took no page after page %2").arg(name).arg(begun - 1));
    };
    for (int c = 0; c < copies; ++c) {
        int current = -1;
        walk(0, std::numeric_limits<int>::max(), false, [&](int page, const Placement& pl) {
            while (current < page) {
                beginPage();
                ++current;
            }
            p.save();
            drawPlacement(p, pl, page);
            p.restore();
        });
        while (current < n - 1) {
            beginPage();
            ++current;
        }
    }
    if (!p.end()) throw PrintFault(QStringLiteral("the output of the report %1 could not be finished").arg(name));
}

namespace {
// Qt's PDF writer builds each page in a buffer of its own and frees it; with glibc's default limits
// every page then hands the top of the heap back to the system and faults it in again, a third of the
// writer's time. Keeping up to 64 MiB of freed memory in the process for reuse removes that.
void keepFreedMemoryForReuse() {
#ifdef __GLIBC__
    // call_once makes the settings once per process; they then hold for every allocation in it,
    // not only the writer's. 64 << 20 is 64 MiB and 16 << 20 is 16 MiB.
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_TRIM_THRESHOLD, 64 << 20);
        mallopt(M_TOP_PAD, 16 << 20);
        mallopt(M_MMAP_THRESHOLD, 64 << 20);
    });
#endif
}
}  // namespace

namespace {
// A file written aside in its folder and put in place whole at commit(), or not at all: the system's
// error number of a failed create, write, flush or rename is kept, so that the fault says why (a full
// disk, a folder that cannot be written). A writer that fails half-way leaves nothing behind.
class CheckedFile : public QIODevice {
public:
    // mkstemp() replaces the trailing "XXXXXX" in the buffer with a unique name beside the target
    // and creates that file; a failure throws with its errno. The device is opened for writing so
    // writers can use it at once.
    explicit CheckedFile(QString path) : path_(std::move(path)) {
        QByteArray aside = QFile::encodeName(path_) + ".XXXXXX";
        fd_ = ::mkstemp(aside.data());
        if (fd_ < 0) throw fileWriteFault(path_, errno);
        aside_ = aside;
        QIODevice::open(QIODevice::WriteOnly);
    }
    // A file that was never committed is closed and removed; commit() empties aside_, so a
    // committed file stays.
    ~CheckedFile() override {
        if (fd_ >= 0) ::close(fd_);
        if (!aside_.isEmpty()) ::unlink(aside_.constData());
    }
    // Flush, fsync, close and rename run in that order and the first error is kept; the rename
    // puts the whole file in place in one step. On a throw aside_ is still set, so the destructor
    // removes the aside file.
    void commit() {
        flushBuffer();
        if (!error_ && ::fsync(fd_) != 0) error_ = errno;
        if (::close(fd_) != 0 && !error_) error_ = errno;
        fd_ = -1;
        QIODevice::close();
        if (!error_ && ::rename(aside_.constData(), QFile::encodeName(path_).constData()) != 0) error_ = errno;
        if (error_) throw fileWriteFault(path_, error_);
        aside_.clear();
    }

protected:
    // Reading is not supported.
    qint64 readData(char*, qint64) override { return -1; }
    // Data is buffered and written in 64 KiB pieces; after an error every write answers -1 so the
    // writer sees it.
    qint64 writeData(const char* data, qint64 len) override {
        if (error_) return -1;
        buffer_.append(data, len);
        if (buffer_.size() >= (1 << 16)) flushBuffer();
        return error_ ? -1 : len;
    }

private:
    // Partial writes loop until all is written, an interrupted write is tried again, and a write
    // of nothing counts as ENOSPC. The buffer is emptied even after an error.
    void flushBuffer() {
        qint64 done = 0;
        while (!error_ && done < buffer_.size()) {
            const ssize_t n = ::write(fd_, buffer_.constData() + done, static_cast<size_t>(buffer_.size() - done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) error_ = n < 0 ? errno : ENOSPC;
            else done += n;
        }
        buffer_.clear();
    }
    QString path_;
    QByteArray aside_, buffer_;
    int fd_ = -1;
    int error_ = 0;
};
}  // namespace

// The writer is scoped so it is destroyed before commit(); nothing reaches the file after it is
// flushed and renamed. The page is the report's own size with no margins, since the report places
// its bands inside its own margins.
void ReportObject::writePdf(const QString& path) {
    layout();
    keepFreedMemoryForReuse();
    CheckedFile out(path);
    {
        QPdfWriter w(&out);
        w.setResolution(300);
        w.setPageSize(QPageSize(pageSizeMm(), QPageSize::Millimeter));
        w.setPageMargins(QMarginsF(0, 0, 0, 0));
        w.setTitle(def_.title);
        paintAll(w);
    }
    out.commit();
}

// Only the device name is kept; the other arguments are not stored.
void ReportObject::SelectPrinter(const QString&, const QString& device, const QString&) { printer_ = device; }

namespace {
// One process-wide default, used by PrintOut when the report selected no printer.
QString& programReportPrinter() {
    static QString p;
    return p;
}
}  // namespace

void setDefaultReportPrinter(const QString& deviceName) { programReportPrinter() = deviceName; }
QString defaultReportPrinter() { return programReportPrinter(); }

// Fewer than one copy prints nothing. The device is the selected one, else the program default,
// else the system default; a set print sink takes the job before any printer is looked up. A
// printer that is not installed gives a PrintFault with Paper set.
void ReportObject::PrintOut(bool, int copies) {
    if (copies < 1) return;
    layout();
    const QString device = printer_.isEmpty() ? defaultReportPrinter() : printer_;
    if (printSink()) {
        printSink()(*this, device, copies);
        return;
    }
    const QPrinterInfo info = device.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(device);
    if (info.isNull()) {
        PrintFault f = device.isEmpty() ? PrintFault(QStringLiteral("no printer is installed"), QStringLiteral("No printer is installed."))
                                        : PrintFault(QStringLiteral("the printer %1 is not installed").arg(device),
                                                     QStringLiteral("The printer %1 is not installed.").arg(device));
        f.Paper = true;
        throw f;
    }
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(pageSizeMm(), QPageSize::Millimeter));
    printer.setDocName(def_.title.isEmpty() ? QFileInfo(def_.path).baseName() : def_.title);
    printer.setCopyCount(copies);
    try {
        // A driver that cannot make copies itself gets every copy drawn.
        paintAll(printer, printer.copyCount() != copies ? copies : 1);
    } catch (const PrintFault&) {
        // Any PrintFault while drawing is replaced by one naming the printer, with Paper set.
        PrintFault f(QStringLiteral("the printer %1 did not take it").arg(info.printerName()));
        f.Paper = true;
        throw f;
    }
}

// Both spreadsheet formats are written as xlsx; any other format fails before a file is made.
void ReportObject::Export(bool) {
    const QString path = ExportOptions.DiskFileName;
    if (path.isEmpty()) fail(QStringLiteral("No file name was given for the export."));
    switch (ExportOptions.FormatType) {
    case crEFTExcel50:
    case crEFTExcel80: writeXlsx(path); break;
    case crEFTRichText: writeRtf(path); break;
    case crEFTPortableDocument: writePdf(path); break;
    default: fail(QStringLiteral("The export format %1 is not supported.").arg(ExportOptions.FormatType));
    }
}

// Columns come from every band but the page footer: the distinct left edges rounded to whole
// millimetres, so items at 10.2 and 10.4 share the column at 10. The report is then replayed; page
// footers are skipped and the page header only passes once.
void ReportObject::tableRows(QList<double>* columnX, const std::function<void(std::vector<Cell>&, const Placement&)>& line) {
    layout();
    // Columns are the distinct left edges of the report's texts and fields.
    QList<double> xs;
    auto collect = [&](const BandDef& b) {
        for (const ItemDef& it : b.items)
            if ((it.kind == ItemDef::Text || it.kind == ItemDef::Field) && !xs.contains(std::round(it.rect.x())))
                xs << std::round(it.rect.x());
    };
    collect(def_.reportHeader);
    collect(def_.pageHeader);
    collect(def_.detail);
    collect(def_.reportFooter);
    for (const auto& g : def_.groups) {
        collect(g.header);
        collect(g.footer);
    }
    std::sort(xs.begin(), xs.end());
    *columnX = xs;

    bool headerDone = false;
    walk(0, std::numeric_limits<int>::max(), false, [&](int pg, const Placement& pl) {
        if (pl.band == &def_.pageFooter) return;
        if (pl.band == &def_.pageHeader) {
            if (headerDone) return;
            headerDone = true;
        }
        // Items of one band that sit on different lines become separate rows.
        std::map<long, std::vector<Cell>> lines;
        for (const ItemDef& it : pl.band->items) {
            if (it.kind != ItemDef::Text && it.kind != ItemDef::Field) continue;
            if (suppressed(it.suppressIf, pl.row, pl.scopeBegin, pl.scopeEnd, pg)) continue;
            // The cell's column is the index of its rounded left edge in the sorted edges.
            Cell c{static_cast<int>(xs.indexOf(std::round(it.rect.x()))), {}, {}, it.bold, {}};
            if (it.kind == ItemDef::Text) {
                c.text = it.text;
            } else {
                c.value = evalItem(it, pl, pg);
                c.text = report::formatValue(c.value, it.format);
                c.format = it.format;
                // A number goes to the sheet as it prints: rounded by the item's pattern.
                if (!report::isNumberValue(c.value)) c.value = QVariant();
                else if (report::isNumberPattern(it.format))
                    c.value = QString(c.text).remove(u',').toDouble();
            }
            // A cell with neither text nor value is left out.
            if (c.text.isEmpty() && c.value.isNull()) continue;
            lines[std::lround(it.rect.y())].push_back(c);
        }
        for (auto& [y, cells] : lines) {
            std::sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) { return a.column < b.column; });
            line(cells, pl);
        }
    });
}

// The kind follows the band the line came from; report and page headers count as Header.
std::vector<ReportObject::PrintedLine> ReportObject::printedLines() {
    std::vector<PrintedLine> out;
    QList<double> xs;
    tableRows(&xs, [&](std::vector<Cell>& cells, const Placement& pl) {
        PrintedLine::Kind kind = PrintedLine::Header;
        if (pl.band == &def_.detail) kind = PrintedLine::Detail;
        else if (pl.band == &def_.reportFooter) kind = PrintedLine::ReportFooter;
        for (const auto& g : def_.groups) {
            if (pl.band == &g.header) kind = PrintedLine::GroupHeader;
            if (pl.band == &g.footer) kind = PrintedLine::GroupFooter;
        }
        PrintedLine l{kind, pl.row, pl.scopeBegin, pl.scopeEnd, {}};
        for (const Cell& c : cells) l.cells.push_back({c.column, c.text, c.value});
        out.push_back(std::move(l));
    });
    return out;
}

void ReportObject::writeRtf(const QString& path) {
    layout();
    auto esc = [](const QString& s) {
        QString o;
        for (const QChar ch : s) {
            const ushort u = ch.unicode();
            if (ch == u'\\' || ch == u'{' || ch == u'}') o += u'\\' + QString(ch);
            else if (u > 126) o += QStringLiteral("\\u%1?").arg(static_cast<short>(u));
            else if (ch == u'\n') o += QStringLiteral("\\line ");
            else o += ch;
        }
        return o;
    };
    const QSizeF size = pageSizeMm();
    // Millimetres to twips at 1440 per inch: 210 mm gives 11906.
    auto tw = [](double mm) { return static_cast<int>(std::lround(mm * 1440.0 / 25.4)); };
    QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss %1;}}\n")
                      .arg(def_.page.fontFamily);
    out += QStringLiteral("\\paperw%1\\paperh%2\\margl%3\\margr%4\\margt%5\\margb%6%7\n")
               .arg(tw(size.width()))
               .arg(tw(size.height()))
               .arg(tw(def_.page.left))
               .arg(tw(def_.page.right))
               .arg(tw(def_.page.top))
               .arg(tw(def_.page.bottom))
               .arg(def_.page.landscape ? QStringLiteral("\\landscape") : QString());
    // Written aside and put in place at the end: a report that fails half-way leaves no half file.
    CheckedFile f(path);
    // The lines go to the file as they are laid out.
    auto flush = [&] {
        f.write(out.toLatin1());
        out.clear();
    };
    // RTF font sizes are in half points: a 10 pt page font gives 20.
    const int halfPoints = static_cast<int>(std::lround(def_.page.fontSize * 2));
    QList<double> xs;
    QString tabs;
    bool tabsDone = false;
    tableRows(&xs, [&](std::vector<Cell>& cells, const Placement&) {
        if (!tabsDone) {
            // Tab stops are built once, from each column's left edge measured from the first
            // column.
            for (int i = 1; i < xs.size(); ++i) tabs += QStringLiteral("\\tx%1").arg(tw(xs[i] - xs.front()));
            tabsDone = true;
        }
        // Each table line becomes one paragraph with the same tab stops and font; cells move to
        // their column by tabs, and a second cell in the same column follows the first directly.
        out += QStringLiteral("\\pard%1\\f0\\fs%2 ").arg(tabs).arg(halfPoints);
        int col = 0;
        for (const Cell& c : cells) {
            while (col < c.column) {
                out += QStringLiteral("\\tab ");
                ++col;
            }
            out += c.bold ? QStringLiteral("{\\b %1}").arg(esc(c.text)) : esc(c.text);
        }
        out += QStringLiteral("\\par\n");
        // The text is written out every 64K characters; escaping leaves only characters that fit
        // Latin-1.
        if (out.size() > 65536) flush();
    });
    // The group is closed, the rest written and the aside file put in place.
    out += QStringLiteral("}\n");
    flush();
    f.commit();
}

// The second argument is not used; each call loads a new report.
std::shared_ptr<ReportObject> ReportApplication::OpenReport(const QString& path, int) const {
    return ReportObject::open(path);
}

// Replaces the process-wide sink; setting an empty one sends later PrintOut calls to printers
// again.
void setPrintSink(PrintSink sink) { printSink() = std::move(sink); }

}  // namespace rv
