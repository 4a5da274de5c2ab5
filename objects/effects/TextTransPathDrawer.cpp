/*
 * Collects each polygon of a walked outline, appends it to one open GDI path and paints that path
 * once the walk ends. Setup must come before each walk; then BeginOutline opens the path,
 * VisitPoint places and stores points, EndPolygon replays them and EndOutline paints. The extent
 * grows beside the path from the same points, before they are turned. Derived drawers reuse these
 * steps and end in FinishShadow or their own painting.
 */
#include "objects/effects/TextTransPathDrawer.h"

#include <algorithm>

#include "objects/drawing/DrawContext.h"
#include "objects/drawing/Gradation.h"
#include "objects/drawing/PatternFill.h"
#include "objects/shapes/GeometryFunctions.h"
#include "objects/text/ObjText.h"
#include "platform/core/Pi.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/PolyDraw.h"

namespace {} // namespace

CTextTransPathDrawer::CTextTransPathDrawer() = default;
CTextTransPathDrawer::~CTextTransPathDrawer() = default;

// The turning centre is half the frame's size, not its position, since points reach Turn relative
// to the frame: a frame from 100 to 300 gives 100, not 200.
void CTextTransPathDrawer::Setup(CDC* dc, CObjTextTrf* object, POINT origin, int verticalOffset,
                                 bool rotate) {
    m_dc = dc;
    m_object = object;
    m_origin = origin;
    m_originY = ClampToInt(static_cast<int64_t>(origin.y) + verticalOffset);
    m_rotate = rotate;
    m_pathOpen = false;
    m_oldPen = nullptr;
    m_centre = {0, 0};
    m_angle = 0.0;
    if (object) {
        CRect frame = object->GetRect();
        frame.NormalizeRect();
        m_centre = {ClampToInt((static_cast<int64_t>(frame.right) - frame.left) / 2),
                    ClampToInt((static_cast<int64_t>(frame.bottom) - frame.top) / 2)};
        m_angle = object->GetAngle() * kPi / 180.0;
    }
    m_turn = PointTurn(m_angle);
}

void CTextTransPathDrawer::StartPath() {
    // Without a DC m_pathOpen stays false, which makes Replay and the painting steps skip while
    // points still grow the extent.
    if (!m_dc) return;
    m_oldPen = m_dc->SelectStockObject(NULL_PEN);
    m_dc->BeginPath();
    m_pathOpen = true;
}

// Ends only the path bracket; the callers select m_oldPen again after they have painted.
void CTextTransPathDrawer::FinishPath() {
    if (!m_dc || !m_pathOpen) return;
    m_dc->EndPath();
    m_pathOpen = false;
}

bool CTextTransPathDrawer::BeginOutline(CTextOutline&) {
    m_stored = 0;
    m_pointCount = 0;
    ResetExtent();
    StartPath();
    return true;
}

bool CTextTransPathDrawer::BeginPolygon(int, CCharOutline&, int, std::vector<POINT>& poly,
                                        std::vector<BYTE>&) {
    m_points.clear();
    m_types.clear();
    m_pointCount = poly.size();
    m_points.reserve(m_pointCount);
    m_types.reserve(m_pointCount);
    return true;
}

POINT CTextTransPathDrawer::Turn(POINT p) const {
    if (!m_rotate) return p;
    POINT out;
    m_turn.Apply(&out, p, m_centre);
    return out;
}

// The extent grows before the turn, so it stays in unturned frame units whatever the object's
// angle.
POINT CTextTransPathDrawer::Place(int64_t x, int64_t y) {
    const POINT q{ClampToInt(x), ClampToInt(y)};
    GrowExtent(q.x, q.y);
    return Turn(q);
}

void CTextTransPathDrawer::Store(POINT p, BYTE type) {
    m_points.push_back(p);
    m_types.push_back(type);
    ++m_stored;
}

// Leaves *point as it was, so that the same outline can be walked again by another drawer.
bool CTextTransPathDrawer::VisitPoint(int, int, int, POINT* point, BYTE type) {
    Store(Place(static_cast<int64_t>(m_origin.x) + point->x,
                static_cast<int64_t>(point->y) + m_originY),
          type);
    return true;
}

void CTextTransPathDrawer::Replay(const std::vector<POINT>& points,
                                  const std::vector<BYTE>& types) {
    if (m_dc && m_pathOpen && !points.empty())
        PolyDrawCompat(m_dc, points.data(), types.data(), static_cast<int>(points.size()));
}

bool CTextTransPathDrawer::EndPolygon(int, CCharOutline&, int, std::vector<POINT>&,
                                      std::vector<BYTE>&) {
    Replay(m_points, m_types);
    return true;
}

bool CTextTransPathDrawer::EndOutline(CTextOutline&) {
    m_points = {};
    m_types = {};
    if (!m_dc || !m_pathOpen) return true;
    FinishPath();
    FillAndStroke();
    if (m_oldPen) m_dc->SelectObject(m_oldPen);
    return true;
}

// Needs a closed path in the DC and a non-null m_object. A fillKind other than 0, 1 or 2 paints no
// fill, but the outline is still stroked if its flag is set.
void CTextTransPathDrawer::FillAndStroke() {
    CDC* dc = m_dc;
    const TextTrfData& d = m_object->TrfData();
    const COLORREF color1 = m_object->GetHeader().color1;
    const COLORREF color2 = m_object->GetHeader().color2;
    const SDrawContext* context = m_object->GetDrawContext();

    // Saved while the path is still whole: FillPath and PathToRegion both use it up, and
    // StrokePath below needs it again.
    const int saved = dc->SaveDC();
    dc->SetPolyFillMode(WINDING);
    if (d.fillKind == 0) {
        CBrush brush(color1);
        CBrush* old = dc->SelectObject(&brush);
        dc->FillPath();
        dc->SelectObject(old);
    } else {
        CRgn region;
        region.Attach(dc->PathToRegion());
        RECT box{};
        region.GetRgnBox(&box);
        // The region is in device units, as clipping wants it, but the fills draw in logical
        // units, so only the box is converted. A mapping with a flipped axis can swap its sides,
        // hence the normalizing.
        dc->DPtoLP(&box);
        CRect r(box);
        r.NormalizeRect();
        dc->SelectClipRgn(&region, RGN_AND);
        if (d.fillKind == 1) {
            // Without a draw context the pattern is drawn as not printing, at zoom 100 and with no
            // resolution given.
            const int32_t dpi[2] = {context ? context->dpiX : 0, context ? context->dpiY : 0};
            FillPattern(dc, r.left, r.top, r.right, r.bottom, color1, color2, d.pattern,
                        context ? context->printing : 0, context ? context->zoom : 100,
                        context ? dpi : nullptr);
        } else if (d.fillKind == 2) {
            CDMDObjGradation gradation;
            gradation.Draw(dc, r, color1, color2, d.gradDirection, d.gradBothWays);
        }
    }
    // Brings back the clip found and the path the fill consumed.
    dc->RestoreDC(saved);

    // Nothing is left to stroke here, so the path that RestoreDC brought back is dropped rather
    // than left in the DC.
    if (!d.outlineFlag && d.fillKind != 0) {
        dc->AbortPath();
        return;
    }
    CPen pen;
    if (!d.outlineFlag) {
        // The glyph edges in the fill colour.
        pen.CreatePen(PS_SOLID, 1, color1);
    } else if (d.outlineWidth > 2) {
        // Widths above 2 get a geometric pen one unit narrower: 5 gives 4. Widths up to 2 take the
        // zero-width pen below, which is one pixel at any scale.
        LOGBRUSH lb{BS_SOLID, d.outlineColor, 0};
        pen.CreatePen(PS_GEOMETRIC | PS_SOLID, d.outlineWidth - 1, &lb);
    } else {
        pen.CreatePen(PS_SOLID, 0, d.outlineColor);
    }
    CPen* old = dc->SelectObject(&pen);
    dc->StrokePath();
    dc->SelectObject(old);
}

// Uses up the closed path, so it can run once per bracket. The brush and pen are deselected before
// they go out of scope.
void CTextTransPathDrawer::StrokeAndFillIn(COLORREF color) {
    CDC* dc = m_dc;
    const int oldMode = dc->SetPolyFillMode(WINDING);
    CBrush brush(color);
    CPen pen(PS_SOLID, 1, color);
    CBrush* oldBrush = dc->SelectObject(&brush);
    CPen* oldPen = dc->SelectObject(&pen);
    dc->StrokeAndFillPath();
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
    dc->SetPolyFillMode(oldMode);
}

void CTextTransPathDrawer::ResetExtent() {
    // Inside out on purpose: left above right means that no point was placed, which
    // UniteIntoTransform tests for.
    m_extent = {32767, 32767, -32768, -32768};
}

// Does nothing when no point was placed or there is no transform. With grow 1 an extent from 10 to
// 20 goes in as 9 to 21.
void CTextTransPathDrawer::UniteIntoTransform(int grow) {
    if (m_extent.left > m_extent.right || m_extent.top > m_extent.bottom) return;
    CTextTransBase* transform = m_object ? m_object->GetTransform() : nullptr;
    if (!transform) return;
    transform->UniteExtent({ClampToInt(static_cast<int64_t>(m_extent.left) - grow),
                            ClampToInt(static_cast<int64_t>(m_extent.top) - grow),
                            ClampToInt(static_cast<int64_t>(m_extent.right) + grow),
                            ClampToInt(static_cast<int64_t>(m_extent.bottom) + grow)});
}

void CTextTransPathDrawer::FinishShadow(int grow) {
    m_points = {};
    m_types = {};
    // Measuring without a DC skips the painting but still reaches UniteIntoTransform below.
    if (m_dc && m_pathOpen) {
        FinishPath();
        StrokeAndFillIn(m_object->TrfData().shadowColor);
        if (m_oldPen) m_dc->SelectObject(m_oldPen);
    }
    UniteIntoTransform(grow);
}
