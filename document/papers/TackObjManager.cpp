/*
 * Derives each cell of a label sheet from one outline, the top-left label, plus the column and row
 * steps. GetLabelRect computes a front cell and mirrors it for the back, and hit tests and
 * rotation build on it; Draw steps through the cells itself by moving the shared outline. Changing
 * the outline therefore moves or resizes the whole grid. SetPaperSize has to come before any use
 * of back cells, because mirroring needs the paper width.
 */
#include "document/papers/TackObjManager.h"

#include <algorithm>

#include "platform/gdi/DC.h"

IMPLEMENT_DYNCREATE(CTackObjManager, CObject)

namespace {
// Cells drawn further right or down than this stack up instead of leaving
// the coordinate range of the devices.
constexpr int kDrawLimit = 30000;
} // namespace

CTackObjManager::CTackObjManager() = default;
CTackObjManager::~CTackObjManager() = default;

void CTackObjManager::Reset() {
    m_anchor = CPoint(0, 0);
    m_frame.SetRectEmpty();
    m_selected = -1;
}

void CTackObjManager::Serialize(CArchive& ar) {
    m_tackInfo.Serialize(ar);
}

void CTackObjManager::CopyFrom(const CTackObjManager& other) {
    m_tackInfo.CopyFrom(other.m_tackInfo);
    m_anchor = other.m_anchor;
    m_frame = other.m_frame;
}

int CTackObjManager::GetCellCount() const {
    if (m_tackInfo.m_columns <= 0 || m_tackInfo.m_rows <= 0) return 0;
    return m_tackInfo.m_columns * m_tackInfo.m_rows;
}

CRect CTackObjManager::GetLabelRect(int i, BOOL withBleed) const {
    const CLabelObj* o = GetOutline();
    const int n = GetCellCount();
    if (!o || i < 0 || i >= 2 * n) return CRect();
    // A back cell is its front cell mirrored, bleed included, so this recurses just once.
    if (i >= n) return MapToBack(GetLabelRect(i - n, withBleed));
    CRect r = o->GetRect();
    const int w = r.Width(), h = r.Height();
    // The step is label size plus gap. With 2 columns, labels of 900 by 500 and gaps of 60, cell 3
    // is column 1, row 1 and moves by 960 and 560. The bleed is added afterwards so that it does
    // not widen the step.
    r.OffsetRect((i % m_tackInfo.m_columns) * (w + m_tackInfo.m_hGap),
                 (i / m_tackInfo.m_columns) * (h + m_tackInfo.m_vGap));
    if (withBleed) r.InflateRect(o->GetBleed(), o->GetBleed());
    return r;
}

int CTackObjManager::HitTest(BOOL includeBack, int x, int y) const {
    const int n = GetCellCount();
    // A true includeBack searches the back cells alone, n to 2n - 1, not both sides. Where cells
    // overlap, the lowest index wins.
    const int first = includeBack ? n : 0;
    for (int i = first; i < first + n; ++i)
        if (GetLabelRect(i, FALSE).PtInRect(CPoint(x, y))) return i;
    return -1;
}

CRect CTackObjManager::MapToBack(const RECT& rect) const {
    CRect r(rect);
    // The new left edge is the paper width minus the old right edge. On a paper 2100 wide, 100 to
    // 1000 shifts by 1000 and becomes 1100 to 2000; mapping again leads back.
    r.OffsetRect(m_paperWidth - r.right - r.left, 0);
    return r;
}

int CTackObjManager::ToFrontIndex(int i) const {
    const int n = GetCellCount();
    if (i >= 0 && i < n) return i;
    if (i >= n && i < 2 * n) return i - n;
    return -1;
}

int CTackObjManager::ToBackIndex(int i) const {
    const int n = GetCellCount();
    if (i >= 0 && i < n) return i + n;
    if (i >= n && i < 2 * n) return i;
    return -1;
}

CRect CTackObjManager::GetFrame() {
    const CLabelObj* o = GetOutline();
    if (!o) {
        m_frame.SetRectEmpty();
        return m_frame;
    }
    const CRect r = o->GetRect();
    const int b = o->GetBleed();
    // There is one gap fewer than there are columns, hence the subtraction. Two labels of 900 with
    // a gap of 60 and a bleed of 30 give 960 * 2 - 60 + 60 = 1920.
    const int w =
        (r.Width() + m_tackInfo.m_hGap) * m_tackInfo.m_columns - m_tackInfo.m_hGap + 2 * b;
    const int h = (r.Height() + m_tackInfo.m_vGap) * m_tackInfo.m_rows - m_tackInfo.m_vGap + 2 * b;
    // AnchorInFrame tests this stored frame, so GetFrame must be called again after the grid
    // changes.
    m_frame = CRect(CPoint(r.left - b, r.top - b), CSize(w, h));
    return m_frame;
}

void CTackObjManager::MoveTo(int x, int y) {
    // The label moves by the distance from the last anchor, and the anchor then follows, so
    // repeated calls during a drag do not add the same distance twice.
    if (CLabelObj* o = GetOutline()) o->Rect().OffsetRect(x - m_anchor.x, y - m_anchor.y);
    m_anchor = CPoint(x, y);
}

void CTackObjManager::Draw(CDC* dc, int side, CBrush* brush) {
    CLabelObj* o = GetOutline();
    if (!dc || !o) return;
    // The shared outline is moved to each cell for drawing, so its own rectangle has to be put
    // back at the end.
    const CRect saved = o->GetRect();
    const int n = GetCellCount();
    const int columns = m_tackInfo.m_columns;
    int s = m_selected;
    // A selected back cell is folded to its front number, as row and column are the same on both
    // sides.
    if (s >= n) s -= n;
    const int selRow = s >= 0 && columns > 0 ? s / columns : -1;
    const int selCol = s >= 0 && columns > 0 ? s % columns : -1;
    const int stepX = saved.Width() + m_tackInfo.m_hGap;
    const int stepY = saved.Height() + m_tackInfo.m_vGap;

    CRect work = saved;
    for (int j = 0; j < m_tackInfo.m_rows; ++j) {
        for (int c = 0; c < columns; ++c) {
            // The selected cell is skipped here and drawn last, so its hatching lies over its
            // neighbours.
            if (j != selRow || c != selCol) {
                o->SetRect(side == 1 ? MapToBack(work) : work);
                m_draw.DrawOutline(dc, o, nullptr);
            }
            if (work.left < kDrawLimit) work.OffsetRect(stepX, 0);
        }
        work = saved;
        // Each row is offset from the saved rectangle, in 64 bits, so the limit is applied before
        // the value is narrowed to int.
        const int64_t down = static_cast<int64_t>(stepY) * (j + 1);
        work.OffsetRect(0, static_cast<int>(std::min<int64_t>(down, kDrawLimit)));
    }
    o->SetRect(saved);

    if (s >= 0) {
        CRect cell = saved;
        cell.OffsetRect(stepX * selCol, stepY * selRow);
        o->SetRect(side == 1 ? MapToBack(cell) : cell);
        CBrush hatch(HS_DIAGCROSS, RGB(0, 255, 255));
        const int oldMode = dc->SetBkMode(TRANSPARENT);
        m_draw.DrawOutline(dc, o, brush ? brush : &hatch);
        dc->SetBkMode(oldMode);
        o->SetRect(saved);
    }
}

void CTackObjManager::Rotate(int angle, int paperWidth, int paperHeight) {
    const int columns = m_tackInfo.m_columns, rows = m_tackInfo.m_rows;
    int cell = 0;
    // Finds the cell that becomes the top-left one after the turn. With 3 columns and 4 rows that
    // is cell 9 for 90 degrees, 11 for 180 and 2 for 270.
    if (angle == 90)
        cell = columns * (rows - 1);
    else if (angle == 180)
        cell = columns * rows - 1;
    else if (angle == 270)
        cell = columns - 1;
    // Must run before the grid itself is rotated, because GetLabelRect still needs the old
    // columns, rows and gaps.
    if (CLabelObj* o = GetOutline(); o && cell >= 0) o->SetRect(GetLabelRect(cell, FALSE));
    m_tackInfo.Rotate(angle, paperWidth, paperHeight);
}

CLabelObj* CTackObjManager::SetOutlineKind(int kind) {
    // Fetched before the kind changes, since GetOutline follows the kind. The new outline takes
    // over position, size and bleed, and keeps its other data.
    CLabelObj* previous = GetOutline();
    CLabelObj* next = m_tackInfo.GetOutlineOfKind(kind);
    if (!previous || !next) return nullptr;
    m_tackInfo.SetOutlineKindOnly(kind);
    next->SetRect(previous->GetRect());
    next->SetBleed(previous->GetBleed());
    return next;
}

void CTackObjManager::SetLabelLeft(int x) {
    if (CLabelObj* o = GetOutline()) o->Rect().MoveToXY(x, o->GetRect().top);
}

void CTackObjManager::SetLabelTop(int y) {
    if (CLabelObj* o = GetOutline()) o->Rect().MoveToXY(o->GetRect().left, y);
}

void CTackObjManager::SetLabelWidth(int w) {
    if (CLabelObj* o = GetOutline()) {
        o->Rect().right = o->GetRect().left + w;
        // A negative width would leave the edges reversed: left 500 and width -100 become 400 to
        // 500.
        o->Rect().NormalizeRect();
    }
}

void CTackObjManager::SetLabelHeight(int h) {
    if (CLabelObj* o = GetOutline()) {
        o->Rect().bottom = o->GetRect().top + h;
        o->Rect().NormalizeRect();
    }
}

void CTackObjManager::SetBleed(int b) {
    if (CLabelObj* o = GetOutline()) o->SetBleed(b);
}
