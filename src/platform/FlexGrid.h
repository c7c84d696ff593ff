#pragma once
#include <QAbstractTableModel>
#include <QColor>
#include <QTableView>
#include <QStringList>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>
#include "platform/Keys.h"  // onEnterKey, kept here for older callers

namespace rv {

namespace db {
class Recordset;
}

// The flex grid as a model: row 0 is the fixed header row, data rows follow; cells are
// addressed by grid row and column. View row r shows grid row r + 1.
class TextMatrixModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TextMatrixModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    int Rows() const { return static_cast<int>(cells_.size()); }
    int Cols() const { return cols_; }
    void setRows(int rows);  // at least the header row
    void setCols(int cols);
    QString text(int row, int col) const;
    void setText(int row, int col, const QString& text);
    void addRow(const QStringList& cells);
    void removeRow(int row);
    // Replaces every data row at once (the header row stays): one reset instead of many inserts.
    void setDataRows(std::vector<QStringList> rows);
    // The same from a row source's values: each row becomes text only when it is first shown or read, so
    // a long list costs nothing for the rows below the window.
    void setDataRows(std::shared_ptr<const std::vector<QVariantList>> values);
    void clearData();  // keeps the header row, no data rows

    void setCellBackColor(int row, int col, const QColor& c);
    void setCellForeColor(int row, int col, const QColor& c);
    // Both colours on columns first..last of one row, told to the view once.
    void setRowColors(int row, int first, int last, const QColor& fore, const QColor& back);
    QColor cellBackColor(int row, int col) const;
    QColor cellForeColor(int row, int col) const;

private:
    static quint64 key(int row, int col) { return (static_cast<quint64>(row) << 32) | static_cast<quint32>(col); }
    // A row still only in values_ is converted on first use; raw_[row] is its index there, -1 once text.
    const QStringList& cellsOf(int row) const;
    QStringList& cellsOf(int row);
    // Colours set on a run of a row's columns at once (a marked row), one entry per row; a colour set on
    // one cell afterwards is kept in back_/fore_ and wins.
    struct RowColors {
        int first = 0, last = -1;
        QColor fore, back;
    };
    const RowColors* rowColors(int row, int col) const;
    void dropCellColors(int row, int first, int last);
    mutable std::vector<QStringList> cells_;
    mutable std::vector<int> raw_;
    std::vector<RowColors> rowColors_;
    std::shared_ptr<const std::vector<QVariantList>> values_;
    int cols_ = 0;
    std::unordered_map<quint64, QColor> back_, fore_;
};

class FlexGrid : public QTableView {
    Q_OBJECT
public:
    explicit FlexGrid(QWidget* parent = nullptr);

    TextMatrixModel* matrix() const { return model_; }

    int Rows() const { return model_->Rows(); }
    void setRows(int n) { model_->setRows(n); }
    int Cols() const { return model_->Cols(); }
    void setCols(int n);
    QString TextMatrix(int row, int col) const { return model_->text(row, col); }
    void setTextMatrix(int row, int col, const QString& text) { model_->setText(row, col, text); }
    void AddItem(const QString& tabSeparated);
    void RemoveItem(int row);
    void setHeaders(const QStringList& headers);
    void clearRows() { model_->clearData(); }

    // Current row and column in grid numbering (row 0 is the header; -1 when there is none).
    int Row() const;
    void setRow(int row);
    int Col() const;
    void setCol(int col);

    // Column widths in twips; 0 hides the column. A shown column is never narrower than its heading, nor
    // than a date it shows (the widths were measured in a narrower font than ours): it widens to fit, and a
    // grid wider than its window scrolls.
    int ColWidth(int col) const;
    void setColWidth(int col, int twips);
    // The narrowest a shown column may be, in pixels (0: no text to fit).
    int minColumnWidth(int col) const;

    // Colours of the current cell selection.
    void setCellBackColor(const QColor& c);
    void setCellForeColor(const QColor& c);
    QColor CellBackColor() const;
    QColor CellForeColor() const;

signals:
    void rowColChanged(int row, int col);

protected:
    void changeEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void fitColumns(int first, int last);
    void noteDates(int firstRow, int lastRow, int firstCol, int lastCol);
    TextMatrixModel* model_;
    std::vector<int> dateWidth_;  // per column: pixels of the widest date it showed
};

// Recordsets and keys on grids.

// Lays out a grid by a format string ("<Caption   |<Caption ..."): one column per piece, the caption
// without its alignment mark, the width by the piece's length (blanks included).
void applyFormatString(FlexGrid& grid, const QString& format);
// Fills the rows below the header from the row source, one cell per field in field order, each value as
// displayText shows it; the grid widens to the fields. The current row is left to the caller.
void fillRows(FlexGrid& grid, const db::Recordset& rs);
// fillRows, then the first row (if any) becomes the current one; no rows leaves only the header.
void showRows(FlexGrid& grid, const db::Recordset& rs);
// A field's value as the grids and boxes show it: dates and times "MM/dd/yyyy hh:mm:ss AP", numbers plain.
QString displayText(const QVariant& v);

}  // namespace rv
