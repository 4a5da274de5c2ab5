#pragma once
// The print step's page bar over the print view, and the preview window of
// the pane's "印刷ﾌﾟﾚﾋﾞｭｰ" button: one printed page at a time as a picture,
// zoomed from 25 to 500 %, scrolled and panned, with its own toolbar.
#include <memory>
#include <string>

#include "framework/BitmapManager.h"
#include "framework/bars/FormDlgBar.h"
#include "framework/controls/BufferDC.h"
#include "platform/ui/bars/ToolBar.h"

class CViewIsotropicPrinting;

class CPreviewDlgBar : public CFormDlgBar {
    DECLARE_DYNCREATE(CPreviewDlgBar)
public:
    enum : UINT { IDD_PREVIEW_BAR = 123, IDC_PAGE_TEXT = 2203 };
    CPreviewDlgBar();
    BOOL OnInitDialogBar() override;
    void OnUpdatePrevPage(CCmdUI* ui) override;
    void OnUpdateNextPage(CCmdUI* ui) override;
    void OnUpdateFrontSide(CCmdUI* ui) override;
    void OnUpdateBackSide(CCmdUI* ui) override;
    void OnFrontSide() override {}
    void OnBackSide() override {}
    // The page the views answer for that many steps from the shown one.
    static int QueryPage(int steps);
};

class CPPWToolBar : public CToolBar {};

class CPrtPreviewWnd : public CDibWnd {
public:
    enum : UINT {
        ID_PREV_PAGE = 33009,
        ID_NEXT_PAGE = 33010,
        ID_ZOOM_IN = 40001,
        ID_ZOOM_OUT = 40002,
        ID_CLOSE = 33016,
        IDR_PREVIEW_TOOLBAR = 134,
        IDS_PREVIEW_CAPTION = 922,
    };
    static constexpr int kMinZoom = 25;
    static constexpr int kMaxZoom = 500;

    CPrtPreviewWnd(CViewIsotropicPrinting* view, int page, int sides);
    ~CPrtPreviewWnd() override;

    // The window over the rectangle, owned by the owner; FALSE when it could not be made.
    BOOL CreatePreview(const RECT& rect, CWnd* owner, const std::string& title);
    // Runs until the window ends its loop.
    void RunModal();
    bool IsModalEnded() const { return m_ended; }

    void PrevPage();
    void NextPage();
    void FirstPage();
    void LastPage();
    void ZoomIn();
    void ZoomOut();
    bool CanPrev() const { return m_current - m_step >= m_first; }
    bool CanNext() const { return m_current + m_step <= m_last; }

    int GetZoom() const { return m_zoom; }
    void SetZoom(int zoom);
    int GetCurrentPage() const { return m_current; }
    int GetLastPage() const { return m_last; }
    int GetPageStep() const { return m_step; }
    CPoint GetScrollPosition() const { return CPoint(m_pos[0], m_pos[1]); }
    CToolBar& GetToolBar() { return m_toolBar; }
    // The caption and the toolbar's states from the window's state.
    void UpdateState();
    std::string MakeCaption() const;
    // The page picture at 100 %, rendered on first use; null past the last page.
    HBITMAP GetPageBitmap();
    // The client area under the toolbar.
    CRect PictureArea() const;

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    int OnCreate(CREATESTRUCT* cs) override;
    void OnDestroy() override;
    void OnClose() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
    void OnLButtonDown(UINT flags, CPoint pt) override;
    void OnMouseMove(UINT flags, CPoint pt) override;
    void OnLButtonUp(UINT flags, CPoint pt) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint pt) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;

private:
    void PageChanged();
    void ZoomChanged();
    void RecalcScroll();
    void ScrollTo(int bar, int pos);
    void Scroll(int bar, UINT code, int thumb);
    CSize ScaledSize();
    void InitialZoom();

    CViewIsotropicPrinting* m_view;
    CBitmapManager m_pages;
    HBITMAP m_scaled = nullptr; // owned
    int m_current = 0;
    int m_first = 0;
    int m_last = 0;
    int m_step = 1;
    int m_sides = 1;
    int m_zoom = 100;
    int m_baseScale = 100;
    std::string m_title;
    CPPWToolBar m_toolBar;
    int m_page[2] = {0, 0};
    int m_line[2] = {0, 0};
    int m_max[2] = {0, 0};
    int m_pos[2] = {0, 0};
    bool m_panning = false;
    CPoint m_panStart;
    bool m_ended = false;
};

// The pane page's preview command: the main window gives way to the preview
// window of the active document's print view until it is closed.
void OpenPrintPreview(CWnd* page);
