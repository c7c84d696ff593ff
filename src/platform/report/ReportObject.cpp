#include "platform/report/ReportObject.h"
#include "platform/AppError.h"
#include "platform/Vb.h"
#include "platform/db/Connection.h"
#include "platform/report/ReportBarcode.h"
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTextLayout>
#include <cmath>

namespace rv {

using report::BandDef;
using report::ItemDef;

namespace {

PrintSink& printSink() {
    static PrintSink s;
    return s;
}

[[noreturn]] void fail(const QString& text) { throw AppError(vbObjectError + 3, QStringLiteral("Report"), text); }

const QRegularExpression& placeholderPattern() {
    static const QRegularExpression re(QStringLiteral(R"(\$\(([^):]+)(?::([A-Za-z]+))?\)|\{([A-Za-z_][A-Za-z0-9_]*)\})"));
    return re;
}

const QRegularExpression& locationPattern() {
    static const QRegularExpression re(
        QStringLiteral(R"(^[A-Za-z_][A-Za-z0-9_]*\.[A-Za-z0-9_]*\.[A-Za-z_][A-Za-z0-9_]*$)"));
    return re;
}

}  // namespace

// What a formula sees while one band of one page is drawn or laid out.
class ReportScopeImpl : public report::EvalScope {
public:
    ReportScopeImpl(ReportObject& r, int page) : r_(r), page_(page) {}
    QVariant column(const QString& name, int rowIndex, bool* found) const override {
        const auto it = r_.columnIndex_.constFind(name.toUpper());
        if (it == r_.columnIndex_.constEnd()) {
            *found = false;
            return {};
        }
        *found = true;
        if (rowIndex < 0 || rowIndex >= r_.rows_.RecordCount()) return {};
        return r_.rows_.rows()[static_cast<size_t>(rowIndex)][*it];
    }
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
    QVariant special(const QString& name, bool* found) const override {
        *found = true;
        const QString n = name.toLower();
        if (n == u"pagenumber") return page_ + 1;
        if (n == u"totalpages") return static_cast<int>(r_.pages_.size());
        if (n == u"printdate") return r_.printDate_;
        if (n == u"hospitalname") return r_.HospitalName;
        if (n == u"hospitaladdress") return r_.HospitalAddress;
        if (n == u"recordnumber") return row + 1;
        if (n == u"recordcount") return r_.rows_.RecordCount();
        if (n == u"title") return r_.def_.title;
        *found = false;
        return {};
    }

private:
    ReportObject& r_;
    int page_;
};

void ReportObject::DatabaseTable::SetLogOnInfo(const QString& server, const QString& database, const QString& user,
                                               const QString&) {
    LogOnServerName = server;
    LogOnDatabaseName = database;
    LogOnUserID = user;
}

void ReportObject::DatabaseTable::Repoint(const QString& database) {
    const int dot = Location.indexOf(u'.');
    if (dot < 0) fail(QStringLiteral("The table %1 of the report has no database location.").arg(Name));
    if (!KeepDatabase) Location = database + Location.mid(dot);
}

std::shared_ptr<ReportObject> ReportObject::open(const QString& path) {
    return std::make_shared<ReportObject>(report::ReportDefinition::load(path));
}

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
    check(def_.query);
    for (const auto& [name, sql] : def_.extra) check(sql);
}

namespace {
// The values a list parameter receives: a list as it is, a text split at its commas.
QVariantList listValues(const QVariant& v) {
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

void ReportObject::ParameterField::AddCurrentValue(const QVariant& v) {
    if (!IsList) {
        value_ = v;
        return;
    }
    QVariantList values = value_ ? value_->toList() : QVariantList();
    values += listValues(v);
    value_ = values;
}

void ReportObject::ParameterField::SetCurrentValue(const QVariant& v) {
    if (IsList) value_ = listValues(v);
    else value_ = v;
}

ReportObject::ParameterField* ReportObject::parameter(const QString& exactName) {
    for (auto& p : params_)
        if (p.Name == exactName) return &p;
    return nullptr;
}

void ReportObject::setKeepData(bool keep) {
    keepData_ = keep;
    if (!keep) invalidate();
}

void ReportObject::setConnection(std::shared_ptr<db::Connection> c) {
    conn_ = std::move(c);
    invalidate();
}

void ReportObject::invalidate() {
    fetched_ = false;
    laidOut_ = false;
}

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
    rows_ = db::Recordset();
    extra_.clear();
    columnIndex_.clear();
    auto run = [&](const QString& sql) -> db::Recordset {
        if (!conn_) fail(QStringLiteral("The report %1 is not logged on to a database.")
                             .arg(QDir::toNativeSeparators(def_.path)));
        QVariantList binds;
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
        return conn_->query(text, binds);
    };
    // The print date is the database's clock, read once per data set so that every page agrees.
    printDate_ = conn_ ? conn_->serverNow() : QDateTime::currentDateTime();
    if (!def_.query.trimmed().isEmpty()) rows_ = run(def_.query);
    for (const auto& [name, sql] : def_.extra) extra_.emplace_back(name, run(sql));
    for (int i = 0; i < rows_.columns().size(); ++i) columnIndex_.insert(rows_.columns()[i].toUpper(), i);
    fetched_ = true;
    laidOut_ = false;
}

const db::Recordset& ReportObject::data() {
    fetch();
    return rows_;
}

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

QFont itemFont(const ItemDef& it, const report::PageDef& page, double size) {
    QFont f(it.fontFamily.isEmpty() ? page.fontFamily : it.fontFamily);
    f.setPointSizeF(size);
    f.setBold(it.bold);
    f.setItalic(it.italic);
    f.setUnderline(it.underline);
    return f;
}

double lineHeightMm(const QFont& f) { return QFontMetricsF(f, &measureDevice()).lineSpacing() * 25.4 / kMeasureDpi; }

// Breaks the text into lines no wider than the box: at word boundaries, inside a word only when the word
// alone is wider than the box; line breaks in the text are kept.
QStringList wrapText(const QString& text, const QFont& font, double widthMm) {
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
            bx.fontSize = it.fontSize > 0 ? it.fontSize : def_.page.fontSize;
            if (it.wrap || it.grow || it.shrink) {
                QFont f = itemFont(it, def_.page, bx.fontSize);
                bx.lines = wrapText(bx.text, f, it.rect.width());
                bx.lineHeight = lineHeightMm(f);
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
        if (it.collapse && (bx.suppressed || (isText && bx.text.trimmed().isEmpty()))) h = 0;
        newH.push_back(h);
        boxes.push_back(std::move(bx));
    }
    // Items move by what the items above them gained or gave back: the row directly above decides; an
    // item further up moves a lower one only when it now reaches past it.
    std::vector<size_t> order(boxes.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t x, size_t z) { return band.items[x].rect.top() < band.items[z].rect.top(); });
    std::vector<double> offset(boxes.size(), 0);
    std::vector<bool> done(boxes.size(), false);
    auto offsetAt = [&](double y) {
        double nearest = -1e9;
        bool any = false;
        for (size_t j = 0; j < boxes.size(); ++j) {
            const QRectF& r = band.items[j].rect;
            if (!done[j] || r.top() >= y - eps || r.bottom() > y + eps) continue;
            nearest = std::max(nearest, r.bottom());
            any = true;
        }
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
        boxes[i].rect = QRectF(band.items[i].rect.left(), band.items[i].rect.top() + offset[i], band.items[i].rect.width(),
                               newH[i]);
    }
    if (height) *height = std::max(0.0, band.height + offsetAt(band.height + eps));
    return boxes;
}

void ReportObject::layout() {
    fetch();
    if (laidOut_) return;
    pages_.clear();
    tree_.clear();
    const int n = rows_.RecordCount();
    const QSizeF size = pageSizeMm();
    const double bodyTop = def_.page.top + (def_.pageHeader.present ? def_.pageHeader.height : 0);
    const double bodyBottom = size.height() - def_.page.bottom -
                              (def_.pageFooter.present ? def_.pageFooter.height : 0);
    double y = bodyTop;
    // The last row whose detail line is placed: page headers and footers see it (running totals brought
    // and carried forward).
    int lastDetail = -1;
    bool bodyOnPage = false;
    // The detail rows of each page, for the aggregates of its page header and footer.
    std::vector<std::pair<int, int>> pageRows;

    // A band's height as it will print, or -1 when it is suppressed.
    auto heightOf = [&](const BandDef& band, int row, int b, int e) -> double {
        if (!band.present) return -1;
        const int page = pages_.empty() ? 0 : static_cast<int>(pages_.size()) - 1;
        if (suppressed(band.suppressIf, row, b, e, page)) return -1;
        double h = band.height;
        layoutBand(band, row, b, e, page, &h);
        return h;
    };
    auto finishPage = [&]() {
        if (def_.pageFooter.present)
            pages_.back().bands.push_back(
                {&def_.pageFooter, lastDetail, 0, n, bodyBottom, true, def_.pageFooter.height});
    };
    // The first page opens with the report header and carries the page header below it; every later
    // page opens with the page header.
    auto newPage = [&]() {
        const bool first = pages_.empty();
        if (!first) finishPage();
        pages_.emplace_back();
        pageRows.emplace_back(-1, -1);
        y = first ? def_.page.top : bodyTop;
        if (def_.pageHeader.present && !first)
            pages_.back().bands.push_back({&def_.pageHeader, lastDetail, 0, n, def_.page.top, true, def_.pageHeader.height});
        bodyOnPage = false;
    };
    // Places a band; `reserve` is room that must stay free below it (a header keeps its first line).
    auto place = [&](const BandDef& band, int row, int b, int e, double reserve = 0) {
        const double h = heightOf(band, row, b, e);
        if (h < 0) return false;
        if (y + h + reserve > bodyBottom + 1e-6 && bodyOnPage) newPage();
        if (band.atBottom) y = std::max(y, bodyBottom - h);
        pages_.back().bands.push_back({&band, row, b, e, y, false, h});
        y += h;
        bodyOnPage = true;
        return true;
    };

    // Group keys and where each group ends, computed once so that headers know their group's rows.
    const int g = static_cast<int>(def_.groups.size());
    std::vector<std::vector<QString>> keys(static_cast<size_t>(g), std::vector<QString>(static_cast<size_t>(n)));
    for (int l = 0; l < g; ++l) {
        ReportScopeImpl s(*this, 0);
        s.scopeBegin = 0;
        s.scopeEnd = n;
        for (int r = 0; r < n; ++r) {
            s.row = r;
            keys[l][r] = report::toText(def_.groups[l].by.evaluate(s));
        }
    }
    // firstBreak[r]: the outermost level whose group starts at row r (g when none does).
    std::vector<int> firstBreak(static_cast<size_t>(n), g);
    for (int r = 0; r < n; ++r) {
        if (r == 0) {
            firstBreak[0] = g > 0 ? 0 : g;
            continue;
        }
        for (int l = 0; l < g; ++l)
            if (keys[l][r] != keys[l][r - 1]) {
                firstBreak[r] = l;
                break;
            }
    }
    std::vector<std::vector<int>> groupEnd(static_cast<size_t>(g), std::vector<int>(static_cast<size_t>(n), n));
    for (int l = 0; l < g; ++l)
        for (int r = n - 2; r >= 0; --r) groupEnd[l][r] = firstBreak[r + 1] <= l ? r + 1 : groupEnd[l][r + 1];

    // The height of the whole group of level l that starts at row r.
    auto groupHeight = [&](int l, int r) {
        const int end = groupEnd[l][r];
        double total = std::max(0.0, heightOf(def_.groups[l].header, r, r, end));
        std::vector<int> from(static_cast<size_t>(g), r);
        for (int rr = r; rr < end; ++rr) {
            for (int m = l + 1; m < g; ++m)
                if (rr == r || firstBreak[rr] <= m) {
                    from[m] = rr;
                    total += std::max(0.0, heightOf(def_.groups[m].header, rr, rr, groupEnd[m][rr]));
                }
            total += std::max(0.0, heightOf(def_.detail, rr, g > 0 ? from[g - 1] : 0, g > 0 ? groupEnd[g - 1][rr] : n));
            for (int m = g - 1; m > l; --m)
                if (groupEnd[m][rr] == rr + 1) total += std::max(0.0, heightOf(def_.groups[m].footer, rr, from[m], rr + 1));
        }
        return total + std::max(0.0, heightOf(def_.groups[l].footer, end - 1, r, end));
    };

    newPage();
    place(def_.reportHeader, n > 0 ? 0 : -1, 0, n);
    if (def_.pageHeader.present && pages_.size() == 1) {
        pages_.back().bands.push_back({&def_.pageHeader, -1, 0, n, y, true, def_.pageHeader.height});
        y += def_.pageHeader.height;
    }
    std::vector<int> start(static_cast<size_t>(g), 0);
    for (int r = 0; r < n; ++r) {
        const int fb = firstBreak[r];
        if (r > 0)
            for (int l = g - 1; l >= fb; --l) place(def_.groups[l].footer, r - 1, start[l], r);
        const int de = g > 0 ? groupEnd[g - 1][r] : n;
        for (int l = fb; l < g; ++l) {
            start[l] = r;
            const report::GroupDef& grp = def_.groups[l];
            if (grp.newPage && r > 0 && bodyOnPage) newPage();
            if (grp.keepTogether && bodyOnPage) {
                const double whole = groupHeight(l, r);
                if (y + whole > bodyBottom + 1e-6 && whole <= bodyBottom - bodyTop) newPage();
            }
            // A group header never stands alone at a page's end: its first line comes with it.
            const double first = l == g - 1 ? std::max(0.0, heightOf(def_.detail, r, r, de)) : 0;
            place(grp.header, r, r, groupEnd[l][r], first);
            tree_.push_back({l, keys[l][r], static_cast<int>(pages_.size()) - 1});
        }
        const int b = g > 0 ? start[g - 1] : 0;
        if (!place(def_.detail, r, b, de)) continue;
        lastDetail = r;
        auto& pr = pageRows.back();
        if (pr.first < 0) pr.first = r;
        pr.second = r;
    }
    if (n > 0)
        for (int l = g - 1; l >= 0; --l) place(def_.groups[l].footer, n - 1, start[l], n);
    place(def_.reportFooter, n > 0 ? n - 1 : -1, 0, n);
    finishPage();
    for (size_t p = 0; p < pages_.size(); ++p)
        for (Placement& pl : pages_[p].bands)
            if (pl.pageBand) {
                const auto [first, last] = pageRows[p];
                pl.scopeBegin = first < 0 ? 0 : first;
                pl.scopeEnd = first < 0 ? 0 : last + 1;
            }
    laidOut_ = true;
}

int ReportObject::pageCount() {
    layout();
    return static_cast<int>(pages_.size());
}

const std::vector<ReportObject::GroupEntry>& ReportObject::groupTree() {
    layout();
    return tree_;
}

QVariant ReportObject::evalItem(const ItemDef& item, const Placement& pl, int page) {
    ReportScopeImpl s(*this, page);
    s.row = pl.row;
    s.scopeBegin = pl.scopeBegin;
    s.scopeEnd = pl.scopeEnd;
    return item.expr.evaluate(s);
}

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

void ReportObject::renderPage(QPainter& p, int page) {
    layout();
    if (page < 0 || page >= static_cast<int>(pages_.size())) return;
    const double dx = p.device()->logicalDpiX() / 25.4, dy = p.device()->logicalDpiY() / 25.4;
    auto px = [&](const QRectF& mm) { return QRectF(mm.x() * dx, mm.y() * dy, mm.width() * dx, mm.height() * dy); };
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    for (const Placement& pl : pages_[static_cast<size_t>(page)].bands) {
        for (const ItemBox& bx : layoutBand(*pl.band, pl.row, pl.scopeBegin, pl.scopeEnd, page, nullptr)) {
            if (bx.suppressed) continue;
            const ItemDef& it = *bx.item;
            const QRectF r = px(bx.rect.translated(def_.page.left, pl.y));
            const QFont f = itemFont(it, def_.page, bx.fontSize > 0 ? bx.fontSize : (it.fontSize > 0 ? it.fontSize : def_.page.fontSize));
            p.setFont(f);
            QPen pen(it.color);
            pen.setWidthF(qMax(0.5, it.penWidth * dx));
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            switch (it.kind) {
            case ItemDef::Text:
            case ItemDef::Field: {
                const QFontMetricsF fm(f, p.device());
                const int horizontal = it.align & Qt::AlignHorizontal_Mask;
                if (bx.lines.isEmpty()) {
                    // One line: what does not fit ends in an ellipsis rather than a cut letter.
                    QString t = bx.text;
                    if (fm.horizontalAdvance(t) > r.width() + 0.5) t = fm.elidedText(t, Qt::ElideRight, r.width());
                    p.drawText(r, it.align | Qt::TextDontClip, t);
                    break;
                }
                const double lh = bx.lineHeight * dy;
                const int fit = std::max(1, static_cast<int>(std::floor((r.height() + 0.01 * dy) / lh)));
                QStringList lines = bx.lines;
                if (lines.size() > fit) {
                    lines = lines.mid(0, fit);
                    lines.last() = fm.elidedText(lines.last() + QChar(0x2026), Qt::ElideRight, r.width());
                }
                double top = r.top();
                const double block = lines.size() * lh;
                if (block < r.height()) {
                    if (it.align & Qt::AlignBottom) top = r.bottom() - block;
                    else if (!(it.align & Qt::AlignTop)) top = r.top() + (r.height() - block) / 2;
                }
                for (int i = 0; i < lines.size(); ++i)
                    p.drawText(QRectF(r.left(), top + i * lh, r.width(), lh), horizontal | Qt::AlignVCenter | Qt::TextDontClip,
                               lines[i]);
                break;
            }
            case ItemDef::Line: p.drawLine(r.topLeft(), r.bottomRight()); break;
            case ItemDef::Box: p.drawRect(r); break;
            case ItemDef::Image: {
                const QImage img = image(it.expr.isEmpty() ? QVariant(it.text) : evalItem(it, pl, page));
                if (img.isNull()) break;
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
    p.restore();
}

QStringList ReportObject::pageTexts(int page) {
    layout();
    QStringList out;
    if (page < 0 || page >= static_cast<int>(pages_.size())) return out;
    for (const Placement& pl : pages_[static_cast<size_t>(page)].bands)
        for (const ItemBox& bx : layoutBand(*pl.band, pl.row, pl.scopeBegin, pl.scopeEnd, page, nullptr))
            if ((bx.item->kind == ItemDef::Text || bx.item->kind == ItemDef::Field) && !bx.suppressed) out << bx.text;
    return out;
}

void ReportObject::paintAll(QPagedPaintDevice& device, int copies) {
    const int n = pageCount();
    QPainter p;
    if (!p.begin(&device)) fail(QStringLiteral("The report %1 cannot be drawn on its output.")
                                    .arg(QFileInfo(def_.path).fileName()));
    for (int c = 0; c < copies; ++c)
        for (int i = 0; i < n; ++i) {
            if (c > 0 || i > 0) device.newPage();
            renderPage(p, i);
        }
    p.end();
}

void ReportObject::writePdf(const QString& path) {
    layout();
    QPdfWriter w(path);
    w.setResolution(300);
    w.setPageSize(QPageSize(pageSizeMm(), QPageSize::Millimeter));
    w.setPageMargins(QMarginsF(0, 0, 0, 0));
    w.setTitle(def_.title);
    paintAll(w);
    if (!QFileInfo::exists(path)) fail(QStringLiteral("The file %1 could not be written.").arg(QDir::toNativeSeparators(path)));
}

void ReportObject::SelectPrinter(const QString&, const QString& device, const QString&) { printer_ = device; }

namespace {
QString& programReportPrinter() {
    static QString p;
    return p;
}
}  // namespace

void setDefaultReportPrinter(const QString& deviceName) { programReportPrinter() = deviceName; }
QString defaultReportPrinter() { return programReportPrinter(); }

void ReportObject::PrintOut(bool, int copies) {
    if (copies < 1) return;
    layout();
    const QString device = printer_.isEmpty() ? defaultReportPrinter() : printer_;
    if (printSink()) {
        printSink()(*this, device, copies);
        return;
    }
    const QPrinterInfo info = device.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(device);
    if (info.isNull())
        fail(device.isEmpty() ? QStringLiteral("No printer is installed.")
                              : QStringLiteral("The printer %1 is not installed.").arg(device));
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(pageSizeMm(), QPageSize::Millimeter));
    printer.setDocName(def_.title.isEmpty() ? QFileInfo(def_.path).baseName() : def_.title);
    printer.setCopyCount(copies);
    if (printer.copyCount() != copies) {
        paintAll(printer, copies);  // the driver cannot make copies itself
        return;
    }
    paintAll(printer);
}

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

std::vector<std::vector<ReportObject::Cell>> ReportObject::tableRows(QList<double>* columnX) {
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

    std::vector<std::vector<Cell>> out;
    bool headerDone = false;
    for (int pg = 0; pg < static_cast<int>(pages_.size()); ++pg)
        for (const Placement& pl : pages_[static_cast<size_t>(pg)].bands) {
            if (pl.band == &def_.pageFooter) continue;
            if (pl.band == &def_.pageHeader) {
                if (headerDone) continue;
                headerDone = true;
            }
            // Items of one band that sit on different lines become separate rows.
            std::map<long, std::vector<Cell>> lines;
            for (const ItemDef& it : pl.band->items) {
                if (it.kind != ItemDef::Text && it.kind != ItemDef::Field) continue;
                if (suppressed(it.suppressIf, pl.row, pl.scopeBegin, pl.scopeEnd, pg)) continue;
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
                if (c.text.isEmpty() && c.value.isNull()) continue;
                lines[std::lround(it.rect.y())].push_back(c);
            }
            for (auto& [y, cells] : lines) {
                std::sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) { return a.column < b.column; });
                out.push_back(std::move(cells));
            }
        }
    return out;
}

void ReportObject::writeRtf(const QString& path) {
    QList<double> xs;
    const auto rows = tableRows(&xs);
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
    QString tabs;
    for (int i = 1; i < xs.size(); ++i) tabs += QStringLiteral("\\tx%1").arg(tw(xs[i] - xs.front()));
    const int halfPoints = static_cast<int>(std::lround(def_.page.fontSize * 2));
    for (const auto& cells : rows) {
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
    }
    out += QStringLiteral("}\n");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(out.toLatin1()) < 0)
        fail(QStringLiteral("The file %1 could not be written.").arg(QDir::toNativeSeparators(path)));
}

std::shared_ptr<ReportObject> ReportApplication::OpenReport(const QString& path, int) const {
    return ReportObject::open(path);
}

void setPrintSink(PrintSink sink) { printSink() = std::move(sink); }

}  // namespace rv
