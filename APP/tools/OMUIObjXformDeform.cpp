/*
 * Deforms a copy of the selected object by dragging the corners of its frame. BeginTransform takes
 * the frame rectangle into m_frame and its corners into m_corners; drags change only m_corners,
 * and a click inside maps the copy's polygon from the one to the other before ApplyTransform
 * stores it. The slider and the pyramid replace the drag step and the mapping and lock themselves
 * to one direction. Each change of m_corners must lie between two DrawFrame calls, the first
 * erasing the old XOR frame.
 */
#include "APP/tools/OMUIObjXformDeform.h"

#include <algorithm>
#include <cstdlib>

#include "APP/views/VRNLabelView.h"
#include "objects/model/ObjParaBase.h"
#include "objects/shapes/GeometryFunctions.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/WinApi.h"

namespace {

CVRNLabelView* AsLabel(CWnd* w) {
    return dynamic_cast<CVRNLabelView*>(w);
}

bool IsDeformable(int type) {
    return type == OBJ_RECT || type == OBJ_ELLIPSE || type == OBJ_GRAPHIC;
}

} // namespace

void COMUIObjXformFreeform::BeginTransform(CVRNLabelView* view, CObjBase* obj) {
    COMUIObjXform::BeginTransform(view, obj);
    if (!obj || !m_para) return;
    if (!IsDeformable(obj->GetType())) {
        // Without a copy OnLButtonDown ignores clicks, and EndTransform knows that no frame was
        // drawn and has none to erase.
        m_para.reset();
        return;
    }
    m_para->Recalc();
    RECT r;
    m_para->GetRotatedBounds(&r);
    m_frame = CRect(r);
    m_frame.NormalizeRect();
    m_corners[0] = {m_frame.left, m_frame.top};
    m_corners[1] = {m_frame.right, m_frame.top};
    m_corners[2] = {m_frame.right, m_frame.bottom};
    m_corners[3] = {m_frame.left, m_frame.bottom};
    if (Straightens()) {
        // The visible outline is read before the angle is cleared and put back after SetRect, so a
        // turned object keeps its look as a polygon in an upright frame that the direction-bound
        // mappings can work on.
        POINT poly[4];
        m_para->GetCornerPolygon(poly);
        m_para->Header().angle = 0;
        m_para->SetRect(m_frame, TRUE);
        m_para->SetCorners(poly);
        ResetDirection();
    }
    DrawFrame(view, m_corners, true);
}

BOOL COMUIObjXformFreeform::OnSetCursor(CWnd* wnd, UINT, UINT) {
    CVRNLabelView* view = AsLabel(wnd);
    if (!view) return FALSE;
    POINT client;
    ::GetCursorPos(&client);
    view->ScreenToClient(&client);
    const int part = HitPart(view, client, m_corners);
    if (part < 0)
        SetToolCursor(IDC_XFORM_LEAVE, IDC_NO);
    else if (part == 5)
        SetToolCursor(IDC_XFORM_APPLY, IDC_HAND);
    else
        ::SetCursor(::LoadCursor(nullptr, IDC_SIZEALL));
    return TRUE;
}

void COMUIObjXformFreeform::OnLButtonDown(CWnd* wnd, UINT, POINT& pt) {
    CVRNLabelView* view = AsLabel(wnd);
    if (!view || !m_para) return;
    const int part = HitPart(view, pt, m_corners);
    if (part >= 0 && part <= 3) {
        m_cornerIndex = part;
        // DragCorner of the slider and the pyramid compares the pointer with this point to choose
        // the direction.
        m_pressClient = pt;
        // Without the confined cursor there is no capture, and OnMouseMove then ignores the
        // pointer.
        if (!ClipToPlaceableArea(view, nullptr)) return;
        view->SetCapture();
        return;
    }
    if (part != 5) {
        EndTransform(view);
        return;
    }
    DrawFrame(view, m_corners, true); // erased
    CObjBase* obj = view->GetFirstSelectedObj();
    bool stored = false;
    if (obj) {
        MapCornersIntoCopy();
        stored = ApplyTransform(view, obj);
    }
    // The free quadrilateral leaves its mode whether or not the result was stored.
    if (!Straightens()) {
        ReleaseDrag(view);
        LeaveTransformMode(view);
        return;
    }
    if (stored || !obj) {
        ResetDirection();
        LeaveTransformMode(view);
    } else {
        // EndTransform erases by drawing once more, so the frame erased above has to be shown
        // again first, or a stray one would remain.
        DrawFrame(view, m_corners, true);
        EndTransform(view);
    }
}

void COMUIObjXformFreeform::OnMouseMove(CWnd* wnd, UINT, POINT& pt) {
    CVRNLabelView* view = AsLabel(wnd);
    if (!view || !HoldsCapture(view) || m_cornerIndex < 0) return;
    DragCorner(view, pt, ToLogical(view, pt));
}

void COMUIObjXformFreeform::DragCorner(CVRNLabelView* view, POINT, POINT logical) {
    DrawFrame(view, m_corners, true);
    m_corners[m_cornerIndex] = logical;
    DrawFrame(view, m_corners, true);
}

void COMUIObjXformFreeform::OnLButtonUp(CWnd* wnd, UINT, POINT&) {
    CVRNLabelView* view = AsLabel(wnd);
    if (!view || !HoldsCapture(view)) return;
    // The mode goes on after a drag: the corners stay where they are, and further drags may follow
    // until a click applies or drops them.
    ReleaseDrag(view);
}

void COMUIObjXformFreeform::EndTransform(CVRNLabelView* view) {
    // LeaveTransformMode drops m_para, so the test and the erasing draw have to come before it.
    if (m_para) DrawFrame(view, m_corners, true);
    ReleaseDrag(view);
    ResetDirection();
    LeaveTransformMode(view);
}

void COMUIObjXformFreeform::MapPoints(POINT* points, int count) {
    MapPointsToQuad(points, count, m_frame, m_corners);
    // The mapped points already contain the turn; an angle left in the header would count it
    // twice.
    m_para->Header().angle = 0;
}

void COMUIObjXformFreeform::MapCornersIntoCopy() {
    if (!m_para) return;
    POINT poly[4];
    m_para->GetCornerPolygon(poly);
    MapPoints(poly, 4);
    m_para->SetCornerMode(TRUE);
    m_para->SetFreeForm();
    // Set a first time so that GetBounds measures the deformed polygon, and again after SetRect so
    // that the polygon has the last word over the rectangle.
    m_para->SetCorners(poly);
    RECT b;
    m_para->GetBounds(&b);
    m_para->SetRect(b, TRUE);
    m_para->SetCorners(poly);
}

// ---- the parallelogram --------------------------------------------------------------------------

void COMUIObjXformSlider::DragCorner(CVRNLabelView* view, POINT client, POINT logical) {
    const int dx = client.x - m_pressClient.x, dy = client.y - m_pressClient.y;
    // The larger movement since the press decides: (5,2) is horizontal, while a tie such as (3,3)
    // is vertical. The choice also holds for later drags until ResetDirection, since MapPoints
    // handles one direction at a time.
    if (m_direction == 0 && (dx != 0 || dy != 0)) m_direction = std::abs(dy) < std::abs(dx) ? 1 : 2;
    if (m_direction == 0) return;
    DrawFrame(view, m_corners, true);
    const int i = m_cornerIndex;
    if (m_direction == 1) {
        const int diff = logical.x - m_corners[i].x;
        // Both ends of the grabbed edge move by the same amount. In a frame 0,0-100,50, corner 1
        // pulled to x 120 gives diff 20 and puts the top edge at 20 to 120; the bottom edge stays.
        const int a = (i == 0 || i == 1) ? 0 : 3, b = (i == 0 || i == 1) ? 1 : 2;
        m_corners[a].x += diff;
        m_corners[b].x += diff;
    } else {
        const int diff = logical.y - m_corners[i].y;
        const int a = (i == 0 || i == 3) ? 0 : 1, b = (i == 0 || i == 3) ? 3 : 2;
        m_corners[a].y += diff;
        m_corners[b].y += diff;
    }
    DrawFrame(view, m_corners, true);
}

void COMUIObjXformSlider::MapPoints(POINT* p, int count) {
    const POINT tl = m_corners[0], tr = m_corners[1], bl = m_corners[3];
    const LONG left = m_frame.left, top = m_frame.top;
    for (int k = 0; k < count; ++k) {
        // The shift grows linearly from the top edge to the bottom edge. With the top at 20 to 120
        // and the bottom at 0 to 100, a point at the top left moves by 20 and one at the bottom by
        // 50 * -20 / 50 + 20 = 0. Equal y values would divide by zero.
        if (m_direction == 1 && tl.x != bl.x && tl.y != bl.y)
            p[k].x += static_cast<LONG>(double(p[k].y - top) * (bl.x - tl.x) / (bl.y - tl.y) +
                                        (tl.x - left));
        else if (m_direction == 2 && tr.x != tl.x && tr.y != tl.y)
            p[k].y += static_cast<LONG>(double(tr.y - tl.y) / (tr.x - tl.x) * (p[k].x - left) +
                                        (tl.y - top));
    }
}

// ---- the trapezoid
// -------------------------------------------------------------------------------

void COMUIObjXformPyramid::DragCorner(CVRNLabelView* view, POINT client, POINT logical) {
    const int dx = client.x - m_pressClient.x, dy = client.y - m_pressClient.y;
    // As for the slider, but here a tie is horizontal.
    if (m_direction == 0 && (dx != 0 || dy != 0)) m_direction = std::abs(dx) < std::abs(dy) ? 2 : 1;
    if (m_direction == 0) return;
    DrawFrame(view, m_corners, true);
    const CPoint c = m_frame.CenterPoint();
    const int i = m_cornerIndex;
    if (m_direction == 1) {
        // Both ends are set at the same distance from the frame's centre. With the centre at x 50,
        // a corner pulled to 80 gives 20 to 80, and so does one pulled across to 20, so the edge
        // cannot flip; the minimum of 1 keeps it from shrinking to a point.
        const LONG b = std::max<LONG>(1, std::abs(c.x - logical.x));
        const int l = (i == 0 || i == 1) ? 0 : 3, r = (i == 0 || i == 1) ? 1 : 2;
        m_corners[l].x = c.x - b;
        m_corners[r].x = c.x + b;
    } else {
        const LONG b = std::max<LONG>(1, std::abs(c.y - logical.y));
        const int t = (i == 0 || i == 3) ? 0 : 1, btm = (i == 0 || i == 3) ? 3 : 2;
        m_corners[t].y = c.y - b;
        m_corners[btm].y = c.y + b;
    }
    DrawFrame(view, m_corners, true);
}

void COMUIObjXformPyramid::MapPoints(POINT* p, int count) {
    const POINT tl = m_corners[0], tr = m_corners[1], br = m_corners[2], bl = m_corners[3];
    // Both are divisors, so a flat frame counts as 1 unit.
    const double w = std::max<LONG>(1, m_frame.Width()), h = std::max<LONG>(1, m_frame.Height());
    const LONG left = m_frame.left, top = m_frame.top;
    for (int k = 0; k < count; ++k) {
        // The width factor runs from st at the top to sb at the bottom, and the left edge is
        // followed by the last term. In a frame 0,0-100,50 with the top narrowed to 20 to 80, the
        // point (100,25) gets 20 + 0.8 * 100 - 10 = 90, halfway between 80 and 100.
        if (m_direction == 1 && bl.x != tl.x) {
            const double t = p[k].y - top;
            const double st = (tr.x - tl.x) / w, sb = (br.x - bl.x) / w;
            const double dy = bl.y - tl.y;
            p[k].x = static_cast<LONG>(tl.x + (st + (sb - st) * t / h) * (p[k].x - left) +
                                       (dy != 0 ? (bl.x - tl.x) / dy * t : 0.0));
        } else if (m_direction == 2 && tr.y != tl.y) {
            // The same calculation with the axes exchanged: the height factor runs from the left
            // edge to the right edge.
            const double u = p[k].x - left;
            const double sl = (bl.y - tl.y) / h, sr = (br.y - tr.y) / h;
            const double dx = tr.x - tl.x;
            p[k].y = static_cast<LONG>(tl.y + (sl + u / w * (sr - sl)) * (p[k].y - top) +
                                       (dx != 0 ? (tr.y - tl.y) / dx * u : 0.0));
        }
    }
}
