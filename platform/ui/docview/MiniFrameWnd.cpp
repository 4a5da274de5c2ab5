/*
 * Creates a small frame window from a rectangle and can then recast its Qt widget as a pop-up or
 * as a tool window. Both changes need a window that already exists and is not a child. The object
 * must come from new, because PostNcDestroy deletes it.
 */
#include "platform/ui/docview/MiniFrameWnd.h"

#include "platform/ui/WindowInternal.h"

IMPLEMENT_DYNCREATE(CMiniFrameWnd, CWnd)

BOOL CMiniFrameWnd::Create(const char* className, const char* title, DWORD style, const RECT& rect,
                           CWnd* parent, UINT id) {
    return CreateEx(0, className, title, style, rect, parent, id);
}

BOOL CMiniFrameWnd::CreateEx(DWORD exStyle, const char* className, const char* title, DWORD style,
                             const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::CreateEx(exStyle, className, title, style, rect.left, rect.top,
                          rect.right - rect.left, rect.bottom - rect.top,
                          parent ? parent->m_hWnd : nullptr,
                          reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr);
}

void CMiniFrameWnd::GrabPointerWhileShown() {
    if (!m_hWnd || !m_hWnd->widget || (m_hWnd->style & WS_CHILD)) return;
    QWidget* w = m_hWnd->widget;
    // setWindowFlags hides the widget, which is why this comes before showing; the saved geometry
    // is put back so that the new flags leave the window in its place.
    const QRect g = w->geometry();
    w->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    w->setGeometry(g);
}

void CMiniFrameWnd::MakeToolWindow() {
    if (!m_hWnd || !m_hWnd->widget || (m_hWnd->style & WS_CHILD)) return;
    QWidget* w = m_hWnd->widget;
    const QRect g = w->geometry();
    w->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    w->setAttribute(Qt::WA_ShowWithoutActivating);
    w->setGeometry(g);
    m_hWnd->exStyle |= WS_EX_TOOLWINDOW;
}

void CMiniFrameWnd::PostNcDestroy() {
    delete this;
}
