#include "database/procedures/AllProcedures.h"
#include "database/procedures/ProcHelpers.h"

namespace rv::database::procedures {

void registerPrintingProcedures() {
    // The billing documents that carry a reference number: cash communications and billing lines.
    add("sp_PARS_SearchRefNum", {text("@RefNum", 30)}, [](Connection& c, ProcArgs& a) {
        return c.query(QStringLiteral("SELECT RefNum, 'CASH' AS DocumentType FROM BILLING..tbCashCommunication "
                                      "WHERE RefNum = ? "
                                      "UNION ALL SELECT RefNum, 'BILLING' FROM BILLING..tbBillingDiscount "
                                      "WHERE RefNum = ? LIMIT 1"),
                       {a[0], a[0]});
    });
}

}  // namespace rv::database::procedures
