// Our procedures of take-home medicines, out-patient refills and the saved out-patient prescriptions.
#include "database/procedures/AllProcedures.h"
#include "database/procedures/PostingHelpers.h"
#include <algorithm>

namespace rv::database::procedures {

namespace {

// The requesting employee's name, or the code when the employee is not on file.
const char* const kEmployee =
    "COALESCE((SELECT TRIM(COALESCE(e.FirstName, '') || ' ' || COALESCE(e.LastName, '')) FROM PASSWORD..tbpasswordmain e "
    "WHERE e.EmployeeId = %1 LIMIT 1), %1, '')";

// Every %1 in kEmployee is replaced by the same column, so the lookup and the fallback name the
// same field. For example, employeeOf("h.UserID") compares e.EmployeeId with h.UserID and falls
// back to h.UserID itself, then to ''.
QString employeeOf(const char* column) { return QString::fromLatin1(kEmployee).arg(QString::fromLatin1(column)); }

// A typed date "mm-dd-yyyy" as the stored day "yyyy-MM-dd"; "" when it is no date.
QString storedDay(const QString& text) {
    // The text is trimmed and then parsed only in the MM-dd-yyyy pattern. An impossible date, such
    // as month 13 or any other layout, gives an invalid QDate.
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("MM-dd-yyyy"));
    // An invalid date turns into an empty string, and callers use that as the "no date" signal.
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

}  // namespace

// Each procedure is added under its name with the declared parameter names and sizes. Its lambda
// receives the open connection and the arguments and returns the recordset it built.
void registerTakeHomeProcedures() {
    // Option 1: the admission's take-home lines still to issue, with what is left of each; otherwise its
    // open station request lines (refills excluded).
    add("Drug_ListPendingPrescription", {text("@strIDNum", 15), integer("@intOption")}, [](Connection& c, ProcArgs& a) {
        // Only option 1 reads the take-home table. Any other value, including a null that converts
        // to 0, falls through to the station request lines below. In the take-home branch,
        // Quantity and Issued both carry what is left (Quantity minus QtyIssued). The WHERE keeps
        // only lines with something left that are not in status P or X, and Barcode falls back to
        // the inventory master's barcode.
        if (a[1].toInt() == 1)
            return c.query(
                QStringLiteral("SELECT h.ItemID AS \"Drug Code\", COALESCE(h.DosageID, '') AS Dosage, "
                               "COALESCE(h.Quantity, 0) - COALESCE(h.QtyIssued, 0) AS Quantity, "
                               "COALESCE(h.Quantity, 0) - COALESCE(h.QtyIssued, 0) AS Issued, COALESCE(h.Remarks, '') AS Remarks, "
                               "COALESCE(h.RequestNum, '') AS RequestNumber, ") +
                    employeeOf("h.UserID") +
                    QStringLiteral(" AS clsCurrentUser, COALESCE(h.RequestDate, '') AS \"Request Date\", "
                                   "COALESCE(h.Amount, 0) AS Amount, COALESCE(h.Barcode, m.Barcode, '') AS Barcode, "
                                   "COALESCE(h.TargetLocationID, '') AS TargetLocationID, COALESCE(h.DoctorID, '') AS DoctorID "
                                   "FROM STATION..tbNurseHomeMeds h LEFT JOIN tbInvMaster m ON m.ItemID = h.ItemID "
                                   "WHERE h.IdNum = ? AND COALESCE(h.RecordStatus, '') NOT IN ('P', 'X') "
                                   "AND COALESCE(h.Quantity, 0) > COALESCE(h.QtyIssued, 0) ORDER BY h.LineID"),
                {a.text(0).trimmed()});
        // Here only pharmacy lines (RevenueID 'PH') are kept: not yet issued, with no charge slip,
        // not in status X or C, and not refills. Quantity and Issued both show the full requested
        // quantity.
        return c.query(
            QStringLiteral("SELECT n.ItemID AS \"Drug Code\", COALESCE(n.Frequency, n.DosageID, '') AS Dosage, "
                           "COALESCE(n.Quantity, 0) AS Quantity, COALESCE(n.Quantity, 0) AS Issued, COALESCE(n.Remarks, '') AS Remarks, "
                           "COALESCE(n.RequestNum, '') AS RequestNumber, ") +
                employeeOf("n.UserID") +
                QStringLiteral(" AS clsCurrentUser, COALESCE(n.RequestDate, '') AS \"Request Date\", "
                               "COALESCE(n.Amount, 0) AS Amount, COALESCE(n.Barcode, m.Barcode, '') AS Barcode, "
                               "COALESCE(n.TargetLocationID, '') AS TargetLocationID, COALESCE(n.DoctorID, '') AS DoctorID "
                               "FROM STATION..tbNurseCommunicationFile n LEFT JOIN tbInvMaster m ON m.ItemID = n.ItemID "
                               "WHERE n.IDNum = ? AND n.RevenueID = 'PH' AND n.IssuedDate IS NULL AND COALESCE(n.ChargeSlip, '') = '' "
                               "AND COALESCE(n.RecordStatus, '') NOT IN ('X', 'C') AND COALESCE(n.isRefill, 0) = 0 ORDER BY n.LineID"),
            {a.text(0).trimmed()});
    });

    // The refill lines of an out-patient. With a doctor (the refill window): status "C" the completed lines
    // of that doctor's request, any other status the open ones; without (the refill list): "C" completed,
    // "R" revoked (closed before their whole quantity was dispensed). ReFill is what is left to dispense.
    add("sp_Pharma_ListRefill", {text("@strIDNum", 15), text("@strStatus", 1), text("@strDoctorID", 15)},
        [](Connection& c, ProcArgs& a) {
            // The status is trimmed and upper-cased, so "c " still selects completed lines.
            const QString status = a.text(1).trimmed().toUpper();
            // The window mode depends on the doctor argument being null, not on it being empty. An
            // empty doctor still filters, and it matches lines whose DoctorID is null or ''.
            const bool window = !a[2].isNull();
            // "Done" means the whole quantity was dispensed, with nulls counted as 0. Quantity 10
            // with 10 dispensed is done; 10 with 4 dispensed is not. A line with no quantity
            // counts as done.
            const QString done = QStringLiteral("COALESCE(n.QtyDispensed, 0) >= COALESCE(n.Quantity, 0)");
            QString where;
            // "C" selects the done lines whatever their record status and in both modes. "R"
            // applies only without a doctor; with a doctor, "R" falls to the open branch.
            if (status == u"C") where = done;
            else if (!window && status == u"R")
                where = QStringLiteral("n.RecordStatus = 'X' AND NOT (") + done + u')';
            else
                where = QStringLiteral("COALESCE(n.RecordStatus, '') NOT IN ('X', 'C') AND NOT (") + done + u')';
            // The ID is the first placeholder because it comes first in the WHERE. The doctor is
            // appended after it, matching where its condition is appended to the clause.
            QVariantList params{a.text(0).trimmed()};
            if (window) {
                where += QStringLiteral(" AND COALESCE(n.DoctorID, '') = ?");
                params << a.text(2).trimmed();
            }
            // The Status column repeats the same classification: 'R' for cancelled and not done,
            // 'C' for done, '' otherwise. ReFill is clamped at 0, so quantity 10 with 12 dispensed
            // gives 0, and Amount is the price times ReFill. OnHand and Price come from location
            // '20' through a left join, so an item with no inventory row shows 0.
            return c.query(
                QStringLiteral("SELECT n.ItemID AS ItemID, TRIM(COALESCE(m.ItemName, n.ItemID) || ' ' || COALESCE(m.ItemDesc, '')) AS Item, "
                               "TRIM(COALESCE(n.DosageID, '') || ' ' || COALESCE(n.Frequency, '')) AS Dosage, "
                               "COALESCE(n.Quantity, 0) AS Quantity, COALESCE(n.QtyDispensed, 0) AS QtyDispensed, "
                               "CASE WHEN n.RecordStatus = 'X' AND NOT (") + done + QStringLiteral(") THEN 'R' "
                               "WHEN ") + done + QStringLiteral(" THEN 'C' ELSE '' END AS Status, "
                               "COALESCE(i.OnHand, 0) AS OnHand, "
                               "CASE WHEN COALESCE(n.Quantity, 0) > COALESCE(n.QtyDispensed, 0) THEN COALESCE(n.Quantity, 0) - COALESCE(n.QtyDispensed, 0) ELSE 0 END AS ReFill, "
                               "COALESCE(i.SellingPriceOut, 0) AS Price, "
                               "COALESCE(i.SellingPriceOut, 0) * CASE WHEN COALESCE(n.Quantity, 0) > COALESCE(n.QtyDispensed, 0) THEN COALESCE(n.Quantity, 0) - COALESCE(n.QtyDispensed, 0) ELSE 0 END AS Amount, "
                               "COALESCE(n.RequestNum, '') AS RequestNum, COALESCE(n.Remarks, '') AS Remarks, ") +
                    employeeOf("n.UserID") +
                    QStringLiteral(" AS Employee, n.RequestDate AS RequestDate "
                                   "FROM STATION..tbNurseCommunicationFile n LEFT JOIN tbInvMaster m ON m.ItemID = n.ItemID "
                                   "LEFT JOIN tbInvent i ON i.ItemID = n.ItemID AND i.LocationID = '20' "
                                   "WHERE n.IDNum = ? AND n.isRefill = 1 AND n.RevenueID = 'PH' AND ") +
                    where + QStringLiteral(" ORDER BY n.LineID"),
                params);
        });

    // The out-patients whose prescriptions were saved on a day, one row per patient: its doctors and its
    // request numbers as comma lists (columns 8 and 10).
    add("Pharma_PatientListSaved",
        {text("@strLastName", 50), text("@strFirstName", 50), text("@strByName", 1), text("@strOlderFirst", 1),
         text("@strPatientType", 1), text("@strDate", 10)},
        [](Connection& c, ProcArgs& a) {
            // The eleven column names are fixed here so that the empty result for a bad date has
            // the same shape as a full one. The query gives seven of them at indices 0 to 6; the
            // loop appends Doctors, DoctorIDs, Items and RefNos as indices 7 to 10.
            const QStringList columns{QStringLiteral("HospNum"),   QStringLiteral("IDNum"),     QStringLiteral("PatientName"),
                                      QStringLiteral("Sex"),       QStringLiteral("BirthDate"), QStringLiteral("PatientType"),
                                      QStringLiteral("SavedDate"), QStringLiteral("Doctors"),   QStringLiteral("DoctorIDs"),
                                      QStringLiteral("Items"),     QStringLiteral("RefNos")};
            // When the date does not parse, an empty recordset is returned and no query runs.
            const QString day = storedDay(a.text(5));
            if (day.isEmpty()) return Recordset(columns, {});
            // Request dates are matched on the half-open range from the day up to the next day, so
            // times within the day are included. addDays carries over month and year ends.
            const QString next = QDate::fromString(day, QStringLiteral("yyyy-MM-dd")).addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
            // The inner join to tbOutPatient keeps only out-patient lines. PatientType is 'ER'
            // when ERNum is nonzero. The ordering by IDNum keeps each patient's lines together,
            // and the grouping loop depends on that.
            Recordset lines = c.query(
                QStringLiteral("SELECT x.HospNum AS HospNum, x.IDNum AS IDNum, ") + QString::fromLatin1(kPatientName) +
                    QStringLiteral(" AS PatientName, COALESCE(m.Sex, '') AS Sex, COALESCE(m.BirthDate, '') AS BirthDate, "
                                   "CASE WHEN COALESCE(o.ERNum, 0) <> 0 THEN 'ER' ELSE 'OPD' END AS PatientType, "
                                   "x.RequestDate AS RequestDate, "
                                   "TRIM(COALESCE(d.LastName, '') || ', ' || COALESCE(d.FirstName, '')) AS Doctor, "
                                   "COALESCE(x.DoctorID, '') AS DoctorID, COALESCE(x.RequestNum, '') AS RequestNum "
                                   "FROM STATION..tbNurseCommunicationFile x "
                                   "JOIN PATIENT_DATA..tbOutPatient o ON o.IDNum = x.IDNum "
                                   "LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = o.HospNum "
                                   "LEFT JOIN BUILD_FILE..tbCoDoctor d ON d.DoctorID = x.DoctorID "
                                   "WHERE x.RevenueID = 'PH' AND x.RequestDate >= ? AND x.RequestDate < ? "
                                   "AND COALESCE(m.LastName, '') LIKE ? ESCAPE '\\' ORDER BY x.IDNum, x.LineID"),
                {day, next, db::likePrefix(a.text(0).trimmed())});
            // Each Patient builds one output row. row holds the first seven columns, the lists
            // collect distinct values, and items counts the lines.
            struct Patient {
                QVariantList row;
                QStringList doctors, doctorIds, refNos;
                int items = 0;
            };
            std::vector<Patient> patients;
            // Blank values (after trimming) and values already in the list are skipped, and
            // first-seen order is kept. The duplicate check compares the untrimmed text.
            auto addOnce = [](QStringList& list, const QString& v) {
                if (!v.trimmed().isEmpty() && !list.contains(v)) list << v;
            };
            for (; !lines.EOF_(); lines.MoveNext()) {
                const QString id = lines.text(QStringLiteral("IDNum"));
                // A new group starts whenever the IDNum differs from the last group's. SavedDate
                // starts empty, so the first line's date always replaces it.
                if (patients.empty() || patients.back().row[1].toString() != id)
                    patients.push_back({{lines.text(QStringLiteral("HospNum")), id, lines.text(QStringLiteral("PatientName")),
                                         lines.text(QStringLiteral("Sex")), lines.text(QStringLiteral("BirthDate")),
                                         lines.text(QStringLiteral("PatientType")), QString()},
                                        {}, {}, {}, 0});
                Patient& p = patients.back();
                const QString saved = lines.text(QStringLiteral("RequestDate"));
                // The latest request date is kept by plain text comparison of the returned values.
                if (saved > p.row[6].toString()) p.row[6] = saved;
                addOnce(p.doctors, lines.text(QStringLiteral("Doctor")));
                addOnce(p.doctorIds, lines.text(QStringLiteral("DoctorID")));
                addOnce(p.refNos, lines.text(QStringLiteral("RequestNum")));
                // Items counts every line of the patient, including lines that repeat an item.
                ++p.items;
            }
            // Each flag is true only for the exact text "1" after trimming.
            const bool byName = a.text(2).trimmed() == u"1", olderFirst = a.text(3).trimmed() == u"1";
            // The sort is stable, so ties keep their IDNum order. With byName, rows sort by
            // PatientName ascending. Otherwise they sort by SavedDate: oldest first when
            // olderFirst, newest first when not.
            std::stable_sort(patients.begin(), patients.end(), [&](const Patient& l, const Patient& r) {
                if (byName) return l.row[2].toString() < r.row[2].toString();
                return olderFirst ? l.row[6].toString() < r.row[6].toString() : l.row[6].toString() > r.row[6].toString();
            });
            std::vector<QVariantList> rows;
            for (Patient& p : patients) {
                // The four summary columns are appended in column order: doctor names joined by ";
                // ", then IDs joined by ",", then the line count, then request numbers joined by
                // ",". For example, two lines with the same doctor and requests A and B give one
                // doctor name, Items 2 and RefNos "A,B".
                p.row << p.doctors.join(QStringLiteral("; ")) << p.doctorIds.join(u',') << p.items << p.refNos.join(u',');
                rows.push_back(p.row);
            }
            return Recordset(columns, std::move(rows));
        });

    // The items of a saved prescription: of the patient, of the listed request numbers and doctors.
    add("Pharma_GetPrescriptionSaved",
        {text("@strIDNum", 15), text("@strDoctorIDs", 255), integer("@intOption"), text("@strRefNos", 255)},
        [](Connection& c, ProcArgs& a) {
            // The bound values must follow placeholder order: the ID first, then every request
            // number, then every doctor. This matches refs being built before docs and appearing
            // before them in the SQL.
            QVariantList params{a.text(0).trimmed()};
            // inList adds one placeholder and one trimmed value for each non-empty comma-separated
            // part. An element made only of spaces is kept and binds ''. An empty list gives "1 =
            // 0", so no rows come back instead of invalid SQL. For example, " R1,R2" gives
            // "x.RequestNum IN (?,?)" bound to R1 and R2.
            auto inList = [&params](const QString& column, const QString& list) {
                QStringList marks;
                for (const QString& v : list.split(u',', Qt::SkipEmptyParts)) {
                    params << v.trimmed();
                    marks << QStringLiteral("?");
                }
                return marks.isEmpty() ? QStringLiteral("1 = 0") : column + QStringLiteral(" IN (") + marks.join(u',') + u')';
            };
            // Request numbers are built before doctors because the SQL places their condition
            // first, and the params list has to follow that order.
            const QString refs = inList(QStringLiteral("x.RequestNum"), a.text(3));
            const QString docs = inList(QStringLiteral("x.DoctorID"), a.text(1));
            return c.query(
                QStringLiteral("SELECT x.ItemID AS Code, TRIM(COALESCE(m.ItemName, x.ItemID) || ' ' || COALESCE(m.ItemDesc, '')) AS \"Item Description\", "
                               "TRIM(COALESCE(x.DosageID, '') || ' ' || COALESCE(x.Frequency, '')) AS Dosage, "
                               "COALESCE(x.Quantity, 0) AS Quantity, TRIM(COALESCE(d.LastName, '') || ', ' || COALESCE(d.FirstName, '')) AS Doctor, "
                               "x.RequestNum AS RequestNum, x.DoctorID AS DoctorID, x.RequestDate AS RequestDate, "
                               "COALESCE(x.Remarks, '') AS Remarks, x.IDNum AS IDNum, x.HospNum AS HospNum, "
                               "COALESCE(x.StationID, '') AS StationID, COALESCE(x.RecordStatus, '') AS RecordStatus, "
                               "COALESCE(x.QtyDispensed, 0) AS QtyDispensed "
                               "FROM STATION..tbNurseCommunicationFile x LEFT JOIN tbInvMaster m ON m.ItemID = x.ItemID "
                               "LEFT JOIN BUILD_FILE..tbCoDoctor d ON d.DoctorID = x.DoctorID "
                               "WHERE x.IDNum = ? AND x.RevenueID = 'PH' AND ") +
                    refs + QStringLiteral(" AND ") + docs + QStringLiteral(" ORDER BY x.LineID"),
                params);
        });
}

}  // namespace rv::database::procedures
