#pragma once
// A window that shows one bitmap centred on its background, magenta
// transparent, through an off-screen copy; and the guide bar's picture
// window, which lets its bar paint behind the bitmap.
#include "platform/ui/Wnd.h"

class CDC;

class CBmpWnd : public CWnd {
public:
    explicit CBmpWnd(HBITMAP bitmap = nullptr);

    HBITMAP m_bitmap = nullptr; // drawn, not owned
    int m_bitmapWidth = 0;
    int m_bitmapHeight = 0;

    // Keeps the handle and its size; the caller repaints when it wants to.
    void SetBitmap(HBITMAP bitmap);
    virtual void OnDrawBackground(CDC*) {}

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
};

// The bar that hosts a guide picture tiles its background under it.
class IGuideBackground {
public:
    virtual ~IGuideBackground() = default;
    virtual void TileBackground(CDC* dc, CWnd* child) = 0;
};

class CBmpGuideBar : public CBmpWnd {
public:
    CBmpGuideBar() = default;
    // The parent's tiled background when the parent is the guide bar.
    void OnDrawBackground(CDC* dc) override;
};
