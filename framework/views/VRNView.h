#pragma once
// The non-scrolling view base: a logical extent in 0.1 mm fitted isotropically
// and centred into the client area on the screen; on a printer, 0.1 mm from
// the physical corner of the paper.
#include "platform/ui/docview/View.h"

class CDC;

class CVRNView : public CView {
    DECLARE_DYNAMIC(CVRNView)
public:
    CVRNView() = default;

    void OnPrepareDC(CDC* dc, void* info = nullptr) override;
    // The printer mapping on a printing DC, the screen mapping otherwise.
    void PrepareMapping(CDC* dc);
    virtual void SetIsotropicMapping(CDC* dc, int width, int height, const RECT& client);
    // The printer mapping alone: MM_ISOTROPIC with the window origin at the
    // printable area's offset from the paper corner, rounded.
    static void SetPrinterMapping(CDC* dc);

    // Conversions with the given DC, or with a client DC of the view prepared
    // as for painting when none is given.
    CPoint DeviceToLogical(POINT pt, CDC* dc = nullptr);
    void LogicalToDevice(POINT* pts, CDC* dc = nullptr); // two points
    CSize DeviceToLogicalSize(SIZE size, CDC* dc = nullptr);

    void OnDraw(CDC*) override {}
    // A click makes the view the active one of its frame (or re-activates
    // it when the focus went elsewhere); outside a frame nothing changes.
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    // A part of the client that a window floating over the view covers (the
    // frame's sheet palette): the page is fitted beside or above it when that
    // keeps two thirds of its size. Empty: the whole client.
    void SetKeepClear(const RECT& client);
    // Where the page shows in the client.
    RECT GetPageRect();

    SIZE m_extent{1, 1}; // logical width and height fitted on the screen (0.1 mm)

private:
    RECT m_keepClear{0, 0, 0, 0};
};
