// Keyboard editing in the label view: arrow keys move the selection (a run
// of presses, auto-repeat included, is one undo step closed on the key's
// release), Tab cycles the selection, the paging keys scroll, and the
// browser Back and Forward keys undo and redo.
#include <cstdlib>
#include <memory>

#include "APP/views/VRNLabelView.h"
#include "document/undo/VRNCmdPacket.h"
#include "objects/model/ObjParaBase.h"
#include "objects/model/ObjSet.h"
#include "platform/ui/WinApi.h"

namespace {

constexpr UINT kBrowserBack = 166;
constexpr UINT kBrowserForward = 167;
constexpr UINT kRepeatFlag = 0x4000; // the key was down before this message

// The undo packet made at the first accepted press and the redo packet written at key release both
// take their header from here, so the two halves of a step are labelled alike.
CmdPacketHeader MoveHeader(int label) {
    return CmdPacketHeader{1, PACKET_LABEL, 0, OPERATION_MOVE, label};
}

} // namespace

void CVRNLabelView::OnKeyDownHook(UINT key, UINT, UINT flags) {
    // A modifier pressed alone must not end transform mode; its state is read through GetKeyState
    // when the next key arrives.
    if (key == VK_SHIFT || key == VK_CONTROL) return;
    // Escape is used up here only if it cancelled a drag. Otherwise it goes on and ends transform
    // mode like other keys.
    if (key == VK_ESCAPE && CancelToolDrag()) return;
    EndTransformMode();
    const bool ctrl = ::GetKeyState(VK_CONTROL) < 0;
    // Distance in pixels: 1 for a first press, 5 for each auto-repeat, so a tap nudges finely and
    // a held key runs faster. Ctrl overrides both with 50.
    const int step = ctrl ? 50 : (flags & kRepeatFlag) ? 5 : 1;
    auto move = [&](int dx, int dy, UINT scrollBar, UINT scrollCode) {
        // With no current object there is nothing to move, so the arrow scrolls by one line
        // instead.
        if (m_currentId == 0) {
            if (scrollBar == SB_HORZ)
                OnHScroll(scrollCode, 0, nullptr);
            else
                OnVScroll(scrollCode, 0, nullptr);
            UpdateStatusBar();
            return;
        }
        MoveByKey(dx, dy);
    };
    switch (key) {
    case VK_TAB:
        SelectNextObject(::GetKeyState(VK_SHIFT) < 0);
        break;
    case VK_PRIOR:
        OnVScroll(SB_PAGEUP, 0, nullptr);
        break;
    case VK_NEXT:
        OnVScroll(SB_PAGEDOWN, 0, nullptr);
        break;
    case VK_END:
        OnVScroll(SB_BOTTOM, 0, nullptr);
        // SB_BOTTOM and SB_TOP have the same values as SB_RIGHT and SB_LEFT, so they serve the
        // horizontal bar too.
        OnHScroll(SB_BOTTOM, 0, nullptr);
        break;
    case VK_HOME:
        OnVScroll(SB_TOP, 0, nullptr);
        OnHScroll(SB_TOP, 0, nullptr);
        break;
    case VK_LEFT:
        move(-step, 0, SB_HORZ, SB_LINEUP);
        return;
    case VK_UP:
        move(0, -step, SB_VERT, SB_LINEUP);
        return;
    case VK_RIGHT:
        move(step, 0, SB_HORZ, SB_LINEDOWN);
        return;
    case VK_DOWN:
        move(0, step, SB_VERT, SB_LINEDOWN);
        return;
    case kBrowserBack:
        // Posted, not sent: the command runs from the message loop after this handler has
        // returned.
        if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_COMMAND, ID_EDIT_UNDO);
        break;
    case kBrowserForward:
        if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_COMMAND, ID_EDIT_REDO);
        break;
    default:
        break;
    }
    UpdateStatusBar();
}

// Closes the step that MoveByKey opened. The key is not looked at, so any release ends the run,
// and a null m_pendingMove means no arrow move is open.
void CVRNLabelView::OnKeyUpHook(UINT, UINT, UINT) {
    if (!m_pendingMove) return;
    CVRNDoc* doc = GetDoc();
    if (!doc) {
        m_pendingMove.reset();
        return;
    }
    CVRNCmdPacket packet(doc, MoveHeader(m_labelNo));
    m_pendingMove->StoreRedo(packet);
    // The redo state must be stored before this, because the move hands the operation to the stack
    // and leaves m_pendingMove null, ready for the next run.
    doc->GetCmdStack().Push(std::move(m_pendingMove));
    doc->SetModifiedFlag();
}

// Converts the pixel distance to logical units, tests the shifted outline, and only then opens the
// undo step and moves the objects. A refused move therefore changes nothing and opens no step.
void CVRNLabelView::MoveByKey(int dxPixels, int dyPixels) {
    CVRNDoc* doc = GetDoc();
    CDMObjSet* set = GetObjSet();
    if (!doc || !set || !HasUnlockedSelection()) {
        UpdateStatusBar();
        return;
    }
    CSize delta;
    {
        CPreparedDC dc(this, nullptr);
        SIZE d{dxPixels, dyPixels};
        // Depends on the mapping of the prepared DC. Without a DC the pixel values are used
        // unconverted.
        if (dc.get()) dc->DPtoLP(&d);
        delta = CSize(d.cx, d.cy);
    }
    CObjBase* first = GetFirstSelectedObj();
    if (first && first->GetType() == OBJ_TEXTCIR) {
        std::unique_ptr<CObjParaBase> para = first->CreatePara();
        if (!para) return;
        para->Offset(POINT{delta.cx, delta.cy});
        if (!CheckPlaceablePara(para.get(), TRUE)) return;
    } else {
        CRect united;
        bool any = false;
        int pos = 0;
        for (CObjBase* o = m_selection->GetFirstAt(pos); o; o = m_selection->GetNextAt(pos)) {
            // Locked objects stay where they are, so they must not count in the tested area;
            // MoveSelection skips them too.
            if (o->IsLocked()) continue;
            CRect b;
            o->GetBounds(&b);
            b.OffsetRect(delta.cx, delta.cy);
            if (any)
                united.UnionRect(&united, &b);
            else
                united = b;
            any = true;
        }
        united.NormalizeRect();
        if (!CheckPlaceableRect(united, TRUE)) return;
    }
    // The undo state has to be taken before the objects move, and only once per run. Presses of 1,
    // 5 and 5 pixels share the state from before the first, so one undo takes back all 11.
    if (!m_pendingMove) {
        auto op = std::make_unique<CVRNCmdOperation>(doc);
        CVRNCmdPacket packet(doc, MoveHeader(m_labelNo));
        op->StoreUndo(packet);
        m_pendingMove = std::move(op);
    }
    MoveSelection(delta.cx, delta.cy);
    UpdateWindow();
    doc->UpdateViews(Sender(), HINT_AFTER_CHANGE + m_labelNo);
    UpdateStatusBar();
}

void CVRNLabelView::MoveSelection(int dx, int dy) {
    CDMObjSet* set = GetObjSet();
    if (!set || !m_selection) return;
    // Called before the offset so that the old place is repainted, and again after the rebuild for
    // the new one.
    InvalidateSelectionGroup(TRUE);
    int pos = 0;
    for (CObjBase* o = m_selection->GetFirstAt(pos); o; o = m_selection->GetNextAt(pos)) {
        if (o->IsLocked()) continue;
        // Objects found in the label's set are moved through the set; a selected object that is
        // not in it is moved directly.
        if (set->IndexOf(o) >= 0)
            set->OffsetObjects(POINT{dx, dy}, o);
        else
            o->OffsetBy(POINT{dx, dy});
    }
    RebuildSelectionGroup(TRUE);
    InvalidateSelectionGroup(FALSE);
}

// Walks from the current object to the nearest unlocked one, and does nothing without a current
// object. Reaching the start again ends the loop, so a label with only locked objects cannot spin
// forever.
void CVRNLabelView::SelectNextObject(BOOL previous) {
    CDMObjSet* set = GetObjSet();
    if (!set) return;
    CObjBase* start = m_currentId ? set->FindById(m_currentId) : nullptr;
    if (!start) return;
    CObjBase* obj = start;
    for (;;) {
        CObjBase* next = previous ? set->GetPrevObj(obj) : set->GetNextObj(obj);
        if (!next) return;
        obj = next;
        if (!obj->IsLocked() || obj == start) break;
    }
    if (obj->IsLocked()) return;
    SelectObjById(obj->GetId(), FALSE);
    UpdatePropertyPane(GetFirstSelectedObj(), TRUE);
}
