// The scan-line fill marks exactly the pixels the painter's aliased fill
// marks (bars, slanted polygons, curves, fractional vertices), so choosing
// it changes nothing but the time a shape takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
    for (const Span& s : c.spans) {
        EXPECT_TRUE(c.rect.contains(s.x0, s.y) && c.rect.contains(s.x1 - 1, s.y));
        if (s.value == kCover)
            for (int x = s.x0; x < s.x1; ++x)
                out.emplace_back(x, s.y);
    }
    std::sort(out.begin(), out.end(), [](auto a, auto b) {
        return a.second != b.second ? a.second < b.second : a.first < b.first;
    });
    return out;
}

// Every fill rule and both pixel conventions (without and with an outline).
void ExpectSamePixels(const QPainterPath& path, const QRect& limit, const std::string& name) {
    for (Qt::FillRule rule : {Qt::OddEvenFill, Qt::WindingFill}) {
        for (qreal shift : {0.0, 0.5}) {
            SCOPED_TRACE(name + (rule == Qt::WindingFill ? " winding" : " alternate") + " shift " +
                         std::to_string(shift));
            const Coverage fast = ScanlineCoverage(path, rule, limit, shift);
            const Coverage slow = PainterCoverage(path, rule, limit, shift);
            EXPECT_EQ(Pixels(fast), Pixels(slow));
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

TEST(ScanlineFill, SlantedEdgesCurvesAndFractionsMatchThePainter) {
    QPainterPath triangle = Polygons({{{0, 0}, {30, 10}, {5, 40}}});
    QPainterPath curve;
    curve.moveTo(0, 0);
    curve.cubicTo(10, 0, 20, 10, 20, 20);
    QPainterPath fractional;
    fractional.addRect(QRectF(0.25, 0, 10, 10));
    QPainterPath ellipse;
    ellipse.addEllipse(QRectF(3.5, -20.25, 120, 61.5));
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(-10, 10, 90.5, 45), 12, 7.5);
    // A star crossing itself: the centre is wound twice.
    QPainterPath star;
    for (int k = 0; k < 5; ++k) {
        const double a = k * 4 * 3.14159265358979 / 5;
        const QPointF p(100 + 80 * std::sin(a), 100 - 80 * std::cos(a));
        k == 0 ? star.moveTo(p) : star.lineTo(p);
    }
    star.closeSubpath();
    // Reaches past the limit on every side; nearly flat and nearly upright edges.
    QPainterPath wide = Polygons({{{-300, 10}, {700, 11}, {20, 600}, {19, -600}}});
    const std::pair<const char*, const QPainterPath*> shapes[] = {
        {"triangle", &triangle}, {"curve", &curve},     {"fractional", &fractional},
        {"ellipse", &ellipse},   {"rounded", &rounded}, {"star", &star},
        {"wide", &wide}};
    for (const auto& [name, path] : shapes)
        ExpectSamePixels(*path, kLimit, name);
}

TEST(ScanlineFill, RandomPolygonsAndCurves) {
    std::mt19937 random(15);
    std::uniform_real_distribution<double> coordinate(-30.0, 120.0);
    std::uniform_int_distribution<int> corners(3, 7);
    for (int round = 0; round < 200; ++round) {
        QPainterPath path;
        for (int k = 1 + round % 2; k > 0; --k) {
            path.moveTo(coordinate(random), coordinate(random));
            for (int n = corners(random); n > 0; --n) {
                // Every third round on whole pixels, the others anywhere.
                auto at = [&] {
                    const double v = coordinate(random);
                    return round % 3 == 0 ? std::round(v) : v;
                };
                if (n % 3 == 0)
                    path.cubicTo(at(), at(), at(), at(), at(), at());
                else
                    path.lineTo(at(), at());
            }
            path.closeSubpath();
        }
        ExpectSamePixels(path, kLimit, "round " + std::to_string(round));
        if (HasFailure()) break;
    }
}

TEST(ScanlineFill, EdgesThatCrossEachOtherBetweenRowsKeepTheirOrder) {
    // An outline squeezed into a few rows: hundreds or thousands of edges
    // between the top and the bottom, each crossing most of the others from
    // one row to the next, so that each row puts them in a new order. Rows
    // with far more edges than pixels are summed rather than walked; below
    // the zigzag, a tall bar leaves rows of few edges that are walked again.
    struct Case {
        const char* name;
        int corners;
        bool bar;
    };
    const Case cases[] = {{"fewer edges than the row sums need", 600, false},
                          {"crowded rows", 3000, false},
                          {"crowded rows, then walked ones", 3000, true}};
    for (const Case& c : cases) {
        std::mt19937 random(61);
        std::uniform_real_distribution<double> along(0.0, 200.0);
        QPainterPath path;
        path.moveTo(along(random), -0.25);
        for (int i = 1; i < c.corners; ++i)
            path.lineTo(along(random), i % 2 ? 23.75 : -0.25);
        path.closeSubpath();
        if (c.bar) path.addRect(QRectF(30.5, 2.25, 40.0, 50.0));
        ExpectSamePixels(path, QRect(0, 0, 200, 60), c.name);
    }
}

TEST(ScanlineFill, HugeCoordinatesStayInTheLimit) {
    // Damaged data: a polygon reaching billions of pixels away fills the
    // limit where it covers it, quickly, and leaves nothing outside.
    QPainterPath huge = Polygons({{{-2000000000, -5}, {2000000000, 40}, {2000000000, 2000000000}}});
    const QRect limit(0, 0, 300, 200);
    const Coverage c = FillCoverage(huge, Qt::WindingFill, limit);
    const std::vector<std::pair<int, int>> pixels = Pixels(c);
    ASSERT_FALSE(pixels.empty());
    for (auto [x, y] : pixels)
        ASSERT_TRUE(limit.contains(x, y));
    // The slanted top edge runs from y = -5 to y = 40 over 4e9 pixels: flat
    // here, near y = 17.5, with everything below it covered.
    EXPECT_EQ(c.At(150, 16), 0);
    EXPECT_EQ(c.At(150, 19), kCover);
    EXPECT_EQ(c.At(299, 199), kCover);
}

TEST(CosmeticLine, ClippedWalkMarksThePixelsOfTheWholeWalk) {
    // A line walked only inside a small coverage marks exactly the pixels
    // the whole walk marks there, and leaves a dash style in the same phase.
    std::mt19937 random(14);
    std::uniform_int_distribution<int> coordinate(-80, 160);
    const QRect small(10, 20, 50, 40);
    const QRect whole(-100, -100, 400, 400);
    for (int round = 0; round < 2000; ++round) {
        const QPoint a(coordinate(random), coordinate(random));
        const QPoint b(coordinate(random), coordinate(random));
        LineStyle clipped, full;
        if (round % 2) clipped.runs = full.runs = {5, 3, 1, 3};
        Coverage part = MakeCoverage(small, whole), all = MakeCoverage(whole, whole);
        CosmeticLine(part, a, b, clipped);
        CosmeticLine(all, a, b, full);
        part.Normalise();
        all.Normalise();
        std::vector<Span> expected;
        for (const Span& s : all.spans) {
            const int x0 = std::max(s.x0, small.left()), x1 = std::min(s.x1, small.right() + 1);
            if (small.top() <= s.y && s.y <= small.bottom() && x0 < x1)
                expected.push_back(Span{s.y, x0, x1, s.value});
        }
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_EQ(part.spans, expected);
        ASSERT_EQ(clipped.index, full.index);
        ASSERT_EQ(clipped.left, full.left);
    }
}

TEST(Coverage, NormaliseGivesEachPixelTheLargestValueAsJoinedRuns) {
    // Runs in any order, overlapping and touching, against a pixel map: after
    // Normalise every pixel holds the largest value of the runs over it, as
    // the fewest runs, sorted by row and x. Few runs and many; few rows
    // (sorted by counting) and many; one value and cover mixed with gaps.
    struct Case {
        int runs, rows;
        bool mixed;
    };
    const Case cases[] = {{5, 3, false},  {40, 4, true},      {300, 6, false},
                          {300, 6, true}, {200, 2000, false}, {500, 40, true}};
    std::mt19937 random(7);
    const QRect rect(-20, -10, 140, 2100);
    for (const Case& k : cases)
        for (int round = 0; round < 50; ++round) {
            SCOPED_TRACE(std::to_string(k.runs) + " runs over " + std::to_string(k.rows) +
                         " rows, round " + std::to_string(round));
            std::uniform_int_distribution<int> row(-10, -10 + k.rows - 1), x(-30, 130),
                length(1, 12), coin(0, 1);
            Coverage c = MakeCoverage(rect, rect);
            std::vector<std::vector<uint8_t>> map(size_t(k.rows), std::vector<uint8_t>(140, 0));
            for (int i = 0; i < k.runs; ++i) {
                const int y = row(random), x0 = x(random), x1 = x0 + length(random);
                const uint8_t value = k.mixed && coin(random) ? kGap : kCover;
                c.Add(y, x0, x1, value);
                for (int px = std::max(x0, rect.left()); px < std::min(x1, rect.right() + 1);
                     ++px) {
                    uint8_t& m = map[size_t(y + 10)][size_t(px - rect.left())];
                    m = std::max(m, value);
                }
            }
            c.Normalise();
            std::vector<Span> expected;
            for (int y = 0; y < k.rows; ++y)
                for (int px = 0; px < 140;) {
                    const uint8_t v = map[size_t(y)][size_t(px)];
                    int end = px + 1;
                    while (end < 140 && map[size_t(y)][size_t(end)] == v)
                        ++end;
                    if (v) expected.push_back(Span{y - 10, px + rect.left(), end + rect.left(), v});
                    px = end;
                }
            ASSERT_EQ(c.spans, expected);
        }
}

TEST(CosmeticLine, LinesFromDamagedDataEndQuickly) {
    // Billions of pixels long: only the few inside the coverage are walked.
    LineStyle style;
    style.runs = {18, 6};
    Coverage c = MakeCoverage(QRect(0, 0, 64, 64), QRect(0, 0, 64, 64));
    CosmeticLine(c, QPoint(-2000000000, -2000000000), QPoint(2000000000, 2000000000), style);
    c.Normalise();
    // The diagonal through the coverage, dashed.
    int marked = 0;
    for (int i = 0; i < 64; ++i) {
        EXPECT_NE(c.At(i, i), 0);
        marked += c.At(i, i) == kCover;
    }
    EXPECT_GT(marked, 40);
    EXPECT_LT(marked, 64);
}
