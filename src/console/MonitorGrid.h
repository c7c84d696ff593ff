#pragma once
#include "platform/db/Recordset.h"
#include <QString>
#include <functional>

class QWidget;

namespace rv {

class FlexGrid;

// Lays out a grid by a format string ("<Caption   |<Caption ..."): one column per piece, the caption
// without its alignment mark, the width by the piece's length (blanks included).
void applyFormatString(FlexGrid& grid, const QString& format);
// Shows the rows below the header in the order of the row source's fields; no rows leaves only the header.
void showRows(FlexGrid& grid, const db::Recordset& rs);
// A field's value as the grids and boxes show it: dates and times "MM/dd/yyyy hh:mm:ss AP", numbers plain.
QString displayText(const QVariant& v);
// Runs `onEnter` when Enter or Return is pressed in the box (the key is then consumed).
void onEnterKey(QWidget* box, std::function<void()> onEnter);

}  // namespace rv
