/*
 * Shows one label for editing: it paints the label, keeps the selection, hands mouse input to the
 * current tool and reports results to the status bar and the property pane. OnInitialUpdate takes
 * the label number from the document, and SetupLabel then builds a private outline whose corner
 * lies one bleed inside the page; drawing, the sheet background and the reported positions all
 * depend on that shift. The selection is a list of object ids, while the group used for common
 * marks is rebuilt from the objects' own track states, so those states must be set first. Changes
 * come back through OnUpdate as hints that carry a kind and a label number.
 */
#include "APP/views/VRNLabelView.h"

#include <algorithm>
#include <cstdio>

#include "APP/app/AppFrame.h"
#include "APP/app/VRNApp.h"
#include "APP/settings/ENVObject.h"
#include "APP/views/MouseTool.h"
#include "APP/views/OMUISelClicker.h"
#include "document/LabelObj.h"
#include "document/LabelObjDraw.h"
#include "document/papers/FormEditDoc.h"
#include "framework/VRNEvent.h"
#include "objects/drawing/DMObjDrawer.h"
#include "objects/drawing/DrawContext.h"
#include "objects/model/ObjParaBase.h"
#include "objects/model/ObjSet.h"
#include "objects/text/ObjText.h"
#include "platform/gdi/GdiObject.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "resources/lumora/LumoraIds.h"

IMPLEMENT_DYNCREATE(CVRNLabelView, CVRNScrollView)

namespace {

constexpr UINT WM_VRN_BROADCAST = 0x8066;
constexpr UINT WM_VRN_TEMPLATE = 0x8067;
constexpr UINT WM_XBUTTONDOWN = 0x020B;

// Null gives false, which SelectObj relies on when it tests the first object of an empty
// selection. The two kinds named here are selected only alone and are passed over by the selection
// band.
bool IsCircleOrBackground(const CObjBase* obj) {
    return obj && (obj->GetType() == OBJ_TEXTCIR || obj->GetType() == OBJ_EDGE);
}

CENVObject* Env() {
    CVRNApp* app = GetVRNApp();
    return app ? app->GetEnv() : nullptr;
}

IAppFrame* Frame() {
    CVRNApp* app = GetVRNApp();
    return app ? app->GetAppFrame() : nullptr;
}

} // namespace

CVRNLabelView::CVRNLabelView() {
    // The zoom is kept as a fraction for each axis, percent over 100, so a zoom of 150 becomes
    // 150/100.
    m_zoomNumX = m_zoomNumY = m_zoomPercent;
    m_zoomDenX = m_zoomDenY = 100;
    m_bCenter = TRUE;
    MapMessage(WM_XBUTTONDOWN, [](WPARAM, LPARAM) -> LRESULT { return 0; });
    MapMessage(WM_VRN_BROADCAST, [](WPARAM, LPARAM) -> LRESULT { return 0; });
    // WPARAM carries the address of the sender's RECT, so the rectangle must still exist when the
    // message is handled; that suits a sent message, not a posted one.
    MapMessage(WM_VRN_OBJECT_RECT, [this](WPARAM w, LPARAM l) -> LRESULT {
        return ApplyObjectRect(reinterpret_cast<const RECT*>(w), l);
    });
    MapToolCommands();
    // The editing commands and the template message.
    MapEditCommands();
    // WPARAM is a path string and LPARAM a plain number passed on as int. A null path becomes an
    // empty string, because a std::string cannot be built from null.
    MapMessage(WM_VRN_TEMPLATE, [this](WPARAM w, LPARAM l) -> LRESULT {
        const char* path = reinterpret_cast<const char*>(w);
        return PlaceTemplateFile(path ? path : "", static_cast<int>(l));
    });
    MapCommand(ID_SAVE_AS_TEMPLATE, [this] { SaveAsTemplate(); });
}

CVRNLabelView::~CVRNLabelView() = default;

// ---- creation and updates ------------------------------------------------------------------

int CVRNLabelView::OnCreate(CREATESTRUCT* cs) {
    // The base class goes first, since accepting dropped files needs a finished window; -1 makes
    // Windows give up the creation.
    if (CVRNScrollView::OnCreate(cs) == -1) return -1;
    // Picture files dropped from the desktop.
    DragAcceptFiles(TRUE);
    return 0;
}

void CVRNLabelView::OnDestroy() {
    // The selection is cleared and the cached DC released while the window handle is still valid;
    // after the base class has run, neither could reach the window.
    ClearSelection();
    if (m_measureDC) {
        ReleaseDC(m_measureDC);
        m_measureDC = nullptr;
    }
    CVRNScrollView::OnDestroy();
}

// The DC is fetched on first use and kept until OnDestroy, so callers must not release it. Without
// a window the result is null, which callers have to test.
CDC* CVRNLabelView::GetMeasureDC() {
    if (!m_hWnd) return nullptr;
    if (!m_measureDC) m_measureDC = GetDC();
    return m_measureDC;
}

// The high word of a hint is its kind and the low word a label number, which is why callers add
// m_labelNo to the hint constant. OnUpdate takes the two apart again.
void CVRNLabelView::SendHint(LPARAM hint) {
    if (CVRNDoc* doc = GetDoc()) doc->UpdateViews(Sender(), hint);
}

// This runs again for hints 1 and 12, so an existing selection list is bound anew to the
// document's object sets instead of being replaced. The label number must be set before
// SetupLabel, which reads it, and the page size must be known before the scroll sizes are
// computed.
void CVRNLabelView::OnInitialUpdate() {
    EndTransformMode();
    CVRNDoc* doc = GetDoc();
    if (doc) {
        if (!m_selection)
            m_selection = std::make_unique<CSelectedObjIDList>(&doc->GetObjSetMgr());
        else
            m_selection->Reset(&doc->GetObjSetMgr());
        m_selection->RemoveAll();
        m_currentId = 0;
        RebuildSelectionGroup(FALSE);
        m_labelNo = static_cast<WORD>(doc->GetCurrentLabelNo());
        SetupLabel(doc->GetLabelShape());
    }
    RecalcScrollSizes(FALSE);
    ResetTool();
    CVRNScrollView::OnInitialUpdate();
    if (m_hWnd) ShowWindow(SW_SHOW);
    UpdateCaption();
    SendHint(HINT_INITIAL_UPDATE + m_labelNo);
}

void CVRNLabelView::UpdateCaption() {
    if (!m_hWnd) return;
    char text[64];
    // Label 3 at 100 percent gives "ラベル3(100%)"; the doubled percent sign prints one.
    std::snprintf(text, sizeof text, "ラベル%d(%d%%)", m_labelNo, m_zoomPercent);
    SetWindowText(text);
    if (IAppFrame* frame = Frame()) frame->UpdateTitle();
}

void CVRNLabelView::OnActivateView(BOOL activate, CView* activated, CView* deactivated) {
    // Of several views on the document, the one being activated makes its label current, but only
    // when the number differs. Losing the activation ends a running transform.
    if (activate && activated == this && m_labelNo > 0) {
        if (CVRNDoc* doc = GetDoc(); doc && doc->GetCurrentLabelNo() != m_labelNo)
            doc->SetCurrentLabelNo(m_labelNo);
    } else if (!activate) {
        EndTransformMode();
    }
    CVRNScrollView::OnActivateView(activate, activated, deactivated);
}

void CVRNLabelView::OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) {
    // For example 0x00070003 splits into kind 7 and label 3. An object that is not a CObjBase
    // becomes null here, and the cases below then repaint the whole view.
    const WORD high = HIWORD(static_cast<DWORD>(hint));
    const WORD low = LOWORD(static_cast<DWORD>(hint));
    auto* obj = dynamic_cast<CObjBase*>(hintObject);
    switch (high) {
    case 1:
        // In a free layout the first label form is selected before OnInitialUpdate, because that
        // call asks the document for the label shape.
        if (CVRNDoc* doc = GetDoc(); doc && !doc->IsGridLayout() && doc->GetFormManager())
            doc->GetFormManager()->SelectLabel(0);
        ClearSelection();
        OnInitialUpdate();
        Invalidate(TRUE);
        break;
    case 7:
        RefreshLabel();
        if (obj)
            InvalidateObj(obj, TRUE);
        else
            Invalidate(TRUE);
        // A low word of 0 concerns every label. For another label's number the repaint has been
        // requested already, but the base class does not get the hint.
        if (low != 0 && low != m_labelNo) return;
        break;
    case 6:
        if (obj)
            InvalidateObj(obj, TRUE);
        else
            Invalidate(TRUE);
        break;
    case 8:
        ClearSelection();
        break;
    case 11:
        Invalidate(TRUE);
        break;
    case 12:
        ClearSelection();
        OnInitialUpdate();
        Invalidate(TRUE);
        break;
    default:
        break;
    }
    // The view's own hints change nothing more on it.
    if (high == 0xD || high == 0xE) return;
    CVRNScrollView::OnUpdate(sender, hint, hintObject);
}

// ---- the label ---------------------------------------------------------------------------------

CDMObjSet* CVRNLabelView::GetObjSet() {
    // Label numbers start at 1. With 0 no label is shown and there is no object set, so callers
    // must expect null.
    CVRNDoc* doc = GetDoc();
    return doc && m_labelNo > 0 ? doc->GetLabelObjects(m_labelNo) : nullptr;
}

int CVRNLabelView::GetFaceAngle() {
    CVRNDoc* doc = GetDoc();
    return doc && m_labelNo > 0 ? doc->GetObjSetMgr().GetSetAngle(m_labelNo) : 0;
}

int CVRNLabelView::GetBleed() const {
    return m_outline ? m_outline->GetBleed() : 0;
}

// Moves the label from its place on the sheet to one bleed from the page corner. With a label
// rectangle of 100,200 to 600,500, a bleed of 20 and no turn, the outline becomes 20,20 to
// 520,320, the centre 270,170 and the page 540 by 340. A null outline leaves the previous label
// set up.
void CVRNLabelView::SetupLabel(const CLabelObj* outline) {
    CVRNDoc* doc = GetDoc();
    if (!outline || !doc) return;
    CRect r = doc->GetLabelRect(m_labelNo, FALSE);
    // On a turned face x and y change places: 100,200 to 600,500 becomes 200,100 to 500,600, so a
    // wide label is shown as a high one.
    if (GetFaceAngle() != 0) r = CRect(r.top, r.left, r.bottom, r.right);
    // The position on the sheet is saved before the shift below wipes it out; DrawSheetBackground
    // needs it to place the paper behind the label.
    m_labelLeft = r.left;
    m_labelTop = r.top;
    const int b = outline->GetBleed();
    r.OffsetRect(b - r.left, b - r.top);
    // The view gets an outline object of its own, so that giving it a new rectangle does not move
    // the one passed in.
    m_outline = CLabelObj::Create(outline->GetKind(), outline);
    if (m_outline) {
        m_outline->SetBleed(b);
        m_outline->SetRect(r);
    }
    m_labelCentre = POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    SetPageSize(r.Width() + 2 * b, r.Height() + 2 * b);
}

void CVRNLabelView::ShowLabel(int outlineNumber) {
    CVRNDoc* doc = GetDoc();
    if (!doc) return;
    // The document's current label has to follow first, because the outline chosen below comes
    // from the document.
    if (m_labelNo > 0 && doc->GetCurrentLabelNo() != m_labelNo) doc->SetCurrentLabelNo(m_labelNo);
    const CLabelObj* outline = nullptr;
    // Zero or less takes the document's own shape. A positive number counts from 1, so number 1 is
    // slot 0 of a free layout; a grid layout has one outline for every number.
    if (outlineNumber <= 0)
        outline = doc->GetLabelShape();
    else if (CLabelFormManager* form = doc->GetFormManager())
        outline = doc->IsGridLayout() ? form->m_gridManager.GetOutline()
                                      : form->m_freeManager.GetSlot(outlineNumber - 1);
    SetupLabel(outline);
    RecalcScrollSizes(FALSE);
    if (!m_hWnd) return;
    Invalidate(TRUE);
    ShowWindow(SW_SHOW);
}

void CVRNLabelView::RefreshLabel() {
    EndTransformMode();
    if (GetObjSet()) UpdateStatusBar();
}

CRect CVRNLabelView::GetWorkArea() {
    CVRNDoc* doc = GetDoc();
    if (!doc || m_labelNo == 0) return CRect();
    return doc->GetLabelWorkArea(m_labelNo);
}

BOOL CVRNLabelView::IsPlaceablePoint(POINT pt) {
    // PtInRect leaves out the right and bottom edges, so the area is grown by one. An area from 0
    // to 100 then accepts -1 to 100 on each axis, its far edge included.
    CRect area = GetWorkArea();
    area.InflateRect(1, 1);
    return area.PtInRect(pt);
}

BOOL CVRNLabelView::CheckPlaceableRect(const RECT& rect, BOOL message) {
    // Two opposite corners are enough: the area is an upright rectangle, so everything between two
    // points inside it is inside as well.
    if (IsPlaceablePoint(POINT{rect.left, rect.top}) &&
        IsPlaceablePoint(POINT{rect.right, rect.bottom}))
        return TRUE;
    if (message) AfxMessageBox(IDP_OUT_OF_PLACEABLE_AREA, MB_OK);
    return FALSE;
}

BOOL CVRNLabelView::CheckPlaceablePara(CObjParaBase* para, BOOL message) {
    if (!para) return FALSE;
    RECT r;
    para->GetBounds(&r);
    return CheckPlaceableRect(r, message);
}

// ---- the selection
// ---------------------------------------------------------------------------------

int CVRNLabelView::GetSelectedCount() {
    return m_selection ? m_selection->GetCount() : 0;
}

CObjBase* CVRNLabelView::GetFirstSelectedObj() {
    return m_selection ? m_selection->GetFirst() : nullptr;
}

CObjBase* CVRNLabelView::GetNextSelectedObj() {
    // GetFirst and GetNext take no position from the caller. The loops in this code carry their
    // own one through GetFirstAt and GetNextAt, so they do not depend on such calls made in
    // between.
    return m_selection ? m_selection->GetNext() : nullptr;
}

BOOL CVRNLabelView::HasUnlockedSelection() {
    return m_selection && m_selection->CountUnlocked() > 0;
}

BOOL CVRNLabelView::CanRemoveSelection() {
    const int n = GetSelectedCount();
    // Only a single object is tested for its lock. Two or more always pass, and an empty selection
    // never does.
    return n >= 2 || (n == 1 && !IsLocked(GetFirstSelectedObj()));
}

void CVRNLabelView::ShowHandles(CObjBase* obj, int show, CDC*) {
    if (!obj || !CObjBase::IsValidType(obj->GetType())) return;
    // A locked object refuses to show handles, but hiding them still works, so marks can be
    // removed from an object that was locked after it was selected.
    if (show == 1 && obj->IsLocked()) return;
    // The marks are painted with the picture: the state changes and the
    // area is repainted, so XOR marks never meet a stale copy of themselves.
    obj->SetTrackState(show, nullptr);
    SendHint(HINT_HANDLES + m_labelNo);
    // The member list follows the track state: hiding removes the object, showing adds it once,
    // and a repeated call with the same value changes nothing in the list.
    auto it = std::find(m_groupMembers.begin(), m_groupMembers.end(), obj);
    if (show == 0 && it != m_groupMembers.end()) m_groupMembers.erase(it);
    if (show == 1 && it == m_groupMembers.end()) m_groupMembers.push_back(obj);
}

// Collects the selected objects whose track state is 1 and gives the group their common box. With
// add FALSE it is left empty, with a zero rectangle and no lock flags. ShowHandles must therefore
// have set the states before this is called with TRUE.
void CVRNLabelView::RebuildSelectionGroup(BOOL add) {
    m_groupMembers.clear();
    ObjHeader header = m_selectionGroup.GetHeader();
    header.lockFlags = 0;
    m_selectionGroup.SetHeader(header);
    CRect united(0, 0, 0, 0);
    bool first = true;
    if (add && m_selection) {
        int pos = 0;
        for (CObjBase* obj = m_selection->GetFirstAt(pos); obj; obj = m_selection->GetNextAt(pos)) {
            if (obj->GetTrackState() != 1) continue;
            m_groupMembers.push_back(obj);
            // Lock flags are joined with OR, so a flag set on one member holds for the whole
            // group.
            header.lockFlags |= obj->GetHeader().lockFlags;
            CRect b;
            obj->GetBounds(&b);
            // UnionRect ignores empty rectangles and takes one with exchanged edges for empty, so
            // the edges are put in order first.
            b.NormalizeRect();
            if (first)
                united = b;
            else
                united.UnionRect(&united, &b);
            first = false;
        }
        m_selectionGroup.SetHeader(header);
    }
    m_selectionGroup.SetRect(united);
    m_selectionGroup.GetRotor().SetRect(united, TRUE);
}

void CVRNLabelView::InvalidateSelectionGroup(BOOL erase) {
    if (!m_selection) return;
    RebuildSelectionGroup(TRUE);
    if (!m_groupMembers.empty()) {
        for (CObjBase* obj : m_groupMembers)
            InvalidateObj(obj, erase);
    }
}

BOOL CVRNLabelView::InvalidateObj(CObjBase* obj, BOOL erase) {
    if (!GetDoc() || !obj || !m_hWnd) return FALSE;
    // The background object, alone or as a direct child of a group, calls for a repaint of the
    // whole view instead of a box.
    if (obj->GetType() == OBJ_EDGE) {
        Invalidate(erase);
        return TRUE;
    }
    if (auto* group = dynamic_cast<CObjGroup*>(obj)) {
        const CDMObjArray& children = group->GetChildren();
        // A group without children has nothing to repaint and gives FALSE, except for the view's
        // own selection group, which is known by its address.
        if (!children.HasObjects()) {
            if (group != &m_selectionGroup) return FALSE;
        }
        for (int i = 0; i < children.GetSize(); ++i)
            if (children.GetObjAt(i) && children.GetObjAt(i)->GetType() == OBJ_EDGE) {
                Invalidate(erase);
                return TRUE;
            }
    }
    CRect b;
    obj->GetBounds(&b);
    b.NormalizeRect();
    POINT two[2] = {b.TopLeft(), b.BottomRight()};
    LogicalToDeviceRect(two);
    CRect device(two[0], two[1]);
    device.NormalizeRect();
    // The margin is added after the conversion and so is 22 device pixels at every zoom.
    device.InflateRect(22, 22);
    InvalidateRect(&device, erase);
    // Repainting an object also puts its name and position in the status bar. Code that works
    // through several objects has to call UpdateStatusBar afterwards to show the whole selection.
    ShowObjectInStatusBar(obj);
    return TRUE;
}

// Null empties the selection, and a locked object leaves it as it is. With add the object is
// toggled: from 5, adding 8 gives 8 and 5 with 8 as the current id, and adding 8 again leaves 5.
// Without add the object replaces the whole selection.
void CVRNLabelView::SelectObj(CObjBase* obj, BOOL add) {
    if (obj && obj->IsLocked()) return;
    if (!m_selection) return;
    // The old marks go with a repaint of their area.
    InvalidateSelectionGroup(TRUE);
    int pos = 0;
    for (CObjBase* o = m_selection->GetFirstAt(pos); o; o = m_selection->GetNextAt(pos))
        ShowHandles(o, 0);
    if (obj) {
        if (add && !IsCircleOrBackground(obj)) {
            if (m_selection->Find(obj->GetId())) {
                m_selection->Remove(obj->GetId());
            } else {
                // A selected circle text or background gives way to the new object, since it may
                // not share a selection.
                if (IsCircleOrBackground(m_selection->GetFirst()))
                    m_selection->Remove(m_selection->GetFirst()->GetId());
                m_selection->AddFront(obj->GetId());
            }
        } else {
            m_selection->RemoveAll();
            m_selection->AddFront(obj->GetId());
        }
    } else {
        m_selection->RemoveAll();
    }
    // The current id is the front of the list, so it is read only after the list has its final
    // content.
    CObjBase* first = m_selection->GetFirst();
    m_currentId = first ? first->GetId() : 0;
    pos = 0;
    for (CObjBase* o = m_selection->GetFirstAt(pos); o; o = m_selection->GetNextAt(pos))
        ShowHandles(o, 1);
    RebuildSelectionGroup(TRUE);
    InvalidateSelectionGroup(FALSE);
}

CObjBase* CVRNLabelView::SelectObjById(uint32_t id, BOOL add) {
    CDMObjSet* set = GetObjSet();
    // An id that this label's set does not contain gives null and leaves the selection unchanged.
    CObjBase* obj = set ? set->FindById(id) : nullptr;
    if (obj) SelectObj(obj, add);
    return obj;
}

void CVRNLabelView::SetSelection(CSelectedObjIDList* list) {
    if (!m_selection) return;
    InvalidateSelectionGroup(TRUE);
    int pos = 0;
    for (CObjBase* o = m_selection->GetFirstAt(pos); o; o = m_selection->GetNextAt(pos))
        ShowHandles(o, 0);
    // The caller may pass the view's own list to have its marks and current id refreshed; emptying
    // it before the copy would then lose the content. A null list clears the selection.
    if (list != m_selection.get()) {
        m_selection->RemoveAll();
        if (list) m_selection->CopyFrom(*list);
    }
    m_selection->DropLocked();
    CObjBase* first = m_selection->GetFirst();
    m_currentId = first ? first->GetId() : 0;
    pos = 0;
    for (CObjBase* o = m_selection->GetFirstAt(pos); o; o = m_selection->GetNextAt(pos))
        ShowHandles(o, 1);
    RebuildSelectionGroup(TRUE);
    InvalidateSelectionGroup(FALSE);
}

void CVRNLabelView::SelectInRect(const RECT& rect) {
    EndTransformMode();
    m_currentId = 0;
    CVRNDoc* doc = GetDoc();
    CDMObjSet* set = GetObjSet();
    if (!doc || !set) return;
    // The result is gathered in a temporary list, and SetSelection swaps the marks in one go and
    // drops locked objects, so the loop does not test for locks.
    CSelectedObjIDList list(&doc->GetObjSetMgr());
    CRect band(rect);
    band.NormalizeRect();
    CRgn bandRegion;
    // Touching the band counts, its far edges included.
    bandRegion.CreateRectRgn(band.left, band.top, band.right + 1, band.bottom + 1);
    CPreparedDC dc(this, nullptr);
    for (int i = 0; i < set->GetSize(); ++i) {
        CObjBase* obj = set->GetObjAt(i);
        if (!obj || IsCircleOrBackground(obj)) continue;
        POINT pts[kMaxHandles];
        int ids[kMaxHandles];
        // The first four handles are taken as the corners of the object's outline, so an object
        // with fewer is left out. The band must be in the same coordinates as these points,
        // because the two regions are intersected.
        const int n = obj->GetShapeHandles(pts, ids, dc.get());
        if (n < 4) continue;
        CRgn shape;
        CRect box(pts[0], pts[0]);
        for (int k = 1; k < 4; ++k)
            UnionRectPoint(box, pts[k]);
        // A degenerate outline (a horizontal or vertical line) still has its points.
        if (box.Width() == 0 || box.Height() == 0) {
            // A region without width or height is empty and could never meet the band. A vertical
            // line at 40 from 10 to 90 becomes a box from 40 to 41 and 10 to 91.
            box.right += 1;
            box.bottom += 1;
            shape.CreateRectRgnIndirect(&box);
        } else {
            shape.CreatePolygonRgn(pts, 4, ALTERNATE);
        }
        CRgn common;
        // CombineRgn needs a destination region that exists already. Its result is above
        // NULLREGION only when the two shapes share some area, so both an error and an empty
        // overlap are left out.
        common.CreateRectRgn(0, 0, 0, 0);
        if (common.CombineRgn(&shape, &bandRegion, RGN_AND) > NULLREGION) list.Add(obj->GetId());
    }
    SetSelection(&list);
}

void CVRNLabelView::ClearSelection() {
    // The pane that hears of the empty selection may switch its page, and a
    // page without an object clears the selection again: once is enough.
    if (m_clearingSelection) return;
    m_clearingSelection = true;
    // The destructor resets the flag on every way out; if it stayed set, no later call would clear
    // anything.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_clearingSelection};
    EndTransformMode();
    if (m_selection) {
        // The old marks are found through the list, so their area is repainted and their state
        // reset before the list is emptied.
        InvalidateSelectionGroup(TRUE);
        int pos = 0;
        for (CObjBase* o = m_selection->GetFirstAt(pos); o; o = m_selection->GetNextAt(pos))
            ShowHandles(o, 0);
        m_selection->RemoveAll();
    }
    RebuildSelectionGroup(FALSE);
    m_currentId = 0;
    UpdatePropertyPane(nullptr, FALSE);
    UpdateStatusBar();
}

BOOL CVRNLabelView::SetTracking(BOOL on) {
    // The switch is a static one of CObjBase and not a state of this view. The previous value is
    // returned so that the caller can put it back.
    const BOOL previous = CObjBase::EnableTracking(on);
    if (m_selection) {
        int pos = 0;
        for (CObjBase* o = m_selection->GetFirstAt(pos); o; o = m_selection->GetNextAt(pos))
            InvalidateObj(o, FALSE);
    }
    return previous;
}

void CVRNLabelView::DrawSelectionMarks(CDC* dc) {
    if (!dc || !m_selection) return;
    const int count = GetSelectedCount();
    // One object draws its own marks, except the background, which has none here. From two on,
    // only the common group is marked.
    if (count == 1) {
        int pos = 0;
        for (CObjBase* o = m_selection->GetFirstAt(pos); o; o = m_selection->GetNextAt(pos))
            if (o->GetType() != OBJ_EDGE) o->DrawTrackerXor(dc);
    } else if (count >= 2) {
        RebuildSelectionGroup(TRUE);
        if (m_groupMembers.empty()) return;
        CGdiObject* oldPen = dc->SelectStockObject(WHITE_PEN);
        CGdiObject* oldBrush = dc->SelectStockObject(WHITE_BRUSH);
        // XOR with white inverts what lies below, so the marks show on any colour, but drawing
        // them twice would remove them. They are therefore painted once per pass, at the end of
        // OnDraw.
        const int oldRop = dc->SetROP2(R2_XORPEN);
        m_selectionGroup.DrawHandleMarks(dc);
        dc->SetROP2(oldRop);
        if (oldBrush) dc->SelectObject(oldBrush);
        if (oldPen) dc->SelectObject(oldPen);
    }
}

// ---- drawing
// ------------------------------------------------------------------------------------------

void CVRNLabelView::OnDraw(CDC* dc) {
    CVRNDoc* doc = GetDoc();
    if (!dc || !doc) return;
    CWaitCursor wait;
    CRect paintBox;
    dc->GetClipBox(&paintBox);
    // Regions selected as a clip are in device units while the clip box is logical, hence the
    // conversion; the extra pixel on each side makes up for rounding.
    CRect paintDevice = paintBox;
    dc->LPtoDP(&paintDevice);
    paintDevice.NormalizeRect();
    paintDevice.InflateRect(1, 1);

    // The objects are clipped to the part being painted, and to the outline
    // when the document asks for it.
    CRgn clip;
    clip.CreateRectRgnIndirect(&paintDevice);
    CLabelObjDraw outlineDraw;
    if (m_outline && doc->IsClipToOutline()) {
        CRgn outlineRegion;
        if (outlineDraw.CreateOutlineRegion(&outlineRegion, m_outline.get(), dc))
            clip.CombineRgn(&clip, &outlineRegion, RGN_AND);
    }
    CDMObjSet* set = GetObjSet();
    if (set && m_outline) {
        SDrawContext context;
        context.Init(dc->GetDeviceCaps(LOGPIXELSX), dc->GetDeviceCaps(LOGPIXELSY));
        context.dc = dc;
        context.clip = &clip;
        context.zoom = m_zoomPercent;
        const CRect bleedRect = m_outline->GetBleedRect();
        context.labelWidth = bleedRect.Width();
        context.labelHeight = bleedRect.Height();
        // The drawing context counts labels from 0, so label 3 is passed as 2.
        context.labelIndex = m_labelNo - 1;
        context.document = doc;
        context.linkTable = &doc->GetMergeTable();
        context.viewFlag = 1;
        set->SetFaceAngle(GetFaceAngle());
        CDMObjDrawer drawer(&context);
        set->Accept(drawer);
    }
    // The object drawers may drop the clip; what follows keeps to the part painted.
    dc->SelectClipRgn(nullptr);
    dc->IntersectClipRect(&paintBox);

    if (m_outline) {
        outlineDraw.DrawOutline(dc, m_outline.get(), nullptr);
        DrawSheetBackground(dc);
    }
    // DrawSheetBackground may leave without any clip, so the painted part is set again before the
    // grid and the frame.
    dc->SelectClipRgn(nullptr);
    dc->IntersectClipRect(&paintBox);
    DrawGrid(dc);

    // The placeable area.
    {
        // The pen belongs to this block. The old pen is selected back before the block ends,
        // because a GDI pen must not be destroyed while a DC still uses it.
        CPen dotted(PS_DOT, 0, RGB(0, 0, 0));
        CPen* oldPen = dc->SelectObject(&dotted);
        CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
        const COLORREF oldText = dc->SetTextColor(RGB(0, 0, 0));
        const COLORREF oldBack = dc->SetBkColor(::GetSysColor(COLOR_BTNFACE));
        const int oldRop = dc->SetROP2(R2_COPYPEN);
        const CRect area = GetWorkArea();
        dc->Rectangle(&area);
        dc->SetROP2(oldRop);
        dc->SetBkColor(oldBack);
        dc->SetTextColor(oldText);
        if (oldBrush) dc->SelectObject(oldBrush);
        dc->SelectObject(oldPen);
    }
    DrawSelectionMarks(dc);

    // The changed mark is read and reset in one call, so one change reaches the pane once and not
    // with each repaint.
    if (CObjBase* first = GetFirstSelectedObj(); first && first->TestAndClearChanged())
        if (!m_layoutPaneMode)
            if (IAppFrame* frame = Frame()) frame->ShowPropertiesFor(first, FALSE, FALSE);
}

void CVRNLabelView::DrawSheetBackground(CDC* dc) {
    CVRNDoc* doc = GetDoc();
    CFormEditDoc* form = doc ? doc->GetFormDoc() : nullptr;
    if (!form || !m_outline || form->GetBackgroundPath().empty()) return;
    const CSize paper = doc->GetPaperSize();
    CRect sheet(0, 0, paper.cx, paper.cy);
    const int b = GetBleed();
    // Puts the paper's corner so that the label's part of the picture falls on the outline. With
    // the label at 100,200 and a bleed of 20 the origin is -80,-180, and sheet point 100,200 lands
    // on 20,20.
    POINT origin{b - m_labelLeft, b - m_labelTop};
    CRect bleed = m_outline->GetBleedRect();
    dc->LPtoDP(&bleed);
    bleed.NormalizeRect();
    CRgn region;
    region.CreateRectRgnIndirect(&bleed);
    // The picture covers the whole sheet, so it is cut to the label and its bleed.
    dc->SelectClipRgn(&region, RGN_AND);
    const int angle = GetFaceAngle();
    if (angle != 0) {
        CRect onSheet = doc->GetLabelRect(m_labelNo, TRUE);
        POINT turned;
        // Side 0 is turned clockwise, the other side the opposite way. On paper of 2100 by 2970, a
        // rectangle 100,200 to 600,500 has its new corner at 2970 - 500 = 2470 and 100 on side 0,
        // and at 200 and 2100 - 600 = 1500 on the other. The negated corner becomes the origin.
        if (GetEditedSide() == 0)
            turned = POINT{paper.cy - onSheet.bottom, onSheet.left};
        else
            turned = POINT{onSheet.top, paper.cx - onSheet.right};
        sheet = CRect(0, 0, paper.cy, paper.cx);
        origin = POINT{-turned.x, -turned.y};
    }
    form->DrawBackground(dc, GetEditedSide(), sheet, angle, origin.x, origin.y);
    dc->SelectClipRgn(nullptr);
}

void CVRNLabelView::DrawGrid(CDC* dc) {
    CENVObject* env = Env();
    if (!env || !env->m_bGridEnable || !m_outline || !dc) return;
    // The stored width is brought in range where it is read: 0 never divides.
    const int step =
        std::clamp<int>(env->m_nGridWidth, CENVObject::kMinGridWidth, CENVObject::kMaxGridWidth);
    const CRect label = m_outline->GetRect();
    POINT two[2] = {label.TopLeft(), label.BottomRight()};
    LogicalToDeviceRect(two, dc);
    CSize grid = LogicalToDeviceSize(SIZE{step, step}, dc);
    // A mapping whose axis runs backwards gives a negative size, and a negative step would lead
    // the loops below away from their end.
    grid.cx = std::abs(grid.cx);
    grid.cy = std::abs(grid.cy);
    // Below one device pixel a grid would be a grey plane: none is drawn.
    if (grid.cx < 1 || grid.cy < 1) return;
    const CPoint vpOrg = dc->GetViewportOrg();
    CRect r(two[0], two[1]);
    r.OffsetRect(-vpOrg.x, -vpOrg.y);
    // The dots are drawn in plain device pixels, so each is 2 by 2 at any zoom. RestoreDC brings
    // back the view's mapping, which the drawing after the grid needs.
    const int saved = dc->SaveDC();
    dc->SetMapMode(MM_TEXT);
    dc->SetWindowOrg(0, 0);
    r.OffsetRect(vpOrg.x, vpOrg.y);
    dc->SetViewportOrg(0, 0);
    for (int y = r.top; y <= r.bottom; y += grid.cy)
        for (int x = r.left; x <= r.right; x += grid.cx)
            dc->FillSolidRect(x, y, 2, 2, RGB(128, 128, 128));
    dc->RestoreDC(saved);
}

BOOL CVRNLabelView::OnEraseBkgnd(CDC* dc) {
    CVRNScrollView::OnEraseBkgnd(dc);
    CBrush face(::GetSysColor(COLOR_BTNFACE));
    // Only the surroundings of the page get the button colour; TRUE tells Windows that the
    // background is done.
    FillOutsideRect(dc, &face);
    return TRUE;
}

// ---- reporting
// ---------------------------------------------------------------------------------------------

void CVRNLabelView::ShowObjectInStatusBar(CObjBase* obj) {
    CVRNStatusBarEvent event;
    // Without an object the event goes out with its default values. Positions are counted from the
    // label's corner and not the page's: at a bleed of 20, an object at 70 is reported at 50.
    if (obj) {
        const int b = GetBleed();
        event.m_text = obj->GetName();
        CRect r = obj->GetRect();
        r.NormalizeRect();
        r.OffsetRect(-b, -b);
        event.m_rect = r;
        event.m_number = obj->GetAngle();
        event.m_flags = STATUS_RECT;
    }
    // The envelope points to an event on the stack, so a receiver must not keep it beyond this
    // call.
    CVRNEvent envelope(&event);
    CVRNApp::DispatchEvent(envelope);
}

void CVRNLabelView::UpdateStatusBar() {
    CVRNStatusBarEvent event;
    const int count = GetSelectedCount();
    // An empty selection sends the default event, one object its name, rectangle and angle, and
    // several their number and common upper left corner.
    if (count > 0) {
        const int b = GetBleed();
        CRect united(0, 0, 0, 0);
        bool first = true;
        int pos = 0;
        for (CObjBase* o = m_selection->GetFirstAt(pos); o; o = m_selection->GetNextAt(pos)) {
            CRect r = o->GetRect();
            r.NormalizeRect();
            // For a freeform object the bounds of its rotor are joined to its rectangle, so the
            // reported box covers both.
            if (o->GetShapeFlags() & SHAPE_FREEFORM) {
                CRect rotor = o->GetRotor().GetBounds();
                rotor.NormalizeRect();
                r.UnionRect(&r, &rotor);
            }
            if (first)
                united = r;
            else
                united.UnionRect(&united, &r);
            first = false;
        }
        united.OffsetRect(-b, -b);
        if (count == 1) {
            CObjBase* one = GetFirstSelectedObj();
            event.m_text = one->GetName();
            event.m_rect = united;
            event.m_number = one->GetAngle();
            event.m_flags = STATUS_RECT;
        } else {
            char text[64];
            // The resource string is itself the format, so each translation must keep exactly one
            // integer conversion for the count.
            std::snprintf(text, sizeof text, LoadResourceString(IDS_SELECTED_COUNT).c_str(), count);
            event.m_text = text;
            event.m_point = united.TopLeft();
            event.m_flags = STATUS_POINT;
        }
    }
    CVRNEvent envelope(&event);
    CVRNApp::DispatchEvent(envelope);
}

void CVRNLabelView::UpdatePropertyPane(CObjBase* obj, BOOL focus) {
    // While the layout pane is in use, neither the pane nor the status bar is updated here, so
    // callers that need the status bar update it themselves.
    if (m_layoutPaneMode) return;
    ShowProperties(obj, focus);
}

void CVRNLabelView::ShowProperties(CObjBase* obj, BOOL focus) {
    if (focus && m_hWnd) SetFocus();
    // A cleared selection reaches the pane as well: it empties its text.
    if (IAppFrame* frame = Frame()) frame->ShowPropertiesFor(obj, FALSE, FALSE);
    UpdateStatusBar();
}

void CVRNLabelView::RefitSelectedTexts() {
    CDC* dc = GetMeasureDC();
    if (!dc || !m_selection) return;
    int pos = 0;
    for (CObjBase* o = m_selection->GetFirstAt(pos); o; o = m_selection->GetNextAt(pos))
        if (auto* text = dynamic_cast<CObjText*>(o)) text->RefitAutoSize(dc);
}

// ---- mouse
// -----------------------------------------------------------------------------------------------

CObjBase* CVRNLabelView::HitObjectAt(POINT clientPoint) {
    CDMObjSet* set = GetObjSet();
    if (!set) return nullptr;
    CPreparedDC dc(this, nullptr);
    // The same prepared DC serves the conversion and the clicker, so the point and the object
    // shapes are measured with one mapping.
    const CPoint logical = DeviceToLogical(clientPoint, dc.get());
    COMUISelClicker clicker(dc.get(), m_zoomPercent, m_labelNo - 1);
    return clicker.FindObjectAt(set, logical);
}

void CVRNLabelView::OnLButtonDown(UINT flags, CPoint pt) {
    // Pending repaints are finished first, so the tool starts on an up-to-date picture.
    UpdateWindow();
    // The press is the tool's: passed on to the default handling, it would
    // come back to the captured view a second time through the parent.
    if (::GetCapture() != m_hWnd) SetCapture();
    if (IMouseTool* tool = Tool()) {
        POINT p = pt;
        tool->OnLButtonDown(this, flags, p);
        // A pane switched now would end the transform mode the press began.
        if (!InTransformMode())
            UpdatePropertyPane(GetFirstSelectedObj(), TRUE);
        else
            SetFocus();
    } else {
        ClearSelection();
    }
    UpdateStatusBar();
}

void CVRNLabelView::OnLButtonUp(UINT flags, CPoint pt) {
    if (::GetCapture() == m_hWnd && ::GetFocus() != m_hWnd) SetFocus();
    if (IMouseTool* tool = Tool()) {
        POINT p = pt;
        tool->OnLButtonUp(this, flags, p);
    }
    // The capture is released only after the tool has dealt with the release of the button, so the
    // tool still owns the mouse while it finishes.
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    UpdateStatusBar();
}

void CVRNLabelView::OnMouseMove(UINT flags, CPoint pt) {
    RECT client;
    GetClientRect(&client);
    // Keeps the point on the last visible pixel: a client width of 800 allows 0 to 799. The inner
    // max keeps the upper bound from falling below the lower one in an empty window, which
    // std::clamp does not allow.
    POINT clamped{std::clamp<LONG>(pt.x, client.left, std::max(client.left, client.right - 1)),
                  std::clamp<LONG>(pt.y, client.top, std::max(client.top, client.bottom - 1))};
    if (::GetCapture() == m_hWnd && ::GetFocus() != m_hWnd) SetFocus();
    const bool focused = ::GetFocus() == m_hWnd;
    IMouseTool* tool = Tool();
    POINT p = clamped;
    if (focused && tool) tool->OnMouseMoveBefore(this, flags, p);
    // Scrolling gets the unclamped point, since only that shows that the mouse has left the
    // window. The point is then set again from the clamped one for each call, as a tool can change
    // what it is given.
    AutoScroll(flags, pt);
    p = clamped;
    if (focused && tool) {
        tool->OnMouseMove(this, flags, p);
        p = clamped;
        tool->OnMouseMoveAfter(this, flags, p);
    }
    if (m_outline) {
        // The conversion comes after the scrolling, so the position shown belongs to the part now
        // visible.
        const CPoint logical = DeviceToLogical(clamped);
        const int b = GetBleed();
        if (IAppFrame* frame = Frame()) frame->ShowPosition(POINT{logical.x - b, logical.y - b});
    }
}

void CVRNLabelView::OnRButtonDown(UINT flags, CPoint pt) {
    IMouseTool* tool = Tool();
    // A right press during a drag drops it; otherwise a held capture ignores it.
    const bool toTool = tool && (tool->IsDragging() || InTransformMode());
    if (::GetCapture() == m_hWnd && !toTool) return;
    if (toTool) {
        POINT p = pt;
        tool->OnRButtonDown(this, flags, p);
        return;
    }
    ShowContextMenu(pt);
}

void CVRNLabelView::OnRButtonUp(UINT flags, CPoint pt) {
    if (IMouseTool* tool = Tool()) {
        POINT p = pt;
        tool->OnRButtonUp(this, flags, p);
    }
}

void CVRNLabelView::ShowContextMenu(POINT clientPoint) {
    // With nothing selected, a left click is played at the same spot so that the tool can select
    // the object there. SendMessage returns after the click is handled, so the selection read
    // below already reflects it.
    if (GetSelectedCount() == 0) {
        const LPARAM at =
            MAKELPARAM(static_cast<WORD>(clientPoint.x), static_cast<WORD>(clientPoint.y));
        SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessage(WM_LBUTTONUP, 0, at);
    }
    // Empty space has the plain menu, which also saves the label as a
    // template; a selection the object menu, which offers to unlock a
    // selected object in place and, as every object's menu, no template.
    const bool selection = GetSelectedCount() > 0;
    CMenu menu;
    CMenu* popup = menu.LoadMenu(selection ? IDM_SELECTION_POPUP : IDM_OBJECT_POPUP)
                       ? menu.GetSubMenu(0)
                       : nullptr;
    if (!popup) {
        if (selection)
            AfxMessageBox("オブジェクトのコンテキストメニューが作成できませんでした", MB_OK);
        return;
    }
    if (!m_layoutPaneMode) {
        // The properties item and the separator before it.
        for (int i = popup->GetMenuItemCount() - 1; i >= 0; --i) {
            if (popup->GetMenuItemID(i) != ID_PROPERTIES) continue;
            ::DeleteMenu(popup->GetSafeHmenu(), static_cast<UINT>(i), MF_BYPOSITION);
            if (i > 0 && popup->GetMenuItemID(i - 1) == 0)
                ::DeleteMenu(popup->GetSafeHmenu(), static_cast<UINT>(i - 1), MF_BYPOSITION);
        }
    }
    POINT screen = clientPoint;
    ClientToScreen(&screen);
    CWnd* owner = this;
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, owner);
}

void CVRNLabelView::OnLButtonDblClk(UINT, CPoint pt) {
    CObjBase* hit = HitObjectAt(pt);
    if (!hit) return;
    // A locked object is refused by SelectObj, which keeps the present selection, and its
    // properties are not opened either.
    SelectObj(hit, FALSE);
    if (!hit->IsLocked())
        if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_COMMAND, ID_PROPERTIES);
}

BOOL CVRNLabelView::OnMouseWheel(UINT flags, short delta, CPoint pt) {
    // The tool has the first say only while the view has the focus; if it does not use the wheel,
    // the base class handles it.
    if (::GetFocus() == m_hWnd)
        if (IMouseTool* tool = Tool(); tool && tool->OnMouseWheel(this, flags, delta, pt.x, pt.y))
            return TRUE;
    return CVRNScrollView::OnMouseWheel(flags, delta, pt);
}

BOOL CVRNLabelView::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
    if (hitTest == HTCLIENT)
        if (IMouseTool* tool = Tool(); tool && tool->OnSetCursor(this, 1, message)) return TRUE;
    return CVRNScrollView::OnSetCursor(wnd, hitTest, message);
}

void CVRNLabelView::OnKillFocus(CWnd* next) {
    // A transform cannot outlive the focus, so anything that moves the focus away during a drag
    // ends it.
    EndTransformMode();
    CVRNScrollView::OnKillFocus(next);
}

BOOL CVRNLabelView::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    return CVRNScrollView::OnWndMsg(message, wParam, lParam, result);
}
