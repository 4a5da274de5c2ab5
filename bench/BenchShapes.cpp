// bench-deps: objects ext::cairo
// One A4 page at 300 DPI with 1,000 mixed shapes (turned rounded rectangles,
// turned ellipses, arrows, curves and dashed outlines), drawn through the
// object drawer into a picture DC, next to cairo drawing the same shapes
// without antialiasing into an image surface of the same size.
#include <benchmark/benchmark.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "objects/drawing/DMObjDrawer.h"
#include "objects/drawing/DrawContext.h"
#include "objects/model/ObjVisitors.h"
#include "objects/shapes/ObjShape.h"
#include "platform/gdi/ImageDC.h"

namespace {

// Compares two renderers on one generated list of shapes. MakeShapes produces the list and
// ShapesOfKind narrows it to one kind. The first benchmark has MakeObjects turn the list into
// drawing objects before the clock runs and then only visits them; the cairo one builds its paths
// from the same numbers inside the loop. Both scale 0.1 mm units to pixels by 300/254, and neither
// clears its page between iterations, so each pass paints over the last.
constexpr int kPageWidth = 2480; // A4 at 300 DPI
constexpr int kPageHeight = 3508;
constexpr int kShapes = 1000;
constexpr double kPi = 3.14159265358979323846;

// One shape as both sides draw it, in 0.1 mm.
struct Shape {
    int kind; // 0 rounded rectangle, 1 ellipse, 2 arrow, 3 curve, 4 dashed outline
    // The angle is in degrees about the box's middle. The corner is a percentage of half the
    // shorter side, as CairoPath computes it.
    int left, top, width, height, angle, corner;
    POINT p[4];
};

// The fixed seed gives both benchmarks the same page. Kinds cycle with the index, 200 of each, and
// every field is drawn for every shape whatever its kind, so a change to these draws shifts all
// the shapes after it.
std::vector<Shape> MakeShapes() {
    std::mt19937 rng(14);
    auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::vector<Shape> shapes;
    for (int i = 0; i < kShapes; ++i) {
        Shape s{};
        s.kind = i % 5;
        s.width = in(80, 400);
        s.height = in(60, 300);
        // Keeps the unturned box on the 2100 by 2970 page: a width of 400 allows a left edge up to
        // 1700. Turning may still carry corners past the edge.
        s.left = in(0, 2100 - s.width);
        s.top = in(0, 2970 - s.height);
        s.angle = in(0, 359);
        s.corner = in(10, 100);
        for (POINT& p : s.p)
            p = {in(0, 2100), in(0, 2970)};
        shapes.push_back(s);
    }
    return shapes;
}

std::vector<std::unique_ptr<CObjBase>> MakeObjects(const std::vector<Shape>& shapes) {
    std::vector<std::unique_ptr<CObjBase>> objects;
    for (const Shape& s : shapes) {
        const RECT r = {s.left, s.top, s.left + s.width, s.top + s.height};
        std::unique_ptr<CObjBase> obj;
        switch (s.kind) {
        case 0:
        case 4: {
            auto rect = std::make_unique<CObjRect>();
            rect->Data().rounding = s.kind == 0 ? static_cast<WORD>(s.corner) : 0;
            rect->Data().fillKind = s.kind == 0 ? 1 : 0;
            rect->Data().lineWidth = 10;
            rect->Data().lineType = s.kind == 4 ? 3 : 0;
            obj = std::move(rect);
            break;
        }
        case 1: {
            auto ellipse = std::make_unique<CObjEllipse>();
            ellipse->Data().fillKind = 1;
            ellipse->Data().lineWidth = 10;
            obj = std::move(ellipse);
            break;
        }
        case 2: {
            auto line = std::make_unique<CObjLine>();
            line->Data().start = s.p[0];
            line->Data().end = s.p[1];
            line->Data().lineWidth = 20;
            line->Data().lineType = 0;
            line->Data().arrowKind = 2;
            obj = std::move(line);
            break;
        }
        default: {
            auto curve = std::make_unique<CObjBezier>();
            std::copy(s.p, s.p + 4, curve->Data().p);
            curve->Data().lineWidth = 10;
            obj = std::move(curve);
            break;
        }
        }
        obj->SetRect(r);
        obj->GetRotor().SetRect(r, TRUE);
        obj->SetForeColor(RGB(20, 20, 120));
        obj->SetBackColor(RGB(200, 220, 120));
        // Arrows and curves are left unturned because their points already give the direction;
        // CairoShape applies no angle to them either.
        if (s.kind <= 1 || s.kind == 4) RotateObjectTo(obj.get(), s.angle);
        objects.push_back(std::move(obj));
    }
    return objects;
}

// The whole page (argument -1), or only the shapes of one kind (0-4).
std::vector<Shape> ShapesOfKind(int kind) {
    // Filtering after generation, rather than generating one kind, keeps each shape exactly where
    // it lies on the full page.
    std::vector<Shape> shapes = MakeShapes();
    if (kind >= 0)
        shapes.erase(std::remove_if(shapes.begin(), shapes.end(),
                                    [kind](const Shape& s) { return s.kind != kind; }),
                     shapes.end());
    return shapes;
}

void BM_ShapesLumora(benchmark::State& state) {
    const std::vector<std::unique_ptr<CObjBase>> objects =
        MakeObjects(ShapesOfKind(static_cast<int>(state.range(0))));
    COwnedImageDC dc(kPageWidth, kPageHeight, 300);
    dc.SetMapMode(MM_ANISOTROPIC);
    // 254 units of 0.1 mm are one inch, mapped to 300 pixels, so the page width of 2100 becomes
    // 2480 pixels.
    dc.SetWindowExt(254, 254);
    dc.SetViewportExt(300, 300);
    for (auto _ : state) {
        SDrawContext context;
        context.Init(300, 300);
        context.dc = &dc;
        CDMObjDrawer drawer(&context);
        for (const auto& obj : objects)
            drawer.Visit(obj.get());
        benchmark::DoNotOptimize(dc.Image().constBits());
    }
}
// Argument -1 times all 1,000 shapes and 0 to 4 time 200 each, so the five single-kind times
// should be added up, not averaged, to compare with the whole page.
BENCHMARK(BM_ShapesLumora)->DenseRange(-1, 4)->Unit(benchmark::kMillisecond);

// Leaves the shape's outline as the current path for the caller to fill or stroke. Cairo
// transforms points as they are added and does not save the path with the state, so the outline
// survives the restore.
void CairoPath(cairo_t* cr, const Shape& s) {
    const double cx = s.left + s.width / 2.0, cy = s.top + s.height / 2.0;
    const double hw = s.width / 2.0, hh = s.height / 2.0;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, s.angle * kPi / 180.0);
    if (s.kind == 1) {
        // Stretches a unit circle into the ellipse. The restore below must come before any stroke,
        // or the pen would be stretched too: a 400 by 60 ellipse scales by 200 and 30.
        cairo_scale(cr, hw, hh);
        cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    } else if (s.kind == 4) {
        cairo_rectangle(cr, -hw, -hh, s.width, s.height);
    } else {
        // At 100 the radius is half the shorter side and neighbouring arcs meet. The division is
        // in integers: corner 33 with a shorter side of 75 gives 2475 / 200 = 12.
        const double rho = s.corner * std::min(s.width, s.height) / 200;
        // Starts without a current point, so no stray line leads into the first arc. Cairo itself
        // joins the four arcs with the straight sides.
        cairo_new_sub_path(cr);
        cairo_arc(cr, hw - rho, hh - rho, rho, 0, kPi / 2);
        cairo_arc(cr, -hw + rho, hh - rho, rho, kPi / 2, kPi);
        cairo_arc(cr, -hw + rho, -hh + rho, rho, kPi, 1.5 * kPi);
        cairo_arc(cr, hw - rho, -hh + rho, rho, 1.5 * kPi, 2 * kPi);
        cairo_close_path(cr);
    }
    cairo_restore(cr);
}

void CairoShape(cairo_t* cr, const Shape& s) {
    static const double dashes[2] = {40, 20};
    cairo_set_line_width(cr, s.kind == 2 ? 10 : 10);
    if (s.kind == 0 || s.kind == 1 || s.kind == 4) {
        CairoPath(cr, s);
        if (s.kind != 4) {
            cairo_set_source_rgb(cr, 200 / 255.0, 220 / 255.0, 120 / 255.0);
            // Keeps the path, which a plain fill would consume, for the outline stroked on top.
            cairo_fill_preserve(cr);
        }
        cairo_set_source_rgb(cr, 20 / 255.0, 20 / 255.0, 120 / 255.0);
        if (s.kind == 4) cairo_set_dash(cr, dashes, 2, 0);
        cairo_stroke(cr);
        // The context is shared by the whole page, so dashes left on would carry over to the
        // shapes that follow.
        cairo_set_dash(cr, nullptr, 0, 0);
        return;
    }
    cairo_set_source_rgb(cr, 20 / 255.0, 20 / 255.0, 120 / 255.0);
    if (s.kind == 3) {
        cairo_move_to(cr, s.p[0].x, s.p[0].y);
        cairo_curve_to(cr, s.p[1].x, s.p[1].y, s.p[2].x, s.p[2].y, s.p[3].x, s.p[3].y);
        cairo_stroke(cr);
        return;
    }
    const double dx = s.p[1].x - s.p[0].x, dy = s.p[1].y - s.p[0].y;
    // The lower bound of 1 avoids dividing by zero when both points coincide; the direction is
    // then (0, 0).
    const double len = std::max(1.0, std::hypot(dx, dy));
    const double ux = dx / len, uy = dy / len, w = 20;
    // Fills a triangular head at each end, its tip on the point and its base 20 units along the
    // line. From (100,100) to (400,500) the direction is (0.6, 0.8), so the first base is centred
    // on (112,116) with corners (104,122) and (120,110). At the far end sgn turns the head round.
    for (int end = 0; end < 2; ++end) {
        const double tx = end ? s.p[1].x : s.p[0].x, ty = end ? s.p[1].y : s.p[0].y;
        const double sgn = end ? -1 : 1;
        cairo_move_to(cr, tx, ty);
        cairo_line_to(cr, tx + sgn * w * ux - uy * w / 2, ty + sgn * w * uy + ux * w / 2);
        cairo_line_to(cr, tx + sgn * w * ux + uy * w / 2, ty + sgn * w * uy - ux * w / 2);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    // The shaft runs between the two base centres, here (112,116) to (388,484), so its square ends
    // do not blunt the tips.
    cairo_move_to(cr, s.p[0].x + w * ux, s.p[0].y + w * uy);
    cairo_line_to(cr, s.p[1].x - w * ux, s.p[1].y - w * uy);
    cairo_stroke(cr);
}

void BM_ShapesCairo(benchmark::State& state) {
    const std::vector<Shape> shapes = ShapesOfKind(static_cast<int>(state.range(0)));
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPageWidth, kPageHeight);
    for (auto _ : state) {
        // A new context each pass starts from the identity matrix; on a reused one the scale below
        // would multiply up.
        cairo_t* cr = cairo_create(surface);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
        cairo_scale(cr, 300.0 / 254.0, 300.0 / 254.0);
        for (const Shape& s : shapes)
            CairoShape(cr, s);
        cairo_destroy(cr);
        // Cairo requires a flush before the surface's pixels are read directly.
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    }
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_ShapesCairo)->DenseRange(-1, 4)->Unit(benchmark::kMillisecond);

} // namespace
