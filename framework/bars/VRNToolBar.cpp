/*
 * Filters the mouse presses of the help bar; the other two bars just get their runtime class here.
 */
#include "framework/bars/VRNToolBar.h"

IMPLEMENT_DYNAMIC(CVRNToolBar, CToolBar)
IMPLEMENT_DYNAMIC(CTopRightToolBar, CToolBar)
IMPLEMENT_DYNAMIC(CIHelpToolBar, CTopRightToolBar)

CIHelpToolBar::CIHelpToolBar() {
    // Double clicks are dropped.
    MapMessage(WM_LBUTTONDBLCLK, [](WPARAM, LPARAM) -> LRESULT { return 0; });
}

void CIHelpToolBar::OnLButtonDown(UINT flags, CPoint pt) {
    RECT r;
    GetClientRect(&r);
    // With a rim of 2, a client 100 wide takes x from 2 to 97.
    const bool inside = pt.x >= r.left + kRim && pt.x < r.right - kRim && pt.y >= r.top + kRim &&
                        pt.y < r.bottom - kRim;
    if (inside) CTopRightToolBar::OnLButtonDown(flags, pt);
}
