/*
 * Gives the grid pickers their common font lookup, selection frame, keyboard movement and panel
 * placement. The functions keep no state: the caller owns the selection, and -1 stands for none.
 * For a key press, GridKeyStep turns the key into an index offset and GridKeyTarget turns that
 * into a new index or a refusal.
 */
#include "framework/pickers/PickerGrid.h"

#include <cstdio>

#include "framework/MultiMonitor.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/FontTypes.h"
#include "platform/gdi/GdiObject.h"

void GetWindowLogFont(HWND wnd, LOGFONT* lf) {
    *lf = LOGFONT{};
    HFONT font = wnd ? reinterpret_cast<HFONT>(::SendMessage(wnd, WM_GETFONT, 0, 0)) : nullptr;
    if (font && GetLogFontOf(font, lf)) return;
    // A negative height asks for the character height in pixels; 12 pixels at 96 dpi are 9 points.
    lf->lfHeight = -12;
    lf->lfCharSet = SHIFTJIS_CHARSET;
    std::snprintf(lf->lfFaceName, sizeof lf->lfFaceName, "%s", "ＭＳ Ｐゴシック");
}

void DrawSelectionFrame(CDC* dc, COLORREF background, const RECT* previous, const RECT* next) {
    // The null brush keeps Rectangle from filling the cell, so its content survives. Each pen is
    // deselected before it goes out of scope, as a pen still selected in a DC cannot be deleted.
    CBrush* oldBrush = static_cast<CBrush*>(dc->SelectStockObject(NULL_BRUSH));
    if (previous) {
        CPen erase(PS_INSIDEFRAME, 1, background);
        CPen* old = dc->SelectObject(&erase);
        dc->Rectangle(previous);
        dc->SelectObject(old);
    }
    if (next) {
        CPen blue(PS_INSIDEFRAME, 1, RGB(0, 0, 255));
        CPen* old = dc->SelectObject(&blue);
        dc->Rectangle(next);
        dc->SelectObject(old);
    }
    dc->SelectObject(oldBrush);
}

int GridKeyStep(UINT key, int columns) {
    switch (key) {
    case VK_LEFT:
    case VK_NUMPAD4:
        return -1;
    case VK_RIGHT:
    case VK_NUMPAD6:
        return 1;
    case VK_UP:
    case VK_NUMPAD8:
        return -columns;
    case VK_DOWN:
    case VK_NUMPAD2:
        return columns;
    default:
        return 0;
    }
}

// Steps count in index order, so Right from 15 goes to 16, the start of the next row in a
// 16-column grid. With no selection, Left and Up give -1.
int GridKeyTarget(int selection, int step, int count, int columns) {
    int next = selection + step;
    if (selection < 0) next = step == 1 ? 0 : step == columns ? columns - 1 : -1;
    return next >= 0 && next < count ? next : -1;
}

void PlaceDropDownPanel(CWnd* panel, int& x, int& y, int width, int height) {
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (CWnd* parent = panel->GetParent()) {
        RECT pr;
        parent->GetWindowRect(&pr);
        GetAppMultiMonitor().GetWorkArea((pr.left + pr.right) / 2, (pr.top + pr.bottom) / 2, &area);
    } else {
        GetAppMultiMonitor().GetWorkArea(0, 0, &area);
    }
    // A panel 200 wide at x = 1800 moves to 1720 when the work area ends at 1920.
    if (x + width > area.right) x = area.right - width;
    if (y + height > area.bottom) y = area.bottom - height;
    ::SetWindowPos(panel->m_hWnd, HWND_TOP, x, y, width, height, SWP_SHOWWINDOW | SWP_FRAMECHANGED);
}

void MoveGridSelection(CWnd* view, int& selection, int hit, POINT scroll,
                       const std::function<RECT(int)>& cellRect) {
    for (int i : {selection, hit}) {
        if (i < 0) continue;
        RECT r = cellRect(i);
        OffsetRect(&r, -scroll.x, 0);
        view->InvalidateRect(&r, FALSE);
    }
    // Stored before UpdateWindow, because that call paints at once and must see the new selection.
    selection = hit;
    view->UpdateWindow();
}
