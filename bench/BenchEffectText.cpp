// bench-deps: objects ext::cairo
// A 20-character Japanese effect text at 40 pt on 300-DPI pixels (0.1 mm
// logical units), beside cairo doing the same work on the same IPA face at
// the same size:
//   - transform and flat drawing of a cached outline (kinds 0, 3, 17, 25)
//     against cairo warping and filling the same outline (goal: within 2x);
//     cairo warping its own text path (a tenth of the points: its straight
//     segments stay straight) is reported beside it, and outline building
//     beside cairo_text_path;
//   - the circle text against cairo laying the same outline on the arc,
//     point by point as the circle text bends it (goal: 3x); cairo turning
//     its own glyphs onto the arc is reported beside it;
//   - the stack shadow against the flat one (goal: 3x);
//   - drawing the 3-D model against cairo drawing the same faces: every
//     face the model draws (lit and facing the eye), filled and outlined in
//     its colour, then the front cap filled even-odd and outlined (goal: 3x;
//     both sides report the faces they drew).
#include <benchmark/benchmark.h>

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "objects/effects/Text3D.h"
#include "objects/effects/TextOutlineBuilder.h"
#include "objects/text/ObjText.h"
#include "platform/gdi/FontEngine.h"
#include "platform/gdi/ImageDC.h"

namespace {

const char* const kText = "ラベル印刷の見本です二行目は漢字とかな";
constexpr int kSize = 400; // 40 pt
constexpr int kDpi = 300;
constexpr int kFrameW = 2900, kFrameH = 200; // 0.1 mm
constexpr int kCanvasW = kFrameW * kDpi / 254 + 40, kCanvasH = 600;
const char* const kFontFile = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

void Lometric(CDC& dc) {
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(254, 254);
    dc.SetViewportExt(kDpi, kDpi);
}

std::unique_ptr<CObjTextTrf> MakeEffect(DWORD kind, BYTE decoration = 0, BYTE shadow = 1) {
    LoadShippedFontConfiguration();
    auto t = std::make_unique<CObjTextTrf>();
    t->SetText(kText);
    t->Data().fontSize = kSize;
    t->SetRect({10, 100, 10 + kFrameW, 100 + kFrameH});
    t->SetEffectKindValue(kind);
    t->TrfData().decoration = decoration;
    t->TrfData().shadowKind = shadow;
    t->TrfData().dx = 10;
    t->TrfData().dy = -8;
    t->SetTransform(CreateTextTrans(t.get()));
    t->GetOutline();
    return t;
}

// Cairo on the IPA face at 40 pt on a 300-DPI surface.
struct Cairo {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    cairo_font_face_t* font = nullptr;
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    Cairo() {
        FT_Init_FreeType(&lib);
        FT_New_Face(lib, kFontFile, 0, &face);
        font = cairo_ft_font_face_create_for_ft_face(face, 0);
        surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kCanvasW, kCanvasH);
        cr = cairo_create(surface);
        cairo_set_font_face(cr, font);
        cairo_set_font_size(cr, 40.0 * kDpi / 72.0);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    }
    ~Cairo() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        cairo_font_face_destroy(font);
        FT_Done_Face(face);
        FT_Done_FreeType(lib);
    }
    cairo_path_t* TextPath() {
        cairo_new_path(cr);
        cairo_move_to(cr, 12, 200);
        cairo_text_path(cr, kText);
        return cairo_copy_path(cr);
    }
};

void BM_OutlineBuild(benchmark::State& state) {
    LoadShippedFontConfiguration();
    for (auto _ : state) {
        CTextOutlineBuilder builder;
        builder.Create(kText, kDefaultTextFace, -kSize, false);
        benchmark::DoNotOptimize(builder.GetOutline());
    }
}
BENCHMARK(BM_OutlineBuild)->Unit(benchmark::kMillisecond);

void BM_CairoTextPath(benchmark::State& state) {
    Cairo c;
    for (auto _ : state) {
        cairo_path_t* p = c.TextPath();
        cairo_path_destroy(p);
    }
}
BENCHMARK(BM_CairoTextPath)->Unit(benchmark::kMillisecond);

void BM_TransformAndDraw(benchmark::State& state) {
    auto t = MakeEffect(static_cast<DWORD>(state.range(0)));
    COwnedImageDC dc(kCanvasW, kCanvasH, kDpi);
    Lometric(dc);
    for (auto _ : state) {
        t->GetTransform()->SetForce();
        t->Draw(&dc, nullptr, nullptr);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TransformAndDraw)->Arg(0)->Arg(3)->Arg(17)->Arg(25)->Unit(benchmark::kMillisecond);

// Every point of the glyph path moved by a gentle arc, then filled.
void BM_CairoWarpFill(benchmark::State& state) {
    Cairo c;
    cairo_path_t* path = c.TextPath();
    for (auto _ : state) {
        cairo_new_path(c.cr);
        for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
            const cairo_path_data_t* d = &path->data[i];
            auto warp = [](double x, double y, double* ox, double* oy) {
                const double a = (x - 1700) / 4000.0;
                *ox = 1700 + std::sin(a) * (4000 + 200 - y);
                *oy = 4200 - std::cos(a) * (4000 + 200 - y);
            };
            double x[3], y[3];
            for (int k = 1; k < d->header.length; ++k)
                warp(d[k].point.x, d[k].point.y, &x[k - 1], &y[k - 1]);
            switch (d->header.type) {
            case CAIRO_PATH_MOVE_TO:
                cairo_move_to(c.cr, x[0], y[0]);
                break;
            case CAIRO_PATH_LINE_TO:
                cairo_line_to(c.cr, x[0], y[0]);
                break;
            case CAIRO_PATH_CURVE_TO:
                cairo_curve_to(c.cr, x[0], y[0], x[1], y[1], x[2], y[2]);
                break;
            case CAIRO_PATH_CLOSE_PATH:
                cairo_close_path(c.cr);
                break;
            }
        }
        cairo_set_source_rgb(c.cr, 0, 0, 0);
        cairo_fill(c.cr);
        cairo_surface_flush(c.surface);
    }
    cairo_path_destroy(path);
}
BENCHMARK(BM_CairoWarpFill)->Unit(benchmark::kMillisecond);

// One glyph's outline points (0.1 mm, the character's own origin) with their
// outline types.
struct OutlinePoint {
    double x, y;
    BYTE type;
};

std::vector<std::vector<OutlinePoint>> OutlineGlyphs() {
    LoadShippedFontConfiguration();
    CTextOutlineBuilder builder;
    builder.Create(kText, kDefaultTextFace, -kSize, false);
    const CTextOutline& outline = *builder.GetOutline();
    std::vector<std::vector<OutlinePoint>> glyphs;
    int64_t xOffset = 0;
    for (int i = 0; i < outline.GetCharCount(); ++i) {
        const CCharOutline& ch = outline.Char(i);
        glyphs.emplace_back();
        for (int j = 0; j < ch.GetPolygonCount(); ++j)
            for (size_t k = 0; k < ch.Polygon(j).size(); ++k)
                glyphs.back().push_back({double(xOffset + ch.Polygon(j)[k].x),
                                         double(ch.Polygon(j)[k].y), ch.Types(j)[k]});
        xOffset += ch.m_width;
    }
    return glyphs;
}

// Adds the points as cairo's path, each moved by map(x, y, &ox, &oy): lines
// and curves as the outline's types say.
template <class Map> void AddOutline(cairo_t* cr, const std::vector<OutlinePoint>& pts, Map map) {
    for (size_t i = 0; i < pts.size(); ++i) {
        double x, y;
        map(pts[i].x, pts[i].y, &x, &y);
        switch (pts[i].type) {
        case OUTLINE_PT_MOVE:
            cairo_move_to(cr, x, y);
            break;
        case OUTLINE_PT_BEZIER:
            if (i + 2 < pts.size()) {
                double x2, y2, x3, y3;
                map(pts[i + 1].x, pts[i + 1].y, &x2, &y2);
                map(pts[i + 2].x, pts[i + 2].y, &x3, &y3);
                cairo_curve_to(cr, x, y, x2, y2, x3, y3);
                i += 2;
            }
            break;
        case OUTLINE_PT_CLOSE:
            cairo_line_to(cr, x, y);
            cairo_close_path(cr);
            break;
        default:
            cairo_line_to(cr, x, y);
            break;
        }
    }
}

// The same work on the glyph path our drawing fills: the cached outline's
// points (its straight segments carry the points a warp bends), each moved
// by the same arc, then filled.
void BM_CairoWarpFillOutline(benchmark::State& state) {
    const auto glyphs = OutlineGlyphs();
    const double s = kDpi / 254.0;
    Cairo c;
    size_t points = 0;
    for (const auto& g : glyphs)
        points += g.size();
    for (auto _ : state) {
        cairo_new_path(c.cr);
        for (const auto& g : glyphs)
            AddOutline(c.cr, g, [s](double px, double py, double* ox, double* oy) {
                const double x = (12 + px) * s, y = (100 + py) * s;
                const double a = (x - 1700) / 4000.0;
                *ox = 1700 + std::sin(a) * (4000 + 200 - y);
                *oy = 4200 - std::cos(a) * (4000 + 200 - y);
            });
        cairo_set_source_rgb(c.cr, 0, 0, 0);
        cairo_fill(c.cr);
        cairo_surface_flush(c.surface);
    }
    state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_CairoWarpFillOutline)->Unit(benchmark::kMillisecond);

void BM_ShadowDraw(benchmark::State& state) {
    auto t = MakeEffect(0, 1, static_cast<BYTE>(state.range(0)));
    COwnedImageDC dc(kCanvasW, kCanvasH, kDpi);
    Lometric(dc);
    t->Draw(&dc, nullptr, nullptr);
    for (auto _ : state) {
        t->Draw(&dc, nullptr, nullptr);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ShadowDraw)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

std::unique_ptr<CObjTextCir> MakeCircle() {
    LoadShippedFontConfiguration();
    auto t = std::make_unique<CObjTextCir>();
    t->SetText(kText);
    t->Data().fontSize = kSize;
    t->CirData().centre = {1250, 1250};
    t->CirData().radius = 1000;
    t->SetRect({1250, 250, 1350, 350});
    return t;
}

void BM_CircleText(benchmark::State& state) {
    auto t = MakeCircle();
    COwnedImageDC dc(2960, 2960, kDpi);
    Lometric(dc);
    for (auto _ : state) {
        t->Draw(&dc, nullptr, nullptr);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CircleText)->Unit(benchmark::kMillisecond);

void BM_CairoArcGlyphs(benchmark::State& state) {
    Cairo c;
    cairo_surface_t* big = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 2960, 2960);
    cairo_t* cr = cairo_create(big);
    cairo_set_font_face(cr, c.font);
    cairo_set_font_size(cr, 40.0 * kDpi / 72.0);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_scaled_font_t* sf = cairo_get_scaled_font(cr);
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    cairo_scaled_font_text_to_glyphs(sf, 0, 0, kText, -1, &glyphs, &count, nullptr, nullptr,
                                     nullptr);
    const double r = 1000.0 * kDpi / 254, cx = 1250.0 * kDpi / 254, cy = cx;
    for (auto _ : state) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        for (int i = 0; i < count; ++i) {
            cairo_save(cr);
            const double a = glyphs[i].x / r - M_PI / 2;
            cairo_translate(cr, cx + r * std::cos(a), cy + r * std::sin(a));
            cairo_rotate(cr, a + M_PI / 2);
            cairo_glyph_t g = glyphs[i];
            g.x = 0;
            g.y = 120;
            cairo_glyph_path(cr, &g, 1);
            cairo_fill(cr);
            cairo_restore(cr);
        }
        cairo_surface_flush(big);
    }
    cairo_glyph_free(glyphs);
    cairo_destroy(cr);
    cairo_surface_destroy(big);
}
BENCHMARK(BM_CairoArcGlyphs)->Unit(benchmark::kMillisecond);

// The circle text bends every point of its outline onto the arc: the same
// outline's points mapped onto the same circle, filled glyph by glyph.
void BM_CairoArcOutline(benchmark::State& state) {
    const auto glyphs = OutlineGlyphs();
    Cairo c;
    cairo_surface_t* big = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 2960, 2960);
    cairo_t* cr = cairo_create(big);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    const double s = kDpi / 254.0, r = 1000.0 * s, cx = 1250.0 * s, cy = cx;
    auto onCircle = [&](double px, double py, double* ox, double* oy) {
        const double a = px * s / r - M_PI / 2;
        const double rho = r - py * s;
        *ox = cx + rho * std::cos(a);
        *oy = cy + rho * std::sin(a);
    };
    for (auto _ : state) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        for (const auto& g : glyphs) {
            cairo_new_path(cr);
            AddOutline(cr, g, onCircle);
            cairo_fill(cr);
        }
        cairo_surface_flush(big);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(big);
}
BENCHMARK(BM_CairoArcOutline)->Unit(benchmark::kMillisecond);

std::unique_ptr<CObjTextTrf> Make3D() {
    auto t = MakeEffect(0, 2, 5);
    t->TrfData().dx = 40;
    t->TrfData().dy = 30;
    t->Set3DRecord(std::make_unique<C3DText>());
    t->Build3D();
    return t;
}

// The faces a drawing of the model fills: projected, lit, facing the eye.
int DrawnFaces(const C3DText& m) {
    int32_t eye[3];
    m.GetEye(eye);
    int n = 0;
    for (int i = 0; i < m.GetFaceCount(); ++i) {
        const CFace& f = m.GetOrderedFace(i);
        COLORREF c;
        n += f.IsProjected() && f.Shade(eye, m.GetSideColor(), &c);
    }
    return n;
}

void BM_3DDraw(benchmark::State& state) {
    auto t = Make3D();
    COwnedImageDC dc(kCanvasW, kCanvasH, kDpi);
    Lometric(dc);
    t->Draw(&dc, nullptr, nullptr); // projected, sorted and lit once
    for (auto _ : state) {
        t->Draw(&dc, nullptr, nullptr);
        benchmark::ClobberMemory();
    }
    state.counters["faces"] = DrawnFaces(*t->Get3DRecord());
}
BENCHMARK(BM_3DDraw)->Unit(benchmark::kMillisecond);

void BM_CairoFaces(benchmark::State& state) {
    auto t = Make3D();
    C3DText& m = *t->Get3DRecord();
    m.Update();
    int32_t eye[3];
    m.GetEye(eye);
    struct Quad {
        double x[4], y[4];
        double r, g, b;
    };
    std::vector<Quad> quads;
    const double s = kDpi / 254.0;
    for (int i = 0; i < m.GetFaceCount(); ++i) {
        const CFace& f = m.GetOrderedFace(i);
        COLORREF c;
        if (!f.IsProjected() || !f.Shade(eye, m.GetSideColor(), &c)) continue;
        Quad q;
        for (int k = 0; k < 4; ++k) {
            q.x[k] = (f.V(k).sx + 10) * s;
            q.y[k] = (f.V(k).sy + 100) * s;
        }
        q.r = GetRValue(c) / 255.0;
        q.g = GetGValue(c) / 255.0;
        q.b = GetBValue(c) / 255.0;
        quads.push_back(q);
    }
    // The front cap as the model draws it: its polygons with no point
    // behind the eye.
    std::vector<std::vector<std::pair<double, double>>> cap;
    for (const auto& poly : m.GetFrontCap()) {
        bool visible = !poly.empty();
        for (const auto& v : poly)
            visible = visible && v.visible;
        if (!visible) continue;
        cap.emplace_back();
        for (const auto& v : poly)
            cap.back().emplace_back((v.sx + 10) * s, (v.sy + 100) * s);
    }
    const COLORREF face = m.GetFaceColor();
    Cairo c;
    for (auto _ : state) {
        // The model's pens: one unit (0.1 mm) for the faces, two for the cap.
        cairo_set_line_width(c.cr, s);
        for (const Quad& q : quads) {
            cairo_set_source_rgb(c.cr, q.r, q.g, q.b);
            cairo_move_to(c.cr, q.x[0], q.y[0]);
            for (int k = 1; k < 4; ++k)
                cairo_line_to(c.cr, q.x[k], q.y[k]);
            cairo_close_path(c.cr);
            cairo_fill_preserve(c.cr);
            cairo_stroke(c.cr);
        }
        cairo_set_source_rgb(c.cr, GetRValue(face) / 255.0, GetGValue(face) / 255.0,
                             GetBValue(face) / 255.0);
        cairo_set_fill_rule(c.cr, CAIRO_FILL_RULE_EVEN_ODD);
        for (const auto& poly : cap) {
            cairo_move_to(c.cr, poly[0].first, poly[0].second);
            for (size_t k = 1; k < poly.size(); ++k)
                cairo_line_to(c.cr, poly[k].first, poly[k].second);
            cairo_close_path(c.cr);
        }
        cairo_fill_preserve(c.cr);
        cairo_set_line_width(c.cr, 2 * s);
        cairo_stroke(c.cr);
        cairo_set_fill_rule(c.cr, CAIRO_FILL_RULE_WINDING);
        cairo_surface_flush(c.surface);
    }
    state.counters["faces"] = static_cast<double>(quads.size());
}
BENCHMARK(BM_CairoFaces)->Unit(benchmark::kMillisecond);

} // namespace
