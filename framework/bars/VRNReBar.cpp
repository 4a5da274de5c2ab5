/*
 * Fixes the container's creation style and appends child windows to it as bands.
 */
#include "framework/bars/VRNReBar.h"

IMPLEMENT_DYNCREATE(CVRNReBar, CReBar)

CVRNReBar::CVRNReBar() = default;

int CVRNReBar::OnCreate(CREATESTRUCT* cs) {
    // Replaces whatever style the caller asked for, so it has to happen before the base class
    // handles the creation.
    if (cs) cs->style = kCreateStyle;
    if (CReBar::OnCreate(cs) == -1) return -1;
    return 0;
}

BOOL CVRNReBar::AddBand(CWnd* child, int minHeight, int maxHeight) {
    // Both windows must exist already: the band refers to the child by handle.
    if (!m_hWnd || !child || !child->m_hWnd) return FALSE;
    CReBarCtrl& ctrl = GetReBarCtrl();
    const UINT count = ctrl.GetBandCount();
    REBARBANDINFO info;
    info.fMask = RBBIM_STYLE | RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_ID;
    info.fStyle = RBBS_NOGRIPPER | RBBS_VARIABLEHEIGHT;
    info.hwndChild = child->m_hWnd;
    info.cxMinChild = 10;
    info.cyMinChild = static_cast<UINT>(minHeight);
    info.cyMaxChild = static_cast<UINT>(maxHeight);
    info.cyChild = static_cast<UINT>(-1);
    // A variable-height band grows in steps of this many pixels.
    info.cyIntegral = 1;
    info.cx = 0;
    info.wID = count;
    return ctrl.InsertBand(count, &info);
}
