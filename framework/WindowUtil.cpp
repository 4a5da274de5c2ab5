/*
 * Helpers for dialogs and controls: replacing a control by another window, measuring in dialog
 * units, notifying parents, selecting palettes and exchanging check boxes. Replacement runs from
 * PlaceViewOnPlaceholder through RecreateControlAs, which relies on GetChildRect and
 * SetZOrderAfter. The measuring chain goes from a window's font to base units, then to pixels, and
 * ends in GetControlBandRect.
 */
#include "framework/WindowUtil.h"

#include "platform/core/TextCodec.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/ui/Cursors.h"

#include <cstring>

BOOL PlaceViewOnPlaceholder(CWnd* dialog, CWnd* view, UINT controlId) {
    if (!view) return FALSE;
    // A view that already has a window counts as placed, so repeated calls are harmless.
    if (view->m_hWnd) return TRUE;
    CWnd* placeholder = dialog ? dialog->GetDlgItem(controlId) : nullptr;
    if (!placeholder) return FALSE;
    const char* windowClass =
        AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), nullptr, nullptr);
    // Of the placeholder's styles only visibility and border survive, so a hidden placeholder
    // gives a hidden view. The empty string, unlike null, keeps its text from being copied.
    if (!RecreateControlAs(view, placeholder, windowClass, "", nullptr, WS_VISIBLE | WS_BORDER,
                           WS_CHILD, 0, 0))
        return FALSE;
    ::SetWindowLongPtr(view->m_hWnd, GWLP_ID, static_cast<LONG_PTR>(controlId));
    return TRUE;
}

// Reads position, ID, text and styles from the old control while it still exists, and destroys it
// only after the new window is created; on failure the old control stays. Each style is (old &
// mask) | bits, and a null text means the old text is kept.
BOOL RecreateControlAs(CWnd* newWnd, CWnd* oldControl, const char* className, const char* text,
                       void* createParam, DWORD styleMask, DWORD styleBits, DWORD exStyleMask,
                       DWORD exStyleBits) {
    if (!oldControl || !oldControl->m_hWnd || !newWnd) return FALSE;
    HWND old = oldControl->m_hWnd;
    HWND parent = GetParent(old);
    RECT r;
    GetChildRect(old, &r);
    const int id = GetDlgCtrlID(old);
    const std::string oldText = text ? std::string(text) : GetWindowTextString(old);
    const DWORD style =
        (static_cast<DWORD>(GetWindowLongPtr(old, GWL_STYLE)) & styleMask) | styleBits;
    const DWORD exStyle =
        (static_cast<DWORD>(GetWindowLongPtr(old, GWL_EXSTYLE)) & exStyleMask) | exStyleBits;
    if (!newWnd->CreateEx(exStyle, className, oldText.c_str(), style, r.left, r.top,
                          r.right - r.left, r.bottom - r.top, parent,
                          reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), createParam))
        return FALSE;
    // The Z-order sets the dialog's tab order, and the old window must still exist to serve as the
    // reference.
    SetZOrderAfter(newWnd->m_hWnd, old);
    oldControl->DestroyWindow();
    return TRUE;
}

BOOL IsComboBoxWindow(HWND hwnd) {
    char name[32] = {};
    GetClassName(hwnd, name, sizeof name);
    return strcasecmp(name, "ComboBox") == 0;
}

void GetChildRect(HWND hwnd, RECT* rect, HWND parent) {
    if (!rect) return;
    GetWindowRect(hwnd, rect);
    if (IsComboBoxWindow(hwnd)) {
        RECT dropped{};
        SendMessage(hwnd, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
        // A combo box is created with a height that includes its list, so the closed height alone
        // would leave a recreated one no room to drop down.
        rect->bottom += dropped.bottom - dropped.top;
    }
    HWND to = parent ? parent : GetParent(hwnd);
    MapWindowPoints(nullptr, to, reinterpret_cast<POINT*>(rect), 2);
}

void ScreenToClientRect(HWND hwnd, RECT* rect) {
    MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(rect), 2);
}

BOOL SetZOrderAfter(HWND hwnd, HWND after) {
    return SetWindowPos(hwnd, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

std::string GetWindowTextString(HWND hwnd) {
    return GetWindowTextUtf8(hwnd);
}

DWORD GetDCFontBaseUnits(CDC* dc) {
    TEXTMETRIC tm{};
    dc->GetTextMetrics(&tm);
    const CSize extent = dc->GetTextExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The 52 letters divided by 26 give twice the average width, and (n + 1) / 2 halves it
    // rounding up: 338 pixels give 13, then 7. The width goes in the low word, the font height in
    // the high word.
    return MAKELONG(static_cast<WORD>((extent.cx / 26 + 1) / 2), static_cast<WORD>(tm.tmHeight));
}

DWORD GetWindowFontBaseUnits(HWND hwnd) {
    HDC hdc = GetDC(hwnd);
    CDC* dc = CDC::FromHandle(hdc);
    HGDIOBJ old = SelectObject(hdc, reinterpret_cast<HFONT>(SendMessage(hwnd, WM_GETFONT, 0, 0)));
    const DWORD units = GetDCFontBaseUnits(dc);
    // WM_GETFONT returns null for a window using the system font; selecting that fails, old is
    // null and there is nothing to restore.
    if (old) SelectObject(hdc, old);
    ReleaseDC(hwnd, hdc);
    return units;
}

// A dialog unit is a quarter of the base width and an eighth of the base height. With base 7 by
// 16, the point 7,7 becomes 12,14, fractions dropped.
void DialogUnitsToPixels(DWORD units, POINT* pt) {
    pt->x = pt->x * static_cast<int>(LOWORD(units)) / 4;
    pt->y = pt->y * static_cast<int>(HIWORD(units)) / 8;
}

void GetControlBandRect(HWND dialog, int controlId, RECT* out) {
    ::SetRectEmpty(out);
    HWND control = dialog ? ::GetDlgItem(dialog, controlId) : nullptr;
    if (!control) return;
    POINT margin{7, 7};
    DialogUnitsToPixels(GetWindowFontBaseUnits(dialog), &margin);
    // Half the margin is kept: 12,14 becomes 6,7, so the band starts 6 pixels inside the client
    // edges and reaches 7 above and below the control.
    margin.x /= 2;
    margin.y /= 2;
    RECT client, item;
    ::GetClientRect(dialog, &client);
    ::GetWindowRect(control, &item);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&item), 2);
    *out = RECT{client.left + margin.x, item.top - margin.y, client.right - margin.x,
                item.bottom + margin.y};
}

LRESULT NotifyParentCommand(HWND control, UINT code) {
    HWND parent = control ? ::GetParent(control) : nullptr;
    if (!parent) return 0;
    return ::SendMessage(parent, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(control), code),
                         reinterpret_cast<LPARAM>(control));
}

void GetDialogTemplateCaption(std::string& out, const DialogTemplate* tmpl) {
    out.clear();
    if (!tmpl || !tmpl->caption) return;
    const std::string_view caption = tmpl->caption;
    size_t pos = 0;
    // Counts characters rather than bytes, so the cut at 63 does not split a multibyte character.
    for (int n = 0; n < 63 && pos < caption.size(); ++n)
        pos = Utf8Next(caption, pos);
    out.assign(caption.substr(0, pos));
}

// Remembers the palette it replaces so that Restore can put it back on the same DC; a later call
// overwrites that memory.
HPALETTE CPaletteSelect::SelectEx(CDC* dc, BOOL forceBackground) {
    if (!m_hPalette || !dc) return nullptr;
    CPalette* prev = dc->SelectPalette(CPalette::FromHandle(m_hPalette), forceBackground);
    dc->RealizePalette();
    m_hPrevious = prev ? static_cast<HPALETTE>(prev->GetSafeHandle()) : nullptr;
    return m_hPrevious;
}

HPALETTE CPaletteSelect::Select(CDC* dc) {
    return SelectEx(dc, m_bForceBackground);
}

// A palette passed in wins over the remembered one. The memory is cleared either way, so a second
// call without a palette does nothing.
void CPaletteSelect::Restore(CDC* dc, HPALETTE palette) {
    HPALETTE back = palette ? palette : m_hPrevious;
    if (back && dc) dc->SelectPalette(CPalette::FromHandle(back), FALSE);
    m_hPrevious = nullptr;
}

void DDX_CheckBool(CDataExchange* dx, int id, BOOL& value) {
    HWND h = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = SendMessage(h, BM_GETCHECK, 0, 0) == BST_CHECKED;
    else
        SendMessage(h, BM_SETCHECK, value ? 1 : 0, 0);
}
