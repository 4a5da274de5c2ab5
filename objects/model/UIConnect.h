#pragma once
// The link from a drawable object to the property window that currently shows
// it. The window belongs to the framework; the object only remembers it.
class CWnd;

template <class W> class CUIConnectT {
public:
    void SetUIWindow(W* window) { m_window = window; }
    W* GetUIWindow() const { return m_window; }

private:
    W* m_window = nullptr;
};
