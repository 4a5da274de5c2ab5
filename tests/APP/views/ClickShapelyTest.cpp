// The click test of the label view against shapely's geometry (the system
// python3): clicks on and beside an open curve, an unfilled ellipse and thin
// lines; a click on the drawn pixels hits, one a pixel beyond the stroke's
// half width plus the tolerance misses.
#include "ViewFixture.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <cmath>
#include <cstdlib>
#include <functional>

#include "APP/views/OMUISelClicker.h"

namespace {

using ClickShapely = LabelViewFixture;

// A point on the ideal outline and the direction straight away from it, along which the clicks are
// moved.
struct Sample {
    QPointF at;     // device pixels
    QPointF normal; // unit
};

// Clicks are made at known distances from each shape and the clicker's answers are only collected
// here. They go with the exact geometry into a JSON file, and the script's exit status decides the
// test.
TEST_F(ClickShapely, ClicksAgreeWithTheGeometry) {
    // scripts/setup installs python3-shapely: without it the check proves nothing.
    ASSERT_EQ(std::system("/usr/bin/python3 -c 'import shapely' 2>/dev/null"), 0)
        << "python3-shapely is not installed";
    view->RestoreZoom(100, 40005);
    view->UpdateWindow();
    const int b = view->GetBleed();
    // A logical unit is a tenth of a millimetre, 254 to the inch, so at 96 pixels per inch and 100
    // % zoom one unit is about 0.378 pixels.
    const double pxPerUnit = 96.0 / 254.0;
    CPreparedDC dc(view, nullptr);
    COMUISelClicker clicker(dc.get(), view->GetZoom(), 0);

    auto toDevice = [&](double x, double y) {
        // Through the view's own mapping, kept in fractions.
        const CPoint o = view->LogicalToDevice(POINT{0, 0});
        // Only the origin is mapped by the view, which gives whole pixels; scaling from there
        // keeps the fractions that rounding each point would lose.
        return QPointF(o.x + x * pxPerUnit, o.y + y * pxPerUnit);
    };
    auto point = [&](const QPointF& p) { return QJsonArray{p.x(), p.y()}; };
    QJsonArray objects;
    // Clicks at each offset, in pixels, on both sides of every sample, and stores the shape with
    // its clicks.
    auto addClicks = [&](QJsonObject obj, CObjBase* target, const std::vector<Sample>& samples,
                         const std::vector<double>& offsets) {
        QJsonArray clicks;
        for (const Sample& s : samples)
            for (double d : offsets)
                for (int side : {-1, 1}) {
                    const QPointF p = s.at + side * d * s.normal;
                    // A click falls on a whole pixel, so it can lie up to a pixel from the
                    // intended point on each axis. The script is given this pixel, not the
                    // fraction, and so judges the same spot as the clicker.
                    const POINT client{static_cast<LONG>(std::floor(p.x())),
                                       static_cast<LONG>(std::floor(p.y()))};
                    const CPoint logical = view->DeviceToLogical(client, dc.get());
                    clicks.append(QJsonObject{{"x", int(client.x)},
                                              {"y", int(client.y)},
                                              {"hit", clicker.Test(target, logical)}});
                }
        obj["clicks"] = clicks;
        objects.append(obj);
    };

    // An open curve, 1 mm wide.
    {
        auto* curve = static_cast<CObjBezier*>(doc->CreateObject(nullptr, OBJ_BEZIER, 1));
        const POINT p[4] = {
            {b + 60, b + 60}, {b + 300, b + 20}, {b + 100, b + 300}, {b + 400, b + 260}};
        for (int i = 0; i < 4; ++i)
            curve->Data().p[i] = p[i];
        curve->Data().lineWidth = 10;
        curve->Data().lineType = 0;
        curve->SetForeColor(RGB(0, 0, 0));
        // The control points bound the curve, since a Bezier curve stays within their hull, so
        // this rectangle surely holds it.
        CRect r(p[0], p[0]);
        for (const POINT& q : p)
            UnionRectPoint(r, q);
        curve->SetRect(r);
        std::function<QPointF(double)> at = [&](double t) {
            // The Bernstein weights of the four control points; they sum to 1, at t = 0.5 as 1/8,
            // 3/8, 3/8 and 1/8.
            const double a = (1 - t) * (1 - t) * (1 - t), c1 = 3 * t * (1 - t) * (1 - t),
                         c2 = 3 * t * t * (1 - t), d = t * t * t;
            return toDevice(a * p[0].x + c1 * p[1].x + c2 * p[2].x + d * p[3].x,
                            a * p[0].y + c1 * p[1].y + c2 * p[2].y + d * p[3].y);
        };
        std::vector<Sample> samples;
        // Thirteen samples from 0.08 to 0.92 keep away from the ends, where stepping sideways
        // would not measure the distance to the stroke alone.
        for (double t = 0.08; t < 0.95; t += 0.07) {
            // The tangent comes from two points close on either side; turned by a quarter and
            // divided by its length it is the unit normal.
            const QPointF tangent = at(t + 0.001) - at(t - 0.001);
            const double len = std::hypot(tangent.x(), tangent.y());
            samples.push_back({at(t), QPointF(-tangent.y() / len, tangent.x() / len)});
        }
        QJsonArray points;
        for (const POINT& q : p)
            points.append(point(toDevice(q.x, q.y)));
        // Half of 10 units is about 1.89 pixels, so the offsets below are 0, 12.39, 13.89 and 20
        // pixels.
        const double half = 10 * pxPerUnit / 2;
        addClicks(QJsonObject{{"kind", "curve"},
                              {"points", points},
                              {"half", half},
                              {"block", COMUISelClicker::kBlockHalf}},
                  curve, samples, {0.0, half + 8 + 2.5, half + 8 + 4, 20.0});
    }
    // An unfilled ellipse, 0.5 mm wide.
    {
        const RECT r{b + 450, b + 40, b + 850, b + 300};
        CObjEllipse* ring = AddEllipse(r, false, 5);
        std::vector<Sample> samples;
        const double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
        const double rx = (r.right - r.left) / 2.0, ry = (r.bottom - r.top) / 2.0;
        for (int deg = 5; deg < 360; deg += 25) {
            const double t = deg * M_PI / 180;
            const QPointF p = toDevice(cx + rx * std::cos(t), cy + ry * std::sin(t));
            // The normal is the gradient of the ellipse equation, not the line from the centre;
            // the two differ except on the axes because the radii are 200 and 130 units.
            const QPointF g(std::cos(t) / rx, std::sin(t) / ry);
            const double len = std::hypot(g.x(), g.y());
            samples.push_back({p, QPointF(g.x() / len, g.y() / len)});
        }
        const QPointF tl = toDevice(r.left, r.top), br = toDevice(r.right, r.bottom);
        const double half = 5 * pxPerUnit / 2;
        addClicks(QJsonObject{{"kind", "ellipse"},
                              {"rect", QJsonArray{tl.x(), tl.y(), br.x(), br.y()}},
                              {"half", half},
                              {"block", COMUISelClicker::kBlockHalf}},
                  ring, samples, {0.0, half + 8 + 2.5, half + 8 + 4, 16.0});
    }
    // Thin lines, shallow and steep: the tolerance is 4 pixels.
    const std::pair<POINT, POINT> lines[] = {{{b + 60, b + 420}, {b + 700, b + 560}},
                                             {{b + 760, b + 330}, {b + 820, b + 700}}};
    for (const auto& [p1, p2] : lines) {
        CObjLine* line = AddLine(p1, p2, 1);
        std::vector<Sample> samples;
        const QPointF a = toDevice(p1.x, p1.y), c = toDevice(p2.x, p2.y);
        const QPointF dir = c - a;
        const double len = std::hypot(dir.x(), dir.y());
        for (double t = 0.1; t < 0.95; t += 0.1)
            samples.push_back({a + t * dir, QPointF(-dir.y() / len, dir.x() / len)});
        // Four pixels are about 10.6 units, and the conversion gives whole units. Turning them
        // back into pixels gives the script the tolerance after that rounding, not an exact 4.
        SIZE tol{4, 4};
        dc->DPtoLP(&tol);
        const double tolerancePx = std::max(std::abs(tol.cx), std::abs(tol.cy)) * pxPerUnit;
        const double half = 1 * pxPerUnit / 2;
        // An offset of 2 pixels is within the tolerance; the last two lie beyond it.
        addClicks(QJsonObject{{"kind", "line"},
                              {"points", QJsonArray{point(a), point(c)}},
                              {"half", half},
                              {"tolerance", tolerancePx}},
                  line, samples, {0.0, 2.0, half + tolerancePx + 2, 8.0});
    }

    const QString path = QString("%1/clicks.json").arg(LUMORA_TEST_TMPDIR);
    {
        // The inner block closes the file, so that everything is written out before the script
        // reads it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(QJsonObject{{"objects", objects}}).toJson());
    }
    // Both output streams go to a file, so that the script's report can be shown when its status
    // is not 0.
    const std::string command = std::string("/usr/bin/python3 ") + LUMORA_SOURCE_DIR +
                                "/tests/APP/views/check_clicks.py " + path.toStdString() + " > " +
                                path.toStdString() + ".out 2>&1";
    const int status = std::system(command.c_str());
    QFile out(path + ".out");
    out.open(QIODevice::ReadOnly);
    EXPECT_EQ(status, 0) << out.readAll().toStdString();
}

} // namespace
