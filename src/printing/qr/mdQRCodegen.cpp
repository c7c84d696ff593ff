/*
 * Turns text or bytes into a QR code and draws its dark modules as vector outlines measured in
 * twips. MakeQRPicture encodes through qrcodegen, and QRMatrix copies the module grid.
 * BuildQREdgeMap marks, at every grid vertex, which outline edges leave it and which of them end
 * in rounded corners. TraceQRPolygons walks those marks into closed polygons and clears them as it
 * goes, so a map can be traced only once; rounded corners become short runs of arc points.
 * DrawQRPicture then shifts the polygons half a module into a white square and records them as one
 * even-odd filled path.
 */
#include "printing/qr/mdQRCodegen.h"
#include "platform/Geometry.h"
#include <QPainter>
#include <cmath>
#include <numbers>
#include <qrcodegen/qrcodegen.hpp>
#include <stdexcept>

namespace rv::mdQRCodegen {

namespace {

// Steps are in y-downward grid coordinates, so north is (0, -1); the zero vector after the switch
// is reached only for values outside the four enumerators.
QPoint unit(QRDir d) {
    switch (d) {
    case QR_W: return {-1, 0};
    case QR_N: return {0, -1};
    case QR_E: return {1, 0};
    case QR_S: return {0, 1};
    }
    return {};
}

// The direction on the right of d in the y-downward grid.
QRDir rightOf(QRDir d) {
    switch (d) {
    case QR_E: return QR_S;
    case QR_S: return QR_W;
    case QR_W: return QR_N;
    case QR_N: return QR_E;
    }
    return QR_E;
}

// Rounds halves toward positive infinity: 2.5 gives 3 and -2.5 gives -2, where std::round would
// give -3.
int roundHalfUp(double v) { return static_cast<int>(std::floor(v + 0.5)); }

// Both arc kinds are the same quarter ellipse; convex and concave differ only in the target they get.
void addArc(QRPolygons& p, QPoint target, QRDir d, int segments) {
    // Counts the points already in the polygon being traced; with none there is no start point to
    // curve from, so the target is appended as a plain point.
    const std::size_t open = p.points.size() - p.polygonStart;
    if (open == 0 || segments < 1) {
        AddQRPoint(p, target);
        return;
    }
    const QPoint from = p.points.back();
    const double rx = std::abs(target.x() - from.x());
    const double ry = std::abs(target.y() - from.y());
    if (rx == 0 || ry == 0) {  // no curve to draw: the target lies straight ahead
        AddQRPoint(p, target);
        return;
    }
    // The ellipse centre is the corner of the bounding box of from and target that lies off the
    // path. Leaving east or west, it sits beside from at the target's height; otherwise it sits at
    // from's height below or above the target. Example: from (10, 0), target (20, 10), leaving
    // east gives centre (10, 10) with rx = ry = 10.
    const QPoint c = (d == QR_E || d == QR_W) ? QPoint(from.x(), target.y()) : QPoint(target.x(), from.y());
    // Only the side of the centre matters, because from and target each lie on one axis of the
    // ellipse; in the example from is straight above the centre, giving atan2(-1, 0) = -pi/2, and
    // the target is to its right, giving 0.
    auto angleOf = [&](QPoint q) {
        const int sx = (q.x() > c.x()) - (q.x() < c.x());
        const int sy = (q.y() > c.y()) - (q.y() < c.y());
        return std::atan2(static_cast<double>(sy), static_cast<double>(sx));
    };
    const double t0 = angleOf(from);
    // Normalised into (-pi, pi] so the arc takes the quarter turn (+pi/2 in the example) and not
    // the three-quarter turn the other way round.
    double turn = angleOf(target) - t0;
    while (turn > std::numbers::pi) turn -= 2 * std::numbers::pi;
    while (turn <= -std::numbers::pi) turn += 2 * std::numbers::pi;
    // Emits segments + 1 points, the last exactly on the target. The k = 0 point repeats the last
    // point; once two points are open, AddQRPoint's collinearity test replaces it instead of
    // duplicating it. With 4 segments the example yields (14, 1), (17, 3), (19, 6) and (20, 10)
    // after (10, 0).
    for (int k = 0; k <= segments; ++k) {
        const double t = t0 + turn * k / segments;
        AddQRPoint(p, QPoint(roundHalfUp(c.x() + rx * std::cos(t)), roundHalfUp(c.y() + ry * std::sin(t))));
    }
}

// Maps levels 0 to 3 onto qrcodegen's error-correction levels; any other value throws
// std::invalid_argument, which encodeAndDraw does not catch, so it reaches the caller.
qrcodegen::QrCode::Ecc eccOf(int level) {
    switch (level) {
    case 0: return qrcodegen::QrCode::Ecc::LOW;
    case 1: return qrcodegen::QrCode::Ecc::MEDIUM;
    case 2: return qrcodegen::QrCode::Ecc::QUARTILE;
    case 3: return qrcodegen::QrCode::Ecc::HIGH;
    }
    throw std::invalid_argument("Error correction level out of range");
}

// Returns nothing only when qrcodegen reports the data too long for the highest allowed version;
// other exceptions, such as an out-of-range level, pass through.
std::optional<QRPicture> encodeAndDraw(const std::vector<qrcodegen::QrSegment>& segments, quint32 colour, int a,
                                       bool squareModules, int errorCorrection, int minVersion, int maxVersion,
                                       int mask, bool boost) {
    try {
        const auto code = qrcodegen::QrCode::encodeSegments(segments, eccOf(errorCorrection), minVersion,
                                                            maxVersion, mask, boost);
        return DrawQRPicture(QRMatrix::fromCode(code), colour, a, squareModules);
    } catch (const qrcodegen::data_too_long&) {
        return std::nullopt;
    }
}

}  // namespace

// Copies the encoder's modules row by row into a flat array indexed y * size + x, the layout that
// QRMatrix::dark reads.
QRMatrix QRMatrix::fromCode(const qrcodegen::QrCode& code) {
    QRMatrix m;
    m.size = code.getSize();
    m.modules.assign(static_cast<std::size_t>(m.size) * m.size, 0);
    for (int y = 0; y < m.size; ++y)
        for (int x = 0; x < m.size; ++x)
            m.modules[static_cast<std::size_t>(y) * m.size + x] = code.getModule(x, y) ? 1 : 0;
    return m;
}

// Example: rows "##" and "#" give size 2, with (0,0), (1,0) and (0,1) dark and (1,1) left light by
// the zero fill; a non-square input is padded with light modules.
QRMatrix QRMatrix::fromRows(const QStringList& rows) {
    QRMatrix m;
    m.size = static_cast<int>(rows.size());
    for (const QString& r : rows) m.size = std::max(m.size, static_cast<int>(r.size()));
    m.modules.assign(static_cast<std::size_t>(m.size) * m.size, 0);
    for (int y = 0; y < rows.size(); ++y)
        for (int x = 0; x < rows[y].size(); ++x)
            m.modules[static_cast<std::size_t>(y) * m.size + x] = rows[y][x] == QLatin1Char('#') ? 1 : 0;
    return m;
}

// Allocates (size + 3) squared records, one per vertex coordinate from -1 to size + 1 on each
// axis, with every slot QR_NONE; a 21-module matrix gets 24 × 24 = 576 records.
QREdgeMap::QREdgeMap(int matrixSize)
    : size(matrixSize), vertices(static_cast<std::size_t>(matrixSize + 3) * (matrixSize + 3), {0, 0, 0, 0}) {}

// Finds the first point of polygon i by summing the earlier counts, so each call is linear in i; i
// must be below counts.size().
std::vector<QPoint> QRPolygons::polygon(std::size_t i) const {
    std::size_t start = 0;
    for (std::size_t k = 0; k < i; ++k) start += static_cast<std::size_t>(counts[k]);
    return {points.begin() + static_cast<std::ptrdiff_t>(start),
            points.begin() + static_cast<std::ptrdiff_t>(start + counts[i])};
}

// Three passes whose order matters: straight edges first, then half-module rounding, then the
// L-corner pass, which overwrites slots the second pass set and reads the concave codes it left.
QREdgeMap BuildQREdgeMap(const QRMatrix& m, bool squareModules) {
    QREdgeMap map(m.size);
    const int n = m.size;

    // Straight edges, dark side on the right.
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x) {
            // These are the four modules meeting at vertex (x, y); dark() reads outside positions
            // as light, so border vertices need no special case. An edge is marked where the two
            // modules on its sides differ, pointed so the dark one is on its right. For example,
            // the east edge from (x, y) is the top of module (x, y), marked when that module is
            // dark and the one above it is light.
            const bool tl = m.dark(x - 1, y - 1), tr = m.dark(x, y - 1), bl = m.dark(x - 1, y), br = m.dark(x, y);
            if (!tr && br) map.slot(x, y, QR_E) = QR_STRAIGHT;
            if (bl && !br) map.slot(x, y, QR_S) = QR_STRAIGHT;
            if (tl && !bl) map.slot(x, y, QR_W) = QR_STRAIGHT;
            if (!tl && tr) map.slot(x, y, QR_N) = QR_STRAIGHT;
        }
    if (squareModules) return map;

    // Rounded corners of half a module.
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const bool left = m.dark(x - 1, y), up = m.dark(x, y - 1), right = m.dark(x + 1, y),
                       down = m.dark(x, y + 1);
            // Modules with three or four dark neighbours get no rounding at all, neither convex on
            // themselves nor concave beside them.
            if (left + up + right + down >= 3) continue;
            // A dark module rounds each corner whose two adjoining sides are light; the mark goes
            // on the edge that ends at that corner when walked dark side right, for example the
            // top edge going east from (x, y) for the top-right corner.
            if (m.dark(x, y)) {
                if (!left && !up) map.slot(x, y + 1, QR_N) = QR_CONVEX_HALF;
                if (!up && !right) map.slot(x, y, QR_E) = QR_CONVEX_HALF;
                if (!right && !down) map.slot(x + 1, y, QR_S) = QR_CONVEX_HALF;
                if (!down && !left) map.slot(x + 1, y + 1, QR_W) = QR_CONVEX_HALF;
            } else {
                // A light module rounds a corner into the dark area only when both side neighbours
                // and the diagonal module at that corner are dark; again the mark goes on the edge
                // ending at that corner.
                if (left && up && m.dark(x - 1, y - 1)) map.slot(x + 1, y, QR_W) = QR_CONCAVE_HALF;
                if (up && right && m.dark(x + 1, y - 1)) map.slot(x + 1, y + 1, QR_N) = QR_CONCAVE_HALF;
                if (down && left && m.dark(x - 1, y + 1)) map.slot(x, y, QR_S) = QR_CONCAVE_HALF;
                if (right && down && m.dark(x + 1, y + 1)) map.slot(x, y + 1, QR_E) = QR_CONCAVE_HALF;
            }
        }

    // The outer corner of an L: a whole-module arc, or a wide arc when both arms are two modules long.
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Only a dark module whose four diagonal neighbours are all light can be the corner of
            // an L here.
            if (!m.dark(x, y) || m.dark(x - 1, y - 1) || m.dark(x + 1, y - 1) || m.dark(x - 1, y + 1) ||
                m.dark(x + 1, y + 1))
                continue;
            // Gives the arm length in one direction: 0 when the neighbour is light, 2 when the
            // module beyond it is dark too, else 1.
            auto arm = [&](int dx, int dy) {
                if (!m.dark(x + dx, y + dy)) return 0;
                return m.dark(x + 2 * dx, y + 2 * dy) ? 2 : 1;
            };
            const int left = arm(-1, 0), up = arm(0, -1), right = arm(1, 0), down = arm(0, 1);
            // Requires exactly two perpendicular arms. The outer corner is then the one opposite
            // both arms, and its slot, the same one the half pass marked QR_CONVEX_HALF, becomes a
            // full-module arc.
            if (up && right && !left && !down) {
                // When both arms are two modules long and the inner corner between them was marked
                // for half concave rounding, one wide arc replaces the corner. The edge before the
                // corner starts QR_WIDE_ARC, the corner's own edge becomes QR_COVERED and is
                // walked without points, and the inner concave corner grows to radius a. The three
                // other branches mirror this.
                if (up == 2 && right == 2 && map.slot(x + 1, y - 1, QR_S) == QR_CONCAVE_HALF) {
                    map.slot(x + 1, y + 1, QR_W) = QR_COVERED;
                    map.slot(x + 2, y + 1, QR_W) = QR_WIDE_ARC;
                    map.slot(x + 1, y - 1, QR_S) = QR_CONCAVE_FULL;
                } else {
                    map.slot(x + 1, y + 1, QR_W) = QR_CONVEX_FULL;
                }
            } else if (right && down && !left && !up) {
                if (right == 2 && down == 2 && map.slot(x + 2, y + 1, QR_W) == QR_CONCAVE_HALF) {
                    map.slot(x, y + 1, QR_N) = QR_COVERED;
                    map.slot(x, y + 2, QR_N) = QR_WIDE_ARC;
                    map.slot(x + 2, y + 1, QR_W) = QR_CONCAVE_FULL;
                } else {
                    map.slot(x, y + 1, QR_N) = QR_CONVEX_FULL;
                }
            } else if (left && up && !right && !down) {
                if (left == 2 && up == 2 && map.slot(x - 1, y, QR_E) == QR_CONCAVE_HALF) {
                    map.slot(x + 1, y, QR_S) = QR_COVERED;
                    map.slot(x + 1, y - 1, QR_S) = QR_WIDE_ARC;
                    map.slot(x - 1, y, QR_E) = QR_CONCAVE_FULL;
                } else {
                    map.slot(x + 1, y, QR_S) = QR_CONVEX_FULL;
                }
            } else if (left && down && !right && !up) {
                if (left == 2 && down == 2 && map.slot(x, y + 2, QR_N) == QR_CONCAVE_HALF) {
                    map.slot(x, y, QR_E) = QR_COVERED;
                    map.slot(x - 1, y, QR_E) = QR_WIDE_ARC;
                    map.slot(x, y + 2, QR_N) = QR_CONCAVE_FULL;
                } else {
                    map.slot(x, y, QR_E) = QR_CONVEX_FULL;
                }
            }
        }
    return map;
}

// Scans vertex rows 0 to size + 1 and, within a vertex, the slots in QRDir order. QR_COVERED edges
// are skipped because a polygon must start on an edge that emits points. x and y are left
// unchanged when it returns false.
bool FindQRPathStart(const QREdgeMap& map, int& x, int& y) {
    for (int vy = 0; vy <= map.size + 1; ++vy)
        for (int vx = 0; vx <= map.size + 1; ++vx)
            for (int d = 0; d < 4; ++d) {
                const auto code = map.slot(vx, vy, static_cast<QRDir>(d));
                if (code != QR_NONE && code != QR_COVERED) {
                    x = vx;
                    y = vy;
                    return true;
                }
            }
    return false;
}

// Each round starts a polygon at the first remaining edge and emits the start vertex. It then
// repeatedly takes one edge at the current vertex, clears it and steps along it, until that vertex
// has no edge left. Each polygon's point count is appended to counts.
QRPolygons TraceQRPolygons(QREdgeMap& map, int a) {
    QRPolygons out;
    // These are integer halves: a = 20 gives half = 10 and oneAndHalf = 30, while an odd a rounds
    // both down, so a = 15 gives 7 and 22.
    const int half = a / 2, oneAndHalf = (3 * a) / 2;
    // The first non-empty slot in this order is taken, QR_COVERED edges included, so the walk
    // differs from FindQRPathStart's slot order.
    static constexpr QRDir order[] = {QR_E, QR_S, QR_W, QR_N};
    int x = 0, y = 0;
    while (FindQRPathStart(map, x, y)) {
        out.polygonStart = out.points.size();
        AddQRPoint(out, QPoint(a * x, a * y));
        for (;;) {
            QRDir d = QR_E;
            std::uint8_t code = QR_NONE;
            for (QRDir candidate : order)
                if (map.slot(x, y, candidate) != QR_NONE) {
                    d = candidate;
                    code = map.slot(x, y, candidate);
                    break;
                }
            if (code == QR_NONE) break;
            // Cleared before stepping, so each edge is walked once and a polygon ends when it
            // reaches a vertex whose edges are all used.
            map.slot(x, y, d) = QR_NONE;
            // D is the step, R the direction of the dark side, L the light side and V the vertex
            // in twips. Example a = 20, vertex (0, 0), QR_CONVEX_HALF going east: point (10, 0),
            // then an arc to (20, 10), the midpoint of the module's right side.
            const QPoint D = unit(d), R = unit(rightOf(d)), L = -R, V(a * x, a * y);
            switch (code) {
            case QR_CONCAVE_HALF:
                AddQRPoint(out, V + D * half);
                AddQRArcConcave(out, V + D * a + L * half, d, 4);
                break;
            case QR_CONVEX_HALF:
                AddQRPoint(out, V + D * half);
                AddQRArcConvex(out, V + D * a + R * half, d, 4);
                break;
            // Full corners have no straight lead-in: the arc runs from the current vertex to one
            // module ahead and one module to the side.
            case QR_CONCAVE_FULL: AddQRArcConcave(out, V + D * a + L * a, d, 8); break;
            case QR_CONVEX_FULL: AddQRArcConvex(out, V + D * a + R * a, d, 8); break;
            // The wide arc first goes half a module along the edge, then curves to a point two
            // modules ahead and one and a half modules to the dark side.
            case QR_WIDE_ARC:
                AddQRPoint(out, V + D * half);
                AddQRArcConvex(out, V + D * (2 * a) + R * oneAndHalf, d, 12);
                break;
            default: break;  // straight edges append after the step; covered ones append nothing
            }
            x += D.x();
            y += D.y();
            // Straight edges add their end vertex; AddQRPoint drops the middle points of straight
            // runs, so a long straight side keeps only its two ends.
            if (code == QR_STRAIGHT) AddQRPoint(out, QPoint(a * x, a * y));
            // Ends the walk before a step past the vertex range could index outside the map.
            if (!map.contains(x, y)) break;
        }
        out.counts.push_back(static_cast<int>(out.points.size() - out.polygonStart));
    }
    // Reset so that a later AddQRPoint does not test collinearity against the last traced polygon.
    out.polygonStart = out.points.size();
    out.points.shrink_to_fit();
    out.counts.shrink_to_fit();
    return out;
}

// Concave and convex arcs share addArc; they differ only in the target TraceQRPolygons passes, on
// the light or on the dark side of the edge.
void AddQRArcConvex(QRPolygons& polygons, QPoint target, QRDir d, int segments) {
    addArc(polygons, target, d, segments);
}

void AddQRArcConcave(QRPolygons& polygons, QPoint target, QRDir d, int segments) {
    addArc(polygons, target, d, segments);
}

// Tests whether a, b and n lie on one line. A vertical line is decided on x alone and a horizontal
// one on y alone; otherwise cross products are compared, with the products taken in 64 bits. A
// repeated point n == b always counts as collinear. Example: (0,0), (10,0), (20,0) is collinear.
bool IsCollinearQRPoint(QPoint a, QPoint b, QPoint n) {
    if (n.x() == a.x()) return b.x() == n.x();
    if (n.y() == a.y()) return b.y() == n.y();
    return static_cast<qint64>(b.y() - a.y()) * (n.x() - b.x()) ==
           static_cast<qint64>(n.y() - b.y()) * (b.x() - a.x());
}

// Collinearity is checked only inside the open polygon, so a polygon's first points are never
// merged with those of the previous polygon.
void AddQRPoint(QRPolygons& polygons, QPoint p) {
    auto& pts = polygons.points;
    if (pts.size() - polygons.polygonStart >= 2 && IsCollinearQRPoint(pts[pts.size() - 2], pts.back(), p))
        pts.pop_back();
    // Grows capacity by doubling before a push that would otherwise reallocate.
    if (pts.size() == pts.capacity()) pts.reserve(pts.capacity() * 2);
    pts.push_back(p);
}

// Saves and restores the painter state, so the translation, pen and brush set here do not leak to
// the caller; the white square is painted first and the dark path on top without an outline.
void QRPicture::render(QPainter& painter, QPointF topLeft) const {
    painter.save();
    painter.translate(topLeft);
    painter.fillRect(QRectF(0, 0, widthTwips, widthTwips), Qt::white);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPath(path);
    painter.restore();
}

// Example: a 440-twip picture at 300 dpi scales by 300 / 1440 and gives ceil(91.67) = 92 pixels
// per side, never less than 1. The resolution is stored as dots per metre: 300 / 0.0254 ≈ 11811.
QImage QRPicture::toImage(double dotsPerInch) const {
    const double scale = dotsPerInch / 1440.0;
    const int side = std::max(1, static_cast<int>(std::ceil(widthTwips * scale)));
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setDotsPerMeterX(qRound(dotsPerInch / 0.0254));
    image.setDotsPerMeterY(qRound(dotsPerInch / 0.0254));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    render(painter);
    return image;
}

// The square is one module wider than the matrix, so half a module of white surrounds the code: 21
// modules of 20 twips give a 440-twip side.
QRPicture DrawQRPicture(const QRMatrix& matrix, quint32 colour, int a, bool squareModules) {
    QREdgeMap map = BuildQREdgeMap(matrix, squareModules);
    const QRPolygons polygons = TraceQRPolygons(map, a);

    QRPicture pic;
    pic.size = matrix.size;
    pic.a = a;
    pic.widthTwips = (matrix.size + 1) * a;
    pic.colour = fromWinColor(colour);

    // The drawing space has y upwards with the white square from 0 to its width; points move half a
    // module in, then flip to y downwards for the painter.
    const int half = a / 2;
    // Even-odd filling makes the outline of a hole cut through the dark area around it, whatever
    // direction each polygon was traced in.
    pic.path.setFillRule(Qt::OddEvenFill);
    std::size_t at = 0;
    for (int count : polygons.counts) {
        QPolygonF poly;
        poly.reserve(count);
        for (int k = 0; k < count; ++k) {
            const QPoint& p = polygons.points[at + static_cast<std::size_t>(k)];
            // Together with the flip below, a traced point (px, py) lands at (px + half - 1, py +
            // a - half + 1); with a = 20 the matrix's top-left corner (0, 0) is drawn at (9, 11).
            const int xUp = p.x() + half - 1;
            const int yUp = matrix.size * a + half - 1 - p.y();
            poly << QPointF(xUp, pic.widthTwips - yUp);
        }
        at += static_cast<std::size_t>(count);
        // Polygons with no points add nothing to the path.
        if (count > 0) {
            pic.path.addPolygon(poly);
            pic.path.closeSubpath();
        }
    }

    // The recorded QPicture replays render, so it holds the same white square and path; its
    // bounding rect is set explicitly to the full square.
    QPainter painter(&pic.picture);
    pic.render(painter);
    painter.end();
    pic.picture.setBoundingRect(QRect(0, 0, pic.widthTwips, pic.widthTwips));
    return pic;
}

// The text is handed to qrcodegen as UTF-8, and qrcodegen chooses the segment mode.
std::optional<QRPicture> MakeQRPicture(const QString& text, quint32 colour, int a, bool squareModules,
                                       int errorCorrection, int minVersion, int maxVersion, int mask,
                                       bool boostErrorCorrection) {
    const QByteArray utf8 = text.toUtf8();
    return encodeAndDraw(qrcodegen::QrSegment::makeSegments(utf8.constData()), colour, a, squareModules,
                         errorCorrection, minVersion, maxVersion, mask, boostErrorCorrection);
}

// Raw bytes always use byte mode; an empty array passes no segments and still yields the smallest
// code allowed.
std::optional<QRPicture> MakeQRPicture(const QByteArray& bytes, quint32 colour, int a, bool squareModules,
                                       int errorCorrection, int minVersion, int maxVersion, int mask,
                                       bool boostErrorCorrection) {
    const std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
    std::vector<qrcodegen::QrSegment> segments;
    if (!data.empty()) segments.push_back(qrcodegen::QrSegment::makeBytes(data));
    return encodeAndDraw(segments, colour, a, squareModules, errorCorrection, minVersion, maxVersion, mask,
                         boostErrorCorrection);
}

}  // namespace rv::mdQRCodegen
