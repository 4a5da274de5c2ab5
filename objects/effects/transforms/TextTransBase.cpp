/*
 * Runs the conversion that the kinds plug into, and the dragging, hit testing and painting around
 * it. Transform lets UpdateFrame decide whether anything changed, clones the source outline,
 * computes the scaled box and then calls BeginConvert, BeginChar, ConvertPoint through MapPoint,
 * and EndConvert in that order. The clone, its extent and m_valid are what DrawPaths and the
 * extent hit test rely on. Drags alter the letter height and y scale, and the next Transform
 * notices the altered scale and converts again.
 */
#include "objects/effects/transforms/TextTransBase.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "objects/effects/TextTransPathDrawer.h"
#include "objects/effects/TextTransPathDrawerSdwFlat.h"
#include "objects/effects/TextTransPathDrawerSdwShear2.h"
#include "objects/effects/TextTransPathDrawerSdwStack.h"
#include "objects/shapes/GeometryFunctions.h"
#include "objects/text/FontLookup.h"
#include "objects/text/ObjText.h"
#include "platform/archive/Archive.h"
#include "platform/core/MulDiv.h"
#include "platform/core/Pi.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"

namespace {
// Left lies beyond right and top beyond bottom, which GetConvertedExtent takes as no point seen.
// Growing it by the point (5, 7) gives {5, 7, 5, 7}.
const RECT kEmptyExtent = {32767, 32767, -32768, -32768};

// The letter height a font size gives: the cell height of the font the text
// drawers make for it, in frame units.
int32_t FontLetterHeight(const std::string& face, int size) {
    LOGFONT lf{};
    FillLogFont(&lf, nullptr, face, size, FALSE);
    // lfHeight may be negative, as GDI uses the sign to tell character height from cell height.
    // Taking the absolute value in 64 bits keeps the lowest 32-bit value from overflowing.
    return static_cast<int32_t>(std::min<int64_t>(std::llabs(lf.lfHeight), INT32_MAX));
}
} // namespace

int32_t ScalePercent(int32_t v, int percent) {
    // The division cuts toward zero: 50 percent of 15 is 7, and of -15 is -7.
    return ClampToInt(static_cast<int64_t>(v) * percent / 100);
}

CTextTransBase::CTextTransBase(CObjTextTrf* object, DWORD effectKind)
    : m_object(object), m_effectKind(effectKind),
      m_mainDrawer(std::make_unique<CTextTransPathDrawer>()) {
    // -1 stands for no font seen yet, so the first UpdateFrame keeps a letter height that
    // Serialize has loaded instead of dropping it as outdated.
    m_cachedFontSize = -1;
}

// Defined here because the header only forward-declares the drawer class, and destroying a
// unique_ptr needs the complete type.
CTextTransBase::~CTextTransBase() = default;

// --- the kinds' operations: the plain kind ---------------------------------------

void CTextTransBase::GetExtent(RECT* out) const {
    *out = {0, 0, mszExtent.cx, mszExtent.cy};
}

void CTextTransBase::DrawHandles(CDC* dc) {
    if (!dc) return;
    CPen pen;
    pen.CreatePen(PS_SOLID, 0, RGB(0, 0, 0));
    CBrush brush;
    brush.CreateSolidBrush(RGB(255, 255, 0));
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->SelectObject(&brush);
    for (int i = 0; i < m_handleCount; ++i) {
        const POINT& h = m_handles[i];
        dc->Rectangle(h.x - m_handleHalf.cx, h.y - m_handleHalf.cy, h.x + m_handleHalf.cx,
                      h.y + m_handleHalf.cy);
    }
    // The old objects go back in before the local pen and brush are destroyed, since GDI objects
    // must not be deleted while selected.
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}

int CTextTransBase::HitTestHandle(int x, int y) const {
    for (int i = 0; i < m_handleCount; ++i)
        if (NearPoint({x, y}, m_handles[i])) return i;
    return -1;
}

int CTextTransBase::HitTest(int, int) {
    return -1;
}

int CTextTransBase::FindTrackPart(int, int) {
    return -1;
}

void CTextTransBase::GetHandlePoint(POINT* out, int index) const {
    // The bound is the array size, not m_handleCount. Any other index leaves *out as the caller
    // set it.
    if (index >= 0 && index < 3) *out = m_handles[index];
}

void CTextTransBase::BeginTrack(int, POINT*) {}
void CTextTransBase::DoTrack(CDC*, POINT*) {}
void CTextTransBase::EndTrack(int, POINT*) {}

// The hooks from here on accept everything and change nothing, so the plain kind shows just the
// scaling that MapPoint does.
bool CTextTransBase::BeginConvert(CTextOutline&) {
    return true;
}

bool CTextTransBase::BeginChar(int, CCharOutline&, int) {
    return true;
}

bool CTextTransBase::ConvertPoint(POINT*) {
    return true;
}

bool CTextTransBase::EndConvert(CTextOutline&) {
    return true;
}

void CTextTransBase::ScaleParams(int, int) {}
void CTextTransBase::DrawRubberSelf(CDC*) {}
void CTextTransBase::SerializeParams(CArchive&) {}

// --- the common protocol --------------------------------------------------------

bool CTextTransBase::Transform(bool* converted) {
    if (converted) *converted = false;
    if (!m_object || !m_object->GetOutline(false)) return false;
    // A height drag writes mScaleHeight directly. Its difference from the value UpdateFrame last
    // stored is how the drag is noticed here.
    if (mScaleHeight != m_previousScaleHeight) m_force = true;
    // Nothing changed: the earlier result stays in place, and the call succeeds with `converted`
    // false.
    if (!UpdateFrame()) return true;

    // From here the previous result is gone: only a completed conversion
    // makes the working outline drawable again.
    m_valid = false;
    // Each conversion starts from a fresh copy of the source, otherwise bends would pile up on
    // points already bent.
    m_working = m_source->Clone();
    if (m_working->GetCharCount() == 0) return true;
    m_selfScaling = false;
    ComputeScaledBox();
    // Cleared before the kind's hooks run, so that a failure further down can set it again and
    // make the next call retry.
    m_force = false;

    const double h = m_working->m_height;
    m_shiftX = 0;
    // The gap the y scaling leaves above the text. For height 100 and scale 0.5 it is 25: MapPoint
    // takes it off before ConvertPoint, which then sees y from 0 to 50, and adds it back
    // afterwards.
    m_shiftY = TruncToInt(h * 0.5 - h * 0.5 * mScaleHeight);
    if (!BeginConvert(*m_working)) {
        m_force = true;
        return true;
    }
    m_extent = kEmptyExtent;
    int64_t xOffset = 0;
    for (int i = 0; i < m_working->GetCharCount(); ++i) {
        CCharOutline& ch = m_working->Char(i);
        // The offset is the sum of the preceding character widths in unscaled outline units, since
        // MapPoint scales it together with the point's own x. The sum is kept in 64 bits and
        // saturated for each character.
        const int offset = ClampToInt(xOffset);
        BeginChar(i, ch, offset);
        for (int j = 0; j < ch.GetPolygonCount(); ++j) {
            for (POINT& p : ch.Polygon(j)) {
                if (!MapPoint(&p, offset)) {
                    // Part of the working outline is already converted at this point, so m_valid
                    // stays false and the next call has to start over.
                    m_force = true;
                    return false;
                }
            }
        }
        xOffset += ch.m_width;
    }
    const bool ok = EndConvert(*m_working);
    if (ok) {
        // The outline pen reaches beyond the points.
        const int w = m_object->TrfData().outlineWidth;
        m_extent = {ClampToInt(static_cast<int64_t>(m_extent.left) - w),
                    ClampToInt(static_cast<int64_t>(m_extent.top) - w),
                    ClampToInt(static_cast<int64_t>(m_extent.right) + w),
                    ClampToInt(static_cast<int64_t>(m_extent.bottom) + w)};
        m_valid = true;
        // Without a DC the shadow drawer only measures: the extent takes the
        // shadow in, so that bounds and hit tests cover what is drawn.
        if (CTextTransPathDrawer* shadow = MatchShadowDrawer()) {
            // Measured at origin (0, 0) because m_extent is in frame units, which do not include
            // m_origin.
            shadow->Setup(nullptr, m_object, POINT{0, 0}, m_verticalOffset, m_rotate);
            m_working->AcceptPath(*shadow);
        }
    }
    if (converted) *converted = true;
    m_valid = ok;
    if (!ok) m_force = true;
    return ok;
}

bool CTextTransBase::MapPoint(POINT* p, int xOffset) {
    if (!m_selfScaling) {
        const double h = m_working ? m_working->m_height : 0;
        const int x = TruncToInt((static_cast<double>(p->x) + xOffset) * m_scaleX);
        // Scales about the outline's middle line. With height 100 and scale 2, y 0 goes to -50 and
        // y 100 to 150. In a frame 300 high the vertical offset of 100 makes that 50 to 250,
        // centred.
        const int y = TruncToInt((h - (h - 2.0 * p->y) * mScaleHeight) * 0.5);
        p->x = ClampToInt(static_cast<int64_t>(x) - m_shiftX);
        p->y = ClampToInt(static_cast<int64_t>(y) - m_shiftY);
    }
    const bool ok = ConvertPoint(p);
    if (ok && !m_selfScaling) {
        p->x = ClampToInt(static_cast<int64_t>(p->x) + m_shiftX);
        p->y = ClampToInt(static_cast<int64_t>(p->y) + m_shiftY);
        // The extent includes the vertical offset but the stored point does not; the drawers
        // receive that offset separately through Setup.
        GrowExtent(p->x, static_cast<int64_t>(p->y) + m_verticalOffset);
    }
    return ok;
}

POINT CTextTransBase::MapRubberPoint(int x, int y) {
    // MapPoint grows m_extent with whatever it maps, so the extent is saved and put back. Rubber
    // band points must not widen the bounds of the text.
    const RECT keep = m_extent;
    POINT p{x, y};
    if (m_selfScaling) {
        // The self-scaling kind draws its own rubber band; map as the plain kind.
        const double h = OutlineHeight();
        p.x = TruncToInt(x * m_scaleX);
        p.y = TruncToInt((h - (h - 2.0 * y) * mScaleHeight) * 0.5);
    } else {
        MapPoint(&p, 0);
    }
    m_extent = keep;
    return AddOrigin(p);
}

std::vector<int32_t> CTextTransBase::RubberColumns(int32_t width) {
    std::vector<int32_t> out;
    if (width < 0) return out;
    // Width 5 gives the six columns 0 to 5, and width 16384 gives every second one. Width 0 gives
    // a single 0 without dividing by zero, and a negative width gives none.
    const int32_t steps = std::min(width, kMostRubberPoints);
    out.reserve(static_cast<size_t>(steps) + 1);
    for (int32_t k = 0; k <= steps; ++k)
        out.push_back(steps == 0 ? 0 : static_cast<int32_t>(int64_t{width} * k / steps));
    return out;
}

RECT CTextTransBase::GetConvertedExtent() const {
    if (!m_valid || m_extent.left > m_extent.right || m_extent.top > m_extent.bottom)
        return {0, 0, 0, 0};
    return m_extent;
}

// Returns false when the last conversion still fits. Otherwise it brings the stored frame size,
// letter height and both scales up to date for the caller, and returns true.
bool CTextTransBase::UpdateFrame() {
    const CTextOutline* source = m_object->GetOutline(false);
    CRect frame = m_object->GetRect();
    int64_t w = std::llabs(static_cast<int64_t>(frame.right) - frame.left);
    int64_t h = std::llabs(static_cast<int64_t>(frame.bottom) - frame.top);
    bool changed = false;
    if (!m_working || source != m_source || m_force) {
        m_source = source;
        changed = true;
    }
    if (w == 0 || h == 0) {
        // A frame without area takes the outline's own size, so the x scale becomes 1 for an
        // outline that has a width. It also counts as changed on each call.
        w = m_source->m_width;
        h = m_source->m_height;
        changed = true;
    }
    const int32_t width = ClampToInt(w);
    const int32_t height = ClampToInt(h);
    const std::string& face = m_object->GetFace();
    const int size = m_object->GetTextData().fontSize;
    if (!changed && width == mszExtent.cx && height == mszExtent.cy && face == m_cachedFace &&
        size == m_cachedFontSize && m_scaleX != 0 && mScaleHeight != 0)
        return false;

    // A letter height belongs to the font size it was made for. Zero makes the code below measure
    // it again; a change of face alone keeps it.
    if (m_cachedFontSize >= 0 && m_letterHeight != 0 && size != m_cachedFontSize)
        m_letterHeight = 0;
    m_cachedFace = face;
    m_cachedFontSize = size;

    // Must run before mszExtent is overwritten, as it needs the old size. A height going from 1000
    // to 1500 passes 150, so a letter height of 200 becomes 300. With no earlier frame there is
    // nothing to scale from, and loaded parameters stay as they are.
    if ((width != mszExtent.cx || height != mszExtent.cy) && mszExtent.cx != 0 && mszExtent.cy != 0)
        ScaleBy(ClampToInt(static_cast<int64_t>(width) * 100 / mszExtent.cx),
                ClampToInt(static_cast<int64_t>(height) * 100 / mszExtent.cy));

    mszExtent = {width, height};
    const int32_t srcWidth = m_source->m_width;
    const int32_t srcHeight = m_source->m_height;
    m_verticalOffset = TruncToInt((static_cast<double>(height) - srcHeight) * 0.5);
    // A source without width or height gives no scale rather than an infinite one.
    m_scaleX = srcWidth != 0 ? static_cast<double>(width) / srcWidth : 0.0;
    if (m_fitToFont) {
        if (m_letterHeight <= 0) m_letterHeight = FontLetterHeight(face, size);
        // Letters never exceed the frame: with a frame height of 300, a measured 400 is cut to
        // 300, and over an outline 600 high that gives a scale of 0.5.
        m_letterHeight = std::min(m_letterHeight, height);
        mScaleHeight = srcHeight != 0 ? static_cast<double>(m_letterHeight) / srcHeight : 0.0;
    } else {
        mScaleHeight = srcHeight != 0 ? static_cast<double>(height) / srcHeight : 0.0;
    }
    m_previousScaleHeight = mScaleHeight;
    return true;
}

void CTextTransBase::ComputeScaledBox() {
    m_scaledWidth = TruncToInt(OutlineWidth() * m_scaleX);
    m_scaledHeight = TruncToInt(OutlineHeight() * mScaleHeight);
    // This point is the zero of the centred coordinates, so the box has to be computed before
    // BeginConvert or any ConvertPoint runs.
    mptTextCenter = {m_scaledWidth / 2, m_scaledHeight / 2};
}

int32_t CTextTransBase::OutlineWidth() const {
    return m_working ? m_working->m_width : 0;
}

int32_t CTextTransBase::OutlineHeight() const {
    return m_working ? m_working->m_height : 0;
}

// Carries a frame resize over to the letter height and the kind's parameters. UpdateFrame
// recomputes both scales afterwards, so there the lasting effect is on those two.
void CTextTransBase::ScaleBy(int xPercent, int yPercent) {
    const int lh = MulDiv(yPercent, m_letterHeight, 100);
    // MulDiv's overflow answer (-1) is no height.
    m_letterHeight = lh < 0 ? 0 : lh;
    mScaleHeight *= yPercent * 0.01;
    m_scaleX *= xPercent * 0.01;
    ScaleParams(xPercent, yPercent);
}

void CTextTransBase::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // Loading has to read these fields in the order they are stored here, with the kind's own
        // parameters last. A loaded letter height of 0 is measured from the font at the next fit.
        ar << mScaleHeight << m_letterHeight;
    } else {
        ar >> mScaleHeight >> m_letterHeight;
        // A negative height is not a height: measure it again.
        if (m_letterHeight < 0) m_letterHeight = 0;
    }
    SerializeParams(ar);
}

void CTextTransBase::SetHandles(const POINT* points, int count, CDC* dc) {
    // m_handles has room for three, so a larger count is cut; `points` must hold at least the
    // clamped number.
    m_handleCount = std::clamp(count, 0, 3);
    for (int i = 0; i < m_handleCount; ++i)
        m_handles[i] = points[i];
    SIZE half{4, 4};
    // Converts 4 device pixels to logical units, so handles look the same size at any zoom. The
    // absolute value is needed where the mapping mode flips an axis.
    if (dc) dc->DPtoLP(&half);
    m_handleHalf = {std::abs(half.cx), std::abs(half.cy)};
}

void CTextTransBase::DrawRubber(CDC* dc) {
    if (!dc) {
        DrawRubberSelf(nullptr);
        return;
    }
    CPen pen;
    pen.CreatePen(PS_SOLID, 0, RGB(0, 0, 0));
    CPen* old = dc->SelectObject(&pen);
    DrawRubberSelf(dc);
    dc->SelectObject(old);
}

void CTextTransBase::DrawClosed(CDC* dc, const std::vector<POINT>& pts) {
    if (!dc || pts.empty()) return;
    std::vector<POINT> closed = pts;
    // Polyline does not join its last point to its first, so the first is repeated at the end.
    closed.push_back(pts.front());
    dc->Polyline(closed.data(), static_cast<int>(closed.size()));
}

std::vector<POINT> CTextTransBase::MappedBoxCorners() {
    const int w = OutlineWidth();
    const int h = OutlineHeight();
    // The corners run round the box in order, as DrawClosed needs; listed row by row, the lines
    // would cross.
    return {MapRubberPoint(0, 0), MapRubberPoint(w, 0), MapRubberPoint(w, h), MapRubberPoint(0, h)};
}

bool CTextTransBase::HitTestExtent(POINT p) const {
    if (!m_valid) return false;
    const int angle = m_object ? m_object->GetAngle() : 0;
    if (angle == 0) return PtInRect(&m_extent, p);
    const CRect frame = m_object->GetRect();
    const POINT centre = {ClampToInt((static_cast<int64_t>(frame.right) - frame.left) / 2),
                          ClampToInt((static_cast<int64_t>(frame.bottom) - frame.top) / 2)};
    POINT q;
    // The point is turned back by the object's angle about the frame's centre, so the unrotated
    // extent can serve for the test. PtInRect leaves out the right and bottom edges.
    RotatePoint(&q, p, -angle * kPi / 180.0, centre);
    return PtInRect(&m_extent, q);
}

// --- coordinates --------------------------------------------------------------------

POINT CTextTransBase::MouseToCentred(int x, int y) const {
    // In a frame of 1000 by 400 at origin (0, 0), the mouse at (700, 100) becomes (200, 100):
    // right of the centre and above it.
    return {ClampToInt(static_cast<int64_t>(x) - mszExtent.cx / 2 - m_origin.x),
            ClampToInt(static_cast<int64_t>(mszExtent.cy / 2) + m_origin.y - y)};
}

POINT CTextTransBase::CentredToDevice(int x, int y) const {
    // With the shift Transform sets, the y terms add up to the frame's middle. Frame height 400,
    // outline height 100 and scale 2 give 100 + 150 - 50 = 200.
    return {ClampToInt(static_cast<int64_t>(mptTextCenter.x) + m_origin.x + x + m_shiftX),
            ClampToInt(static_cast<int64_t>(mptTextCenter.y) + m_verticalOffset + m_origin.y +
                       m_shiftY - y)};
}

POINT CTextTransBase::AddOrigin(POINT p) const {
    // The shifts are left out because MapPoint has already added them back to the points it
    // returns.
    return {ClampToInt(static_cast<int64_t>(p.x) + m_origin.x),
            ClampToInt(static_cast<int64_t>(p.y) + m_verticalOffset + m_origin.y)};
}

bool CTextTransBase::NearPoint(POINT p, POINT target) const {
    const int64_t dx = static_cast<int64_t>(p.x) - target.x;
    const int64_t dy = static_cast<int64_t>(p.y) - target.y;
    // The handle square: left and top edges in, right and bottom out.
    return dx >= -m_handleHalf.cx && dx < m_handleHalf.cx && dy >= -m_handleHalf.cy &&
           dy < m_handleHalf.cy;
}

bool CTextTransBase::NearCentred(POINT mouse, POINT target) const {
    // Centred y runs upward: flip both so that the square's edges match the page.
    return NearPoint({mouse.x, -mouse.y}, {target.x, -target.y});
}

// --- letter-height drags ------------------------------------------------------------

void CTextTransBase::TakeLetterHeight(int64_t height) {
    height = std::max<int64_t>(height, 10);
    // The frame limit comes second, so it wins over the minimum of 10: a frame 6 high gives
    // letters 6 high.
    height = std::min<int64_t>(height, mszExtent.cy);
    m_letterHeight = ClampToInt(height);
    const int32_t h = OutlineHeight();
    // Set at once so that a rubber band drawn during the drag already shows the new height.
    mScaleHeight = h != 0 ? static_cast<double>(m_letterHeight) / h : 0.0;
}

void CTextTransBase::DragHeightA(const POINT& m) {
    // The text is centred on the middle line, so a mouse 60 above or below it means letters 120
    // high.
    TakeLetterHeight(std::llabs(2 * static_cast<int64_t>(m.y)));
}

void CTextTransBase::StartHeightDrag(const POINT& m) {
    m_startHalfHeight = mptTextCenter.y;
    mptChangeSizeStart = m;
}

void CTextTransBase::DragHeightB(const POINT& m, int part) {
    int64_t d = static_cast<int64_t>(m.y) - mptChangeSizeStart.y;
    // Part 2 grows when the mouse moves down, the opposite of the others. Starting at half height
    // 100, a drag of 20 in the growing direction gives 2 × 120 = 240.
    if (part == 2) d = -d;
    TakeLetterHeight(std::llabs(2 * (m_startHalfHeight + d)));
}

// --- drawing ------------------------------------------------------------------------

CTextTransPathDrawer* CTextTransBase::MatchShadowDrawer() {
    if (!m_object) return nullptr;
    const int decoration = m_object->TrfData().decoration;
    const int kind = m_object->TrfData().shadowKind;
    // An existing drawer is reused only while both values match. Without one, the choice below is
    // simply made again.
    if (m_shadowDrawer && decoration == m_shadowDecoration && kind == m_shadowKind)
        return m_shadowDrawer.get();
    m_shadowDrawer.reset();
    if (decoration != 0) {
        switch (kind) {
        case 1:
            m_shadowDrawer = std::make_unique<CTextTransPathDrawerSdwFlat>();
            break;
        case 2:
            m_shadowDrawer = std::make_unique<CTextTransPathDrawerSdwStack>();
            break;
        case 3:
            m_shadowDrawer = std::make_unique<CTextTransPathDrawerSdwShear>();
            break;
        case 4:
            m_shadowDrawer = std::make_unique<CTextTransPathDrawerSdwShear2>();
            break;
        default:
            break;
        }
    }
    m_shadowDecoration = decoration;
    m_shadowKind = kind;
    return m_shadowDrawer.get();
}

void CTextTransBase::DrawPaths(CDC* dc, int) {
    if (!m_valid || !m_working || m_working->GetCharCount() == 0) return;
    if (CTextTransPathDrawer* shadow = MatchShadowDrawer()) {
        shadow->Setup(dc, m_object, m_origin, m_verticalOffset, m_rotate);
        m_working->AcceptPath(*shadow);
    }
    m_mainDrawer->Setup(dc, m_object, m_origin, m_verticalOffset, m_rotate);
    m_working->AcceptPath(*m_mainDrawer);
}

void CTextTransBase::UniteExtent(const RECT& r) {
    // An inverted rectangle holds nothing. Growing by its corners would stretch the extent far
    // beyond the text.
    if (r.left > r.right || r.top > r.bottom) return;
    GrowExtent(r.left, r.top);
    GrowExtent(r.right, r.bottom);
}
