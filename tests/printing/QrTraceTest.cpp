// Outline tracing of the label QR picture on small hand-made module matrices.
#include "printing/qr/mdQRCodegen.h"
#include <QPainterPath>
#include <cmath>
#include <gtest/gtest.h>

using namespace rv::mdQRCodegen;

namespace {

constexpr int A = 120;

QRPolygons trace(const QStringList& rows, bool square) {
    QREdgeMap map = BuildQREdgeMap(QRMatrix::fromRows(rows), square);
    return TraceQRPolygons(map, A);
}

double area(const std::vector<QPoint>& poly) {
    double s = 0;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const QPoint& p = poly[i];
        const QPoint& q = poly[(i + 1) % poly.size()];
        s += static_cast<double>(p.x()) * q.y() - static_cast<double>(q.x()) * p.y();
    }
    return std::abs(s) / 2;
}

double distance(QPoint p, QPointF c) { return std::hypot(p.x() - c.x(), p.y() - c.y()); }

// Centre of module (x, y) in the finished picture's coordinates.
QPointF pictureCentre(int x, int y) { return {x * A + A / 2.0 + A / 2 - 1, y * A + A / 2.0 + A - A / 2 + 1}; }

}  // namespace

TEST(QrCollinear, DecidesByTheThreeRulesInOrder) {
    struct Case {
        QPoint a, b, n;
        bool collinear;
    } cases[] = {
        {{0, 0}, {0, 5}, {0, 9}, true},      // vertical run
        {{0, 0}, {1, 5}, {0, 9}, false},     // N.x equals A.x but B leaves the line
        {{0, 0}, {5, 0}, {9, 0}, true},      // horizontal run
        {{0, 0}, {5, 1}, {9, 0}, false},
        {{0, 0}, {2, 2}, {5, 5}, true},      // diagonal, by the cross product
        {{0, 0}, {2, 2}, {5, 6}, false},
        {{0, 0}, {4, 0}, {4, 4}, false},     // a corner stays
        {{3, 7}, {5, 9}, {5, 9}, true},      // a repeated point is dropped
        {{0, 0}, {0, 5}, {0, -3}, true},     // doubling back along the same line
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsCollinearQRPoint(c.a, c.b, c.n), c.collinear)
            << c.a.x() << "," << c.a.y() << " " << c.b.x() << "," << c.b.y() << " " << c.n.x() << "," << c.n.y();
}

TEST(QrCollinear, MergingStaysInsideThePolygonBeingTraced) {
    QRPolygons p;
    AddQRPoint(p, {0, 0});
    AddQRPoint(p, {10, 0});
    AddQRPoint(p, {20, 0});  // drops (10, 0)
    AddQRPoint(p, {20, 10});
    p.counts.push_back(static_cast<int>(p.points.size()));
    p.polygonStart = p.points.size();
    AddQRPoint(p, {20, 20});  // in line with the previous polygon's last two points: a new polygon keeps it
    AddQRPoint(p, {20, 30});
    const std::vector<QPoint> expected{{0, 0}, {20, 0}, {20, 10}, {20, 20}, {20, 30}};
    EXPECT_EQ(p.points, expected);
}

TEST(QrTrace, SquareModuleIsASquareOfFourCorners) {
    const QRPolygons p = trace({"...", ".#.", "..."}, true);
    ASSERT_EQ(p.counts.size(), 1u);
    const std::vector<QPoint> expected{{A, A}, {2 * A, A}, {2 * A, 2 * A}, {A, 2 * A}, {A, A}};
    EXPECT_EQ(p.polygon(0), expected);
}

TEST(QrTrace, RoundModuleIsADotOfDiameterA) {
    const QRPolygons p = trace({"...", ".#.", "..."}, false);
    ASSERT_EQ(p.counts.size(), 1u);
    const auto poly = p.polygon(0);
    const QPointF centre(1.5 * A, 1.5 * A);
    // The walk starts at the module's corner; every other point lies on the circle of radius a/2.
    EXPECT_EQ(poly.front(), QPoint(A, A));
    int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
    for (std::size_t i = 1; i < poly.size(); ++i) {
        EXPECT_NEAR(distance(poly[i], centre), A / 2.0, 1.0);
        minX = std::min(minX, poly[i].x()), maxX = std::max(maxX, poly[i].x());
        minY = std::min(minY, poly[i].y()), maxY = std::max(maxY, poly[i].y());
    }
    EXPECT_EQ(maxX - minX, A);
    EXPECT_EQ(maxY - minY, A);
    // Four quarter arcs of four segments: a sixteen-sided circle.
    EXPECT_NEAR(area(poly), 0.5 * 16 * 60.0 * 60.0 * std::sin(2 * M_PI / 16), 150);
}

TEST(QrTrace, TwoModulesSideBySideMakeOnePill) {
    const QRPolygons p = trace({"....", ".##.", "...."}, false);
    ASSERT_EQ(p.counts.size(), 1u);
    const auto poly = p.polygon(0);
    // Straight top and bottom between the two half circles.
    EXPECT_NE(std::find(poly.begin(), poly.end(), QPoint(int(1.5 * A), A)), poly.end());
    EXPECT_NE(std::find(poly.begin(), poly.end(), QPoint(int(2.5 * A), A)), poly.end());
    for (std::size_t i = 1; i < poly.size(); ++i) {
        const QPoint& q = poly[i];
        EXPECT_TRUE(q.y() == A || q.y() == 2 * A || distance(q, {1.5 * A, 1.5 * A}) < A / 2.0 + 1 ||
                    distance(q, {2.5 * A, 1.5 * A}) < A / 2.0 + 1);
    }
    EXPECT_NEAR(area(poly), A * A + 0.5 * 16 * 60.0 * 60.0 * std::sin(2 * M_PI / 16), 150);
}

TEST(QrTrace, RingKeepsItsHoleEmpty) {
    for (bool square : {true, false}) {
        const QRMatrix m = QRMatrix::fromRows({"###", "#.#", "###"});
        const QRPicture pic = DrawQRPicture(m, 0, A, square);
        EXPECT_FALSE(pic.path.contains(pictureCentre(1, 1))) << "square " << square;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                if (x != 1 || y != 1) {
                    EXPECT_TRUE(pic.path.contains(pictureCentre(x, y))) << x << "," << y;
                }
        QREdgeMap map = BuildQREdgeMap(m, square);
        EXPECT_EQ(TraceQRPolygons(map, A).counts.size(), 2u);  // outer outline and the hole
    }
}

TEST(QrTrace, DiagonalTouchIsWalkedThroughTheVertexEastFirst) {
    const QRPolygons p = trace({"#.", ".#"}, true);
    ASSERT_EQ(p.counts.size(), 1u);
    // At the shared vertex (a, a) the walk takes E (around the lower module) before W.
    const std::vector<QPoint> expected{{0, 0},         {A, 0},     {A, A}, {2 * A, A}, {2 * A, 2 * A},
                                       {A, 2 * A},     {A, A},     {0, A}, {0, 0}};
    EXPECT_EQ(p.polygon(0), expected);
}

TEST(QrEdgeMap, StraightEdgesKeepTheDarkSideOnTheRight) {
    const QREdgeMap map = BuildQREdgeMap(QRMatrix::fromRows({"...", ".#.", "..."}), true);
    EXPECT_EQ(map.slot(1, 1, QR_E), QR_STRAIGHT);
    EXPECT_EQ(map.slot(2, 1, QR_S), QR_STRAIGHT);
    EXPECT_EQ(map.slot(2, 2, QR_W), QR_STRAIGHT);
    EXPECT_EQ(map.slot(1, 2, QR_N), QR_STRAIGHT);
    int edges = 0;
    for (int y = -1; y <= 4; ++y)
        for (int x = -1; x <= 4; ++x)
            for (int d = 0; d < 4; ++d) edges += map.slot(x, y, QRDir(d)) != QR_NONE;
    EXPECT_EQ(edges, 4);
}

TEST(QrEdgeMap, LightCornerBetweenThreeDarkModulesIsConcave) {
    const QREdgeMap map = BuildQREdgeMap(QRMatrix::fromRows({"##.", "#..", "..."}), false);
    // Light module (1, 1): its top-left corner touches three dark modules.
    EXPECT_EQ(map.slot(2, 1, QR_W), QR_CONCAVE_HALF);
}

TEST(QrEdgeMap, PlainLCornersGetAWholeModuleArc) {
    struct Case {
        QStringList rows;
        int vx, vy;
        QRDir d;
    } cases[] = {
        {{"#..", "##.", "..."}, 1, 2, QR_W},  // arms up and right
        {{"##.", "#..", "..."}, 0, 1, QR_N},  // right and down
        {{".#.", "##.", "..."}, 2, 1, QR_S},  // left and up
        {{"##.", ".#.", "..."}, 1, 0, QR_E},  // left and down
    };
    for (const auto& c : cases) {
        const QREdgeMap map = BuildQREdgeMap(QRMatrix::fromRows(c.rows), false);
        EXPECT_EQ(map.slot(c.vx, c.vy, c.d), QR_CONVEX_FULL) << c.rows.join('/').toStdString();
        EXPECT_EQ(BuildQREdgeMap(QRMatrix::fromRows(c.rows), true).slot(c.vx, c.vy, c.d), QR_STRAIGHT);
    }
}

TEST(QrEdgeMap, LongLCornersGetTheWideArc) {
    struct Slot {
        int x, y;
        QRDir d;
    };
    struct Case {
        QStringList rows;
        Slot covered, wide, concave;
    } cases[] = {
        {{"#....", "#....", "###..", ".....", "....."}, {1, 3, QR_W}, {2, 3, QR_W}, {1, 1, QR_S}},
        {{"###..", "#....", "#....", ".....", "....."}, {0, 1, QR_N}, {0, 2, QR_N}, {2, 1, QR_W}},
        {{"..#..", "..#..", "###..", ".....", "....."}, {3, 2, QR_S}, {3, 1, QR_S}, {1, 2, QR_E}},
        {{"###..", "..#..", "..#..", ".....", "....."}, {2, 0, QR_E}, {1, 0, QR_E}, {2, 2, QR_N}},
    };
    for (const auto& c : cases) {
        const QREdgeMap map = BuildQREdgeMap(QRMatrix::fromRows(c.rows), false);
        const std::string name = c.rows.join('/').toStdString();
        EXPECT_EQ(map.slot(c.covered.x, c.covered.y, c.covered.d), QR_COVERED) << name;
        EXPECT_EQ(map.slot(c.wide.x, c.wide.y, c.wide.d), QR_WIDE_ARC) << name;
        EXPECT_EQ(map.slot(c.concave.x, c.concave.y, c.concave.d), QR_CONCAVE_FULL) << name;
    }
}

TEST(QrTrace, WideArcRunsAtOneAndAHalfModules) {
    const QRPolygons p = trace({"#....", "#....", "###..", ".....", "....."}, false);
    ASSERT_EQ(p.counts.size(), 1u);
    const auto poly = p.polygon(0);
    // The outer corner of the L is a quarter circle of radius 3a/2 around (1.5a, 1.5a).
    const QPointF centre(1.5 * A, 1.5 * A);
    int onWideArc = 0;
    for (const QPoint& q : poly)
        if (q.x() <= centre.x() && q.y() >= centre.y() && std::abs(distance(q, centre) - 1.5 * A) <= 1) ++onWideArc;
    EXPECT_EQ(onWideArc, 13);  // twelve segments
    // No point of the outline pokes out past the arc at the L's corner.
    for (const QPoint& q : poly)
        if (q.x() < centre.x() && q.y() > centre.y()) {
            EXPECT_LE(distance(q, centre), 1.5 * A + 1);
        }
}

TEST(QrTrace, TracingConsumesEveryEdge) {
    QREdgeMap map = BuildQREdgeMap(QRMatrix::fromRows({"##.#", "#..#", ".##.", "#.##"}), false);
    TraceQRPolygons(map, A);
    int x = 0, y = 0;
    EXPECT_FALSE(FindQRPathStart(map, x, y));
}

TEST(QrArc, QuarterEllipseFromLastPointToTarget) {
    QRPolygons p;
    AddQRPoint(p, {0, 0});
    AddQRPoint(p, {60, 0});
    AddQRArcConvex(p, {120, 60}, QR_E, 4);  // around (60, 60), radius 60
    ASSERT_GE(p.points.size(), 5u);
    EXPECT_EQ(p.points.back(), QPoint(120, 60));
    EXPECT_EQ(p.points[p.points.size() - 3], QPoint(102, 18));  // 45 degrees, rounded half up
    for (std::size_t i = 1; i < p.points.size(); ++i) EXPECT_NEAR(distance(p.points[i], {60, 60}), 60, 1);
}

TEST(QrArc, EllipseWithUnequalRadii) {
    QRPolygons p;
    AddQRPoint(p, {0, 0});
    AddQRArcConcave(p, {-40, 100}, QR_S, 8);  // centre (-40, 0): rx 40, ry 100
    EXPECT_EQ(p.points.back(), QPoint(-40, 100));
    for (const QPoint& q : p.points) {
        const double e = std::pow((q.x() + 40) / 40.0, 2) + std::pow(q.y() / 100.0, 2);
        EXPECT_NEAR(e, 1.0, 0.05);
    }
}
