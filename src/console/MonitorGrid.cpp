/*
 * Shared helpers for the console's grids and boxes: a format string sets the columns and headers,
 * showRows fills the rows, passing each value through displayText, and onEnterKey adds an event
 * filter that consumes Enter. Neither applyFormatString nor showRows removes columns, and showRows
 * pads every row to the grid's column count, so calling applyFormatString first fixes the width.
 */
#include "console/MonitorGrid.h"
#include "platform/FlexGrid.h"
#include <QDateTime>
#include <QKeyEvent>
#include <QRegularExpression>

namespace rv {

namespace {
class EnterKeyFilter : public QObject {
public:
    EnterKeyFilter(QObject* parent, std::function<void()> f) : QObject(parent), f_(std::move(f)) {}
    // Consumes only Return and Enter key presses, so the box never receives them; every other
    // event goes on as usual.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                f_();
                return true;
            }
        }
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void()> f_;
};
}  // namespace

void onEnterKey(QWidget* box, std::function<void()> onEnter) {
    // The filter is parented to the box and is deleted with it. Installing twice adds two filters:
    // the later one runs first and consumes the key, so the earlier callback never fires.
    box->installEventFilter(new EnterKeyFilter(box, std::move(onEnter)));
}

void applyFormatString(FlexGrid& grid, const QString& format) {
    const QStringList pieces = format.split(u'|');
    // Columns only grow: a grid that already has more columns keeps them, and their headers are
    // left blank.
    if (grid.Cols() < pieces.size()) grid.setCols(static_cast<int>(pieces.size()));
    QStringList headers;
    for (int i = 0; i < pieces.size(); ++i) {
        QString caption = pieces[i];
        // Removes at most one leading alignment mark. The width comes from the untrimmed piece:
        // "<Name   " has 8 characters, giving max(300, 800) = 800; "<Id" has 3, giving 300.
        if (!caption.isEmpty() && (caption[0] == u'<' || caption[0] == u'>' || caption[0] == u'^')) caption.remove(0, 1);
        headers << caption.trimmed();
        grid.setColWidth(i, std::max<int>(300, static_cast<int>(pieces[i].size()) * 100));
    }
    while (headers.size() < grid.Cols()) headers << QString();
    grid.setHeaders(headers);
}

void showRows(FlexGrid& grid, const db::Recordset& rs) {
    const int cols = static_cast<int>(rs.columns().size());
    // A recordset wider than the grid widens it, and shorter rows are padded, so every row has
    // exactly Cols() cells.
    if (grid.Cols() < cols) grid.setCols(cols);
    std::vector<QStringList> rows;
    rows.reserve(rs.rows().size());
    for (const QVariantList& r : rs.rows()) {
        QStringList cells;
        for (const QVariant& v : r) cells << displayText(v);
        while (cells.size() < grid.Cols()) cells << QString();
        rows.push_back(std::move(cells));
    }
    grid.matrix()->setDataRows(std::move(rows));
    // With rows present, the current row moves to 1, the first row below the header. An empty
    // recordset leaves the current row as it was.
    if (rs.RecordCount() > 0) grid.setRow(1);
}

QString displayText(const QVariant& v) {
    if (v.isNull()) return QString();
    // A QDateTime is formatted directly. A string is reformatted only if it matches a date
    // followed by hours and minutes, with optional seconds.
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().toString(QStringLiteral("MM/dd/yyyy hh:mm:ss AP"));
    const QString s = v.toString();
    static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}[ T]\\d{2}:\\d{2}(:\\d{2})?$"));
    if (iso.match(s).hasMatch()) {
        // The length picks the parse format: 19 or more characters include seconds, while a
        // 16-character value is parsed without them and is shown with ":00".
        const QDateTime dt = QDateTime::fromString(s.left(19).replace(u'T', u' '),
                                                   s.size() >= 19 ? QStringLiteral("yyyy-MM-dd HH:mm:ss")
                                                                  : QStringLiteral("yyyy-MM-dd HH:mm"));
        // A string that matches the pattern but is no real date, such as month 13, fails to parse
        // and is returned unchanged.
        if (dt.isValid()) return dt.toString(QStringLiteral("MM/dd/yyyy hh:mm:ss AP"));
    }
    return s;
}

}  // namespace rv
