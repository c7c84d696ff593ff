// Barcode fonts drawn as barcodes: the font names, zint's bars, and the printer object's lines.
#include "LabelTestSupport.h"
#include "printing/Barcode1D.h"
#include "printing/PrinterObject.h"
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Draws the barcode onto a white image at the given resolution. Sizes are in twips (1440 per
// inch), so at 300 dpi the scale is 300 / 1440 ≈ 0.208 and a bar 500 twips high becomes about 105
// pixels, plus a 4-pixel pad. The width is also widened by half again.
QImage paint(const rv::Barcode1D& b, double dpi) {
    const double scale = dpi / 1440.0;
    QImage image(qCeil(b.size().width() * scale * 1.5) + 4, qCeil(b.size().height() * scale) + 4, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.scale(scale, scale);
    b.paint(p, QPointF(0, 0));
    return image;
}

// Installs a single printer named "Label" and collects every sent document into printed, for as
// long as the test object lives.
class PrinterSink : public ::testing::Test {
protected:
    labeltest::CapturedPrinting capture{QStringList{QStringLiteral("Label")}};
    // A reference into capture's own list, so it stays valid only as long as capture, which is
    // declared first.
    std::vector<rv::PrintedDocument>& printed = capture.printed;
};

}  // namespace

TEST(BarcodeFonts, NamesMapToTheirSymbology) {
    using S = rv::BarcodeSymbology;
    struct Case {
        const char* font;
        S symbology;
    } cases[] = {
        {"Code 128", S::Code128},          {"Code128", S::Code128},   {"code128", S::Code128},
        {"FREE 3 OF 9", S::Code39},        {"Free 3 of 9 Extended", S::Code39},
        {"IDAUTOMATIONHC39M", S::Code39},  {"IDAutomationQRCodeFree", S::QRCode},
        {"Arial Narrow", S::None},         {"", S::None},
    };
    // Spelling, case and the space in "Code 128" do not change the symbology found. Unknown and
    // empty names give None, which means the text prints as plain text.
    for (const auto& c : cases) EXPECT_EQ(rv::barcodeSymbologyForFont(QString::fromLatin1(c.font)), c.symbology) << c.font;
    // Only Code 39 loses the surrounding stars, which serve as its start and stop characters. Code
    // 128 carries the stars as data.
    EXPECT_EQ(rv::barcodeData(S::Code39, QStringLiteral("*ABC123*")), QStringLiteral("ABC123"));
    EXPECT_EQ(rv::barcodeData(S::Code128, QStringLiteral("*ABC123*")), QStringLiteral("*ABC123*"));
}

TEST(Barcode1D, BarsReadBackAtLabelPrinterResolutions) {
    // Built without zbar, nothing can read the bars back, so the whole test is skipped rather than
    // passed.
    if (!labeltest::decoderAvailable()) GTEST_SKIP() << "no zbar";
    struct Case {
        rv::BarcodeSymbology symbology;
        const char* data;
        const char* type;
    } cases[] = {
        {rv::BarcodeSymbology::Code128, "4806503170015", "CODE-128"},
        {rv::BarcodeSymbology::Code128, "Amox 500mg", "CODE-128"},
        {rv::BarcodeSymbology::Code39, "ITEM-0042", "CODE-39"},
    };
    for (const auto& c : cases)
        for (double dpi : {203.0, 300.0, 600.0}) {
            // The size is in points. At 25 points the bars come out one em, 25 × 20 = 500 twips,
            // high.
            const auto b = rv::Barcode1D::draw(c.symbology, QString::fromLatin1(c.data), 25);
            ASSERT_TRUE(b.ok()) << b.error().toStdString();
            EXPECT_EQ(b.size().height(), 500);  // one em of 25 points
            const auto found = labeltest::decode(paint(b, dpi));
            // Exactly one symbol must be found at each of the three label printer resolutions.
            ASSERT_EQ(found.size(), 1u) << c.data << " at " << dpi;
            EXPECT_EQ(found[0].type, QString::fromLatin1(c.type));
            EXPECT_EQ(found[0].data, QByteArray(c.data));
        }
}

// Each call must fail: a character Code 39 cannot encode, empty data, and a zero size.
TEST(Barcode1D, TextTheSymbologyCannotCarryIsAnError) {
    EXPECT_FALSE(rv::Barcode1D::draw(rv::BarcodeSymbology::Code39, QStringLiteral("a~b"), 25).ok());
    EXPECT_FALSE(rv::Barcode1D::draw(rv::BarcodeSymbology::Code128, QString(), 25).ok());
    EXPECT_FALSE(rv::Barcode1D::draw(rv::BarcodeSymbology::Code128, QStringLiteral("1"), 0).ok());
}

// After each Print, CurrentY moves down by the printed line's height and CurrentX goes back to 0.
// Items stay queued until EndDoc sends them as a single document.
TEST_F(PrinterSink, PrintMovesDownOneLineAndBackToTheLeftEdge) {
    rv::PrinterObject& printer = rv::Printer();
    EXPECT_EQ(printer.DeviceName(), QStringLiteral("Label"));
    printer.setFontName(QStringLiteral("Arial Narrow"));
    printer.FontSize = 8;
    printer.CurrentX = 1250;
    printer.CurrentY = 800;
    printer.Print(QStringLiteral("JUAN DELA CRUZ(45)"));
    const double textLine = printer.CurrentY - 800;
    EXPECT_GT(textLine, 100);  // about one 8-point line
    EXPECT_LT(textLine, 300);
    EXPECT_EQ(printer.CurrentX, 0);
    printer.setFontName(QStringLiteral("Code128"));
    printer.FontSize = 25;
    printer.CurrentX = 1000;
    printer.Print(QStringLiteral("4806503170015"));
    // A barcode line advances by the barcode's own height, 500 twips at 25 points, not by a text
    // line.
    EXPECT_EQ(printer.CurrentY, 800 + textLine + 500);  // the barcode's own height
    EXPECT_TRUE(printed.empty());  // nothing leaves before the document ends
    printer.EndDoc();
    ASSERT_EQ(printed.size(), 1u);
    ASSERT_EQ(printed[0].items.size(), 2u);
    EXPECT_EQ(printed[0].items[0].kind, rv::PrintedItem::Text);
    EXPECT_EQ(printed[0].items[0].at, QPointF(1250, 800));
    EXPECT_EQ(printed[0].items[1].kind, rv::PrintedItem::Barcode);
    EXPECT_EQ(printed[0].items[1].at, QPointF(1000, 800 + textLine));
    printer.EndDoc();  // an empty document sends nothing
    EXPECT_EQ(printed.size(), 1u);
}

// The tilde cannot be carried by Code 39, so the printer falls back to printing the text instead
// of failing.
TEST_F(PrinterSink, TextABarcodeCannotCarryIsPrintedAsText) {
    rv::PrinterObject& printer = rv::Printer();
    printer.setFontName(QStringLiteral("FREE 3 OF 9"));
    printer.Print(QStringLiteral("*a~b*"));
    printer.EndDoc();
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].items[0].kind, rv::PrintedItem::Text);
}

TEST_F(PrinterSink, QrFontPrintsAReadableQrCode) {
    rv::PrinterObject& printer = rv::Printer();
    printer.setFontName(QStringLiteral("IDAutomationQRCodeFree"));
    printer.FontSize = 25;
    // As with Code 39, the stars are stripped, so the QR code decodes without them.
    printer.Print(QStringLiteral("*4806503170015*"));
    printer.EndDoc();
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].items[0].kind, rv::PrintedItem::Barcode);
    if (labeltest::decoderAvailable()) {
        // The queued document rendered at 300 dpi.
        const auto found = labeltest::decode(printed[0].toImage(300));
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].type, QStringLiteral("QR-Code"));
        EXPECT_EQ(found[0].data, QByteArray("4806503170015"));
    }
}
