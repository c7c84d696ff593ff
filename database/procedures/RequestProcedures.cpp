#include "database/procedures/AllProcedures.h"
#include "database/procedures/ProcHelpers.h"
#include "platform/AppError.h"
#include "platform/Vb.h"

// The procedures of the in-patient request window: the lines posted under a slip, the prescription and
// the small look-ups of its header.

namespace rv::database::procedures {


void registerRequestProcedures() {
    // The lines posted under a slip for a patient; UserID is the key their charge-slip staging is kept
    // under: the workstation that posted them.
    add("Pharma_GetChargePrint", {text("@strIDNum", 15), text("@strRefNum", 30)}, [](Connection& c, ProcArgs& a) {
        return c.query(QStringLiteral(
                           "SELECT COALESCE(NULLIF(s.Sequence, ''), s.UserID, '') AS UserID, '' AS DispenserName, "
                           "COALESCE(s.UserID, '') AS Encoder, s.RefNum AS refnum, s.ItemID AS ItemID, s.IdNum AS IDNum, "
                           "s.Quantity AS Quantity, s.Amount AS Amount FROM tbInvStockCard s "
                           "WHERE s.IdNum = ? AND s.RefNum = ? AND s.SummaryCode = 'PH' ORDER BY s.SequenceNumber"),
                       {a[0], a[1]});
    });

    add("Pharma_PatientInitials", {text("@strIDNum", 15)}, [](Connection& c, ProcArgs& a) {
        return c.query(QStringLiteral(
                           "SELECT SUBSTR(COALESCE(m.FirstName, ''), 1, 1) || SUBSTR(COALESCE(m.MiddleName, ''), 1, 1) || "
                           "SUBSTR(COALESCE(m.LastName, ''), 1, 1) AS PatientInitials FROM PATIENT_DATA..tbPatient p "
                           "JOIN PATIENT_DATA..tbMaster m ON m.HospNum = p.HospNum WHERE p.IDNum = ?"),
                       {a.text(0).trimmed()});
    });
    add("Pharma_GetColorCoding", {}, [](Connection& c, ProcArgs&) {
        return c.query(QStringLiteral("SELECT RED, BLUE, GREEN, ORANGE FROM tbPharmaColorCoding LIMIT 1"));
    });
    // Items Medicare does not cover are "N"; an item without a class is not covered either.
    add("Pharma_IsMedicareItem", {text("@strItemID", 20)}, [](Connection& c, ProcArgs& a) {
        return c.query(QStringLiteral("SELECT COALESCE(NULLIF(TRIM(COALESCE(MedicareType, '')), ''), 'N') AS MedicareType "
                                      "FROM tbInvMaster WHERE ItemID = ?"),
                       {a[0]});
    });
    // The patient's latest slip of the doctor's requests (any doctor when none is given), for the prescription.
    add("DocPrescription", {text("@strIDNum", 15), text("@strDoctorID", 15), text("@strOption", 1)}, [](Connection& c, ProcArgs& a) {
        return c.query(QStringLiteral(
                           "SELECT TRIM(COALESCE(m.LastName, '') || ', ' || COALESCE(m.FirstName, '') || ' ' || "
                           "COALESCE(m.MiddleName, '')) AS PatientName, '0' AS isHomeMeds, COALESCE(s.RequestByID, '') AS DoctorID, "
                           "s.RefNum AS refnum FROM tbInvStockCard s LEFT JOIN PATIENT_DATA..tbPatient p ON p.IDNum = s.IdNum "
                           "LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = p.HospNum WHERE s.IdNum = ? AND s.SummaryCode = 'PH' "
                           "AND (? = '' OR s.RequestByID = ?) ORDER BY s.SequenceNumber DESC LIMIT 1"),
                       {a.text(0).trimmed(), a.text(1).trimmed(), a.text(1).trimmed()});
    });
    add("Pharma_PatientTags", {text("@strIDNum", 15)}, [](Connection& c, ProcArgs& a) {
        return c.query(QStringLiteral("SELECT PatientsMed, VIP FROM PATIENT_DATA..tbPatient2 WHERE IdNum = ?"),
                       {a.text(0).trimmed()});
    });
}

}  // namespace rv::database::procedures
