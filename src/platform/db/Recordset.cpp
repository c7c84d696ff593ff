/*
 * Reads values from a recordset's rows by column name or index, relative to a current-row position
 * (pos_) that the cursor methods in the header move. value(name) resolves the name with
 * columnIndex and then calls value(int), so both forms raise the same numbered AppError: 3021 when
 * there is no current row, 3265 for an unknown column. valueOr, text, number and flag check the
 * column and position themselves and return a fallback instead of raising. at(row, name) reads any
 * row without moving the cursor.
 */
#include "platform/db/Recordset.h"
#include "platform/AppError.h"
#include "platform/Vb.h"

namespace rv::db {

Recordset::Recordset(QStringList columns, std::vector<QVariantList> rows)
    : columns_(std::move(columns)), rows_(std::move(rows)) {}

// A linear scan that ignores case; with duplicate names the first match wins, e.g. columns
// {"Id","ID"} give 0 for "id".
int Recordset::columnIndex(const QString& name) const {
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QVariant Recordset::value(int column) const {
    // The row is checked before the column, so reading past the last row reports 3021 even when
    // the column index is also bad.
    if (pos_ < 0 || pos_ >= RecordCount())
        throw AppError(3021, QStringLiteral("Recordset"),
                       QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. "
                                      "Requested operation requires a current record."));
    if (column < 0 || column >= columns_.size())
        throw AppError(3265, QStringLiteral("Recordset"),
                       QStringLiteral("Item cannot be found in the collection corresponding to the requested "
                                      "name or ordinal."));
    return rows_[static_cast<size_t>(pos_)][column];
}

QVariant Recordset::value(const QString& name) const {
    const int c = columnIndex(name);
    if (c < 0)
        throw AppError(3265, QStringLiteral("Recordset"),
                       QStringLiteral("Item cannot be found in the collection corresponding to the requested "
                                      "name or ordinal."));
    return value(c);
}

QVariant Recordset::valueOr(const QString& name, const QVariant& fallback) const {
    const int c = columnIndex(name);
    // A missing column, no current row and a Null value all give the fallback, so the callers
    // below cannot tell them apart.
    if (c < 0 || pos_ < 0 || pos_ >= RecordCount()) return fallback;
    const QVariant& v = rows_[static_cast<size_t>(pos_)][c];
    return v.isNull() ? fallback : v;
}

QString Recordset::text(const QString& name) const { return valueOr(name, QString()).toString(); }
double Recordset::number(const QString& name) const {
    const QVariant v = valueOr(name, 0);
    if (v.metaType().id() == QMetaType::QString) return vb::Val(v.toString());
    return v.toDouble();
}
bool Recordset::flag(const QString& name) const { return vb::CBool(valueOr(name, QVariant()), false); }

QVariant Recordset::at(int row, const QString& name) const {
    const int c = columnIndex(name);
    // An out-of-range row or unknown column gives a null QVariant and leaves pos_ unchanged.
    if (c < 0 || row < 0 || row >= RecordCount()) return {};
    return rows_[static_cast<size_t>(row)][c];
}

}  // namespace rv::db
