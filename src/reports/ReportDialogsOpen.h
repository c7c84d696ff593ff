#pragma once
#include <QVariantMap>

class QWidget;

namespace rv {

// Opens report `code` in the report window with the given report properties (StartDate, Shift, ...),
// modally; returns when the window closes. Every report dialog opens its reports through here.
void showReport(int code, const QVariantMap& properties = {});

// Applies what a caller sets on a report dialog before showing it: "Caption" and, for a control,
// "<objectName>.Visible" or "<objectName>.Enabled" (true or false). Other keys are left to the dialog.
void applyControlProperties(QWidget& form, const QVariantMap& properties);

}  // namespace rv

class QDate;
class QDateEdit;
namespace rv {
// A period whose end comes before its start is refused with "Invalid report period..." (false).
bool checkPeriod(const QDate& start, const QDate& end);
// Sets a report dialog's date picker to today and, unless `allowLater`, keeps later days out.
void startAtToday(QDateEdit* picker, const QDate& today, bool allowLater = false);
}  // namespace rv
