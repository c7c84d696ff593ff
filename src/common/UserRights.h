#pragma once
#include <QString>
#include <array>

namespace rv {

namespace db {
class Connection;
}

// One employee's pharmacy rights (tbPharmaUserSettings): the one reading and writing of that table,
// shared by the console, which gates its commands by them, and the rights window, which grants them.
struct UserRights {
    bool found = false;  // the employee has a row; without one every right is off
    // The nine common rights, in the order the rights window and its save procedure use.
    std::array<bool, 9> common{};
    bool incomeReport = false;    // canViewIncomeReport (client KELSY)
    bool viewCorrected = false;   // canViewListofCorectedReports (client QURA)

    enum Right { ManualPosting, ProcessRequest, UnitDose, Returned, Correction, ViewPostedMeds, DrugInquiry,
                 Verification, ViewReport };
    bool has(Right r) const { return common[static_cast<size_t>(r)]; }

    // What the employee is told when an action needs a right they lack.
    static QString refusalText(Right r);
    // Reads the employee's rights afresh (a take-over or a right taken away holds at once) and raises a
    // Refusal with refusalText when the right is missing.
    static void require(db::Connection& c, const QString& employeeCode, Right r);

    // A Null or missing right is no right; a right is any non-zero value.
    static UserRights load(db::Connection& c, const QString& employeeCode);
    // Saves the nine rights through the save procedure, and the client's own right at KELSY or QURA;
    // one transaction, raised errors leave nothing written. An empty employee code saves nothing.
    static void save(db::Connection& c, const QString& employeeCode, const UserRights& rights,
                     const QString& clientCode);
};

}  // namespace rv
