/*
 * Decides whether a point hits an object, by a method chosen from the object's kind. FindObjectAt
 * stores the point and hands the clicker to the list as its visitor, and Visit passes each object
 * it is given to Test. Test answers by geometry, by a region built from characters or by rendering
 * the object into a bitmap. Points are in the logical units of the DC; only the pixel scan works
 * in device units. TextTest and BitmapTest alter the object for the time of the test and must put
 * it back before they return.
 */
#include "APP/views/OMUISelClicker.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "objects/drawing/DMObjDrawer.h"
#include "objects/drawing/DrawContext.h"
#include "objects/model/ObjArray.h"
#include "objects/model/ObjBase.h"
#include "objects/model/ObjParaBase.h"
#include "objects/model/ObjVisitors.h"
#include "objects/shapes/GeometryFunctions.h"
#include "objects/shapes/ObjShape.h"
#include "objects/text/DMDTextObjDrawer2.h"
#include "objects/text/ObjText.h"
#include "platform/core/Pi.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"

namespace {

// Swaps edges that are the wrong way round; PtInRect and the closed test would miss every point of
// an inverted rectangle.
CRect Normalized(RECT r) {
    CRect c(r);
    c.NormalizeRect();
    return c;
}

// Inside a rectangle with all four edges counted.
bool InClosedRect(const RECT& r, POINT p) {
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

// Takes the first four handles as the corners of a polygon, so a tilted outline is tested as it
// lies and not by its upright rectangle. Fewer than four handles count as a miss.
bool InShapeHandles(CObjBase* obj, CDC* dc, POINT pt) {
    POINT pts[kMaxHandles];
    int ids[kMaxHandles];
    const int n = obj->GetShapeHandles(pts, ids, dc);
    if (n < 4) return false;
    return IsPointInPolygon(pts, 4, pt) != FALSE;
}

} // namespace

COMUISelClicker::COMUISelClicker(CDC* dc, int zoom, int page)
    : m_dc(dc), m_zoom(zoom), m_page(page) {}

BOOL COMUISelClicker::Visit(CObjBase* obj) {
    return Test(obj, m_point) ? TRUE : FALSE;
}

CObjBase* COMUISelClicker::FindObjectAt(const CDMObjArray* list, POINT pt) {
    if (!list) return nullptr;
    m_point = pt;
    return list->FindFirst(*this, FALSE);
}

bool COMUISelClicker::Test(CObjBase* obj, POINT pt) {
    if (!m_dc || !obj) return false;
    switch (obj->GetType()) {
    case OBJ_LINE: {
        // Four device pixels are turned into logical units, so the reach on the screen stays about
        // the same at any zoom. If they map to 10 by 11 units, the tolerance is 11.
        SIZE tol{4, 4};
        m_dc->DPtoLP(&tol);
        const int tolerance = std::max(std::abs(tol.cx), std::abs(tol.cy));
        auto* line = dynamic_cast<CObjLine*>(obj);
        if (!line) return false;
        const LineData& d = line->Data();
        CLineHitZone zone;
        zone.Set(d.start.x, d.start.y, d.end.x, d.end.y, d.lineWidth);
        return zone.HitTest(pt.x, pt.y, tolerance);
    }
    case OBJ_RECT:
    case OBJ_TEXTTRF:
    case OBJ_QRCODE:
    case OBJ_BARCODE:
        return obj->HitTest(m_dc, pt) != FALSE;
    case OBJ_ELLIPSE:
    case OBJ_BEZIER:
    case OBJ_SHAPESMPL: {
        std::unique_ptr<CObjParaBase> para = obj->CreatePara();
        RECT r = obj->GetRect();
        if (para) para->GetRect(&r);
        // The stroke of a thin outline may lie on the rectangle's far edges.
        const CRect area = obj->GetType() == OBJ_BEZIER ? CRect(r) : Normalized(r);
        // Points outside are turned away before the costly rendering, so the slack of the pixel
        // block never reaches past this rectangle.
        if (!InClosedRect(area, pt)) return false;
        return BitmapTest(obj, pt, r);
    }
    case OBJ_TEXT:
        return TextTest(obj, pt);
    case OBJ_TEXTCIR:
        return CircleTextTest(obj, pt);
    case OBJ_EDGE:
        return false;
    case OBJ_GRAPHIC:
        return InShapeHandles(obj, m_dc, pt);
    case OBJ_GROUP: {
        std::unique_ptr<CObjParaBase> para = obj->CreatePara();
        RECT r = obj->GetRect();
        if (para) para->GetRect(&r);
        return Normalized(r).PtInRect(pt) != FALSE;
    }
    default:
        return obj->GetRect().PtInRect(pt) != FALSE;
    }
}

// Two stages: the polygon of the handles filters cheaply, then the point must lie in the region
// the drawer builds from the characters.
bool COMUISelClicker::TextTest(CObjBase* obj, POINT pt) {
    if (!InShapeHandles(obj, m_dc, pt)) return false;
    auto* text = dynamic_cast<CObjText*>(obj);
    if (!text) return false;
    SDrawContext context;
    context.Init(m_dc->GetDeviceCaps(LOGPIXELSX), m_dc->GetDeviceCaps(LOGPIXELSY));
    context.dc = m_dc;
    context.zoom = m_zoom;
    context.labelIndex = m_page;
    context.viewFlag = 1;
    SDrawContext* previous = text->GetDrawContext();
    text->SetDrawContext(&context);
    CRgn region;
    int kind;
    {
        CDMDTextObjDrawer2 drawer(m_dc, text);
        kind = drawer.BuildCharRegion(&region, &pt);
    }
    // The object holds a pointer to the local context, so the earlier one must go back before any
    // return. The inner block has already destroyed the drawer by now.
    text->SetDrawContext(previous);
    if (kind == ERROR || kind == NULLREGION) return false;
    return region.PtInRegion(pt) != FALSE;
}

// Reads the object's rectangle as a strip bent round the centre: its top left corner gives the
// outer radius and the starting angle, its height the depth of the ring and its width the arc
// length at the outer radius. With radius 1000, height 200 and width 1571, distances from 800 to
// 1000 hit over a span of about 90 degrees.
bool COMUISelClicker::CircleTextTest(CObjBase* obj, POINT pt) {
    auto* cir = dynamic_cast<CObjTextCir*>(obj);
    if (!cir) return false;
    const POINT centre = cir->CirData().centre;
    const CRect frame = obj->GetRect();
    int16_t a0 = 0;
    const int r0 = GetLengthAndAngle(centre, frame.TopLeft(), &a0);
    if (r0 <= 0) return false;
    const double d = std::hypot(double(pt.x - centre.x), double(pt.y - centre.y));
    if (d < r0 - frame.Height() || d > r0) return false;
    int16_t bearing = 0;
    GetLengthAndAngle(centre, pt, &bearing);
    const double span = double(frame.Width()) / r0 * 180.0 / kPi;
    double rel = double(bearing) - double(a0);
    // Wraps the angle from the start into 0 up to 360, so that a strip may cross the zero
    // direction: bearing 10 with start 350 gives -340, then 20.
    while (rel < 0)
        rel += 360.0;
    while (rel >= 360.0)
        rel -= 360.0;
    return rel <= span;
}

// Draws the object alone into a memory bitmap at the view's own scale, shifted so that its
// rectangle starts at the origin, and then looks for black pixels in a block of 16 by 16 around
// the point.
bool COMUISelClicker::BitmapTest(CObjBase* obj, POINT pt, RECT rect) {
    CRect r = Normalized(rect);
    r.left += 1;
    r.bottom += 1;
    CDC mem;
    if (!mem.CreateCompatibleDC(m_dc)) return false;
    mem.SetMapMode(m_dc->GetMapMode());
    mem.SetWindowExt(m_dc->GetWindowExt());
    mem.SetWindowOrg(0, 0);
    mem.SetViewportExt(m_dc->GetViewportExt());
    mem.SetViewportOrg(0, 0);
    // The object's own pixels and a block around the point must fit.
    SIZE size{r.Width(), r.Height()};
    mem.LPtoDP(&size);
    // An object of 300 by 200 pixels gets a bitmap of 318 by 218: eight pixels for the block and
    // one spare on each side.
    const int w = std::abs(size.cx) + 2 * kBlockHalf + 2,
              h = std::abs(size.cy) + 2 * kBlockHalf + 2;
    CBitmap bitmap;
    if (!bitmap.CreateCompatibleBitmap(m_dc, w, h)) return false;
    CBitmap* old = mem.SelectObject(&bitmap);
    {
        // The fill counts w and h in pixels, so it runs in MM_TEXT; RestoreDC then brings back the
        // scale the object is drawn with.
        const int saved = mem.SaveDC();
        mem.SetMapMode(MM_TEXT);
        mem.FillSolidRect(0, 0, w, h, RGB(255, 255, 255));
        mem.RestoreDC(saved);
    }
    // Moves the drawing in by the same margin of 9 pixels. The point goes through this mapping
    // too, so one at the rectangle's top left lands on pixel (9, 9) and its block covers 1 to 16.
    mem.SetViewportOrg(kBlockHalf + 1, kBlockHalf + 1);

    const COLORREF fore = obj->GetForeColor(), back = obj->GetBackColor();
    // Both colours start as white, which leaves no trace on the white ground. Only a part that is
    // really there turns black: the back colour for a non-zero attribute word, the fore colour for
    // a non-zero line width.
    obj->SetForeColor(RGB(255, 255, 255));
    obj->SetBackColor(RGB(255, 255, 255));
    if (GetShapeAttrWord(obj) != 0) obj->SetBackColor(RGB(0, 0, 0));
    if (GetLineWidthOfShape(obj) != 0) obj->SetForeColor(RGB(0, 0, 0));
    {
        SDrawContext context;
        context.Init(m_dc->GetDeviceCaps(LOGPIXELSX), m_dc->GetDeviceCaps(LOGPIXELSY));
        const POINT offset{-r.left, -r.top};
        context.dc = &mem;
        context.offset = &offset;
        context.zoom = m_zoom;
        context.labelIndex = m_page;
        context.viewFlag = 1;
        const BOOL tracking = CObjBase::EnableTracking(FALSE);
        CDMObjDrawer drawer(&context);
        drawer.Visit(obj);
        CObjBase::EnableTracking(tracking);
    }
    // The object itself was recoloured, not a copy; a return added between the recolouring and
    // this line would leave it black or white.
    obj->SetForeColor(fore);
    obj->SetBackColor(back);

    // The block centred on the point: a click as far from the drawn pixels
    // on any side counts alike.
    POINT at{pt.x - r.left, pt.y - r.top};
    // Must come before the switch to MM_TEXT, while the DC still maps as it did for the drawing.
    mem.LPtoDP(&at);
    bool hit = false;
    // Pixels are read in device units.
    mem.SetMapMode(MM_TEXT);
    mem.SetViewportOrg(0, 0);
    mem.SetWindowOrg(0, 0);
    // The break below leaves only the inner loop, so the outer one checks hit as well.
    for (int y = at.y - kBlockHalf; y < at.y + kBlockHalf && !hit; ++y)
        for (int x = at.x - kBlockHalf; x < at.x + kBlockHalf; ++x) {
            if (x < 0 || y < 0 || x >= w || y >= h) continue;
            if (mem.GetPixel(x, y) == 0) {
                hit = true;
                break;
            }
        }
    // GDI cannot delete a bitmap that is selected into a DC, so it is taken out before its
    // destructor runs.
    mem.SelectObject(old);
    return hit;
}

// ---- the thick-line zone --------------------------------------------------------------------

void CLineHitZone::Reset() {
    Set(0, 0, 0, 0, 1);
}

// Finds the direction of the segment, then pushes both ends outwards by half the width and sets
// the corners half a width to each side. From (0, 0) to (100, 0) with width 10 the bearing is 90,
// p1 is (-5, 0), p2 is (105, 0) and the corners lie at y 5 and -5. A segment of no length gets
// bearing 180 and becomes a vertical piece as long as its width.
void CLineHitZone::Set(int x1, int y1, int x2, int y2, int w) {
    width = w;
    if (x1 == x2)
        bearing = y2 < y1 ? 0.0 : 180.0;
    else if (y1 == y2)
        bearing = x2 < x1 ? 270.0 : 90.0;
    else {
        // y grows downwards, hence the minus sign. Up and right by 10 gives 45; up and left gives
        // -45, which the next line turns into 315.
        bearing = std::atan2(double(x2 - x1), double(-(y2 - y1))) * 180.0 / kPi;
        if (x2 < x1) bearing += 360.0;
    }
    double perp = bearing - 90.0;
    if (perp <= 0) perp += 360.0;
    sine = std::sin(perp * kPi / 180.0);
    cosine = std::cos(perp * kPi / 180.0);
    const double sb = std::sin(bearing * kPi / 180.0), cb = std::cos(bearing * kPi / 180.0);
    const double half = w / 2.0;
    p1 = POINT{static_cast<LONG>(x1 - half * sb), static_cast<LONG>(y1 + half * cb)};
    p2 = POINT{static_cast<LONG>(x2 + half * sb), static_cast<LONG>(y2 - half * cb)};
    const LONG ox = static_cast<LONG>(half * sine), oy = static_cast<LONG>(half * cosine);
    corners[0] = POINT{p1.x + ox, p1.y + oy};
    corners[1] = POINT{p2.x + ox, p2.y + oy};
    corners[2] = POINT{p2.x - ox, p2.y - oy};
    corners[3] = POINT{p1.x - ox, p1.y - oy};
}

// Level and upright segments are tested against a box. As p1 and p2 already include half the
// width, only the tolerance is added along the segment. From (0, 0) to (100, 0) with width 10 and
// tolerance 4 the box runs from -9 to 109 in x and from -9 to 9 in y. Slanted segments go to the
// distance helper. A tolerance of 0 means 4.
bool CLineHitZone::HitTest(int x, int y, int tolerance) const {
    if (tolerance == 0) tolerance = 4;
    if (p1.y == p2.y) {
        CRect r(p1.x, p1.y, p2.x, p2.y);
        r.NormalizeRect();
        r.InflateRect(tolerance, width / 2 + tolerance);
        return InClosedRect(r, POINT{x, y});
    }
    if (p1.x == p2.x) {
        CRect r(p1.x, p1.y, p2.x, p2.y);
        r.NormalizeRect();
        r.InflateRect(width / 2 + tolerance, tolerance);
        return InClosedRect(r, POINT{x, y});
    }
    return IsPointNearLine(p1.x, p1.y, p2.x, p2.y, x, y, tolerance + width) != FALSE;
}

// ---- marks and small helpers ------------------------------------------------------------------

void DrawHandleMarks(CDC* dc, const POINT* four, int mask) {
    if (!dc || !four) return;
    // Entry i belongs to corner i, or to the edge from corner i to the next, the last edge closing
    // back to corner 0. Mask 0x11 marks four[0] and the middle between four[0] and four[1].
    static const int kCornerBits[4] = {0x01, 0x02, 0x08, 0x04};
    static const int kEdgeBits[4] = {0x10, 0x80, 0x20, 0x40};
    SIZE half{4, 4};
    dc->DPtoLP(&half);
    half.cx = std::abs(half.cx);
    half.cy = std::abs(half.cy);
    // Without a pen the marks have no outline and are filled with the brush the caller has
    // selected.
    CGdiObject* oldPen = dc->SelectStockObject(NULL_PEN);
    auto mark = [&](POINT p) {
        dc->Rectangle(p.x - half.cx, p.y - half.cy, p.x + half.cx, p.y + half.cy);
    };
    for (int i = 0; i < 4; ++i) {
        if (mask & kCornerBits[i]) mark(four[i]);
        if (mask & kEdgeBits[i]) {
            const POINT a = four[i], b = four[(i + 1) % 4];
            mark(POINT{(a.x + b.x) / 2, (a.y + b.y) / 2});
        }
    }
    if (oldPen) dc->SelectObject(oldPen);
}

// An empty rectangle is not special: all zeros joined with (5, 7) gives 0, 0, 5, 7. To bound
// points alone, start from a rectangle that lies on the first one.
void UnionRectPoint(RECT& r, POINT pt) {
    if (pt.y < r.top) r.top = pt.y;
    if (pt.y > r.bottom) r.bottom = pt.y;
    if (pt.x < r.left) r.left = pt.x;
    if (pt.x > r.right) r.right = pt.x;
}

void FlipPara(CObjParaBase* para, BOOL horizontal, BOOL vertical, const RECT& r) {
    if (!para) return;
    if (horizontal) {
        para->UpdateRotatedFlag();
        para->FlipHorizontal(&r);
    }
    if (vertical) {
        // The flag is refreshed again because a horizontal flip may just have changed the copy.
        para->UpdateRotatedFlag();
        para->FlipVertical(&r);
    }
}
