/*
 * Sizes a bitmap button from its own image and passes mouse releases on to one window as a
 * message. Create loads the image and makes the window, OnCreate restyles and hides it, and
 * OnLButtonUp sends the message.
 */
#include "framework/controls/IHelpButton.h"

#include "platform/gdi/GdiObject.h"
#include "platform/ui/Images.h"

BOOL CIHelpButton::Create(CWnd* parent, UINT id) {
    HANDLE bitmap = LoadImage(AfxGetResourceHandle(), IDB_HELP_BUTTON, IMAGE_BITMAP, 0, 0,
                              LR_LOADMAP3DCOLORS | LR_LOADTRANSPARENT | LR_SHARED);
    // Stays zeroed when the image fails to load, so the button then measures just one 3D edge.
    BITMAP bm{};
    if (bitmap) CBitmap::FromHandle(static_cast<HBITMAP>(bitmap))->GetBitmap(&bm);
    const int cx = bm.bmWidth + GetSystemMetrics(SM_CXEDGE);
    const int cy = bm.bmHeight + GetSystemMetrics(SM_CYEDGE);
    if (!CButton::Create("HELP", WS_CHILD | BS_BITMAP | BS_CENTER | BS_VCENTER, RECT{0, 0, cx, cy},
                         parent, id))
        return FALSE;
    if (bitmap) SetBitmap(bitmap);
    return TRUE;
}

int CIHelpButton::OnCreate(CREATESTRUCT* cs) {
    const int r = CButton::OnCreate(cs);
    if (r == -1) return r;
    ModifyStyleEx(WS_EX_APPWINDOW, WS_EX_TOOLWINDOW);
    ShowWindow(SW_HIDE);
    return r;
}

void CIHelpButton::OnLButtonUp(UINT flags, CPoint pt) {
    // The receiver finishes handling this before the base class sees the release.
    if (m_notify && m_notify->m_hWnd) m_notify->SendMessage(m_notifyMessage, 0, 0);
    CButton::OnLButtonUp(flags, pt);
}
