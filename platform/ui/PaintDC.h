#pragma once
// Device contexts bound to a window for a scope: the painting one (between
// BeginPaint and EndPaint) and the client-area one.
#include "platform/gdi/DC.h"
#include "platform/ui/Wnd.h"

class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* wnd) : m_hWnd(wnd->m_hWnd) { Attach(::BeginPaint(m_hWnd, &m_ps)); }
    ~CPaintDC() override {
        Detach();
        ::EndPaint(m_hWnd, &m_ps);
    }
    PAINTSTRUCT m_ps{};

private:
    HWND m_hWnd;
};

class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) { Attach(::GetDC(m_hWnd)); }
    ~CClientDC() override {
        HDC dc = Detach();
        ::ReleaseDC(m_hWnd, dc);
    }

private:
    HWND m_hWnd;
};
