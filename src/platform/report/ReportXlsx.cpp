/*
 * Exports the report to an .xlsx workbook through libxlsxwriter. It lays the report out, creates
 * the workbook and one worksheet named after the report, then walks the report's table rows
 * through tableRows, writing each cell as a number or a string and tracking the widest text per
 * column. Column widths are set after all rows are written, and workbook_close writes the file. A
 * local guard frees the workbook if anything throws while rows are written, and a failed close
 * removes the file before throwing.
 */
#include "platform/AppError.h"
#include "platform/PrintFault.h"
#include "platform/report/ReportObject.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <xlsxwriter.h>

namespace rv {

// The sheet holds the report's lines as they print: headings, group lines, details and totals, with
// numbers written as numbers.
void ReportObject::writeXlsx(const QString& path) {
    layout();
    // tableRows fills xs with the report's column positions; its count decides how many columns
    // get a width.
    QList<double> xs;
    // Any earlier file at the path is removed first, so a failure below leaves no file under that
    // name.
    QFile::remove(path);
    const QByteArray file = QFile::encodeName(path);
    // errno is cleared so that a nonzero value after the call comes from it; EIO stands in when
    // the library left errno at zero.
    errno = 0;
    lxw_workbook* wb = workbook_new(file.constData());
    if (!wb) throw fileWriteFault(path, errno ? errno : EIO);
    // Sheet names allow 31 characters and none of []:*?/\ .
    QString sheet = def_.title.isEmpty() ? QFileInfo(def_.path).baseName() : def_.title;
    // Example: a title "Q1: Sales/Cost" becomes "Q1 SalesCost".
    sheet.remove(QRegularExpression(QStringLiteral(R"([\[\]:*?/\\])")));
    // Trimming comes after the cut, and a name that ends up empty falls back to "Report".
    sheet = sheet.left(31).trimmed();
    if (sheet.isEmpty()) sheet = QStringLiteral("Report");
    const QByteArray sheetName = sheet.toUtf8();
    lxw_worksheet* ws = workbook_add_worksheet(wb, sheetName.constData());
    // The three formats belong to the workbook and are shared by every cell written below.
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    lxw_format* money = workbook_add_format(wb);
    format_set_num_format(money, "#,##0.00");
    lxw_format* moneyBold = workbook_add_format(wb);
    format_set_num_format(moneyBold, "#,##0.00");
    format_set_bold(moneyBold);

    std::vector<size_t> widths;
    // Advanced once per table row, including rows whose cells are all skipped, so sheet rows match
    // report lines.
    lxw_row_t r = 0;
    // A report that fails while its lines are written leaves no file.
    struct Discard {
        lxw_workbook* wb;
        ~Discard() {
            if (wb) lxw_workbook_free(wb);
        }
    } discard{wb};
    tableRows(&xs, [&](std::vector<Cell>& cells, const Placement&) {
        // One width slot per column of xs, with new slots starting at 8 characters.
        widths.resize(static_cast<size_t>(xs.size()), 8);
        for (const Cell& c : cells) {
            if (c.column < 0) continue;
            const lxw_col_t col = static_cast<lxw_col_t>(c.column);
            if (c.value.isValid() && !c.value.isNull()) {
                // Fixed decimals ("0.00") show as money; optional ones ("0.##", quantities) as written.
                const int dot = c.format.indexOf(u'.');
                // Example: "#,##0.00" has a dot followed only by zeros, so it gets the money
                // format; "0.##" has a '#' after the dot, so it does not; a format with no dot is
                // never money.
                const bool fixed = dot >= 0 && !c.format.mid(dot + 1).contains(u'#');
                worksheet_write_number(ws, r, col, c.value.toDouble(),
                                       fixed ? (c.bold ? moneyBold : money) : (c.bold ? bold : nullptr));
            } else {
                const QByteArray t = c.text.toUtf8();
                worksheet_write_string(ws, r, col, t.constData(), c.bold ? bold : nullptr);
            }
            // The width follows the cell's text length plus one, even when a number was written.
            widths[static_cast<size_t>(c.column)] = std::max(widths[static_cast<size_t>(c.column)],
                                                             static_cast<size_t>(c.text.size()) + 1);
        }
        ++r;
    });
    // Sized again here so columns get widths even when tableRows produced no rows.
    widths.resize(static_cast<size_t>(xs.size()), 8);
    // Widths are capped at 60 characters.
    for (size_t i = 0; i < widths.size(); ++i)
        worksheet_set_column(ws, static_cast<lxw_col_t>(i), static_cast<lxw_col_t>(i),
                             static_cast<double>(std::min<size_t>(widths[i], 60)), nullptr);
    // workbook_close frees the workbook whether or not it succeeds, so the guard must not free it
    // a second time.
    discard.wb = nullptr;
    errno = 0;
    const lxw_error err = workbook_close(wb);
    if (err != LXW_NO_ERROR) {
        // errno is read before QFile::remove, which may change it.
        const int why = errno;
        QFile::remove(path);  // never a half workbook
        if (why) throw fileWriteFault(path, why);
        throw PrintFault(QStringLiteral("the file %1 could not be written (%2)")
                             .arg(QDir::toNativeSeparators(path), QString::fromUtf8(lxw_strerror(err))));
    }
}

}  // namespace rv
