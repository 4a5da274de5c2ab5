/*
 * Lays out a grid of child windows, paints the bars between them and lets the user drag a bar.
 * CreateStatic fixes the grid and must come before CreateView, which fills one cell and records
 * its ideal size. RecalcLayout turns ideal sizes into current ones, and painting, hit testing and
 * dragging read those current sizes. A drag only moves m_trackPos; StopTracking writes the result
 * into the ideal size and lays the grid out again. Panes are found by their child window id, which
 * encodes row and column.
 */
#include "platform/ui/docview/SplitterWnd.h"

#include "platform/ui/Cursors.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/docview/View.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CSplitterWnd, CWnd)

namespace {

// Gives each row or column but the last its ideal size while room is left
// (a size below the minimum collapses to 0), the last one the rest. A bar
// follows every row or column but the last, collapsed or not, so that a
// collapsed pane can be dragged open again.
void LayoutRowCol(std::vector<CSplitterWnd::RowColInfo>& infos, int total) {
    // The room left never drops below 0, which std::clamp below needs for its upper bound. With a
    // total of 300, ideals of 100 and 50 and a minimum of 60 for the second, the sizes are 100, 0
    // and 188: 300 - 100 - 6 = 194, then 194 - 0 - 6 = 188.
    int left = std::max(0, total);
    const size_t count = infos.size();
    for (size_t i = 0; i < count; ++i) {
        auto& info = infos[i];
        if (i + 1 == count) {
            // The last entry takes what is left whatever its own ideal and minimum say.
            info.current = left;
            break;
        }
        int size = std::clamp(info.ideal, 0, left);
        if (size < info.minimum) size = 0;
        info.current = size;
        left = std::max(0, left - size - CSplitterWnd::kBarWidth);
    }
}

void ReadInfo(const std::vector<CSplitterWnd::RowColInfo>& infos, int index, int& current,
              int& minimum) {
    // at() throws std::out_of_range for a bad index; a negative one becomes a huge size_t and
    // throws too.
    const auto& info = infos.at(static_cast<size_t>(index));
    current = info.current;
    minimum = info.minimum;
}

// Only the ideal and minimum are written; the current size that ReadInfo returns stays as it was
// until the next RecalcLayout.
void WriteInfo(std::vector<CSplitterWnd::RowColInfo>& infos, int index, int ideal, int minimum) {
    auto& info = infos.at(static_cast<size_t>(index));
    info.ideal = ideal;
    info.minimum = minimum;
}

} // namespace

CSplitterWnd::CSplitterWnd() = default;

CSplitterWnd::~CSplitterWnd() {
    // The window goes first, while m_owned still holds the pane objects; the members are destroyed
    // only after this body.
    if (m_hWnd) DestroyWindow();
}

BOOL CSplitterWnd::CreateStatic(CWnd* parent, int rows, int columns, DWORD style, UINT id) {
    // The upper limit keeps pane ids unique: with 16 ids to a row, a column 16 in row 0 would get
    // the id of row 1, column 0.
    if (!parent || rows < 1 || columns < 1 || rows > kMaxRowCol || columns > kMaxRowCol)
        return FALSE;
    // The grid is filled before the window is made, so a size message during creation already
    // finds its rows and columns. All sizes start at 0, so until ideals are set the last row and
    // column take all the room that the bars leave.
    m_rows.assign(static_cast<size_t>(rows), RowColInfo{});
    m_columns.assign(static_cast<size_t>(columns), RowColInfo{});
    RECT r;
    parent->GetClientRect(&r);
    const char* cls =
        AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                            reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_BTNFACE + 1)));
    return CWnd::CreateEx(0, cls, "", style | WS_CHILD | WS_CLIPCHILDREN, r, parent, id);
}

// Null also when the active view sits deeper than a direct child, for instance in a splitter
// nested in a pane, since IsChildPane compares the immediate parent.
CWnd* CSplitterWnd::GetActivePane(int* row, int* column) const {
    CFrameWnd* frame = GetParentFrame(this);
    CWnd* view = frame ? frame->GetActiveView() : nullptr;
    if (!view || !IsChildPane(view, row, column)) return nullptr;
    return view;
}

BOOL CSplitterWnd::CreateView(int row, int column, const CRuntimeClass* viewClass, SIZE initial,
                              CCreateContext* context) {
    if (!m_hWnd || row < 0 || row >= GetRowCount() || column < 0 || column >= GetColumnCount() ||
        !viewClass)
        return FALSE;
    if (GetPane(row, column)) return FALSE; // one window per pane
    // The size applies to the whole column and row, so the pane created last in a column or row
    // decides it.
    m_columns[static_cast<size_t>(column)].ideal = initial.cx;
    m_rows[static_cast<size_t>(row)].ideal = initial.cy;

    // Without a context the new pane shows the document of the active pane.
    CCreateContext made;
    bool sendInitialUpdate = false;
    if (!context) {
        if (auto* active = dynamic_cast<CView*>(GetActivePane())) {
            made.m_pCurrentDoc = active->GetDocument();
            made.m_pLastView = active;
        }
        made.m_pCurrentFrame = GetParentFrame(this);
        made.m_pNewViewClass = viewClass;
        context = &made;
        sendInitialUpdate = true;
    }
    // The unique_ptr owns the object until its window exists, so the early returns below free it.
    std::unique_ptr<CObject> object = viewClass->CreateObject();
    auto* wnd = dynamic_cast<CWnd*>(object.get());
    if (!wnd) return FALSE;
    const UINT id = IdFromRowCol(row, column);
    // The pane starts with an empty rectangle and gets its place from the next RecalcLayout, which
    // is not called here.
    if (!wnd->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 0, 0}, this, id, context))
        return FALSE;
    if (auto* view = dynamic_cast<CView*>(wnd)) {
        // A view deletes itself with its window.
        view->m_bAutoDelete = TRUE;
        object.release();
    } else {
        m_owned[id] = std::move(object);
    }
    // With a context from the caller no initial update is sent here; sending it is then left to
    // the caller.
    if (sendInitialUpdate) wnd->SendMessage(WM_INITIALUPDATE);
    return TRUE;
}

void CSplitterWnd::DestroyPane(int row, int column) {
    const UINT id = IdFromRowCol(row, column);
    // The object is moved to a local so that it outlives DestroyWindow below and is deleted when
    // this method returns.
    std::unique_ptr<CObject> owned;
    if (auto it = m_owned.find(id); it != m_owned.end()) {
        owned = std::move(it->second);
        m_owned.erase(it);
    }
    if (CWnd* pane = GetPane(row, column)) pane->DestroyWindow();
}

CWnd* CSplitterWnd::GetPane(int row, int column) const {
    if (!m_hWnd) return nullptr;
    HWND h = ::GetDlgItem(m_hWnd, static_cast<int>(IdFromRowCol(row, column)));
    return h ? CWnd::FromHandle(h) : nullptr;
}

BOOL CSplitterWnd::IsChildPane(const CWnd* wnd, int* row, int* column) const {
    if (!wnd || !wnd->m_hWnd || wnd->GetParent() != this) return FALSE;
    // Reverses IdFromRowCol: row 2, column 3 has the offset 2 * 16 + 3 = 35, and 35 / 16 = 2, 35 %
    // 16 = 3. The test for a negative offset is needed because a negative row or column would pass
    // the comparisons with the counts.
    const int id = wnd->GetDlgCtrlID() - static_cast<int>(AFX_IDW_PANE_FIRST);
    const int r = id / 16, c = id % 16;
    if (id < 0 || r >= GetRowCount() || c >= GetColumnCount()) return FALSE;
    if (row) *row = r;
    if (column) *column = c;
    return TRUE;
}

void CSplitterWnd::GetColumnInfo(int column, int& current, int& minimum) const {
    ReadInfo(m_columns, column, current, minimum);
}
void CSplitterWnd::SetColumnInfo(int column, int ideal, int minimum) {
    WriteInfo(m_columns, column, ideal, minimum);
}
void CSplitterWnd::GetRowInfo(int row, int& current, int& minimum) const {
    ReadInfo(m_rows, row, current, minimum);
}
void CSplitterWnd::SetRowInfo(int row, int ideal, int minimum) {
    WriteInfo(m_rows, row, ideal, minimum);
}

// Adds up the current sizes and bars before the index: with sizes 100 and 50, index 2 starts at
// 100 + 6 + 50 + 6 = 162.
int CSplitterWnd::StartOf(const std::vector<RowColInfo>& infos, int index) {
    int start = 0;
    for (int i = 0; i < index && i < static_cast<int>(infos.size()); ++i)
        start += infos[static_cast<size_t>(i)].current + kBarWidth;
    return start;
}

void CSplitterWnd::TrackSize(std::vector<RowColInfo>& infos, int edge, int index) {
    if (index < 0 || index >= static_cast<int>(infos.size())) return;
    RowColInfo& info = infos[static_cast<size_t>(index)];
    // With a first column of 100 the second starts at 106, so an edge at 186 gives it an ideal of
    // 80. An edge before the start gives 0. The other entries keep their ideals, and the last one
    // absorbs the difference at the next layout.
    info.ideal = std::max(0, edge - StartOf(infos, index));
    if (info.ideal < info.minimum) info.ideal = 0; // too small: the pane goes away
}

void CSplitterWnd::TrackColumnSize(int x, int column) {
    TrackSize(m_columns, x, column);
}

void CSplitterWnd::TrackRowSize(int y, int row) {
    TrackSize(m_rows, y, row);
}

void CSplitterWnd::RecalcLayout() {
    if (!m_hWnd || m_rows.empty() || m_columns.empty()) return;
    RECT client;
    GetClientRect(&client);
    LayoutRowCol(m_columns, client.right - client.left);
    LayoutRowCol(m_rows, client.bottom - client.top);
    int y = 0;
    for (int row = 0; row < GetRowCount(); ++row) {
        const int cy = m_rows[static_cast<size_t>(row)].current;
        int x = 0;
        for (int column = 0; column < GetColumnCount(); ++column) {
            const int cx = m_columns[static_cast<size_t>(column)].current;
            if (CWnd* pane = GetPane(row, column)) {
                pane->MoveWindow(x, y, cx, cy, TRUE);
                // SW_SHOWNA shows the pane without activating it, so a layout pass does not move
                // the activation. A collapsed pane is hidden but keeps its window, ready to be
                // shown when it gets room again.
                pane->ShowWindow(cx > 0 && cy > 0 ? SW_SHOWNA : SW_HIDE);
            }
            // The position advances even where no pane exists, so an empty cell keeps its space.
            x += cx + kBarWidth;
        }
        y += cy + kBarWidth;
    }
    Invalidate(TRUE);
}

CSplitterWnd::HitKind CSplitterWnd::HitTest(CPoint pt, int* index) const {
    RECT client;
    GetClientRect(&client);
    if (pt.x < 0 || pt.y < 0 || pt.x >= client.right || pt.y >= client.bottom) return noHit;
    // Columns are tested first, so where two bars cross the vertical one is hit. The range is half
    // open: after a column of 100 the bar covers x from 100 to 105. On a miss the index is left
    // untouched.
    for (int c = 0; c + 1 < GetColumnCount(); ++c) {
        const int left = StartOf(m_columns, c) + m_columns[static_cast<size_t>(c)].current;
        if (pt.x >= left && pt.x < left + kBarWidth) {
            if (index) *index = c;
            return vSplitterBar;
        }
    }
    for (int r = 0; r + 1 < GetRowCount(); ++r) {
        const int top = StartOf(m_rows, r) + m_rows[static_cast<size_t>(r)].current;
        if (pt.y >= top && pt.y < top + kBarWidth) {
            if (index) *index = r;
            return hSplitterBar;
        }
    }
    return noHit;
}

void CSplitterWnd::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    RecalcLayout();
}

void CSplitterWnd::OnPaint() {
    CPaintDC dc(this);
    RECT client;
    GetClientRect(&client);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    auto bar = [&](const RECT& r, bool vertical) {
        dc.FillSolidRect(&r, face);
        if (vertical) {
            dc.FillSolidRect(r.left, r.top, 1, r.bottom - r.top, light);
            dc.FillSolidRect(r.right - 1, r.top, 1, r.bottom - r.top, shadow);
        } else {
            dc.FillSolidRect(r.left, r.top, r.right - r.left, 1, light);
            dc.FillSolidRect(r.left, r.bottom - 1, r.right - r.left, 1, shadow);
        }
    };
    for (int c = 0; c + 1 < GetColumnCount(); ++c) {
        const int left = StartOf(m_columns, c) + m_columns[static_cast<size_t>(c)].current;
        bar(RECT{left, 0, left + kBarWidth, client.bottom}, true);
    }
    // Rows are painted after columns, so at a crossing the horizontal bar lies on top.
    for (int r = 0; r + 1 < GetRowCount(); ++r) {
        const int top = StartOf(m_rows, r) + m_rows[static_cast<size_t>(r)].current;
        bar(RECT{0, top, client.right, top + kBarWidth}, false);
    }
    if (m_bTracking) {
        // The tracker: a dark band where the bar will land.
        const COLORREF dark = ::GetSysColor(COLOR_3DDKSHADOW);
        if (m_trackKind == vSplitterBar)
            dc.FillSolidRect(m_trackPos, 0, kBarWidth, client.bottom, dark);
        else
            dc.FillSolidRect(0, m_trackPos, client.right, kBarWidth, dark);
    }
}

void CSplitterWnd::OnLButtonDown(UINT flags, CPoint pt) {
    int index = 0;
    const HitKind kind = HitTest(pt, &index);
    if (kind == noHit) {
        CWnd::OnLButtonDown(flags, pt);
        return;
    }
    const auto& infos = kind == vSplitterBar ? m_columns : m_rows;
    const int edge = StartOf(infos, index) + infos[static_cast<size_t>(index)].current;
    m_trackKind = kind;
    m_trackIndex = index;
    // The offset keeps the bar from jumping to the pointer: a press at 103 on a bar at 100 stores
    // 3, and a move to 150 then puts the bar at 147.
    m_trackOffset = (kind == vSplitterBar ? pt.x : pt.y) - edge;
    m_trackPos = edge;
    m_bTracking = TRUE;
    // Capture keeps the moves and the release coming when the pointer is over a pane or outside
    // the window.
    SetCapture();
    Invalidate(TRUE);
}

void CSplitterWnd::OnMouseMove(UINT flags, CPoint pt) {
    if (!m_bTracking) {
        CWnd::OnMouseMove(flags, pt);
        return;
    }
    RECT client;
    GetClientRect(&client);
    const bool vertical = m_trackKind == vSplitterBar;
    const auto& infos = vertical ? m_columns : m_rows;
    // The bar stays between the start of its own pane and the far edge.
    const int low = StartOf(infos, m_trackIndex);
    // In a client of 300 the bar can go as far as 294 and stays fully visible. The max keeps high
    // from falling below low in a very small window, as std::clamp requires.
    const int high =
        std::max(low, static_cast<int>(vertical ? client.right : client.bottom) - kBarWidth);
    const int pos = std::clamp((vertical ? pt.x : pt.y) - m_trackOffset, low, high);
    if (pos != m_trackPos) {
        m_trackPos = pos;
        Invalidate(TRUE);
    }
}

void CSplitterWnd::OnLButtonUp(UINT flags, CPoint pt) {
    if (m_bTracking)
        StopTracking(TRUE);
    else
        CWnd::OnLButtonUp(flags, pt);
}

void CSplitterWnd::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
    if (m_bTracking && ch == VK_ESCAPE) {
        // The ideal sizes have not been touched during the drag, so cancelling has nothing to
        // restore.
        StopTracking(FALSE);
        return;
    }
    CWnd::OnKeyDown(ch, repeat, flags);
}

void CSplitterWnd::OnCaptureChanged(CWnd* wnd) {
    // Losing the pointer to another window abandons the drag.
    if (m_bTracking && wnd != this) {
        m_bTracking = FALSE;
        Invalidate(TRUE);
    }
    CWnd::OnCaptureChanged(wnd);
}

void CSplitterWnd::StopTracking(BOOL accept) {
    if (!m_bTracking) return;
    const HitKind kind = m_trackKind;
    const int index = m_trackIndex;
    const int pos = m_trackPos;
    // Cleared before the capture is released, so that OnCaptureChanged does not take the release
    // for an abandoned drag.
    m_bTracking = FALSE;
    if (GetCapture() == this) ::ReleaseCapture();
    if (accept) {
        if (kind == vSplitterBar)
            TrackColumnSize(pos, index);
        else
            TrackRowSize(pos, index);
        RecalcLayout();
    }
    Invalidate(TRUE);
}

BOOL CSplitterWnd::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
    if (wnd == this && hitTest == HTCLIENT) {
        POINT pt;
        ::GetCursorPos(&pt);
        ScreenToClient(&pt);
        int index = 0;
        // During a drag the kind of the dragged bar decides, so the cursor keeps its shape when
        // the pointer runs ahead of the bar.
        const HitKind kind = m_bTracking ? m_trackKind : HitTest(CPoint(pt.x, pt.y), &index);
        if (kind != noHit) {
            ::SetCursor(::LoadCursor(nullptr, kind == vSplitterBar ? IDC_SIZEWE : IDC_SIZENS));
            return TRUE;
        }
    }
    return CWnd::OnSetCursor(wnd, hitTest, message);
}

void CSplitterWnd::OnDestroy() {
    m_bTracking = FALSE;
    CWnd::OnDestroy();
}
