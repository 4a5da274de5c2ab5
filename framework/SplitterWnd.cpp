/*
 * Lays out pane windows in columns separated by bars, and lets the first column collapse.
 * CreateView and TrackColumnSize only record a column's wanted width (ideal); RecalcLayout turns
 * it into the real width (current) and moves the panes, so a change shows only after a layout.
 * Panes are found by a child ID computed from row and column, while m_owned keeps their objects
 * alive. The derived class adds a default width, a toggle and a message to the parent on collapse.
 */
#include "framework/SplitterWnd.h"

#include <algorithm>

CSplitterWnd::~CSplitterWnd() {
    // The window goes while m_owned still holds the pane objects, because members are destroyed
    // after this body.
    if (m_hWnd) DestroyWindow();
}

BOOL CSplitterWnd::CreateStatic(CWnd* parent, int rows, int columns, DWORD style, UINT id) {
    if (!parent || rows < 1 || columns < 1) return FALSE;
    m_rows = rows;
    // Filled before the window exists, so a size message sent during creation already finds the
    // right columns.
    m_columns.assign(static_cast<size_t>(columns), Column{});
    RECT r;
    parent->GetClientRect(&r);
    return CWnd::CreateEx(0, nullptr, "", style | WS_CHILD, r, parent, id);
}

BOOL CSplitterWnd::CreateView(int row, int column, const CRuntimeClass* viewClass, SIZE initial,
                              CCreateContext* context) {
    if (column < 0 || column >= GetColumnCount() || row < 0 || row >= m_rows || !viewClass)
        return FALSE;
    m_columns[static_cast<size_t>(column)].ideal = initial.cx;
    m_rowIdeal = initial.cy;
    // Old and new pane share one child ID, so the old window must go first or GetPane could still
    // find it.
    if (CWnd* old = GetPane(row, column)) old->DestroyWindow();
    std::unique_ptr<CObject> object = viewClass->CreateObject();
    auto* wnd = dynamic_cast<CWnd*>(object.get());
    if (!wnd) return FALSE;
    (void)context;
    if (!wnd->CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 0, 0}, this,
                       IdFromRowCol(row, column)))
        return FALSE;
    // Ownership is taken only once the window exists; on the failure paths above, the local
    // pointer deletes the object. The pane was created with an empty rectangle and gets its size
    // from RecalcLayout.
    m_owned.push_back(std::move(object));
    wnd->SendMessage(WM_INITIALUPDATE);
    return TRUE;
}

CWnd* CSplitterWnd::GetPane(int row, int column) const {
    HWND h = m_hWnd ? ::GetDlgItem(m_hWnd, static_cast<int>(IdFromRowCol(row, column))) : nullptr;
    return h ? CWnd::FromHandle(h) : nullptr;
}

void CSplitterWnd::GetColumnInfo(int column, int& current, int& minimum) const {
    // A column out of range throws std::out_of_range here and in SetColumnInfo, whereas
    // TrackColumnSize ignores it.
    const Column& c = m_columns.at(static_cast<size_t>(column));
    current = c.current;
    minimum = c.minimum;
}

void CSplitterWnd::SetColumnInfo(int column, int ideal, int minimum) {
    Column& c = m_columns.at(static_cast<size_t>(column));
    c.ideal = ideal;
    c.minimum = minimum;
}

// x is a position in the splitter, not a width: the visible columns and bars to the left are
// subtracted. With column 0 at 300, x = 500 for column 1 gives 500 - 306 = 194. A result below the
// minimum becomes 0.
void CSplitterWnd::TrackColumnSize(int x, int column) {
    if (column < 0 || column >= GetColumnCount()) return;
    Column& c = m_columns[static_cast<size_t>(column)];
    int left = 0;
    for (int i = 0; i < column; ++i)
        left += m_columns[static_cast<size_t>(i)].current +
                (m_columns[static_cast<size_t>(i)].current ? kBarWidth : 0);
    c.ideal = std::max(0, x - left);
    if (c.ideal < c.minimum) c.ideal = 0;
}

void CSplitterWnd::RecalcLayout() {
    if (!m_hWnd) return;
    RECT client;
    GetClientRect(&client);
    int x = 0;
    const int count = GetColumnCount();
    for (int i = 0; i < count; ++i) {
        Column& c = m_columns[static_cast<size_t>(i)];
        const bool last = i == count - 1;
        // The last column ignores its ideal and takes what is left. In a client 1000 wide with
        // ideal 300, column 0 gets 300 and the last 1000 - 306 = 694; with column 0 collapsed
        // there is no bar and the last gets 1000.
        c.current = last ? std::max(0, static_cast<int>(client.right) - x)
                         : std::clamp(c.ideal, 0, std::max(0, static_cast<int>(client.right) - x));
        for (int row = 0; row < m_rows; ++row) {
            if (CWnd* pane = GetPane(row, i)) {
                const int h = (client.bottom) / m_rows;
                pane->MoveWindow(x, row * h, c.current, h, TRUE);
                pane->ShowWindow(c.current > 0 ? SW_SHOW : SW_HIDE);
            }
        }
        x += c.current + (c.current > 0 && !last ? kBarWidth : 0);
    }
}

void CSplitterWnd::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    RecalcLayout();
}

void CSplitterWnd::OnDestroy() {
    CWnd::OnDestroy();
}

// ---- the frame's splitter -----------------------------------------------------------
BOOL CVRNSplitterWnd::CreateView(int row, int column, const CRuntimeClass* viewClass, SIZE initial,
                                 CCreateContext* context) {
    // -1 stands for the default width and must be replaced before the base class stores it as the
    // ideal.
    if (initial.cx == -1) initial.cx = 300;
    return CSplitterWnd::CreateView(row, column, viewClass, initial, context);
}

void CVRNSplitterWnd::TrackColumnSize(int x, int column) {
    CSplitterWnd::TrackColumnSize(x, column);
    if (column == 0 && x == 0)
        if (CWnd* parent = GetParent()) parent->SendMessage(kColumnCollapsedMessage);
}

// A visible first column is tracked to 0, a collapsed one to 300. The column is read again after
// RecalcLayout because only the layout updates current, and a narrow client can make it smaller
// than asked.
void CVRNSplitterWnd::TogglePane() {
    int current = 0, minimum = 0;
    GetColumnInfo(0, current, minimum);
    int width = 300;
    if (current != 0) {
        m_rememberedWidth = current;
        width = 0;
    }
    TrackColumnSize(width, 0);
    RecalcLayout();
    GetColumnInfo(0, current, minimum);
    if (width != 0)
        if (CWnd* pane = GetPane(0, 0)) pane->Invalidate(TRUE);
    if (current == 0)
        if (CWnd* parent = GetParent()) parent->SendMessage(kColumnCollapsedMessage);
}
