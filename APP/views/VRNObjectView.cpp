/*
 * Keeps a drawn picture of the clipboard's content and copies it to the window. A clipboard change
 * reaches OnWndMsg, which sets m_dirty and forces a repaint; OnPrepareDC finds the flag and calls
 * Rebuild, which pastes into a temporary array, takes the array's bounds for the mapping and draws
 * into the off-screen bitmap that OnDraw copies. PreSubclassWindow joins the chain of clipboard
 * viewers.
 */
#include "APP/views/VRNObjectView.h"

#include "document/VRNDoc.h"
#include "objects/drawing/DMObjDrawer.h"
#include "objects/drawing/DrawContext.h"
#include "objects/model/ObjArray.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/WinApi.h"

IMPLEMENT_DYNCREATE(CVRNObjectView, CVRNView)

CVRNObjectView::CVRNObjectView() = default;

CVRNObjectView::~CVRNObjectView() {
    ReleaseOffscreen();
}

void CVRNObjectView::ReleaseOffscreen() {
    // GDI does not delete a bitmap that is selected into a DC, so the previous one goes back
    // first, then the DC goes, then the bitmap.
    if (m_offscreen && m_previousBitmap) m_offscreen->SelectObject(m_previousBitmap);
    m_previousBitmap = nullptr;
    m_offscreen.reset();
    m_bitmap.DeleteObject();
    m_offscreenSize = SIZE{0, 0};
}

void CVRNObjectView::PreSubclassWindow() {
    CVRNView::PreSubclassWindow();
    m_nextViewer = ::SetClipboardViewer(m_hWnd);
}

void CVRNObjectView::LeaveClipboardChain() {
    if (m_hWnd) ::ChangeClipboardChain(m_hWnd, m_nextViewer);
    m_nextViewer = nullptr;
    ReleaseOffscreen();
}

BOOL CVRNObjectView::PreTranslateMessage(MSG* msg) {
    // The window's own pre-translation only: no accelerators of a frame.
    return CWnd::PreTranslateMessage(msg);
}

void CVRNObjectView::PostNcDestroy() {
    // The object ends with its window, so it has to be created with new, and nothing may touch it
    // after this call.
    delete this;
}

void CVRNObjectView::SetIsotropicMapping(CDC* dc, int, int, const RECT& client) {
    if (m_bounds.IsRectEmpty()) return;
    dc->SetMapMode(MM_ISOTROPIC);
    dc->SetWindowOrg(m_bounds.left, m_bounds.top);
    dc->SetWindowExt(m_bounds.Width(), m_bounds.Height());
    dc->SetViewportOrg(0, 0);
    dc->SetViewportExt(client.right - client.left, client.bottom - client.top);
    // Isotropic mode shrinks one viewport extent to keep the proportions, so the real extents are
    // read back and the spare room is split. With square pixels, bounds of 400 by 200 in a client
    // of 300 by 300 give extents of 300 by 150, and the origin moves down by (300 - 150) / 2 = 75.
    const CPoint o = dc->GetViewportOrg();
    const CSize e = dc->GetViewportExt();
    dc->SetViewportOrg(o.x + (client.right - 2 * o.x - e.cx) / 2,
                       o.y + (client.bottom - 2 * o.y - e.cy) / 2);
}

void CVRNObjectView::Rebuild(CDC* dc) {
    CDMObjArray objects(m_doc ? &m_doc->GetMergeTable() : nullptr);
    const int dpiX = dc->GetDeviceCaps(LOGPIXELSX), dpiY = dc->GetDeviceCaps(LOGPIXELSY);
    const CRect label = m_doc ? m_doc->GetLabelRect(0, FALSE) : CRect(0, 0, 1, 1);
    m_extent = SIZE{label.Width(), label.Height()};

    ReleaseOffscreen();
    RECT client{0, 0, 0, 0};
    GetClientRect(&client);
    m_offscreen = std::make_unique<CDC>();
    // The bitmap is made to match dc because a new memory DC is monochrome. If either step fails,
    // m_offscreen is null again, which the other methods take as no picture.
    if (m_offscreen->CreateCompatibleDC(dc) &&
        m_bitmap.CreateCompatibleBitmap(dc, std::max<LONG>(client.right, 1),
                                        std::max<LONG>(client.bottom, 1))) {
        m_previousBitmap = m_offscreen->SelectObject(&m_bitmap);
        m_offscreenSize = SIZE{client.right, client.bottom};
        // Done before the mapping is set, while one unit is still one pixel, so the whole picture
        // turns white.
        m_offscreen->PatBlt(0, 0, client.right, client.bottom, WHITENESS);
    } else {
        m_offscreen.reset();
    }

    // What a paste onto a label would give, at the objects' stored places.
    if (m_doc) m_doc->PasteFromClipboard(nullptr, objects, 0, 100, 0);
    RECT bounds{0, 0, 0, 0};
    objects.GetBoundsUnion(&bounds);
    m_bounds = bounds;
    m_bounds.NormalizeRect();

    // The base version is named on purpose: the override would find m_dirty still set and call
    // Rebuild again without end.
    CVRNView::OnPrepareDC(dc);
    if (m_offscreen) {
        CVRNView::OnPrepareDC(m_offscreen.get());
        if (!m_bounds.IsRectEmpty()) {
            SDrawContext context;
            context.Init(dpiX, dpiY);
            context.dc = m_offscreen.get();
            context.zoom = 100;
            context.labelWidth = label.Width();
            context.labelHeight = label.Height();
            context.document = m_doc;
            context.linkTable = m_doc ? &m_doc->GetMergeTable() : nullptr;
            CDMObjDrawer drawer(&context);
            objects.Accept(drawer);
        }
    }
    m_dirty = 0;
}

void CVRNObjectView::OnPrepareDC(CDC* dc, void* info) {
    if (!dc) return;
    if (m_dirty) {
        Rebuild(dc);
        return;
    }
    CVRNView::OnPrepareDC(dc, info);
    if (m_offscreen) CVRNView::OnPrepareDC(m_offscreen.get(), info);
}

void CVRNObjectView::OnDraw(CDC* dc) {
    if (!dc) return;
    dc->SelectClipRgn(nullptr);
    RECT client{0, 0, 0, 0};
    GetClientRect(&client);
    const int saved = dc->SaveDC();
    dc->SetMapMode(MM_TEXT);
    dc->SetWindowOrg(0, 0);
    dc->SetViewportOrg(0, 0);
    dc->FillSolidRect(&client, RGB(255, 255, 255));
    if (m_offscreen) {
        const int offSaved = m_offscreen->SaveDC();
        // The picture's DC still carries its drawing mapping. Plain pixels on both sides make the
        // copy one to one, and RestoreDC puts the mapping back.
        m_offscreen->SetMapMode(MM_TEXT);
        m_offscreen->SetWindowOrg(0, 0);
        m_offscreen->SetViewportOrg(0, 0);
        dc->BitBlt(0, 0, m_offscreenSize.cx, m_offscreenSize.cy, m_offscreen.get(), 0, 0, SRCCOPY);
        m_offscreen->RestoreDC(offSaved);
    }
    dc->RestoreDC(saved);
}

BOOL CVRNObjectView::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    switch (message) {
    case WM_DRAWCLIPBOARD:
        m_dirty = 1;
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        if (m_nextViewer && ::IsWindow(m_nextViewer))
            ::SendMessage(m_nextViewer, WM_DRAWCLIPBOARD, wParam, lParam);
        *result = 0;
        return TRUE;
    case WM_CHANGECBCHAIN: {
        const auto removed = reinterpret_cast<HWND>(wParam);
        const auto after = reinterpret_cast<HWND>(lParam);
        // If the chain runs from this view to B and then C, B leaving arrives as wParam B and
        // lParam C, and m_nextViewer becomes C.
        if (removed == m_nextViewer)
            m_nextViewer = after;
        else if (m_nextViewer && ::IsWindow(m_nextViewer))
            ::SendMessage(m_nextViewer, WM_CHANGECBCHAIN, wParam, lParam);
        *result = 0;
        return TRUE;
    }
    case WM_DESTROY: {
        const BOOL done = CVRNView::OnWndMsg(message, wParam, lParam, result);
        ::ChangeClipboardChain(m_hWnd, m_nextViewer);
        m_nextViewer = nullptr;
        return done;
    }
    default:
        return CVRNView::OnWndMsg(message, wParam, lParam, result);
    }
}
