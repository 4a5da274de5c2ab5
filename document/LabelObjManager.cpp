/*
 * Keeps a free layout's label outlines in a fixed array of owning slots, together with one
 * selected index and the mouse anchor. Adding, copying and loading all go through Place, which
 * fills the first free slot and selects it, so gaps left by deletion are reused. The editing
 * methods work on the selected outline and leave the outlines alone when there is none. Dragging
 * depends on order: the anchor is set, PickAt chooses the label, and MoveSelected or
 * ResizeSelected applies the distance from the anchor, with handles where the last Draw put them.
 */
#include "document/LabelObjManager.h"

#include <algorithm>
#include <tuple>

#include "platform/archive/Archive.h"
#include "platform/gdi/DC.h"

IMPLEMENT_DYNCREATE(CLabelObjManager, CObject)

CLabelObjManager::CLabelObjManager() = default;
CLabelObjManager::~CLabelObjManager() = default;

// The stream holds a count, then a kind and the outline's own data for each filled slot. Slot
// numbers are not stored, so labels in slots 0 and 2 come back in 0 and 1.
void CLabelObjManager::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<WORD>(GetCount());
        for (const auto& slot : m_slots) {
            if (!slot) continue;
            ar << static_cast<WORD>(slot->GetKind());
            slot->Serialize(ar);
        }
        return;
    }
    DeleteAll();
    WORD count;
    ar >> count;
    // A larger count could not be placed, so the archive is rejected before any label is read.
    if (count > kSlots) AfxThrowArchiveException(CArchiveException::badFormat);
    for (int i = 0; i < count; ++i) {
        WORD kind;
        ar >> kind;
        CLabelObj* outline = CLabelObj::IsValidKind(kind) ? AddLabel(kind) : nullptr;
        if (!outline) AfxThrowArchiveException(CArchiveException::badFormat);
        outline->Serialize(ar);
    }
    // Each added label became the selection, so the first is chosen again; for an empty archive
    // this leaves none selected.
    SetSelection(0);
}

// The source must be a different manager, since the labels here are deleted first. Gaps close up,
// and the last label copied ends up selected.
void CLabelObjManager::CopyFrom(const CLabelObjManager& other) {
    DeleteAll();
    for (const auto& slot : other.m_slots)
        if (slot) CopyLabel(*slot);
}

int CLabelObjManager::GetCount() const {
    return static_cast<int>(
        std::count_if(m_slots.begin(), m_slots.end(), [](const auto& s) { return s != nullptr; }));
}

// A negative index stands for the selected label, which is how the editing methods fetch it; the
// result is null when nothing is selected.
CLabelObj* CLabelObjManager::GetSlot(int i) const {
    if (i < 0) return m_selected >= 0 ? m_slots[m_selected].get() : nullptr;
    return i < kSlots ? m_slots[i].get() : nullptr;
}

// An index that is out of range or names an empty slot clears the selection instead of keeping the
// old one.
BOOL CLabelObjManager::SetSelection(int i) {
    m_selected = -1;
    if (i < 0 || i >= kSlots || !m_slots[i]) return FALSE;
    m_selected = i;
    return TRUE;
}

void CLabelObjManager::DeleteAll() {
    for (auto& slot : m_slots)
        slot.reset();
    m_selected = -1;
}

// The selection passes to the lowest filled slot: with labels in 0, 1 and 3, deleting 1 selects 0.
// The other labels keep their slot numbers.
void CLabelObjManager::DeleteSelected() {
    if (m_selected >= 0) m_slots[m_selected].reset();
    m_selected = -1;
    for (int i = 0; i < kSlots; ++i)
        if (m_slots[i]) {
            m_selected = i;
            break;
        }
}

// Also selects the slot it finds, while that is still empty, so the caller has to fill it straight
// away. When all slots are taken the selection stays as it was.
int CLabelObjManager::FindFreeSlot() {
    for (int i = 0; i < kSlots; ++i)
        if (!m_slots[i]) {
            m_selected = i;
            return i;
        }
    return -1;
}

CLabelObj* CLabelObjManager::Place(std::unique_ptr<CLabelObj> outline) {
    // Tested before a slot is sought, so a failed creation does not disturb the selection.
    if (!outline) return nullptr;
    const int slot = FindFreeSlot();
    if (slot < 0) return nullptr;
    m_slots[slot] = std::move(outline);
    return m_slots[slot].get();
}

CLabelObj* CLabelObjManager::AddLabel(int kind) {
    return Place(CLabelObj::Create(kind));
}

CLabelObj* CLabelObjManager::AddCd(int l, int t, int r, int b, int hole, int bleed) {
    return Place(std::make_unique<CLabelObjCd>(CRect(l, t, r, b), hole, bleed));
}
CLabelObj* CLabelObjManager::AddRect(int l, int t, int r, int b, int bleed) {
    return Place(std::make_unique<CLabelObjRect>(CRect(l, t, r, b), bleed));
}
CLabelObj* CLabelObjManager::AddRoundRect(int l, int t, int r, int b, int corner, int bleed) {
    return Place(std::make_unique<CLabelObjRoundRect>(CRect(l, t, r, b), corner, bleed));
}
CLabelObj* CLabelObjManager::AddEllipse(int l, int t, int r, int b, int bleed) {
    return Place(std::make_unique<CLabelObjEllipse>(CRect(l, t, r, b), bleed));
}
CLabelObj* CLabelObjManager::AddCdRect(int l, int t, int r, int b, int hole, int bleed) {
    return Place(std::make_unique<CLabelObjCdRect>(CRect(l, t, r, b), hole, bleed));
}
CLabelObj* CLabelObjManager::AddCdRoundRect(int l, int t, int r, int b, int hole, int corner,
                                            int bleed) {
    return Place(std::make_unique<CLabelObjCdRoundRect>(CRect(l, t, r, b), hole, corner, bleed));
}
CLabelObj* CLabelObjManager::AddCdCask(int l, int t, int r, int b, int hole, int bleed) {
    return Place(std::make_unique<CLabelObjCdCask>(CRect(l, t, r, b), hole, bleed));
}
CLabelObj* CLabelObjManager::AddCdEight(int l, int t, int r, int b, int hole, int bleed) {
    return Place(std::make_unique<CLabelObjCdEight>(CRect(l, t, r, b), hole, bleed));
}

CLabelObj* CLabelObjManager::CopyLabel(const CLabelObj& source) {
    return Place(CLabelObj::Create(source.GetKind(), &source));
}

CRect CLabelObjManager::GetLabelRect(int i, BOOL withBleed) const {
    if (i < 0 || i >= kSlots || !m_slots[i]) return CRect();
    return withBleed ? m_slots[i]->GetBleedRect() : m_slots[i]->GetRect();
}

// Searches from the last slot down, so the higher slot wins where labels overlap. The bleed counts
// as part of the label here, unlike in PickAt.
int CLabelObjManager::HitTest(int x, int y) const {
    for (int i = kSlots - 1; i >= 0; --i)
        if (m_slots[i] && m_slots[i]->GetBleedRect().PtInRect(CPoint(x, y))) return i;
    return -1;
}

// The selected label is asked first and keeps the selection even where another overlaps it. Its
// handles count too, because they sit on the bleed frame and can lie outside the label's
// rectangle. A miss clears the selection.
BOOL CLabelObjManager::PickAt() {
    if (CLabelObj* sel = GetSlot(-1)) {
        if (sel->GetRect().PtInRect(m_anchor)) return TRUE;
        if (m_noHandles != 1 && m_frameDraw.IsOnHandle(m_anchor)) return TRUE;
    }
    m_selected = -1;
    for (int i = kSlots - 1; i >= 0; --i)
        if (m_slots[i] && m_slots[i]->GetRect().PtInRect(m_anchor)) {
            m_selected = i;
            return TRUE;
        }
    return FALSE;
}

FrameCursor CLabelObjManager::UpdateCursor(POINT pt) const {
    return GetSlot(-1) ? m_frameDraw.CursorAt(pt) : FrameCursor::None;
}

BOOL CLabelObjManager::AnchorOnHandle() const {
    return GetSlot(-1) && m_noHandles != 1 && m_frameDraw.IsOnHandle(m_anchor);
}

BOOL CLabelObjManager::AnchorInFrame() const {
    return m_frameDraw.FrameContains(m_anchor);
}

void CLabelObjManager::MoveSelected(int x, int y) {
    if (CLabelObj* sel = GetSlot(-1)) {
        sel->Rect().OffsetRect(x - m_anchor.x, y - m_anchor.y);
        sel->Rect().NormalizeRect();
    }
    // The anchor follows the mouse, so the next call adds only the new distance: from (10, 10) to
    // (15, 12) shifts by 5 and 2.
    m_anchor = CPoint(x, y);
}

// The handle is looked up again from the anchor on each call, so a drag needs a Draw between steps
// to bring the handles to the new anchor.
void CLabelObjManager::ResizeSelected(int x, int y) {
    CLabelObj* sel = GetSlot(-1);
    if (!sel) return;
    CRect& r = sel->Rect();
    const int handle =
        m_noHandles == 1 ? CLabelFrameDraw::kNoHandle : m_frameDraw.HandleAt(m_anchor);
    const int dx = x - m_anchor.x, dy = y - m_anchor.y;
    // Moves one edge; landing on the opposite edge it goes one unit on, so
    // that the label never collapses.
    auto move = [](LONG& edge, LONG opposite, int delta) {
        edge += delta;
        // With left 100, right 150 and a delta of 50 the edge would land on 150 and goes to 151
        // instead.
        if (edge == opposite) edge += delta > 0 ? 1 : -1;
    };
    bool movedX = false, movedY = false;
    const bool left = handle == 0 || handle == 6 || handle == 7;
    const bool right = handle == 2 || handle == 3 || handle == 4;
    const bool top = handle == 0 || handle == 1 || handle == 2;
    const bool bottom = handle == 4 || handle == 5 || handle == 6;
    if (left) move(r.left, r.right, dx), movedX = true;
    if (right) move(r.right, r.left, dx), movedX = true;
    if (top) move(r.top, r.bottom, dy), movedY = true;
    if (bottom) move(r.bottom, r.top, dy), movedY = true;
    // Only an axis that moved takes the new position. Dragging the top-middle handle sideways thus
    // leaves the anchor in that handle's column.
    if (movedX) m_anchor.x = x;
    if (movedY) m_anchor.y = y;
    // An edge dragged past its opposite leaves the rectangle reversed, and this puts the edges
    // back in order.
    r.NormalizeRect();
}

void CLabelObjManager::SetLabelLeft(int x) {
    if (CLabelObj* sel = GetSlot(-1)) {
        sel->Rect().MoveToXY(x, sel->GetRect().top);
        sel->Rect().NormalizeRect();
    }
}

void CLabelObjManager::SetLabelTop(int y) {
    if (CLabelObj* sel = GetSlot(-1)) {
        sel->Rect().MoveToXY(sel->GetRect().left, y);
        sel->Rect().NormalizeRect();
    }
}

// The left edge stays in place unless the width is negative: left 100 with -30 gives 70 to 100
// after normalizing.
void CLabelObjManager::SetLabelWidth(int w) {
    if (CLabelObj* sel = GetSlot(-1)) {
        sel->Rect().right = sel->GetRect().left + w;
        sel->Rect().NormalizeRect();
    }
}

void CLabelObjManager::SetLabelHeight(int h) {
    if (CLabelObj* sel = GetSlot(-1)) {
        sel->Rect().bottom = sel->GetRect().top + h;
        sel->Rect().NormalizeRect();
    }
}

void CLabelObjManager::SetHole(int d) {
    if (CLabelObj* sel = GetSlot(-1); sel && sel->IsCdKind()) sel->SetHole(d);
}

void CLabelObjManager::SetCorner(int r) {
    if (CLabelObj* sel = GetSlot(-1); sel && sel->HasCorner()) sel->SetCorner(r);
}

void CLabelObjManager::SetBleed(int b) {
    if (CLabelObj* sel = GetSlot(-1)) sel->SetBleed(b);
}

// The selected outline is drawn last so that its fill and handles lie above the others. SetFrame
// also stores the frame that picking and resizing test against.
void CLabelObjManager::Draw(CDC* dc, CBrush* brush) {
    if (!dc) return;
    for (int i = 0; i < kSlots; ++i)
        if (m_slots[i] && i != m_selected) m_draw.DrawOutline(dc, m_slots[i].get(), nullptr);
    CLabelObj* sel = GetSlot(-1);
    if (!sel) return;
    CBrush hatch(HS_DIAGCROSS, RGB(0, 255, 255));
    // Transparent mode lets whatever lies beneath show between the hatch lines.
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    m_draw.DrawOutline(dc, sel, brush ? brush : &hatch);
    dc->SetBkMode(oldMode);
    if (m_noHandles != 1) {
        const CRect b = sel->GetBleedRect();
        m_frameDraw.SetFrame(dc, b.left, b.top, b.right, b.bottom);
    }
}

void CLabelObjManager::RotateAll(int angle, int paperWidth, int paperHeight) {
    for (auto& slot : m_slots)
        if (slot) slot->Rotate(angle, paperWidth, paperHeight);
    Sort();
    // Sorting gives the slots new contents, so the old index could name another label.
    m_selected = -1;
}

// Orders labels by top, then left, and moves empty slots to the end. A label at top 10, left 200
// comes before one at top 50, left 0; equal rectangles keep their order. The selection is not
// adjusted, which is left to the caller.
void CLabelObjManager::Sort() {
    auto key = [](const std::unique_ptr<CLabelObj>& s) {
        CRect r = s->GetRect();
        r.NormalizeRect();
        return std::make_tuple(r.top, r.left, r.right, r.bottom);
    };
    std::stable_sort(m_slots.begin(), m_slots.end(), [&](const auto& a, const auto& b) {
        // Empty slots compare as equal to each other and after filled ones, which keeps the
        // ordering valid and stops key from reading a null pointer.
        if (!a || !b) return a && !b;
        return key(a) < key(b);
    });
}
