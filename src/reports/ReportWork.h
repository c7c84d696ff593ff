#pragma once
#include "platform/db/Recordset.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

namespace rv {
namespace db {
class Connection;
}

// Dates as the report window takes them: month first, "mm/dd/yyyy".
QString reportDay(const QDate& d);

// Report codes chosen by the report dialogs (0: the dialog opens nothing).
// Date-range chooser: report number x "PER SHIFT" x "Summary"; number 1 gives 61 for FAYR and NOXEL, else 6.
int reportsRangeCode(int reportType, bool perShift, bool summary, const QString& clientCode);
// Daily chooser: report number x "PER SHIFT"; `withShift` tells whether the code takes the shift.
int dailyReportCode(int reportType, bool perShift, bool* withShift = nullptr);
// Date-range dialog: report number x "Summary".
int dateRangeReportCode(int reportType, bool summary);

// How a console menu entry opens the location and classification dialog, by client code.
struct LocDateRangeOpening {
    int reportType = 0;
    QString caption;            // empty: the dialog's own (none)
    bool hideLocation = false;  // Label1 and cbLocation
    bool classification = false;  // FrameLoc hidden, chkClassification and frameClassification shown
};
LocDateRangeOpening locDateRangeOpening(const QString& menuCaption, const QString& clientCode);

// One statement of a report's work-table preparation: a stored procedure with its arguments, or a
// statement text of our own.
struct WorkStep {
    QString statement;
    QVariantList args;
    bool procedure = true;
    bool operator==(const WorkStep& o) const {
        return statement == o.statement && args == o.args && procedure == o.procedure;
    }
};
// The income summary's statements for the client and period ("mm/dd/yyyy" texts), and its report code.
std::vector<WorkStep> incomeSummarySteps(const QString& clientCode, const QString& start, const QString& end);
int incomeSummaryCode(const QString& clientCode);
// The cash daily income's statements for one day, of all encoders or of one.
std::vector<WorkStep> cashIncomeSteps(bool allEncoders, const QString& day, const QString& employeeCode);
// Runs the steps in one transaction on the connection: all of them land, or none.
void runWorkSteps(db::Connection& c, const std::vector<WorkStep>& steps);

// Stock card look-ups.
db::Recordset StockCardLocations();
// The location (Location, LocationID, inventorytype) of an id, or of a name.
db::Recordset LocationById(const QString& id);
db::Recordset LocationByName(const QString& name);
// The item's header at the location: ItemID, ProdName, OnHand, AverageCost, Packing, LastInventoryCount, ListCost.
db::Recordset StockCardHeader(const QString& locationId, const QString& itemId);
// The number of movements of the period, and one page of them in the chosen order.
int StockCardCount(const QString& locationId, const QString& itemId, const QString& start, const QString& end);
db::Recordset StockCardPage(bool ascending, const QString& locationId, const QString& itemId, const QString& start,
                            const QString& end, int offset, int rows);
// The audit trail of an employee for a period (module "Pharmacy").
db::Recordset AuditTrailLogs(const QString& employeeCode, const QString& start, const QString& end);

// Lists of the report dialogs: (shown name, id) pairs.
struct ListEntry {
    QString name, id;
};
std::vector<ListEntry> AllLocations();
std::vector<ListEntry> DrugClassifications();       // active drug classifications
std::vector<ListEntry> ReportClassifications();     // every classification not inactive, by id
std::vector<ListEntry> ReportDispensers();          // "(ALL USERS)" first, then the pharmacy's employees
QStringList ShiftCaptions();                         // the three shift descriptions, empty when none are set

}  // namespace rv

namespace rv {
// The supplier's name of an item, empty when it has none.
QString ItemSupplierName(const QString& itemId);
}  // namespace rv
