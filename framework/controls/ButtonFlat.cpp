/*
 * Loads two picture files, creates an owner-drawn button sized to the normal one, and picks the
 * picture to draw from the focus state. OnMouseMove changes only the focus; DrawItem reads that
 * state when the button is next drawn.
 */
#include "framework/controls/ButtonFlat.h"

#include "images/PictureLoaders.h"
#include "objects/pictures/Dib.h"
#include "platform/core/GlobalMemory.h"
#include "platform/gdi/DC.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "resources/lumora/LumoraIds.h"

BOOL LoadImageFileToBitmap(CVRNBitmap* bitmap, const std::string& path) {
    HGLOBAL block = LoadImageFileAsDIB(path.c_str());
    if (!block) {
        bitmap->Clear();
        return FALSE;
    }
    CDib dib;
    auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(block));
    if (!header || !dib.Attach(header, TRUE, block)) {
        // Until Attach succeeds the block belongs to this function, so it is unlocked if it was
        // locked and then freed here.
        if (header) GlobalUnlock(block);
        GlobalFree(block);
        bitmap->Clear();
        return FALSE;
    }
    if (!bitmap->CopyFromDib(&dib)) {
        bitmap->Clear();
        AfxMessageBox(IDP_OUT_OF_MEMORY);
        return FALSE;
    }
    return TRUE;
}

BOOL CButtonFlat::Setup(CWnd* parent, UINT id, int x, int y, const std::string& normalFile,
                        const std::string& focusFile) {
    LoadImageFileToBitmap(&m_normal, normalFile);
    LoadImageFileToBitmap(&m_focus, focusFile);
    // The window text is the file name alone: "a/b/ok.bmp" gives "ok.bmp". Without a separator,
    // npos + 1 wraps to 0 and the whole string is kept.
    const std::string name = normalFile.substr(normalFile.find_last_of("/\\") + 1);
    // The 20 by 20 size is provisional; the window takes the normal picture's size below.
    if (!Create(name.c_str(), WS_CHILD | WS_VISIBLE, RECT{x, y, x + 20, y + 20}, parent, id))
        return FALSE;
    const CSize size = m_normal.GetSize();
    SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    return TRUE;
}

BOOL CButtonFlat::PreCreateWindow(CREATESTRUCT& cs) {
    // The styles must be added before creation: owner draw brings the DrawItem calls, and
    // BS_NOTIFY lets the button report focus changes to its parent.
    cs.style |= BS_OWNERDRAW | BS_NOTIFY;
    return CButton::PreCreateWindow(cs);
}

void CButtonFlat::DrawItem(DRAWITEMSTRUCT* dis) {
    CVRNBitmap& picture = (GetState() & BST_FOCUS) ? m_focus : m_normal;
    CDib* dib = picture.GetDib();
    if (!dib) return;
    const CSize size = dib->GetSize();
    const RECT& r = dis->rcItem;
    dib->StretchDraw(CDC::FromHandle(dis->hDC), 0, 0, size.cx, size.cy, r.left, r.top,
                     r.right - r.left, r.bottom - r.top, SRCCOPY);
}

void CButtonFlat::OnMouseMove(UINT flags, CPoint pt) {
    // Hovering shows the focus picture: the button takes the focus from any
    // window of its parent.
    HWND focus = ::GetFocus();
    HWND parent = ::GetParent(m_hWnd);
    // GetFocus is null while another thread's window has the focus, so hovering then takes
    // nothing.
    if (focus && parent && (focus == parent || ::IsChild(parent, focus)) && focus != m_hWnd)
        SetFocus();
    CButton::OnMouseMove(flags, pt);
}
