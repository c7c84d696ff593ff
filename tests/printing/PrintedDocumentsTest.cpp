// The shipped documents rendered with realistic data through each road that opens them, read back from
// the rendered PDF (pdftotext) as the pharmacy, the patient and the billing office would read them.
#include "ReportFixture.h"
#include "common/clsPharmaSwitches.h"
#include "platform/db/Connection.h"
#include "platform/report/ReportViewer.h"
#include "printing/DocumentSetup.h"
#include "printing/frmView.h"
#include "LabelTestSupport.h"
#include "PdfWorkstation.h"
#include <QBuffer>
#include <QProcess>
#include <QRegularExpression>

using namespace rv;
using rvtest::ReportTest;

namespace {

// A small hospital: an admitted senior patient and an out-patient, three items, a staged slip with a
// senior-citizen discount and a VAT-exempt line, and a slip that was posted but never staged.
const QString kHospital = QStringLiteral(R"SQL(
INSERT INTO PATIENT_DATA..tbMaster (HospNum, LastName, FirstName, MiddleName, Sex, BirthDate, SeniorCitizenID) VALUES
 ('H-100', 'DELA CRUZ', 'JUAN', 'SANTOS', 'M', '1948-03-01', 'SC-4471'),
 ('H-200', 'O''BRIEN', 'MARIA', 'L', 'F', '1990-07-15', '');
INSERT INTO PATIENT_DATA..tbPatient (IDNum, HospNum, StationID, RoomID) VALUES ('1001', 'H-100', '3W', '301');
INSERT INTO PATIENT_DATA..tbOutPatient (IDNum, HospNum) VALUES ('2002B', 'H-200');
INSERT INTO tbInvMaster (ItemID, ItemName, ItemDesc) VALUES
 ('14004', 'PARACETAMOL', '500 MG TABLET'),
 ('22010', 'AMOXICILLIN', '500 MG CAPSULE'),
 ('31007', 'LACTATED RINGER''S', '1 LITER');
INSERT INTO tbPharmaChargePrint (UserID, RefNum, IdNum, ItemID, Description, Quantity, UnitPrice, Amount, Discount,
  DiscountType, DiscountPercentage, isVATExempt, VATAmount, NetAmount, SCPWDID) VALUES
 ('WS-TEST', 'CS-0001', '1001', '14004', 'PARACETAMOL 500 MG TABLET', 1.5, 4.00, 6.00, 0, '', 0, 0, 0, 0, ''),
 ('WS-TEST', 'CS-0001', '1001', '22010', 'AMOXICILLIN 500 MG CAPSULE', 10, 11.20, 112.00, 20.00, 'SC', 20, 1, 12.00, 80.00, 'SC-4471'),
 ('WS-OTHER', 'CS-0001', '1001', '31007', 'SOMEONE ELSES LINE', 1, 99, 99, 0, '', 0, 0, 0, 0, '');
INSERT INTO tbInvStockCard (SummaryCode, IdNum, ItemID, RefNum, Quantity, Amount, TransDate, UserID) VALUES
 ('PH', '2002B', '31007', 'CS-0002', 2, 170.00, '2026-12-13 08:41:00', '1001'),
 ('PH', '2002B', '14004', 'CS-0002', 0.5, 2.00, '2026-12-13 08:41:00', '1001');
)SQL");

// Copied into mdlMain at set-up. Every document road is expected to print both texts.
const QString kHospitalName = QStringLiteral("ST. RAPHAEL GENERAL HOSPITAL");
const QString kHospitalAddress = QStringLiteral("12 RIZAL AVENUE, DAVAO CITY");

// Renders the shipped report definitions against a small seeded hospital, with a pinned server
// clock, and catches each print as PDF text.
class DocumentTest : public ReportTest {
protected:
    void SetUp() override {
        ReportTest::SetUp();
        frmView::ResetInstance();
        // The shipped definitions, copied so that a test may add a client's own folder beside them.
        const QDir shipped(repoReports());
        // Copies every .rpt file from the repository into the program's Reports folder.
        for (const QString& f : shipped.entryList({QStringLiteral("*.rpt")}, QDir::Files))
            QFile::copy(shipped.filePath(f), QDir(programDir.path()).filePath(QStringLiteral("Reports/") + f));
        // Pins the server time to 13 December 2026, 09:05, which is the "Printed 12/13/2026 09:05
        // AM" that the documents are expected to carry.
        db::setServerClock([] { return QDateTime(QDate(2026, 12, 13), QTime(9, 5)); });
        openHospital(kHospital);
        mdlMain.gCompanyName = kHospitalName;
        mdlMain.gCompanyAddress = kHospitalAddress;
        // Each print is written as a PDF, so that a test reads what went to paper.
        setPrintSink([this](ReportObject& r, const QString&, int copies) {
            for (int i = 0; i < copies; ++i) printed.push_back(render(r));
        });
    }
    void TearDown() override {
        // The report window is a single shared instance, so it is reset on both sides of each test
        // to keep one test's fields out of the next.
        frmView::ResetInstance();
        ReportTest::TearDown();
    }

    // The text of the report's PDF, laid out as on paper; pages are separated by form feeds.
    QString render(ReportObject& r) {
        // Each render writes a newly numbered file, so no render overwrites another. words and
        // pictures share the same counter.
        const QString pdf = QDir(programDir.path()).filePath(QStringLiteral("out%1.pdf").arg(++rendered));
        r.writePdf(pdf);
        return rvtest::pdfText(pdf);
    }

    // The slip header an in-patient serving window gives: no transaction date, the server time as the
    // request date, the requesting nurse as "issued by".
    static ChargeSlipArgs inPatientSlip() {
        ChargeSlipArgs a;
        a.PatientName = QStringLiteral("DELA CRUZ, JUAN SANTOS");
        a.PatientID = QStringLiteral("1001");
        a.HospNum = QStringLiteral("H-100");
        a.Room = QStringLiteral("3W (301)");
        a.Encoder = QStringLiteral("REYES, ANA");
        a.IssuedBy = QStringLiteral("NURSE JOY");
        a.TransType = QStringLiteral("CF");
        a.InputUser = QStringLiteral("WS-TEST");
        a.RefNum = QStringLiteral("CS-0001");
        a.Doctor = QStringLiteral("DR. SANTOS");
        a.Company = QStringLiteral("A1 - ACME CORP");
        a.Age = QStringLiteral("78");
        a.Sex = QStringLiteral("M");
        // Expected beside "Slip No.:" as the slip's date.
        a.RequestDate = QStringLiteral("12/13/2026 08:55 AM");
        a.Position = QStringLiteral("PHARMACIST");
        return a;
    }

    // page counts from 0, in the order of pdftotext's page tags.
    struct Word {
        QString text;
        QRectF box;  // points
        int page;
    };
    // The words of the report's PDF with their boxes, as a reader of the paper sees them.
    std::vector<Word> words(ReportObject& r) {
        const QString pdf = QDir(programDir.path()).filePath(QStringLiteral("words%1.pdf").arg(++rendered));
        r.writePdf(pdf);
        QProcess p;
        // With -bbox, pdftotext writes each word with its box, in points, as markup on standard
        // output.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
        EXPECT_TRUE(p.waitForFinished(30000));
        const QString html = QString::fromUtf8(p.readAllStandardOutput());
        std::vector<Word> out;
        // Starts at -1 so that the first page tag makes it 0.
        int page = -1;
        // Matches either a page's opening tag or a word element with its four coordinates and
        // text. Page tags are told apart by the whole match.
        static const QRegularExpression item(
            QStringLiteral(R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
        for (auto it = item.globalMatch(html); it.hasNext();) {
            const auto m = it.next();
            if (m.captured(0) == u"<page ") {
                ++page;
                continue;
            }
            const QRectF box(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                             QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
            QString t = m.captured(5);
            // Only these two entities are turned back into characters. Any other stays as written.
            t.replace(QStringLiteral("&amp;"), QStringLiteral("&")).replace(QStringLiteral("&apos;"), QStringLiteral("'"));
            out.push_back({t, box, page});
        }
        return out;
    }
    // Pairs of words printed over each other (boxes overlapping by more than a hair).
    static QStringList overlaps(const std::vector<Word>& ws) {
        QStringList out;
        for (size_t i = 0; i < ws.size(); ++i)
            for (size_t j = i + 1; j < ws.size(); ++j) {
                if (ws[i].page != ws[j].page) continue;
                const QRectF both = ws[i].box.intersected(ws[j].box);
                if (both.width() > 0.5 && both.height() > 0.5) out << ws[i].text + u'/' + ws[j].text;
            }
        return out;
    }
    // How many pictures the report's PDF holds.
    int pictures(ReportObject& r) {
        const QString pdf = QDir(programDir.path()).filePath(QStringLiteral("img%1.pdf").arg(++rendered));
        r.writePdf(pdf);
        return rvtest::pdfPictures(pdf);
    }

    std::vector<QString> printed;
    int rendered = 0;
};

// A line of the text that holds `label`, with runs of blanks folded to one.
QString lineWith(const QString& text, const QString& label) {
    // Only the first line holding the label counts. With no such line the result is empty, so a
    // later contains or endsWith fails rather than crashing.
    for (const QString& l : text.split(u'\n'))
        if (l.contains(label)) return l.simplified();
    return {};
}

// The same slip arguments go down four roads, and each must print the same hospital header, dates,
// lines and encoder.
TEST_F(DocumentTest, ChargeSlipCarriesTheSameHeaderOnEveryRoad) {
    // Switch 16 sends the slip to the report window.
    conn().execute(QStringLiteral("INSERT INTO tbPharmaSwitch (IDKey, KeyValue) VALUES ('16', 1)"));
    const ChargeSlipArgs a = inPatientSlip();
    struct Road {
        const char* name;
        std::function<QString()> run;
    };
    const Road roads[] = {
        {"prepared report", [&] {
             std::shared_ptr<ReportObject> r;
             SetChargeSlipReport(r, QStringLiteral("ChargeSlip.rpt"), a);
             return render(*r);
         }},
        {"self-printing set-up", [&] {
             // This set-up prints by itself through the sink, two copies, and the first is read.
             printed.clear();
             SetChargeSlipReportFile(QStringLiteral("ChargeSlip.rpt"), QString(), a);
             EXPECT_EQ(printed.size(), 2u);
             // Guards front() when nothing was printed. The size check above has already failed in
             // that case.
             return printed.empty() ? QString() : printed.front();
         }},
        {"report window", [&] {
             std::shared_ptr<ReportObject> r;
             SetChargeSlipReport(r, QStringLiteral("ChargeSlip.rpt"), a);
             // A report that carried no hospital texts of its own before it was handed over.
             r->HospitalName.clear();
             r->HospitalAddress.clear();
             frmView::Instance().LoadReport(r);
             QString text;
             // Catches the next dialog, renders the report its viewer holds, and returns 0 to
             // close it.
             modals->next([&](QDialog& d) {
                 text = render(*d.findChild<ReportViewer*>()->reportSource());
                 return 0;
             });
             frmView::Instance().Show(true);
             return text;
         }},
        {"window's own report object", [&] {
             // The report is opened and given its parameters by name, as a window does for itself,
             // and never passes through the slip set-up.
             auto r = ReportObject::open(GetReportPath(QStringLiteral("ChargeSlip.rpt")));
             GiveParameters(*r,
                            {{"NAME", [&] { return QVariant(a.PatientName); }},
                             {"ADMNUM", [&] { return QVariant(a.PatientID); }},
                             {"INPUTUSERID", [&] { return QVariant(a.InputUser); }},
                             {"REFNUM", [&] { return QVariant(a.RefNum); }},
                             {"DATEREQUEST", [&] { return QVariant(a.RequestDate); }},
                             {"ENCODER", [&] { return QVariant(a.Encoder); }}},
                            NameMatch::Standard);
             LogOnReportTables(*r, QStringLiteral("Inventory"));
             return render(*r);
         }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        const QString text = road.run();
        EXPECT_TRUE(text.contains(kHospitalName)) << text.toStdString();
        EXPECT_TRUE(text.contains(kHospitalAddress));
        EXPECT_TRUE(text.contains(QStringLiteral("CHARGE SLIP")));
        // The "Date:" beside the slip number is the request date from the arguments, not the print
        // time.
        EXPECT_EQ(lineWith(text, QStringLiteral("Slip No.:")).contains(QStringLiteral("Date: 12/13/2026 08:55 AM")), true)
            << lineWith(text, QStringLiteral("Slip No.:")).toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Printed 12/13/2026 09:05 AM")));
        EXPECT_TRUE(text.contains(QStringLiteral("DELA CRUZ, JUAN SANTOS")));
        // Quantity, unit price and amount as staged: 10 × 11.20 = 112.00.
        EXPECT_TRUE(lineWith(text, QStringLiteral("AMOXICILLIN")).contains(QStringLiteral("10 11.20 112.00")));
        EXPECT_FALSE(text.contains(QStringLiteral("SOMEONE ELSES LINE")));
        EXPECT_TRUE(lineWith(text, QStringLiteral("Encoded by:")).contains(QStringLiteral("REYES, ANA")));
    }
}

// Forty one-line items force the slip onto at least two pages.
TEST_F(DocumentTest, HeadingsSitUnderTheHospitalOnPageOneAndOpenEveryLaterPage) {
    QString sql = QStringLiteral("INSERT INTO tbPharmaChargePrint (UserID, RefNum, IdNum, Description, Quantity, UnitPrice, Amount) VALUES ");
    for (int i = 1; i <= 40; ++i)
        sql += QStringLiteral("%1('WS-TEST', 'CS-LONG', '1001', 'ITEM NUMBER %2', 1, 1, 1)").arg(i > 1 ? "," : "").arg(i, 2, 10, QChar(u'0'));
    conn().execute(sql);
    ChargeSlipArgs a = inPatientSlip();
    a.RefNum = QStringLiteral("CS-LONG");
    std::shared_ptr<ReportObject> r;
    SetChargeSlipReport(r, QStringLiteral("ChargeSlip.rpt"), a);
    // Pages are separated by form feeds. Empty parts, such as after a final feed, are dropped.
    const QStringList pages = render(*r).split(u'\f', Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 2);
    const QString& first = pages[0];
    EXPECT_LT(first.indexOf(kHospitalName), first.indexOf(QStringLiteral("Description")));
    EXPECT_LT(first.indexOf(QStringLiteral("Patient:")), first.indexOf(QStringLiteral("Description")));
    EXPECT_LT(first.indexOf(QStringLiteral("Description")), first.indexOf(QStringLiteral("ITEM NUMBER 01")));
    const QString& second = pages[1];
    // The hospital header prints on page one only, while the column headings open each page before
    // its first item.
    EXPECT_FALSE(second.contains(kHospitalName));
    const int heading = static_cast<int>(second.indexOf(QStringLiteral("Description")));
    ASSERT_GE(heading, 0);
    const QRegularExpression item(QStringLiteral("ITEM NUMBER \\d\\d"));
    EXPECT_LT(heading, static_cast<int>(second.indexOf(item)));
}

// A slip's totals never stand alone on a page: a slip of seven lines is one page, and a slip whose last
// line would leave the totals to the next page takes that line along. A line's unit price prints as charged,
// so that its quantity times the printed price is the printed amount.
TEST_F(DocumentTest, TotalsStayWithTheLinesAndPricesPrintAsCharged) {
    // Each slip, at each length from 7 to 16 lines, must print its totals once, on the page that
    // holds the last line.
    for (const char* file : {"ChargeSlip.rpt", "OPDChargeSlip.rpt"}) {
        for (int lines = 7; lines <= 16; ++lines) {
            SCOPED_TRACE(std::string(file) + " with " + std::to_string(lines) + " lines");
            const QString ref = QStringLiteral("CS-N%1").arg(lines);
            QString sql = QStringLiteral("INSERT INTO tbPharmaChargePrint (UserID, RefNum, IdNum, Description, Quantity, UnitPrice, Amount) VALUES ");
            for (int i = 1; i <= lines; ++i)
                sql += QStringLiteral("%1('WS-TEST', '%2', '1001', 'ITEM NUMBER %3', 1, 1, 1)").arg(i > 1 ? "," : "", ref).arg(i, 2, 10, QChar(u'0'));
            // Rows are inserted on the first file's pass only. The out-patient slip reuses the
            // same numbers and rows.
            if (QString::fromLatin1(file) == QLatin1String("ChargeSlip.rpt")) conn().execute(sql);
            ChargeSlipArgs a = inPatientSlip();
            a.RefNum = ref;
            std::shared_ptr<ReportObject> r;
            SetChargeSlipReport(r, QString::fromLatin1(file), a);
            const QStringList pages = render(*r).split(u'\f', Qt::SkipEmptyParts);
            if (lines == 7) {
                EXPECT_EQ(pages.size(), 1);
            }
            int totals = 0;
            for (const QString& page : pages) {
                // Only pages with a TOTAL are checked, and each of those must also hold the last
                // item.
                if (!page.contains(QStringLiteral("TOTAL"))) continue;
                ++totals;
                EXPECT_TRUE(page.contains(QStringLiteral("ITEM NUMBER %1").arg(lines, 2, 10, QChar(u'0')))) << page.toStdString();
            }
            EXPECT_EQ(totals, 1);
        }
    }
    // MARKED UP ITEM has a zero unit price and an amount of 12450.75 for 10, so the price printed
    // is 12450.75 / 10 = 1245.075, with the third decimal kept. PLAIN ITEM prints its own price,
    // 4.00.
    conn().execute(QStringLiteral("INSERT INTO tbPharmaChargePrint (UserID, RefNum, IdNum, Description, Quantity, UnitPrice, Amount) "
                                  "VALUES ('WS-TEST', 'CS-PRICE', '1001', 'MARKED UP ITEM', 10, 0, 12450.75), "
                                  "('WS-TEST', 'CS-PRICE', '1001', 'PLAIN ITEM', 3, 4, 12)"));
    ChargeSlipArgs a = inPatientSlip();
    a.RefNum = QStringLiteral("CS-PRICE");
    std::shared_ptr<ReportObject> r;
    SetChargeSlipReport(r, QStringLiteral("ChargeSlip.rpt"), a);
    const QString text = render(*r);
    EXPECT_TRUE(lineWith(text, QStringLiteral("MARKED UP ITEM")).endsWith(QStringLiteral("10 1245.075 12450.75")))
        << lineWith(text, QStringLiteral("MARKED UP ITEM")).toStdString();
    EXPECT_TRUE(lineWith(text, QStringLiteral("PLAIN ITEM")).endsWith(QStringLiteral("3 4.00 12.00")));
}

// The staged lines give a gross of 6 + 112 = 118.00. Less VAT 12.00 and the discount 20.00, the
// total is 86.00, which is also 6 plus the amoxicillin line's net of 80.
TEST_F(DocumentTest, DiscountCardVatExemptionAndNetReachTheSlipAndTotalIsTheNet) {
    std::shared_ptr<ReportObject> r;
    SetChargeSlipReport(r, QStringLiteral("ChargeSlip.rpt"), inPatientSlip());
    const QString text = render(*r);
    EXPECT_TRUE(lineWith(text, QStringLiteral("Gross amount")).endsWith(QStringLiteral("118.00")));
    EXPECT_TRUE(lineWith(text, QStringLiteral("Less VAT")).endsWith(QStringLiteral("12.00")));
    EXPECT_EQ(lineWith(text, QStringLiteral("discount")), QStringLiteral("Less SC discount 20% (ID No. SC-4471) 20.00"));
    EXPECT_TRUE(lineWith(text, QStringLiteral("TOTAL")).endsWith(QStringLiteral("86.00"))) << lineWith(text, "TOTAL").toStdString();
    // The VAT-exempt line is marked "(VE)" and the slip explains the mark.
    EXPECT_TRUE(lineWith(text, QStringLiteral("AMOXICILLIN")).contains(QStringLiteral("(VE)")));
    EXPECT_TRUE(text.contains(QStringLiteral("VAT-exempt")));

    // A slip without deductions shows one total and no empty deduction lines.
    conn().execute(QStringLiteral("UPDATE tbPharmaChargePrint SET Discount = 0, NetAmount = 0, VATAmount = 0, isVATExempt = 0"));
    // The next render reads the changed rows, not the ones fetched before the update.
    r->setKeepData(false);
    const QString plain = render(*r);
    EXPECT_FALSE(plain.contains(QStringLiteral("Gross amount")));
    EXPECT_FALSE(plain.contains(QStringLiteral("discount")));
    EXPECT_TRUE(lineWith(plain, QStringLiteral("TOTAL")).endsWith(QStringLiteral("118.00")));
}

TEST_F(DocumentTest, LabelsMatchTheirValues) {
    std::shared_ptr<ReportObject> r;
    SetChargeSlipReport(r, QStringLiteral("ChargeSlip.rpt"), inPatientSlip());
    const QString slip = render(*r);
    // The transaction type "CF" must not print as a line by itself.
    EXPECT_FALSE(slip.contains(QRegularExpression(QStringLiteral("^\\s*CF\\s*$"), QRegularExpression::MultilineOption)));
    EXPECT_TRUE(lineWith(slip, QStringLiteral("Requested by:")).contains(QStringLiteral("NURSE JOY")));
    // IssuedBy prints under "Requested by:", and the "Issued by" label is gone.
    EXPECT_FALSE(slip.contains(QStringLiteral("Issued by")));
    EXPECT_TRUE(lineWith(slip, QStringLiteral("Account:")).contains(QStringLiteral("A1 - ACME CORP")));

    // The out-patient charge window's own report object: the doctor under ROOM, the account as "(A1)ACME".
    auto op = ReportObject::open(GetReportPath(QStringLiteral("OPDChargeSlip.rpt")));
    const std::vector<std::pair<const char*, QString>> values = {
        {"NAME", QStringLiteral("O'BRIEN, MARIA L")}, {"ADMNUM", QStringLiteral("2002B")}, {"@IDNUM", QStringLiteral("2002B")},
        {"ROOM", QStringLiteral("DR. HOUSE")}, {"TRANSTYPE", QStringLiteral("MP")}, {"ACCOUNT", QStringLiteral("(A1)ACME")},
        {"REFNUM", QStringLiteral("CS-0002")}, {"@REFNUMBER", QStringLiteral("CS-0002")}, {"SEX", QStringLiteral("F")},
        {"AGE", QStringLiteral("36")}, {"ENCODER", QStringLiteral("REYES, ANA")}};
    std::vector<ParamSource> sources;
    // Each lambda holds its own copy of the value.
    for (const auto& [name, value] : values) sources.push_back({QString::fromLatin1(name), [value] { return QVariant(value); }});
    GiveParameters(*op, sources, NameMatch::Standard);
    LogOnReportTables(*op, QStringLiteral("Inventory"));
    const QString text = render(*op);
    EXPECT_TRUE(text.contains(kHospitalName));
    EXPECT_TRUE(text.contains(kHospitalAddress));
    // No date given: the time the slip's lines were posted, and the print date.
    EXPECT_TRUE(lineWith(text, QStringLiteral("Date:")).contains(QStringLiteral("12/13/2026 08:41 AM")));
    EXPECT_TRUE(text.contains(QStringLiteral("Printed 12/13/2026 09:05 AM")));
    EXPECT_TRUE(text.contains(QStringLiteral("OUT-PATIENT CHARGE SLIP")));
    EXPECT_TRUE(lineWith(text, QStringLiteral("Doctor:")).contains(QStringLiteral("DR. HOUSE")));
    // The room parameter holds a doctor, so the slip prints it under "Doctor:" and has no "Room:"
    // label.
    EXPECT_FALSE(text.contains(QStringLiteral("Room:")));
    EXPECT_TRUE(lineWith(text, QStringLiteral("Account:")).contains(QStringLiteral("(A1)ACME")));
    EXPECT_TRUE(lineWith(text, QStringLiteral("Age/Sex:")).contains(QStringLiteral("36 / F")));
}

// The 1.5 must survive on paper, in Rich Text and in Excel, not be rounded to a whole number.
TEST_F(DocumentTest, FractionalQuantitiesPrintAsTheyWereChargedOnPaperAndInExports) {
    std::shared_ptr<ReportObject> r;
    SetChargeSlipReport(r, QStringLiteral("ChargeSlip.rpt"), inPatientSlip());
    EXPECT_TRUE(lineWith(render(*r), QStringLiteral("PARACETAMOL")).contains(QStringLiteral("1.5 4.00 6.00")));

    const QString rtf = QDir(programDir.path()).filePath(QStringLiteral("slip.rtf"));
    const QString xlsx = QDir(programDir.path()).filePath(QStringLiteral("slip.xlsx"));
    // The same report object exports twice. Only the format and the file name change between the
    // two exports.
    r->ExportOptions.FormatType = crEFTRichText;
    r->ExportOptions.DiskFileName = rtf;
    r->Export();
    r->ExportOptions.FormatType = crEFTExcel80;
    r->ExportOptions.DiskFileName = xlsx;
    r->Export();
    QFile f(rtf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray rtfText = f.readAll();
    // One or more tab controls may separate the fields in the RTF.
    EXPECT_TRUE(QString::fromLatin1(rtfText).contains(
        QRegularExpression(QStringLiteral(R"(PARACETAMOL 500 MG TABLET(\\tab )+1\.5(\\tab )+4\.00(\\tab )+6\.00)"))))
        << rtfText.constData();
    QProcess unzip;
    // unzip -p writes the first worksheet's XML to standard output.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, QStringLiteral("xl/worksheets/sheet1.xml")});
    ASSERT_TRUE(unzip.waitForFinished(30000));
    const QString sheet = QString::fromUtf8(unzip.readAllStandardOutput());
    // The cell holds 1.5 as a number.
    EXPECT_TRUE(sheet.contains(QStringLiteral("<v>1.5</v>"))) << sheet.toStdString();
}

// CS-0002 has no staged rows, so its lines come from the stock card: 170 / 2 = 85.00 and 2 / 0.5 =
// 4.00, for a total of 172.00.
TEST_F(DocumentTest, SlipWithoutStagedLinesListsThePostedLinesWithPricesAndDate) {
    // Take-home and company-medicine saves stage nothing: the slip reads what was posted under it.
    ChargeSlipArgs a;
    a.PatientName = QStringLiteral("O'BRIEN, MARIA L");
    a.PatientID = QStringLiteral("2002B");
    a.InputUser = QStringLiteral("WS-TEST");
    a.RefNum = QStringLiteral("CS-0002");
    a.Encoder = QStringLiteral("REYES, ANA");
    std::shared_ptr<ReportObject> r;
    SetChargeSlipReport(r, QStringLiteral("ChargeSlip.rpt"), a);
    const QString text = render(*r);
    EXPECT_TRUE(lineWith(text, QStringLiteral("LACTATED RINGER'S 1 LITER")).contains(QStringLiteral("2 85.00 170.00")));
    EXPECT_TRUE(lineWith(text, QStringLiteral("PARACETAMOL")).contains(QStringLiteral("0.5 4.00 2.00")));
    EXPECT_TRUE(lineWith(text, QStringLiteral("TOTAL")).endsWith(QStringLiteral("172.00")));
    EXPECT_TRUE(lineWith(text, QStringLiteral("Slip No.:")).contains(QStringLiteral("Date: 12/13/2026 08:41 AM")));

    // A window that stages its lines without a unit price: the slip shows the price the amount was charged at.
    conn().execute(QStringLiteral("INSERT INTO tbPharmaChargePrint (UserID, RefNum, IdNum, Description, Quantity, UnitPrice, Amount) "
                                  "VALUES ('WS-TEST', 'CS-0003', '2002B', 'CEFUROXIME 500 MG TABLET', 3, NULL, 13.5), "
                                  "('WS-TEST', 'CS-0003', '2002B', 'GAUZE PAD', 2, 0, 7)"));
    a.RefNum = QStringLiteral("CS-0003");
    // The earlier report in r is replaced by the new slip.
    SetChargeSlipReport(r, QStringLiteral("ChargeSlip.rpt"), a);
    const QString unpriced = render(*r);
    EXPECT_TRUE(lineWith(unpriced, QStringLiteral("CEFUROXIME")).contains(QStringLiteral("3 4.50 13.50")));
    EXPECT_TRUE(lineWith(unpriced, QStringLiteral("GAUZE")).contains(QStringLiteral("2 3.50 7.00")));
    EXPECT_TRUE(lineWith(unpriced, QStringLiteral("TOTAL")).endsWith(QStringLiteral("20.50")));
}

TEST_F(DocumentTest, LongTextsWrapAndTheirBandsGrowInsteadOfBeingCutOrPrintedOver) {
    const QString longName = QStringLiteral(
        "AMOXICILLIN TRIHYDRATE + POTASSIUM CLAVULANATE 875 MG / 125 MG FILM-COATED TABLET (CO-AMOXICLAV) BOX OF 14 "
        "BLISTER PACKED, TAKE WITH FOOD");
    // The long name is passed as a bound parameter for the ?.
    conn().execute(QStringLiteral("INSERT INTO tbPharmaChargePrint (UserID, RefNum, IdNum, Description, Quantity, UnitPrice, Amount) "
                                  "VALUES ('WS-TEST', 'CS-WRAP', '1001', ?, 14, 37.5, 525), "
                                  "('WS-TEST', 'CS-WRAP', '1001', 'PARACETAMOL 500 MG TABLET', 2, 4, 8)"),
                   {longName});
    ChargeSlipArgs a = inPatientSlip();
    a.RefNum = QStringLiteral("CS-WRAP");
    a.Remarks = QStringLiteral("DELIVER TO THE NURSES' STATION OF THE THIRD FLOOR WEST WING BEFORE THE 2 PM MEDICATION ROUND, "
                               "PATIENT IS FOR DISCHARGE TOMORROW MORNING");
    std::shared_ptr<ReportObject> r;
    SetChargeSlipReport(r, QStringLiteral("ChargeSlip.rpt"), a);
    const std::vector<Word> ws = words(*r);
    EXPECT_TRUE(overlaps(ws).isEmpty()) << overlaps(ws).join(u' ').toStdString();
    // Every word of the long texts is on paper, whole, in order.
    for (const QString& text : {longName, a.Remarks}) {
        // The search resumes where the last word was found, so the words must appear in order. It
        // starts over for each text.
        size_t at = 0;
        for (const QString& w : text.split(u' ', Qt::SkipEmptyParts)) {
            while (at < ws.size() && ws[at].text != w) ++at;
            EXPECT_LT(at, ws.size()) << w.toStdString();
        }
    }
    // The next line starts below the grown one, and the figures sit beside the first line of the text.
    auto find = [&](const QString& t) {
        // Returns the first word with that text. With none, it returns an empty Word whose box is
        // all zero.
        for (const Word& w : ws)
            if (w.text == t) return w;
        return Word{};
    };
    // The following item starts below the last wrapped word of the long name.
    EXPECT_GT(find(QStringLiteral("PARACETAMOL")).box.top(), find(QStringLiteral("FOOD")).box.bottom());
    // The amount lines up with the first line of the wrapped name, within a point.
    EXPECT_NEAR(find(QStringLiteral("525.00")).box.top(), find(QStringLiteral("TRIHYDRATE")).box.top(), 1.0);
}

TEST_F(DocumentTest, PrescriptionWhileServingListsTheRequestWithDateAgeSexAndSignature) {
    const QString kDirections = QStringLiteral(
        "FOR 7 DAYS, TAKE ONE CAPSULE EVERY EIGHT HOURS AFTER MEALS WITH A FULL GLASS OF WATER AND FINISH THE WHOLE COURSE "
        "EVEN WHEN THE FEVER IS GONE");
    // Names the client folder, Reports/QURA, where the signature file is looked for.
    mdlMain.gClientCode = QStringLiteral("QURA");
    conn().execute(QStringLiteral(
        "INSERT INTO BUILD_FILE..tbCoDoctor (DoctorID, LastName, FirstName, LicenseNo, S2Number) VALUES "
        "('D-01', 'VILLANUEVA', 'ROSA', 'PRC-0099812', 'S2-5531')"));
    conn().execute(QStringLiteral(
        "INSERT INTO STATION..tbNurseCommunicationFile (IDNum, ItemID, Quantity, RequestNum, DoctorID, DosageID, Frequency, Remarks) VALUES "
        "('2002B', '22010', 21, 'R-77', 'D-01', '1 CAP', 'TID', ?),"
        "('2002B', '14004', 10, 'R-77', 'D-01', '1 TAB', 'Q4H', 'AS NEEDED FOR FEVER'),"
        "('2002B', '31007', 1, 'R-77', 'D-01', '', '', '')"),
        {kDirections});
    // The third line was cancelled by the station.
    conn().execute(QStringLiteral("UPDATE STATION..tbNurseCommunicationFile SET RecordStatus = 'X' WHERE ItemID = '31007'"));
    // The prescription procedure is called with the patient, the doctor and "0". The cancelled
    // line leaves a single row for R-77.
    const db::Recordset rx = conn().call(QStringLiteral("DocPrescription"), {QStringLiteral("2002B"), QStringLiteral("D-01"), QStringLiteral("0")});
    ASSERT_EQ(rx.RecordCount(), 1);
    EXPECT_EQ(rx.text(QStringLiteral("refnum")), QStringLiteral("R-77"));
    EXPECT_EQ(rx.text(QStringLiteral("PatientName")), QStringLiteral("O'BRIEN, MARIA L"));

    // The window's signature file, written under the client's own report folder.
    QImage sign(120, 40, QImage::Format_RGB32);
    sign.fill(Qt::white);
    QDir(programDir.path()).mkpath(QStringLiteral("Reports/QURA"));
    ASSERT_TRUE(sign.save(QDir(programDir.path()).filePath(QStringLiteral("Reports/QURA/DocSign.bmp")), "BMP"));

    printed.clear();
    // Prints through the sink: two copies, with the first one read.
    SetDocPrescriptionReport(QString(), QStringLiteral("2002B"), rx.text(QStringLiteral("isHomeMeds")),
                             rx.text(QStringLiteral("DoctorID")), rx.text(QStringLiteral("refnum")));
    ASSERT_EQ(printed.size(), 2u);
    const QString text = printed.front();
    EXPECT_TRUE(text.contains(kHospitalName));
    EXPECT_TRUE(text.contains(QStringLiteral("PRESCRIPTION")));
    EXPECT_TRUE(lineWith(text, QStringLiteral("Patient:")).contains(QStringLiteral("O'BRIEN, MARIA L")));
    EXPECT_TRUE(lineWith(text, QStringLiteral("Patient:")).contains(QStringLiteral("Date: 12/13/2026")));
    // Born 1990-07-15 and printed on 2026-12-13, the patient is 36. Sex "F" prints as "Female".
    EXPECT_TRUE(lineWith(text, QStringLiteral("Age:")).contains(QStringLiteral("Age: 36 Sex: Female")));
    EXPECT_TRUE(lineWith(text, QStringLiteral("AMOXICILLIN")).endsWith(QStringLiteral("#21")));
    EXPECT_TRUE(text.contains(QStringLiteral("1 TAB Q4H AS NEEDED FOR FEVER")));
    // The line cancelled with status 'X' is left out.
    EXPECT_FALSE(text.contains(QStringLiteral("LACTATED")));
    // The doctor prints first name first.
    EXPECT_TRUE(text.contains(QStringLiteral("ROSA VILLANUEVA")));

    std::shared_ptr<ReportObject> r;
    ASSERT_TRUE(SetPrescriptionReport(r, QStringLiteral("DocPrescription.rpt"), QStringLiteral("D-01"), QStringLiteral("R-77"),
                                      QStringLiteral("0"), QStringLiteral("2002B")));
    // The signature file gives the prescription a single picture.
    EXPECT_EQ(pictures(*r), 1);
    // Long directions wrap under the medicine, whole and in order, over nothing.
    const std::vector<Word> ws = words(*r);
    EXPECT_TRUE(overlaps(ws).isEmpty()) << overlaps(ws).join(u' ').toStdString();
    size_t at = 0;
    for (const QString& w : kDirections.split(u' ', Qt::SkipEmptyParts)) {
        while (at < ws.size() && ws[at].text != w) ++at;
        EXPECT_LT(at, ws.size()) << w.toStdString();
    }
    // No file and no picture in the database: no signature.
    QFile::remove(QDir(programDir.path()).filePath(QStringLiteral("Reports/QURA/DocSign.bmp")));
    ASSERT_TRUE(SetPrescriptionReport(r, QStringLiteral("DocPrescription.rpt"), QStringLiteral("D-01"), QStringLiteral("R-77"),
                                      QStringLiteral("0"), QStringLiteral("2002B")));
    EXPECT_EQ(pictures(*r), 0);
    // The doctor's signature kept in the database.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    sign.save(&buffer, "PNG");
    conn().execute(QStringLiteral("INSERT INTO BUILD_FILE..tbdbimage (IDKey, FieldName, DbImage) VALUES ('D-01', 'Doctor Sign', ?)"),
                   {bytes});
    ASSERT_TRUE(SetPrescriptionReport(r, QStringLiteral("DocPrescription.rpt"), QStringLiteral("D-01"), QStringLiteral("R-77"),
                                      QStringLiteral("0"), QStringLiteral("2002B")));
    EXPECT_EQ(pictures(*r), 1);
}

TEST_F(DocumentTest, LabelKeepsNameAndStrengthOnTheLabelAndPrintsTheRetailCodeAsEan13) {
    conn().execute(QStringLiteral("INSERT INTO tbInvMaster (ItemID, ItemName, ItemDesc, Barcode) VALUES "
                                  "('55001', 'AMOXICILLIN + CLAVULANIC ACID (CO-AMOXICLAV)', '625 MG FILM-COATED TABLET', '4800361400121')"));
    printed.clear();
    // One copy is asked for, so there is a single print.
    SetItemLabelReport(QStringLiteral("rptBarQR.rpt"), QString(), 1, QStringLiteral("1001"), QStringLiteral("55001"), QStringLiteral("B"));
    ASSERT_EQ(printed.size(), 1u);
    // Every word of the name and the strength is on the label (lines may break after a hyphen).
    const QString text = printed.front().simplified().remove(u' ');
    EXPECT_TRUE(text.contains(QStringLiteral("AMOXICILLIN+CLAVULANICACID(CO-AMOXICLAV)625MGFILM-COATEDTABLET"))) << text.toStdString();

    auto label = ReportObject::open(GetReportPath(QStringLiteral("rptBarQR.rpt")));
    GiveParameters(*label, {{"@STRIDNUM", [] { return QVariant(QStringLiteral("1001")); }},
                            {"@STRITEMID", [] { return QVariant(QStringLiteral("55001")); }},
                            {"@STRSWITCH", [] { return QVariant(QStringLiteral("B")); }}},
                   NameMatch::Standard);
    LogOnReportTables(*label, QStringLiteral("INVENTORY"));
    const std::vector<Word> ws = words(*label);
    EXPECT_TRUE(overlaps(ws).isEmpty()) << overlaps(ws).join(u' ').toStdString();
    // 60 mm in points: 60 / 25.4 × 72 ≈ 170.1. No word may run past the label's right edge.
    const double labelWidth = 60 / 25.4 * 72;
    for (const Word& w : ws) EXPECT_LE(w.box.right(), labelWidth) << w.text.toStdString();
    if (labeltest::decoderAvailable()) {
        // A 60 × 40 mm label at 600 dpi: 1417 × 945 pixels. Its resolution is set to match, about
        // 23622 dots per metre.
        QImage img(qRound(60 / 25.4 * 600), qRound(40 / 25.4 * 600), QImage::Format_RGB32);
        img.setDotsPerMeterX(qRound(600 / 0.0254));
        img.setDotsPerMeterY(qRound(600 / 0.0254));
        img.fill(Qt::white);
        {
            QPainter p(&img);
            label->renderPage(p, 0);
        }
        const auto found = labeltest::decode(img);
        ASSERT_EQ(found.size(), 1u);
        // The item's retail code prints as EAN-13 and reads back as the same 13 digits.
        EXPECT_EQ(found[0].type, QStringLiteral("EAN-13"));
        EXPECT_EQ(found[0].data, QByteArray("4800361400121"));
    }
}

// A ledger of one page size: page subtotals, totals carried and brought forward, a list parameter, an optional
// line that gives its room back, and the grand total in words pinned to the bottom of the last page.
const QByteArray kLedger = R"JSON({
 "title": "Ledger",
 "page": {"paper": {"width": 100, "height": 80}, "margins": [5, 5, 5, 5]},
 "parameters": [{"name": "@REFS", "type": "text", "list": true}],
 "tables": [{"alias": "card", "location": "Inventory.dbo.tbInvStockCard"}],
 "query": "SELECT RefNum, Amount, COALESCE(Remarks, '') AS Note FROM {card} WHERE RefNum IN ($(@REFS)) ORDER BY SequenceNumber",
 "bands": {
  "pageHeader": {"height": 6, "items": [{"type": "field", "x": 0, "y": 0, "w": 90, "h": 5,
     "value": "\"Brought forward \" & format(runningsum({Amount}), \"######0.00\")"}]},
  "detail": {"height": 10, "items": [
     {"type": "field", "x": 0, "y": 0, "w": 40, "h": 5, "value": "{RefNum}"},
     {"type": "field", "x": 50, "y": 0, "w": 40, "h": 5, "value": "{Amount}", "format": "######0.00", "align": "right"},
     {"type": "field", "x": 0, "y": 5, "w": 90, "h": 5, "value": "{Note}", "collapse": true}]},
  "reportFooter": {"height": 10, "atBottom": true, "items": [
     {"type": "field", "x": 0, "y": 0, "w": 90, "h": 5, "value": "\"Grand \" & format(sum({Amount}), \"######0.00\")"},
     {"type": "field", "x": 0, "y": 5, "w": 90, "h": 5, "value": "inwords(sum({Amount}))", "grow": true}]},
  "pageFooter": {"height": 10, "items": [
     {"type": "field", "x": 0, "y": 0, "w": 90, "h": 5, "value": "\"Page total \" & format(sum({Amount}), \"######0.00\")"},
     {"type": "field", "x": 0, "y": 5, "w": 90, "h": 5, "value": "\"Carried forward \" & format(runningsum({Amount}), \"######0.00\")"}]}
 }})JSON";

// The ledger is filtered to A and C, spread over at least three pages, and checked page by page
// against its own detail lines.
TEST_F(DocumentTest, PageSubtotalsRunningTotalsWordsListsAndBottomBlocksAsPrinted) {
    QString sql = QStringLiteral("INSERT INTO tbInvStockCard (RefNum, Amount, Remarks) VALUES ");
    // Twenty A rows of 50 each. Only the fourth has a note. The trailing comma leads into the B
    // and C rows.
    for (int i = 0; i < 20; ++i) sql += QStringLiteral("('A', 50, %1),").arg(i == 3 ? QStringLiteral("'CHECKED BY PHARMACIST'") : QStringLiteral("NULL"));
    // The B rows fall outside the list parameter. The kept total is 20 × 50 + 100 + 100 + 34.5 =
    // 1234.50, over 20 + 3 = 23 rows.
    sql += QStringLiteral("('B', 999, NULL), ('C', 100, NULL), ('B', 999, NULL), ('C', 100, NULL), ('C', 34.5, NULL)");
    conn().execute(sql);
    auto r = ReportObject::open(writeReport(QStringLiteral("Reports/Ledger.rpt"), kLedger));
    LogOnReportTables(*r, QStringLiteral("INVENTORY"));
    // The list parameter is given as comma-separated text and fills the query's IN list.
    r->parameter(QStringLiteral("@REFS"))->SetCurrentValue(QStringLiteral("A, C"));
    const QStringList pages = render(*r).split(u'\f', Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 3);
    double carried = 0;
    int rows = 0;
    // A detail line holds only the reference and its amount.
    static const QRegularExpression detail(QStringLiteral(R"(^\s*([AC])\s+(\d+\.\d\d)\s*$)"));
    for (const QString& page : pages) {
        double onPage = 0;
        for (const QString& line : page.split(u'\n')) {
            const auto m = detail.match(line);
            if (!m.hasMatch()) continue;
            onPage += m.captured(2).toDouble();
            ++rows;
        }
        // Brought forward is the total of all earlier pages, so it is 0.00 on page one.
        EXPECT_EQ(lineWith(page, QStringLiteral("Brought forward")), QStringLiteral("Brought forward %1").arg(carried, 0, 'f', 2));
        carried += onPage;
        EXPECT_EQ(lineWith(page, QStringLiteral("Page total")), QStringLiteral("Page total %1").arg(onPage, 0, 'f', 2));
        EXPECT_EQ(lineWith(page, QStringLiteral("Carried forward")), QStringLiteral("Carried forward %1").arg(carried, 0, 'f', 2));
    }
    EXPECT_EQ(rows, 23);
    EXPECT_TRUE(pages.last().contains(QStringLiteral("Grand 1234.50")));
    EXPECT_TRUE(pages.last().simplified().contains(QStringLiteral("One Thousand Two Hundred Thirty-Four and 50/100")));
    EXPECT_TRUE(pages.join(QString()).contains(QStringLiteral("CHECKED BY PHARMACIST")));

    const std::vector<Word> ws = words(*r);
    // The page index of the last word, which is on the last page.
    const int last = ws.back().page;
    double gap = 0, noteTop = 0, grandBottom = 0, before = -1;
    for (const Word& w : ws) {
        if (w.page != 0) continue;
        if (w.text == u"A") {
            // Only the gap between the first two A rows on page one is measured. Neither has a
            // note, so the collapsed note line takes no room.
            if (before >= 0 && gap == 0) gap = w.box.top() - before;
            before = w.box.top();
        }
        if (w.text == u"CHECKED") noteTop = w.box.top();
    }
    for (const Word& w : ws)
        if (w.page == last && w.text == u"50/100") grandBottom = w.box.bottom();
    // Lines without a note take 5 mm, the one with a note 10 mm.
    EXPECT_NEAR(gap, 5 / 25.4 * 72, 0.6);
    EXPECT_GT(noteTop, 0);
    // The words of the total end just above the page footer (80 - 5 - 10 mm from the top).
    EXPECT_NEAR(grandBottom, 65 / 25.4 * 72, 3.0);
}

// Each road must print the hospital name and every expected phrase.
TEST_F(DocumentTest, TheOtherDocumentsCarryTheirHeaderAndLinesOnTheirRoads) {
    conn().execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoDoctor (DoctorID, LastName, FirstName, LicenseNo) VALUES "
                                  "('D-01', 'VILLANUEVA', 'ROSA', 'PRC-0099812')"));
    conn().execute(QStringLiteral(
        "INSERT INTO STATION..tbNurseCommunicationFile (IDNum, ItemID, Quantity, RequestNum, DoctorID, Frequency) VALUES "
        "('2002B', '22010', 21, 'R-77', 'D-01', 'TID'), ('2002B', '14004', 10, 'R-78', 'D-01', 'Q4H')"));
    conn().execute(QStringLiteral("INSERT INTO BILLING..tbCashCreditAdvise (AdviseNo, ORNumber, ItemID, Quantity, UnitPrice, Amount, LineNumber, "
                                  "TransDate) VALUES ('CA-9', 'OR-5', '31007', 2, 85, 170, 1, '2026-12-13 08:41:00'), "
                                  "('CA-9', 'OR-5', '14004', 1, 2, 2, 2, '2026-12-13 08:41:00')"));
    // The text is filled by the caught dialog while open() runs, and is read once it returns.
    auto viewed = [&](const std::function<void()>& open) {
        QString text;
        modals->next([&](QDialog& d) {
            text = render(*d.findChild<ReportViewer*>()->reportSource());
            return 0;
        });
        open();
        return text;
    };
    struct Road {
        const char* name;
        std::function<QString()> run;
        QStringList expected;
    };
    const Road roads[] = {
        {"prescription reprint, prepared as a slip", [&] {
             ChargeSlipArgs a;
             a.PatientID = QStringLiteral("2002B");
             a.IssuedBy = QStringLiteral("D-01");
             // Two request numbers, comma-separated, bring both requests' lines onto one reprint.
             a.RefNum = QStringLiteral("R-77, R-78");
             std::shared_ptr<ReportObject> r;
             SetChargeSlipReport(r, QStringLiteral("DocPrescriptionReprint.rpt"), a);
             return render(*r);
         },
         {"PRESCRIPTION", "REPRINT", "AMOXICILLIN 500 MG CAPSULE", "#21", "PARACETAMOL 500 MG TABLET", "#10", "ROSA VILLANUEVA",
          "Age: 36"}},
        {"prescription reprint, report window", [&] {
             frmView& v = frmView::Instance();
             // WhatReport picks which report the window opens, and the fields below are its
             // inputs.
             v.WhatReport = 103;
             v.AdmNum = QStringLiteral("2002B");
             v.isHomeMeds = false;
             v.DocCode = QStringLiteral("D-01");
             v.vlRefnum = QStringLiteral("R-78");
             return viewed([&] { v.Show(true); });
         },
         {"PRESCRIPTION", "PARACETAMOL 500 MG TABLET", "#10", "Lic. No. PRC-0099812"}},
        {"prescription, report window", [&] {
             frmView& v = frmView::Instance();
             v.WhatReport = 102;
             v.AdmNum = QStringLiteral("2002B");
             // This report takes the home-medicine flag as the text isHM, not the bool isHomeMeds.
             v.isHM = QStringLiteral("0");
             v.DocCode = QStringLiteral("D-01");
             v.vlRefnum = QStringLiteral("R-77");
             return viewed([&] { v.Show(true); });
         },
         {"PRESCRIPTION", "AMOXICILLIN 500 MG CAPSULE", "#21", "TID", "Date: 12/13/2026"}},
        {"cash credit memo", [&] { return viewed([] { PrintCashCMSlip(QStringLiteral("OR-5"), QStringLiteral("CA-9"), QStringLiteral("WRONG ITEM")); }); },
         {"CASH CREDIT ADVICE", "CA-9", "OR-5", "LACTATED RINGER'S", "172.00", "Remarks: WRONG ITEM", "Date: 12/13/2026 08:41 AM",
          "Printed 12/13/2026 09:05 AM"}},
        {"charge slip barcode sheet", [&] {
             std::shared_ptr<ReportObject> r;
             // CS-0002's two stock-card lines, 170 + 2, summed on the barcode sheet.
             SetChargeSlipBarcodeReport(r, QStringLiteral("rptBarCode.rpt"), QStringLiteral("CS-0002"));
             return render(*r);
         },
         {"CS-0002", "2 item(s) 172.00"}},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        // Blanks and line breaks are folded, so expected phrases match however the page splits
        // them.
        const QString text = road.run().simplified();
        EXPECT_TRUE(text.contains(kHospitalName)) << text.toStdString();
        for (const QString& e : road.expected) EXPECT_TRUE(text.contains(e)) << e.toStdString() << "\n" << text.toStdString();
    }
}

}  // namespace

// One-line fields in the three alignments, in Latin and in another script, and one too long for its box.
const QByteArray kPlacements = R"JSON({
 "title": "Placements",
 "page": {"paper": {"width": 100, "height": 80}, "margins": [5, 5, 5, 5]},
 "tables": [{"alias": "card", "location": "Inventory.dbo.tbInvStockCard"}],
 "query": "SELECT RefNum FROM {card}",
 "bands": {
  "pageHeader": {"height": 40, "items": [
     {"type": "text", "x": 0, "y": 0, "w": 40, "h": 5, "text": "LEFT"},
     {"type": "text", "x": 0, "y": 6, "w": 90, "h": 5, "text": "MIDDLE", "align": "center"},
     {"type": "text", "x": 50, "y": 12, "w": 40, "h": 5, "text": "RIGHT", "align": "right"},
     {"type": "text", "x": 50, "y": 18, "w": 40, "h": 5, "text": "Ωμέγα", "align": "right"},
     {"type": "text", "x": 0, "y": 24, "w": 40, "h": 5, "text": "Ωμέγα"},
     {"type": "text", "x": 0, "y": 30, "w": 20, "h": 5, "text": "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJ"}]}
 }})JSON";

TEST_F(DocumentTest, OneLineFieldsSitWhereTheirAlignmentPutsThemAndStayReadable) {
    conn().execute(QStringLiteral("INSERT INTO tbInvStockCard (RefNum) VALUES (?)"), {QStringLiteral("A")});
    auto r = ReportObject::open(writeReport(QStringLiteral("Reports/Placements.rpt"), kPlacements));
    LogOnReportTables(*r, QStringLiteral("INVENTORY"));
    const std::vector<Word> ws = words(*r);
    // Millimetres to points.
    auto pt = [](double mm) { return mm / 25.4 * 72; };
    struct Case {
        const char16_t* text;
        double topMm;
        const char* edge;  // which edge of the box the word keeps
        double mm;
    };
    // Expected positions include the 5 mm margin. MIDDLE's box spans 0–90, so its centre is 5 + 45
    // = 50. RIGHT's box spans 50–90, so its right edge is 5 + 90 = 95. Each top is 5 plus the
    // item's y.
    const Case cases[] = {
        {u"LEFT", 5, "left", 5},         {u"MIDDLE", 11, "centre", 50}, {u"RIGHT", 17, "right", 95},
        {u"Ωμέγα", 23, "right", 95}, {u"Ωμέγα", 29, "left", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString() + " " + c.edge);
        const Word* found = nullptr;
        for (const Word& w : ws)
            if (w.text == QString::fromUtf16(c.text) && std::abs(w.box.top() - pt(c.topMm)) < pt(3)) found = &w;
        ASSERT_NE(found, nullptr);
        const QRectF& b = found->box;
        const double at = std::string(c.edge) == "left" ? b.left() : std::string(c.edge) == "right" ? b.right() : b.center().x();
        EXPECT_NEAR(at, pt(c.mm), 1.0);
    }
    // Too long for its box: cut with an ellipsis inside the box rather than printed over its neighbours.
    const Word* cut = nullptr;
    for (const Word& w : ws)
        if (w.text.startsWith(QStringLiteral("ABC"))) cut = &w;
    ASSERT_NE(cut, nullptr);
    // The cut text ends in a horizontal ellipsis.
    EXPECT_TRUE(cut->text.endsWith(QChar(0x2026))) << cut->text.toStdString();
    // The box spans 0–20 mm, so with the margin its right edge is 25 mm, allowing one point.
    EXPECT_LT(cut->box.right(), pt(25) + 1.0);
}
