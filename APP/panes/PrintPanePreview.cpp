/*
 * Shows the print pages on screen: a page bar that follows the document's preview page, and a
 * modal window with paging, zoom and scrolling. The window renders a page once through the print
 * view, keeps that bitmap in m_pages, and stretches it into m_scaled, from which painting copies
 * the visible part. A change of zoom or page drops m_scaled, so the next paint rebuilds it, and
 * then refreshes caption and toolbar. OpenPrintPreview hides the main window for as long as the
 * preview's own message loop runs.
 */
#include "APP/panes/PrintPanePreview.h"

#include <algorithm>
#include <cstdio>

#include "APP/app/VRNApp.h"
#include "APP/panes/PrintPane.h"
#include "document/VRNDoc.h"
#include "document/print/PrintConfig.h"
#include "framework/printing/ViewIsotropicPrinting.h"
#include "platform/gdi/DC.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/ResourceStyles.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WindowGrab.h"
#include "platform/ui/dialogs/ModalResponder.h"

IMPLEMENT_DYNCREATE(CPreviewDlgBar, CFormDlgBar)

// ---- the page bar ---------------------------------------------------------------------------

CPreviewDlgBar::CPreviewDlgBar() : CFormDlgBar(IDD_PREVIEW_BAR) {}

BOOL CPreviewDlgBar::OnInitDialogBar() {
    for (UINT id : {IDC_FRONT_SIDE, IDC_BACK_SIDE})
        if (CWnd* c = GetDlgItem(static_cast<int>(id)))
            m_posMan.AddControl(m_hWnd, c->m_hWnd, WPM_RIGHT | WPM_LEFT);
    return TRUE;
}

// The views answer by writing through the pointer in LPARAM. It points to a local variable, so the
// answer must be written before SendToViews returns; if nobody writes, it stays 0.
int CPreviewDlgBar::QueryPage(int steps) {
    int32_t answer = 0;
    if (CVRNDoc* doc = GetPrintDocument())
        doc->SendToViews(WM_VRN_PRINT_QUERY_PAGE, static_cast<WPARAM>(steps),
                         reinterpret_cast<LPARAM>(&answer));
    return answer;
}

void CPreviewDlgBar::OnUpdatePrevPage(CCmdUI* ui) {
    ui->Enable(QueryPage(-1) >= 0);
    CVRNDoc* doc = GetPrintDocument();
    if (!doc) return;
    const int page = doc->GetPrintConfig().m_previewPage;
    const int count = doc->GetPageCount();
    char text[32];
    // One-sided paper counts sheets: the pages are the sheets' two sides.
    if (doc->GetFormFlag() != 0)
        std::snprintf(text, sizeof text, "%d/%d", page + 1, count);
    else
        std::snprintf(text, sizeof text, "%d/%d", (page + 1) / 2 + 1, count / 2);
    // Update handlers run again and again, so the text is set only when it differs, which spares
    // needless repainting.
    if (GetDlgItemText(IDC_PAGE_TEXT) != text) SetDlgItemText(IDC_PAGE_TEXT, text);
}

void CPreviewDlgBar::OnUpdateNextPage(CCmdUI* ui) {
    CVRNDoc* doc = GetPrintDocument();
    ui->Enable(doc && QueryPage(+1) < doc->GetPageCount());
}

// Pages count from 0, so even numbers are front sides and odd ones back sides. Both side buttons
// only show the state: they are checked to match the page but kept disabled.
void CPreviewDlgBar::OnUpdateFrontSide(CCmdUI* ui) {
    CVRNDoc* doc = GetPrintDocument();
    ui->SetCheck(doc && doc->GetPrintConfig().m_previewPage % 2 == 0);
    ui->Enable(FALSE);
}

void CPreviewDlgBar::OnUpdateBackSide(CCmdUI* ui) {
    CVRNDoc* doc = GetPrintDocument();
    ui->SetCheck(doc && doc->GetPrintConfig().m_previewPage % 2 == 1);
    ui->Enable(FALSE);
}

// ---- the preview window ---------------------------------------------------------------------

namespace {

constexpr UINT kToolBarId = 0xE800;
constexpr DWORD kScrollFlags = SIF_DISABLENOSCROLL | SIF_PAGE | SIF_RANGE;

// The height is taken without its sign. No bitmap gives 0 by 0, which InitialZoom and OnPaint
// treat as nothing to draw.
CSize BitmapSize(HBITMAP bitmap) {
    BITMAP bm{};
    if (!bitmap || !::GetObject(bitmap, sizeof bm, &bm)) return CSize(0, 0);
    return CSize(bm.bmWidth, std::abs(bm.bmHeight));
}

} // namespace

CPrtPreviewWnd::CPrtPreviewWnd(CViewIsotropicPrinting* view, int page, int sides)
    : m_view(view), m_current(page), m_sides(sides) {
    if (m_view) {
        m_last = m_view->GetPageCount() - 1;
        m_step = m_view->GetPageStep();
    }
}

CPrtPreviewWnd::~CPrtPreviewWnd() {
    // The window is destroyed while the members are still alive, because its handlers, such as
    // OnDestroy, use them.
    if (m_hWnd) DestroyWindow();
    if (m_scaled) ::DeleteObject(m_scaled);
}

BOOL CPrtPreviewWnd::CreatePreview(const RECT& rect, CWnd* owner, const std::string& title) {
    // The title must be stored before CreateEx: creation runs OnCreate, whose UpdateState already
    // builds the caption from m_title.
    m_title = title;
    const DWORD style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_VSCROLL | WS_HSCROLL | WS_SYSMENU |
                        WS_THICKFRAME | WS_MAXIMIZEBOX;
    return CreateEx(WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME, nullptr, title.c_str(), style, rect,
                    owner, 0);
}

int CPrtPreviewWnd::OnCreate(CREATESTRUCT* cs) {
    if (CDibWnd::OnCreate(cs) == -1) return -1;
    if (m_toolBar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS,
                           CRect(0, 0, 0, 0), kToolBarId))
        m_toolBar.LoadToolBar(IDR_PREVIEW_TOOLBAR);
    CRect client;
    GetClientRect(&client);
    if (m_toolBar.m_hWnd) {
        // The bar gets its height before InitialZoom runs, because PictureArea subtracts that
        // height from the room the page is fitted into.
        const CSize bar = m_toolBar.CalcFixedLayout(TRUE, TRUE);
        m_toolBar.MoveWindow(0, 0, client.Width(), bar.cy);
    }
    InitialZoom();
    UpdateState();
    return 0;
}

CRect CPrtPreviewWnd::PictureArea() const {
    CRect client;
    GetClientRect(&client);
    if (m_toolBar.m_hWnd) {
        CRect bar;
        m_toolBar.GetWindowRect(&bar);
        // The top edge is capped at the bottom one, so a window lower than its toolbar gives an
        // empty area, not a negative height.
        client.top = std::min(client.bottom, client.top + bar.Height());
    }
    return client;
}

// Gives the current page's bitmap, rendering it on first use; null without a view, for a page out
// of range, or when rendering fails.
HBITMAP CPrtPreviewWnd::GetPageBitmap() {
    if (!m_view || m_current < 0 || m_current > m_last) return nullptr;
    if (HBITMAP cached = m_pages.Find(static_cast<UINT>(m_current))) return cached;
    // The arguments do not depend on the zoom, so a cached page stays usable at each zoom and only
    // m_scaled has to be rebuilt.
    HBITMAP page = m_view->RenderPageBitmap(100, 100, m_current);
    if (!page) return nullptr;
    m_pages.Replace(static_cast<UINT>(m_current), page);
    // The page must be in the cache by now, since RecalcScroll looks its size up there.
    RecalcScroll();
    return page;
}

void CPrtPreviewWnd::InitialZoom() {
    const CSize page = BitmapSize(GetPageBitmap());
    const CRect area = PictureArea();
    if (page.cx <= 0 || page.cy <= 0) return;
    // The smaller ratio makes the whole page fit. A page of 1000 by 1400 in an area of 700 by 700
    // gives 0.7 and 0.5, so 50 percent before clamping.
    const double z = std::min(double(area.Height()) / page.cy, double(area.Width()) / page.cx);
    if (z == 0) return;
    m_zoom = std::clamp(static_cast<int>(z * 100), kMinZoom, kMaxZoom);
    ZoomChanged();
}

CSize CPrtPreviewWnd::ScaledSize() {
    const CSize page = BitmapSize(GetPageBitmap());
    // Integer arithmetic from left to right, each division truncating: with m_baseScale 100, a
    // zoom of 33 makes 1050 pixels 33 * 1050 / 100 = 346. RecalcScroll repeats the same formula
    // and must stay in step, or the scroll range would not match the picture.
    return CSize(m_zoom * 100 / m_baseScale * page.cx / 100,
                 m_zoom * 100 / m_baseScale * page.cy / 100);
}

void CPrtPreviewWnd::RecalcScroll() {
    if (!m_hWnd) return;
    // Find is used instead of GetPageBitmap, which itself calls this method after rendering and
    // would otherwise be entered again from here.
    const CSize page = BitmapSize(m_pages.Find(static_cast<UINT>(m_current)));
    const CSize scaled(m_zoom * 100 / m_baseScale * page.cx / 100,
                       m_zoom * 100 / m_baseScale * page.cy / 100);
    const CRect area = PictureArea();
    const int sizes[2] = {scaled.cx, scaled.cy};
    const int pages[2] = {area.Width(), area.Height()};
    // Index 0 is horizontal and 1 vertical in all the scroll arrays. A picture 1000 wide in an
    // area of 600 gives a line step of 60 and a largest position of 400, and an old position of
    // 500 is pulled back to 400. SIF_DISABLENOSCROLL greys out a bar that is not needed instead of
    // removing it, so the client area keeps its size.
    for (int bar = 0; bar < 2; ++bar) {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = kScrollFlags;
        info.nMin = 0;
        info.nMax = sizes[bar];
        info.nPage = static_cast<UINT>(std::max(pages[bar], 0));
        SetScrollInfo(bar == 0 ? SB_HORZ : SB_VERT, &info, TRUE);
        m_page[bar] = pages[bar];
        m_line[bar] = pages[bar] / 10;
        m_max[bar] = std::max(sizes[bar] - pages[bar], 0);
        m_pos[bar] = std::clamp(m_pos[bar], 0, m_max[bar]);
        SetScrollPos(bar == 0 ? SB_HORZ : SB_VERT, m_pos[bar], TRUE);
    }
}

void CPrtPreviewWnd::ScrollTo(int bar, int pos) {
    pos = std::clamp(pos, 0, m_max[bar]);
    if (pos == m_pos[bar]) return;
    m_pos[bar] = pos;
    SetScrollPos(bar == 0 ? SB_HORZ : SB_VERT, pos, TRUE);
    // The back buffer is repainted whole: the picture is centred and scrolling
    // a part of it would leave the strips stale.
    Invalidate(FALSE);
}

// Serves both directions, as the horizontal codes have the same values as the vertical ones. The
// target may lie out of range because ScrollTo clamps it. Other codes, such as the end-of-scroll
// notice, change nothing.
void CPrtPreviewWnd::Scroll(int bar, UINT code, int thumb) {
    int pos = m_pos[bar];
    switch (code) {
    case SB_LINEUP:
        pos -= m_line[bar];
        break;
    case SB_LINEDOWN:
        pos += m_line[bar];
        break;
    case SB_PAGEUP:
        pos -= m_page[bar];
        break;
    case SB_PAGEDOWN:
        pos += m_page[bar];
        break;
    case SB_TOP:
        pos = 0;
        break;
    case SB_BOTTOM:
        pos = m_max[bar];
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        pos = thumb;
        break;
    default:
        return;
    }
    ScrollTo(bar, pos);
}

void CPrtPreviewWnd::OnHScroll(UINT code, UINT pos, CScrollBar*) {
    Scroll(0, code, static_cast<int>(pos));
}

void CPrtPreviewWnd::OnVScroll(UINT code, UINT pos, CScrollBar*) {
    Scroll(1, code, static_cast<int>(pos));
}

void CPrtPreviewWnd::SetZoom(int zoom) {
    m_zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    ZoomChanged();
}

// Call it after m_zoom has changed. The old scaled bitmap is deleted and set to null, which is
// what makes OnPaint build a new one.
void CPrtPreviewWnd::ZoomChanged() {
    if (m_scaled) ::DeleteObject(m_scaled);
    m_scaled = nullptr;
    RecalcScroll();
    if (m_hWnd) Invalidate(FALSE);
    UpdateState();
}

void CPrtPreviewWnd::ZoomIn() {
    // Goes to the next multiple of 25 above the zoom: both 100 and 110 become 125. Beyond 500 it
    // jumps to kMaxZoom.
    const int q = (m_zoom + 25) / 25;
    m_zoom = q > 20 ? kMaxZoom : q * 25;
    ZoomChanged();
}

void CPrtPreviewWnd::ZoomOut() {
    // Subtracting 1 first makes an exact multiple move down too: 100 becomes 75, 110 becomes 100,
    // and 25 or less becomes kMinZoom.
    const int q = (m_zoom - 1) / 25;
    m_zoom = q <= 0 ? kMinZoom : q * 25;
    ZoomChanged();
}

void CPrtPreviewWnd::PageChanged() {
    if (m_scaled) ::DeleteObject(m_scaled);
    // The scaled bitmap still shows the page just left, and OnPaint would reuse it if it were not
    // null.
    m_scaled = nullptr;
    GetPageBitmap();
    if (m_hWnd) Invalidate(FALSE);
    UpdateState();
}

void CPrtPreviewWnd::PrevPage() {
    if (!CanPrev()) return;
    m_current -= m_step;
    PageChanged();
}

void CPrtPreviewWnd::NextPage() {
    if (!CanNext()) return;
    m_current += m_step;
    PageChanged();
}

void CPrtPreviewWnd::FirstPage() {
    // Moving in steps instead of setting 0 keeps m_current in its sequence: with a step of 2, an
    // odd page stays odd. PageChanged runs once at the end, so the pages passed over are not
    // rendered.
    while (CanPrev())
        m_current -= m_step;
    PageChanged();
}

void CPrtPreviewWnd::LastPage() {
    while (CanNext())
        m_current += m_step;
    PageChanged();
}

std::string CPrtPreviewWnd::MakeCaption() const {
    int current = m_current + 1, last = m_last + 1;
    // In these modes two pages make one sheet and the caption counts sheets: pages 0 and 1 are
    // sheet 1, and a last page of 5 gives 3 sheets.
    if (m_sides == 1 || m_sides == 2) {
        current = m_current / 2 + 1;
        last = m_last / 2 + 1;
    }
    const std::string pattern = LoadResourceString(IDS_PREVIEW_CAPTION);
    char text[512];
    // The resource string is the format, so its placeholders must be a string followed by three
    // integers in this order: title, current, last, zoom.
    std::snprintf(text, sizeof text, pattern.c_str(), m_title.c_str(), current, last, m_zoom);
    return text;
}

// Brings caption and buttons in line with page and zoom. It does nothing before the window exists,
// and without a toolbar it sets only the caption.
void CPrtPreviewWnd::UpdateState() {
    if (!m_hWnd) return;
    const std::string caption = MakeCaption();
    if (GetWindowText() != caption) SetWindowText(caption);
    if (!m_toolBar.m_hWnd) return;
    const std::pair<UINT, bool> states[] = {{ID_PREV_PAGE, CanPrev()},
                                            {ID_NEXT_PAGE, CanNext()},
                                            {ID_ZOOM_IN, m_zoom < kMaxZoom},
                                            {ID_ZOOM_OUT, m_zoom > kMinZoom},
                                            {ID_CLOSE, true}};
    for (const auto& [id, on] : states)
        m_toolBar.SendMessage(TB_ENABLEBUTTON, id, on ? TRUE : FALSE);
}

BOOL CPrtPreviewWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(static_cast<DWORD>(wParam))) {
    case ID_PREV_PAGE:
        PrevPage();
        return TRUE;
    case ID_NEXT_PAGE:
        NextPage();
        return TRUE;
    case ID_ZOOM_IN:
        if (m_zoom < kMaxZoom) ZoomIn();
        return TRUE;
    case ID_ZOOM_OUT:
        if (m_zoom > kMinZoom) ZoomOut();
        return TRUE;
    case ID_CLOSE:
        OnClose();
        return TRUE;
    default:
        return CDibWnd::OnCommand(wParam, lParam);
    }
}

BOOL CPrtPreviewWnd::PreTranslateMessage(MSG* msg) {
    // F4 has no meaning here, not even for the frame behind.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_F4) return TRUE;
    return CDibWnd::PreTranslateMessage(msg);
}

void CPrtPreviewWnd::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
    // GetKeyState reports a pressed key in the top bit, which makes the short value negative.
    const bool ctrl = ::GetKeyState(VK_CONTROL) < 0;
    switch (ch) {
    case VK_ESCAPE:
        OnClose();
        return;
    case VK_PRIOR:
        if (ctrl) {
            if (m_zoom < kMaxZoom) ZoomIn();
        } else {
            PrevPage();
        }
        return;
    case VK_NEXT:
        if (ctrl) {
            if (m_zoom > kMinZoom) ZoomOut();
        } else {
            NextPage();
        }
        return;
    case VK_HOME:
        FirstPage();
        return;
    case VK_END:
        LastPage();
        return;
    case VK_LEFT:
        Scroll(0, SB_LINEUP, 0);
        return;
    case VK_RIGHT:
        Scroll(0, SB_LINEDOWN, 0);
        return;
    case VK_UP:
        Scroll(1, SB_LINEUP, 0);
        return;
    case VK_DOWN:
        Scroll(1, SB_LINEDOWN, 0);
        return;
    default:
        CDibWnd::OnKeyDown(ch, repeat, flags);
    }
}

void CPrtPreviewWnd::OnLButtonDown(UINT, CPoint pt) {
    m_panning = true;
    m_panStart = pt;
    // With the capture, moves and the button's release still arrive when the pointer leaves the
    // window.
    SetCapture();
}

void CPrtPreviewWnd::OnMouseMove(UINT, CPoint pt) {
    if (!m_panning) return;
    // The picture follows the pointer: a drag 10 pixels to the right lowers the horizontal
    // position by 10. The start point moves along with each event, so only the distance since the
    // last one counts.
    ScrollTo(0, m_pos[0] - (pt.x - m_panStart.x));
    ScrollTo(1, m_pos[1] - (pt.y - m_panStart.y));
    m_panStart = pt;
}

void CPrtPreviewWnd::OnLButtonUp(UINT, CPoint) {
    if (!m_panning) return;
    m_panning = false;
    ::ReleaseCapture();
}

BOOL CPrtPreviewWnd::OnMouseWheel(UINT flags, short delta, CPoint) {
    // A negative delta means the wheel was turned towards the user. That goes to the next page, or
    // zooms in with Ctrl held.
    const bool towardsUser = delta < 0;
    if (flags & MK_CONTROL) {
        if (towardsUser && m_zoom < kMaxZoom) ZoomIn();
        if (!towardsUser && m_zoom > kMinZoom) ZoomOut();
    } else if (towardsUser) {
        NextPage();
    } else {
        PrevPage();
    }
    return TRUE;
}

void CPrtPreviewWnd::OnSize(UINT type, int cx, int cy) {
    CDibWnd::OnSize(type, cx, cy);
    if (m_toolBar.m_hWnd) {
        const CSize bar = m_toolBar.CalcFixedLayout(TRUE, TRUE);
        m_toolBar.MoveWindow(0, 0, cx, bar.cy);
    }
    // Resizing keeps the zoom; only the scroll ranges follow the new area. All is repainted since
    // the picture is centred in it.
    RecalcScroll();
    Invalidate(FALSE);
}

void CPrtPreviewWnd::OnPaint() {
    CPaintDC dc(this);
    const CRect area = PictureArea();
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    HBITMAP page = GetPageBitmap();
    if (!page) {
        dc.FillSolidRect(&area, face);
        return;
    }
    const CSize scaled = ScaledSize();
    // The stretched copy is built on the first paint after a change and reused while scrolling, so
    // a scroll step costs only a BitBlt.
    if (!m_scaled && scaled.cx > 0 && scaled.cy > 0) {
        BITMAPINFO bmi{};
        bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bmi.bmiHeader.biWidth = scaled.cx;
        bmi.bmiHeader.biHeight = scaled.cy;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 24;
        bmi.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        m_scaled = ::CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (m_scaled) {
            CDC memory;
            memory.CreateCompatibleDC(nullptr);
            HGDIOBJ old = memory.SelectObject(static_cast<HGDIOBJ>(m_scaled));
            // HALFTONE averages source pixels, which keeps thin lines and small text visible when
            // the page is shrunk.
            memory.SetStretchBltMode(HALFTONE);
            const CSize size = BitmapSize(page);
            DrawDib(&memory, page, 0, 0, scaled.cx, scaled.cy, 0, 0, size.cx, size.cy);
            // The bitmap is taken out of the memory DC again, as it can be selected into only one
            // DC at a time and cannot be deleted while selected.
            memory.SelectObject(old);
        }
    }
    // A picture smaller than the area is centred, a larger one fills it and is read from the
    // scroll position. In an area 800 wide, 500 pixels leave 150 on either side, while 1000 pixels
    // are cut to 800.
    const int w = std::min<int>(scaled.cx, area.Width());
    const int h = std::min<int>(scaled.cy, area.Height());
    const int x = area.left + (area.Width() - w) / 2;
    const int y = area.top + (area.Height() - h) / 2;
    if (m_scaled) {
        CDC memory;
        memory.CreateCompatibleDC(nullptr);
        HGDIOBJ old = memory.SelectObject(static_cast<HGDIOBJ>(m_scaled));
        dc.BitBlt(x, y, w, h, &memory, m_pos[0], m_pos[1], SRCCOPY);
        memory.SelectObject(old);
    }
    // Only the four strips around the picture are filled; clearing the whole area first would make
    // it flicker.
    dc.FillSolidRect(area.left, area.top, area.Width(), y - area.top, face);
    dc.FillSolidRect(area.left, y + h, area.Width(), area.bottom - (y + h), face);
    dc.FillSolidRect(area.left, y, x - area.left, h, face);
    dc.FillSolidRect(x + w, y, area.right - (x + w), h, face);
}

void CPrtPreviewWnd::OnClose() {
    // Only ends the loop in RunModal; the window itself is destroyed by the destructor. The empty
    // message wakes GetMessage, which would otherwise wait for the next input before the flag is
    // seen.
    m_ended = true;
    if (m_hWnd) ::PostMessage(m_hWnd, WM_NULL, 0, 0);
}

void CPrtPreviewWnd::OnDestroy() {
    // Covers a window destroyed by other means than OnClose, so that the loop ends then too.
    m_ended = true;
    CDibWnd::OnDestroy();
}

void CPrtPreviewWnd::RunModal() {
    ModalRequest request;
    request.kind = ModalKind::Dialog;
    request.id = IDR_PREVIEW_TOOLBAR;
    request.text = MakeCaption();
    request.widget = WidgetOfWindow(m_hWnd);
    // A responder that answers the request (a test) has worked the window.
    if (::RunModal(request) != 0) m_ended = true;
    MSG msg;
    // The loop handles messages for all windows of the thread, not just this one, which is why
    // OpenPrintPreview disables the main window beforehand.
    while (!m_ended && ::IsWindow(m_hWnd) && ::GetMessage(&msg, nullptr, 0, 0)) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
}

// ---- opening it from a pane page ------------------------------------------------------------

void OpenPrintPreview(CWnd* page) {
    CVRNDoc* doc = GetPrintDocument();
    if (!doc) return;
    CWnd* main = AfxGetMainWnd();
    // The preview takes the place of the main window on the screen; this size serves only when
    // there is none.
    CRect rect(0, 0, 800, 600);
    if (main) main->GetWindowRect(&rect);
    // The result is null if the print view is absent or of another type; the preview then opens
    // without a page and paints only the background.
    auto* view = dynamic_cast<CViewIsotropicPrinting*>(doc->FindPrintView());
    const CPrintConfig& config = doc->GetPrintConfig();
    if (main) {
        main->ShowWindow(SW_HIDE);
        main->EnableWindow(FALSE);
    }
    {
        // The page number is passed by value, so paging in the window moves its own m_current. The
        // enclosing block destroys the preview before the main window is shown again.
        CPrtPreviewWnd preview(view, config.m_previewPage, config.m_sides);
        if (preview.CreatePreview(rect, page, doc->GetTitle())) preview.RunModal();
    }
    if (page && page->m_hWnd) {
        ::SetWindowPos(page->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        page->ShowWindow(SW_SHOW);
    }
    if (main) {
        main->ShowWindow(SW_SHOWNORMAL);
        main->EnableWindow(TRUE);
    }
}
