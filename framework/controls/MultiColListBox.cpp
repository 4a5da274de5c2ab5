/*
 * Paints list rows as two text columns with a dividing line, taking the texts from a subclass.
 * DrawItem clears the row, lets IsEntryDisabled prepare each half, fills both halves in the normal
 * or selection colour unless the right one was prepared, and then writes the texts. OnEraseBkgnd
 * draws the same line down the client area, so the columns continue below the last item.
 */
#include "framework/controls/MultiColListBox.h"

#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/GdiObject.h"

#include <cstdlib>

namespace {

void VerticalLine(CDC* dc, int x, int top, int bottom) {
    dc->MoveTo(x, top);
    dc->LineTo(x, bottom);
}

} // namespace

bool CMultiColListBox::IsEntryDisabled(CDC*, int, const RECT&) {
    return false;
}

void CMultiColListBox::DrawItem(DRAWITEMSTRUCT* dis) {
    CDC* dc = CDC::FromHandle(dis->hDC);
    const int item = static_cast<int>(dis->itemID);
    // An empty list with the focus sends itemID -1, which has no text to fetch.
    if (item < 0) return;
    const std::string left = GetColumnText(item, 0);
    const std::string right = GetColumnText(item, 1);
    // Covers the font, colours and background mode set below; RestoreDC undoes them together.
    dc->SaveDC();
    if (CWnd* parent = GetParent()) {
        if (HFONT font = parent->GetFont()) dc->SelectObject(CFont::FromHandle(font));
    }
    RECT whole = dis->rcItem;
    const int split = (whole.left + whole.right) / 2;
    RECT leftCell{whole.left, whole.top, split, whole.bottom};
    RECT rightCell{split, whole.top, whole.right, whole.bottom};
    dc->FillSolidRect(&whole, GetSysColor(COLOR_WINDOW));
    VerticalLine(dc, split, whole.top, whole.bottom);

    // Keeps the later fills off the divider: for a row from 0 to 100 the line is at 50, and the
    // cells become 1 to 49 and 51 to 99.
    for (RECT* r : {&whole, &leftCell, &rightCell}) {
        r->left += 1;
        r->top += 1;
        r->right -= 1;
        r->bottom -= 1;
    }
    dc->SetBkMode(TRANSPARENT);
    const bool selected = (dis->itemState & ODS_SELECTED) != 0;
    const COLORREF text = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    const COLORREF back = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    // Set before IsEntryDisabled is called, so colours an override leaves in the DC apply to the
    // texts.
    dc->SetTextColor(text);
    dc->SetBkColor(back);
    // The left cell's answer is not consulted: only the right one decides
    // whether both cells get the background.
    IsEntryDisabled(dc, item, leftCell);
    if (!IsEntryDisabled(dc, item, rightCell)) {
        dc->FillSolidRect(&leftCell, back);
        dc->FillSolidRect(&rightCell, back);
    }
    constexpr UINT format = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;
    dc->DrawText(left, &leftCell, format);
    dc->DrawText(right, &rightCell, format);
    // The whole item was painted anew: the focus cue goes with every paint
    // of the focused item, not only with the paint that moves the focus.
    if (dis->itemState & ODS_FOCUS) dc->DrawFocusRect(&whole);
    dc->RestoreDC(-1);
}

void CMultiColListBox::MeasureItem(MEASUREITEMSTRUCT* mis) {
    int height = 12;
    if (HFONT font = GetFont()) {
        LOGFONT lf{};
        // lfHeight is negative when it gives the character height, hence the absolute value: -13
        // leads to a row of 13 + 4 = 17 pixels.
        if (CFont::FromHandle(font)->GetLogFont(&lf)) height = std::abs(lf.lfHeight);
    }
    RECT client{};
    GetClientRect(&client);
    mis->itemHeight = static_cast<UINT>(height + 4);
    mis->itemWidth = static_cast<UINT>(client.right - client.left + 4);
}

BOOL CMultiColListBox::OnEraseBkgnd(CDC* dc) {
    COwnerDrawn<CListBox>::OnEraseBkgnd(dc);
    RECT client{};
    GetClientRect(&client);
    // Has to follow the base class's erasing, which would otherwise wipe the line out.
    VerticalLine(dc, (client.left + client.right) / 2, client.top, client.bottom);
    return TRUE;
}
