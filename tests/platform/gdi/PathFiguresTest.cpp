// The raster takes a path bracket's figures straight from its points, cut
// into lines without a QPainterPath. These checks hold that route to the
// QPainterPath one it replaces: the same pixels for fills and one-pixel
// strokes, whatever the figures (closed or not, repeated points, curves that
// stay on a point, a line before any move, a short curve at the end).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "GdiTestUtil.h"
#include "platform/gdi/DCInternal.h"

#include <QtGui/QPainterPathStroker>

using namespace gdi;

namespace {

std::vector<std::pair<int, int>> Pixels(Coverage c) {
    c.Normalise();
    std::vector<std::pair<int, int>> out;
    for (const Span& s : c.spans)
        for (int x = s.x0; x < s.x1; ++x)
            out.emplace_back(x, s.y * 256 + s.value);
    return out;
}

// A random bracket: moves, lines, curves and closes in any order, with
// repeated points and a small grid so that figures meet and overlap.
GdiPath RandomPath(std::mt19937& rng) {
    GdiPath p;
    std::uniform_int_distribution<int> coord(-5, 60), kind(0, 9), count(1, 14);
    auto point = [&] { return POINT{coord(rng), coord(rng)}; };
    const int n = count(rng);
    POINT last{0, 0};
    for (int i = 0; i < n; ++i) {
        const int k = kind(rng);
        BYTE type;
        if (k == 0 && i > 0) {
            // A short curve at the end of the bracket.
            p.pts.push_back(point());
            p.types.push_back(PT_BEZIERTO);
            break;
        }
        if (k <= 2) {
            type = PT_MOVETO;
            last = point();
            p.pts.push_back(last);
        } else if (k <= 5) {
            type = PT_LINETO;
            last = kind(rng) == 0 ? last : point(); // sometimes the same point again
            p.pts.push_back(last);
        } else {
            const bool still = kind(rng) == 0; // a curve that stays on its point
            for (int c = 0; c < 3; ++c) {
                p.pts.push_back(still ? last : point());
                p.types.push_back(PT_BEZIERTO);
            }
            last = p.pts.back();
            p.types.pop_back();
            type = PT_BEZIERTO;
        }
        if (type != PT_MOVETO && kind(rng) < 3) type |= PT_CLOSEFIGURE;
        p.types.push_back(type);
    }
    return p;
}

std::string Describe(const GdiPath& p) {
    std::string s;
    for (size_t i = 0; i < p.pts.size(); ++i)
        s += std::to_string(p.types[i]) + ":" + std::to_string(p.pts[i].x) + "," +
             std::to_string(p.pts[i].y) + " ";
    return s;
}

const QRect kLimit(-10, -10, 90, 90);

} // namespace

TEST(PathFigures, CurvesCutAsTheSubpathPolygons) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> v(-400, 400);
    for (int k = 0; k < 300; ++k) {
        QPointF p[4];
        for (QPointF& q : p)
            q = QPointF(std::round(v(rng)), std::round(v(rng)));
        QPainterPath path(p[0]);
        path.cubicTo(p[1], p[2], p[3]);
        std::vector<QPointF> mine{p[0]};
        FlattenCubic(mine, p[0], p[1], p[2], p[3], kStrokeFlatness);
        const QPolygonF qt = path.toSubpathPolygons().front();
        ASSERT_EQ(std::vector<QPointF>(qt.begin(), qt.end()), mine) << k;
    }
}

TEST(PathFigures, SamePixelsAsThePainterPath) {
    std::mt19937 rng(11);
    for (int k = 0; k < 1500; ++k) {
        const GdiPath gp = RandomPath(rng);
        SCOPED_TRACE(Describe(gp));
        for (bool closeAll : {false, true}) {
            const QPainterPath qp = GdiPathToQt(gp, closeAll);
            for (Qt::FillRule rule : {Qt::OddEvenFill, Qt::WindingFill}) {
                for (qreal shift : {0.0, 0.5}) {
                    const Coverage want = ScanlineCoverage(qp, rule, kLimit, shift);
                    const Coverage got = ScanlineCoverage(
                        GdiPathFigures(gp, closeAll, kFillFlatness), rule, kLimit, shift);
                    ASSERT_EQ(Pixels(got), Pixels(want)) << closeAll << rule << shift;
                }
            }
            for (bool lastPixel : {false, true}) {
                for (bool dashed : {false, true}) {
                    LineStyle a, b;
                    if (dashed) a.runs = b.runs = {3, 2};
                    Coverage want = MakeCoverage(kLimit, kLimit), got = want;
                    CosmeticPath(want, qp, a, lastPixel);
                    CosmeticPolylines(got, GdiPathFigures(gp, closeAll, kStrokeFlatness), b,
                                      lastPixel);
                    ASSERT_EQ(Pixels(got), Pixels(want)) << closeAll << lastPixel << dashed;
                    EXPECT_EQ(b.index, a.index);
                    EXPECT_EQ(b.left, a.left);
                }
            }
        }
    }
}

// Through the DC: a bracket filled and stroked paints what the same path
// painted through the QPainterPath calls paints, under a clip of one
// rectangle (runs painted in any order) and of several.
TEST(PathFigures, DCPathsPaintAsBefore) {
    std::mt19937 rng(5);
    for (int k = 0; k < 200; ++k) {
        const GdiPath gp = RandomPath(rng);
        SCOPED_TRACE(Describe(gp));
        for (int clip = 0; clip < 3; ++clip) {
            COwnedImageDC viaBracket(70, 70), viaPath(70, 70);
            for (CDC* dc : {static_cast<CDC*>(&viaBracket), static_cast<CDC*>(&viaPath)}) {
                dc->FillSolidRect(0, 0, 70, 70, RGB(255, 255, 255));
                CRgn r;
                if (clip == 1) r.CreateRectRgn(5, 3, 50, 61);
                if (clip == 2) {
                    r.CreateRectRgn(5, 3, 30, 40);
                    CRgn more;
                    more.CreateRectRgn(20, 35, 66, 66);
                    r.CombineRgn(&r, &more, RGN_OR);
                }
                if (clip) dc->SelectClipRgn(&r);
                dc->SetPolyFillMode(k % 2 ? WINDING : ALTERNATE);
            }
            CPen pen(PS_SOLID, 0, RGB(200, 0, 0));
            CBrush brush(RGB(0, 0, 180));
            viaBracket.SelectObject(&pen);
            viaBracket.SelectObject(&brush);
            viaPath.SelectObject(&pen);
            viaPath.SelectObject(&brush);
            const auto replay = [&] {
                // A line or curve before any move starts where the pen is.
                viaBracket.MoveTo(0, 0);
                viaBracket.BeginPath();
                for (size_t i = 0; i < gp.pts.size(); ++i) {
                    const BYTE t = gp.types[i] & ~PT_CLOSEFIGURE;
                    if (t == PT_MOVETO) {
                        viaBracket.MoveTo(gp.pts[i]);
                    } else if (t == PT_LINETO) {
                        viaBracket.LineTo(gp.pts[i]);
                    } else if (i + 2 < gp.pts.size()) {
                        viaBracket.PolyBezierTo(&gp.pts[i], 3);
                        i += 2;
                    }
                    if (gp.types[i] & PT_CLOSEFIGURE) viaBracket.CloseFigure();
                }
                viaBracket.EndPath();
            };
            // What the bracket holds, as the DC keeps it.
            replay();
            const int n = viaBracket.GetPath(nullptr, nullptr, 0);
            GdiPath held;
            held.pts.resize(size_t(std::max(n, 0)));
            held.types.resize(size_t(std::max(n, 0)));
            if (n > 0) viaBracket.GetPath(held.pts.data(), held.types.data(), n);
            viaBracket.FillPath();
            viaPath.FillDevicePathWithBrush(GdiPathToQt(held, true),
                                            k % 2 ? Qt::WindingFill : Qt::OddEvenFill);
            replay();
            viaBracket.StrokePath();
            viaPath.StrokeDevicePath(GdiPathToQt(held, false));
            ASSERT_EQ(viaBracket.Image(), viaPath.Image()) << "clip " << clip;
        }
    }
}

// A round pen two pixels wide along whole-pixel lines marks the pixels less
// than one pixel from the lines, and no pixel further. Beside the stroke
// outline of the same lines it differs only where that outline errs: pixels
// on the pen's edge (its arcs are curves cut into lines, a little inside)
// and pixels the outline's inner joins leave out though the lines run
// through them.
TEST(PathFigures, TwoPixelRoundPenMarksThePixelsWithinOne) {
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> coord(-3, 40), count(2, 9);
    const QRect limit(-10, -10, 60, 60);
    size_t differing = 0, marked = 0;
    for (int k = 0; k < 2000; ++k) {
        QPainterPath path;
        std::vector<QPointF> pts;
        const int n = count(rng);
        for (int i = 0; i < n; ++i) {
            pts.emplace_back(coord(rng), coord(rng));
            if (i == 0)
                path.moveTo(pts.back());
            else
                path.lineTo(pts.back());
        }
        if (k % 3 == 0) {
            path.closeSubpath();
            pts.push_back(pts.front());
        }
        auto distance = [&](int x, int y) {
            const QPointF p(x, y);
            double nearest = 1e9;
            for (size_t i = 0; i + 1 < pts.size(); ++i) {
                const QPointF a = pts[i], d = pts[i + 1] - pts[i];
                const double len2 = QPointF::dotProduct(d, d);
                const double t =
                    len2 > 0 ? std::clamp(QPointF::dotProduct(p - a, d) / len2, 0.0, 1.0) : 0.0;
                const QPointF q = a + t * d - p;
                nearest = std::min(nearest, std::sqrt(QPointF::dotProduct(q, q)));
            }
            return nearest;
        };
        const Coverage mine = RoundPen2Coverage(FlattenPath(path, kFillFlatness), limit);
        for (int y = limit.top(); y <= limit.bottom(); ++y) {
            for (int x = limit.left(); x <= limit.right(); ++x) {
                const double dist = distance(x, y);
                const bool in = mine.At(x, y) == kCover;
                if (dist < 1 - 1e-9) {
                    ASSERT_TRUE(in) << "case " << k << " at " << x << "," << y;
                }
                if (dist > 1 + 1e-9) {
                    ASSERT_FALSE(in) << "case " << k << " at " << x << "," << y;
                }
            }
        }
        QPainterPathStroker st;
        st.setWidth(2);
        st.setCapStyle(Qt::RoundCap);
        st.setJoinStyle(Qt::RoundJoin);
        const Coverage outline =
            FillCoverage(st.createStroke(path.translated(0.5, 0.5)), Qt::WindingFill, limit);
        for (int y = limit.top(); y <= limit.bottom(); ++y) {
            for (int x = limit.left(); x <= limit.right(); ++x) {
                const bool in = mine.At(x, y) == kCover, there = outline.At(x, y) == kCover;
                marked += there;
                if (in == there) continue;
                ++differing;
                // What only the outline marks lies on the pen's edge.
                if (there) {
                    ASSERT_NEAR(distance(x, y), 1.0, 0.05) << "case " << k;
                }
            }
        }
    }
    // A pixel or two in a hundred.
    EXPECT_LT(differing * 100, 3 * marked);
}
