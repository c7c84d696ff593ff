// The shipped documents rendered with realistic data through each road that opens them, read back from
// the rendered PDF (pdftotext) as the pharmacy, the patient and the billing office would read them.
#include "ReportFixture.h"
#include "common/clsPharmaSwitches.h"
#include "platform/db/Connection.h"
#include "platform/report/ReportViewer.h"
#include "printing/DocumentSetup.h"
#include "printing/frmView.h"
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

const QString kHospitalName = QStringLiteral("ST. RAPHAEL GENERAL HOSPITAL");
const QString kHospitalAddress = QStringLiteral("12 RIZAL AVENUE, DAVAO CITY");

class DocumentTest : public ReportTest {
protected:
    void SetUp() override {
        ReportTest::SetUp();
        frmView::ResetInstance();
        // The shipped definitions, copied so that a test may add a client's own folder beside them.
        const QDir shipped(repoReports());
        for (const QString& f : shipped.entryList({QStringLiteral("*.rpt")}, QDir::Files))
            QFile::copy(shipped.filePath(f), QDir(programDir.path()).filePath(QStringLiteral("Reports/") + f));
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
        frmView::ResetInstance();
        ReportTest::TearDown();
    }

    // The text of the report's PDF, laid out as on paper; pages are separated by form feeds.
    QString render(ReportObject& r) {
        const QString pdf = QDir(programDir.path()).filePath(QStringLiteral("out%1.pdf").arg(++rendered));
        r.writePdf(pdf);
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        if (!p.waitForFinished(30000) || p.exitCode() != 0) {
            ADD_FAILURE() << "pdftotext (poppler-utils) could not read " << pdf.toStdString();
            return {};
        }
        return QString::fromUtf8(p.readAllStandardOutput());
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
        a.RequestDate = QStringLiteral("12/13/2026 08:55 AM");
        a.Position = QStringLiteral("PHARMACIST");
        return a;
    }

    std::vector<QString> printed;
    int rendered = 0;
};

// A line of the text that holds `label`, with runs of blanks folded to one.
QString lineWith(const QString& text, const QString& label) {
    for (const QString& l : text.split(u'\n'))
        if (l.contains(label)) return l.simplified();
    return {};
}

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
             printed.clear();
             SetChargeSlipReportFile(QStringLiteral("ChargeSlip.rpt"), QString(), a);
             EXPECT_EQ(printed.size(), 2u);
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
             modals->next([&](QDialog& d) {
                 text = render(*d.findChild<ReportViewer*>()->reportSource());
                 return 0;
             });
             frmView::Instance().Show(true);
             return text;
         }},
        {"window's own report object", [&] {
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
        EXPECT_EQ(lineWith(text, QStringLiteral("Slip No.:")).contains(QStringLiteral("Date: 12/13/2026 08:55 AM")), true)
            << lineWith(text, QStringLiteral("Slip No.:")).toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Printed 12/13/2026 09:05 AM")));
        EXPECT_TRUE(text.contains(QStringLiteral("DELA CRUZ, JUAN SANTOS")));
        EXPECT_TRUE(lineWith(text, QStringLiteral("AMOXICILLIN")).contains(QStringLiteral("10 11.20 112.00")));
        EXPECT_FALSE(text.contains(QStringLiteral("SOMEONE ELSES LINE")));
        EXPECT_TRUE(lineWith(text, QStringLiteral("Encoded by:")).contains(QStringLiteral("REYES, ANA")));
    }
}

TEST_F(DocumentTest, HeadingsSitUnderTheHospitalOnPageOneAndOpenEveryLaterPage) {
    QString sql = QStringLiteral("INSERT INTO tbPharmaChargePrint (UserID, RefNum, IdNum, Description, Quantity, UnitPrice, Amount) VALUES ");
    for (int i = 1; i <= 40; ++i)
        sql += QStringLiteral("%1('WS-TEST', 'CS-LONG', '1001', 'ITEM NUMBER %2', 1, 1, 1)").arg(i > 1 ? "," : "").arg(i, 2, 10, QChar(u'0'));
    conn().execute(sql);
    ChargeSlipArgs a = inPatientSlip();
    a.RefNum = QStringLiteral("CS-LONG");
    std::shared_ptr<ReportObject> r;
    SetChargeSlipReport(r, QStringLiteral("ChargeSlip.rpt"), a);
    const QStringList pages = render(*r).split(u'\f', Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 2);
    const QString& first = pages[0];
    EXPECT_LT(first.indexOf(kHospitalName), first.indexOf(QStringLiteral("Description")));
    EXPECT_LT(first.indexOf(QStringLiteral("Patient:")), first.indexOf(QStringLiteral("Description")));
    EXPECT_LT(first.indexOf(QStringLiteral("Description")), first.indexOf(QStringLiteral("ITEM NUMBER 01")));
    const QString& second = pages[1];
    EXPECT_FALSE(second.contains(kHospitalName));
    const int heading = static_cast<int>(second.indexOf(QStringLiteral("Description")));
    ASSERT_GE(heading, 0);
    const QRegularExpression item(QStringLiteral("ITEM NUMBER \\d\\d"));
    EXPECT_LT(heading, static_cast<int>(second.indexOf(item)));
}

TEST_F(DocumentTest, DiscountCardVatExemptionAndNetReachTheSlipAndTotalIsTheNet) {
    std::shared_ptr<ReportObject> r;
    SetChargeSlipReport(r, QStringLiteral("ChargeSlip.rpt"), inPatientSlip());
    const QString text = render(*r);
    EXPECT_TRUE(lineWith(text, QStringLiteral("Gross amount")).endsWith(QStringLiteral("118.00")));
    EXPECT_TRUE(lineWith(text, QStringLiteral("Less VAT")).endsWith(QStringLiteral("12.00")));
    EXPECT_EQ(lineWith(text, QStringLiteral("discount")), QStringLiteral("Less SC discount 20% (ID No. SC-4471) 20.00"));
    EXPECT_TRUE(lineWith(text, QStringLiteral("TOTAL")).endsWith(QStringLiteral("86.00"))) << lineWith(text, "TOTAL").toStdString();
    EXPECT_TRUE(lineWith(text, QStringLiteral("AMOXICILLIN")).contains(QStringLiteral("(VE)")));
    EXPECT_TRUE(text.contains(QStringLiteral("VAT-exempt")));

    // A slip without deductions shows one total and no empty deduction lines.
    conn().execute(QStringLiteral("UPDATE tbPharmaChargePrint SET Discount = 0, NetAmount = 0, VATAmount = 0, isVATExempt = 0"));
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
    EXPECT_FALSE(slip.contains(QRegularExpression(QStringLiteral("^\\s*CF\\s*$"), QRegularExpression::MultilineOption)));
    EXPECT_TRUE(lineWith(slip, QStringLiteral("Requested by:")).contains(QStringLiteral("NURSE JOY")));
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
    for (const auto& [name, value] : values) sources.push_back({QString::fromLatin1(name), [value] { return QVariant(value); }});
    GiveParameters(*op, sources, NameMatch::Standard);
    LogOnReportTables(*op, QStringLiteral("Inventory"));
    const QString text = render(*op);
    EXPECT_TRUE(text.contains(QStringLiteral("OUT-PATIENT CHARGE SLIP")));
    EXPECT_TRUE(lineWith(text, QStringLiteral("Doctor:")).contains(QStringLiteral("DR. HOUSE")));
    EXPECT_FALSE(text.contains(QStringLiteral("Room:")));
    EXPECT_TRUE(lineWith(text, QStringLiteral("Account:")).contains(QStringLiteral("(A1)ACME")));
    EXPECT_TRUE(lineWith(text, QStringLiteral("Age/Sex:")).contains(QStringLiteral("36 / F")));
}

TEST_F(DocumentTest, FractionalQuantitiesPrintAsTheyWereChargedOnPaperAndInExports) {
    std::shared_ptr<ReportObject> r;
    SetChargeSlipReport(r, QStringLiteral("ChargeSlip.rpt"), inPatientSlip());
    EXPECT_TRUE(lineWith(render(*r), QStringLiteral("PARACETAMOL")).contains(QStringLiteral("1.5 4.00 6.00")));

    const QString rtf = QDir(programDir.path()).filePath(QStringLiteral("slip.rtf"));
    const QString xlsx = QDir(programDir.path()).filePath(QStringLiteral("slip.xlsx"));
    r->ExportOptions.FormatType = crEFTRichText;
    r->ExportOptions.DiskFileName = rtf;
    r->Export();
    r->ExportOptions.FormatType = crEFTExcel80;
    r->ExportOptions.DiskFileName = xlsx;
    r->Export();
    QFile f(rtf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray rtfText = f.readAll();
    EXPECT_TRUE(QString::fromLatin1(rtfText).contains(
        QRegularExpression(QStringLiteral(R"(PARACETAMOL 500 MG TABLET(\\tab )+1\.5(\\tab )+4\.00(\\tab )+6\.00)"))))
        << rtfText.constData();
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, QStringLiteral("xl/worksheets/sheet1.xml")});
    ASSERT_TRUE(unzip.waitForFinished(30000));
    const QString sheet = QString::fromUtf8(unzip.readAllStandardOutput());
    EXPECT_TRUE(sheet.contains(QStringLiteral("<v>1.5</v>"))) << sheet.toStdString();
}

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
}

}  // namespace
