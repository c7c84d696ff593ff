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
                text += u'?';
                binds << boundValue(m.captured(1), m.captured(2));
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
    int lastRow = n > 0 ? 0 : -1;
    bool bodyOnPage = false;

    auto finishPage = [&]() {
        if (def_.pageFooter.present)
            pages_.back().bands.push_back(
                {&def_.pageFooter, lastRow, 0, n, bodyBottom, true});
    };
    // The first page opens with the report header and carries the page header below it; every later
    // page opens with the page header.
    auto newPage = [&](int row) {
        const bool first = pages_.empty();
        if (!first) finishPage();
        pages_.emplace_back();
        y = first ? def_.page.top : bodyTop;
        if (def_.pageHeader.present && !first)
            pages_.back().bands.push_back({&def_.pageHeader, row, 0, n, def_.page.top, true});
        bodyOnPage = false;
    };
    auto place = [&](const BandDef& band, int row, int b, int e) {
        if (!band.present) return;
        const int page = static_cast<int>(pages_.size()) - 1;
        if (suppressed(band.suppressIf, row, b, e, page)) return;
        if (y + band.height > bodyBottom + 1e-6 && bodyOnPage) newPage(row);
        pages_.back().bands.push_back({&band, row, b, e, y, false});
        y += band.height;
        bodyOnPage = true;
        if (row >= 0) lastRow = row;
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

    newPage(lastRow);
    place(def_.reportHeader, n > 0 ? 0 : -1, 0, n);
    if (def_.pageHeader.present && pages_.size() == 1) {
        pages_.back().bands.push_back({&def_.pageHeader, n > 0 ? 0 : -1, 0, n, y, true});
        y += def_.pageHeader.height;
    }
    std::vector<int> start(static_cast<size_t>(g), 0);
    for (int r = 0; r < n; ++r) {
        const int fb = firstBreak[r];
        if (r > 0)
            for (int l = g - 1; l >= fb; --l) place(def_.groups[l].footer, r - 1, start[l], r);
        for (int l = fb; l < g; ++l) {
            start[l] = r;
            if (def_.groups[l].newPage && r > 0 && bodyOnPage) newPage(r);
            place(def_.groups[l].header, r, r, groupEnd[l][r]);
            tree_.push_back({l, keys[l][r], static_cast<int>(pages_.size()) - 1});
        }
        const int b = g > 0 ? start[g - 1] : 0;
        const int e = g > 0 ? groupEnd[g - 1][r] : n;
        place(def_.detail, r, b, e);
    }
    if (n > 0)
        for (int l = g - 1; l >= 0; --l) place(def_.groups[l].footer, n - 1, start[l], n);
    place(def_.reportFooter, n > 0 ? n - 1 : -1, 0, n);
    finishPage();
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
        for (const ItemDef& it : pl.band->items) {
            if (suppressed(it.suppressIf, pl.row, pl.scopeBegin, pl.scopeEnd, page)) continue;
            const QRectF r = px(it.rect.translated(def_.page.left, pl.y));
            QFont f(it.fontFamily.isEmpty() ? def_.page.fontFamily : it.fontFamily);
            f.setPointSizeF(it.fontSize > 0 ? it.fontSize : def_.page.fontSize);
            f.setBold(it.bold);
            f.setItalic(it.italic);
            f.setUnderline(it.underline);
            p.setFont(f);
            QPen pen(it.color);
            pen.setWidthF(qMax(0.5, it.penWidth * dx));
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            switch (it.kind) {
            case ItemDef::Text:
                p.drawText(r, it.align | (it.wrap ? Qt::TextWordWrap : 0), it.text);
                break;
            case ItemDef::Field: {
                const QVariant v = evalItem(it, pl, page);
                p.drawText(r, it.align | (it.wrap ? Qt::TextWordWrap : 0), report::formatValue(v, it.format));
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
        for (const ItemDef& it : pl.band->items) {
            if (it.kind != ItemDef::Text && it.kind != ItemDef::Field) continue;
            if (suppressed(it.suppressIf, pl.row, pl.scopeBegin, pl.scopeEnd, page)) continue;
            out << (it.kind == ItemDef::Text ? it.text : report::formatValue(evalItem(it, pl, page), it.format));
        }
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
