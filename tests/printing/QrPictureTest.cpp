// The label QR picture as a whole: size, fit, and a rasterised picture read back by zbar.
#include "LabelTestSupport.h"
#include "components/clsCurrentUser.h"
#include "printing/qr/mdQRCodegen.h"
#include <QBuffer>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <qrcodegen/qrcodegen.hpp>

using namespace rv::mdQRCodegen;

namespace {

// The caller's arguments: black, 120 twips, rounded, level low, versions 1 to 40, automatic mask, boost.
std::optional<QRPicture> labelPicture(const QString& text, bool square = false) {
    // Returns no value when the text cannot fit in the versions allowed.
    return MakeQRPicture(text, 0, 120, square, 0, 1, 40, -1, true);
}

QString decodedText(const QImage& image) {
    const auto found = labeltest::decode(image);
    // Anything other than exactly one symbol becomes text such as "<0 symbols>", so a failed
    // comparison shows the count.
    if (found.size() != 1) return QStringLiteral("<%1 symbols>").arg(found.size());
    return QString::fromUtf8(found.front().data);
}

}  // namespace

TEST(QrPicture, VersionOneAt120TwipsIs2640TwipsWide) {
    const auto pic = labelPicture(QStringLiteral("12345"));
    ASSERT_TRUE(pic);
    // 21 modules gives 21 × 120 = 2520 twips of symbol, while the picture is 2640 = 22 × 120, one
    // extra module of white in all.
    EXPECT_EQ(pic->size, 21);
    EXPECT_EQ(pic->widthTwips, 2640);
    EXPECT_EQ(pic->picture.boundingRect(), QRect(0, 0, 2640, 2640));
    // Dark areas stay half a module inside the white square.
    const QRectF dark = pic->path.boundingRect();
    EXPECT_NEAR(dark.left(), 59, 1);
    EXPECT_NEAR(dark.top(), 61, 1);
    EXPECT_NEAR(dark.right(), 21 * 120 + 59, 1);
    EXPECT_NEAR(dark.bottom(), 21 * 120 + 61, 1);
}

TEST(QrPicture, TextThatDoesNotFitGivesNothing) {
    // Three thousand characters do not fit even at version 40.
    EXPECT_FALSE(labelPicture(QString(3000, QLatin1Char('x'))));
    // Level 3 with versions limited to 1 to 1 rejects the long text, but the short text still
    // fits.
    EXPECT_FALSE(MakeQRPicture(QStringLiteral("TOO LONG FOR THE FIRST VERSION AT ALL"), 0, 120, false, 3, 1, 1, -1, true));
    EXPECT_TRUE(MakeQRPicture(QStringLiteral("SHORT"), 0, 120, false, 3, 1, 1, -1, true));
    // An empty text is a symbol without data.
    const auto empty = labelPicture(QString());
    ASSERT_TRUE(empty);
    // An empty text still yields a version-one symbol of 21 modules.
    EXPECT_EQ(empty->size, 21);
}

TEST(QrPicture, EveryModuleCentreIsFilledExactlyWhenDark) {
    const QString text = QStringLiteral("PARACETAMOL 500MG TAB 0123456789 / label line");
    // The symbol is encoded with the library directly, so the drawing can be compared with its
    // matrix module by module.
    const auto code = qrcodegen::QrCode::encodeText(text.toUtf8().constData(), qrcodegen::QrCode::Ecc::LOW);
    const QRMatrix matrix = QRMatrix::fromCode(code);
    for (bool square : {true, false}) {
        const QRPicture pic = DrawQRPicture(matrix, 0, 120, square);
        int wrong = 0;
        for (int y = 0; y < matrix.size; ++y)
            for (int x = 0; x < matrix.size; ++x) {
                // Module (2, 3), for example, is tested at (2 × 120 + 60 + 59, 3 × 120 + 60 + 61)
                // = (359, 481).
                const QPointF centre(x * 120 + 60 + 59, y * 120 + 60 + 61);
                wrong += pic.path.contains(centre) != matrix.dark(x, y);
            }
        EXPECT_EQ(wrong, 0) << "square " << square;
    }
}

TEST(QrPicture, ColourIsAWindowsColourNumber) {
    const auto pic = MakeQRPicture(QStringLiteral("A"), 0x0000FF, 120, false, 0, 1, 40, -1, true);
    ASSERT_TRUE(pic);
    // A Windows colour number keeps red in its lowest byte, so 0x0000FF is pure red.
    EXPECT_EQ(pic->colour, QColor(255, 0, 0));
}

TEST(QrPicture, RasterisedPictureReadsBackAsItsText) {
    // Without zbar nothing can be read back, so the test is skipped.
    if (!labeltest::decoderAvailable()) GTEST_SKIP() << "no zbar";
    const QString texts[] = {
        QStringLiteral("4806503170015"),
        QStringLiteral("AMOXICILLIN 500 MG"),
        QStringLiteral("Cefuroxime 750mg vial, O'Brien, bed 12-B"),
        QStringLiteral("Lot 7781 exp 2026-03 \u00f1and\u00fa"),
        QString(180, QLatin1Char('7')) + QStringLiteral("long line of label text that needs a larger version"),
    };
    // Each text is checked in both shapes and at two resolutions, to show that rounding and
    // rasterising keep it readable.
    for (const QString& text : texts)
        for (bool square : {false, true})
            for (double dpi : {150.0, 600.0}) {
                const auto pic = labelPicture(text, square);
                ASSERT_TRUE(pic);
                EXPECT_EQ(decodedText(pic->toImage(dpi)), text) << "square " << square << " dpi " << dpi;
            }
}

TEST(QrPicture, ByteArrayIsEncodedAsBytes) {
    if (!labeltest::decoderAvailable()) GTEST_SKIP() << "no zbar";
    // The QByteArray overload encodes the raw bytes and must read back as the same text.
    const auto pic = MakeQRPicture(QByteArray("RX-000123|2"), 0, 120, false, 0, 1, 40, -1, true);
    ASSERT_TRUE(pic);
    EXPECT_EQ(decodedText(pic->toImage(300)), QStringLiteral("RX-000123|2"));
}

TEST(QrPicture, PictureObjectReplaysAtAnyScale) {
    if (!labeltest::decoderAvailable()) GTEST_SKIP() << "no zbar";
    const auto pic = labelPicture(QStringLiteral("REPLAY 42"));
    ASSERT_TRUE(pic);
    // The recorded picture, played onto a printer-like page at 300 dots per inch.
    const double scale = 300.0 / 1440.0;
    QImage page(qCeil(pic->widthTwips * scale) + 20, qCeil(pic->widthTwips * scale) + 20, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter p(&page);
        p.translate(10, 10);
        p.scale(scale, scale);
        p.drawPicture(0, 0, pic->picture);
    }
    EXPECT_EQ(decodedText(page), QStringLiteral("REPLAY 42"));
}

TEST(QrBitmap, GenerateQRWritesABitmapOfTheText) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("QRCode_1.bmp"));
    rv::Volmar_User::clsVOLMARClasses classes;
    // UseClasses is set before InitWithDB, in this order, before objBarcode is used.
    classes.UseClasses = 1;
    classes.InitWithDB();
    ASSERT_TRUE(classes.objBarcode.GenerateQR(path, QStringLiteral("RX 0001 / Ward 3")));
    QImage image(path);
    ASSERT_FALSE(image.isNull());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file starts with the "BM" signature, so it is a bitmap whatever QImage could have read.
    EXPECT_EQ(f.read(2), QByteArray("BM"));
    if (labeltest::decoderAvailable()) {
        EXPECT_EQ(decodedText(image), QStringLiteral("RX 0001 / Ward 3"));
    }
    // Five thousand characters cannot be encoded, so GenerateQR returns false.
    EXPECT_FALSE(classes.objBarcode.GenerateQR(dir.filePath(QStringLiteral("big.bmp")), QString(5000, QLatin1Char('x'))));
}
