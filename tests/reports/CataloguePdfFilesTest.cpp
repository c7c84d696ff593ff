// Every report of the catalogue printed from the report window on a workstation without a printer: each
// print is its own file, and no print overwrites another's.
#include "PageInView.h"
#include "PdfWorkstation.h"
#include "common/mdlMain.h"
#include "printing/PdfPrinting.h"
#include "printing/frmView.h"
#include "platform/report/ReportViewer.h"
#include "reports/ReportCatalogue.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QToolButton>

using namespace rv;

namespace {

class CataloguePdfFiles : public rvtest::PdfWorkstationTest<rvtest::SessionTest> {
protected:
    void SetUp() override {
        PdfWorkstationTest::SetUp();
        frmView::ResetInstance();
        registerReportCatalogue();
        openHospital(QString(), true);
        mdlMain.gLocationID = QStringLiteral("20");
    }
    void TearDown() override {
        frmView::ResetInstance();
        PdfWorkstationTest::TearDown();
    }
};

// What the report dialogs would hand every report of the catalogue, on the demo period.
QVariantMap demoRequest() {
    return {{"StartDate", "12/01/2026"}, {"EndDate", "12/12/2026"}, {"ReportDate", QDate(2026, 12, 12)},
            {"AdmNum", "2026000101"},    {"PatientName", "DELA PAZ, ROSARIO"}, {"HospNum", "H0001"},
            {"CreditMemo", "CM0120"},    {"Chargeslip", "PKG0001"},           {"vlRefnum", "VR0001"},
            {"Station", "01"},           {"CommunicationType", 3},            {"CommunicationTitle", "All credit memos"},
            {"IN_OR_OUT", 1},            {"PatientType", "ALL"},              {"ItemClassificationID", "%"},
            {"LocationID", "20"},        {"Status", "R"},                     {"RangeStart", "SI000001"},
            {"RangeEnd", "SI000024"},    {"DocCode", "D001"},                 {"isHM", "0"}};
}

TEST_F(CataloguePdfFiles, NoTwoPrintsShareAFile) {
    const QVariantMap request = demoRequest();
    const QString saved = QStringLiteral("No printer is installed. The document was saved as ");
    int printed = 0;
    // Two rounds: the second prints every report again, as a pharmacist printing a second copy.
    for (int round = 0; round < 2; ++round)
        for (const auto& e : reportCatalogue()) {
            modals->next([&](QDialog& d) {
                if (auto* print = d.findChild<QToolButton*>(QStringLiteral("viewerPrint"))) {
                    print->click();
                    ++printed;
                }
                return int(QDialog::Rejected);
            });
            openReport(e.code, request);
        }
    QStringList paths;
    for (const QString& text : messages->texts())
        if (text.startsWith(saved)) paths << text.mid(saved.size());
    ASSERT_GT(printed, 2 * 90) << "nearly every report printed";
    EXPECT_EQ(paths.size(), printed);
    EXPECT_EQ(QSet<QString>(paths.begin(), paths.end()).size(), paths.size()) << "a file named twice";
    EXPECT_EQ(QDir(PdfFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files).size(), printed);
    // The daily income report is named by its day, not by the patient the window last held.
    const QString income = QDir(PdfFolder()).filePath(QStringLiteral("Daily Income Report (In-Patient) 2026-12-12.pdf"));
    EXPECT_TRUE(paths.contains(QDir::toNativeSeparators(income))) << paths.join(u'\n').toStdString();
}

// Every report of the catalogue opens in its window at the top of its first page, where its heading is,
// whole: the window is shared, and the report before it had a page of its own size.
TEST_F(CataloguePdfFiles, EveryReportOpensAtTheTopOfItsFirstPage) {
    const QVariantMap request = demoRequest();
    int shown = 0;
    for (const auto& e : reportCatalogue()) {
        modals->next([&](QDialog& d) {
            d.show();
            QCoreApplication::processEvents();
            auto* viewer = d.findChild<ReportViewer*>();
            if (viewer) {
                ++shown;
                rvtest::expectWholePageInView(*viewer, "code " + std::to_string(e.code) + " " + d.windowTitle().toStdString());
                EXPECT_EQ(viewer->currentPage(), 0) << "code " << e.code;
            }
            d.hide();
            return int(QDialog::Rejected);
        });
        openReport(e.code, request);
    }
    EXPECT_GT(shown, 90) << "nearly every report was shown";
}

// A report opened after one of another page size in the same run shows its heading: the refill list's
// landscape page, then the cash sales' and the discount logbook's portrait pages, and back.
TEST_F(CataloguePdfFiles, AReportAfterOneOfAnotherPageSizeIsShownWhole) {
    const QVariantMap request = demoRequest();
    const std::vector<std::vector<int>> runs = {{100, 29}, {100, 62}, {29, 100}};
    for (const auto& run : runs) {
        frmView::ResetInstance();
        std::string seen;
        for (int code : run) {
            seen += (seen.empty() ? "code " : " then ") + std::to_string(code);
            bool shown = false;
            modals->next([&](QDialog& d) {
                d.show();
                QCoreApplication::processEvents();
                if (auto* viewer = d.findChild<ReportViewer*>()) {
                    shown = true;
                    rvtest::expectWholePageInView(*viewer, seen);
                }
                d.hide();
                return int(QDialog::Rejected);
            });
            openReport(code, request);
            EXPECT_TRUE(shown) << seen;
        }
    }
}

// The static texts of a definition (headings, captions) that do not fit their boxes on a screen at 100%
// or in a PDF, where the engine ends them in an ellipsis; wrapping, growing and shrinking texts fit
// themselves and are left out.
QStringList cutTexts(const report::ReportDefinition& def) {
    std::vector<const report::BandDef*> bands = {&def.reportHeader, &def.pageHeader, &def.detail, &def.reportFooter,
                                                 &def.pageFooter};
    for (const auto& g : def.groups) {
        bands.push_back(&g.header);
        bands.push_back(&g.footer);
    }
    QStringList cut;
    QSet<QString> seen;
    for (int dpi : {96, 300}) {
        QImage device(1, 1, QImage::Format_RGB32);
        device.setDotsPerMeterX(qRound(dpi / 0.0254));
        device.setDotsPerMeterY(qRound(dpi / 0.0254));
        for (const report::BandDef* band : bands)
            for (const report::ItemDef& it : band->items) {
                if (it.kind != report::ItemDef::Text || it.wrap || it.grow || it.shrink || it.text.isEmpty()) continue;
                QFont f(it.fontFamily.isEmpty() ? def.page.fontFamily : it.fontFamily);
                f.setPointSizeF(it.fontSize > 0 ? it.fontSize : def.page.fontSize);
                f.setBold(it.bold);
                f.setItalic(it.italic);
                f.setUnderline(it.underline);
                const double needed = QFontMetricsF(f, &device).horizontalAdvance(it.text);
                const double room = it.rect.width() / 25.4 * dpi;
                if (needed > room + 0.5 && !seen.contains(it.text)) {
                    seen.insert(it.text);
                    cut << QStringLiteral("\"%1\" (%2 mm wide, needs %3 mm)")
                               .arg(it.text)
                               .arg(it.rect.width())
                               .arg(needed / dpi * 25.4, 0, 'f', 1);
                }
            }
    }
    return cut;
}

// No report of the catalogue cuts a heading or caption of its own: each fits its box.
TEST_F(CataloguePdfFiles, NoReportCutsItsHeadings) {
    const QVariantMap request = demoRequest();
    int checked = 0;
    for (const auto& e : reportCatalogue()) {
        modals->next([&](QDialog& d) {
            if (auto* viewer = d.findChild<ReportViewer*>(); viewer && viewer->reportSource()) {
                ++checked;
                const auto& def = viewer->reportSource()->definition();
                EXPECT_EQ(cutTexts(def), QStringList())
                    << "code " << e.code << " " << QFileInfo(def.path).fileName().toStdString();
            }
            return int(QDialog::Rejected);
        });
        openReport(e.code, request);
    }
    EXPECT_GT(checked, 90) << "nearly every report was shown";
}

}  // namespace
