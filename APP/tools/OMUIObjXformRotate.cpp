/*
 * Turns the selected object by mouse or wheel about a fixed centre. BeginTransform keeps the
 * starting frame in m_rotor, and each preview turns a fresh copy of it, so rounding errors do not
 * add up. A press notes the pointer's bearing, AngleAt turns later bearings into a step, and the
 * release or the wheel leaves the result in m_rotation for ApplyRotation. m_shown tells whether
 * the XOR frame is on the screen, which makes a repeated EraseFrame harmless.
 */
#include "APP/tools/OMUIObjXformRotate.h"

#include "APP/app/VRNApp.h"
#include "APP/views/StUndoRegister.h"
#include "APP/views/VRNLabelView.h"
#include "document/undo/VRNCmdPacket.h"
#include "framework/VRNEvent.h"
#include "objects/model/ObjGroup.h"
#include "objects/model/ObjParaBase.h"
#include "objects/model/ObjVisitors.h"
#include "objects/shapes/GeometryFunctions.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/WinApi.h"

namespace {

CVRNLabelView* AsLabel(CWnd* w) {
    return dynamic_cast<CVRNLabelView*>(w);
}

int16_t Bearing(POINT centre, POINT p) {
    int16_t compass = 0;
    GetLengthAndAngle(centre, p, &compass);
    return compass;
}

int Fold(int a) {
    // The remainder keeps the sign of a, so -30 needs the 360 added to become 330, while 370
    // becomes 10; the result is 0 to 359.
    a %= 360;
    return a < 0 ? a + 360 : a;
}

void CornersOf(const CRectRotor& rotor, POINT out[4]) {
    out[0] = rotor.GetCorner(0);
    out[1] = rotor.GetCorner(1);
    // The rotor does not number its corners round the outline: 3 follows 1. Taken in plain order,
    // the frame would be drawn with crossed sides.
    out[2] = rotor.GetCorner(3);
    out[3] = rotor.GetCorner(2);
}

} // namespace

void COMUIObjXformRotate::BeginTransform(CVRNLabelView* view, CObjBase* obj) {
    // Reset even for a null object, so leaving the mode clears them too. The frame must be erased
    // by then, as EraseFrame does nothing once m_shown is false.
    m_wheelTotal = 0;
    m_shown = false;
    COMUIObjXform::BeginTransform(view, obj);
    if (!obj || !m_para) return;
    m_para->Recalc();
    const int angle = m_para->GetAngle();
    POINT poly[4];
    if (IsLineOrCurve(obj->GetType())) {
        // A line or curve is turned upright to read its polygon and then turned back; the rotor
        // takes over the turn below. Other types give an already turned polygon, so their rotor is
        // only told the angle.
        m_para->Rotate(static_cast<int16_t>(-angle), FALSE);
        m_para->GetCornerPolygon(poly);
        m_para->Rotate(static_cast<int16_t>(angle), FALSE);
    } else {
        m_para->GetCornerPolygon(poly);
    }
    m_rotor.Reset();
    m_rotor.SetCorners(poly[0], poly[1], poly[3], poly[2], TRUE);
    m_centre = m_rotor.GetCenter();
    if (IsLineOrCurve(obj->GetType())) {
        m_rotor.Rotate(static_cast<int16_t>(angle));
        CornersOf(m_rotor, m_corners);
    } else {
        m_rotor.SetAngle(angle);
        for (int i = 0; i < 4; ++i)
            m_corners[i] = poly[i];
    }
    DrawFrame(view, m_corners, true);
    m_rotation = 0;
}

int COMUIObjXformRotate::HitPart(CVRNLabelView* view, POINT client, const POINT corners[4]) {
    return COMUIObjXform::HitPart(view, client, corners);
}

void COMUIObjXformRotate::DrawFrame(CVRNLabelView* view, const POINT corners[4], bool closed) {
    COMUIObjXform::DrawFrame(view, corners, closed);
    m_shown = true;
}

void COMUIObjXformRotate::EraseFrame(CVRNLabelView* view, const POINT corners[4], bool closed) {
    if (!m_shown) return;
    COMUIObjXform::DrawFrame(view, corners, closed);
    m_shown = false;
}

BOOL COMUIObjXformRotate::OnSetCursor(CWnd* wnd, UINT, UINT) {
    CVRNLabelView* view = AsLabel(wnd);
    if (!view) return FALSE;
    POINT client;
    ::GetCursorPos(&client);
    view->ScreenToClient(&client);
    POINT start[4];
    CornersOf(m_rotor, start);
    const int part = HitPart(view, client, start);
    if (part < 0)
        SetToolCursor(IDC_XFORM_LEAVE, IDC_NO);
    else if (part == 5)
        SetToolCursor(IDC_XFORM_APPLY, IDC_HAND);
    else
        SetToolCursor(IDC_XFORM_ROTATE, IDC_CROSS);
    return TRUE;
}

bool COMUIObjXformRotate::AngleAt(CVRNLabelView* view, POINT logical, int& step, int& angle) {
    CObjBase* obj = view->GetFirstSelectedObj();
    step = 0;
    if (!obj) return false;
    // With a start bearing of 80, a pointer now at 110 and an object at 350, this asks for 380.
    // The step folds to 30 whether NormalizeAngle leaves 380 or makes it 20. A refused angle
    // leaves the step at 0, which shows the starting frame.
    angle = Bearing(m_centre, logical) - m_startBearing + obj->GetAngle();
    if (!obj->NormalizeAngle(angle)) return false;
    step = Fold(angle - obj->GetAngle());
    return true;
}

void COMUIObjXformRotate::ShowTurned(CVRNLabelView* view, int step) {
    // Erased with the old corners before they are overwritten. The step counts from the starting
    // frame, not from the last preview.
    EraseFrame(view, m_corners, true);
    CRectRotor turned = m_rotor;
    turned.Rotate(static_cast<int16_t>(step));
    CornersOf(turned, m_corners);
    DrawFrame(view, m_corners, true);
}

void COMUIObjXformRotate::OnLButtonDown(CWnd* wnd, UINT, POINT& pt) {
    CVRNLabelView* view = AsLabel(wnd);
    if (!view || !m_para) return;
    // From a handle, the press starts the drag wherever it falls; there is no hit test and no
    // click to apply or drop.
    if (m_fromHandle) {
        m_cornerIndex = 6;
    } else {
        const int part = HitPart(view, pt, m_corners);
        if (part < 0) {
            EndTransform(view);
            return;
        }
        if (part == 5) {
            // The frame goes before ApplyRotation repaints the object beneath it.
            EraseFrame(view, m_corners, true);
            ApplyRotation(view);
            LeaveTransformMode(view);
            return;
        }
        m_cornerIndex = part;
    }
    m_startBearing = Bearing(m_centre, ToLogical(view, pt));
    if (!ClipToPlaceableArea(view, nullptr)) return;
    view->SetCapture();
}

void COMUIObjXformRotate::OnMouseMove(CWnd* wnd, UINT, POINT& pt) {
    CVRNLabelView* view = AsLabel(wnd);
    if (!view || !HoldsCapture(view) || !m_para) return;
    int step = 0, angle = 0;
    AngleAt(view, ToLogical(view, pt), step, angle);
    ShowTurned(view, step);
    CVRNStatusBarEvent event;
    event.m_number = angle;
    if (CObjBase* obj = view->GetFirstSelectedObj()) {
        event.m_text = obj->GetName();
        CRect r = obj->GetRect();
        // Positions are reported less the bleed: with a bleed of 30, a left edge at 130 is shown
        // as 100.
        r.OffsetRect(-view->GetBleed(), -view->GetBleed());
        event.m_rect = r;
    }
    event.m_flags = STATUS_RECT;
    CVRNEvent envelope(&event);
    CVRNApp::DispatchEvent(envelope);
}

void COMUIObjXformRotate::OnLButtonUp(CWnd* wnd, UINT, POINT& pt) {
    CVRNLabelView* view = AsLabel(wnd);
    if (!view || !HoldsCapture(view)) return;
    // The cursor and the capture are given back first, because ApplyRotation can open a message
    // box through ApplyTransform.
    ReleaseDrag(view);
    int step = 0, angle = 0;
    CObjBase* obj = view->GetFirstSelectedObj();
    const bool accepted = AngleAt(view, ToLogical(view, pt), step, angle);
    if (accepted && obj && angle != obj->GetAngle()) {
        // May be negative, such as 20 - 350 = -330; ApplyRotation folds the sum.
        m_rotation = static_cast<int16_t>(angle - obj->GetAngle());
        if (m_fromHandle) {
            EraseFrame(view, m_corners, true);
            ApplyRotation(view);
            m_fromHandle = false;
            LeaveTransformMode(view);
        }
    } else if (m_fromHandle) {
        // A handle drag that turned nothing still ends the mode.
        EraseFrame(view, m_corners, true);
        m_fromHandle = false;
        LeaveTransformMode(view);
    }
}

BOOL COMUIObjXformRotate::OnMouseWheel(CWnd* wnd, UINT, short delta, int, int) {
    CVRNLabelView* view = AsLabel(wnd);
    CObjBase* obj = view ? view->GetFirstSelectedObj() : nullptr;
    if (!obj || !m_para) return TRUE;
    // Summed before the division so that small deltas count: a notch of 120 gives 10 degrees, and
    // so do three messages of 40.
    m_wheelTotal = static_cast<int16_t>(m_wheelTotal + delta);
    // Counted from the object's angle alone: the bearing of an earlier drag
    // has nothing to do with the wheel.
    int angle = m_wheelTotal / 12 + obj->GetAngle();
    int step = 0;
    if (obj->NormalizeAngle(angle)) step = Fold(angle - obj->GetAngle());
    ShowTurned(view, step);
    // Kept for the click inside the frame that applies it.
    m_rotation = static_cast<int16_t>(step);
    return TRUE;
}

void COMUIObjXformRotate::OnRButtonDown(CWnd* wnd, UINT, POINT&) {
    CVRNLabelView* view = AsLabel(wnd);
    EraseFrame(view, m_corners, true);
    ReleaseDrag(view);
    m_fromHandle = false;
    LeaveTransformMode(view);
}

void COMUIObjXformRotate::EndTransform(CVRNLabelView* view) {
    // LeaveTransformMode clears m_shown through BeginTransform, so erasing after it would leave
    // the frame on the screen.
    EraseFrame(view, m_corners, true);
    ReleaseDrag(view);
    m_fromHandle = false;
    LeaveTransformMode(view);
}

void COMUIObjXformRotate::ApplyRotation(CVRNLabelView* view) {
    CObjBase* obj = view ? view->GetFirstSelectedObj() : nullptr;
    if (!obj || !m_para || m_rotation == 0) return;
    int angle = m_para->GetAngle() + m_rotation;
    if (!obj->NormalizeAngle(angle)) return;
    angle = Fold(angle);
    // The copy has to turn about the same centre as the previewed frame.
    m_para->GetRotor().SetCenter(m_centre);
    m_para->Header().angle = static_cast<int16_t>(angle);
    if (auto* group = dynamic_cast<CObjGroup*>(obj)) {
        // A group's children are turned in the document itself, not through ApplyTransform, so the
        // undo register has to exist before the first of them changes. The group is invalidated
        // before and after to repaint both its old and its new area.
        CStUndoMultiModifyRegister reg(view->GetDoc(), 1, PACKET_LABEL, OPERATION_GROUP, 0,
                                       view->GetLabelNo());
        reg.SetView(view);
        view->InvalidateObj(obj, TRUE);
        RotateGroupChildren(group, m_para.get(), m_rotation, &m_centre);
        m_para->StoreToObject(group);
        view->InvalidateObj(obj, TRUE);
        return;
    }
    const bool freeForm = (m_para->GetShapeFlags() & SHAPE_FREEFORM) != 0;
    // Fits the copy's rectangle to its polygon. The corners are read first and set last, so that
    // SetRect does not decide the shape.
    auto straighten = [&] {
        POINT corners[4];
        m_para->GetCornerPolygon(corners);
        RECT bounds;
        m_para->GetBounds(&bounds);
        m_para->SetRect(bounds, TRUE);
        m_para->SetCorners(corners);
    };
    if (freeForm) straighten();
    m_para->Rotate(m_rotation, TRUE);
    if (IsLineOrCurve(obj->GetType())) m_para->Header().angle = 0;
    // The angle of a line or curve is cleared just before, so this test sees the cleared value.
    m_para->SetCornerMode(m_para->GetAngle() != 0 || freeForm);
    if (freeForm) {
        // The turned polygon holds the rotation, so the angle must not count as well.
        m_para->Header().angle = 0;
        straighten();
    }
    // The fitted size goes into the same step as the transform.
    view->RefitTextPara(m_para.get());
    ApplyTransform(view, obj);
}
