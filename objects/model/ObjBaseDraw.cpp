// The parts of the object base that draw: XOR tracking, handle marks and
// the frame picture around an object.
#include <memory>

#include "objects/model/ObjBase.h"
#include "objects/model/ObjParaBase.h"
#include "objects/pictures/FramePicture.h"
#include "platform/gdi/DC.h"

namespace {

bool IsRotateHandle(int id) {
    return id >= HANDLE_ROTATE_TOPLEFT && id <= HANDLE_ROTATE_BOTTOMRIGHT;
}

// Every mark, the rotate handles' too, reaches this far to each side of its
// point in device pixels, whatever the zoom: a 5-pixel rotate dot was too
// small to find and to hit.
constexpr int kHandleMarkHalf = 4;

} // namespace

void CObjBase::DrawHandleMark(CDC* dc, POINT pt, int id) {
    if (!dc) return;
    if (IsRotateHandle(id)) {
        // Round marks are drawn in device units so that they stay round in
        // any mapping.
        POINT d = pt;
        dc->LPtoDP(&d);
        // Grown by the platform's rule, which wraps at the ends of the range.
        // A circle loses its corners: one pixel more on each side keeps it
        // as wide as its hit square.
        RECT r = {d.x, d.y, d.x, d.y};
        InflateRect(&r, kHandleMarkHalf + 1, kHandleMarkHalf + 1);
        const int saved = dc->SaveDC();
        dc->SetMapMode(MM_TEXT);
        dc->SetWindowOrg(0, 0);
        dc->SetViewportOrg(0, 0);
        dc->Ellipse(&r);
        dc->RestoreDC(saved);
        return;
    }
    const RECT r = CObjBase::GetHandleRect(dc, pt, id);
    CGdiObject* oldPen = dc->SelectStockObject(NULL_PEN);
    dc->Rectangle(&r);
    if (oldPen) dc->SelectObject(oldPen);
}

int CObjBase::CollectHandles(POINT* points, int* ids, CDC* dc) {
    return (m_header.shapeFlags & SHAPE_FREEFORM) ? GetFrameHandles(points, ids, dc)
                                                  : GetShapeHandles(points, ids, dc);
}

int CObjBase::RingDistance(CDC* dc) {
    if (!dc) return kRotateRingPixels;
    SIZE s = {kRotateRingPixels, kRotateRingPixels};
    dc->DPtoLP(&s);
    return s.cx;
}

RECT CObjBase::GetHandleRect(CDC* dc, POINT pt, int /*id*/) {
    POINT d = pt;
    if (dc) dc->LPtoDP(&d);
    RECT r = {d.x, d.y, d.x, d.y};
    InflateRect(&r, kHandleMarkHalf, kHandleMarkHalf);
    if (dc) dc->DPtoLP(&r);
    return r;
}

void CObjBase::DrawHandles(CDC* dc) {
    if (!dc) return;
    POINT pts[kMaxHandles];
    int ids[kMaxHandles];
    const int n = CollectHandles(pts, ids, dc);
    for (int i = 0; i < n; ++i)
        DrawHandleMark(dc, pts[i], ids[i]);
    if (n >= 4) {
        const POINT frame[5] = {pts[0], pts[1], pts[2], pts[3], pts[0]};
        dc->Polyline(frame, 5);
    }
}

void CObjBase::DrawHandleMarks(CDC* dc) {
    if (!dc || !IsTrackingEnabled()) return;
    POINT pts[kMaxHandles];
    int ids[kMaxHandles];
    const int n = CollectHandles(pts, ids, dc);
    for (int i = 0; i < n; ++i)
        DrawHandleMark(dc, pts[i], ids[i]);
}

void CObjBase::DrawTrackerXor(CDC* dc) {
    if (!dc || m_trackState != 1 || !IsTrackingEnabled()) return;
    CGdiObject* oldBrush = dc->SelectStockObject(IsLocked() ? GRAY_BRUSH : WHITE_BRUSH);
    CGdiObject* oldPen = dc->SelectStockObject(WHITE_PEN);
    const int oldRop = dc->SetROP2(R2_XORPEN);
    DrawHandles(dc);
    if (oldPen) dc->SelectObject(oldPen);
    if (oldBrush) dc->SelectObject(oldBrush);
    dc->SetROP2(oldRop);
    m_xorShown ^= 1;
}

void CObjBase::DrawWithFrame(CDC* dc, CRgn* clip, const POINT* offset) {
    if (!dc) return;
    CRect bounds;
    GetBounds(&bounds);
    if (offset) bounds.OffsetRect(*offset);
    if (!dc->RectVisible(&bounds)) return;

    Draw(dc, clip, offset);

    const int picture = GetFramePicture();
    if (picture == 0) return;
    CRect frame(m_header.rect);
    int frameAngle = m_header.angle;
    if (m_header.shapeFlags & SHAPE_FREEFORM) {
        if (std::unique_ptr<CObjParaBase> para = CreatePara()) {
            RECT b;
            para->GetBounds(&b);
            frame = b;
        }
        frameAngle = 0;
    }
    if (m_header.angle != 0) {
        CRectRotor upright;
        upright.Copy(&m_rotor);
        upright.Rotate(static_cast<int16_t>(-m_header.angle));
        frame = upright.GetBounds();
        SetRect(frame);
    }
    if (offset) frame.OffsetRect(*offset);
    int options = 0x8000;
    if (m_header.shapeFlags & SHAPE_MIRRORH) options += 1;
    if (m_header.shapeFlags & SHAPE_MIRRORV) options += 2;
    CDMDObjFramePat framePicture(dc);
    framePicture.Draw(frame, picture, frameAngle, options);
}
