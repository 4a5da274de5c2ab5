#pragma once
// Owner-drawn push buttons of the panes: the colour bar and its drop-down
// arrow (which open the colour popup), and the bitmap button with hover
// tracking and a latched pushed state of the guide bar and the rows of
// choices.
#include "platform/ui/controls/CtrlWrappers.h"
#include "platform/ui/controls/OwnerDraw.h"

class CButtonColorBar : public COwnerDrawn<CButton> {
public:
    COLORREF m_color = 0;
    // A colour enables the button; null shows a plain disabled button.
    void SetColor(const COLORREF* color);
    void DrawItem(DRAWITEMSTRUCT* dis) override;
};

class CButtonDropList : public COwnerDrawn<CButton> {
public:
    void DrawItem(DRAWITEMSTRUCT* dis) override;
};

class CButtonGuideBar : public COwnerDrawn<CButton> {
public:
    static constexpr UINT_PTR kHoverTimer = 1;

    CButtonGuideBar();

    HBITMAP m_disabled = nullptr;
    HBITMAP m_pushed = nullptr;
    int m_bitmapWidth = 0;
    int m_bitmapHeight = 0;
    int m_latched = 0;
    int m_hover = 0;

    void SetState(int state);
    void SetDisabledBitmap(HBITMAP bitmap) { m_disabled = bitmap; }
    void SetPushedBitmap(HBITMAP bitmap) { m_pushed = bitmap; }
    void DrawItem(DRAWITEMSTRUCT* dis) override;

protected:
    void OnMouseMove(UINT flags, CPoint pt) override;
    void OnTimer(UINT_PTR id) override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
};

// The push-button frame all three draw (pushed: sunken).
void DrawPushFrame(HDC dc, const RECT& rect, bool pushed);
