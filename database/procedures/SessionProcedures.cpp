/*
 * Registers the session-settings procedures under their names through add; each is a lambda that
 * runs its SQL on the given connection with the bound arguments. They cover the user log, the
 * shift start times, this workstation's dispensing location and the pharmacy options. Writes
 * answer an empty Recordset, and reads answer the query's rows. The location is keyed by
 * Host_ID(), so each workstation reads back only its own value, and the options update rewrites
 * every row of its table.
 */
#include "database/procedures/AllProcedures.h"
#include "database/procedures/ProcHelpers.h"
#include "platform/Vb.h"

namespace rv::database::procedures {

void registerSessionProcedures() {
    // One user-log line, stamped with the server's time.
    add("sp_Inv_SaveUserLog", {text("@EmployeeID", 20), text("@Module", 50), text("@LogText", 500)},
        [](Connection& c, ProcArgs& a) {
            c.execute(QStringLiteral("INSERT INTO tbInvUserLog (EmployeeID, Module, LogText, LogDate) "
                                     "VALUES (?, ?, ?, GETDATE())"),
                      {a[0], a[1], a[2]});
            return Recordset();
        });

    // Start times of the three shifts; no schedule row answers no row.
    add("Pharma_GetShift", {}, [](Connection& c, ProcArgs&) {
        return c.query(QStringLiteral("SELECT FirstHr, FirstMin, SecondHr, SecondMin, ThirdHr, ThirdMin, "
                                      "GETDATE() AS ServerDate FROM tbPharmaShiftTime LIMIT 1"));
    });

    // This workstation's dispensing location (1 satellite, 0 main pharmacy).
    add("Pharma_SaveComputerLocation", {integer("@isSatelite")}, [](Connection& c, ProcArgs& a) {
        // Any nonzero flag is stored as 1, so 2 and -1 both save 1. The ON CONFLICT upsert keeps
        // one row per host.
        c.execute(QStringLiteral("INSERT INTO tbPharmaComputerLocation (HostID, isSatelite) VALUES (Host_ID(), ?) "
                                 "ON CONFLICT(HostID) DO UPDATE SET isSatelite = excluded.isSatelite"),
                  {a[0].toLongLong() != 0 ? 1 : 0});
        return Recordset();
    });
    add("Pharma_GetDispensingLocation", {}, [](Connection& c, ProcArgs&) {
        // A host that never saved gets no row rather than a 0, because COALESCE only covers a
        // stored null.
        return c.query(QStringLiteral("SELECT COALESCE(isSatelite, 0) AS isSatelite FROM tbPharmaComputerLocation "
                                      "WHERE HostID = Host_ID()"));
    });

    // The options component's two values.
    add("Pharma_GetOptions", {}, [](Connection& c, ProcArgs&) {
        return c.query(QStringLiteral("SELECT COALESCE(CommunicationTimer, 0) AS CommunicationTimer, "
                                      "COALESCE(SeniorCitizenDiscount, 0) AS SeniorCitizenDiscount "
                                      "FROM tbPharmaOptions LIMIT 1"));
    });
    add("Pharma_UpdateOptions", {integer("@CommunicationTimer"), integer("@SeniorCitizenDiscount")},
        [](Connection& c, ProcArgs& a) {
            // The update and the fallback insert share one transaction, which is committed only
            // after both have run.
            db::Transaction t(c);
            // A result of zero rows changed means the table has no options row yet, so the first
            // save creates it.
            if (c.execute(QStringLiteral("UPDATE tbPharmaOptions SET CommunicationTimer = ?, SeniorCitizenDiscount = ?"),
                          {a[0], a[1]}) == 0)
                c.execute(QStringLiteral("INSERT INTO tbPharmaOptions (CommunicationTimer, SeniorCitizenDiscount) "
                                         "VALUES (?, ?)"),
                          {a[0], a[1]});
            t.commit();
            return Recordset();
        });
}

}  // namespace rv::database::procedures
