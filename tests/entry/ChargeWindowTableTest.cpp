// Every charge window on the frame, from its description: opened on the demo hospital with its party found
// and two lines entered, a save failing at the second line's posted row leaves nothing written; the next
// Print & Save posts both lines under one number (stock-card rows with what the window's stock-card profile
// says), and the slip is read back from its PDF. Each window's own rules are tested in its own file.
#include "OutPatientFixture.h"
#include "PdfFolderFault.h"
#include "RealKeys.h"
#include "printing/PdfPrinting.h"
#include "cash/CashWindows.h"
#include "cash/frmCashEntry.h"
#include "cash/CreditAdviceWindows.h"
#include "cash/frmCashReplace.h"
#include "cash/frmPostedOR.h"
#include "cash/frmReturnCash.h"
#include "platform/report/ReportViewer.h"
#include "cash/frmEntryCash.h"
#include <QLabel>
#include "components/libAdmissionList.h"
#include "entry/frmEmployee.h"
#include "entry/frmEntry.h"
#include "entry/frmEntryMarkup.h"
#include "entry/frmUDEntry.h"
#include "platform/db/PasswordVerifier.h"
#include <QComboBox>
#include <QRadioButton>
#include <QToolButton>
#include <map>
#include <optional>

using namespace rv;

namespace {

class ChargeWindowTable;

struct WindowRow {
    const char* name;
    const char* client;
    // Opens the window with its party found and the lines of items 10001 (4 units) and 10002 entered.
    std::function<std::unique_ptr<ChargeWindow>(ChargeWindowTable&)> open;
    const char* slipShows;  // the party as the slip names it (a replacement receipt names the receipt)
    const char* pdf;        // the slip's PDF; %1 stands for the document's number
    // Where the document's rows land (the stock card unless the window posts its own document) and the
    // column that carries its number. Only stock-card rows follow the window's stock-card profile.
    const char* table = "INVENTORY..tbInvStockCard";
    const char* numberColumn = "RefNum";
    const char* fixture = "";
    // The rows the save writes, and the units of 10001 that leave the pharmacy (a replacement takes back
    // what the receipt sold, a credit advice takes units back).
    int rowsWritten = 2;
    double outOf10001 = 4;
    // The document's number once saved (none: the charge slip the frame keeps).
    std::function<QString(ChargeWindow&)> number = {};
    // Answers what the print opens (a report window to print from).
    std::function<void(ChargeWindowTable&)> beforePrint = {};
    // What the box that tells the failure begins with: the document the window writes.
    const char* failureTold = "The charge slip of ";
};

void PrintTo(const WindowRow& row, std::ostream* os) { *os << row.name; }

// Paid receipts: paracetamol 4 x 3.25 and amoxicillin 2 x 11.50, sold to DELA CRUZ, JUAN (PH00000007, to
// replace); paracetamol 5 and amoxicillin 2 (PH00000101, to credit).
const char* const kReceipt =
    "INSERT INTO tbInvStockCard (SummaryCode, HospNum, IdNum, ItemID, RefNum, Quantity, Amount, RevenueID, PostOrReturn, "
    "ClinicID, LocationID, CashName, RequestByID) VALUES "
    "('PH', 'CASH', 'CASH', '10001', 'PH00000007', 4, 13, 'PH', 1, '*', '20', 'DELA CRUZ, JUAN', 'D001'), "
    "('PH', 'CASH', 'CASH', '10002', 'PH00000007', 2, 23, 'PH', 1, '*', '20', 'DELA CRUZ, JUAN', 'D001');\n";
const char* const kCreditedReceipt =
    "INSERT INTO tbInvStockCard (RefNum, IdNum, HospNum, ItemID, Quantity, Amount, Discount, PostOrReturn, RevenueID, SummaryCode, "
    "CashName, TransDate, LocationID, UserID, InOut, ClinicID) VALUES "
    "('PH00000101', 'CASH', 'CASH', '10001', 5, 16.25, 0, 1, 'PH', 'PH', 'DELA CRUZ, JUAN', '2026-12-13 08:00:00', '20', '1001', 'O', '*'), "
    "('PH00000101', 'CASH', 'CASH', '10002', 2, 23.00, 0, 1, 'PH', 'PH', 'DELA CRUZ, JUAN', '2026-12-13 08:00:00', '20', '1001', 'O', '*');";

class ChargeWindowTable : public OutPatientFixture, public ::testing::WithParamInterface<WindowRow> {
public:
    // The row's hospital, with every window the table opens registered.
    void startRow(const WindowRow& row) {
        registerCashWindows();
        registerCreditAdviceWindows();
        start(QString::fromLatin1(row.client), QString::fromLatin1(row.fixture));
        mdlMain.gAdmissionList = component<libAdmissionList::PatientList>();
        mdlMain.gCanUnitDose = true;
    }
    using OutPatientFixture::addRow;
    using OutPatientFixture::box;
    using OutPatientFixture::messages;
    using OutPatientFixture::modals;
    using OutPatientFixture::type;

    using OutPatientFixture::opened;
    // The cash windows: item and quantity only.
    template <class W>
    void addCashRow(W& w, int row, const char* item, const char* qty) {
        ASSERT_TRUE(type(w, row, W::colCode, QString::fromLatin1(item))) << messages->texts().join(u'|').toStdString();
        ASSERT_TRUE(type(w, row, W::colQty, QString::fromLatin1(qty))) << messages->texts().join(u'|').toStdString();
    }
    template <class W>
    std::unique_ptr<ChargeWindow> inPatient(const char* markUp) {
        auto w = opened<W>();
        // The pharmacist's road: the number typed and Enter.
        box(*w, "txtFind")->setText(QStringLiteral("2026000101"));
        QTest::keyClick(box(*w, "txtFind"), Qt::Key_Return);
        if (markUp) box(*w, "txtMarkUp")->setText(QString::fromLatin1(markUp));
        addRow(*w, 1, QStringLiteral("10001"), QStringLiteral("OD"), QStringLiteral("4"));
        addRow(*w, 2, QStringLiteral("10002"), QStringLiteral("BID"), QStringLiteral("2"));
        return w;
    }
    template <class W>
    std::unique_ptr<ChargeWindow> outPatient(const char* markUp) {
        auto w = opened<W>();
        QLineEdit* visit = box(*w, std::is_same_v<W, frmEntryOP> ? "txtIDNum" : "txtHospNum");
        visit->setText(QStringLiteral("500003B"));
        QTest::keyClick(visit, Qt::Key_Return);
        if (markUp) box(*w, "txtMarkUp")->setText(QString::fromLatin1(markUp));
        addRow(*w, 1, QStringLiteral("10001"), QStringLiteral("OD"), QStringLiteral("4"));
        addRow(*w, 2, QStringLiteral("10002"), QStringLiteral("BID"), QStringLiteral("2"));
        return w;
    }

    // A credit advice's line: the receipt's line of the item picked, then its quantity.
    void creditLine(frmReturnCash& w, int row, const char* code, const char* qty) {
        modals->nextAs<frmPostedOR>([code](frmPostedOR& p) {
            FlexGrid& g = *p.grid();
            for (int r = 1; r < g.Rows(); ++r)
                if (g.TextMatrix(r, frmPostedOR::colCode) == QLatin1String(code)) g.setRow(r);
            p.cmdSelect_Click();
            return int(QDialog::Accepted);
        });
        ASSERT_TRUE(type(w, row, frmReturnCash::colCode, QString())) << code << messages->texts().join(u'|').toStdString();
        ASSERT_TRUE(type(w, row, frmReturnCash::colQty, QString::fromLatin1(qty))) << messages->texts().join(u'|').toStdString();
    }

    // The rows of every table a document of these windows writes, and its user-log lines.
    QList<int> written() {
        QList<int> n;
        for (const char* t : {"INVENTORY..tbInvStockCard", "BILLING..tbCashAssessment", "BILLING..tbCashCreditAdvise", "tbPharmaChargePrint",
                              "tbPharmaCashPrint"})
            n << count(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(t));
        return n << count(QStringLiteral("SELECT COUNT(*) FROM tbInvUserLog WHERE LogText LIKE 'Saved%'"));
    }
    double onHand(const char* item) {
        return conn().scalar(QStringLiteral("SELECT OnHand FROM tbInvent WHERE ItemID = ? AND LocationID = '20'"), {QString::fromLatin1(item)})
            .toDouble();
    }
    void savedButNotPrinted(rvtest::PdfFolderFault::Kind kind, const char* cause);
    static int lineOf(const ChargeWindow& w, const char* item) {
        for (int r = 1; r <= w.entry().lineCount(); ++r)
            if (w.entry().line(r).itemId == QLatin1String(item)) return r;
        return 0;
    }
};

const WindowRow kWindows[] = {
    {"InPatient", "SIRH", [](ChargeWindowTable& t) { return t.inPatient<frmEntry>(nullptr); }, "DELA PAZ, ROSARIO M", "ChargeSlip_%1"},
    {"InPatientCompanyMedicines", "SIRH", [](ChargeWindowTable& t) { return t.inPatient<frmEntryMarkup>("10"); }, "DELA PAZ, ROSARIO M",
     "ChargeSlip_%1"},
    {"OutPatient", "SIRH", [](ChargeWindowTable& t) { return t.outPatient<frmEntryOP>(nullptr); }, "AQUINO, TERESA G", "ChargeSlip_%1"},
    {"OutPatientCompanyMedicines", "SIRH", [](ChargeWindowTable& t) { return t.outPatient<frmEntryOPMarkUp>("10"); }, "AQUINO, TERESA G",
     "ChargeSlip_%1"},
    // The unit-dose window opens on the patient's oral orders: 10001 (4 units) and 10002.
    {"UnitDose", "KELSY",
     [](ChargeWindowTable&) -> std::unique_ptr<ChargeWindow> {
         auto w = std::make_unique<frmUDEntry>();
         w->PatientID = QStringLiteral("2026000101");
         w->Form_Load();
         w->show();
         return w;
     },
     "DELA PAZ, ROSARIO M", "ChargeSlip_%1"},
    {"Employee", "SIRH",
     [](ChargeWindowTable& t) -> std::unique_ptr<ChargeWindow> {
         auto w = t.opened<frmEmployee>();
         t.messages->answer(vbNo);  // not a fringe benefit
         t.box(*w, "txtIDNum")->setText(QStringLiteral("500020B"));
         w->cmdHospNum_Click();
         t.addRow(*w, 1, QStringLiteral("10001"), QStringLiteral("BID"), QStringLiteral("4"));
         t.addRow(*w, 2, QStringLiteral("10002"), QStringLiteral("BID"), QStringLiteral("2"));
         return w;
     },
     "REYES", "EmployeeSlip_%1"},
    {"CashSale", "SIRH",
     [](ChargeWindowTable& t) -> std::unique_ptr<ChargeWindow> {
         auto w = t.opened<frmEntryCash>();
         w->findChild<QLabel*>(QStringLiteral("lblPatInfo_0"))->setText(QStringLiteral("SANTOS, LORNA"));
         t.addCashRow(*w, 1, "10001", "4");
         t.addCashRow(*w, 2, "10002", "2");
         t.box(*w, "txtCash")->setText(QStringLiteral("1000"));
         w->txtCash_KeyPress();
         return w;
     },
     "SANTOS, LORNA", "ORPrint_%1", "INVENTORY..tbInvStockCard", "RefNum", "", 2, 4, {}, {}, "The sale of SANTOS, LORNA"},
    {"CashAssessment", "SIRH",
     [](ChargeWindowTable& t) -> std::unique_ptr<ChargeWindow> {
         auto w = t.opened<frmCashEntry>();
         t.box(*w, "txtPatName")->setText(QStringLiteral("SANTOS, LOLITA"));
         t.addCashRow(*w, 1, "10001", "4");
         t.addCashRow(*w, 2, "10002", "2");
         return w;
     },
     "SANTOS, LOLITA", "AssessSlip_%1", "BILLING..tbCashAssessment", "RefNum", "", 2, 0, {}, {}, "The assessment of SANTOS, LOLITA"},
    // The receipt's two lines go back into stock and the new items leave under the receipt's number.
    {"CashReplacement", "SIRH",
     [](ChargeWindowTable& t) -> std::unique_ptr<ChargeWindow> {
         auto w = t.opened<frmCashReplace>();
         t.box(*w, "txtORNumber")->setText(QStringLiteral("PH00000007"));
         Q_EMIT t.box(*w, "txtORNumber")->returnPressed();
         t.addCashRow(*w, 1, "10001", "4");
         t.addCashRow(*w, 2, "10002", "1");
         return w;
     },
     "OR# PH00000007", "ReplacementOR_%1", "INVENTORY..tbInvStockCard", "RefNum", kReceipt, 4, 0, {}, {}, "The replacement of OR# PH00000007"},
    // A return: two lines of the receipt come back into stock under one advice, its slip printed at the save.
    {"CreditAdvice", "SIRH",
     [](ChargeWindowTable& t) -> std::unique_ptr<ChargeWindow> {
         auto w = t.opened<frmReturnCash>();
         t.box(*w, "txtORNumber")->setText(QStringLiteral("PH00000101"));
         w->cmdORNumber_Click();
         t.creditLine(*w, 1, "10001", "4");
         t.creditLine(*w, 2, "10002", "1");
         return w;
     },
     "DELA CRUZ, JUAN", "CashCreditAdvice_%1", "BILLING..tbCashCreditAdvise", "AdviseNo", kCreditedReceipt, 2, -4,
     [](ChargeWindow& w) { return dynamic_cast<frmReturnCash&>(w).lastAdvice(); },
     {}, "The credit advice of OR# PH00000101"},
};

}  // namespace

TEST_P(ChargeWindowTable, AFailingSaveLeavesNothingThenPrintAndSavePostsByTheProfileAndPrintsTheSlip) {
    const WindowRow& row = GetParam();
    startRow(row);
    messages->clear();
    std::unique_ptr<ChargeWindow> w = row.open(*this);
    ASSERT_TRUE(w);
    ASSERT_GT(lineOf(*w, "10001"), 0) << messages->texts().join(u'|').toStdString();
    ASSERT_GT(lineOf(*w, "10002"), 0) << messages->texts().join(u'|').toStdString();

    const QStringList where = QString::fromLatin1(row.table).split(QStringLiteral(".."));
    const QString &schema = where[0], &table = where[1];
    const bool stockCard = table == QLatin1String("tbInvStockCard");
    const QString key = stockCard ? QStringLiteral("SequenceNumber") : QStringLiteral("LineID");
    const int lastKey = count(QStringLiteral("SELECT COALESCE(MAX(%1), 0) FROM %2").arg(key, QString::fromLatin1(row.table)));
    auto numberOf = [&](ChargeWindow& w) { return row.number ? row.number(w) : w.lastSlip(); };
    const QList<int> before = written();
    const double onHand1 = onHand("10001"), onHand2 = onHand("10002");

    // The second line's row cannot be written: nothing of the document stays, the lines stay for another try.
    rvtest::failInserts(conn(), schema, table, QStringLiteral("disk full"), QStringLiteral("10002"));
    messages->clear();
    w->cmdPrintSave_Click();
    EXPECT_EQ(endRequests, 0);
    // Told once, in words, naming the document: neither the database's text nor a code location.
    const std::vector<MsgBoxCall> boxes = messages->boxes();
    ASSERT_EQ(boxes.size(), 1u) << messages->texts().join(u'|').toStdString();
    const QString told = boxes.back().text;
    EXPECT_NE(boxes.back().title, QStringLiteral("Application Error")) << told.toStdString();
    EXPECT_TRUE(told.startsWith(QString::fromLatin1(row.failureTold))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral(" could not be saved: the database did not accept it. Nothing was saved; the lines are kept"))) << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("prjRivanta"))) << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("disk full"))) << told.toStdString();
    EXPECT_TRUE(numberOf(*w).isEmpty());
    EXPECT_EQ(written(), before);
    EXPECT_EQ(onHand("10001"), onHand1);
    EXPECT_EQ(onHand("10002"), onHand2);
    EXPECT_GT(lineOf(*w, "10002"), 0);
    rvtest::stopFailingInserts(conn(), schema, table);

    const ChargeParty party = w->party();
    messages->clear();
    if (row.beforePrint) row.beforePrint(*this);
    w->cmdPrintSave_Click();
    const QString number = numberOf(*w);
    ASSERT_FALSE(number.isEmpty()) << messages->texts().join(u'|').toStdString();
    // The rows this save wrote; its lines (a positive amount) carry their quantities.
    const QString mine = QStringLiteral("FROM %1 WHERE %2 = ? AND %3 > ?").arg(QString::fromLatin1(row.table), QString::fromLatin1(row.numberColumn), key);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) ") + mine, {number, lastKey}), row.rowsWritten);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) ") + mine + QStringLiteral(" AND Amount > 0"), {number, lastKey}), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT Quantity ") + mine + QStringLiteral(" AND Amount > 0 AND ItemID = '10001'"), {number, lastKey}), 4);
    EXPECT_EQ(onHand("10001"), onHand1 - row.outOf10001);
    if (stockCard) {
        // Each posted row carries what the window's stock-card profile says.
        const StockCardProfile& p = w->description().stockCard;
        const db::Recordset rs = conn().query(
            QStringLiteral("SELECT InOut, SummaryCode, RevenueID, ItemType, COALESCE(ClinicID, '') AS Clinic, Communication, PostOrReturn, "
                           "RoomID, COALESCE(AcctNum, '') AS Account ") + mine + QStringLiteral(" AND Amount > 0 ORDER BY ItemID"),
            {number, lastKey});
        ASSERT_EQ(rs.RecordCount(), 2);
        for (int i = 0; i < rs.RecordCount(); ++i) {
            SCOPED_TRACE(i);
            const QStringList got{rs.at(i, QStringLiteral("InOut")).toString(), rs.at(i, QStringLiteral("SummaryCode")).toString(),
                                  rs.at(i, QStringLiteral("RevenueID")).toString(), rs.at(i, QStringLiteral("ItemType")).toString(),
                                  rs.at(i, QStringLiteral("Clinic")).toString(), rs.at(i, QStringLiteral("Communication")).toString(),
                                  rs.at(i, QStringLiteral("PostOrReturn")).toString(), rs.at(i, QStringLiteral("RoomID")).toString()};
            EXPECT_EQ(got, (QStringList{p.inOut, p.summaryCode, p.revenueId, p.itemType, p.clinicId, QString::number(p.communication),
                                        QString::number(p.postOrReturn), p.room.isEmpty() ? party.roomId : p.room}));
            if (p.accountOnCard) {
                EXPECT_EQ(rs.at(i, QStringLiteral("Account")).toString(), party.accountNumber);
            }
        }
    }
    const QString text = rvtest::pdfText(rvtest::pdfPath(QString::fromLatin1(row.pdf).replace(QStringLiteral("%1"), number)));
    EXPECT_TRUE(text.contains(QString::fromLatin1(row.slipShows))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("PARACETAMOL"))) << text.toStdString();
}

// What the one message of a saved document whose PDF failed names: its kind and where it is printed again.
const std::map<std::string, std::pair<const char*, const char*>> kPrintedAs = {
    {"InPatient", {"Charge slip", "Others > List of Medicines Posted > In-Patient"}},
    {"InPatientCompanyMedicines", {"Charge slip", "Others > List of Medicines Posted > In-Patient"}},
    {"OutPatient", {"Charge slip", "Others > List of Medicines Posted > Out-Patient"}},
    {"OutPatientCompanyMedicines", {"Charge slip", "Others > List of Medicines Posted > Out-Patient"}},
    {"UnitDose", {"Charge slip", "Others > List of Medicines Posted > In-Patient"}},
    {"Employee", {"Charge slip", "Others > List of Medicines Posted > Out-Patient"}},
    {"CashSale", {"Cash sale", "Others > List of Medicines Posted > Cash"}},
    {"CashAssessment", {"Assessment", "the console's list of unpaid assessments (right click, Reprint Assessment)"}},
    {"CashReplacement", {"The replacement of receipt", "Others > List of Medicines Posted > Cash"}},
    {"CreditAdvice", {"Credit advice", "Others > Post Returned Medicines > Reprint Credit Advise"}},
};

// The document is saved, and its PDF cannot be written: a full disk under the PDF folder, or a folder that
// cannot be written. One message says that the document was saved under its number, why its PDF was not
// written (the folder and the cause) and where to print it again; no file is left, not even an empty one;
// the rows are written once, nothing is told as "saved as", and nothing ends the program.
void ChargeWindowTable::savedButNotPrinted(rvtest::PdfFolderFault::Kind kind, const char* cause) {
    const WindowRow& row = GetParam();
    startRow(row);
    messages->clear();
    std::unique_ptr<ChargeWindow> w = row.open(*this);
    ASSERT_TRUE(w);
    ASSERT_GT(lineOf(*w, "10002"), 0) << messages->texts().join(u'|').toStdString();
    rvtest::PdfFolderFault fault(PdfFolder(), kind);
    if (!fault.possible()) GTEST_SKIP() << fault.why.toStdString();
    const QString key = QString::fromLatin1(row.table).endsWith(QLatin1String("tbInvStockCard")) ? QStringLiteral("SequenceNumber")
                                                                                                    : QStringLiteral("LineID");
    const int lastKey = count(QStringLiteral("SELECT COALESCE(MAX(%1), 0) FROM %2").arg(key, QString::fromLatin1(row.table)));
    messages->clear();
    if (row.beforePrint) row.beforePrint(*this);
    w->cmdPrintSave_Click();
    const QString number = row.number ? row.number(*w) : w->lastSlip();
    ASSERT_FALSE(number.isEmpty()) << messages->texts().join(u'|').toStdString();
    // The document stays saved, once.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ? AND %3 > ?")
                        .arg(QString::fromLatin1(row.table), QString::fromLatin1(row.numberColumn), key),
                    {number, lastKey}),
              row.rowsWritten);
    EXPECT_EQ(endRequests, 0);
    const auto& [what, road] = kPrintedAs.at(row.name);
    const QString folder = QDir::toNativeSeparators(PdfFolder());
    const QString told = QStringLiteral("%1 %2 was saved, but its PDF was not written: %3. To print it again, use %4.")
                             .arg(QString::fromLatin1(what), number, QString::fromLatin1(cause).arg(folder), QString::fromLatin1(road));
    // That one message, and nothing after it that says the save went well or that it printed.
    EXPECT_EQ(messages->texts(), QStringList{told});
    for (const MsgBoxCall& b : messages->boxes()) EXPECT_NE(b.title, QStringLiteral("Application Error")) << b.text.toStdString();
    EXPECT_EQ(fault.leftovers(), QStringList());
    // The user log, whose save line names the command that was run, says it too.
    EXPECT_EQ(logLines(told), 1);
}

TEST_P(ChargeWindowTable, AFullDiskUnderThePdfFolderLeavesTheSaveAndSaysWhereToPrintItAgain) {
    savedButNotPrinted(rvtest::PdfFolderFault::FullDisk, "the disk that holds the folder %1 is full");
}

TEST_P(ChargeWindowTable, APdfFolderThatCannotBeWrittenLeavesTheSaveAndSaysWhereToPrintItAgain) {
    savedButNotPrinted(rvtest::PdfFolderFault::ReadOnly, "the folder %1 cannot be written");
}

// The database folder cannot be written (made read-only, or on a disk mounted read-only): the save is told
// once, naming the document and the folder in plain words (not the driver's), and nothing is written.
TEST_P(ChargeWindowTable, ADatabaseFolderThatCannotBeWrittenIsToldOnceInPlainWords) {
    SKIP_ON_SERVER();
    const WindowRow& row = GetParam();
    startRow(row);
    std::unique_ptr<ChargeWindow> w = row.open(*this);
    ASSERT_TRUE(w);
    ASSERT_GT(lineOf(*w, "10002"), 0) << messages->texts().join(u'|').toStdString();
    const QList<int> before = written();
    {
        rvtest::ReadOnlyPath readOnly(hospital->folder());
        if (!readOnly.possible()) GTEST_SKIP() << readOnly.why.toStdString();
        messages->clear();
        if (row.beforePrint) row.beforePrint(*this);
        w->cmdPrintSave_Click();
    }
    EXPECT_EQ(endRequests, 0);
    ASSERT_EQ(messages->boxes().size(), 1u) << messages->texts().join(u'|').toStdString();
    const QString told = messages->boxes().front().text;
    EXPECT_TRUE(told.startsWith(QString::fromLatin1(row.failureTold))) << told.toStdString();
    EXPECT_TRUE(told.endsWith(QStringLiteral(" could not be saved. The database folder \"%1\" cannot be written, so nothing was "
                                             "written. Make the folder writable, then try again. The lines are kept, so you can "
                                             "save again.")
                                  .arg(QDir::toNativeSeparators(hospital->folder()))))
        << told.toStdString();
    EXPECT_EQ(written(), before);
    EXPECT_GT(lineOf(*w, "10002"), 0);
}

// The right each window's posting needs (none: the assessment, which only prices for the cashier).
const std::map<std::string, std::optional<UserRights::Right>> kPostingRights = {
    {"InPatient", UserRights::ManualPosting},   {"InPatientCompanyMedicines", UserRights::ManualPosting},
    {"OutPatient", UserRights::ManualPosting},  {"OutPatientCompanyMedicines", UserRights::ManualPosting},
    {"UnitDose", UserRights::UnitDose},         {"Employee", UserRights::ManualPosting},
    {"CashSale", UserRights::ManualPosting},    {"CashAssessment", std::nullopt},
    {"CashReplacement", UserRights::Returned},  {"CreditAdvice", UserRights::Returned},
};

// The window was opened and filled by the chief pharmacist; the aide, holding every right but the one
// the window's posting needs, takes the session over at the lock screen and saves: refused, nothing
// written, the lines kept. A window that needs no right posts for an aide holding none.
TEST_P(ChargeWindowTable, ASaveAfterATakeOverNeedsTheNewEmployeesRight) {
    const WindowRow& row = GetParam();
    startRow(row);
    std::unique_ptr<ChargeWindow> w = row.open(*this);
    ASSERT_TRUE(w);
    ASSERT_GT(lineOf(*w, "10002"), 0) << messages->texts().join(u'|').toStdString();
    const auto it = kPostingRights.find(row.name);
    ASSERT_NE(it, kPostingRights.end()) << "each window names the right its posting needs";
    const std::optional<UserRights::Right> right = it->second;
    UserRights aide;
    aide.found = true;
    aide.common.fill(right.has_value());
    if (right) aide.common[static_cast<size_t>(*right)] = false;
    // Rights are changed by an employee who may change them, logged on at this workstation (the server checks).
    ASSERT_TRUE(db::logOn(conn(), QStringLiteral("1001"), {QStringLiteral("15")}, QStringLiteral("rivanta")));
    UserRights::save(conn(), QStringLiteral("1002"), aide, mdlMain.gClientCode);

    rvtest::takeOverAtLockScreen("1002");
    ASSERT_EQ(mdlMain.gEmployeeCode, QStringLiteral("1002"));
    const QList<int> before = written();
    messages->clear();
    w->cmdSave_Click();
    if (right) {
        EXPECT_EQ(messages->texts(), QStringList{UserRights::refusalText(*right)});  // told once
        EXPECT_EQ(written(), before);
        EXPECT_GT(lineOf(*w, "10002"), 0);
    } else {
        EXPECT_NE(written(), before) << messages->texts().join(u'|').toStdString();
    }
}

// The windows that take units of a receipt back read what it still allows: once a credit advice took 4
// of the 5 units of 10001, the next advice may take 1, not 2; once a receipt's items were replaced, a
// second replacement of it is refused at the look-up.
TEST_F(ChargeWindowTable, AReceiptGivesBackOnlyWhatItStillAllows) {
    registerCashWindows();
    registerCreditAdviceWindows();
    start(QStringLiteral("SIRH"), QString::fromLatin1(kReceipt) + QString::fromLatin1(kCreditedReceipt));
    auto advise = [this](int quantity) -> std::unique_ptr<frmReturnCash> {
        auto w = opened<frmReturnCash>();
        box(*w, "txtORNumber")->setText(QStringLiteral("PH00000101"));
        w->cmdORNumber_Click();
        modals->nextAs<frmPostedOR>([](frmPostedOR& p) {
            FlexGrid& g = *p.grid();
            for (int r = g.Rows() - 1; r >= 1; --r)
                if (g.TextMatrix(r, frmPostedOR::colCode) == QLatin1String("10001") &&
                    !g.TextMatrix(r, frmPostedOR::colRefnum).startsWith(QLatin1String("CM")))
                    g.setRow(r);
            p.cmdSelect_Click();
            return int(QDialog::Accepted);
        });
        EXPECT_TRUE(type(*w, 1, frmReturnCash::colCode, QString())) << messages->texts().join(u'|').toStdString()
                                                                   << modals->shown().join(u'|').toStdString();
        messages->clear();
        if (!type(*w, 1, frmReturnCash::colQty, QString::number(quantity))) return nullptr;
        return w;
    };
    auto first = advise(4);
    ASSERT_TRUE(first);
    first->cmdSave_Click();
    ASSERT_FALSE(first->lastAdvice().isEmpty()) << messages->texts().join(u'|').toStdString();
    EXPECT_FALSE(advise(2));
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Qty returned should be less than or equal to 1")});
    auto last = advise(1);
    ASSERT_TRUE(last);
    last->cmdSave_Click();
    EXPECT_FALSE(last->lastAdvice().isEmpty()) << messages->texts().join(u'|').toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT SUM(Quantity) FROM BILLING..tbCashCreditAdvise WHERE ORNumber = 'PH00000101' AND ItemID = '10001'")),
              5);

    auto replace = [this] {
        auto w = opened<frmCashReplace>();
        box(*w, "txtORNumber")->setText(QStringLiteral("PH00000007"));
        Q_EMIT box(*w, "txtORNumber")->returnPressed();
        return w;
    };
    auto once = replace();
    addCashRow(*once, 1, "10001", "4");
    once->cmdSave_Click();
    ASSERT_TRUE(once->EntrySaved) << messages->texts().join(u'|').toStdString();
    const int rows = count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE RefNum = 'PH00000007'"));
    messages->clear();
    auto twice = replace();
    EXPECT_TRUE(messages->shown(QStringLiteral("The items of OR# PH00000007 were already replaced."))) << messages->texts().join(u'|').toStdString();
    // Whatever is typed afterwards, nothing more leaves or comes back under the receipt.
    if (type(*twice, 1, frmCashReplace::colCode, QStringLiteral("10001"))) type(*twice, 1, frmCashReplace::colQty, QStringLiteral("1"));
    twice->cmdSave_Click();
    EXPECT_FALSE(twice->EntrySaved);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE RefNum = 'PH00000007'")), rows);
}

// A line on the grid's last row posts like any other: every window whose lines are typed takes a third
// line there, and the save posts it under the document's number.
TEST_P(ChargeWindowTable, TheGridsLastLinePosts) {
    const WindowRow& row = GetParam();
    const QString name = QString::fromLatin1(row.name);
    if (name == QLatin1String("UnitDose") || name == QLatin1String("CreditAdvice") || name == QLatin1String("CashReplacement"))
        GTEST_SKIP() << "its lines come from the orders or the receipt";
    registerCashWindows();
    registerCreditAdviceWindows();
    start(QString::fromLatin1(row.client), QString::fromLatin1(row.fixture));
    conn().execute(QStringLiteral("UPDATE tbInvMaster SET ListCost = 2 WHERE ItemID = '10006'"));  // company medicines price from it
    std::unique_ptr<ChargeWindow> w = row.open(*this);
    ASSERT_TRUE(w);
    const int last = w->entry().lineCount();
    ASSERT_TRUE(type(*w, last, w->description().col.code, QStringLiteral("10006"))) << messages->texts().join(u'|').toStdString();
    if (w->description().col.dosage >= 0) { ASSERT_TRUE(type(*w, last, w->description().col.dosage, QStringLiteral("OD"))); }
    ASSERT_TRUE(type(*w, last, w->description().col.qty, QStringLiteral("3"))) << messages->texts().join(u'|').toStdString();
    if (row.beforePrint) row.beforePrint(*this);
    messages->clear();
    w->cmdPrintSave_Click();
    const QString number = row.number ? row.number(*w) : w->lastSlip();
    ASSERT_FALSE(number.isEmpty()) << messages->texts().join(u'|').toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ? AND ItemID = '10006'")
                        .arg(QString::fromLatin1(row.table), QString::fromLatin1(row.numberColumn)),
                    {number}),
              1);
}

namespace {

// A charge window of the row's kind as the console opens it, nothing looked up yet.
std::unique_ptr<ChargeWindow> freshLike(ChargeWindowTable& t, const ChargeWindow& w) {
    if (dynamic_cast<const frmEntryMarkup*>(&w)) return t.opened<frmEntryMarkup>();
    if (dynamic_cast<const frmEntry*>(&w)) return t.opened<frmEntry>();
    if (dynamic_cast<const frmEntryOP*>(&w)) return t.opened<frmEntryOP>();
    if (dynamic_cast<const frmEntryOPMarkUp*>(&w)) return t.opened<frmEntryOPMarkUp>();
    if (dynamic_cast<const frmEmployee*>(&w)) return t.opened<frmEmployee>();
    if (dynamic_cast<const frmEntryCash*>(&w)) return t.opened<frmEntryCash>();
    if (dynamic_cast<const frmCashEntry*>(&w)) return t.opened<frmCashEntry>();
    if (dynamic_cast<const frmReturnCash*>(&w)) return t.opened<frmReturnCash>();
    ADD_FAILURE() << "no fresh window of " << w.objectName().toStdString();
    return nullptr;
}

// What the pharmacist reads on a window: each grid heading with its column's width (hidden: -1), the text of
// every box and caption shown, by name, and which of the frame's line buttons can be pressed.
QStringList looks(ChargeWindow& w) {
    QStringList out;
    const FlexGrid& g = *w.grid();
    for (int c = 0; c < g.Cols(); ++c)
        out << QStringLiteral("column %1 \"%2\" %3").arg(c).arg(g.TextMatrix(0, c)).arg(g.isColumnHidden(c) ? -1 : g.columnWidth(c));
    for (QWidget* child : w.findChildren<QWidget*>()) {
        if (!child->isVisible() || child->objectName().isEmpty()) continue;
        if (auto* box = qobject_cast<QLineEdit*>(child)) out << child->objectName() + QStringLiteral(" \"") + box->text() + u'"';
        else if (auto* label = qobject_cast<QLabel*>(child)) out << child->objectName() + QStringLiteral(" \"") + label->text() + u'"';
    }
    for (const char* name : {"cmdClearRow", "cmdSave", "cmdPrintSave"}) {
        const auto* b = w.findChild<QPushButton*>(QString::fromLatin1(name));
        out << QString::fromLatin1(name) + (b && b->isEnabled() ? QStringLiteral(" enabled") : QStringLiteral(" disabled"));
    }
    return out;
}

}  // namespace

// After its save the window is cleared for the next party and looks as a freshly opened one of the same
// size: the same grid headings and column widths, the same boxes and captions, no line to cancel. The window
// was made wider than it opened, as a pharmacist may: the columns are still those the window opened with.
TEST_P(ChargeWindowTable, AWindowClearedByItsSaveLooksAsAFreshlyOpenedOne) {
    const WindowRow& row = GetParam();
    startRow(row);
    std::unique_ptr<ChargeWindow> w = row.open(*this);
    ASSERT_TRUE(w);
    const QSize size = w->size() + QSize(400, 0);
    w->resize(size);
    QApplication::processEvents();
    w->entry().moveTo(1, w->description().col.code);  // the first line chosen, as a click on it does
    messages->clear();
    if (row.beforePrint) row.beforePrint(*this);
    w->cmdPrintSave_Click();
    ASSERT_FALSE((row.number ? row.number(*w) : w->lastSlip()).isEmpty()) << messages->texts().join(u'|').toStdString();
    if (!w->isVisible()) GTEST_SKIP() << "the save closes the window";
    std::unique_ptr<ChargeWindow> fresh = freshLike(*this, *w);
    ASSERT_TRUE(fresh);
    fresh->resize(size);
    QApplication::processEvents();
    const QStringList cleared = looks(*w), opened = looks(*fresh);
    ASSERT_EQ(cleared.size(), opened.size()) << cleared.join(u'|').toStdString() << "\n" << opened.join(u'|').toStdString();
    for (qsizetype i = 0; i < cleared.size(); ++i) EXPECT_EQ(cleared[i], opened[i]);
}

// Esc never closes a charge window with typed lines unasked: from the cell editor or the grid, pressed again
// where it left the focus (a window may send the first to Exit), the lines stay unless the window's question
// was answered Yes; answered No, the window stays open with its lines.
TEST_P(ChargeWindowTable, EscLeavesTypedLinesOnlyAfterTheWindowsQuestion) {
    const WindowRow& row = GetParam();
    startRow(row);
    std::unique_ptr<ChargeWindow> w = row.open(*this);
    ASSERT_TRUE(w);
    ASSERT_GT(lineOf(*w, "10002"), 0) << messages->texts().join(u'|').toStdString();
    w->activateWindow();
    for (const char* from : {"the cell editor", "the grid"}) {
        SCOPED_TRACE(from);
        w->grid()->setFocus();
        w->entry().moveTo(1, w->description().col.qty);
        QWidget* target = QLatin1String(from) == QLatin1String("the grid") ? static_cast<QWidget*>(w->grid()) : w->entry().editor().textBox();
        messages->clear();
        for (int i = 0; i < 2; ++i) messages->answer(vbNo);
        QTest::keyClick(target, Qt::Key_Escape);
        QTest::keyClick(w->focusWidget() ? w->focusWidget() : static_cast<QWidget*>(w.get()), Qt::Key_Escape);
        EXPECT_TRUE(w->isVisible()) << messages->texts().join(u'|').toStdString();
        EXPECT_GT(lineOf(*w, "10002"), 0);
        for (const MsgBoxCall& b : messages->boxes()) EXPECT_EQ(b.buttons(), vbYesNo) << b.text.toStdString();
    }
}

// The assessment under the cashier's regular VAT rule: 100.00 with a 10% cash discount is 89.28571
// without its VAT of 10.71429, the discount 8.92857 of that, and 91.07143 to pay, which the assessment
// stores at four places.
TEST_F(ChargeWindowTable, TheAssessmentUnderTheVatRuleChargesTheAmountWithoutItsVat) {
    registerCashWindows();
    start(QStringLiteral("SIRH"), QStringLiteral("UPDATE BILLING.tbHospitalInfo SET ActivateCashierRegularVATDeduction = '1';\n"
                                                 "UPDATE tbInvent SET SellingPriceOut = 100 WHERE ItemID = '10001' AND LocationID = '20';"));
    mdlMain.gPharmaOptDiscountType = true;
    mdlMain.gInvSwitch106 = true;  // VAT of 12%
    auto w = opened<frmCashEntry>();
    box(*w, "txtPatName")->setText(QStringLiteral("SANTOS, LOLITA"));
    addCashRow(*w, 1, "10001", "1");
    w->findChild<QRadioButton*>(QStringLiteral("optManual"))->click();
    auto* others = w->findChild<QComboBox*>(QStringLiteral("cboOthers"));
    others->setCurrentIndex(others->findText(QStringLiteral("CZ-CASH DISCOUNT")));
    ASSERT_GT(others->currentIndex(), 0);
    w->cboOthers_Click();
    w->cmdComputeDisc_Click();
    EXPECT_EQ((QStringList{w->cell(1, frmCashEntry::colVAT), w->cell(1, frmCashEntry::colTaxable), w->cell(1, frmCashEntry::colDiscount),
                           w->cell(1, frmCashEntry::colAmount)}),
              (QStringList{"10.71429", "89.28571", "8.92857", "91.07143"}));
    w->cmdPrintSave_Click();
    ASSERT_FALSE(w->lastSlip().isEmpty()) << messages->texts().join(u'|').toStdString();
    // Under inventory switch 106 the cashier's line carries the gross beside its discount; the slip's total is the net.
    const db::Recordset rs = conn().query(QStringLiteral("SELECT Amount, Discount FROM BILLING..tbCashAssessment WHERE RefNum = ?"), {w->lastSlip()});
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(Currency::fromVariant(rs.at(0, QStringLiteral("Amount"))), Currency::fromString(QStringLiteral("100")));
    EXPECT_EQ(Currency::fromVariant(rs.at(0, QStringLiteral("Discount"))), Currency::fromString(QStringLiteral("8.9286")));
    EXPECT_EQ(Currency::fromVariant(conn().scalar(QStringLiteral("SELECT NetAmount FROM tbPharmaChargePrint WHERE RefNum = ?"), {w->lastSlip()})),
              Currency::fromString(QStringLiteral("91.0714")));
}

// A quantity typed over a confirmed one and never confirmed with Enter: Print & Save clicked at once commits
// it through the checks of Enter first and posts what the cell shows; a click on another control first puts
// the cell back at once, and the confirmed quantity is posted; a quantity the checks refuse is refused in the
// window's words at the save, nothing is written, and the editor keeps the focus with its text selected, so
// that the next keys correct it and the next save posts them. A quantity spun with the editor's arrow (where
// the cell has one) is typing too.
TEST_P(ChargeWindowTable, AQuantityTypedWithoutEnterIsPostedAsShownOrRefused) {
    const WindowRow& row = GetParam();
    enum class Road { SaveAtOnce, ClickElsewhereFirst, Refused, SpunUp };
    for (Road road : {Road::SaveAtOnce, Road::ClickElsewhereFirst, Road::Refused, Road::SpunUp}) {
        SCOPED_TRACE(static_cast<int>(road));
        startRow(row);
        std::unique_ptr<ChargeWindow> w = row.open(*this);
        ASSERT_TRUE(w);
        const int line = lineOf(*w, "10001");
        ASSERT_GT(line, 0) << messages->texts().join(u'|').toStdString();
        ASSERT_TRUE(rvtest::activate(*w));
        const int qty = w->description().col.qty;
        GridEditor& editor = w->entry().editor();
        rvtest::clickCell(*w->grid(), line, qty);
        ASSERT_TRUE(editor.isOpen());
        if (road == Road::SpunUp) {
            if (!editor.spinner()->isVisible()) continue;  // the window's quantity has no arrows
            rvtest::clickOn(editor.spinner()->findChild<QToolButton*>(QStringLiteral("UpDownUp")));
            ASSERT_EQ(editor.text(), QStringLiteral("5"));
        } else {
            rvtest::typeKeys(*w, road == Road::Refused ? QStringLiteral("0") : QStringLiteral("3"));
            ASSERT_EQ(editor.text(), road == Road::Refused ? QStringLiteral("0") : QStringLiteral("3"));
        }
        if (road == Road::ClickElsewhereFirst) {
            // A box of the window's own (one that only shows a value where there is one).
            QLineEdit* other = nullptr;
            for (QLineEdit* b : w->findChildren<QLineEdit*>()) {
                if (b == editor.textBox() || !b->isVisible() || !b->isEnabled() || w->grid()->isAncestorOf(b)) continue;
                if (!other || (b->isReadOnly() && !other->isReadOnly())) other = b;
            }
            // Else another line of the grid.
            if (other) rvtest::clickOn(other);
            else rvtest::clickCell(*w->grid(), line == 1 ? 2 : 1, w->description().col.code);
            // The cell is put back at once: the screen shows what will be posted.
            EXPECT_FALSE(editor.pending());
            EXPECT_EQ(w->cell(line, qty).trimmed(), QStringLiteral("4"));
        }
        const QList<int> before = written();
        const QString key = QString::fromLatin1(row.table).endsWith(QLatin1String("tbInvStockCard")) ? QStringLiteral("SequenceNumber")
                                                                                                        : QStringLiteral("LineID");
        const int lastKey = count(QStringLiteral("SELECT COALESCE(MAX(%1), 0) FROM %2").arg(key, QString::fromLatin1(row.table)));
        auto* printSave = w->findChild<QPushButton*>(QStringLiteral("cmdPrintSave"));
        messages->clear();
        if (row.beforePrint && road != Road::Refused) row.beforePrint(*this);
        ASSERT_TRUE(printSave->isEnabled());
        rvtest::clickOn(printSave);
        if (road == Road::Refused) {
            EXPECT_TRUE((row.number ? row.number(*w) : w->lastSlip()).isEmpty());
            EXPECT_EQ(written(), before);
            EXPECT_FALSE(messages->boxes().empty()) << "refused in words";
            // As after Enter's refusal: the keys go to the editor, over its text.
            EXPECT_EQ(w->focusWidget(), editor.textBox());
            EXPECT_EQ(editor.textBox()->selectedText(), QStringLiteral("0"));
            rvtest::typeKeys(*w, QStringLiteral("3"));
            messages->clear();
            if (row.beforePrint) row.beforePrint(*this);
            rvtest::clickOn(printSave);
        }
        const QString number = row.number ? row.number(*w) : w->lastSlip();
        ASSERT_FALSE(number.isEmpty()) << messages->texts().join(u'|').toStdString();
        EXPECT_EQ(count(QStringLiteral("SELECT Quantity FROM %1 WHERE %2 = ? AND %3 > ? AND Amount > 0 AND ItemID = '10001'")
                            .arg(QString::fromLatin1(row.table), QString::fromLatin1(row.numberColumn), key),
                        {number, lastKey}),
                  road == Road::ClickElsewhereFirst ? 4 : road == Road::SpunUp ? 5 : 3);
        EXPECT_EQ(endRequests, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryChargeWindow, ChargeWindowTable, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<WindowRow>& info) { return std::string(info.param.name); });
