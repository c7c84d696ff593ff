// Every PDF the program writes is named by what it holds, whichever road printed it, and no print
// overwrites another's file.
#include "PdfWorkstation.h"
#include "common/clsPharmaSwitches.h"
#include "common/mdlMain.h"
#include "entrykit/SlipPrinter.h"
#include "platform/db/Connection.h"
#include "printing/DocumentSetup.h"
#include "printing/PdfPrinting.h"
#include "printing/ReportSetup.h"
#include "printing/frmView.h"
#include "reports/frmStockCard.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QToolButton>

using namespace rv;

namespace {

class PdfNames : public rvtest::PdfWorkstationTest<rvtest::SessionTest> {
protected:
    void SetUp() override {
        PdfWorkstationTest::SetUp();
        frmView::ResetInstance();
        openHospital(QString(), true);
        // A daily report as the catalogue opens it: the shipped file, given the window's day and location.
        frmView::RegisterOpener(96, frmView::OpenerShape::NoArguments, QStringLiteral("OpenTestIncomeReport"),
                                [](frmView& v, bool&, QString&) {
                                    v.OpenReportFileNamed(QStringLiteral("IncomeReport.rpt"));
                                    const QString day = v.ReportDate.toString(QStringLiteral("MM/dd/yyyy")), loc = v.LocationID;
                                    GiveParameters(*v.CurrentReport(),
                                                   {{QStringLiteral("@STRREPORTDATE"), [day] { return QVariant(day); }},
                                                    {QStringLiteral("@LOCATIONID"), [loc] { return QVariant(loc); }}},
                                                   NameMatch::Standard);
                                });
    }
    void TearDown() override {
        frmView::ResetInstance();
        PdfWorkstationTest::TearDown();
    }
    static QStringList pdfs() {
        QStringList names = QDir(PdfFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
        return names;
    }
    // The viewer's own "Print" of the next window shown, pressed `times` times.
    void printFromNextViewer(int times = 1) {
        modals->next([times](QDialog& d) {
            auto* print = d.findChild<QToolButton*>(QStringLiteral("viewerPrint"));
            EXPECT_NE(print, nullptr);
            for (int i = 0; print && i < times; ++i) print->click();
            return int(QDialog::Rejected);
        });
    }
    // The stock card window's print of item 10001 over the first days of December, in either layout.
    void printStockCard(bool tabular) {
        mdlMain.gStockCardLocationID = QStringLiteral("20");
        mdlMain.gAllowedLocations = QStringLiteral("A");
        frmStockCard w;
        w.Load();
        w.findChild<QLineEdit*>(QStringLiteral("txtProdCode"))->setText(QStringLiteral("10001"));
        w.txtProdCode_Validate();
        w.findChild<QDateEdit*>(QStringLiteral("txtStartDate"))->setDate(QDate(2026, 12, 1));
        w.findChild<QDateEdit*>(QStringLiteral("txtEndDate"))->setDate(QDate(2026, 12, 13));
        w.findChild<QCheckBox*>(QStringLiteral("chkTabular"))->setChecked(tabular);
        printFromNextViewer();
        w.cmdPRINT_Click();
    }
};

// A report printed twice leaves two files named by the report and its day, not by the patient the report
// window held from an earlier showing.
TEST_F(PdfNames, TwoPrintsOfOneReportLeaveTwoFilesNamedByTheReportAndItsDay) {
    frmView& v = frmView::Instance();
    v.AdmNum = QStringLiteral("2026000101");  // left by an earlier slip preview
    v.ReportDate = QDate(2026, 12, 13);
    v.LocationID = QStringLiteral("20");
    v.WhatReport = 96;
    printFromNextViewer(2);
    v.Show();
    EXPECT_EQ(pdfs(), (QStringList{QStringLiteral("Daily Income Report (In-Patient) 2026-12-13 (2).pdf"),
                                   QStringLiteral("Daily Income Report (In-Patient) 2026-12-13.pdf")}));
    EXPECT_EQ(messages->boxes().size(), 2u) << "one message per print";
    EXPECT_TRUE(v.clickedPrint) << "the viewer's print counts as printed from the window";
}

// Each road names its file by what it holds: a slip and a credit advice by their numbers, the stock card
// by its item and period (the window's two layouts give their dates as text and as dates).
TEST_F(PdfNames, EveryRoadNamesItsFileByWhatItHolds) {
    struct Case {
        const char* road;
        std::function<void()> print;
        QString file;
    };
    const Case cases[] = {
        {"charge slip",
         [] {
             SlipPrintPolicy policy;
             policy.road = SlipPrintPolicy::Road::CopiesOnly;
             ChargeSlipArgs a;
             a.RefNum = QStringLiteral(" 0000042 ");
             a.PatientID = QStringLiteral("2026000101");
             SlipPrinter(policy).print(a);
         },
         QStringLiteral("ChargeSlip_0000042.pdf")},
        {"credit advice",
         [this] {
             printFromNextViewer();
             PrintCashCMSlip(QStringLiteral("SI000001"), QStringLiteral("CA000007"), QString());
         },
         QStringLiteral("CashCreditAdvice_CA000007.pdf")},
        {"stock card, tabular",
         [this] { printStockCard(true); }, QStringLiteral("Stock Card 10001 2026-12-01 to 2026-12-13.pdf")},
        {"stock card, card layout",
         [this] { printStockCard(false); }, QStringLiteral("Stock Card 10001 2026-12-01 to 2026-12-13 (2).pdf")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road);
        const QStringList before = pdfs();
        messages->clear();
        c.print();
        QStringList added = pdfs();
        for (const QString& f : before) added.removeOne(f);
        EXPECT_EQ(added, QStringList{c.file});
        EXPECT_EQ(messages->texts(),
                  QStringList{QStringLiteral("No printer is installed. The document was saved as ") +
                              QDir::toNativeSeparators(QDir(PdfFolder()).filePath(c.file))});
    }
}

}  // namespace
