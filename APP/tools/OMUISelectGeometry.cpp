// The drag geometry of the select tool: how a step changes the copies (a
// move, a resize in the upright frame of a turned or mirrored object, the
// scaling of a free-form object, a line's end point or a curve's control
// point), the XOR outline, and how the release turns the copies into one
// undoable change.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "APP/tools/OMUIObjCreatSelect.h"
#include "APP/views/StUndoRegister.h"
#include "APP/views/VRNLabelView.h"
#include "document/undo/VRNCmdPacket.h"
#include "objects/model/ObjGroup.h"
#include "objects/model/ObjParaBase.h"
#include "objects/model/ObjParaTextCir.h"
#include "objects/model/ObjSet.h"
#include "objects/model/ObjVisitors.h"
#include "objects/model/ParaShape.h"
#include "objects/model/SelectedObjIDList.h"
#include "objects/pictures/RotateAndInvert.h"
#include "objects/shapes/GeometryFunctions.h"
#include "objects/text/ObjText.h"
#include "platform/core/MulDiv.h"
#include "platform/core/Pi.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "resources/lumora/LumoraIds.h"

namespace {

bool IsDeformable(int type) {
    return type == OBJ_RECT || type == OBJ_ELLIPSE || type == OBJ_GRAPHIC;
}

CRect Bounds(CObjParaBase* copy) {
    RECT r;
    copy->GetBounds(&r);
    CRect out(r);
    // UnionRect treats a rectangle with swapped edges as empty, so the callers that unite bounds
    // depend on this.
    out.NormalizeRect();
    return out;
}

// The outline of a text on a circle: its outer arc from the frame's top-left
// (clockwise, as long as the frame is wide), the radial side to the inner
// arc a frame's height nearer the centre (further out for inside text), the
// inner arc back and the closing side.
std::vector<POINT> CircleTextOutline(const CObjParaTextCir& circle) {
    const CRect r = circle.GetUprightRect();
    const POINT c = circle.CirData().centre;
    const double outer = std::hypot(double(r.left - c.x), double(r.top - c.y));
    // The radius is a divisor below, and so small a circle has no outline worth drawing.
    if (outer < 1.0) return {};
    const double inner = circle.CirData().inside ? outer + r.Height() : outer - r.Height();
    // Measured clockwise from straight up: a top-left corner right above the centre gives 0, one
    // to its right gives pi / 2. The functions in the lambda below use the same convention.
    const double start = std::atan2(double(r.left - c.x), double(c.y - r.top));
    // Arc length divided by radius: a frame 314 wide on a radius of 100 sweeps about 3.14, half a
    // turn.
    const double sweep = r.Width() / outer;
    constexpr int kSteps = 24;
    std::vector<POINT> out;
    auto at = [&](double radius, double a) {
        return POINT{c.x + static_cast<LONG>(radius * std::sin(a)),
                     c.y - static_cast<LONG>(radius * std::cos(a))};
    };
    for (int i = 0; i <= kSteps; ++i)
        out.push_back(at(outer, start + sweep * i / kSteps));
    for (int i = kSteps; i >= 0; --i)
        out.push_back(at(inner, start + sweep * i / kSteps));
    // Polyline does not close a figure by itself; with 25 points on each arc this makes 51.
    out.push_back(out.front());
    return out;
}

} // namespace

void COMUIObjCreatSelect::PrepareResize(CObjParaBase* work, CObjParaBase* reference, int handleId,
                                        const RECT& pressRect, SIZE minimum, bool shift) {
    // Clears the former press before the new copies are stored, as DragHandle and ResizeFreeForm
    // look for them at index 0. Both raw pointers are owned by this object from here on.
    ClearPressState();
    m_work.push_back(std::unique_ptr<CObjParaBase>(work));
    m_ref.push_back(std::unique_ptr<CObjParaBase>(reference));
    m_pressRect = pressRect;
    m_pressRect.NormalizeRect();
    // ConstrainCorner turns the pointer about this centre to reach the object's upright frame.
    m_pressCentre = m_pressRect.CenterPoint();
    m_minimum = minimum;
    m_shiftAtPress = shift ? 1 : 0;
    m_anchorInfo.id = handleId;
    CRect r = m_pressRect;
    // A free-form object is scaled by its polygon, so its corners come from the polygon's bounds
    // and not from the pressed rectangle.
    if (work->GetShapeFlags() & SHAPE_FREEFORM) r = Bounds(work);
    SetResizeCorners(handleId, r);
}

void COMUIObjCreatSelect::SetResizeCorners(int id, const RECT& r) {
    // The fixed corner is the one opposite the handle. A side handle borrows a corner: for
    // 10,10-110,60, HANDLE_LEFT fixes (110,60) and moves (10,10), and ResizeRect later changes
    // only the coordinate that the side controls.
    switch (id) {
    case HANDLE_TOPRIGHT:
        m_fixed = {r.left, r.bottom};
        m_moving = {r.right, r.top};
        break;
    case HANDLE_BOTTOMLEFT:
        m_fixed = {r.right, r.top};
        m_moving = {r.left, r.bottom};
        break;
    case HANDLE_BOTTOMRIGHT:
    case HANDLE_RIGHT:
    case HANDLE_BOTTOM:
        m_fixed = {r.left, r.top};
        m_moving = {r.right, r.bottom};
        break;
    case HANDLE_TOPLEFT:
    case HANDLE_LEFT:
    case HANDLE_TOP:
        m_fixed = {r.right, r.bottom};
        m_moving = {r.left, r.top};
        break;
    default:
        // Other handles, such as HANDLE_POINT, have no opposite corner and leave the state as it
        // was.
        return;
    }
    // The starting position stays here while m_moving follows the pointer; ResizeFreeForm measures
    // the original size from it.
    m_pressMoving = m_moving;
}

void COMUIObjCreatSelect::MoveCopy(CObjParaBase* copy, POINT from, POINT to) {
    if (!copy) return;
    // Constrained before the difference is taken, so every kind of copy moves by the same limited
    // step.
    if (IsShiftDown()) ConstrainPoint(from, to);
    const POINT d{to.x - from.x, to.y - from.y};
    if (auto* circle = dynamic_cast<CObjParaTextCir*>(copy)) {
        // The frame slides about the fixed centre; a step that would bring
        // the text through the centre (the distance below the height or the
        // radius the frame's width makes) is not taken.
        CObjParaTextCir trial(*circle);
        // Tried on a duplicate, so a refused step leaves the copy at its last accepted place.
        trial.Offset(d);
        const CRect r = trial.GetUprightRect();
        const POINT c = circle->CirData().centre;
        const double distance = std::hypot(double(r.left - c.x), double(r.top - c.y));
        // Width / (2 * pi) is the radius at which the text would fill the whole circle: a width of
        // 628 needs a distance of about 100. The height must also be below the distance, or the
        // inner arc would pass the centre.
        if (r.Width() / (2 * kPi) < distance && r.Height() < distance) {
            *circle = trial;
            // The shift is counted from the reference, so it covers the whole drag and not just
            // this step. MoveSelectionTo applies it to the object. Without a reference it is zero.
            const CPoint start =
                m_ref.empty() ? CPoint(r.TopLeft()) : m_ref[0]->GetUprightRect().TopLeft();
            m_circleShift = POINT{r.left - start.x, r.top - start.y};
        }
        return;
    }
    if (auto* line = dynamic_cast<CObjParaLine*>(copy)) {
        LineData& data = line->Data();
        data.start.x += d.x;
        data.start.y += d.y;
        data.end.x += d.x;
        data.end.y += d.y;
        // The frame is derived from the end points, so it is fitted after they have moved.
        line->FitFrameToPoints();
    } else if (auto* curve = dynamic_cast<CObjParaCurve*>(copy)) {
        // The four points are moved here, and the rest of the copy through Offset below.
        for (POINT& p : curve->Data().p) {
            p.x += d.x;
            p.y += d.y;
        }
        copy->Offset(d);
    } else {
        copy->Offset(d);
    }
}

// Fills the points for DrawOutline and returns how many are used: 2 for a single line, otherwise
// 4. Several copies share one rectangle around all their bounds.
int COMUIObjCreatSelect::GetOutline(POINT out[4]) {
    if (m_work.size() == 1) {
        CObjParaBase* copy = m_work[0].get();
        if (auto* line = dynamic_cast<CObjParaLine*>(copy)) {
            out[0] = line->Data().start;
            out[1] = line->Data().end;
            return 2;
        }
        if (auto* curve = dynamic_cast<CObjParaCurve*>(copy)) {
            std::copy(curve->Data().p, curve->Data().p + 4, out);
            return 4;
        }
        // A deformed rectangle, ellipse or picture is shown by the box around it, not by its own
        // polygon.
        if ((copy->GetShapeFlags() & SHAPE_FREEFORM) && IsDeformable(copy->GetType())) {
            const CRect b = Bounds(copy);
            out[0] = {b.left, b.top};
            out[1] = {b.right, b.top};
            out[2] = {b.right, b.bottom};
            out[3] = {b.left, b.bottom};
            return 4;
        }
        copy->GetCornerPolygon(out);
        return 4;
    }
    CRect united;
    bool first = true;
    for (auto& copy : m_work) {
        const CRect b = Bounds(copy.get());
        // The first bounds start the union, so the default rectangle never takes part in it.
        if (first)
            united = b;
        else
            united.UnionRect(&united, &b);
        first = false;
    }
    out[0] = {united.left, united.top};
    out[1] = {united.right, united.top};
    out[2] = {united.right, united.bottom};
    out[3] = {united.left, united.bottom};
    return 4;
}

// Toggles the outline: a second call with the same m_outline, m_outlineCount and copy removes what
// the first one drew. Callers therefore have to erase before they change any of these.
void COMUIObjCreatSelect::DrawOutline(CVRNLabelView* view) {
    if (!view || m_work.empty()) return;
    CObjParaBase* one = m_work.size() == 1 ? m_work[0].get() : nullptr;
    // An edge or a table gets no outline, and m_outlineShown stays as it was.
    if (one && (one->GetType() == OBJ_EDGE || one->GetType() == OBJ_TABLE)) return;
    CPreparedDC dc(view, nullptr);
    if (!dc.get()) return;
    // Width 0 gives one pixel at any zoom, which dotted pens need. Black changes nothing in XOR
    // mode; it is the gaps, filled with the opaque white background set below, that invert the
    // screen.
    CPen pen(PS_DOT, 0, RGB(0, 0, 0));
    CPen* oldPen = dc->SelectObject(&pen);
    CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
    const int oldRop = dc->SetROP2(R2_XORPEN);
    const COLORREF oldBack = dc->SetBkColor(RGB(255, 255, 255));
    const int oldMode = dc->SetBkMode(OPAQUE);
    if (one && m_outlineCount == 2) {
        dc->MoveTo(m_outline[0]);
        dc->LineTo(m_outline[1]);
    } else if (one && dynamic_cast<CObjParaCurve*>(one)) {
        dc->PolyBezier(m_outline, 4);
        // The straight lines join the control points, so the user sees the handles' polygon along
        // with the curve.
        dc->Polyline(m_outline, 4);
    } else if (auto* circle = one ? dynamic_cast<CObjParaTextCir*>(one) : nullptr) {
        // Worked out from the copy's present data and not from m_outline, so the ring can only be
        // erased while the copy is unchanged.
        const std::vector<POINT> ring = CircleTextOutline(*circle);
        dc->Polyline(ring.data(), static_cast<int>(ring.size()));
    } else {
        dc->Polygon(m_outline, 4);
    }
    dc->SetBkMode(oldMode);
    dc->SetBkColor(oldBack);
    dc->SetROP2(oldRop);
    if (oldBrush) dc->SelectObject(oldBrush);
    // The pen is destroyed before the DC at the end of the function, and a pen still selected
    // could not be deleted.
    dc->SelectObject(oldPen);
    m_outlineShown = !m_outlineShown;
}

// Applies one drag step of a handle to the copy. Point handles and free-form copies go their own
// ways; any other copy is made upright, resized in that frame and then turned and mirrored back.
void COMUIObjCreatSelect::DragHandle(CObjParaBase* copy, int id, POINT pt) {
    if (!copy) return;
    if (id == HANDLE_POINT) {
        DragPoint(copy, pt);
        return;
    }
    if (copy->GetShapeFlags() & SHAPE_FREEFORM) {
        const bool keep = (copy->GetHeader().lockFlags & LOCK_KEEPASPECT) || IsShiftDown();
        // Angle 0 and no mirroring: the polygon of a free-form copy already contains them, so only
        // the minimum size is enforced.
        ConstrainCorner(id, pt, 0, false, false, false);
        ResizeFreeForm(id, pt, keep);
        m_outlineCount = 4;
        m_work[0]->GetCornerPolygon(m_outline);
        return;
    }
    // Read before the guard cancels the turn and the mirroring, since ConstrainCorner needs to
    // know what the copy had.
    const BYTE flags = copy->GetShapeFlags();
    CancelRotateAndInvert guard(copy);
    guard.Cancel(&m_pressRect);
    ConstrainCorner(id, pt, guard.GetStartAngle(), (flags & SHAPE_MIRRORH) != 0,
                    (flags & SHAPE_MIRRORV) != 0, (flags & SHAPE_ROTATED) != 0);
    // The reference supplies the proportions for a locked resize; when it is null, ResizeRect
    // sizes freely.
    CObjParaBase* reference =
        copy == m_group.get() ? m_groupRef.get() : (m_ref.empty() ? nullptr : m_ref[0].get());
    ResizeRect(copy, reference, id, pt);
    // The order is fixed: cancel, bring the pointer into the upright frame, resize, restore. The
    // outline is read afterwards, so it shows the turned corners.
    guard.Restore(&m_pressRect);
    m_outlineCount = 4;
    copy->GetCornerPolygon(m_outline);
}

void COMUIObjCreatSelect::ConstrainCorner(int id, POINT& pt, int angle, bool mirrorH, bool mirrorV,
                                          bool mirrorFirst) const {
    // The opposite turn brings the pointer into the upright frame: an angle of 30 becomes -30 and
    // is normalized to 330.
    int16_t a = static_cast<int16_t>(-angle % 360);
    NormalizeAngle360(a);
    auto turn = [&] {
        if (a != 0) RotatePoint(&pt, pt, a * kPi / 180.0, m_pressCentre);
    };
    auto mirror = [&] {
        if (mirrorH) MirrorPointH(&pt, pt, m_pressRect);
        if (mirrorV) MirrorPointV(&pt, pt, m_pressRect);
    };
    // Turning and mirroring cannot be exchanged: with 90 degrees and one mirror axis the two
    // orders give opposite points. SHAPE_ROTATED, passed in by DragHandle, selects the order.
    if (mirrorFirst) {
        mirror();
        turn();
    } else {
        turn();
        mirror();
    }
    // The pointer is held at least the minimum size away from the fixed corner, on the handle's
    // side. With the fixed x at 10 and a minimum of 20, a pointer at 15 is taken as 30, so the
    // frame neither vanishes nor flips. Side handles have both coordinates limited, though
    // ResizeRect uses just one of them.
    const LONG minW = m_minimum.cx, minH = m_minimum.cy;
    switch (id) {
    case HANDLE_TOPRIGHT:
        pt.x = std::max(pt.x, m_fixed.x + minW);
        pt.y = std::min(pt.y, m_fixed.y - minH);
        break;
    case HANDLE_BOTTOMLEFT:
        pt.x = std::min(pt.x, m_fixed.x - minW);
        pt.y = std::max(pt.y, m_fixed.y + minH);
        break;
    case HANDLE_BOTTOMRIGHT:
    case HANDLE_RIGHT:
    case HANDLE_BOTTOM:
        pt.x = std::max(pt.x, m_fixed.x + minW);
        pt.y = std::max(pt.y, m_fixed.y + minH);
        break;
    case HANDLE_TOPLEFT:
    case HANDLE_LEFT:
    case HANDLE_TOP:
        pt.x = std::min(pt.x, m_fixed.x - minW);
        pt.y = std::min(pt.y, m_fixed.y - minH);
        break;
    default:
        break;
    }
}

void COMUIObjCreatSelect::ResizeRect(CObjParaBase* copy, CObjParaBase* reference, int id,
                                     POINT pt) {
    const bool keep = IsShiftDown() || (copy->GetHeader().lockFlags & LOCK_KEEPASPECT);
    // This range test needs the four corner handles to have adjacent ids, with the side handles
    // outside the range.
    if (id >= HANDLE_TOPLEFT && id <= HANDLE_BOTTOMRIGHT) {
        m_moving = pt;
        if (keep && reference) {
            RECT rr;
            // Proportions come from the untouched reference, not from the copy, so rounding in one
            // step does not carry over to the next.
            rr = reference->GetUprightRect();
            const double w0 = std::abs(rr.right - rr.left), h0 = std::abs(rr.bottom - rr.top);
            if (w0 > 0 && h0 > 0) {
                const double nw = std::abs(m_moving.x - m_fixed.x);
                const double nh = std::abs(m_moving.y - m_fixed.y);
                // The smaller factor keeps the result inside the dragged box: a 200 x 100
                // reference in a box of 300 x 120 gives 1.5 and 1.2, and so 240 x 120.
                const double first = std::min(nw / w0, nh / h0);
                double s = first;
                // The 0.9 protects the minimum from the truncation below: for a minimum of 10 the
                // product is about 10.9 and becomes 10, where a bare 10 could come out as 9.
                if (w0 * first < m_minimum.cx) s = (m_minimum.cx + 0.9) / w0;
                if (h0 * first < m_minimum.cy) s = (m_minimum.cy + 0.9) / h0;
                CRect r(std::min(m_fixed.x, m_moving.x), std::min(m_fixed.y, m_moving.y),
                        std::max(m_fixed.x, m_moving.x), std::max(m_fixed.y, m_moving.y));
                const LONG sw = static_cast<LONG>(s * w0), sh = static_cast<LONG>(s * h0);
                // The edges at the fixed corner stay and the opposite ones are recalculated; a
                // left handle therefore has its right edge fixed, and a top handle its bottom
                // edge.
                if (id == HANDLE_TOPLEFT || id == HANDLE_BOTTOMLEFT)
                    r.left = r.right - sw;
                else
                    r.right = r.left + sw;
                if (id == HANDLE_TOPLEFT || id == HANDLE_TOPRIGHT)
                    r.top = r.bottom - sh;
                else
                    r.bottom = r.top + sh;
                copy->SetRect(r, FALSE);
                return;
            }
        }
    } else if ((id == HANDLE_LEFT || id == HANDLE_RIGHT) && !keep) {
        // Only x follows the pointer; y stays at the corner chosen by SetResizeCorners, so the
        // full height is kept. With locked proportions a side handle changes nothing.
        m_moving.x = pt.x;
    } else if ((id == HANDLE_TOP || id == HANDLE_BOTTOM) && !keep) {
        m_moving.y = pt.y;
    } else {
        // Unchanged, but upright again: the turn is put back after this.
        copy->SetRect(copy->GetUprightRect(), FALSE);
        return;
    }
    CRect r(m_fixed, m_moving);
    // The fixed corner may be the right or the lower one, so the edges are put in order.
    r.NormalizeRect();
    copy->SetRect(r, FALSE);
}

// Scales a free-form copy by whole percentages of its size at the press. The offsets rely on
// scaling that keeps the top-left corner: a bottom-right drag needs none, while a drag of the left
// or top edge has to move the copy.
void COMUIObjCreatSelect::ResizeFreeForm(int id, POINT pt, bool keep) {
    if (m_work.empty() || m_ref.empty()) return;
    // At least 1, because both sizes are divisors below.
    const int w = std::max<int>(1, std::abs(m_pressMoving.x - m_fixed.x));
    const int h = std::max<int>(1, std::abs(m_pressMoving.y - m_fixed.y));
    // A distance of 150 from the fixed corner against an original width of 200 gives 75 percent.
    int px = static_cast<int16_t>(MulDiv(std::abs(m_fixed.x - pt.x), 100, w));
    int py = static_cast<int16_t>(MulDiv(std::abs(m_fixed.y - pt.y), 100, h));
    POINT offset{0, 0};
    const int smaller = std::min(px, py);
    switch (id) {
    case HANDLE_TOPLEFT:
        offset = {pt.x - m_pressMoving.x, pt.y - m_pressMoving.y};
        if (keep) {
            px = py = smaller;
            // With locked proportions the pointer no longer marks the corner, so the offset is
            // taken from the scaled size: 200 wide at 75 percent moves the left edge by 200 - 150
            // = 50.
            offset = {w - MulDiv(w, px, 100), h - MulDiv(h, py, 100)};
        }
        break;
    case HANDLE_TOPRIGHT:
        // At the top right the left edge is fixed, so only the top needs moving; the bottom-left
        // handle is the counterpart in x.
        offset.y = pt.y - m_pressMoving.y;
        if (keep) {
            px = py = smaller;
            offset.y = h - MulDiv(h, py, 100);
        }
        break;
    case HANDLE_BOTTOMLEFT:
        offset.x = pt.x - m_pressMoving.x;
        if (keep) {
            px = py = smaller;
            offset.x = w - MulDiv(w, px, 100);
        }
        break;
    case HANDLE_BOTTOMRIGHT:
        if (keep) px = py = smaller;
        break;
    case HANDLE_LEFT:
    case HANDLE_RIGHT:
        // A side handle cannot keep the proportions, so the copy stays as the last step left it.
        if (keep) return;
        py = 100;
        if (id == HANDLE_LEFT) offset.x = pt.x - m_pressMoving.x;
        break;
    case HANDLE_TOP:
    case HANDLE_BOTTOM:
        if (keep) return;
        px = 100;
        if (id == HANDLE_TOP) offset.y = pt.y - m_pressMoving.y;
        break;
    default:
        return;
    }
    CObjParaBase* copy = m_work[0].get();
    // Each step starts again from the reference. Scaling the already scaled copy would multiply
    // the percentages: 90 twice would give 81.
    copy->CopyCommonFrom(*m_ref[0]);
    if (px != 100 || py != 100) {
        copy->ScaleXY(static_cast<int16_t>(px), static_cast<int16_t>(py));
        if (offset.x != 0 || offset.y != 0) copy->Offset(offset);
    }
}

void COMUIObjCreatSelect::DragPoint(CObjParaBase* copy, POINT pt) {
    // For a line, index 0 is the start and any other value the end; for a curve it selects one of
    // four control points, and an index outside 0 to 3 is ignored.
    const int index = m_anchorInfo.index;
    if (auto* line = dynamic_cast<CObjParaLine*>(copy)) {
        LineData& d = line->Data();
        if (index == 0) {
            // The point is snapped to a 45-degree direction as seen from the other end, which
            // stays in place.
            if (IsShiftDownNow()) Snap45(d.end.x, d.end.y, pt);
            d.start = pt;
        } else {
            if (IsShiftDownNow()) Snap45(d.start.x, d.start.y, pt);
            d.end = pt;
        }
        line->FitFrameToPoints();
        m_outline[0] = d.start;
        m_outline[1] = d.end;
        m_outlineCount = 2;
    } else if (auto* curve = dynamic_cast<CObjParaCurve*>(copy)) {
        if (index < 0 || index > 3) return;
        curve->Data().p[index] = pt;
        // The frame follows from the control points and is fitted once the new one is stored.
        curve->FitFrameToPoints();
        std::copy(curve->Data().p, curve->Data().p + 4, m_outline);
        m_outlineCount = 4;
    }
}

// ---- the release --------------------------------------------------------------------------------

bool COMUIObjCreatSelect::MoveSelectionTo(CVRNLabelView* view, POINT release) {
    // The copies stand where the drag left them, so their union is the intended result. It is
    // tested as a whole before any object moves: either the entire selection moves or none of it.
    CRect united;
    bool first = true;
    for (auto& copy : m_work) {
        const CRect b = Bounds(copy.get());
        if (first)
            united = b;
        else
            united.UnionRect(&united, &b);
        first = false;
    }
    if (!view->IsPlaceablePoint(united.TopLeft()) ||
        !view->IsPlaceablePoint(united.BottomRight())) {
        AfxMessageBox(IDP_OUT_OF_PLACEABLE_AREA, MB_OK);
        return false;
    }
    // Measured from the anchor of the press, the whole way at once; the objects themselves have
    // not moved during the drag.
    POINT offset{release.x - m_anchor.x, release.y - m_anchor.y};
    if (IsShiftDown()) ConstrainOffset(offset);
    CVRNDoc* doc = view->GetDoc();
    CDMObjSet* set = view->GetObjSet();
    CSelectedObjIDList* list = view->GetSelectionList();
    if (!doc || !set || !list) return false;
    // Created before the first object is moved, so the whole selection becomes one undo step.
    CStUndoRegister reg(doc, 1, PACKET_LABEL, OPERATION_MOVE, 0, view->GetLabelNo());
    bool moved = false;
    int pos = 0;
    for (CObjBase* o = list->GetFirstAt(pos); o; o = list->GetNextAt(pos)) {
        // A text on a circle can have refused steps that the pointer made, so it moves by the
        // shift its copy actually took.
        const POINT d = o->GetType() == OBJ_TEXTCIR ? m_circleShift : offset;
        if (d.x == 0 && d.y == 0) continue;
        set->OffsetObjects(d, o);
        moved = true;
    }
    // Nothing moved: no step is recorded.
    if (!moved) reg.Cancel();
    // True also when nothing moved; false is kept for a refused or impossible move.
    return true;
}

// Pairs the selection with the copies by position: the first selected object takes m_work[0], the
// second m_work[1]. Both lists must therefore be in the same order, and the shorter one ends the
// loop.
bool COMUIObjCreatSelect::ApplyCopies(CVRNLabelView* view) {
    CSelectedObjIDList* list = view->GetSelectionList();
    CVRNDoc* doc = view->GetDoc();
    if (!list || !doc) return false;
    size_t i = 0;
    int pos = 0;
    for (CObjBase* o = list->GetFirstAt(pos); o && i < m_work.size();
         o = list->GetNextAt(pos), ++i) {
        CObjParaBase* copy = m_work[i].get();
        CRect b;
        if (o->GetType() == OBJ_GROUP) {
            o->GetBounds(&b);
            b.NormalizeRect();
        } else {
            b = Bounds(copy);
        }
        if (!view->CheckPlaceableRect(b, TRUE)) return false;
        if (o->GetType() == OBJ_GROUP) {
            // The members of a group are changed directly in ApplyGroupCopy, so this register has
            // to exist before the call. It lives for this one object.
            CStUndoMultiModifyRegister reg(doc, 1, PACKET_LABEL, OPERATION_GROUP, 0,
                                           view->GetLabelNo());
            reg.SetView(view);
            if (!ApplyGroupCopy(view, o, copy)) return false;
        } else {
            ApplyCopy(view, o, copy);
        }
    }
    return true;
}

void COMUIObjCreatSelect::ApplyCopy(CVRNLabelView* view, CObjBase* obj, CObjParaBase* copy) {
    // The upright rectangle of the header; GetRect gives a turned copy's bounds.
    const CRect rect = copy->GetUprightRect();
    const RECT rr = rect;
    // Lines, curves and free-form copies carry their shape in points and need no new placing;
    // frames under 2 units are left alone as well.
    if (!IsLineOrCurve(copy->GetType()) && std::abs(rect.Width()) >= 2 &&
        std::abs(rect.Height()) >= 2 && !(copy->GetShapeFlags() & SHAPE_FREEFORM)) {
        POINT corners[4];
        // Read before the guard cancels the turn, so these are the corners as seen on the screen.
        // A resize holds one corner and so shifts the centre; placing the upright rectangle about
        // the outline's centre makes the turn about its own centre give the same outline.
        copy->GetCornerPolygon(corners);
        CancelRotateAndInvert guard(copy);
        guard.Cancel(&m_pressRect);
        POINT centre{};
        // The outline's corners are top-left, top-right, bottom-right, bottom-left.
        // An upright outline's diagonals meet at its midpoint, worked out in
        // whole numbers: through the turned lines a rounding error truncated
        // to one unit less, and a drag of a bottom edge moved the frame left.
        const bool upright = corners[0].y == corners[1].y && corners[2].y == corners[3].y &&
                             corners[0].x == corners[3].x && corners[1].x == corners[2].x;
        if (upright)
            centre = {static_cast<LONG>((int64_t(corners[0].x) + corners[2].x) / 2),
                      static_cast<LONG>((int64_t(corners[0].y) + corners[2].y) / 2)};
        else if (!IntersectLineSegment(&centre, corners[0], corners[2], corners[1], corners[3]))
            centre = CRect(rr).CenterPoint();
        // Built outwards from the centre: 100 x 50 about (200,100) becomes 150,75-250,125.
        const LONG hw = std::abs(rect.Width()) / 2, hh = std::abs(rect.Height()) / 2;
        CRect placed(centre.x - hw, centre.y - hh, centre.x + hw, centre.y + hh);
        placed.NormalizeRect();
        copy->SetRect(placed, TRUE);
        // Restored about the newly placed rectangle, not about the pressed one that was used to
        // cancel.
        guard.Restore(&placed);
    }
    // The size an auto-sized text takes in its new frame is part of the
    // same step: undo gives back frame and size, redo both again.
    view->RefitTextPara(copy);
    // The function returns nothing, so a change that the document does not take is reported by an
    // exception.
    if (CVRNDoc* doc = view->GetDoc())
        if (!doc->ModifyObject(static_cast<CView*>(view), copy, view->GetLabelNo(), obj->GetId(),
                               TRUE))
            throw std::bad_alloc();
}

// Resizes a group, or the view's selection as if it were one, by scaling its members from the old
// rectangle to that of the copy and moving them to the copy's centre. A turned group is turned
// upright first and turned again at the end.
bool COMUIObjCreatSelect::ApplyGroupCopy(CVRNLabelView* view, CObjBase* target,
                                         CObjParaBase* copy) {
    if (!copy) return false;
    CWaitCursor wait;
    m_moving = m_pressMoving;
    auto* group = dynamic_cast<CObjGroup*>(target);
    // The selection's members come from the selection list, a real group's from its children.
    const bool selection = target == &view->GetSelectionGroup();
    std::vector<CObjBase*> members;
    if (selection) {
        if (CSelectedObjIDList* list = view->GetSelectionList()) {
            int pos = 0;
            for (CObjBase* o = list->GetFirstAt(pos); o; o = list->GetNextAt(pos))
                members.push_back(o);
        }
    } else if (group) {
        for (int i = 0; i < group->GetChildren().GetSize(); ++i)
            if (CObjBase* c = group->GetChildren().GetObjAt(i)) members.push_back(c);
    }
    if (members.empty()) return false;
    const int angle = selection ? 0 : target->GetAngle();
    CRect old = target->GetRect();
    old.NormalizeRect();
    // Members are scaled along the axes, which would distort a turned group when width and height
    // change differently. So the children are turned back about the group's centre, 30 degrees by
    // 330, and the old size is then read from the upright group.
    if (group && angle != 0) {
        int16_t back = static_cast<int16_t>(-angle);
        NormalizeAngle360(back);
        auto para = group->CreatePara();
        const POINT centre = old.CenterPoint();
        RotateGroupChildren(group, para.get(), back, &centre);
        para->StoreToObject(group);
        group->SetAngle(0);
        old = group->GetRect();
        old.NormalizeRect();
    }
    RECT nr;
    nr = copy->GetUprightRect();
    CRect fresh(nr);
    fresh.NormalizeRect();
    // Both sizes become divisors of the scale.
    if (old.Width() == 0 || old.Height() == 0) return false;
    // Scaled about the origin; the centre is put back in place below.
    const SIZE num{fresh.Width(), fresh.Height()}, den{old.Width(), old.Height()};
    // Compared in whole percentages: 300 / 200 and 150 / 100 both give 150 and count as even,
    // while 300 / 200 and 151 / 100 give 150 and 151. For an uneven scale the members' aspect lock
    // is switched off, so that they can follow it.
    const bool uneven = static_cast<int64_t>(double(num.cx) / den.cx * 100.0) !=
                        static_cast<int64_t>(double(num.cy) / den.cy * 100.0);
    CRect united;
    bool first = true;
    for (CObjBase* o : members) {
        if (uneven) o->SetKeepAspect(FALSE);
        o->ScaleBy(num, den);
        // Read after scaling: the union shows where the members ended up, which the shift below
        // needs.
        CRect b = o->GetRect();
        b.NormalizeRect();
        if (first)
            united = b;
        else
            united.UnionRect(&united, &b);
        first = false;
    }
    RECT rb;
    copy->GetRotatedBounds(&rb);
    const CPoint target_centre = selection ? fresh.CenterPoint() : CRect(rb).CenterPoint();
    const CPoint now = united.CenterPoint();
    // One shift for all members keeps their arrangement: from a centre of (300,150) to (250,130),
    // each moves by (-50,-20).
    const POINT shift{target_centre.x - now.x, target_centre.y - now.y};
    for (CObjBase* o : members)
        if (shift.x || shift.y) o->OffsetBy(shift);
    if (group) {
        // The children have changed size and place, so the group's rectangle is worked out again
        // and its rotor set to it before the turn, which uses the new centre.
        group->RecalcRect();
        group->GetRotor().SetRect(group->GetRect(), TRUE);
        if (angle != 0) {
            auto para = group->CreatePara();
            const POINT centre = group->GetRect().CenterPoint();
            RotateGroupChildren(group, para.get(), static_cast<int16_t>(angle), &centre);
            // The children were turned about the new centre just before; the group's own angle is
            // set in the parameters and stored with them, so that both agree.
            para->Header().angle = static_cast<int16_t>(angle);
            para->StoreToObject(group);
        }
    }
    // ConstrainCorner turns the pointer about this point, so it has to follow the resized group.
    m_pressCentre = target_centre;
    return true;
}
