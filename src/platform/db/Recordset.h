#pragma once
#include <QStringList>
#include <QVariant>
#include <vector>

namespace rv::db {

// A client-side recordset: every row is read at once. Columns are found by name without regard to
// case; a database NULL stays a null QVariant, distinct from empty text.
class Recordset {
public:
    Recordset() = default;
    Recordset(QStringList columns, std::vector<QVariantList> rows);

    int RecordCount() const { return static_cast<int>(rows_.size()); }
    bool empty() const { return rows_.empty(); }
    bool EOF_() const { return pos_ >= RecordCount(); }
    bool BOF() const { return pos_ < 0 || rows_.empty(); }
    void MoveFirst() { pos_ = 0; }
    void MoveNext() { ++pos_; }
    void Move(int row) { pos_ = row; }
    int AbsolutePosition() const { return pos_; }

    const QStringList& columns() const { return columns_; }
    int columnIndex(const QString& name) const;  // -1 when there is no such column
    bool hasField(const QString& name) const { return columnIndex(name) >= 0; }

    // The current row's value; a missing column or no current row raises an error.
    QVariant operator[](const QString& name) const { return value(name); }
    QVariant value(const QString& name) const;
    QVariant value(int column) const;
    // The current row's value, or the default when the column is missing or the value is Null.
    QVariant valueOr(const QString& name, const QVariant& fallback) const;
    QString text(const QString& name) const;  // Null and missing give ""
    double number(const QString& name) const;  // Null and missing give 0
    bool flag(const QString& name) const;      // Null and missing give false

    // Direct access by row.
    QVariant at(int row, const QString& name) const;
    const std::vector<QVariantList>& rows() const { return rows_; }

private:
    QStringList columns_;
    std::vector<QVariantList> rows_;
    int pos_ = 0;
};

}  // namespace rv::db
