/*
 * Paints a label's background by turning the label's outline into a region, joining it with the
 * caller's clip, and then filling, tiling or centring through the result. Draw drives the rest:
 * MakeOutlineRegion picks the shape, the three rectangle methods place it, and MakeRegion converts
 * it to device units, because a clip region is in device coordinates while the painting stays in
 * logical ones. The same combined region is selected into the device context and handed to the
 * picture drawer. At the end the caller's own clip is selected again.
 */
#include "objects/pictures/BackgroundDrawer.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "objects/drawing/DrawContext.h"
#include "objects/pictures/ObjBackground.h"
#include "objects/pictures/PictureDrawer.h"
#include "objects/shapes/GeometryArith.h"
#include "platform/gdi/DC.h"

namespace {

CRect Transposed(const RECT& r) {
    return CRect(r.top, r.left, r.bottom, r.right);
}

// C++ division cuts towards zero, so -7 / 4 gives -1; this gives the floor, -2, which the tile
// range needs when the clip box starts before the first tile. b must not be 0.
int64_t FloorDiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The steps k in [0, n), as a range [first, end), with low < k * step < high
// (step > 0): the tiles whose span meets one side of the clip box. A frame
// may hold billions of tiles where the device shows a handful.
std::pair<int64_t, int64_t> StepsBetween(int64_t low, int64_t high, int64_t step, int64_t n) {
    // Both bounds are strict, so a tile that only touches the box is left out. With low -30, high
    // 250 and step 100, first is 0 and end is 3, the steps 0, 100 and 200; with high 200, end is
    // 2. Clamping to n keeps the range within the frame's own tiles.
    const int64_t first = FloorDiv(low, step) + 1, end = -FloorDiv(-high, step);
    return {std::clamp<int64_t>(first, 0, n), std::clamp<int64_t>(end, 0, n)};
}

} // namespace

CDMDEdgeObjDrawer::CDMDEdgeObjDrawer(CDC* dc, CObjEdge* obj, int faceAngle)
    : m_dc(dc), m_obj(obj), m_turned(faceAngle) {}

bool CDMDEdgeObjDrawer::IsTransposed() const {
    const SDrawContext* context = m_obj ? m_obj->GetDrawContext() : nullptr;
    // All three conditions are needed; an object without a drawing context is drawn untransposed
    // whatever its angle.
    return m_turned != 0 && context && context->viewFlag;
}

CRect CDMDEdgeObjDrawer::FrameRect(POINT offset) const {
    CRect f = IsTransposed() ? Transposed(m_obj->GetRect()) : m_obj->GetRect();
    f.OffsetRect(offset);
    return f;
}

// Puts the corner of the rectangle on the offset itself and keeps its size, whereas FrameRect adds
// the offset to the position the frame already has.
CRect CDMDEdgeObjDrawer::PlacedRect(POINT offset) const {
    CRect r = IsTransposed() ? Transposed(m_obj->GetRect()) : m_obj->GetRect();
    // Wrapping like the rest of the model's sums: a damaged record's frame
    // may start at the end of the range.
    r.OffsetRect(WrapSub(offset.x, r.left), WrapSub(offset.y, r.top));
    return r;
}

CRect CDMDEdgeObjDrawer::HoleRect(POINT offset) const {
    CRect h(m_obj->Data().inner);
    h.OffsetRect(offset);
    return h;
}

// shape: 0 rectangle, 1 rounded rectangle, 2 ellipse.
void CDMDEdgeObjDrawer::MakeRegion(CRgn* out, int shape, const RECT& in, SIZE corner,
                                   BOOL toDevice) {
    RECT r = in;
    if (toDevice && m_dc) {
        m_dc->LPtoDP(&r);
        m_dc->LPtoDP(&corner);
    }
    switch (shape) {
    case 1:
        out->CreateRoundRectRgn(r.left, r.top, r.right, r.bottom, corner.cx, corner.cy);
        break;
    case 2:
        out->CreateEllipticRgn(r.left, r.top, r.right, r.bottom);
        break;
    default:
        out->CreateRectRgn(r.left, r.top, r.right, r.bottom);
        break;
    }
}

void CDMDEdgeObjDrawer::MakeDiscRegion(const RECT& r, CRgn* out, BOOL toDevice) {
    const int w = static_cast<int16_t>(r.right - r.left);
    const int h = static_cast<int16_t>(r.bottom - r.top);
    const int lw = m_obj->GetLineWidth();
    // The circle takes the longer side as its diameter and shares the centre of r: on a card of
    // 600 by 400 it is 600 across, and the intersection cuts off its top and bottom.
    const int d = std::max(w, h);
    const int left = (r.left + r.right) / 2 - d / 2;
    const int top = (r.top + r.bottom) / 2 - d / 2;
    const CRect s(left, top, left + d, top + d);
    CRgn rect, circle;
    MakeRegion(&rect, 0, r, SIZE{0, 0}, toDevice);
    MakeRegion(&circle, 2, s, SIZE{0, 0}, toDevice);
    // CombineRgn needs a region that already exists as its target, so an empty one is made first.
    out->CreateRectRgn(0, 0, 0, 0);
    out->CombineRgn(&rect, &circle, RGN_AND);
    // A line as wide as half the card leaves the circle cut by the card;
    // that rectangle follows R like the rest of the outline.
    if (lw < w / 2 && lw < h / 2) {
        CRect inner = s;
        inner.DeflateRect(lw, lw);
        CRgn shrunk;
        MakeRegion(&shrunk, 2, inner, SIZE{0, 0}, toDevice);
        out->CombineRgn(out, &shrunk, RGN_OR);
    }
}

int CDMDEdgeObjDrawer::MakeOutlineRegion(CRgn* out, POINT offset, BOOL toDevice) {
    const EdgeData& data = m_obj->Data();
    const CRect r = PlacedRect(offset);
    const SIZE corner{static_cast<int16_t>(data.radius), static_cast<int16_t>(data.radius)};
    const int kind = data.outline;
    // With a centre hole these kinds use the plain frame rectangle and not their own shape. XOR
    // takes the hole out of the frame where the two overlap.
    if (data.innerHole && (kind == 0 || kind == 4 || kind == 5 || kind == 6 || kind == 7)) {
        CRgn frame, hole;
        MakeRegion(&frame, 0, FrameRect(offset), corner, toDevice);
        MakeRegion(&hole, 2, HoleRect(offset), corner, toDevice);
        out->CreateRectRgn(0, 0, 0, 0);
        out->CombineRgn(&frame, &hole, RGN_XOR);
        return 1;
    }
    switch (kind) {
    case 1:
    case 4:
        MakeRegion(out, 0, r, corner, toDevice);
        return 1;
    case 2:
    case 5:
        MakeRegion(out, 1, r, corner, toDevice);
        return 1;
    case 0:
    case 3:
    case 7:
        MakeRegion(out, 2, r, corner, toDevice);
        return 1;
    case 6:
        MakeDiscRegion(r, out, toDevice);
        return 1;
    default:
        MakeRegion(out, 0, r, corner, toDevice);
        return 0;
    }
}

void CDMDEdgeObjDrawer::Draw(CRgn* clip, const POINT* offset) {
    if (!m_dc || !m_obj) return;
    const POINT o = offset ? *offset : POINT{0, 0};
    m_offset = o;
    CRgn outline;
    MakeOutlineRegion(&outline, o, TRUE);
    CRgn cr;
    cr.CreateRectRgn(0, 0, 0, 0);
    if (clip && clip->GetSafeHandle())
        cr.CombineRgn(clip, &outline, RGN_AND);
    else
        cr.CopyRgn(&outline);
    m_dc->SelectClipRgn(&cr);

    const CRect f = FrameRect(o);
    const bool transposed = IsTransposed();
    CObjGraphic& picture = m_obj->GetPicture();
    const CRect p = picture.GetRect();
    switch (m_obj->Data().kind) {
    case 0:
        m_dc->FillSolidRect(&f, m_obj->GetForeColor());
        break;
    case 1: {
        const int pw = p.Width(), ph = p.Height();
        // A picture without width or height tiles nothing (and would divide
        // by zero).
        if (pw <= 0 || ph <= 0) break;
        // Rounded up so that a partial tile closes the far edge: a frame 1000 wide and a picture
        // 300 wide give 4 tiles. The sum is made in 64 bits because the frame may be close to the
        // 32-bit limit.
        const int64_t nx = (int64_t{f.Width()} + pw - 1) / pw;
        const int64_t ny = (int64_t{f.Height()} + ph - 1) / ph;
        // Only the tiles that meet the clip box are drawn.
        CRect box;
        m_dc->GetClipBox(&box);
        if (box.IsRectEmpty()) break;
        // Tile i steps across by pw and tile j down by ph; transposed, i
        // steps down and j leftwards from the frame's far side.
        const int64_t farSide = int64_t{o.x} + f.Height() - ph;
        const int64_t fromTop = int64_t{box.top} - o.y - p.bottom;
        const int64_t toBottom = int64_t{box.bottom} - o.y - p.top;
        // Tile k spans k * pw plus the picture's own left and right, so the range solves that span
        // against the box. With offset 0, a picture from 0 to 300 and a box from 350 to 700, low
        // is 50 and high is 700, which gives tiles 1 and 2.
        const auto [iFirst, iEnd] = transposed
                                        ? StepsBetween(fromTop, toBottom, pw, nx)
                                        : StepsBetween(int64_t{box.left} - o.x - p.right,
                                                       int64_t{box.right} - o.x - p.left, pw, nx);
        // When j runs leftwards its step is subtracted, so the box's right side gives the lower
        // bound and its left side the upper one.
        const auto [jFirst, jEnd] = transposed ? StepsBetween(farSide + p.left - box.right,
                                                              farSide + p.right - box.left, ph, ny)
                                               : StepsBetween(fromTop, toBottom, ph, ny);
        CDMDGraphicObjDrawer drawer(m_dc, &picture);
        for (int64_t j = jFirst; j < jEnd; ++j) {
            for (int64_t i = iFirst; i < iEnd; ++i) {
                POINT at = transposed ? POINT{static_cast<LONG>(farSide - j * ph),
                                              static_cast<LONG>(o.y + i * pw)}
                                      : POINT{static_cast<LONG>(o.x + i * pw),
                                              static_cast<LONG>(o.y + j * ph)};
                drawer.Draw(&cr, &at, FALSE);
            }
        }
        break;
    }
    case 2:
    case 3: {
        // A picture larger than the frame gets a negative start, overhangs both sides alike, and
        // is cut by the clip.
        POINT at{(f.Width() - p.Width()) / 2, (f.Height() - p.Height()) / 2};
        if (transposed) std::swap(at.x, at.y);
        at.x += o.x;
        at.y += o.y;
        CDMDGraphicObjDrawer drawer(m_dc, &picture);
        drawer.Draw(&cr, &at, FALSE);
        break;
    }
    default:
        break;
    }
    m_dc->SelectClipRgn(clip && clip->GetSafeHandle() ? clip : nullptr);
}
