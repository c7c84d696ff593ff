#include "database/procedures/AllProcedures.h"
#include "database/procedures/ProcHelpers.h"
#include "platform/AppError.h"
#include "platform/Vb.h"

// The procedures of the in-patient request window: the lines posted under a slip, the prescription and
// the small look-ups of its header.

namespace rv::database::procedures {


void registerRequestProcedures() {
    // The lines posted under a slip for a patient; UserID is the key their charge-slip staging is kept
    // under: the workstation that posted them. Encoder and DispenserName are the employees' names, the
    // discount and net as the line was charged (UnitPrice 0: the slip shows amount over quantity).
    add("Pharma_GetChargePrint", {text("@strIDNum", 15), text("@strRefNum", 30)}, [](Connection& c, ProcArgs& a) {
        return c.query(QStringLiteral(
                           "SELECT COALESCE(NULLIF(s.Sequence, ''), s.UserID, '') AS UserID, "
                           "COALESCE((SELECT e.Name FROM PASSWORD..tbpasswordmain e WHERE e.EmployeeId = CAST(s.DispenserCode AS TEXT) "
                           "LIMIT 1), '') AS DispenserName, "
                           "COALESCE((SELECT e.Name FROM PASSWORD..tbpasswordmain e WHERE e.EmployeeId = s.UserID LIMIT 1), s.UserID, '') "
                           "AS Encoder, s.TransDate AS DateTrans, s.RefNum AS refnum, s.ItemID AS ItemID, s.IdNum AS IDNum, "
                           "s.Quantity AS Quantity, s.Amount AS Amount, COALESCE(s.DosageID, '') AS DosageID, 0 AS UnitPrice, "
                           "COALESCE(s.Discount, 0) AS Discount, CASE WHEN COALESCE(s.Senior, 0) <> 0 THEN 'SC/PWD' ELSE '' END "
                           "AS DiscountType, COALESCE(s.NetAmount, 0) AS NetAmount, COALESCE(s.VATExempt, 0) AS VATExempt "
                           "FROM tbInvStockCard s WHERE s.IdNum = ? AND s.RefNum = ? AND s.SummaryCode = 'PH' "
                           "AND COALESCE(s.PostOrReturn, 1) NOT IN (2, 3) ORDER BY s.SequenceNumber"),
                       {a[0], a[1]});
    });

    // The employee's slip: its posted lines as above, then each discount billed apart under the slip as a
    // line of its own (a credit taken off, a debit added back), keyed as the lines are. ItemID is the
    // discount's revenue code; DiscountLine tells such a line from a posted one.
    add("Pharma_GetChargePrint_New", {text("@strIDNum", 15), text("@strRefNum", 30)}, [](Connection& c, ProcArgs& a) {
        Recordset lines = c.call(QStringLiteral("Pharma_GetChargePrint"), {a[0], a[1]});
        Recordset billed = c.query(QStringLiteral(
                                       "SELECT COALESCE(b.RevenueID, '') AS ItemID, COALESCE(b.Quantity, 1) AS Quantity, "
                                       "CASE WHEN b.DrCr = 'D' THEN COALESCE(b.Amount, 0) ELSE -COALESCE(b.Amount, 0) END AS Amount "
                                       "FROM BILLING..tbBillingDiscount b WHERE b.IDNum = ? AND b.RefNum = ? ORDER BY b.LineID"),
                                   {a[0], a[1]});
        QStringList columns = lines.columns();
        columns << QStringLiteral("DiscountLine");
        std::vector<QVariantList> rows;
        for (QVariantList row : lines.rows()) {
            row << 0;
            rows.push_back(row);
        }
        if (!lines.empty()) {
            const QVariantList& first = lines.rows().front();
            for (const QVariantList& b : billed.rows()) {
                QVariantList row = first;
                row << 1;
                auto set = [&](const char* name, const QVariant& v) { row[lines.columnIndex(QLatin1String(name))] = v; };
                set("ItemID", b.value(0));
                set("Quantity", b.value(1));
                set("Amount", b.value(2));
                set("DosageID", QString());
                set("UnitPrice", 0);
                set("Discount", 0);
                set("DiscountType", QString());
                set("NetAmount", 0);
                set("VATExempt", 0);
                rows.push_back(row);
            }
        }
        return Recordset(columns, std::move(rows));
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
    // The prescription being served for a patient (of the doctor, any doctor when none is given): option
    // '1' the take-home list, otherwise the patient's open station request; with none, the latest slip
    // posted for the patient. refnum is the request's number (of the take-home list too) or the slip.
    add("DocPrescription", {text("@strIDNum", 15), text("@strDoctorID", 15), text("@strOption", 1)}, [](Connection& c, ProcArgs& a) {
        const QString id = a.text(0).trimmed(), doctor = a.text(1).trimmed();
        const QString name = QStringLiteral(
            "SELECT TRIM(COALESCE(m.LastName, '') || ', ' || COALESCE(m.FirstName, '') || ' ' || COALESCE(m.MiddleName, '')) "
            "FROM PATIENT_DATA..tbMaster m WHERE m.HospNum = (SELECT HospNum FROM PATIENT_DATA..tbPatient WHERE IDNum = ? "
            "UNION ALL SELECT HospNum FROM PATIENT_DATA..tbOutPatient WHERE IDNum = ? LIMIT 1)");
        if (a.text(2).trimmed() == u"1") {
            Recordset home = c.query(QStringLiteral("SELECT (") + name + QStringLiteral(
                                         ") AS PatientName, '1' AS isHomeMeds, COALESCE(h.DoctorID, '') AS DoctorID, "
                                         "COALESCE(NULLIF(h.RequestNum, ''), h.ReferenceNum) AS refnum FROM STATION..tbNurseHomeMeds h WHERE h.IdNum = ? "
                                         "AND COALESCE(h.RecordStatus, '') <> 'X' AND (? = '' OR h.DoctorID = ?) "
                                         "ORDER BY h.LineID DESC LIMIT 1"),
                                     {id, id, id, doctor, doctor});
            if (!home.empty()) return home;
        }
        Recordset open = c.query(QStringLiteral("SELECT (") + name + QStringLiteral(
                                     ") AS PatientName, '0' AS isHomeMeds, COALESCE(n.DoctorID, '') AS DoctorID, "
                                     "n.RequestNum AS refnum FROM STATION..tbNurseCommunicationFile n WHERE n.IDNum = ? "
                                     "AND COALESCE(n.RevenueID, 'PH') = 'PH' AND COALESCE(n.RecordStatus, '') NOT IN ('X', 'C') AND COALESCE(n.ChargeSlip, '') = '' "
                                     "AND (? = '' OR n.DoctorID = ?) ORDER BY n.LineID DESC LIMIT 1"),
                                 {id, id, id, doctor, doctor});
        if (!open.empty()) return open;
        return c.query(QStringLiteral("SELECT (") + name + QStringLiteral(
                           ") AS PatientName, '0' AS isHomeMeds, COALESCE(s.RequestByID, '') AS DoctorID, "
                           "s.RefNum AS refnum FROM tbInvStockCard s WHERE s.IdNum = ? AND s.SummaryCode = 'PH' "
                           "AND (? = '' OR s.RequestByID = ?) ORDER BY s.SequenceNumber DESC LIMIT 1"),
                       {id, id, id, doctor, doctor});
    });
    add("Pharma_PatientTags", {text("@strIDNum", 15)}, [](Connection& c, ProcArgs& a) {
        return c.query(QStringLiteral("SELECT PatientsMed, VIP FROM PATIENT_DATA..tbPatient2 WHERE IdNum = ?"),
                       {a.text(0).trimmed()});
    });
}

}  // namespace rv::database::procedures
