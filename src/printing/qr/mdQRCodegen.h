#pragma once
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPicture>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace qrcodegen {
class QrCode;
}

// The QR picture of a label: the text is encoded by qrcodegen, the dark areas of the module matrix are
// traced into outline polygons (optionally with rounded corners) and drawn as one vector picture in twips.
namespace rv::mdQRCodegen {

// The encoder's module matrix; any position outside it reads as light.
struct QRMatrix {
    int size = 0;
    std::vector<std::uint8_t> modules;  // row by row, 1 = dark

    bool dark(int x, int y) const {
        return x >= 0 && y >= 0 && x < size && y < size && modules[static_cast<std::size_t>(y) * size + x] != 0;
    }
    static QRMatrix fromCode(const qrcodegen::QrCode& code);
    // Rows of '#' (dark) and anything else (light); the matrix is as wide as the longest row or the row count.
    static QRMatrix fromRows(const QStringList& rows);
};

// Directions in which an outline edge may leave a vertex; also the slot order of an edge record.
enum QRDir : int { QR_W = 0, QR_N = 1, QR_E = 2, QR_S = 3 };

// What the edge leaving a vertex in a slot's direction is.
enum QREdgeCode : std::uint8_t {
    QR_NONE = 0,
    QR_STRAIGHT = 1,
    QR_CONCAVE_HALF = 2,  // ends in a concave corner rounded with radius a/2
    QR_CONVEX_HALF = 3,   // ends in a convex corner rounded with radius a/2
    QR_CONCAVE_FULL = 4,  // ends in a concave corner rounded with radius a
    QR_CONVEX_FULL = 5,   // ends in a convex corner rounded with radius a
    QR_WIDE_ARC = 7,      // starts the wide arc around the outer corner of an L
    QR_COVERED = 8,       // already covered by an arc: walked without a point
};

// One record of four slots per grid vertex, for vertex coordinates -1 to size + 1; vertex (x, y) is the
// top-left corner of module (x, y). Outline edges keep the dark side on their right (y downwards).
struct QREdgeMap {
    int size = 0;
    std::vector<std::array<std::uint8_t, 4>> vertices;

    explicit QREdgeMap(int matrixSize = 0);
    bool contains(int x, int y) const { return x >= -1 && y >= -1 && x <= size + 1 && y <= size + 1; }
    std::uint8_t& slot(int x, int y, QRDir d) { return vertices[index(x, y)][d]; }
    std::uint8_t slot(int x, int y, QRDir d) const { return vertices[index(x, y)][d]; }

private:
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y + 1) * static_cast<std::size_t>(size + 3) + static_cast<std::size_t>(x + 1);
    }
};

// The traced outlines: all points, and one point count per closed polygon.
struct QRPolygons {
    std::vector<QPoint> points;
    std::vector<int> counts;
    std::size_t polygonStart = 0;  // first point of the polygon being traced

    QRPolygons() {
        points.reserve(9);
        counts.reserve(9);
    }
    std::vector<QPoint> polygon(std::size_t i) const;
};

// The finished picture: a white square of (size + 1) modules with the dark areas half a module in.
struct QRPicture {
    int size = 0;        // modules per side
    int a = 0;           // module size in twips
    int widthTwips = 0;  // side of the white square
    QColor colour;
    QPainterPath path;   // the dark areas, twips, y downwards from the white square's top-left, even-odd fill
    QPicture picture;    // the same drawing recorded in twips

    // Draws the picture with its top-left at `topLeft`, in a painter whose units are twips.
    void render(QPainter& painter, QPointF topLeft = {}) const;
    // A raster copy at the given resolution (the picture's own size, 1440 twips to the inch).
    QImage toImage(double dotsPerInch) const;
};

// Encodes the text (numeric, alphanumeric or UTF-8 byte mode, one segment) and draws it. Nothing when
// the text does not fit the highest version allowed. Level 0 to 3: low, medium, quartile, high.
std::optional<QRPicture> MakeQRPicture(const QString& text, quint32 colour, int a, bool squareModules,
                                       int errorCorrection, int minVersion, int maxVersion, int mask,
                                       bool boostErrorCorrection);
std::optional<QRPicture> MakeQRPicture(const QByteArray& bytes, quint32 colour, int a, bool squareModules,
                                       int errorCorrection, int minVersion, int maxVersion, int mask,
                                       bool boostErrorCorrection);

// Colour is a Windows colour number (0x00BBGGRR); a is the module size in twips.
QRPicture DrawQRPicture(const QRMatrix& matrix, quint32 colour, int a, bool squareModules);

QREdgeMap BuildQREdgeMap(const QRMatrix& matrix, bool squareModules);
// Walks and clears the map's edges; point coordinates are twips, y downwards.
QRPolygons TraceQRPolygons(QREdgeMap& map, int a);
// The first vertex, row by row, with an edge that still needs walking.
bool FindQRPathStart(const QREdgeMap& map, int& x, int& y);
// Quarter-ellipse arcs from the last point to the target, leaving the last point along `d`.
void AddQRArcConvex(QRPolygons& polygons, QPoint target, QRDir d, int segments);
void AddQRArcConcave(QRPolygons& polygons, QPoint target, QRDir d, int segments);
// Appends a point, first dropping the last one when it lies on a straight line with its neighbours.
void AddQRPoint(QRPolygons& polygons, QPoint p);
bool IsCollinearQRPoint(QPoint a, QPoint b, QPoint n);

}  // namespace rv::mdQRCodegen
