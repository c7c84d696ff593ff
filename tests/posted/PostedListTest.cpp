#include "ChargeWindowFixture.h"
#include "components/libOPD.h"
#include "entrykit/frmChargeSlipCopies.h"
#include "platform/Settings.h"
#include "platform/Vb.h"
#include "printing/PdfPrinting.h"
#include "printing/PrinterObject.h"
#include "printing/ReportSetup.h"
#include "printing/frmView.h"
#include "requests/frmCommEntry.h"
#include "posted/PostedList.h"
#include "posted/PostedWindows.h"
#include "posted/SlipReprints.h"
#include <QRegularExpression>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

using namespace rv;

namespace {

using rvtest::pdfPath;
using rvtest::pdfText;

// Lines of a patient of the test's own: an admission and an out-patient visit with issues, returns and
// adjustments, two items of which one carries the senior-citizen discount, and paid and unpaid cash sales.
const QString kPatients = QStringLiteral(R"SQL(
INSERT INTO PATIENT_DATA..tbMaster (HospNum, LastName, FirstName, MiddleName, Sex, BirthDate, SeniorCitizenID, SCBookletNumber)
VALUES ('HT-1', 'REYES', 'TOMAS', 'B', 'M', '1940-02-02', 'SC-77', 'BK-9');
INSERT INTO PATIENT_DATA..tbPatient (IDNum, HospNum, RoomID, StationID, DoctorID, PharmaSeniorDiscounted)
VALUES ('2026009001', 'HT-1', '201', '01', 'D001', 0);
INSERT INTO PATIENT_DATA..tbOutPatient (IDNum, HospNum, DoctorID) VALUES ('900001B', 'HT-1', 'D002');
INSERT INTO tbInvStockCard (SummaryCode, HospNum, IdNum, ItemID, TransDate, RefNum, Quantity, Amount, UserID, PostOrReturn, CreditMemoNum, Sequence)
VALUES ('PH', 'HT-1', '2026009001', '10001', '2026-12-01 08:00:00', 'T-SLIP1', 10, 1000, '1001', 1, '', 'WS-OTHER'),
       ('PH', 'HT-1', '2026009001', '10003', '2026-12-01 08:00:00', 'T-SLIP1', 1, 300, '1001', 1, '', 'WS-OTHER'),
       ('PC', 'HT-1', '2026009001', '10001', '2026-12-02 08:00:00', 'T-SLIP1', -1, 100, '1001', 2, 'T-CM1', 'WS-OTHER'),
       (NULL, 'HT-1', '2026009001', '10003', '2026-12-03 08:00:00', 'T-SLIP1', 1, 200, '1001', 3, 'T-AS1', 'WS-OTHER'),
       ('PH', 'HT-1', '900001B', '10001', '2026-12-04 08:00:00', 'T-SLIP2', 10, 1000, '1002', 1, '', 'WS-OTHER'),
       (NULL, 'HT-1', '900001B', '10001', '2026-12-05 08:00:00', 'T-SLIP2', 2, 200, '1002', 3, 'T-AS2', 'WS-OTHER'),
       ('PC', 'HT-1', '900001B', '10001', '2026-12-06 08:00:00', 'T-SLIP2', 1, 50, '1002', 2, 'T-CM2', 'WS-OTHER');
INSERT INTO BILLING..tbCashAssessment (RefNum, Name, ItemID, RevenueID, Quantity, Amount, Discount, UserID, IDNum, UnitPrice, DiscountName, TransDate, ORNumber)
VALUES ('T-PH1', 'REYES, TOMAS B', '10001', 'PH', 4, 1000, 200, '1002', '2026009001', 250, 'CF10', '2026-12-07 08:00:00', 'OR-1'),
       ('T-PH1', 'REYES, TOMAS B', '10003', 'PH', 1, 50, 0, '1002', '2026009001', 50, '', '2026-12-07 08:00:00', 'OR-1'),
       ('T-PH2', 'REYES, TOMAS B', '10001', 'PH', 1, 99, 0, '1002', '2026009001', 99, '', '2026-12-08 08:00:00', NULL),
       ('T-PH3', 'SOMEONE ELSE', '10001', 'PH', 1, 77, 0, '1002', '2026009001', 77, '', '2026-12-08 08:00:00', 'OR-3'),
       ('T-LB1', 'REYES, TOMAS B', '10001', 'LB', 1, 66, 0, '1002', '2026009001', 66, '', '2026-12-08 08:00:00', 'OR-4');
)SQL");

class PostedListTest : public ChargeWindowTest {
protected:
    void TearDown() override {
        mdlMain.gSeniorCitizenDiscount = 0;
        ChargeWindowTest::TearDown();
    }
    void start(const QString& client = QStringLiteral("SIRH")) {
        open(client, kPatients);
        registerPostedWindows();
        mdlMain.gLocationID = QStringLiteral("20");
        useDrugLookUps();
        mdlMain.gOPDPatient = component<libOPD::OPDPatient>();
        useDoctorLookUps();
    }
    template <class W>
    std::unique_ptr<W> list(const QString& id) {
        auto w = std::make_unique<W>();
        w->IDNum = id;
        w->Form_Load();
        return w;
    }
    static QString label(PostedList& w, const char* name) { return w.findChild<QLabel*>(QString::fromLatin1(name))->text(); }
    static int rowOf(PostedList& w, const QString& ref) {
        for (int r = 1; r < w.grid()->Rows(); ++r)
            if (w.grid()->TextMatrix(r, PostedList::colRef).trimmed() == ref) return r;
        return -1;
    }
    void setSwitch(const char* key, bool on) {
        conn().execute(QStringLiteral("DELETE FROM tbPharmaSwitch WHERE IDKey = ?"), {QString::fromLatin1(key)});
        if (on) conn().execute(QStringLiteral("INSERT INTO tbPharmaSwitch (IDKey, KeyValue) VALUES (?, 1)"), {QString::fromLatin1(key)});
    }
    // The printed lines of a slip (from the column headings to the total) with their blanks evened out.
    static QStringList slipLines(const QString& text) {
        QStringList out;
        bool in = false;
        for (QString line : text.split(u'\n')) {
            line = line.simplified();
            if (line.startsWith(QStringLiteral("Description"))) {
                in = true;
                continue;
            }
            if (!in || line.isEmpty()) continue;
            out << line;
            if (line.startsWith(QStringLiteral("TOTAL"))) break;
        }
        return out;
    }
    // The figures of slip lines (quantities, prices, amounts, the total), each line's in order.
    static QStringList figures(const QStringList& lines) {
        QStringList out;
        for (const QString& line : lines) {
            QStringList numbers;
            for (const QString& token : line.split(u' ', Qt::SkipEmptyParts)) {
                bool ok = false;
                QString(token).remove(u',').toDouble(&ok);
                if (ok) numbers << token;
            }
            out << numbers.join(u' ');
        }
        return out;
    }
};

}  // namespace

// Each member lists its own patient's lines by its own rule and totals them its own way; lines with no
// discount billed apart (none is an employee's charge at a rate) show no discount.
TEST_F(PostedListTest, EachMemberListsAndTotalsItsPatientsLines) {
    start();
    struct Case {
        const char* name;
        std::function<std::unique_ptr<PostedList>()> open;
        QStringList refs, transactions;
        const char *posted, *returned, *adjusted, *total, *discount;
    };
    const Case cases[] = {
        {"in-patient: adjustments apart",
         [&] { return std::unique_ptr<PostedList>(list<frmListPosted>(QStringLiteral("2026009001"))); },
         {"T-SLIP1", "T-SLIP1", "T-CM1", "T-AS1"}, {"Issued", "Issued", "Returned", "Adjusted"},
         "1,300.00", "100.00", "200.00", "1,000.00", "0.00"},
        {"out-patient: adjustments lower the posted total",
         [&] { return std::unique_ptr<PostedList>(list<frmListPostedOP>(QStringLiteral("900001B"))); },
         {"T-SLIP2", "T-AS2", "T-CM2"}, {"Issued", "Adjusted", "Returned"}, "800.00", "50.00", nullptr, "750.00", "0.00"},
        {"employee: by hospital number, as the out-patient list",
         [&] {
             auto w = std::make_unique<frmListPostedEM>();
             w->HospNum = QStringLiteral(" HT-1 ");
             w->PatientName = QStringLiteral("REYES, TOMAS B");
             w->Form_Load();
             return std::unique_ptr<PostedList>(std::move(w));
         },
         {"T-SLIP1", "T-SLIP1", "T-CM1", "T-AS1", "T-SLIP2", "T-AS2", "T-CM2"}, {}, "1,900.00", "150.00", nullptr, "1,750.00", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = c.open();
        EXPECT_EQ(col(*w, PostedList::colRef), c.refs);
        if (!c.transactions.isEmpty()) {
            EXPECT_EQ(col(*w, PostedList::colTransaction), c.transactions);
        }
        EXPECT_EQ(label(*w, "lblTotalPosted"), QString::fromLatin1(c.posted));
        EXPECT_EQ(label(*w, "lblTotalReturn"), QString::fromLatin1(c.returned));
        if (c.adjusted) {
            EXPECT_EQ(label(*w, "lblAdjusted"), QString::fromLatin1(c.adjusted));
        }
        EXPECT_EQ(label(*w, "lblTotal"), QString::fromLatin1(c.total));
        EXPECT_EQ(label(*w, "lblDiscount"), QString::fromLatin1(c.discount));
    }
}

// The cash list shows only the patient's paid pharmacy sales under its name; the discounts stored on the
// sales are read whole and added back to the posted total.
TEST_F(PostedListTest, CashListShowsPaidPharmacySalesOfThePatient) {
    start();
    auto w = std::make_unique<frmListPostedCash>();
    w->Form_Load();
    EXPECT_TRUE(w->findChild<QGroupBox*>(QStringLiteral("Frame1"))->isVisibleTo(w.get()));
    w->findChild<QLineEdit*>(QStringLiteral("txtFind"))->setText(QStringLiteral("2026009001"));
    w->cmdFind_Click();
    EXPECT_EQ(col(*w, PostedList::colRef), (QStringList{QStringLiteral("T-PH1"), QStringLiteral("T-PH1")}));
    EXPECT_EQ(col(*w, 12), (QStringList{QStringLiteral("*"), QString()}));
    EXPECT_EQ(label(*w, "lblDiscount"), QStringLiteral("200.00"));
    EXPECT_EQ(label(*w, "lblTotalPosted"), QStringLiteral("1,250.00"));
    EXPECT_EQ(label(*w, "lblTotal"), QStringLiteral("1,050.00"));
    EXPECT_EQ(w->patInfo(1)->text(), QStringLiteral(" REYES, TOMAS B"));
}

// Ticking the box discounts the senior-citizen items of every line and stores the flag; clearing it
// shows the undiscounted amounts again. A find shows the stored flag without writing it.
TEST_F(PostedListTest, SeniorCitizenDiscountFollowsTheBoxAndTheStoredFlag) {
    start();
    mdlMain.gSeniorCitizenDiscount = 20;
    auto w = list<frmListPosted>(QStringLiteral("2026009001"));
    auto* box = w->findChild<QCheckBox*>(QStringLiteral("chkSenior"));
    EXPECT_EQ(box->text(), QStringLiteral("&Senior Citizen (20 %)"));
    EXPECT_FALSE(w->findChild<QLineEdit*>(QStringLiteral("txtFind"))->isEnabled());
    box->click();
    // 10001 carries the discount (1,000.00 issued, 100.00 returned); 10003 does not.
    EXPECT_EQ(col(*w, PostedList::colAmount),
              (QStringList{QStringLiteral("800.00"), QStringLiteral("300.00"), QStringLiteral("80.00"), QStringLiteral("200.00")}));
    EXPECT_EQ(label(*w, "lblDiscount"), QStringLiteral("180.00"));
    EXPECT_EQ(label(*w, "lblTotal"), QStringLiteral("820.00"));
    EXPECT_EQ(label(*w, "lblTotalPosted"), QStringLiteral("1,300.00"));
    EXPECT_EQ(count(QStringLiteral("SELECT PharmaSeniorDiscounted FROM PATIENT_DATA..tbPatient WHERE IDNum = '2026009001'")), 1);
    EXPECT_TRUE(w->findChild<QGroupBox*>(QStringLiteral("fraSC"))->isVisibleTo(w.get()));
    EXPECT_TRUE(w->findChild<QPushButton*>(QStringLiteral("cmdPrintSeniorList"))->isVisibleTo(w.get()));

    // Opened again, the stored flag ticks the box and applies the discount; the card is shown.
    auto again = list<frmListPosted>(QStringLiteral("2026009001"));
    EXPECT_TRUE(again->findChild<QCheckBox*>(QStringLiteral("chkSenior"))->isChecked());
    EXPECT_EQ(label(*again, "lblDiscount"), QStringLiteral("180.00"));
    EXPECT_EQ(again->findChild<QLineEdit*>(QStringLiteral("txtSCID"))->text(), QStringLiteral("SC-77"));
    EXPECT_EQ(again->findChild<QLineEdit*>(QStringLiteral("txtBookletNumber"))->text(), QStringLiteral("BK-9"));

    again->findChild<QCheckBox*>(QStringLiteral("chkSenior"))->click();
    EXPECT_EQ(col(*again, PostedList::colAmount),
              (QStringList{QStringLiteral("1,000.00"), QStringLiteral("300.00"), QStringLiteral("100.00"), QStringLiteral("200.00")}));
    EXPECT_EQ(label(*again, "lblDiscount"), QStringLiteral("0.00"));
    EXPECT_EQ(count(QStringLiteral("SELECT PharmaSeniorDiscounted FROM PATIENT_DATA..tbPatient WHERE IDNum = '2026009001'")), 0);
    EXPECT_FALSE(again->findChild<QGroupBox*>(QStringLiteral("fraSC"))->isVisibleTo(again.get()));
}

// The patients-med tag shows what is stored and a click stores it, creating the tag row; the S.C. ID and
// booklet number are stored as typed, an apostrophe included.
TEST_F(PostedListTest, PatientsMedTagAndSeniorCardAreStored) {
    start();
    auto w = list<frmListPosted>(QStringLiteral("2026009001"));
    auto* tag = w->findChild<QCheckBox*>(QStringLiteral("chkPatientsMed"));
    EXPECT_FALSE(tag->isChecked());
    tag->click();
    EXPECT_EQ(count(QStringLiteral("SELECT PatientsMed FROM PATIENT_DATA..tbPatient2 WHERE IdNum = '2026009001'")), 1);
    EXPECT_TRUE(list<frmListPosted>(QStringLiteral("2026009001"))->findChild<QCheckBox*>(QStringLiteral("chkPatientsMed"))->isChecked());

    w->findChild<QLineEdit*>(QStringLiteral("txtSCID"))->setText(QStringLiteral(" O'SC-1 "));
    w->findChild<QLineEdit*>(QStringLiteral("txtBookletNumber"))->setText(QStringLiteral("B-2"));
    w->cmdUpdateSC_Click();
    EXPECT_TRUE(messages->shown(QStringLiteral("SC Updated. Click ok to continue.")));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT SeniorCitizenID FROM PATIENT_DATA..tbMaster WHERE HospNum = 'HT-1'")).toString(),
              QStringLiteral("O'SC-1"));
}

// A patient found from the menu: a name opens the picker seeded with it; an unknown number is told.
TEST_F(PostedListTest, FindingFromTheMenu) {
    start();
    auto w = list<frmListPosted>(QString());
    EXPECT_EQ(w->findChild<QCheckBox*>(QStringLiteral("chkSenior"))->text(), QStringLiteral("&Senior Citizen"));
    auto* find = w->findChild<QLineEdit*>(QStringLiteral("txtFind"));
    find->setText(QStringLiteral("9999999999"));
    w->cmdFind_Click();
    EXPECT_TRUE(messages->shown(QStringLiteral("Patient not found.")));
    find->setText(QStringLiteral("REYES"));
    modals->next([](QDialog&) { return int(QDialog::Rejected); });
    w->cmdFind_Click();
    EXPECT_TRUE(find->text().isEmpty());
    EXPECT_EQ(w->grid()->Rows(), 2);
}

// Esc closes every member of the list from any of its controls, the grid and the find box included.
TEST_F(PostedListTest, EscClosesTheListFromAnyControl) {
    start();
    const struct {
        const char* name;
        std::function<std::unique_ptr<PostedList>()> open;
    } members[] = {
        {"in-patient", [&] { return std::unique_ptr<PostedList>(list<frmListPosted>(QString())); }},
        {"out-patient", [&] { return std::unique_ptr<PostedList>(list<frmListPostedOP>(QString())); }},
        {"cash", [&] { return std::unique_ptr<PostedList>(list<frmListPostedCash>(QString())); }},
        {"employee", [&] { return std::unique_ptr<PostedList>(list<frmListPostedEM>(QString())); }},
    };
    for (const auto& m : members) {
        for (const char* control : {"flexMSHList", "txtFind", "cmdClose"}) {
            SCOPED_TRACE(std::string(m.name) + " " + control);
            auto w = m.open();
            if (std::string(m.name) == "in-patient") {
                w->findChild<QLineEdit*>(QStringLiteral("txtFind"))->setText(QStringLiteral("2026009001"));
                w->cmdFind_Click();
            }
            w->show();
            QWidget* focus = w->findChild<QWidget*>(QString::fromLatin1(control));
            if (!focus->isVisible()) continue;
            w->activateWindow();
            focus->setFocus();
            QTest::keyClick(focus, Qt::Key_Escape);
            EXPECT_FALSE(w->isVisible());
            EXPECT_EQ(w->result(), int(QDialog::Rejected));
        }
    }
}

// The reprinted charge slip of a slip posted by the request window prints the same figures and the same
// total as the slip printed at posting (its names in the reprint's own order), staged once under this
// workstation, however often it is reprinted.
TEST_F(PostedListTest, ReprintedChargeSlipEqualsTheSlipPrintedAtPosting) {
    start();
    auto entry = std::make_unique<frmCommEntry>();
    entry->RequestedStationID = QStringLiteral("01");
    entry->PatientID = QStringLiteral("2026000101");
    entry->PatientInitial();
    entry->cmdPrintSave_Click();
    const QString slip = entry->patInfo(5).trimmed();
    ASSERT_FALSE(slip.isEmpty());
    entry.reset();
    const QString original = pdfText(pdfPath(QStringLiteral("ChargeSlip_") + slip));
    ASSERT_FALSE(slipLines(original).isEmpty());

    auto w = list<frmListPosted>(QStringLiteral("2026000101"));
    const int row = rowOf(*w, slip);
    ASSERT_GT(row, 0);
    w->grid()->setRow(row);
    for (int i = 0; i < 2; ++i) {
        QFile::remove(pdfPath(QStringLiteral("ChargeSlipReprint_") + slip));
        w->cmdPrint_Click();
        const QString reprint = pdfText(pdfPath(QStringLiteral("ChargeSlipReprint_") + slip));
        EXPECT_EQ(figures(slipLines(reprint)), figures(slipLines(original)));
        EXPECT_TRUE(reprint.contains(QStringLiteral("Reprint")));
    }
    const int lines = count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE RefNum = ? AND SummaryCode = 'PH'"), {slip});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbPharmaChargePrint WHERE UserID = 'WS-TEST' AND RefNum = ?"), {slip}), lines);
    EXPECT_EQ(logLines(QStringLiteral("Re-Printed List Posted Medicines under Patient : DELA PAZ, ROSARIO M")), 2);
}

// The out-patient reprint prints the visit's doctor beside "Doctor:" and the posted line's station, never the
// doctor, beside "Clinic:".
TEST_F(PostedListTest, OutPatientReprintNamesTheDoctorOnlyAsTheDoctor) {
    start();
    setSwitch("28", true);
    auto w = list<frmListPostedOP>(QStringLiteral("900001B"));
    const QString doctor = label(*w, "lblPatInfo_2").trimmed();
    ASSERT_FALSE(doctor.isEmpty());
    w->grid()->setRow(rowOf(*w, QStringLiteral("T-SLIP2")));
    w->cmdPrint_Click();
    const QString text = pdfText(pdfPath(QStringLiteral("ChargeSlipReprint_T-SLIP2")));
    const QString surname = doctor.section(u',', 0, 0).section(u' ', -1).trimmed();
    int doctorLines = 0;
    for (const QString& line : text.split(u'\n')) {
        if (line.contains(QStringLiteral("Clinic:"))) {
            EXPECT_FALSE(line.section(QStringLiteral("Clinic:"), 1).contains(surname)) << line.toStdString();
        }
        if (line.contains(QStringLiteral("Doctor:")) && line.contains(surname)) ++doctorLines;
    }
    EXPECT_EQ(doctorLines, 1) << text.toStdString();
}

// How a charge slip goes out: copies under switch 28 (client ZOT chooses them, and closing the choice
// prints nothing), the report window without it; credit memos always go out as copies.
TEST_F(PostedListTest, ReprintOutputFollowsSwitch28AndTheCopies) {
    struct Case {
        const char* name;
        const char* client;
        bool on28;
        const char* ref;
        int zotCopies;  // -1: not asked
        int copies;
        bool viewer;
    };
    const Case cases[] = {
        {"28 on: the stored count", "SIRH", true, "T-SLIP1", -1, 2, false},
        {"28 off: the report window", "SIRH", false, "T-SLIP1", -1, 0, true},
        {"ZOT chooses three", "ZOT", true, "T-SLIP1", 3, 3, false},
        {"ZOT closes the choice", "ZOT", true, "T-SLIP1", 0, 0, false},
        {"credit memo without 28: still copies", "SIRH", false, "T-CM1", -1, 2, false},
        {"ZOT closes the credit memo's choice", "ZOT", false, "T-CM1", 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(QString::fromLatin1(c.client));
        setSwitch("28", c.on28);
        SaveSetting(QStringLiteral("Pharma Module"), QStringLiteral("Settings"), QStringLiteral("ChargeSlipCopies"), 2);
        auto w = list<frmListPosted>(QStringLiteral("2026009001"));
        w->grid()->setRow(rowOf(*w, QString::fromLatin1(c.ref)));
        int printed = 0;
        setPrintSink([&](ReportObject&, const QString&, int copies) { printed += copies; });
        setInstalledPrintersSource([] { return QStringList{QStringLiteral("Slip Printer")}; });
        if (c.zotCopies >= 0)
            modals->next([&](QDialog& d) {
                auto& dlg = dynamic_cast<frmChargeSlipCopies&>(d);
                for (int i = 1; i < c.zotCopies; ++i) dlg.findChild<QSpinBox*>(QStringLiteral("UpDown"))->stepUp();
                if (c.zotCopies > 0) dlg.findChild<QPushButton*>(QStringLiteral("cmdOk"))->click();
                else dlg.reject();
                return dlg.result();
            });
        const int before = static_cast<int>(modals->shown().size());
        w->cmdPrint_Click();
        setPrintSink({});
        setInstalledPrintersSource([] { return QStringList(); });
        EXPECT_EQ(printed, c.copies);
        EXPECT_EQ(modals->shown().mid(before).contains(QStringLiteral("frmView")), c.viewer);
        EXPECT_TRUE(w->findChild<QPushButton*>(QStringLiteral("cmdPrint"))->isEnabled());
        w.reset();
        console.reset();
        clearWindows();
    }
}

// A credit memo and an adjustment slip are staged from their posted credits under this workstation
// (quantities as positive numbers, items named generic name first) and printed on their own forms.
TEST_F(PostedListTest, CreditMemoAndAdjustmentSlipReprints) {
    start();
    auto w = list<frmListPosted>(QStringLiteral("2026009001"));
    for (const auto& [ref, stem] : {std::pair{"T-CM1", "CreditMemoReprint_"}, std::pair{"T-AS1", "AdjustmentSlipReprint_"}}) {
        SCOPED_TRACE(ref);
        w->grid()->setRow(rowOf(*w, QString::fromLatin1(ref)));
        w->cmdPrint_Click();
        const db::Recordset staged = conn().query(
            QStringLiteral("SELECT Description, Quantity, Amount, ChargeSlip FROM tbPharmaCMPrint WHERE UserID = 'WS-TEST' AND RefNum = ?"),
            {QString::fromLatin1(ref)});
        ASSERT_EQ(staged.RecordCount(), 1);
        EXPECT_GT(staged.number(QStringLiteral("Quantity")), 0);
        EXPECT_EQ(staged.text(QStringLiteral("ChargeSlip")), QStringLiteral("T-SLIP1"));
        const QString text = pdfText(pdfPath(QString::fromLatin1(stem) + QString::fromLatin1(ref)));
        EXPECT_TRUE(text.contains(staged.text(QStringLiteral("Description")).left(20))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromLatin1(ref)));
        EXPECT_TRUE(text.contains(std::string_view(ref) == "T-CM1" ? QStringLiteral("CREDIT MEMO") : QStringLiteral("ADJUSTMENT SLIP")));
    }
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT Description FROM tbPharmaCMPrint WHERE RefNum = 'T-CM1'")).toString(),
              QStringLiteral("PARACETAMOL PARACETAMOL 500MG TABLET (PARACETAMOL 500MG TAB)"));
}

// Each reprint names items as its own document does: the in-patient charge slip drug name first, the
// out-patient charge slip and the credit memo generic name first.
TEST_F(PostedListTest, ReprintsNameItemsInTheirOwnOrder) {
    start();
    setSwitch("28", true);
    const QString drugFirst = QStringLiteral("PARACETAMOL 500MG TAB (PARACETAMOL 500MG TABLET) PARACETAMOL");
    const QString genericFirst = QStringLiteral("PARACETAMOL PARACETAMOL 500MG TABLET (PARACETAMOL 500MG TAB)");
    const char* const kChargeLine =
        "SELECT Description FROM tbPharmaChargePrint WHERE UserID = 'WS-TEST' AND RefNum = ? AND ItemID = '10001'";
    struct Case {
        const char* what;
        bool outPatient;
        const char* ref;
        const char* staged;  // the line of item 10001 staged for the print
        QString name;
    };
    const Case cases[] = {
        {"in-patient charge slip", false, "T-SLIP1", kChargeLine, drugFirst},
        {"out-patient charge slip", true, "T-SLIP2", kChargeLine, genericFirst},
        {"in-patient credit memo", false, "T-CM1", "SELECT Description FROM tbPharmaCMPrint WHERE UserID = 'WS-TEST' AND RefNum = ?",
         genericFirst},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<PostedList> w;
        if (c.outPatient) w = list<frmListPostedOP>(QStringLiteral("900001B"));
        else w = list<frmListPosted>(QStringLiteral("2026009001"));
        w->grid()->setRow(rowOf(*w, QString::fromLatin1(c.ref)));
        w->cmdPrint_Click();
        EXPECT_EQ(conn().scalar(QString::fromLatin1(c.staged), {QString::fromLatin1(c.ref)}).toString(), c.name);
    }
}

// Nothing to reprint is told and not logged; a line that is not exactly an issue, return or adjustment
// reprints nothing.
TEST_F(PostedListTest, NothingToReprintIsToldAndNotLogged) {
    start();
    auto w = list<frmListPosted>(QStringLiteral("2026009001"));
    const int row = rowOf(*w, QStringLiteral("T-SLIP1"));
    w->grid()->setTextMatrix(row, PostedList::colRef, QStringLiteral("NO-SUCH"));
    w->grid()->setRow(row);
    w->cmdPrint_Click();
    EXPECT_TRUE(messages->shown(QStringLiteral("No posted lines were found for NO-SUCH.")));
    w->grid()->setTextMatrix(row, PostedList::colTransaction, QStringLiteral("ISSUED"));
    messages->clear();
    w->cmdPrint_Click();
    EXPECT_TRUE(messages->texts().isEmpty());
    EXPECT_EQ(logLines(QStringLiteral("Re-Printed List Posted Medicines under Patient : REYES, TOMAS B")), 0);
    EXPECT_TRUE(QDir(PdfFolder()).entryList(QDir::Files).isEmpty());
}

// For client TORVI the remarks are asked before the first reprint only, and printed.
TEST_F(PostedListTest, TorviRemarksAreAskedOnce) {
    start(QStringLiteral("TORVI"));
    auto w = list<frmListPosted>(QStringLiteral("2026009001"));
    w->grid()->setRow(rowOf(*w, QStringLiteral("T-CM1")));
    messages->answerInput(QString());
    messages->answerInput(QStringLiteral("WRONG PATIENT"));
    w->cmdPrint_Click();
    w->cmdPrint_Click();
    EXPECT_EQ(messages->inputBoxes().size(), 2u);
    EXPECT_TRUE(pdfText(pdfPath(QStringLiteral("CreditMemoReprint_T-CM1"))).contains(QStringLiteral("WRONG PATIENT")));
}

// The cash reprint stages the sale under "CASH" as sold and prints the assessment slip once, with the
// senior's ID stored with the assessment ("SC #:" and nothing at all without one).
TEST_F(PostedListTest, CashReprintPrintsTheAssessmentSlip) {
    start();
    auto w = std::make_unique<frmListPostedCash>();
    w->Form_Load();
    w->findChild<QLineEdit*>(QStringLiteral("txtFind"))->setText(QStringLiteral("2026009001"));
    w->cmdFind_Click();
    w->grid()->setRow(1);
    w->cmdPrint_Click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbPharmaChargePrint WHERE UserID = 'WS-TEST' AND IdNum = 'CASH' AND RefNum = 'T-PH1'")), 2);
    const QString text = pdfText(pdfPath(QStringLiteral("AssessSlipReprint_T-PH1")));
    EXPECT_TRUE(text.contains(QStringLiteral("REYES, TOMAS B")));
    // The lines' 1,050.00 less the 200.00 discount: the slip foots.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Less: Discount\\s+200.00")))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("TOTAL\\s+850.00")))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("SC #")));
    conn().execute(QStringLiteral("UPDATE BILLING..tbCashAssessment SET SCNumber = 'SC-0099' WHERE RefNum = 'T-PH1' AND ItemID = '10001'"));
    messages->clear();
    w->cmdPrint_Click();
    const QString again = pdfText(pdfPath(QStringLiteral("AssessSlipReprint_T-PH1 (2)")));
    EXPECT_TRUE(again.contains(QRegularExpression(QStringLiteral("SC #:\\s+SC-0099")))) << again.toStdString();
}

// The console's menu opens the lists; Print List hands the totals to the printed list.
TEST_F(PostedListTest, ConsoleMenuOpensTheListAndPrintListPrintsIt) {
    start();
    QString shownTitle;
    modals->next([&](QDialog& d) {
        shownTitle = d.windowTitle();
        auto& w = dynamic_cast<PostedList&>(d);
        w.findChild<QLineEdit*>(QStringLiteral("txtFind"))->setText(QStringLiteral("2026009001"));
        w.cmdFind_Click();
        modals->next([](QDialog& v) {
            EXPECT_EQ(static_cast<frmView&>(v).TotalPosted, 1300.0);
            EXPECT_EQ(static_cast<frmView&>(v).CurrentReport()->title(), QStringLiteral("List of Posted Medicines (In-Patient)"));
            // Without a printer the window's Print writes the list as a PDF and says where, once.
            v.findChild<QPushButton*>(QStringLiteral("cmdPrint"))->click();
            return v.result();
        });
        messages->clear();
        w.cdmPrintPosted_Click();
        const QString pdf = pdfPath(QStringLiteral("List of Posted Medicines (In-Patient) 2026009001"));
        EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("No printer is installed. The document was saved as ") +
                                                 QDir::toNativeSeparators(pdf)});
        EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("REYES")));
        return int(QDialog::Rejected);
    });
    console->runMenuCommand(QStringLiteral("mnuListInPatient"));
    EXPECT_EQ(shownTitle, QStringLiteral("List of Posted Medicines ( IN-PATIENT )"));
    EXPECT_EQ(logLines(QStringLiteral("Printed List Posted Medicines under Patient : REYES, TOMAS B")), 1);
}

// The list checks the right itself, whatever road opened it (a take-over keeps the console's menus as they were).
TEST_F(PostedListTest, WithoutTheRightToViewPostedMedicinesNoListOpens) {
    start();
    conn().execute(QStringLiteral("UPDATE tbPharmaUserSettings SET canViewPostedMeds = 0 WHERE EmployeeID = '1001'"));
    for (const char* role : {"frmListPosted", "frmListPostedOP", "frmListPostedCash", "frmListPostedEM"}) {
        messages->clear();
        openWindow(QString::fromLatin1(role));
        EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("You are not allowed to view posted medicines.")}) << role;
    }
    EXPECT_TRUE(modals->shown().isEmpty());
}
