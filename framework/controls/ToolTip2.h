#pragma once
// A small tip window of the program's own that panes and the merge grid show
// next to a point for five seconds; after a tip timed out, tips stay away
// for another five seconds unless forced.
#include "platform/gdi/Font.h"
#include "platform/ui/Wnd.h"

#include <string>

class CToolTip2 : public CWnd {
public:
    CToolTip2() = default;
    ~CToolTip2() override;

    std::string m_text;
    CWnd* m_owner = nullptr;
    int m_shown = 0;
    POINT m_anchor{0, 0};
    CFont m_font;
    bool m_suppressed = false;

    BOOL Create(CWnd* owner);
    void SetText(const std::string& text) { m_text = text; }
    int Show(POINT pt, BOOL force);
    void Hide(BOOL reset);
    // Draws the tip and places it beside the anchor, on top, without activating it.
    void DrawAndPlace();

protected:
    void OnPaint() override;
    void OnTimer(UINT_PTR id) override;
    void OnLButtonDown(UINT flags, CPoint pt) override;
    SIZE MeasureText(CDC* dc);
};
