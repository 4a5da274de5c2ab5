#pragma once
// A mouse tool as the label view meets it: the view keeps no drag logic of
// its own and hands its mouse and cursor messages to the tool it is given.
// The tools (APP/tools/, a room above the views) implement this, and define
// the label view's side of them: which tool serves it, whether a transform
// mode runs, and the transform mode's state (APP/tools/LabelViewTools.cpp).
#include "platform/core/Geometry.h"
#include "platform/core/WinTypes.h"

class CWnd;

class IMouseTool {
public:
    virtual ~IMouseTool() = default;

    virtual bool IsDragging() const = 0;
    virtual BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) = 0;
    virtual void OnRButtonUp(CWnd* view, UINT flags, POINT& pt) = 0;
    virtual void OnRButtonDown(CWnd* view, UINT flags, POINT& pt) = 0;
    virtual void OnMouseMove(CWnd* view, UINT flags, POINT& pt) = 0;
    virtual void OnLButtonUp(CWnd* view, UINT flags, POINT& pt) = 0;
    virtual void OnLButtonDown(CWnd* view, UINT flags, POINT& pt) = 0;
    virtual void OnMouseMoveBefore(CWnd* view, UINT flags, POINT& pt) = 0;
    virtual void OnMouseMoveAfter(CWnd* view, UINT flags, POINT& pt) = 0;
    virtual BOOL OnMouseWheel(CWnd* view, UINT flags, short delta, int screenX, int screenY) = 0;
};
