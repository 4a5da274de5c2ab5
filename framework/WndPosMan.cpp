/*
 * Remembers where child windows stand in their parent and puts them back after a resize.
 * AddControl stores each edge as a plain client coordinate or, when its flag is set, as a distance
 * from the parent's right or bottom edge; Relayout turns those distances back into coordinates
 * with the new client size. Children must therefore be added while the parent still has the size
 * its layout was made for.
 */
#include "framework/WndPosMan.h"

#include <algorithm>
#include <cstring>

CWndPosMan::Entry* CWndPosMan::AddControl(HWND parent, HWND child, BYTE flags) {
    if (!parent || !child) return nullptr;
    RECT client;
    GetClientRect(parent, &client);
    const int w = client.right, h = client.bottom;
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    RECT in;
    // The visible part is what gets recorded; a child wholly outside the client area is taken as
    // an empty rectangle at the origin.
    if (!IntersectRect(&in, &r, &client)) in = RECT{0, 0, 0, 0};
    for (auto& e : m_entries) {
        if (e->hwnd == child) return e.get();
    }
    auto e = std::make_unique<Entry>(Entry{child, flags, in.left, in.top, in.right, in.bottom});
    // In a client 400 wide, a left edge at 300 is stored as 100; at width 500 Relayout puts it at
    // 400.
    if (flags & WPM_LEFT) e->left = w - e->left;
    if (flags & WPM_TOP) e->top = h - e->top;
    if (flags & WPM_RIGHT) e->right = w - e->right;
    if (flags & WPM_BOTTOM) e->bottom = h - e->bottom;
    m_entries.push_back(std::move(e));
    return m_entries.back().get();
}

void CWndPosMan::Relayout(HWND parent) {
    if (!parent) return;
    RECT client;
    GetClientRect(parent, &client);
    const int w = client.right, h = client.bottom;
    for (const auto& e : m_entries) {
        int x = (e->flags & WPM_LEFT) ? w - e->left : e->left;
        int y = (e->flags & WPM_TOP) ? h - e->top : e->top;
        int r = (e->flags & WPM_RIGHT) ? w - e->right : e->right;
        int b = (e->flags & WPM_BOTTOM) ? h - e->bottom : e->bottom;
        if (e->flags & WPM_KEEPINVIEW) {
            if (x < 0) {
                // The far edge moves by the same amount, so the size is kept: x = -10 and r = 50
                // become 0 and 60.
                r -= x;
                x = 0;
            }
            if (y < 0) {
                b -= y;
                y = 0;
            }
        }
        // Entries outlive their windows, so a destroyed child is passed over.
        if (!IsWindow(e->hwnd)) continue;
        SetWindowPos(e->hwnd, nullptr, x, y, r - x, b - y, SWP_NOZORDER | SWP_NOOWNERZORDER);
        char cls[16] = {};
        GetClassName(e->hwnd, cls, sizeof cls);
        if (std::strcmp(cls, "Static") == 0)
            RedrawWindow(e->hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASENOW);
    }
}
