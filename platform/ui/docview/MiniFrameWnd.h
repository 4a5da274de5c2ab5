#pragma once
// A small floating frame window (tool palettes, pop-up pickers). Like every
// frame it deletes its object when its window is gone, so it is always made
// on the heap.
#include "platform/ui/Wnd.h"

class CMiniFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CMiniFrameWnd)
public:
    BOOL Create(const char* className, const char* title, DWORD style, const RECT& rect,
                CWnd* parent = nullptr, UINT id = 0);
    BOOL CreateEx(DWORD exStyle, const char* className, const char* title, DWORD style,
                  const RECT& rect, CWnd* parent = nullptr, UINT id = 0);
    // Makes the window a pop-up that holds the pointer while it is shown, so
    // that a release anywhere on the screen still reaches it. Call before
    // showing the window.
    void GrabPointerWhileShown();
    // Makes the window a tool window over its owner: it draws its own
    // caption, shows without taking the focus from the owner and has no
    // entry in the task list. Call before showing the window.
    void MakeToolWindow();

protected:
    void PostNcDestroy() override;
};
