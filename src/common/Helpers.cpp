/*
 * Provides small helpers shared by the windows: product-titled message boxes, numbers from typed
 * text, money formatting, server and workstation time, keyboard-style focus moves, the charge-slip
 * copy setting, and scans over FlexGrid rows. The functions are independent of one another except
 * GetServerDate, which formats the value from ServerNow. Database work goes through the session
 * connection, and focus and colours go through the running QApplication. The grid helpers take the
 * first data row from the caller or treat row 0 as the header.
 */
#include "common/Helpers.h"
#include "common/mdlMain.h"
#include "platform/AppError.h"
#include "platform/Clock.h"
#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"
#include "platform/Settings.h"
#include "platform/Vb.h"
#include "platform/db/Catalog.h"
#include "platform/db/Connection.h"
#include <QApplication>
#include <QLocale>
#include <QPalette>
#include <QRegularExpression>
#include <cmath>

namespace rv {

void ShowInfoMessage(const QString& text) { MsgBox(text, vbInformation | vbOKOnly, kProductTitle); }

void ShowErrorMessage(const QString& text) {
    // The fixed support sentence comes first, and the caller's detail follows after a line break.
    MsgBox(QStringLiteral("An error has occured. Please contact IT Personnel for assistance.\r\n") + text,
           vbCritical | vbOKOnly, kProductTitle);
}

double ToNumber(const QString& text) { return vb::NumericValue(text); }

bool HasDecimals(const QString& text) {
    if (text.isEmpty()) return false;
    try {
        const double v = vb::Val(text);
        return (v - std::trunc(v)) != 0.0;
    } catch (const std::exception& e) {
        MsgBox(describe(e), vbOKOnly, kProductTitle);
        return false;
    }
}

// With ties going to the even digit, 0.125 gives "0.12" and 0.375 gives "0.38".
QString FormatAmount(double value) { return vb::roundDecimal(value, 2, vb::Rounding::HalfEven); }

QString SqlQuote(const QString& text) {
    QString s = text;
    // Each single quote becomes two, so O'Brien becomes O''Brien. Nothing else changes.
    s.replace(u'\'', QStringLiteral("''"));
    return s;
}

QVariant IfNull(const QVariant& value, const QVariant& fallback) {
    // Both an invalid QVariant and a valid one holding Null take the fallback.
    return (!value.isValid() || value.isNull()) ? fallback : value;
}

QVariant GetFieldValue(const db::Recordset& rs, const QString& field, const QVariant& fallback) {
    return rs.valueOr(field, fallback);
}

bool ColumnExists(const QString& table, const QString& column) {
    // found starts false and is set only inside the guarded lambda. The lambda sets the guard's
    // line number to 100 before the check.
    bool found = false;
    guardEvent(QStringLiteral("mdlMain"), QStringLiteral("ColumnExists"), [&](int& line) {
        line = 100;
        found = db::columnExists(SessionConnection(), table, column);
    });
    return found;
}

QDateTime ServerNow() {
    const db::Recordset rs = SessionConnection().query(QStringLiteral("SELECT GETDATE() AS CurrentDate"));
    // No row gives an invalid QDateTime, which GetServerDate turns into empty text.
    if (rs.empty()) return {};
    return vb::fromDbValue(rs.value(QStringLiteral("CurrentDate")));
}

QString GetServerDate() {
    const QDateTime dt = ServerNow();
    if (!dt.isValid()) return QString();
    // The regional short date (with a four-digit year, so callers can read it back) and long time,
    // without a time-zone name.
    const QLocale loc;
    QString dateFormat = loc.dateFormat(QLocale::ShortFormat);
    // A two-digit year pattern such as "M/d/yy" becomes "M/d/yyyy".
    if (!dateFormat.contains(QStringLiteral("yyyy"))) dateFormat.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    QString timeFormat = loc.timeFormat(QLocale::LongFormat);
    timeFormat.remove(QRegularExpression(QStringLiteral("\\s*t+")));
    return loc.toString(dt.date(), dateFormat) + u' ' + loc.toString(dt.time(), timeFormat.trimmed());
}

QString AgeInYears(const QString& birthDate) {
    try {
        if (birthDate.trimmed().isEmpty()) return QString();
        // The regional short date is tried first, and the text is then read as a database value.
        // The result is empty only if both fail.
        QDate birth = QLocale().toDate(birthDate.trimmed(), QLocale::ShortFormat);
        if (!birth.isValid()) birth = vb::fromDbValue(birthDate).date();
        if (!birth.isValid()) return QString();
        const QDateTime now = workstationNow();
        int age = now.date().year() - birth.year();
        // This year's birthday; a day the month lacks rolls into the next month (29 February -> 1 March).
        const QDate birthday = QDate(now.date().year(), birth.month(), 1).addDays(birth.day() - 1);
        // Example: for someone born 29 February 2000, on 28 February 2023 the birthday falls on 1
        // March and is still ahead, so the age is 22. On 1 March it is 23.
        if (QDateTime(birthday, QTime(0, 0)) > now) --age;
        return QString::number(age);
    } catch (const std::exception& e) {
        reRaise(QStringLiteral("mdlMain"), QStringLiteral("AgeInYears"), 0, e);
    }
}

void SendKeysText(const QString& keys, bool) {
    QWidget* w = QApplication::focusWidget();
    if (!w) return;
    const QString k = keys.toUpper();
    const bool forward = k == QStringLiteral("{TAB}");
    if (!forward && k != QStringLiteral("+{TAB}")) return;
    // As the Tab key moves: to the next widget of the window that takes focus by tab, passing over
    // labels, hidden and disabled widgets.
    QWidget* top = w->window();
    // The walk follows the focus chain from the current widget in the chosen direction and stops
    // when it comes back round. A window with no other tab stop keeps its focus, and keys other
    // than the two tab forms do nothing.
    for (QWidget* next = forward ? w->nextInFocusChain() : w->previousInFocusChain(); next && next != w;
         next = forward ? next->nextInFocusChain() : next->previousInFocusChain()) {
        if ((next->focusPolicy() & Qt::TabFocus) && !next->focusProxy() && next->isEnabled() &&
            next->window() == top && next->isVisibleTo(top)) {
            next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

int GetChargeSlipCopies(bool outPatient) {
    const QVariant stored = GetSetting(QStringLiteral("Pharma Module"), QStringLiteral("Settings"),
                                       QStringLiteral("ChargeSlipCopies"), 1);
    int copies = 1;
    const QString text = stored.toString();
    // A setting that is not a number prints one copy instead of failing the print.
    if (vb::IsNumeric(text)) {
        const double v = vb::NumericValue(text);
        // A stored 0 still prints one copy. Other numbers go through CInt.
        copies = v == 0.0 ? 1 : vb::CInt(v);
    }
    // For the client "ZOT", outpatient slips print two copies whatever the setting holds.
    if (clientIs("ZOT") && outPatient) copies = 2;
    return copies;
}

bool HasDuplicateGridRow(const FlexGrid& grid, int keyCol, int markCol) {
    const int rows = grid.Rows();
    // Two rows are the header and a single data row, which cannot repeat.
    if (rows == 2) return false;
    for (int i = 1; i < rows; ++i) {
        const QString key = grid.TextMatrix(i, keyCol);
        // Rows with an empty key or "XXX" in markCol are skipped as the first of a pair and never
        // match as the second. A marked row therefore never counts as a duplicate.
        if (key.isEmpty() || grid.TextMatrix(i, markCol) == QStringLiteral("XXX")) continue;
        for (int j = i + 1; j < rows; ++j)
            if (grid.TextMatrix(j, keyCol) == key && grid.TextMatrix(j, markCol) != QStringLiteral("XXX")) return true;
    }
    return false;
}

bool IsValueInGridColumn(const FlexGrid& grid, int col, const QString& value, int firstRow) {
    const QString want = vb::Trim(value);
    // The current row is skipped so a row does not match its own value. With no valid current
    // index, every row from firstRow is checked. Both sides are trimmed before comparing.
    const int current = grid.currentIndex().isValid() ? grid.Row() : -1;
    for (int r = firstRow; r < grid.Rows(); ++r) {
        if (r == current) continue;
        if (vb::Trim(grid.TextMatrix(r, col)) == want) return true;
    }
    return false;
}

double SumGridColumn(const FlexGrid& grid, int col, int firstRow) {
    // A cell counts with the same value the numeric test gives it, so "1,234.50" adds 1234.5.
    double sum = 0;
    for (int r = firstRow; r < grid.Rows(); ++r) {
        const QString t = grid.TextMatrix(r, col);
        if (vb::IsNumeric(t)) sum += vb::NumericValue(t);
    }
    return sum;
}

void SetGridSelectionColors(FlexGrid& grid, bool highlight) {
    // A grid with only its header row is left as it is. Highlighting uses the palette's tooltip
    // base colour and otherwise the normal base colour. The text colour is always the palette's
    // text colour.
    if (grid.Rows() <= 1) return;
    const QPalette pal = QApplication::palette();
    grid.setCellBackColor(highlight ? pal.color(QPalette::ToolTipBase) : pal.color(QPalette::Base));
    grid.setCellForeColor(pal.color(QPalette::Text));
}

}  // namespace rv
