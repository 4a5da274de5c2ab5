/*
 * Keeps the paper, the form data and two alternative layouts together and sends label operations
 * to the layout that the form's kind selects. IsGrid is asked anew on each call, so changing the
 * kind switches at once to the other manager and whatever it holds. A load resets, reads paper,
 * form and layout in that order, then gives the grid its paper size and checks the label sizes.
 * Dragging works from the anchor that PickAt left.
 */
#include "document/papers/LabelFormManager.h"

#include <algorithm>
#include <cstdint>

#include "platform/archive/Archive.h"
#include "platform/archive/Exception.h"

IMPLEMENT_DYNCREATE(CLabelFormManager, CObject)

CLabelFormManager::CLabelFormManager() = default;
CLabelFormManager::~CLabelFormManager() = default;

void CLabelFormManager::Reset() {
    m_formInfo.Reset();
    m_paperInfo.Reset();
    m_gridManager.Reset();
    m_freeManager.ClearSelection();
    m_rotation = 0;
}

void CLabelFormManager::Serialize(CArchive& ar) {
    if (ar.IsLoading()) Reset();
    const UINT schema = ar.GetObjectSchema();
    m_paperInfo.Serialize(ar);
    // Set again so that the form record finds the file's version whatever the paper record did to
    // it.
    ar.SetObjectSchema(schema);
    m_formInfo.Serialize(ar);
    // The layout kind comes from the form record, so that record must be read before the layout.
    // Only the active layout is stored.
    if (IsGrid())
        m_gridManager.Serialize(ar);
    else
        m_freeManager.Serialize(ar);
    if (ar.IsLoading()) {
        SyncGridPaperSize();
        RefuseOversizeLabels();
    }
}

// On a sheet of 2100 by 2970 the limit is 5940 for width, height and bleed. For a grid one cell is
// checked, or none when it has no cells.
void CLabelFormManager::RefuseOversizeLabels() const {
    // A label may stand partly off its sheet, and may even outgrow a sheet
    // made smaller under it, but no label or bleed is twice the sheet: only
    // damage writes one, and printing it would ask for a picture metres wide.
    const int64_t side = 2 * int64_t{std::max(m_paperInfo.GetWidth(), m_paperInfo.GetHeight())};
    // A grid's cells share one outline; a free layout's slots may have gaps.
    const int places = IsGrid() ? std::min(GetLabelCount(), 1) : CLabelObjManager::kSlots;
    for (int i = 0; i < places; ++i) {
        CRect label = GetLabelRect(i, FALSE), bled = GetLabelRect(i, TRUE);
        label.NormalizeRect();
        bled.NormalizeRect();
        // A label 500 wide that measures 560 with bleed has (560 - 500) / 2 = 30 on each side; a
        // bled outline narrower than the label counts as 0.
        const int64_t bleed = std::max<int64_t>(bled.Width() - label.Width(), 0) / 2;
        if (label.Width() > side || label.Height() > side || bleed > side)
            AfxThrowArchiveException(CArchiveException::badFormat);
    }
}

void CLabelFormManager::CopyFrom(const CLabelFormManager& other) {
    m_paperInfo.CopyFrom(other.m_paperInfo);
    m_formInfo.CopyFrom(other.m_formInfo);
    m_gridManager.CopyFrom(other.m_gridManager);
    m_freeManager.CopyFrom(other.m_freeManager);
}

void CLabelFormManager::Draw(CDC* dc, int side, CBrush* brush) {
    if (IsGrid())
        m_gridManager.Draw(dc, side, brush);
    else
        m_freeManager.Draw(dc, brush);
}

int CLabelFormManager::GetLabelCount() const {
    return IsGrid() ? m_gridManager.GetCellCount() : m_freeManager.GetCount();
}

CRect CLabelFormManager::GetLabelRect(int i, BOOL withBleed) const {
    return IsGrid() ? m_gridManager.GetLabelRect(i, withBleed)
                    : m_freeManager.GetLabelRect(i, withBleed);
}

CLabelObj* CLabelFormManager::GetLabelShape() const {
    return IsGrid() ? m_gridManager.GetOutline() : m_freeManager.GetSlot(-1);
}

// The caller owns the copy. A grid uses i only to place the copy, not to choose its source; a free
// layout gives null for a negative i, although GetSlot is called with -1 elsewhere.
std::unique_ptr<CLabelObj> CLabelFormManager::CloneLabelShape(int i) const {
    const CLabelObj* source = IsGrid() ? m_gridManager.GetOutline() : m_freeManager.GetSlot(i);
    if (!source || (!IsGrid() && i < 0)) return nullptr;
    std::unique_ptr<CLabelObj> copy = CLabelObj::Create(source->GetKind(), source);
    if (!copy) AfxThrowMemoryException();
    if (IsGrid()) copy->SetRect(m_gridManager.GetLabelRect(i, FALSE));
    return copy;
}

// The anchor is set before the test and stays set on a miss; DragTo later decides from it what to
// move.
BOOL CLabelFormManager::PickAt(POINT pt) {
    if (IsGrid()) {
        m_gridManager.SetAnchor(pt);
        return m_gridManager.GetFrame().PtInRect(pt);
    }
    m_freeManager.SetAnchor(pt);
    return m_freeManager.PickAt();
}

int CLabelFormManager::HitTest(BOOL includeBack, int x, int y) const {
    return IsGrid() ? m_gridManager.HitTest(includeBack, x, y) : m_freeManager.HitTest(x, y);
}

FrameCursor CLabelFormManager::UpdateCursor(POINT pt) const {
    return IsGrid() ? FrameCursor::None : m_freeManager.UpdateCursor(pt);
}

BOOL CLabelFormManager::DragTo(POINT pt) {
    if (IsGrid()) {
        m_gridManager.GetFrame();
        if (!m_gridManager.AnchorInFrame()) return FALSE;
        m_gridManager.MoveTo(pt.x, pt.y);
        return TRUE;
    }
    // Handles are tried before the frame, so a press on one resizes the label rather than moving
    // it.
    if (m_freeManager.AnchorOnHandle()) {
        m_freeManager.ResizeSelected(pt.x, pt.y);
        return TRUE;
    }
    if (m_freeManager.GetSlot(-1) && m_freeManager.AnchorInFrame()) {
        m_freeManager.MoveSelected(pt.x, pt.y);
        return TRUE;
    }
    return FALSE;
}

void CLabelFormManager::SetRotation(int angle) {
    m_rotation = angle;
    // The sizes are read before the orientation flips, so the layout turns within the sheet as it
    // was; the grid gets the new size last. Turns of 90 and 270 flip the orientation, 180 does
    // not.
    const int W = m_paperInfo.GetWidth(), H = m_paperInfo.GetHeight();
    if (IsGrid())
        m_gridManager.Rotate(angle, W, H);
    else
        m_freeManager.RotateAll(angle, W, H);
    if (angle == 90 || angle == 270)
        m_paperInfo.SetOrientation(m_paperInfo.GetOrientation() ? 0 : 1);
    SyncGridPaperSize();
}

void CLabelFormManager::SyncGridPaperSize() {
    if (IsGrid()) m_gridManager.SetPaperSize(m_paperInfo.GetWidth(), m_paperInfo.GetHeight());
}

// Only a grid renumbers its labels between front and back; free labels keep their index.
int CLabelFormManager::ToFrontIndex(int i) const {
    return IsGrid() ? m_gridManager.ToFrontIndex(i) : i;
}

int CLabelFormManager::ToBackIndex(int i) const {
    return IsGrid() ? m_gridManager.ToBackIndex(i) : i;
}

void CLabelFormManager::SelectLabel(int i) {
    if (IsGrid())
        m_gridManager.SetSelected(i);
    else
        m_freeManager.SetSelection(i);
}
