/*
 * Tests the lists clsCashInfo builds for the pharmacy cash console against a seeded hospital whose
 * clock is fixed at half past nine, so "today" and "earlier" depend on the seeded times. Each test
 * reads lists from one clsCashInfo and checks them by column position, the way the console reads
 * them. Every load hands back the same recordset, so a reference taken from one load shows
 * whatever the latest load put in it. The tests also cover revoking an unpaid assessment, the
 * take-home and refill lists, and the Source each load sets on the AppError it throws when its
 * table is gone.
 */
#include "TestSupport.h"
#include "common/clsCashInfo.h"
#include "common/mdlMain.h"
#include "platform/AppError.h"

using namespace rv;

namespace {

// PH001 and PH003 have two lines each, so per-assessment rows and summed amounts can be told apart
// from per-line ones. SU001 is under revenue SU, not PH.
const char* kCash = R"SQL(
INSERT INTO PATIENT_DATA.tbMaster (HospNum, LastName, FirstName, MiddleName) VALUES
 ('H1', 'DELA CRUZ', 'JUAN', NULL), ('H2', 'O''NEIL', 'ANA', 'B'), ('H3', 'SANTOS', 'JO', NULL), ('H4', 'LIM', NULL, NULL);
INSERT INTO PATIENT_DATA.tbPatient (IDNum, HospNum, BillingDate, RoomID, StationID) VALUES
 ('1001', 'H1', '2026-03-09 08:00:00', 'R1', 'ST1'), ('1002', 'H2', NULL, 'R2', 'ST1');
INSERT INTO PATIENT_DATA.tbOutPatient (IDNum, HospNum) VALUES ('501B', 'H3'), ('502B', 'H4'), ('503B', 'H2');
INSERT INTO BUILD_FILE.tbCoStation (StationID, Station) VALUES ('ST1', 'NORTH WING');
INSERT INTO BUILD_FILE.tbCoDoctor (DoctorID, LastName, FirstName) VALUES ('D1', 'REYES', 'ROSA');
INSERT INTO tbInvMaster (ItemID, ItemName, ItemDesc) VALUES ('A1', 'AMOXICILLIN', '500MG'), ('B1', 'BANDAGE', NULL);
INSERT INTO BILLING.tbCashAssessment (RefNum, Name, IDNum, ItemID, RevenueID, Quantity, UnitPrice, Amount, UserID, TransDate,
  ORNumber, RecordStatus, Processed) VALUES
 ('PH001', 'O''NEIL, ANA', NULL, 'A1', 'PH', 2, 5, 10, 'E1', '2026-03-10 08:00:00', NULL, NULL, 0),
 ('PH001', 'O''NEIL, ANA', NULL, 'B1', 'PH', 1, 5, 5, 'E1', '2026-03-10 08:00:00', NULL, NULL, 0),
 ('PH002', 'SANTOS, JO', '501B', 'A1', 'PH', 1, 5, 5, 'E1', '2026-03-09 15:00:00', NULL, '', 0),
 ('PH003', 'DELA CRUZ, JUAN', '1001', 'A1', 'PH', 3, 5, 15, 'E2', '2026-03-10 07:00:00', 'OR-1', NULL, 0),
 ('PH003', 'DELA CRUZ, JUAN', '1001', 'B1', 'PH', 1, 2, 2, 'E2', '2026-03-10 07:00:00', 'OR-1', NULL, 0),
 ('PH004', 'LIM', '502B', 'A1', 'PH', 1, 5, 5, 'E2', '2026-03-10 09:00:00', 'OR-2', NULL, 1),
 ('PH005', 'LIM', NULL, 'A1', 'PH', 1, 5, 5, 'E2', '2026-03-10 09:10:00', NULL, 'R', 0),
 ('PH006', 'SANTOS, JO', '501B', 'A1', 'PH', 1, 5, 5, 'E2', '2026-03-01 09:00:00', 'OR-0', NULL, 0),
 ('SU001', 'SURCHARGE', NULL, NULL, 'SU', 1, 50, 50, 'E2', '2026-03-10 09:00:00', NULL, NULL, 0);
INSERT INTO STATION.tbNurseHomeMeds (IdNum, HospNum, ItemID, Quantity, StationID, RequestDate, RecordStatus) VALUES
 ('1001', 'H1', 'A1', 10, 'ST1', '2026-03-10 08:00:00', NULL), ('1001', 'H1', 'B1', 1, 'ST1', '2026-03-10 08:00:00', 'P'),
 ('1002', 'H2', 'A1', 5, 'ST1', '2026-03-10 08:30:00', 'P'),
 ('501B', 'H3', 'A1', 5, NULL, '2026-03-08 08:00:00', ''), ('502B', 'H4', 'A1', 5, NULL, '2026-03-10 08:00:00', 'X');
INSERT INTO STATION.tbNurseCommunicationFile (IDNum, HospNum, RevenueID, ItemID, Quantity, QtyDispensed, DoctorID, StationID,
  RequestDate, RecordStatus, isRefill) VALUES
 ('501B', 'H3', 'PH', 'A1', 30, 10, 'D1', 'OPD', '2026-03-10 08:00:00', NULL, 1),
 ('501B', 'H3', 'PH', 'B1', 5, 5, 'D1', 'OPD', '2026-03-10 08:00:00', NULL, 1),
 ('502B', 'H4', 'PH', 'A1', 30, 30, 'D1', 'OPD', '2026-03-10 08:00:00', NULL, 1),
 ('502B', 'H4', 'PH', 'B1', 30, 10, 'D1', 'OPD', '2026-03-10 08:00:00', 'X', 1),
 ('503B', 'H2', 'PH', 'A1', 30, NULL, 'D2', 'OPD', '2026-03-05 08:00:00', '', 1),
 ('1002', 'H2', 'PH', 'A1', 30, NULL, 'D1', 'ST1', '2026-03-10 08:00:00', NULL, 0);
)SQL";

class CashLists : public rvtest::FixedClockHospitalTest {
protected:
    // The fixed time falls after every row seeded on the same day, so PH002 and PH006, from
    // earlier days, land in the "earlier" options.
    CashLists() : FixedClockHospitalTest(QString::fromUtf8(kCash), QDateTime(QDate(2026, 3, 10), QTime(9, 30))) {}
    static QStringList column(const db::Recordset& rs, int col) {
        QStringList out;
        // Gathers one column of every row as text, so reference numbers can be compared as a plain
        // list in row order.
        for (int r = 0; r < rs.RecordCount(); ++r) out << rs.rows()[static_cast<size_t>(r)].at(col).toString();
        return out;
    }
    static QStringList row(const db::Recordset& rs, int r) {
        QStringList out;
        // A Null cell reads as an empty string here, which is why the expected rows use "" for an
        // absent room or status.
        for (const QVariant& v : rs.rows()[static_cast<size_t>(r)]) out << v.toString();
        return out;
    }
    // One instance per test. Its loads share one recordset, so each result must be read before the
    // next load.
    clsCashInfo info;
};

TEST_F(CashLists, AssessmentListsByKindPeriodAndSearch) {
    const struct {
        bool paid;
        int option;
        const char* search;
        QStringList refs;
    } cases[] = {
        {true, 1, "", {"PH003", "PH004"}},
        {true, 2, "", {"PH006"}},
        {true, 1, "cruz", {"PH003"}},
        {true, 1, "502b", {"PH004"}},
        {true, 3, "", {}},
        {false, 1, "", {"PH001"}},           // unpaid today; the surcharge is another revenue
        {false, 2, "", {"PH002"}},           // an empty status is no revoke
        {false, 3, "", {"PH005"}},
        {false, 4, "", {}},
        {false, 1, "o'n", {"PH001"}},
        {false, 1, "ph00", {"PH001"}},
        {false, 1, "%", {}},                 // no wildcard
        {false, 9, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.paid ? "paid " : "other ") + std::to_string(c.option) + " " + c.search);
        const QString search = QString::fromUtf8(c.search);
        // Paid lists carry the assessment number in column 7 and unpaid lists carry it in column
        // 0, so the column checked follows the kind.
        const db::Recordset& rs = c.paid ? info.LoadPharmaPaidAssessment(c.option, search) : info.LoadPharmaAssessment(c.option, search);
        EXPECT_EQ(column(rs, c.paid ? 7 : 0), c.refs);
    }

    // The columns the console reads: paid rows 0 "*" (dispensed), 1 id, 2 name, 3 room, 6 bill closed, 7 number, 8 printed id.
    const db::Recordset& paid = info.LoadPharmaPaidAssessment(1, QString());
    ASSERT_EQ(paid.RecordCount(), 2);
    const QStringList cruz = row(paid, 0), lim = row(paid, 1);
    // PH003 has Processed 0, so column 0 is empty. Its room R1 comes from the admission of 1001.
    EXPECT_EQ(cruz.mid(0, 4), (QStringList{"", "1001", "DELA CRUZ, JUAN", "R1"}));
    EXPECT_EQ(cruz.mid(6, 3), (QStringList{"Y", "PH003", "1001"}));
    // 17 is the sum of PH003's two lines, 15 + 2. The paid list gives one row per assessment, not
    // one per line.
    EXPECT_DOUBLE_EQ(paid.at(0, QStringLiteral("Amount")).toDouble(), 17);
    // PH004 has Processed 1, which shows as "*". 502B is an out-patient with no room, so column 3
    // is empty.
    EXPECT_EQ(lim.mid(0, 4), (QStringList{"*", "502B", "LIM", ""}));
    EXPECT_EQ(lim[6], QString());

    // Unpaid rows: 0 number, 1 customer; one row per assessment.
    const db::Recordset& unpaid = info.LoadPharmaAssessment(1, QString());
    ASSERT_EQ(unpaid.RecordCount(), 1);
    EXPECT_EQ(row(unpaid, 0).mid(0, 2), (QStringList{"PH001", "O'NEIL, ANA"}));
    // 15 is PH001's lines, 10 + 5. The SU001 surcharge on the same day is not added.
    EXPECT_DOUBLE_EQ(unpaid.at(0, QStringLiteral("Amount")).toDouble(), 15);
}

TEST_F(CashLists, EveryLoadHandsOutTheSameList) {
    const db::Recordset* first = &info.LoadPharmaAssessment(1, QString());
    EXPECT_EQ(first->RecordCount(), 1);
    const db::Recordset* second = &info.LoadPharmaPaidAssessment(2, QStringLiteral("nobody"));
    EXPECT_EQ(first, second);
    // All three loads return the same address, so `first` now shows the last list loaded.
    EXPECT_EQ(first->RecordCount(), 0);  // the earlier result now holds the later, empty, list
    const db::Recordset& items = info.LoadPharmaPaidAssessmentItems(QStringLiteral("PH003"));
    EXPECT_EQ(&items, first);
    EXPECT_EQ(column(items, 0), (QStringList{"A1", "B1"}));
    // The description joins ItemName and ItemDesc with a space. A Null ItemDesc leaves the name
    // alone.
    EXPECT_EQ(items.at(0, QStringLiteral("Description")).toString(), QStringLiteral("AMOXICILLIN 500MG"));
    EXPECT_EQ(items.at(1, QStringLiteral("Description")).toString(), QStringLiteral("BANDAGE"));
    EXPECT_EQ(info.LoadPharmaPaidAssessmentItems(QStringLiteral("PH001")).RecordCount(), 0);  // not paid
}

TEST_F(CashLists, RevokeOnlyAnUnpaidAssessment) {
    EXPECT_TRUE(info.Revoke_Assessment(QStringLiteral("PH001")));
    EXPECT_EQ(messages->texts(), QStringList{"Request has been revoked."});
    EXPECT_EQ(messages->boxes()[0].title, QStringLiteral("Message"));
    // Option 3 lists revoked assessments: PH001 now joins PH005.
    EXPECT_EQ(column(info.LoadPharmaAssessment(3, QString()), 0), (QStringList{"PH001", "PH005"}));
    EXPECT_EQ(info.LoadPharmaAssessment(1, QString()).RecordCount(), 0);

    // Paid, already revoked and unknown assessments are refused, and nothing changes.
    for (const char* ref : {"PH003", "PH001", "NOPE"}) {
        SCOPED_TRACE(ref);
        // Cleared so that each refusal is checked for exactly one message.
        messages->clear();
        EXPECT_FALSE(info.Revoke_Assessment(QString::fromLatin1(ref)));
        EXPECT_EQ(messages->texts(), QStringList{"Error in Saving. "});
        EXPECT_EQ(messages->boxes()[0].icon(), vbCritical);
    }
    // 3 is PH001's two lines plus PH005. The revoke marks every line of the assessment, and the
    // three refused calls changed no row.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM BILLING.tbCashAssessment WHERE RecordStatus = 'R'")).toInt(), 3);
}

TEST_F(CashLists, TakeHomeAndRefillLists) {
    // Take-home: pending lines only, admitted patients (1) or out-patients (3 today, 4 earlier).
    const db::Recordset& home = info.LoadPharmaPrescription(1, 1);
    ASSERT_EQ(home.RecordCount(), 1);
    // One row per patient, not per requested item, even though 1001 has two lines for the day.
    EXPECT_EQ(row(home, 0), (QStringList{"H1", "1001", "DELA CRUZ, JUAN", "R1", "NORTH WING", "ST1", "Y", ""}));
    EXPECT_EQ(info.LoadPharmaPrescription(3, 1).RecordCount(), 0);  // the only out-patient line today was cancelled
    // 501B's line has an empty status and was requested before today, so it appears under option
    // 4.
    EXPECT_EQ(column(info.LoadPharmaPrescription(4, 1), 1), QStringList{"501B"});

    // Refills: one row per out-patient and doctor; 1 open today, 2 open earlier, 3 complete.
    const db::Recordset& today = info.LoadPharmaPrescription(1, 0);
    ASSERT_EQ(today.RecordCount(), 1);
    // 501B is still open because only 10 of 30 A1 were dispensed. Column 4 is empty for an open
    // refill, and 1002's request has isRefill 0, so it is left out.
    EXPECT_EQ(row(today, 0), (QStringList{"501B", "SANTOS, JO", "D1", "REYES, ROSA", "", "OPD"}));
    EXPECT_EQ(column(info.LoadPharmaPrescription(2, 0), 0), QStringList{"503B"});
    const db::Recordset& done = info.LoadPharmaPrescription(3, 0);
    // 502B counts as complete and shows "C": its A1 line is fully dispensed and its other line
    // carries status X.
    EXPECT_EQ(column(done, 0), QStringList{"502B"});
    EXPECT_EQ(column(done, 4), QStringList{"C"});

    // The console's own call adds a search text.
    auto& c = conn();
    // The search text filters the complete list: "lim" finds 502B, while "santos" finds nothing
    // because 501B is not complete.
    EXPECT_EQ(c.call(QStringLiteral("Pharma_PrescriptionList"), {3, QStringLiteral("0"), QStringLiteral("lim")}).RecordCount(), 1);
    EXPECT_EQ(c.call(QStringLiteral("Pharma_PrescriptionList"), {3, QStringLiteral("0"), QStringLiteral("santos")}).RecordCount(), 0);
}

TEST_F(CashLists, LoadErrorsCarryTheirSources) {
    conn().execute(QStringLiteral("DROP TABLE BILLING.tbCashAssessment"));
    const struct {
        std::function<void()> load;
        const char* source;
    } cases[] = {
        {[&] { info.LoadPharmaPaidAssessment(1, QString()); }, "LoadPharmaPaidAssessment"},
        {[&] { info.LoadPharmaPaidAssessmentItems(QStringLiteral("PH003")); }, "LoadPharmaPaidAssessmentItems"},
        {[&] { info.LoadPharmaAssessment(1, QStringLiteral("x")); }, "LoadPharmaAssessment"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        try {
            c.load();
            ADD_FAILURE() << "no error";
        } catch (const AppError& e) {
            // Each of these loads names only its own method as the Source.
            EXPECT_EQ(e.Source, QString::fromLatin1(c.source));
        }
    }
    conn().execute(QStringLiteral("DROP TABLE STATION.tbNurseHomeMeds"));
    try {
        info.LoadPharmaPrescription(1, 1);
        ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
        // LoadPharmaPrescription reports a Source qualified by project and class, and sets Number
        // to kReRaiseNumber.
        EXPECT_EQ(e.Source, QStringLiteral("prjRivanta.clsCashInfo.LoadPharmaPrescription"));
        EXPECT_EQ(e.Number, kReRaiseNumber);
    }
}

}  // namespace
