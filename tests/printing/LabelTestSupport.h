/*
 * Support for label-printing tests: reading barcodes back from rendered images, and catching what
 * the printing layer would print. decode pads an image with white, converts it to 8-bit gray and
 * runs zbar over it, but only when built with RIVANTA_HAVE_ZBAR; otherwise it returns an empty
 * list, so tests ask decoderAvailable first. CapturedPrinting sets the printing layer's
 * printer-list and printed-document hooks to read and fill its own members, and resets the
 * printer. It must outlive every print it should catch; its destructor clears both hooks and
 * resets the printer again.
 */
#pragma once
#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <cstring>
#include <QString>
#include <QStringList>
#include <vector>
#include "printing/PrinterObject.h"

#ifdef RIVANTA_HAVE_ZBAR
#include <zbar.h>
#endif

namespace labeltest {

#ifdef RIVANTA_HAVE_ZBAR
using namespace zbar;
#endif

// type holds zbar's symbol name.
struct Decoded {
    QString type;  // "QR-Code", "CODE-128", "CODE-39"
    QByteArray data;
};

inline bool decoderAvailable() {
#ifdef RIVANTA_HAVE_ZBAR
    return true;
#else
    return false;
#endif
}

// Reads every symbol in the image with zbar, after padding it with a white quiet zone.
inline std::vector<Decoded> decode(const QImage& source, int margin = 40) {
    std::vector<Decoded> out;
#ifdef RIVANTA_HAVE_ZBAR
    // The source image is drawn inside a white border of margin pixels on each side, 40 by
    // default.
    QImage gray(source.width() + 2 * margin, source.height() + 2 * margin, QImage::Format_Grayscale8);
    gray.fill(255);
    {
        QPainter p(&gray);
        p.drawImage(margin, margin, source);
    }
    const int w = gray.width(), h = gray.height();
    QByteArray raw(w * h, '\0');
    // QImage rows are padded to a multiple of four bytes, so each row is copied on its own into
    // the tightly packed w × h buffer that the Y800 format expects.
    for (int y = 0; y < h; ++y) memcpy(raw.data() + y * w, gray.constScanLine(y), static_cast<size_t>(w));
    zbar_image_scanner_t* scanner = zbar_image_scanner_create();
    // Turns on every symbology zbar knows.
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 1);
    // QR data comes back as its bytes, not re-read through a guessed character set.
    zbar_image_scanner_set_config(scanner, ZBAR_QRCODE, ZBAR_CFG_BINARY, 1);
    zbar_image_t* image = zbar_image_create();
    zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(image, static_cast<unsigned>(w), static_cast<unsigned>(h));
    // No cleanup handler is given: raw owns the bytes and outlives the zbar image, which is
    // destroyed below.
    zbar_image_set_data(image, raw.constData(), static_cast<unsigned long>(raw.size()), nullptr);
    zbar_scan_image(scanner, image);
    for (const zbar_symbol_t* s = zbar_image_first_symbol(image); s; s = zbar_symbol_next(s))
        out.push_back({QString::fromLatin1(zbar_get_symbol_name(zbar_symbol_get_type(s))),
                       QByteArray(zbar_symbol_get_data(s), static_cast<int>(zbar_symbol_get_data_length(s)))});
    zbar_image_destroy(image);
    zbar_image_scanner_destroy(scanner);
#else
    (void)source;
    (void)margin;
#endif
    return out;
}

// Puts a list of installed printers in place and keeps every document sent, for the object's life.
class CapturedPrinting {
public:
    // The hooks capture this, so copying is deleted to keep them pointing at the object that owns
    // the lists.
    explicit CapturedPrinting(QStringList installed) : printers(std::move(installed)) {
        rv::setInstalledPrintersSource([this] { return printers; });
        rv::setPrintedDocumentSink([this](const rv::PrintedDocument& d) { printed.push_back(d); });
        // Resets the printer so that it starts from the new printer list.
        rv::resetPrinter();
    }
    ~CapturedPrinting() {
        rv::setInstalledPrintersSource({});
        rv::setPrintedDocumentSink({});
        rv::resetPrinter();
    }
    CapturedPrinting(const CapturedPrinting&) = delete;
    CapturedPrinting& operator=(const CapturedPrinting&) = delete;

    QStringList printers;
    std::vector<rv::PrintedDocument> printed;
};

}  // namespace labeltest
