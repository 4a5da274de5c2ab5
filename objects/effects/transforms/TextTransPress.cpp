/*
 * Bows text sideways by shifting each row by an amount that follows half an ellipse over the
 * height. BeginConvert sets the ellipse from the text centre, and ConvertPoint squeezes the row by
 * the depth to make room for the shift. Dragging a handle changes the depth, and grabbing handle 1
 * first swaps the direction. Dragging the top or bottom edge changes the height instead.
 */
#include "objects/effects/transforms/TextTransPress.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/archive/Archive.h"
#include "platform/core/MulDiv.h"
#include "platform/gdi/DC.h"

CTextTransPress::CTextTransPress(CObjTextTrf* object, DWORD kind, int mode)
    : CTextTransBase(object, kind), m_mode(static_cast<BYTE>(mode)) {}

bool CTextTransPress::BeginConvert(CTextOutline&) {
    // Needs both values at 0: cy is set right after, so a depth dragged to 0 stays 0 as long as
    // the text has height.
    if (mRadius.cx == 0 && mRadius.cy == 0) mRadius.cx = mptTextCenter.x / 8;
    mRadius.cy = mptTextCenter.y;
    mRadius.cx = std::min(mRadius.cx, mptTextCenter.x);
    return true;
}

bool CTextTransPress::ConvertPoint(POINT* p) {
    const double d = mRadius.cx;
    const double b = mRadius.cy;
    const double w = m_scaledWidth;
    if (d == 0 || b == 0 || w == 0) return true;
    const POINT r = ToCentred(*p);
    double ry = r.y;
    ry = std::clamp(ry, -std::fabs(b), std::fabs(b));
    const double e = d * d - ry * ry * d * d / (b * b);
    if (e < 0) return false;
    double f = std::sqrt(e);
    if (m_mode == 1) f = d - f;
    // Squeezing by (w - d) / w and moving back by d / 2 keeps the bow inside the old width. With w
    // 400 and d 25, the left end -200 of the middle row lands at 25 - 187.5 - 12 = -174.5 in mode
    // 2 and at -199.5 in mode 1, before truncation.
    const POINT q = {TruncToInt(f + (w - d) / w * r.x - mRadius.cx / 2), r.y};
    p->x = FromCentred(q).x;
    return true;
}

void CTextTransPress::DrawRubberSelf(CDC* dc) {
    const int w = OutlineWidth();
    const int h = OutlineHeight();
    std::vector<POINT> left, right;
    for (int y = 0; y <= h; ++y) {
        left.push_back(MapRubberPoint(0, y));
        right.push_back(MapRubberPoint(w, y));
    }
    if (dc && !left.empty()) {
        dc->Polyline(left.data(), static_cast<int>(left.size()));
        dc->Polyline(right.data(), static_cast<int>(right.size()));
        dc->MoveTo(left.front());
        dc->LineTo(right.front());
        dc->MoveTo(left.back());
        dc->LineTo(right.back());
    }
    const POINT corner = left.empty() ? POINT{0, 0} : left.front();
    // One point per unit of height makes this index the middle row: height 100 gives 101 points
    // and index 50.
    const POINT middle = left.empty() ? POINT{0, 0} : left[left.size() / 2];
    m_topLeftY = corner.y;
    m_bottomLeftY = left.empty() ? 0 : left.back().y;
    // Handle 0 sits where the left edge is pushed in furthest; BeginTrack counts on handle 1 being
    // the other place.
    const POINT handles[2] = {m_mode == 1 ? corner : middle, m_mode == 1 ? middle : corner};
    SetHandles(handles, 2, dc);
}

int CTextTransPress::HitTest(int x, int y) {
    return HitTestHandle(x, y);
}

int CTextTransPress::FindTrackPart(int x, int y) {
    if (HitTestHandle(x, y) != -1) return -1;
    // Both targets borrow the mouse's x, so only the vertical distance to the top or bottom edge
    // counts.
    if (NearPoint({x, y}, {x, m_topLeftY}) || NearPoint({x, y}, {x, m_bottomLeftY})) return 0;
    return -1;
}

void CTextTransPress::BeginTrack(int, POINT* p) {
    const int handle = HitTestHandle(p->x, p->y);
    if (handle != -1) {
        m_sizeDrag = false;
        if (handle == 1) m_mode = m_mode == 2 ? 1 : 2;
    } else {
        m_sizeDrag = FindTrackPart(p->x, p->y) != -1;
    }
}

void CTextTransPress::DoTrack(CDC* dc, POINT* p) {
    const POINT m = MouseToCentred(p->x, p->y);
    if (m_sizeDrag) {
        DragHeightA(m);
        ComputeScaledBox();
        mRadius.cy = mptTextCenter.y;
        const double half = OutlineHeight() / 2;
        // With half 50 and mScaleHeight 1.2 the shift is -10, which cancels the growth of the half
        // height from 50 to 60.
        m_shiftY = TruncToInt(half - half * mScaleHeight);
    } else {
        const int cx = mptTextCenter.x;
        const int32_t x = std::clamp<int32_t>(m.x, std::min(-cx, 0), 0);
        // The depth is the mouse's distance from the left edge: centre 200 and x -150 give 50. The
        // clamp keeps it between 0 and the half width.
        mRadius.cx = ClampToInt(static_cast<int64_t>(cx) + x);
    }
    DrawRubber(dc);
}

void CTextTransPress::EndTrack(int, POINT*) {
    m_sizeDrag = false;
    m_force = true;
}

void CTextTransPress::ScaleParams(int xPercent, int yPercent) {
    mRadius.cx = MulDiv(mRadius.cx, xPercent, 100);
    mRadius.cy = MulDiv(mRadius.cy, yPercent, 100);
}

void CTextTransPress::SerializeParams(CArchive& ar) {
    if (ar.IsStoring())
        ar << m_mode << mRadius.cx << mRadius.cy;
    else
        ar >> m_mode >> mRadius.cx >> mRadius.cy;
}
