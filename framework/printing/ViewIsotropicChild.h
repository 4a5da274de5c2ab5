#pragma once
// The views that show a whole label sheet fitted into the window with one
// scale both ways. The base draws the paper document's outlines and
// background and lets the user edit the layout with the mouse (the
// user-defined sheet editor); it also keeps the per-label choices the print
// drawers ask for (printed, turned, one design on every label).
#include "document/print/LabelDrawer.h"
#include "framework/views/VRNView.h"

#include <array>

class CDocument;
class CFormEditDoc;
class CLabelFormManager;
class CVRNDoc;

// Sent to the parent after the mouse changed (or may have changed) the layout.
constexpr UINT WM_VRN_LAYOUT_CHANGED = 0x1629;

class CViewIsotropicChild : public CVRNView, public ICellPrintView {
    DECLARE_DYNCREATE(CViewIsotropicChild)
public:
    static constexpr int kCells = 256;

    CViewIsotropicChild();
    ~CViewIsotropicChild() override;

    // Per-label choices; cells outside 0-255 read as not printed, not turned
    // and are never written.
    BOOL IsCellPrinted(int cell) override;
    virtual void SetCellPrinted(int cell, BYTE value);
    BOOL IsCellTurned(int cell) override;
    virtual void SetCellTurned(int cell, BYTE value);
    // The stored design in the numbering of the side shown (page index mod
    // 2): the front's through ToFrontIndex, the back's through ToBackIndex.
    int GetSelectedDesign() override;
    // Stored as given.
    virtual void SetSelectedDesign(int design);
    virtual CDocument* GetDocument() const;
    // The paper document: for this view and the paper preview the view's own
    // document; the views over a label document answer its paper document.
    virtual CFormEditDoc* GetFormDocument() const;

    // With a paper document the paper becomes the logical extent before the
    // mapping is set; without one the DC is left alone.
    void OnPrepareDC(CDC* dc, void* info = nullptr) override;
    void OnDraw(CDC* dc) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnLButtonDown(UINT flags, CPoint pt) override;
    void OnMouseMove(UINT flags, CPoint pt) override;
    void OnLButtonUp(UINT flags, CPoint pt) override;

    // The page rectangle (the viewport in logical units); on a screen the
    // page is painted white and the strips between it and the window (the
    // client area, or for a bitmap render the window origin and extent) in
    // the button-face colour.
    CRect PaintPageRect(CDC* dc, BOOL bitmapRender = FALSE);
    // The zoom the label drawers take: 100 on a printer, else the device y
    // of the logical point (100, 100).
    static int GetScaleReference(CDC* dc);
    // Where the label drawers put a page of the label document: on a printer
    // the paper moved by the print offset of the document's settings (which
    // becomes origin), on a screen the page rectangle at origin (0, 0).
    static CRect GetPrintPageRect(CDC* dc, CVRNDoc* doc, const CRect& page, POINT& origin);
    // Invalidates a logical rectangle of the view (nothing for an empty one).
    void InvalidateLogicalRect(const RECT& logical, int inflate = 0);

    int m_pageIndex = 0; // the page shown: side = page index mod 2
    std::array<BYTE, kCells> m_printFlags{};
    std::array<BYTE, kCells> m_turnFlags{};
    int m_selectedDesign = -1;

protected:
    // The paper document's form manager, or null.
    CLabelFormManager* GetFormManager() const;
    // The free layout's selected label with its bleed, grown by inflate
    // logical units; empty on a grid or without a selection.
    CRect SelectedLabelRect(int inflate) const;
    void SendToParent(UINT message) const;
    // Sets every print flag to 1, every turn flag to 0 and the design to -1.
    void ResetCellChoices();
};
