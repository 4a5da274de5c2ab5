// The direct scan-line fill of axis-parallel polygons marks exactly the
// pixels the painter's aliased fill marks, so choosing it changes nothing
// but the time a bar takes.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/gdi/GdiRaster.h"

using namespace gdi;

namespace {

QPainterPath Polygons(const std::vector<std::vector<QPoint>>& polygons) {
    QPainterPath p;
    for (const auto& poly : polygons) {
        for (size_t i = 0; i < poly.size(); ++i) {
            if (i == 0)
                p.moveTo(poly[i]);
            else
                p.lineTo(poly[i]);
        }
        p.closeSubpath();
    }
    return p;
}

// The covered pixels of a coverage as a sorted list of (x, y).
std::vector<std::pair<int, int>> Pixels(const Coverage& c) {
    std::vector<std::pair<int, int>> out;
    if (c.Empty()) return out;
    for (int y = c.rect.top(); y <= c.rect.bottom(); ++y)
        for (int x = c.rect.left(); x <= c.rect.right(); ++x)
            if (c.Row(y)[x - c.rect.left()] == kCover) out.emplace_back(x, y);
    return out;
}

// Every fill rule and both pixel conventions (without and with an outline).
void ExpectSamePixels(const QPainterPath& path, const QRect& limit, const std::string& name) {
    for (Qt::FillRule rule : {Qt::OddEvenFill, Qt::WindingFill}) {
        for (qreal shift : {0.0, 0.5}) {
            SCOPED_TRACE(name + (rule == Qt::WindingFill ? " winding" : " alternate") + " shift " +
                         std::to_string(shift));
            const std::optional<Coverage> fast = ScanlineCoverage(path, rule, limit, shift);
            ASSERT_TRUE(fast.has_value());
            const Coverage slow = PainterCoverage(path, rule, limit, shift);
            EXPECT_EQ(Pixels(*fast), Pixels(slow));
            // What the DC code asks for goes the fast way.
            const Coverage used = shift == 0.0 ? FillCoverage(path, rule, limit)
                                               : FillCoverageInclusive(path, rule, limit);
            EXPECT_EQ(Pixels(used), Pixels(slow));
        }
    }
}

const QRect kLimit(-50, -50, 400, 400);

} // namespace

TEST(ScanlineFill, NamedShapes) {
    struct Shape {
        const char* name;
        std::vector<std::vector<QPoint>> polygons;
    };
    const Shape shapes[] = {
        {"bar", {{{10, 5}, {10, 105}, {13, 105}, {13, 5}}}},
        {"bar drawn the other way", {{{13, 5}, {13, 105}, {10, 105}, {10, 5}}}},
        {"one pixel", {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}},
        {"empty width", {{{4, 0}, {4, 9}, {4, 9}, {4, 0}}}},
        {"negative", {{{-30, -20}, {-30, 7}, {-2, 7}, {-2, -20}}}},
        {"concave L", {{{0, 0}, {0, 30}, {30, 30}, {30, 20}, {10, 20}, {10, 0}}}},
        {"concave U", {{{0, 0}, {0, 30}, {30, 30}, {30, 0}, {20, 0}, {20, 20}, {10, 20}, {10, 0}}}},
        // Crosses itself: the middle square is wound twice.
        {"self-crossing",
         {{{0, 10}, {30, 10}, {30, 20}, {10, 20}, {10, 0}, {20, 0}, {20, 30}, {0, 30}}}},
        {"overlapping bars",
         {{{0, 0}, {0, 20}, {10, 20}, {10, 0}}, {{5, 5}, {5, 25}, {15, 25}, {15, 5}}}},
        {"opposite windings",
         {{{0, 0}, {0, 20}, {20, 20}, {20, 0}}, {{5, 5}, {15, 5}, {15, 15}, {5, 15}}}},
        {"beyond the limit", {{{-100, -100}, {-100, 500}, {500, 500}, {500, -100}}}},
    };
    for (const Shape& s : shapes)
        ExpectSamePixels(Polygons(s.polygons), kLimit, s.name);
}

TEST(ScanlineFill, RandomAxisParallelPolygons) {
    std::mt19937 random(19);
    std::uniform_int_distribution<int> coordinate(-20, 60);
    std::uniform_int_distribution<int> corners(2, 6);
    std::uniform_int_distribution<int> pieces(1, 3);
    for (int round = 0; round < 300; ++round) {
        std::vector<std::vector<QPoint>> polygons;
        for (int k = pieces(random); k > 0; --k) {
            // A staircase: alternate horizontal and vertical moves, closed
            // by one vertical and one horizontal edge back to the start.
            std::vector<QPoint> poly{QPoint(coordinate(random), coordinate(random))};
            for (int n = corners(random); n > 0; --n) {
                QPoint last = poly.back();
                poly.push_back(QPoint(coordinate(random), last.y()));
                poly.push_back(QPoint(poly.back().x(), coordinate(random)));
            }
            poly.push_back(QPoint(poly.front().x(), poly.back().y()));
            polygons.push_back(poly);
        }
        ExpectSamePixels(Polygons(polygons), kLimit, "round " + std::to_string(round));
        if (HasFailure()) break;
    }
}

TEST(ScanlineFill, SlantedEdgesAndCurvesKeepThePainter) {
    QPainterPath triangle = Polygons({{{0, 0}, {30, 10}, {5, 40}}});
    QPainterPath curve;
    curve.moveTo(0, 0);
    curve.cubicTo(10, 0, 20, 10, 20, 20);
    QPainterPath fractional;
    fractional.addRect(QRectF(0.25, 0, 10, 10));
    for (const QPainterPath* path : {&triangle, &curve, &fractional}) {
        EXPECT_FALSE(ScanlineCoverage(*path, Qt::OddEvenFill, kLimit, 0.0).has_value());
        EXPECT_EQ(Pixels(FillCoverage(*path, Qt::OddEvenFill, kLimit)),
                  Pixels(PainterCoverage(*path, Qt::OddEvenFill, kLimit, 0.0)));
    }
}
