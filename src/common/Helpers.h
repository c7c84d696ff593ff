#pragma once
#include "platform/db/Recordset.h"
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace rv {

class FlexGrid;

// Message boxes titled with the product's name.
void ShowInfoMessage(const QString& text);
void ShowErrorMessage(const QString& text);

// Typed text to a number: the value when the text is numeric under the regional settings, else 0.
double ToNumber(const QString& text);
// True when the text's leading number has a fractional part (the quantity checks).
bool HasDecimals(const QString& text);
// Two decimals, a tie going to the even digit, formatted "0.00".
QString FormatAmount(double value);
// Every single quote doubled (kept for callers that still build display text the old way).
QString SqlQuote(const QString& text);

QVariant IfNull(const QVariant& value, const QVariant& fallback);
// The current row's field by name (case ignored); the default when missing or Null.
QVariant GetFieldValue(const db::Recordset& rs, const QString& field, const QVariant& fallback);
// Whether the table has the column; an error ends the program after the "Application Error" box.
bool ColumnExists(const QString& table, const QString& column);
// The server's date and time as regional short-date and time text; "" when the server answers no row.
QString GetServerDate();
// The server's date and time as a value.
QDateTime ServerNow();
// Age in whole years on the workstation's clock; "" for the empty text or a text that is no date.
QString AgeInYears(const QString& birthDate);
// Moves the focus as the keys would ("{TAB}" to the next field, "+{TAB}" back).
void SendKeysText(const QString& keys, bool wait = false);
// Copies of a charge slip to print: the setting "Pharma Module"/"Settings"/"ChargeSlipCopies".
int GetChargeSlipCopies(bool outPatient);

// Grid helpers (row 0 is the header).
bool HasDuplicateGridRow(const FlexGrid& grid, int keyCol, int markCol);
bool IsValueInGridColumn(const FlexGrid& grid, int col, const QString& value, int firstRow);
double SumGridColumn(const FlexGrid& grid, int col, int firstRow);
void SetGridSelectionColors(FlexGrid& grid, bool highlight);

}  // namespace rv
