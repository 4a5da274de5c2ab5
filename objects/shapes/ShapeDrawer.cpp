#include "objects/shapes/ShapeDrawer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include <QtCore/QRect>

#include "objects/drawing/DrawContext.h"
#include "objects/drawing/DrawUtil.h"
#include "objects/drawing/LinePattern.h"
#include "objects/drawing/PatternFill.h"
#include "objects/model/ParaShape.h"
#include "objects/model/VRNException.h"
#include "objects/shapes/GeometryArith.h"
#include "objects/shapes/GeometryFunctions.h"
#include "objects/shapes/ObjShape.h"
#include "platform/core/MulDiv.h"
#include "platform/core/Pi.h"
#include "platform/gdi/DC.h"

namespace {

// Printing, zoom and resolution of the drawing under way; an object drawn
// without a context is drawn for the screen at 100 % in the DC's resolution.
struct FillSettings {
    BYTE printing = 0;
    int zoom = 100;
    int32_t dpi[2] = {0, 0};
};

FillSettings SettingsFor(const CObjBase* obj, CDC* dc) {
    FillSettings s;
    if (const SDrawContext* context = obj->GetDrawContext()) {
        s.printing = context->printing;
        s.zoom = context->zoom;
        s.dpi[0] = context->dpiX;
        s.dpi[1] = context->dpiY;
    } else {
        s.dpi[0] = dc->GetDeviceCaps(LOGPIXELSX);
        s.dpi[1] = dc->GetDeviceCaps(LOGPIXELSY);
    }
    return s;
}

POINT Moved(POINT p, POINT o) {
    return {WrapAdd(p.x, o.x), WrapAdd(p.y, o.y)};
}

RECT Moved(const RECT& r, POINT o) {
    return {WrapAdd(r.left, o.x), WrapAdd(r.top, o.y), WrapAdd(r.right, o.x),
            WrapAdd(r.bottom, o.y)};
}

// Regions of more device pixels than this are cut to the visible part of
// the device first: a region is made through a mask of its whole size, and
// the platform refuses (leaves empty) one beyond 2^27 pixels, which a frame
// printed at 1200 DPI can reach.
constexpr double kLargestWholeRegion = double(1 << 22);
constexpr int kRegionMargin = 64;

// The part of a polygon inside the rectangle (Sutherland-Hodgman, one side
// at a time). Inside the rectangle it covers the same pixels; the points
// it adds lie on the rectangle's edges, outside what can be seen.
std::vector<POINT> ClipPolygon(std::vector<POINT> poly, const QRect& box) {
    const int64_t edges[4] = {box.left(), box.top(), box.right() + int64_t{1},
                              box.bottom() + int64_t{1}};
    for (int side = 0; side < 4 && !poly.empty(); ++side) {
        const bool vertical = side % 2 == 0;
        const bool keepAbove = side < 2;
        const int64_t limit = edges[side];
        auto coord = [vertical](POINT p) { return int64_t{vertical ? p.x : p.y}; };
        auto inside = [&](POINT p) { return keepAbove ? coord(p) >= limit : coord(p) <= limit; };
        std::vector<POINT> out;
        for (size_t i = 0; i < poly.size(); ++i) {
            const POINT a = poly[i];
            const POINT b = poly[(i + 1) % poly.size()];
            if (inside(a)) out.push_back(a);
            if (inside(a) != inside(b)) {
                const double t = double(limit - coord(a)) / double(coord(b) - coord(a));
                const double other =
                    vertical ? a.y + (double(b.y) - a.y) * t : a.x + (double(b.x) - a.x) * t;
                const int32_t o = TruncToInt(std::floor(other + 0.5));
                const int32_t l = static_cast<int32_t>(limit);
                out.push_back(vertical ? POINT{l, o} : POINT{o, l});
            }
        }
        poly = std::move(out);
    }
    return poly;
}

// A polygon region (alternate fill) of device points, which it may change.
void MakeRegionOfDevicePoints(CDC* dc, CRgn* rgn, std::vector<POINT>& pts) {
    const auto [minX, minY, maxX, maxY] = WideBoxOf(pts.data(), pts.size());
    const QRect visible =
        dc->DeviceClipBox().adjusted(-kRegionMargin, -kRegionMargin, kRegionMargin, kRegionMargin);
    const bool within = minX >= visible.left() && maxX <= visible.right() + 1 &&
                        minY >= visible.top() && maxY <= visible.bottom() + 1;
    if (!pts.empty() && !within &&
        double(maxX - minX) * double(maxY - minY) > kLargestWholeRegion) {
        pts = ClipPolygon(pts, visible);
    }
    const INT count = static_cast<INT>(pts.size());
    if (!rgn->CreatePolyPolygonRgn(pts.data(), &count, 1, ALTERNATE)) {
        // Nothing of the polygon is visible.
        if (!rgn->CreateRectRgn(0, 0, 0, 0)) throw CVRNException(IDS_GDI_OBJECT_FAILED);
    }
}

// The device points go into a buffer kept between calls: a sheet makes
// thousands of these regions.
std::vector<POINT>& DevicePoints() {
    static thread_local std::vector<POINT> pts;
    return pts;
}

// A polygon region (alternate fill) of logical points, made in device units.
void MakeDeviceRegion(CDC* dc, CRgn* rgn, const std::vector<POINT>& logical) {
    std::vector<POINT>& pts = DevicePoints();
    pts.assign(logical.begin(), logical.end());
    dc->LPtoDP(pts.data(), static_cast<int>(pts.size()));
    MakeRegionOfDevicePoints(dc, rgn, pts);
}

// The region of an upright ellipse's polygon (MakePolygon's points). Its
// quarters share their coordinates (point i and point 359 - i the x, point
// i and point 179 - i the y) and a DC maps x and y each on its own: the
// points i and 180 + i are mapped, the other two quarters are put
// together from them.
void MakeUprightEllipseRegion(CDC* dc, CRgn* rgn, const std::vector<POINT>& logical) {
    constexpr int kQuarter = CDMDEllipseObjDrawer::kPoints / 4;
    std::vector<POINT>& pts = DevicePoints();
    pts.assign(logical.begin(), logical.end());
    dc->LPtoDP(pts.data(), kQuarter);
    dc->LPtoDP(pts.data() + 2 * kQuarter, kQuarter);
    for (int i = 0; i < kQuarter; ++i) {
        const POINT a = pts[size_t(i)], b = pts[size_t(2 * kQuarter + i)];
        pts[size_t(2 * kQuarter - 1 - i)] = {b.x, a.y};
        pts[size_t(4 * kQuarter - 1 - i)] = {a.x, b.y};
    }
    MakeRegionOfDevicePoints(dc, rgn, pts);
}

// The writer steps a dash pattern unit by unit; an outline longer than this
// (10 m, which only a damaged file can hold) is drawn solid instead of being
// stepped through billions of dashes nobody could see.
constexpr int64_t kLongestDashed = 100000;

bool DashableExtent(const POINT* pts, int count) {
    if (count <= 0) return true;
    const WideBox b = WideBoxOf(pts, static_cast<size_t>(count));
    return b.maxX - b.minX <= kLongestDashed && b.maxY - b.minY <= kLongestDashed;
}

// The outline pen: a solid geometric pen of the width and the dash pattern
// that the writer steps along every segment of the outline through pts.
class OutlinePen {
public:
    OutlinePen(CDC* dc, int width, WORD lineType, COLORREF color, const POINT* pts, int count)
        : m_dc(dc), m_pattern(MakePattern(dc, width, DashableExtent(pts, count) ? lineType : 0)),
          m_writer(dc, m_pattern) {
        CreateLinePen(&m_pen, width, lineType, color);
    }
    ~OutlinePen() {
        if (m_selected) m_dc->SelectObject(m_old);
        m_pen.DeleteObject();
    }
    OutlinePen(const OutlinePen&) = delete;
    OutlinePen& operator=(const OutlinePen&) = delete;

    void Select() {
        m_old = m_dc->SelectObject(&m_pen);
        m_selected = true;
    }
    CLinePatternWriter& Writer() { return m_writer; }

private:
    static SLinePattern MakePattern(CDC* dc, int width, WORD lineType) {
        SLinePattern pattern;
        BuildLinePattern(&pattern, 0, static_cast<unsigned>(std::max(width, 0)), lineType,
                         dc->IsPrinting());
        return pattern;
    }

    CDC* m_dc;
    CPen m_pen;
    CPen* m_old = nullptr;
    bool m_selected = false;
    SLinePattern m_pattern;
    CLinePatternWriter m_writer;
};

// Strokes the path that build writes through the pen's dash writer.
template <class Build> void StrokeOutline(CDC* dc, OutlinePen& pen, Build&& build) {
    pen.Select();
    dc->BeginPath();
    build(pen.Writer());
    dc->EndPath();
    dc->StrokePath();
}

void StrokeClosed(CDC* dc, OutlinePen& pen, const POINT* pts, int count, bool repeatSecond) {
    StrokeOutline(dc, pen, [&](CLinePatternWriter& w) {
        w.MoveTo(pts[0].x, pts[0].y);
        for (int i = 1; i < count; ++i)
            w.LineTo(pts[i].x, pts[i].y);
        w.LineTo(pts[0].x, pts[0].y);
        if (repeatSecond && count > 1) w.LineTo(pts[1].x, pts[1].y);
    });
}

// The larger of the two coordinate distances.
int64_t AxisDistance(POINT a, POINT b) {
    return std::max(std::llabs(static_cast<int64_t>(a.x) - b.x),
                    std::llabs(static_cast<int64_t>(a.y) - b.y));
}

} // namespace

// --- line -----------------------------------------------------------------------------------

void CDMDLineObjDrawer::Draw(CRgn* clip, const POINT* offset) {
    if (!m_dc || !m_obj) return;
    CDC* dc = m_dc;
    CObjParaLine para;
    para.LoadFromObject(m_obj);
    para.Recalc();
    const POINT o = offset ? *offset : POINT{0, 0};
    const POINT a = Moved(para.Data().start, o);
    const POINT b = Moved(para.Data().end, o);
    const int w = m_obj->GetLineWidth();
    const WORD arrow = m_obj->Data().arrowKind;
    const int penWidth = arrow ? std::max(w / 2, 1) : w;

    if (clip) dc->SelectClipRgn(clip, RGN_AND);
    const POINT ends[2] = {a, b};
    OutlinePen pen(dc, penWidth, m_obj->Data().lineType, m_obj->GetForeColor(), ends, 2);

    if (arrow) {
        const int h = w / 2;
        const double theta = GetVectorAngle(a, b);
        auto turned = [theta](POINT p, POINT about) {
            POINT out;
            RotatePoint(&out, p, theta, about);
            return out;
        };
        const std::vector<POINT> headB = {b, turned({WrapSub(b.x, w), WrapAdd(b.y, h)}, b),
                                          turned({WrapSub(b.x, w), WrapSub(b.y, h)}, b), b};
        const std::vector<POINT> headA = {a, turned({WrapAdd(a.x, w), WrapAdd(a.y, h)}, a),
                                          turned({WrapAdd(a.x, w), WrapSub(a.y, h)}, a), a};
        // The heads are converted to device units like the body, so that
        // both sit on the line's ends at every mapping.
        // Each head is its own region; their exclusive union is what one
        // alternate-filled region of both would be, without a mask the size
        // of the whole line.
        CRgn headRgn;
        MakeDeviceRegion(dc, &headRgn, headB);
        if (arrow != 1) {
            CRgn other;
            MakeDeviceRegion(dc, &other, headA);
            headRgn.CombineRgn(&headRgn, &other, RGN_XOR);
        }
        CBrush brush;
        if (!brush.CreateSolidBrush(m_obj->GetForeColor()))
            throw CVRNException(IDS_GDI_OBJECT_FAILED);
        FillDeviceRgn(dc, &headRgn, &brush);

        const POINT b0 = turned({WrapAdd(WrapSub(b.x, w), 1), WrapAdd(b.y, h)}, b);
        std::vector<POINT> body = {b0, turned({WrapAdd(WrapSub(b.x, w), 1), WrapSub(b.y, h)}, b),
                                   turned({WrapSub(WrapAdd(a.x, w), 1), WrapSub(a.y, h)}, a),
                                   turned({WrapSub(WrapAdd(a.x, w), 1), WrapAdd(a.y, h)}, a), b0};
        CRgn bodyRgn;
        MakeDeviceRegion(dc, &bodyRgn, body);
        // The stroke stops short of the heads.
        if (penWidth > 1) {
            dc->SelectClipRgn(&bodyRgn);
            if (clip) dc->SelectClipRgn(clip, RGN_AND);
        }
    }

    StrokeOutline(dc, pen, [&](CLinePatternWriter& w) {
        w.MoveTo(a.x, a.y);
        w.LineTo(b.x, b.y);
    });
    dc->SelectClipRgn(nullptr);
}

// --- rectangle ----------------------------------------------------------------------------------

void CDMDRectObjDrawer::Draw(CRgn* clip, const POINT* offset) {
    if (!m_dc || !m_obj) return;
    CDC* dc = m_dc;
    // The fill ends one unit inside the frame at the right and the bottom.
    CObjParaRect para;
    para.LoadFromObject(m_obj);
    para.Header().rect.right = WrapSub(para.Header().rect.right, 1);
    para.Header().rect.bottom = WrapSub(para.Header().rect.bottom, 1);
    para.Recalc();

    const POINT o = offset ? *offset : POINT{0, 0};
    const CRectRotor& rotor = para.GetRotor();
    const POINT corners[4] = {Moved(rotor.GetCorner(0), o), Moved(rotor.GetCorner(1), o),
                              Moved(rotor.GetCorner(3), o), Moved(rotor.GetCorner(2), o)};
    const RECT fill = Moved(rotor.GetBounds(), o);
    // A value above 100 can only come from a damaged file; it draws as 100.
    const int corner = std::min<int>(m_obj->Data().rounding, 100);

    std::vector<POINT> outline;
    if (corner == 0) {
        outline.assign(corners, corners + 4);
    } else {
        const RECT up = para.GetHeader().rect;
        POINT round[kRoundRectPoints];
        MakeRoundRectPolygon(up, corner, round);
        RotatePolygon(round, kRoundRectPoints, para.GetAngle(),
                      {Midpoint(up.left, up.right), Midpoint(up.top, up.bottom)});
        outline.resize(kRoundRectPoints + 1);
        outline.resize(ThinPolygon(round, kRoundRectPoints, outline.data()));
        for (POINT& p : outline)
            p = Moved(p, o);
    }

    const FillSettings settings = SettingsFor(m_obj, dc);
    if (outline.size() >= 2) {
        CRgn region;
        MakeDeviceRegion(dc, &region, outline);
        dc->SelectClipRgn(&region);
        if (clip) dc->SelectClipRgn(clip, RGN_AND);
        FillPatternRect(dc, &fill, m_obj->GetBackColor(), m_obj->Data().fillKind, settings.printing,
                        settings.zoom, settings.dpi);
    }

    if (m_obj->GetLineWidth() != 0 && !outline.empty()) {
        dc->SelectClipRgn(clip);
        OutlinePen pen(dc, m_obj->GetLineWidth(), m_obj->Data().lineType, m_obj->GetForeColor(),
                       outline.data(), static_cast<int>(outline.size()));
        if (corner == 0) {
            // Starting in the middle of the left edge, no corner carries the
            // start of the dash pattern.
            const POINT mid = {Midpoint(corners[0].x, corners[3].x),
                               Midpoint(corners[0].y, corners[3].y)};
            const POINT path[5] = {mid, corners[0], corners[1], corners[2], corners[3]};
            StrokeClosed(dc, pen, path, 5, false);
        } else {
            StrokeClosed(dc, pen, outline.data(), static_cast<int>(outline.size()), false);
        }
    }
    dc->SelectClipRgn(clip);
}

void MakeRoundRectPolygon(const RECT& rect, int corner, POINT out[kRoundRectPoints]) {
    const int64_t w = static_cast<int64_t>(rect.right) - rect.left;
    const int64_t h = static_cast<int64_t>(rect.bottom) - rect.top;
    const int32_t rho = static_cast<int32_t>(corner * std::min(w, h) / 200);
    const int32_t cx = Midpoint(rect.left, rect.right);
    const int32_t cy = Midpoint(rect.top, rect.bottom);
    // Arc centres relative to the rectangle's centre, rho inside each corner.
    const int32_t right = WrapSub(WrapSub(rect.right, rho), cx);
    const int32_t left = WrapSub(WrapAdd(rect.left, rho), cx);
    const int32_t bottom = WrapSub(WrapSub(rect.bottom, rho), cy);
    const int32_t top = WrapSub(WrapAdd(rect.top, rho), cy);
    // Clockwise on the page from the right end of the bottom-right arc.
    const POINT centres[4] = {{right, bottom}, {left, bottom}, {left, top}, {right, top}};
    for (int i = 0; i <= 90; ++i) {
        int32_t x = 0, y = rho;
        if (i < 90) {
            x = TruncToInt(std::floor(std::cos(i * kRadiansPerDegree) * rho + 0.5));
            y = TruncToInt(std::floor(std::sin(i * kRadiansPerDegree) * rho + 0.5));
        }
        // The quarter turns of (x, y): (x, y), (-y, x), (-x, -y), (y, -x).
        const POINT q[4] = {{x, y}, {-y, x}, {-x, -y}, {y, -x}};
        for (int k = 0; k < 4; ++k) {
            const POINT c = centres[k];
            out[k * 91 + i] = {WrapAdd(WrapAdd(c.x, q[k].x), cx),
                               WrapAdd(WrapAdd(c.y, q[k].y), cy)};
        }
    }
}

void RotatePolygon(POINT* points, int count, int angle, POINT centre) {
    const int a = ((angle % 360) + 360) % 360;
    if (a == 0) return;
    double c, s;
    switch (a) {
    case 90:
        c = 0.0;
        s = 1.0;
        break;
    case 180:
        c = -1.0;
        s = 0.0;
        break;
    case 270:
        c = 0.0;
        s = -1.0;
        break;
    default:
        c = std::cos(a * kRadiansPerDegree);
        s = std::sin(a * kRadiansPerDegree);
        break;
    }
    for (int i = 0; i < count; ++i) {
        const double dx = static_cast<double>(points[i].x) - centre.x;
        const double dy = static_cast<double>(points[i].y) - centre.y;
        points[i] = {WrapAdd(centre.x, TruncToInt(c * dx - s * dy)),
                     WrapAdd(centre.y, TruncToInt(c * dy + s * dx))};
    }
}

int ThinPolygon(const POINT* points, int count, POINT* out) {
    if (!points || count < 2) return 0;
    // The ends of the four arcs are always kept.
    static constexpr int kKept[] = {0, 1, 89, 90, 91, 180, 181, 182, 271, 272, 273, 358, 359};
    POINT ref = points[count - 1];
    int n = 0;
    bool lastTaken = false;
    for (int i = 0; i < count; ++i) {
        const bool take = AxisDistance(points[i], ref) >= 8 ||
                          std::find(std::begin(kKept), std::end(kKept), i) != std::end(kKept);
        lastTaken = take;
        if (!take) continue;
        out[n++] = ref;
        ref = points[i];
    }
    if (!lastTaken) out[n++] = ref;
    return n;
}

// --- ellipse ------------------------------------------------------------------------------------

int CDMDEllipseObjDrawer::MakePolygon(POINT out[kPoints], const RECT& rect) {
    const int32_t cx = Midpoint(rect.left, rect.right);
    const int32_t cy = Midpoint(rect.top, rect.bottom);
    const double w = static_cast<double>(rect.right) - rect.left;
    const double h = static_cast<double>(rect.bottom) - rect.top;
    const double radius = std::max(w, h) / 2.0;
    double sx = 1.0, sy = 1.0;
    if (w >= h)
        sy = w != 0.0 ? h / w : 1.0;
    else
        sx = h != 0.0 ? w / h : 1.0;
    // Every ellipse of a sheet takes the same whole degrees: their sines and
    // cosines are worked out once.
    struct Degrees {
        double cos[90], sin[90];
        Degrees() {
            for (int i = 0; i < 90; ++i) {
                cos[i] = std::cos(i * kRadiansPerDegree);
                sin[i] = std::sin(i * kRadiansPerDegree);
            }
        }
    };
    static const Degrees degrees;
    for (int i = 0; i < 90; ++i) {
        const int32_t x = TruncToInt(degrees.cos[i] * sx * radius);
        const int32_t y = TruncToInt(degrees.sin[i] * sy * radius);
        out[i] = {WrapAdd(cx, x), WrapAdd(cy, y)};
        out[179 - i] = {WrapSub(cx, x), WrapAdd(cy, y)};
        out[180 + i] = {WrapSub(cx, x), WrapSub(cy, y)};
        out[359 - i] = {WrapAdd(cx, x), WrapSub(cy, y)};
    }
    return kPoints;
}

namespace {

// The ellipse of a turned or free-form frame, carried into the quadrilateral
// of the rotor's corners c0 (top-left), c1 (top-right), c2 (bottom-right),
// c3 (bottom-left) as MapPointsToQuad carries the upright points: each edge
// point at the point's fraction of its side, and the point where the lines
// through opposite edge points meet. Built from MakePolygon's points, the
// ellipse went through four truncations toward zero (the upright point, the
// edge points, the crossing, the result), each moving the edge up to a unit;
// on a turned ellipse at 300 DPI that left pixels beside the true edge. Here
// the fractions come from the exact ellipse and each point is rounded once.
void MakeQuadEllipse(POINT* out, int count, const POINT quad[4]) {
    const auto at = [](POINT a, POINT b, double f) {
        return std::pair<double, double>{a.x + (static_cast<double>(b.x) - a.x) * f,
                                         a.y + (static_cast<double>(b.y) - a.y) * f};
    };
    for (int i = 0; i < count; ++i) {
        const double t = i * (360.0 / count) * kRadiansPerDegree;
        // Quarter points exactly on the sides.
        const int q = i * 4 % count == 0 ? i * 4 / count : -1;
        const double c = q == 1 || q == 3 ? 0.0 : q == 2 ? -1.0 : q == 0 ? 1.0 : std::cos(t);
        const double s = q == 0 || q == 2 ? 0.0 : q == 3 ? -1.0 : q == 1 ? 1.0 : std::sin(t);
        const double u = 0.5 + 0.5 * c, v = 0.5 + 0.5 * s;
        const auto [x0, y0] = at(quad[0], quad[1], u);
        const auto [x1, y1] = at(quad[3], quad[2], u);
        const auto [x2, y2] = at(quad[0], quad[3], v);
        const auto [x3, y3] = at(quad[1], quad[2], v);
        // The line through the top and bottom edge points against the one
        // through the left and right edge points.
        const double dx = x1 - x0, dy = y1 - y0, ex = x3 - x2, ey = y3 - y2;
        const double det = dx * ey - dy * ex;
        double x, y;
        if (std::fabs(det) < 1e-9) {
            x = x0 + dx * v;
            y = y0 + dy * v;
        } else {
            const double k = ((x2 - x0) * ey - (y2 - y0) * ex) / det;
            x = x0 + dx * k;
            y = y0 + dy * k;
        }
        out[i] = {TruncToInt(std::floor(x + 0.5)), TruncToInt(std::floor(y + 0.5))};
    }
}

} // namespace

void CDMDEllipseObjDrawer::Draw(CRgn* clip, const POINT* offset) {
    if (!m_dc || !m_obj) return;
    CDC* dc = m_dc;
    CRect frame(m_obj->GetHeader().rect);
    frame.NormalizeRect();
    if (frame.IsRectEmpty()) return;
    const POINT o = offset ? *offset : POINT{0, 0};

    std::vector<POINT> pts(kPoints);
    const bool upright = !(m_obj->GetShapeFlags() & SHAPE_CORNERMODE);
    if (!upright) {
        // Turned and free-form ellipses: the ellipse carried into the
        // quadrilateral of the object's corners.
        const CRectRotor& rotor = m_obj->GetRotor();
        const POINT quad[4] = {rotor.GetCorner(0), rotor.GetCorner(1), rotor.GetCorner(3),
                               rotor.GetCorner(2)};
        MakeQuadEllipse(pts.data(), kPoints, quad);
        for (POINT& p : pts)
            p = Moved(p, o);
    } else {
        MakePolygon(pts.data(), Moved(frame, o));
    }

    CObjParaEllipse para;
    para.LoadFromObject(m_obj);
    para.Recalc();
    const RECT fill = Moved(para.GetRotor().GetBounds(), o);

    const FillSettings settings = SettingsFor(m_obj, dc);
    {
        CRgn region;
        if (upright)
            MakeUprightEllipseRegion(dc, &region, pts);
        else
            MakeDeviceRegion(dc, &region, pts);
        dc->SelectClipRgn(clip);
        dc->SelectClipRgn(&region, RGN_AND);
        FillPatternRect(dc, &fill, m_obj->GetBackColor(), m_obj->Data().fillKind, settings.printing,
                        settings.zoom, settings.dpi);
    }
    dc->SelectClipRgn(clip);

    if (m_obj->GetLineWidth() == 0) return;
    std::vector<POINT> taken;
    taken.reserve(kPoints);
    POINT ref = pts[0];
    for (int i = 1; i < kPoints; ++i) {
        if (AxisDistance(pts[i], ref) > 7) {
            taken.push_back(pts[i]);
            ref = pts[i];
        }
    }
    // So small an ellipse that thinning leaves less than a segment is
    // outlined through all its points, so that it stays visible.
    if (taken.size() < 2) taken = pts;
    OutlinePen pen(dc, m_obj->GetLineWidth(), m_obj->Data().lineType, m_obj->GetForeColor(),
                   taken.data(), static_cast<int>(taken.size()));
    StrokeClosed(dc, pen, taken.data(), static_cast<int>(taken.size()), true);
}

// --- curve
// ----------------------------------------------------------------------------------------

void CDMDBezierObjDrawer::Draw(CRgn* clip, const POINT* offset) {
    if (!m_dc || !m_obj) return;
    CDC* dc = m_dc;
    CObjParaCurve para;
    para.LoadFromObject(m_obj);
    para.Recalc();
    const POINT o = offset ? *offset : POINT{0, 0};
    POINT p[4];
    for (int i = 0; i < 4; ++i)
        p[i] = Moved(para.Data().p[i], o);

    dc->SelectClipRgn(clip);
    {
        OutlinePen pen(dc, m_obj->GetLineWidth(), m_obj->Data().lineType, m_obj->GetForeColor(), p,
                       4);
        StrokeOutline(dc, pen, [&](CLinePatternWriter& w) {
            w.MoveTo(p[0].x, p[0].y);
            w.PolyBezierTo(p + 1);
        });
    }
    dc->SelectClipRgn(nullptr);
}
