/*
 * Turns mouse messages on a label view into selecting, moving and resizing. A press hit-tests,
 * settles the selection and copies the objects' parameters; OnMouseMoveBefore then erases the old
 * XOR outline, OnMouseMove changes the copies and draws the new one, and the release applies the
 * copies to the document. m_pressed marks an object press and m_band a band, while m_moved says
 * whether a move has arrived. A transform mode comes first in the handlers, which pass the message
 * to that mode's tool. The ways out that repaint must do so before ClearPressState, which empties
 * the repaint rectangle they use.
 */
#include "APP/tools/OMUIObjCreatSelect.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "APP/app/VRNApp.h"
#include "APP/tools/OMUIObjXform.h"
#include "APP/tools/OMUIObjXformRotate.h"
#include "APP/views/OMUISelClicker.h"
#include "APP/views/StUndoRegister.h"
#include "APP/views/VRNLabelView.h"
#include "document/LabelObj.h"
#include "document/undo/VRNCmdPacket.h"
#include "framework/VRNEvent.h"
#include "objects/model/ObjGroup.h"
#include "objects/model/ObjParaBase.h"
#include "objects/model/ObjSet.h"
#include "objects/model/ObjVisitors.h"
#include "objects/model/SelectedObjIDList.h"
#include "objects/pictures/RotateAndInvert.h"
#include "objects/text/ObjText.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "resources/lumora/LumoraIds.h"

namespace {

// Null for a window that is no label view, so callers test the result before using it.
CVRNLabelView* AsLabel(CWnd* w) {
    return dynamic_cast<CVRNLabelView*>(w);
}

// The high bit is the key's state at this moment; the mask drops the low bit, which concerns
// earlier presses.
bool KeyDown(int vk) {
    return (::GetAsyncKeyState(vk) & 0x8000) != 0;
}

// Compares after conversion to device pixels, because two points a few 0.1 mm apart can fall on
// the same pixel and must then count as a click, not a move.
bool SameClientPixel(CVRNLabelView* view, POINT a, POINT b) {
    const CPoint da = view->LogicalToDevice(a), db = view->LogicalToDevice(b);
    return da.x == db.x && da.y == db.y;
}

} // namespace

COMUIObjCreatSelect::~COMUIObjCreatSelect() = default;

// Null when the current tool is of another class. FALSE asks for the tool without resetting its
// state.
COMUIObjCreatSelect* GetSelectTool() {
    return dynamic_cast<COMUIObjCreatSelect*>(GetMouseTool(0, FALSE));
}

// True from the first move of an object press on. A press that has not moved does not count, nor
// does a band, for which m_pressed stays null.
bool COMUIObjCreatSelect::IsDragging() const {
    return m_pressed && !m_pressPending;
}

// Frees the parameter copies but just forgets m_pressed, which belongs to the view. Capture,
// cursor clip and the tracking switch are left as they are, so a caller that holds them has to
// give them back itself.
void COMUIObjCreatSelect::ClearPressState() {
    m_anchorInfo = CAnchorInfo();
    m_fixed = m_moving = m_pressMoving = POINT{0, 0};
    m_pressCentre = m_pressOffset = m_pressTopLeft = m_lastPoint = POINT{0, 0};
    m_repaint.SetRectEmpty();
    m_circleShift = POINT{0, 0};
    m_pressPending = m_firstMovePending = m_moved = m_band = false;
    m_outlineShown = false;
    m_work.clear();
    m_ref.clear();
    m_group.reset();
    m_groupRef.reset();
    m_pressed = nullptr;
    m_ctrlAtPress = m_shiftAtPress = 0;
}

// Reads the key as it is now, whereas IsShiftDown answers with its state at the press.
bool COMUIObjCreatSelect::IsShiftDownNow() {
    return KeyDown(VK_SHIFT);
}

// The axis comes from the first two moves of the drag, not from the offset itself, so it does not
// flip later on. Samples (100,100) and (104,101) give 4 > 1: y is dropped and the move is
// horizontal. On a tie x is dropped.
void COMUIObjCreatSelect::ConstrainOffset(POINT& offset) {
    if (std::abs(m_sample2.x - m_sample1.x) > std::abs(m_sample2.y - m_sample1.y))
        offset.y = 0;
    else
        offset.x = 0;
}

// Picks the axis as ConstrainOffset does, but pins the other coordinate to the origin's instead of
// zeroing a distance.
void COMUIObjCreatSelect::ConstrainPoint(POINT origin, POINT& pt) {
    if (std::abs(m_sample2.x - m_sample1.x) > std::abs(m_sample2.y - m_sample1.y))
        pt.y = origin.y;
    else
        pt.x = origin.x;
}

// ---- hit tests -------------------------------------------------------------------------------

bool COMUIObjCreatSelect::HitHandles(CVRNLabelView* view, CObjBase* obj, POINT logical,
                                     CAnchorInfo& info) {
    // Reset first, so that a null object or a miss leaves index and id at -1. The tested point is
    // kept because CursorForHandle reads it later.
    info = CAnchorInfo();
    info.tested = logical;
    if (!obj) return false;
    CPreparedDC dc(view, nullptr);
    POINT pts[kMaxHandles];
    int ids[kMaxHandles];
    const int n = (obj->GetShapeFlags() & SHAPE_FREEFORM)
                      ? obj->GetFrameHandles(pts, ids, dc.get())
                      : obj->GetShapeHandles(pts, ids, dc.get());
    // Keeps the count within the fixed arrays, whatever the object answers.
    info.count = std::clamp(n, 0, kMaxHandles);
    for (int i = 0; i < info.count; ++i) {
        info.points[i] = pts[i];
        info.ids[i] = ids[i];
        CRect r(CObjBase::GetHandleRect(dc.get(), pts[i], ids[i]));
        r.NormalizeRect();
        info.rects[i] = r;
        // The first matching handle wins where handles overlap, yet the loop runs on to fill in
        // the remaining rectangles. The right and bottom edges count as inside, unlike in
        // PtInRect.
        if (info.index < 0 && logical.x >= r.left && logical.x <= r.right && logical.y >= r.top &&
            logical.y <= r.bottom) {
            info.index = i;
            info.id = ids[i];
        }
    }
    return info.index >= 0;
}

// The order sets the priority: handles of the first selected object, then the object under the
// pointer, then the selection group. The group comes last, so a press in a gap between selected
// objects still takes hold of them together. The result may be the view's own group object, which
// callers recognise by its address.
CObjBase* COMUIObjCreatSelect::HitObject(CVRNLabelView* view, POINT client, POINT logical) {
    CObjBase* hit = nullptr;
    CAnchorInfo info;
    if (view->GetSelectedCount() > 0) {
        CObjBase* first = view->GetFirstSelectedObj();
        if (first && HitHandles(view, first, logical, info)) hit = first;
    }
    if (!hit) hit = view->HitObjectAt(client);
    if (hit && hit->IsLocked()) hit = nullptr;
    if (!hit && view->GetSelectedCount() >= 2) {
        CObjGroup& group = view->GetSelectionGroup();
        CRect bounds;
        group.GetBounds(&bounds);
        bounds.NormalizeRect();
        if (HitHandles(view, &group, logical, info) ||
            (logical.x >= bounds.left && logical.x <= bounds.right && logical.y >= bounds.top &&
             logical.y <= bounds.bottom))
            hit = &group;
    }
    return hit;
}

// One locked object is enough to hold back the whole selection; a missing list counts as unlocked.
bool COMUIObjCreatSelect::SelectionHasLocked(CVRNLabelView* view) {
    CSelectedObjIDList* list = view->GetSelectionList();
    if (!list) return false;
    int pos = 0;
    for (CObjBase* o = list->GetFirstAt(pos); o; o = list->GetNextAt(pos))
        if (o->IsLocked()) return true;
    return false;
}

// ---- press --------------------------------------------------------------------------------------

void COMUIObjCreatSelect::OnLButtonDown(CWnd* wnd, UINT flags, POINT& pt) {
    // The rotate tool may leave its mode while handling the press. The same press then carries on
    // below as an ordinary selecting press; in the other modes it ends here.
    const int mode = GetTransformMode(wnd);
    if (mode == XFORM_ROTATE) {
        GetTransformTool(wnd, mode)->OnLButtonDown(wnd, flags, pt);
        if (GetTransformMode(wnd) == XFORM_ROTATE) return;
    } else if (mode != XFORM_NONE) {
        GetTransformTool(wnd, mode)->OnLButtonDown(wnd, flags, pt);
        return;
    }
    CVRNLabelView* view = AsLabel(wnd);
    if (!view) return;
    m_aspect = 1.0;
    const POINT client = pt;
    const POINT logical = ToLogical(view, client);
    m_anchor = m_current = logical;
    CObjBase* hit = HitObject(view, client, logical);
    if (!hit) {
        // Clearing first leaves m_pressed null, which is how the later handlers tell a band from
        // an object press. The clip test comes before SelectObj, so a press outside the placeable
        // area keeps the current selection.
        ClearPressState();
        ::ReleaseCapture();
        if (!ClipToPlaceableArea(view, &client)) return;
        view->SetCapture();
        view->SelectObj(nullptr, FALSE);
        m_band = true;
        // The value that the release or a cancel later hands to EnableTracking.
        SavedTrackingSwitch(wnd) = TRUE;
        DrawBand(view);
        return;
    }
    // An edge object can be selected but not dragged: no copies are made and no capture is taken.
    if (hit->GetType() == OBJ_EDGE) {
        ClearPressState();
        view->SelectObj(hit, FALSE);
        return;
    }
    ClearPressState();
    // Sampled after ClearPressState, which zeroes both. Letting go of a key later in the drag does
    // not change them.
    m_ctrlAtPress = KeyDown(VK_CONTROL) ? 1 : 0;
    m_shiftAtPress = KeyDown(VK_SHIFT) ? 1 : 0;
    CSelectedObjIDList* list = view->GetSelectionList();
    if (!list) return;
    // A hit on the group itself leaves the selection as it is. A plain press on an object already
    // selected also keeps the others, so that they can be dragged together; OnLButtonUp narrows
    // the selection if it was just a click.
    if (hit != &view->GetSelectionGroup()) {
        if (list->Find(hit->GetId())) {
            if (m_ctrlAtPress)
                view->SelectObj(hit, TRUE); // taken out; the press goes on with the rest
            else
                view->ShowHandles(hit, 1);
        } else {
            view->SelectObj(hit, m_ctrlAtPress ? TRUE : FALSE);
        }
    }
    // Ctrl may just have taken out the last selected object, which leaves nothing to drag.
    if (view->GetSelectedCount() == 0) return;
    // The selection may have changed above, and the group's bounds and copies taken below must
    // match it.
    view->RebuildSelectionGroup(TRUE);
    if (!ClipToPlaceableArea(view, nullptr)) return;
    view->SetCapture();

    m_pressed = list;
    CObjBase* last = nullptr;
    bool firstBounds = true;
    int pos = 0;
    for (CObjBase* o = list->GetFirstAt(pos); o; o = list->GetNextAt(pos)) {
        // Two copies of each object, in selection order: the moves work on m_work, while m_ref
        // holds the state at the press.
        m_work.push_back(o->CreatePara());
        m_ref.push_back(o->CreatePara());
        CRect b;
        o->GetBounds(&b);
        b.NormalizeRect();
        if (firstBounds)
            m_repaint = b;
        else
            m_repaint.UnionRect(&m_repaint, &b);
        firstBounds = false;
        // Clears an old changed flag, so that the test at the release tells of changes made since
        // this press.
        o->TestAndClearChanged();
        last = o;
    }
    const int count = static_cast<int>(m_work.size());
    CObjGroup& group = view->GetSelectionGroup();
    m_pressRect = last ? last->GetRect() : CRect();
    m_pressRect.NormalizeRect();
    // With several objects the press rectangle grows to take in the group's bounds, and the group
    // gets its own pair of copies. For one object m_group stays null.
    if (count > 1) {
        CRect gb;
        group.GetBounds(&gb);
        gb.NormalizeRect();
        m_pressRect.UnionRect(&m_pressRect, &gb);
        m_group = group.CreatePara();
        m_groupRef = group.CreatePara();
    }
    m_outlineCount = GetOutline(m_outline);
    m_pressTopLeft = m_pressRect.TopLeft();
    // Distance from the rectangle's corner to the pointer: with the left edge at 200 and a press
    // at 230, x is 30.
    m_pressOffset = POINT{logical.x - m_pressRect.left, logical.y - m_pressRect.top};
    m_pressCentre = m_pressRect.CenterPoint();
    m_lastPoint = logical;

    if (count == 1) {
        // Tested again here, as HitObject keeps its handle result to itself. A freeform object is
        // resized by its bounds, other shapes by their rectangle.
        HitHandles(view, last, logical, m_anchorInfo);
        CRect r = m_pressRect;
        if (last->GetShapeFlags() & SHAPE_FREEFORM) {
            last->GetBounds(&r);
            r.NormalizeRect();
        }
        SetResizeCorners(m_anchorInfo.id, r);
    } else {
        HitHandles(view, &group, logical, m_anchorInfo);
        SetResizeCorners(m_anchorInfo.id, m_pressRect);
    }
    // Rotation starts from a handle just for a single unlocked object; otherwise the press is
    // dropped. Clip, capture and press state are given up before the mode changes, because the
    // rotate tool is handed this same press and starts its own drag from it.
    if (m_anchorInfo.id >= HANDLE_ROTATE_TOPLEFT && m_anchorInfo.id <= HANDLE_ROTATE_BOTTOMRIGHT) {
        if (count != 1 || last->IsLocked()) {
            ReleaseClip();
            ::ReleaseCapture();
            ClearPressState();
            return;
        }
        ReleaseClip();
        ::ReleaseCapture();
        ClearPressState();
        EnterTransformMode(view, XFORM_ROTATE);
        if (auto* rotate =
                dynamic_cast<COMUIObjXformRotate*>(GetTransformTool(wnd, XFORM_ROTATE))) {
            rotate->SetFromHandle(true);
            rotate->OnLButtonDown(view, flags, pt);
        }
        return;
    }
    // Armed but not yet dragging: the copies stay untouched until OnMouseMoveBefore sees the first
    // move.
    m_pressPending = true;
    m_firstMovePending = false;
    SavedTrackingSwitch(wnd) = TRUE;
    // The smallest size is 16 by 16 pixels at the zoom of the press. At 4 logical units a pixel
    // that makes 64. The sign is dropped because an axis may run the other way.
    const CSize minimum = view->DeviceToLogicalSize(SIZE{16, 16});
    m_minimum = SIZE{std::abs(minimum.cx), std::abs(minimum.cy)};
}

// ---- moves --------------------------------------------------------------------------------------

void COMUIObjCreatSelect::OnMouseMoveBefore(CWnd* wnd, UINT, POINT& pt) {
    // Has to run ahead of OnMouseMove for the same message: XOR feedback vanishes when drawn a
    // second time in the same place, so the old shape must go before the copies change.
    CVRNLabelView* view = AsLabel(wnd);
    if (!view || !HoldsCapture(view) || GetTransformMode(wnd) != XFORM_NONE) return;
    if (m_band) {
        DrawBand(view);
        return;
    }
    if (!m_pressed || SelectionHasLocked(view)) return;
    if (m_pressPending) {
        // The marks go before the outline takes their place.
        {
            CPreparedDC dc(view, nullptr);
            view->DrawSelectionMarks(dc.get());
        }
        // Off for the length of the drag; RestoreAfterDrag puts the saved value back.
        CObjBase::EnableTracking(FALSE);
        m_pressPending = false;
        m_firstMovePending = true;
        m_moved = true;
        // Both samples are equal until the second move, so during the first one the axis test
        // compares 0 with 0 and chooses vertical.
        m_sample1 = m_sample2 = pt;
    } else if (m_firstMovePending) {
        if (m_outlineShown) DrawOutline(view);
        m_firstMovePending = false;
        // Last change to the samples in this drag; from here the constrained axis is fixed.
        m_sample2 = pt;
    } else if (m_outlineShown) {
        DrawOutline(view);
    }
}

void COMUIObjCreatSelect::OnMouseMove(CWnd* wnd, UINT flags, POINT& pt) {
    const int mode = GetTransformMode(wnd);
    if (mode != XFORM_NONE) {
        GetTransformTool(wnd, mode)->OnMouseMove(wnd, flags, pt);
        return;
    }
    CVRNLabelView* view = AsLabel(wnd);
    if (!view || !HoldsCapture(view)) return;
    const POINT logical = ToLogical(view, pt);
    if (m_band) {
        m_current = logical;
        DrawBand(view);
        return;
    }
    // Capture without a press or a band is a leftover, so it is let go.
    if (!m_pressed) {
        ::ReleaseCapture();
        return;
    }
    if (SelectionHasLocked(view)) {
        ReleaseClip();
        ::ReleaseCapture();
        return;
    }
    if (m_pressPending) return; // the view's focus kept the first move from us
    const int id = m_anchorInfo.id;
    // No handle was hit, so this is a move. It goes in steps from the last pointer position to the
    // new one, which is why m_lastPoint is updated only after the copies. The group copy moves
    // along to keep the outline in step.
    if (id < 0) {
        for (auto& copy : m_work)
            MoveCopy(copy.get(), m_lastPoint, logical);
        if (m_group) MoveCopy(m_group.get(), m_lastPoint, logical);
        m_outlineCount = GetOutline(m_outline);
    } else if (m_work.size() == 1) {
        DragHandle(m_work[0].get(), id, logical);
    } else if (m_group) {
        // Resizing several objects changes just the group copy here; the single copies wait, and
        // ApplyGroupCopy carries the result over at the release.
        DragHandle(m_group.get(), id, logical);
    }
    DrawOutline(view);
    m_lastPoint = logical;
    PostStatus(view);
}

void COMUIObjCreatSelect::PostStatus(CVRNLabelView* view) {
    CVRNStatusBarEvent event;
    // Positions are reported without the bleed: a left edge at 130 with a bleed of 20 shows as
    // 110. The label shape's bleed takes precedence over the view's.
    int b = view->GetBleed();
    if (CVRNDoc* doc = view->GetDoc())
        if (CLabelObj* shape = doc->GetLabelShape()) b = shape->GetBleed();
    if (m_work.size() == 1) {
        CObjParaBase* copy = m_work[0].get();
        RECT r;
        if (copy->GetShapeFlags() & SHAPE_FREEFORM)
            copy->GetBounds(&r);
        else
            r = copy->GetUprightRect();
        CRect rect(r);
        rect.NormalizeRect();
        rect.OffsetRect(-b, -b);
        event.m_rect = rect;
        event.m_text = copy->GetName();
        event.m_number = copy->GetAngle();
        event.m_flags = STATUS_RECT;
    } else if (m_group) {
        // Several objects report just their top left corner. The smaller of each pair of edges is
        // taken because the rectangle may be stored reversed.
        RECT r;
        r = m_group->GetUprightRect();
        event.m_point = POINT{std::min(r.left, r.right) - b, std::min(r.top, r.bottom) - b};
        event.m_flags = STATUS_POINT;
    }
    CVRNEvent envelope(&event);
    CVRNApp::DispatchEvent(envelope);
}

// ---- release ------------------------------------------------------------------------------------

void COMUIObjCreatSelect::OnLButtonUp(CWnd* wnd, UINT flags, POINT& pt) {
    CVRNLabelView* view = AsLabel(wnd);
    const int mode = GetTransformMode(wnd);
    if (mode == XFORM_ROTATE) {
        GetTransformTool(wnd, mode)->OnLButtonUp(wnd, flags, pt);
        if (GetTransformMode(wnd) == XFORM_ROTATE) return;
        // The rotate tool ended its mode with this release, so this tool's leftover state goes too
        // and the property pane shows the turned object.
        ClearPressState();
        if (view) view->UpdatePropertyPane(view->GetFirstSelectedObj(), FALSE);
        return;
    } else if (mode != XFORM_NONE) {
        GetTransformTool(wnd, mode)->OnLButtonUp(wnd, flags, pt);
        return;
    }
    if (!view || !HoldsCapture(view)) return;
    if (m_band) {
        // Drawn with the current point unchanged, this erases the band before capture and clip are
        // released.
        DrawBand(view);
        CObjBase::EnableTracking(SavedTrackingSwitch(wnd));
        m_band = false;
        ReleaseClip();
        ::ReleaseCapture();
        const POINT anchorClient = ToClient(view, m_anchor);
        // Without a full pixel of movement the anchor itself is used, so rounding between pixels
        // and 0.1 mm cannot give a plain click a small band.
        if (std::abs(pt.x - anchorClient.x) >= 1 || std::abs(pt.y - anchorClient.y) >= 1)
            m_current = ToLogical(view, pt);
        else
            m_current = m_anchor;
        CRect band(m_anchor, m_current);
        band.NormalizeRect();
        view->SelectInRect(band);
        if (!m_pressed) view->UpdatePropertyPane(nullptr, FALSE);
        return;
    }
    const POINT logical = ToLogical(view, pt);
    m_current = logical;
    if (!m_pressed) return;
    if (SelectionHasLocked(view)) {
        ReleaseClip();
        ::ReleaseCapture();
        return;
    }
    for (auto& copy : m_work)
        if (copy->GetType() == OBJ_EDGE) return;
    ReleaseClip();
    ::ReleaseCapture();
    // The outline must be erased while the copies still hold the shape it was drawn with.
    if (m_moved && m_outlineShown) DrawOutline(view);
    const int id = m_anchorInfo.id;
    // A release on the pixel of the press is a click, even if the pointer wandered off and came
    // back; the picture is then restored and nothing applied. Without Ctrl, a click on one of
    // several selected objects now reduces the selection to it. A click in a gap hits the group
    // and keeps them all.
    if (id < 0 && SameClientPixel(view, logical, m_anchor)) {
        if (m_moved) RestoreAfterDrag(view);
        if (!m_ctrlAtPress && view->GetSelectedCount() > 1) {
            CObjBase* hit = HitObject(view, pt, logical);
            if (hit && hit != &view->GetSelectionGroup()) {
                view->SelectObj(hit, FALSE);
                view->UpdatePropertyPane(hit, FALSE);
            }
        }
        ClearPressState();
        return;
    }
    if (!m_moved) {
        // Released where no move reached us: nothing to apply.
        ClearPressState();
        return;
    }
    CVRNDoc* doc = view->GetDoc();
    if (id < 0) {
        MoveSelectionTo(view, logical);
    } else if (m_work.size() <= 1) {
        if (ApplyCopies(view)) {
            CObjBase* one = view->GetFirstSelectedObj();
            auto* text = dynamic_cast<CObjText*>(one);
            // A text with autoFit refreshes the pane without looking at the flag; other objects do
            // so only if the flag was set since the press.
            if (one && ((text && one->GetType() == OBJ_TEXT && text->Data().autoFit) ||
                        one->TestAndClearChanged()))
                view->UpdatePropertyPane(one, FALSE);
        }
    } else if (doc) {
        // Declared outside the block, so that the undo registration has ended before the message
        // box opens.
        bool ok;
        {
            CStUndoMultiModifyRegister reg(doc, 1, PACKET_LABEL, OPERATION_GROUP, 0,
                                           view->GetLabelNo());
            reg.SetView(view);
            ok = ApplyGroupCopy(view, &view->GetSelectionGroup(), m_group.get());
            // The texts' fitted sizes are part of the same step.
            if (ok) view->RefitSelectedTexts();
        }
        if (!ok) AfxMessageBox(IDP_OUT_OF_PLACEABLE_AREA, MB_OK);
    }
    // The group is rebuilt from the applied objects first, since RestoreAfterDrag invalidates it
    // by its new bounds.
    view->RebuildSelectionGroup(TRUE);
    RestoreAfterDrag(view);
    // The label number is added to the hint: label 3 sends 0x70003.
    if (doc) doc->UpdateViews(static_cast<CView*>(view), 0x70000 + view->GetLabelNo());
    ClearPressState();
}

// Repaints both places: m_repaint covers the objects' bounds at the press, and the invalidated
// objects cover where they are now. The 8 pixels around the old area are a margin, so 100 to 180
// becomes 92 to 188. UpdateWindow paints at once instead of waiting for the next paint message.
void COMUIObjCreatSelect::RestoreAfterDrag(CVRNLabelView* view) {
    CObjBase::EnableTracking(SavedTrackingSwitch(view));
    POINT two[2] = {m_repaint.TopLeft(), m_repaint.BottomRight()};
    view->LogicalToDeviceRect(two);
    CRect device(two[0], two[1]);
    device.NormalizeRect();
    device.InflateRect(8, 8);
    view->InvalidateRect(&device, TRUE);
    if (CSelectedObjIDList* list = view->GetSelectionList()) {
        int pos = 0;
        for (CObjBase* o = list->GetFirstAt(pos); o; o = list->GetNextAt(pos))
            view->InvalidateObj(o, TRUE);
    }
    if (view->GetSelectedCount() > 1) view->InvalidateObj(&view->GetSelectionGroup(), TRUE);
    view->UpdateWindow();
}

// ---- cancelling ---------------------------------------------------------------------------------

void COMUIObjCreatSelect::CancelDrag(CVRNLabelView* view) {
    // The drag changed nothing but copies, so undoing it means erasing the feedback, repainting
    // and dropping them. What the press did to the selection stays.
    if (!view) return;
    if (m_band) {
        if (HoldsCapture(view)) DrawBand(view);
        ReleaseClip();
        ::ReleaseCapture();
        CObjBase::EnableTracking(SavedTrackingSwitch(view));
        ClearPressState();
        return;
    }
    if (!m_pressed) return;
    ReleaseClip();
    if (HoldsCapture(view)) ::ReleaseCapture();
    if (m_moved && m_outlineShown) DrawOutline(view);
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    if (m_moved) RestoreAfterDrag(view);
    ClearPressState();
}

void COMUIObjCreatSelect::OnRButtonDown(CWnd* wnd, UINT flags, POINT& pt) {
    const int mode = GetTransformMode(wnd);
    if (mode == XFORM_ROTATE) {
        GetTransformTool(wnd, mode)->OnRButtonDown(wnd, flags, pt);
        if (GetTransformMode(wnd) == XFORM_ROTATE) return;
    } else if (mode != XFORM_NONE) {
        GetTransformTool(wnd, mode)->OnRButtonDown(wnd, flags, pt);
        return;
    }
    // A band has no m_pressed, so a right press does not cancel it.
    if (m_pressed && !m_work.empty()) CancelDrag(AsLabel(wnd));
}

BOOL COMUIObjCreatSelect::OnMouseWheel(CWnd* view, UINT flags, short delta, int x, int y) {
    // Outside rotation the wheel is not used here, and FALSE tells the caller so.
    if (GetTransformMode(view) == XFORM_ROTATE)
        return GetTransformTool(view, XFORM_ROTATE)->OnMouseWheel(view, flags, delta, x, y);
    return FALSE;
}

// ---- cursors ------------------------------------------------------------------------------------

BOOL COMUIObjCreatSelect::CursorForHandle(CVRNLabelView* view, CObjBase* obj, int id) {
    if (!obj) return FALSE;
    // The handle id is remapped so that the arrow matches the direction seen on screen. It is a
    // by-value parameter, so the handle being dragged is not affected.
    if (id >= 0 && id <= HANDLE_BOTTOM && !(obj->GetShapeFlags() & SHAPE_FREEFORM)) {
        const BYTE flags = obj->GetShapeFlags();
        auto turn = [&](int handle) {
            std::unique_ptr<CObjParaBase> para = obj->CreatePara();
            if (!para) return handle;
            CRotateAndInvertProxy<CObjParaBase> proxy(para.get());
            CRotateAndInvertAngle angle(&proxy);
            int a = angle.Compute() % 360;
            // The remainder keeps the sign in C++, so -90 becomes 270 here and the step count
            // below cannot go negative.
            if (a < 0) a += 360;
            if (a == 0) return handle;
            // Handle ids in order round the rectangle, one step for each full 45 degrees. Handle 6
            // at 90 degrees moves two places and becomes 5; at 80 degrees it moves one and becomes
            // 1.
            static const int ring[8] = {6, 1, 5, 3, 7, 2, 4, 0};
            const int at = int(std::find(ring, ring + 8, handle) - ring);
            return ring[(at + a / 45) % 8];
        };
        auto mirror = [&](int handle) {
            // Each table pairs an id with its mirror image, and both may apply in turn: id 0 goes
            // to 1 horizontally, then to 3 vertically.
            static const int swapH[8] = {1, 0, 3, 2, 5, 4, 6, 7};
            static const int swapV[8] = {2, 3, 0, 1, 4, 5, 7, 6};
            if (flags & SHAPE_MIRRORH) handle = swapH[handle];
            if (flags & SHAPE_MIRRORV) handle = swapV[handle];
            return handle;
        };
        if (obj->GetAngle() != 0 || (flags & (SHAPE_MIRRORH | SHAPE_MIRRORV))) {
            // Turning and mirroring do not commute, so the flag decides which comes first. For id
            // 6 at 45 degrees with a horizontal mirror, turning first gives 1 and then 0, while
            // mirroring first leaves 6 and ends at 1.
            if (flags & SHAPE_ROTATED)
                id = mirror(turn(id));
            else
                id = turn(mirror(id));
        }
    }
    UINT shape = 0;
    HCURSOR cursor = nullptr;
    switch (id) {
    case HANDLE_TOPLEFT:
    case HANDLE_BOTTOMRIGHT:
        shape = IDC_SIZENWSE;
        break;
    case HANDLE_TOPRIGHT:
    case HANDLE_BOTTOMLEFT:
        shape = IDC_SIZENESW;
        break;
    case HANDLE_LEFT:
    case HANDLE_RIGHT:
        shape = IDC_SIZEWE;
        break;
    case HANDLE_TOP:
    case HANDLE_BOTTOM:
        shape = IDC_SIZENS;
        break;
    case HANDLE_POINT:
        shape = obj->GetType() == OBJ_LINE ? IDC_SIZENESW : IDC_SIZEALL;
        break;
    // No handle hit: the move cursor appears for the group or when the object itself lies under
    // the tested point. That point comes from m_anchorInfo, so HitHandles must have filled it just
    // before. Otherwise shape stays 0 and the answer is FALSE.
    case -1: {
        CPreparedDC dc(view, nullptr);
        COMUISelClicker clicker(dc.get(), 100, view->GetLabelNo() - 1);
        if (obj == &view->GetSelectionGroup() || clicker.Test(obj, m_anchorInfo.tested))
            shape = IDC_SIZEALL;
        break;
    }
    default:
        // The remaining ids get the program's own rotate cursor, or a cross if it cannot be
        // loaded.
        cursor = ::LoadCursor(AfxGetResourceHandle(), IDC_XFORM_ROTATE);
        if (!cursor) shape = IDC_CROSS;
        break;
    }
    if (shape) cursor = ::LoadCursor(nullptr, shape);
    if (!cursor) return FALSE;
    ::SetCursor(cursor);
    return TRUE;
}

BOOL COMUIObjCreatSelect::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
    const int mode = GetTransformMode(wnd);
    if (mode != XFORM_NONE) return GetTransformTool(wnd, mode)->OnSetCursor(wnd, hitTest, message);
    CVRNLabelView* view = AsLabel(wnd);
    if (!view) return FALSE;
    POINT client;
    ::GetCursorPos(&client);
    view->ScreenToClient(&client);
    const POINT logical = ToLogical(view, client);
    const int count = view->GetSelectedCount();
    // The hit tests below overwrite m_anchorInfo, whose id tells a running drag which handle it
    // holds.
    CAnchorInfo saved = m_anchorInfo;
    BOOL done = FALSE;
    if (count == 1) {
        CObjBase* obj = view->GetFirstSelectedObj();
        if (obj->GetType() == OBJ_EDGE) {
            ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
            return TRUE;
        }
        HitHandles(view, obj, logical, m_anchorInfo);
        done = CursorForHandle(view, obj, m_anchorInfo.id);
    } else if (count > 1) {
        CObjGroup& group = view->GetSelectionGroup();
        HitHandles(view, &group, logical, m_anchorInfo);
        // Just the group's handles are asked here; a pointer elsewhere falls through to the search
        // over the single objects.
        if (m_anchorInfo.id >= 0) done = CursorForHandle(view, &group, m_anchorInfo.id);
    }
    if (!done) {
        if (CDMObjSet* set = view->GetObjSet()) {
            CPreparedDC dc(view, nullptr);
            COMUISelClicker clicker(dc.get(), 100, view->GetLabelNo() - 1);
            for (int i = 0; i < set->GetSize() && !done; ++i) {
                CObjBase* o = set->GetObjAt(i);
                // Locked and edge objects cannot be dragged, so they offer no cursor.
                if (!o || o->IsLocked() || o->GetType() == OBJ_EDGE) continue;
                if (!clicker.Test(o, logical)) continue;
                HitHandles(view, o, logical, m_anchorInfo);
                done = CursorForHandle(view, o, m_anchorInfo.id);
            }
        }
    }
    // During a press the handle from the press is put back; otherwise the next move would drag
    // whatever handle the pointer is passing.
    if (m_pressed) m_anchorInfo = saved;
    return done;
}
