/*
 * Runs the transform modes of a label view and holds what its tools share. EnterTransformMode ends
 * a running mode, notes the new one in the view's CTransformMode and calls the tool's
 * BeginTransform, which takes a parameter copy of the selected object into m_para. The tools
 * change that copy, and ApplyTransform hands it to the document. EndTransformMode goes through the
 * tool, which erases its frame before LeaveTransformMode drops the copy and restores tracking.
 * Frames are drawn in XOR, so a second draw with the same corners erases the first.
 */
#include "APP/tools/OMUIObjXform.h"

#include <array>

#include "APP/tools/TransformMode.h"
#include "APP/views/VRNLabelView.h"
#include "objects/model/ObjParaBase.h"
#include "objects/shapes/GeometryFunctions.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "resources/lumora/LumoraIds.h"

namespace {

CTransformMode* TransformOf(CWnd* wnd) {
    auto* view = dynamic_cast<CVRNLabelView*>(wnd);
    return view ? &view->GetTransform() : nullptr;
}

COMUIObjXform* ToolOf(CTransformMode& t, int mode) {
    switch (mode) {
    case XFORM_ROTATE:
        return &t.m_rotate;
    case XFORM_FREEFORM:
        return &t.m_freeform;
    case XFORM_SLIDER:
        return &t.m_slider;
    case XFORM_PYRAMID:
        return &t.m_pyramid;
    default:
        return nullptr;
    }
}

} // namespace

BOOL& SavedTrackingSwitch(CWnd* wnd) {
    // A window that is no label view has no mode to come back from.
    static BOOL none = TRUE;
    CTransformMode* t = TransformOf(wnd);
    return t ? t->m_savedTracking : none;
}

int GetTransformMode(CWnd* wnd) {
    CTransformMode* t = TransformOf(wnd);
    return t ? t->m_mode : XFORM_NONE;
}

COMUIObjXform* GetTransformTool(CWnd* wnd, int mode) {
    CTransformMode* t = TransformOf(wnd);
    return t ? ToolOf(*t, mode) : nullptr;
}

int EnterTransformMode(CVRNLabelView* view, int mode) {
    if (!view) return 0;
    CObjBase* obj = view->GetFirstSelectedObj();
    if (!obj) return 0;
    // Must come before the mode and the tracking value are overwritten: the old tool is found
    // through m_mode, and a tracking switch still off from the old mode would otherwise be saved
    // as the value to restore.
    EndTransformMode(view);
    // A mode outside the enum, say 7, becomes XFORM_NONE; ToolOf then finds no tool and 0 is
    // returned.
    if (mode < XFORM_NONE || mode > XFORM_PYRAMID) mode = XFORM_NONE;
    CTransformMode& t = view->GetTransform();
    t.m_mode = mode;
    t.m_savedTracking = view->SetTracking(FALSE);
    CRect b;
    obj->GetBounds(&b);
    b.NormalizeRect();
    POINT two[2] = {b.TopLeft(), b.BottomRight()};
    view->LogicalToDeviceRect(two);
    t.m_repaint = CRect(two[0], two[1]);
    t.m_repaint.NormalizeRect();
    // The corner marks reach 4 pixels beyond the frame, so a device rectangle 100,50-200,150 is
    // repainted as 96,46-204,154.
    t.m_repaint.InflateRect(4, 4);
    view->InvalidateObj(obj, TRUE);
    // Painted now, before the tool draws its XOR frame; a later repaint would wipe the frame, and
    // the next erasing draw would make it visible instead.
    view->UpdateWindow();
    if (COMUIObjXform* tool = ToolOf(t, mode)) tool->BeginTransform(view, obj);
    return mode;
}

void LeaveTransformMode(CVRNLabelView* view) {
    if (!view) return;
    CTransformMode& t = view->GetTransform();
    // A null object makes the tool drop its copy. This needs m_mode, so it comes before the mode
    // is cleared.
    if (COMUIObjXform* tool = ToolOf(t, t.m_mode)) tool->BeginTransform(view, nullptr);
    t.m_mode = XFORM_NONE;
    view->SetTracking(t.m_savedTracking);
    view->InvalidateRect(&t.m_repaint, TRUE);
    if (CObjBase* first = view->GetFirstSelectedObj()) view->InvalidateObj(first, TRUE);
    view->UpdateWindow();
    if (CVRNDoc* doc = view->GetDoc())
        doc->UpdateViews(static_cast<CView*>(view), 0x70000 + view->GetLabelNo());
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
}

void EndTransformMode(CVRNLabelView* view) {
    if (!view) return;
    CTransformMode& t = view->GetTransform();
    if (COMUIObjXform* tool = ToolOf(t, t.m_mode)) tool->EndTransform(view);
}

// ---- the tool base ------------------------------------------------------------------------------

COMUIObjXform::~COMUIObjXform() = default;

void COMUIObjXform::BeginTransform(CVRNLabelView*, CObjBase* obj) {
    if (!obj) {
        m_para.reset();
        return;
    }
    m_para = obj->CreatePara();
    // A picture's rotor is centred on the middle of its upright rectangle.
    if (m_para && obj->GetType() == OBJ_GRAPHIC) {
        RECT r;
        r = m_para->GetUprightRect();
        m_para->GetRotor().SetCenter(CRect(r).CenterPoint());
    }
}

int COMUIObjXform::HitCorner(CVRNLabelView* view, POINT client, const POINT corners[4]) {
    for (int i = 0; i < 4; ++i) {
        // Compared in device pixels, so the target keeps its size at any zoom: a corner at x 100
        // is hit from 96 to 104. Where squares overlap, the lowest index wins.
        const CPoint c = view->LogicalToDevice(corners[i]);
        if (client.x >= c.x - 4 && client.x <= c.x + 4 && client.y >= c.y - 4 &&
            client.y <= c.y + 4)
            return i;
    }
    return -1;
}

bool COMUIObjXform::InsideQuad(CVRNLabelView* view, POINT client, const POINT corners[4]) {
    const POINT logical = view->DeviceToLogical(client);
    CRgn region;
    POINT quad[4] = {corners[0], corners[1], corners[2], corners[3]};
    // A quadrilateral whose sides cross forms two triangles, and both count as inside.
    region.CreatePolygonRgn(quad, 4, ALTERNATE);
    return region.PtInRegion(logical.x, logical.y) != FALSE;
}

int COMUIObjXform::HitPart(CVRNLabelView* view, POINT client, const POINT corners[4]) {
    // Corners go first because part of each square lies inside the frame, where a press would
    // otherwise mean apply.
    const int corner = HitCorner(view, client, corners);
    if (corner >= 0) return corner;
    return InsideQuad(view, client, corners) ? 5 : -1;
}

void COMUIObjXform::DrawFrame(CVRNLabelView* view, const POINT corners[4], bool closed) {
    if (!view || !view->m_hWnd) return;
    CPreparedDC dc(view, nullptr);
    if (!dc.get()) return;
    CGdiObject* oldBrush = dc->SelectStockObject(WHITE_BRUSH);
    CGdiObject* oldPen = dc->SelectStockObject(WHITE_PEN);
    const int oldRop = dc->SetROP2(R2_XORPEN);
    // The repeated first corner closes the outline; with 4 points the side from corner 3 to corner
    // 0 stays open.
    POINT path[5] = {corners[0], corners[1], corners[2], corners[3], corners[0]};
    dc->Polyline(path, closed ? 5 : 4);
    dc->SetROP2(oldRop);
    if (oldPen) dc->SelectObject(oldPen);
    if (oldBrush) dc->SelectObject(oldBrush);
    // The corner marks: inverted squares 4 pixels to each side.
    CDC* raw = view->GetDC();
    if (!raw) return;
    for (int i = 0; i < 4; ++i) {
        const CPoint c = view->LogicalToDevice(corners[i]);
        CRect mark(c.x - 4, c.y - 4, c.x + 4, c.y + 4);
        raw->InvertRect(&mark);
    }
    view->ReleaseDC(raw);
}

void COMUIObjXform::SetToolCursor(UINT resource, UINT fallback) {
    HCURSOR cursor = ::LoadCursor(AfxGetResourceHandle(), resource);
    if (!cursor) cursor = ::LoadCursor(nullptr, fallback);
    if (cursor) ::SetCursor(cursor);
}

void COMUIObjXform::ReleaseDrag(CVRNLabelView* view) {
    ReleaseClip();
    if (HoldsCapture(view)) ::ReleaseCapture();
}

bool COMUIObjXform::ApplyTransform(CVRNLabelView* view, CObjBase* obj) {
    CVRNDoc* doc = view ? view->GetDoc() : nullptr;
    // A copy of another type than the object is refused before anything is changed.
    if (!obj || !doc || !m_para || m_para->GetType() != obj->GetType()) return false;
    RECT b;
    m_para->GetBounds(&b);
    if (!view->IsPlaceablePoint(POINT{b.left, b.top}) ||
        !view->IsPlaceablePoint(POINT{b.right, b.bottom})) {
        AfxMessageBox(IDP_OUT_OF_PLACEABLE_AREA, MB_OK);
        return false;
    }
    // The object still has its old place here, so this marks the area it is about to leave.
    view->InvalidateObj(obj, TRUE);
    view->UpdateWindow();
    return doc->ModifyObject(static_cast<CView*>(view), m_para.get(), view->GetLabelNo(),
                             obj->GetId(), TRUE) != FALSE;
}
