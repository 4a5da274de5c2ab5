#pragma once
// The floating window that carries the paper guide: a small caption with the
// bar's title and a close box, which the user drags to move the guide and
// clicks to put it away, over the bar itself. It floats over the main frame
// and takes no room from the panes.
#include "platform/ui/docview/MiniFrameWnd.h"

#include <string>

class CPaperGuideWnd : public CMiniFrameWnd {
public:
    static constexpr int kCaptionHeight = 18;
    static constexpr int kBorder = 1;

    // The window over that frame, its client big enough for a bar of that
    // size, at the screen position given (its top-left corner), still hidden.
    BOOL CreateFor(CWnd* frame, SIZE barSize, POINT where);
    // The window's outer size for a bar of that size.
    static SIZE OuterSize(SIZE barSize);
    // Where the bar sits in the window's client area.
    RECT BarRect() const;
    RECT CloseBoxRect() const;
    void SetCaption(const std::string& text);
    const std::string& GetCaption() const { return m_caption; }
    // Whether the user has dragged it from where the frame put it.
    bool WasMoved() const { return m_moved; }
    void SetMoved(bool moved) { m_moved = moved; }

protected:
    void OnPaint() override;
    void OnLButtonDown(UINT flags, CPoint pt) override;
    void OnMouseMove(UINT flags, CPoint pt) override;
    void OnLButtonUp(UINT flags, CPoint pt) override;
    void OnCaptureChanged(CWnd* wnd) override;
    // Owned by the main frame, not deleted with its window.
    void PostNcDestroy() override {}

private:
    std::string m_caption;
    CWnd* m_pFrame = nullptr; // the main frame that owns the guide
    bool m_dragging = false;
    bool m_closing = false; // the press was on the close box
    bool m_moved = false;
    POINT m_grab{0, 0}; // the pointer's offset from the window's corner
};
