/*
 * Lists the file items of a folder as thumbnails with titles or as rows, and repaints single cells
 * as their pictures arrive. Filling hands heap items over to the base list, and DeleteItemData is
 * the counterpart that frees them. Painting runs inside a scope of the thumbnail queue, whose
 * results come back through OnThumbnailArrived. Drawing and click testing share the geometry of
 * CellParts, so both agree on where a thumbnail lies. The derived lists add a title tooltip and a
 * column count that follows the width.
 */
#include "framework/thumbs/FileLB.h"

#include <algorithm>

#include "framework/catalog/FileItem.h"
#include "framework/catalog/FileList.h"
#include "framework/thumbs/ThumbnailQueue.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/controls/ToolTipCtrl.h"
#include "util/PidlUtil.h"

CFileLB::CFileLB() = default;

CFileLB::~CFileLB() {
    // The items are ours; the queue goes before them so that no thumbnail
    // arrives for a list that is gone.
    m_queue.reset();
    // This has to run here, while virtual calls still reach this class's DeleteItemData; from a
    // base destructor they no longer would.
    ResetContent();
}

void* CFileLB::CreateItem() {
    return new CFileItem;
}

// The list holds untyped pointers, so whatever is added to it must be a CFileItem made with new.
void CFileLB::DeleteItemData(int, void* item) {
    delete static_cast<CFileItem*>(item);
}

// Nothing is cleared first, so a caller that wants a fresh list calls ResetContent before. A
// failed fill returns FALSE and adds nothing; an empty folder still counts as success.
BOOL CFileLB::FillItems(LPCITEMIDLIST folder, const char* filter) {
    FileItemList found;
    if (!FillFileItems(found, folder, filter ? filter : "")) {
        SetWindowText("");
        return FALSE;
    }
    // The zones of the fill start after the items already listed, so the
    // ordered result goes at the end as it is.
    for (auto& item : found)
        AddItem(item.release());
    // The count includes items from earlier fills, so the text appears only when the whole list is
    // empty.
    if (GetCount() == 0) SetWindowText(m_emptyText);
    return TRUE;
}

BOOL CFileLB::Fill(LPCITEMIDLIST folder, const char* filter) {
    CWaitCursor wait;
    // Redrawing is off while the items are added and comes back on after a failed fill too, as the
    // result is returned only at the end.
    if (m_hWnd) SendMessage(WM_SETREDRAW, FALSE, 0);
    const BOOL filled = FillItems(folder, filter);
    if (m_hWnd) {
        SendMessage(WM_SETREDRAW, TRUE, 0);
        Invalidate();
    }
    return filled;
}

BOOL CFileLB::FillFromPath(const char* folder, const char* filter) {
    ShellListPtr pidl(ParseDisplayNameToPidl(folder ? folder : ""));
    if (!pidl) {
        SetWindowText("");
        return FALSE;
    }
    // Fill is virtual, so in a CFileLB2 this runs the version that leaves the redraw switch alone.
    return Fill(pidl.get(), filter);
}

int CFileLB::FindItem(const std::string& title) const {
    for (int i = 0; i < GetCount(); ++i)
        if (GetFileItem(i)->GetTitle() == title) return i;
    return -1;
}

void CFileLB::CellParts(int index, RECT* thumb, RECT* label) const {
    RECT r;
    GetItemRect(index, &r);
    *thumb = *label = RECT{0, 0, 0, 0};
    // A cell without an area leaves both parts empty.
    if (IsRectEmpty(&r)) return;
    const int width = r.right - r.left;
    if (m_viewMode == 0) {
        // The spare height is split into thirds: above the thumbnail, between it and the label,
        // and below. With the default sizes a cell 130 high has 130 - 2 - 2 - 82 - 28 = 16 to
        // spare, so the thumbnail starts at 7 and ends at 89, and the label runs from 94 to 122.
        const int free =
            (r.bottom - r.top) - m_margins.top - m_margins.bottom - m_thumbHeight - m_labelHeight;
        const int thumbLeft = r.left + (width - m_thumbWidth) / 2;
        const int thumbTop = r.top + m_margins.top + free / 3;
        *thumb = RECT{thumbLeft, thumbTop, thumbLeft + m_thumbWidth, thumbTop + m_thumbHeight};
        const int labelLeft = r.left + (width - m_labelWidth) / 2;
        const int labelTop = r.top + m_margins.top + m_thumbHeight + (free / 3) * 2;
        *label = RECT{labelLeft, labelTop, labelLeft + m_labelWidth, labelTop + m_labelHeight};
    } else {
        *thumb = RECT{r.left, r.top, r.left + m_thumbWidth, r.top + m_thumbHeight};
        // A label width below 1 means up to the cell's right edge. In a cell 300 wide with a
        // thumbnail of 20, width 0 gives a label from 20 to 300 and width 100 one from 20 to 120.
        const int right = m_labelWidth < 1 ? r.right : r.left + m_thumbWidth + m_labelWidth;
        *label = RECT{r.left + m_thumbWidth, r.top, right, r.top + m_labelHeight};
    }
}

void CFileLB::GetThumbRect(int index, RECT* rect) const {
    RECT label;
    CellParts(index, rect, &label);
}

void CFileLB::GetLabelRect(int index, RECT* rect) const {
    RECT thumb;
    CellParts(index, &thumb, rect);
}

void CFileLB::GetHitRect(int index, RECT* rect) const {
    if (m_viewMode == 0)
        GetThumbRect(index, rect);
    else
        GetItemRect(index, rect);
}

void CFileLB::DrawItem(CDC* dc, int index) {
    RECT cell;
    GetItemRect(index, &cell);
    if (!dc->RectVisible(&cell)) return;
    // The brush origin follows the cell, so an 8-pixel pattern looks the same in a cell wherever
    // it is scrolled to.
    dc->SetBrushOrg(cell.left % 8, cell.top % 8);
    CFileItem* item = GetFileItem(index);
    if (!item) return;
    BOOL focus = FALSE, selected = FALSE, pressed = FALSE;
    GetItemState(index, &focus, &selected, &pressed);
    RECT thumb, label;
    CellParts(index, &thumb, &label);
    static constexpr UINT kStyleFlags[3] = {0, FID_STYLE_FRAMED, FID_NO_FRAME | FID_INSET};
    if (dc->RectVisible(&thumb)) {
        UINT flags = FID_SMALLICON;
        // Focus and selection are marked on one part only: on the thumbnail in this mode, on the
        // label in the row mode.
        if (m_viewMode == 0) {
            // Styles outside 0 to 2 take the nearest entry, which keeps the index inside the
            // table.
            flags = kStyleFlags[std::clamp(m_thumbStyle, 0, 2)];
            if (pressed) flags |= FID_PRESSED;
            if (focus) flags |= FID_FOCUS;
            if (selected) flags |= FID_SELECTED;
        }
        item->DrawItem(dc, thumb, flags);
    }
    if (dc->RectVisible(&label)) {
        UINT flags = FID_CENTER | FID_LABEL;
        if (m_viewMode != 0) {
            flags = FID_STYLE_ROW | FID_LABEL;
            if (focus) flags |= FID_FOCUS;
            if (selected) flags |= FID_SELECTED;
        }
        item->DrawItem(dc, label, flags);
    }
}

// The next OnPaint builds a queue with the new count; with a negative count none is built and the
// scope there gets null.
void CFileLB::SetThumbnailWorkers(int workers) {
    m_workers = workers;
    m_queue.reset();
}

void CFileLB::OnPaint() {
    if (m_workers >= 0 && !m_queue) {
        m_queue = std::make_unique<CThumbnailQueue>(m_workers);
        m_queue->SetDone(
            [this](const std::string& key, const std::string& path, int width, int height,
                   HBITMAP bitmap) { OnThumbnailArrived(key, path, width, height, bitmap); });
    }
    // The scope is a named variable so that it lasts until the base class has finished painting.
    CThumbnailQueueScope scope(m_queue.get());
    CItemLB::OnPaint();
}

void CFileLB::OnThumbnailArrived(const std::string& key, const std::string& path, int width,
                                 int height, HBITMAP bitmap) {
    // The picture is handed to CFileItem before any cell is invalidated, so that the repaint can
    // find it.
    CFileItem::AcceptThumbnail(key, path, width, height, bitmap);
    Trace("arrived", -1);
    const int last = std::min(GetLastVisible(), GetCount());
    for (int i = GetFirstVisible(); i < last; ++i) {
        // Cells are matched by path because the list may have been scrolled or refilled since the
        // request; the loop goes on after a match, as the same file may be listed twice.
        if (GetFileItem(i)->GetPath() != path) continue;
        RECT thumb;
        GetThumbRect(i, &thumb);
        InvalidateRect(&thumb, FALSE);
    }
}

BOOL CFileLB::OnEraseBkgnd(CDC* dc) {
    RECT client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, GetSysColor(COLOR_WINDOW));
    return TRUE;
}

bool CFileLB::InHitRect(int index, CPoint pt) const {
    if (index < 0) return false;
    RECT r;
    GetHitRect(index, &r);
    return PtInRect(&r, pt) != FALSE;
}

void CFileLB::OnLButtonDown(UINT, CPoint pt) {
    const int hit = HitTest(pt.x, pt.y);
    // A press outside the hit rectangle takes no capture, so OnLButtonUp ignores the release that
    // follows.
    if (!InHitRect(hit, pt)) return;
    SetHotItem(hit);
    SetFocus();
    SetCapture();
}

void CFileLB::OnLButtonUp(UINT, CPoint pt) {
    if (GetCapture() != this) return;
    // The release must fall on the pressed item; dragging off it and letting go selects nothing.
    if (m_pressed >= 0 && InHitRect(m_pressed, pt)) {
        SetCurSel(m_pressed);
        Notify(ILBN_SELCHANGE);
    }
    ReleaseCapture();
}

void CFileLB::OnLButtonDblClk(UINT, CPoint pt) {
    const int hit = HitTest(pt.x, pt.y);
    // The item must already be the selected one, so a double click on any other item sends no
    // notice.
    if (hit >= 0 && hit == m_selection && InHitRect(hit, pt)) Notify(ILBN_DBLCLK);
}

namespace {

// The item under the cursor when the tip was last shown, shared by every
// such list as only one tip shows at a time.
int g_lastTipItem = -1;

} // namespace

CFileLB2::CFileLB2() = default;

CFileLB2::~CFileLB2() = default;

int CFileLB2::OnCreate(CREATESTRUCT* cs) {
    const int result = CFileLB::OnCreate(cs);
    if (m_toolTip.Create(this, TTS_NOPREFIX | WS_VISIBLE)) {
        m_toolTip.SetDelayTime(TTDT_RESHOW, 1000);
        RECT client;
        GetClientRect(&client);
        // One tool with id 1 covers the whole client area; OnSize and OnDestroy address it by the
        // same id.
        m_toolTip.AddTool(this, static_cast<const char*>(nullptr), &client, 1);
        m_toolTip.Activate(TRUE);
    }
    return result;
}

void CFileLB2::OnDestroy() {
    if (m_toolTip.m_hWnd) {
        m_toolTip.Activate(FALSE);
        m_toolTip.DelTool(this, 1);
        m_toolTip.DestroyWindow();
    }
    CFileLB::OnDestroy();
}

void CFileLB2::OnSize(UINT type, int cx, int cy) {
    CFileLB::OnSize(type, cx, cy);
    if (!m_toolTip.m_hWnd) return;
    // The tool keeps the rectangle it was given, so without this update a grown list would show no
    // tips in its new area.
    TOOLINFO ti{};
    ti.cbSize = sizeof ti;
    ti.hwnd = m_hWnd;
    ti.uId = 1;
    GetClientRect(&ti.rect);
    m_toolTip.SendMessage(TTM_NEWTOOLRECT, 0, reinterpret_cast<LPARAM>(&ti));
}

std::string CFileLB2::TipTextAt(CPoint pt) const {
    const int hit = HitTest(pt.x, pt.y);
    const CFileItem* item = GetFileItem(hit);
    return item ? item->GetTitle() : std::string();
}

BOOL CFileLB2::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header && header->code == TTN_NEEDTEXT && header->hwndFrom == m_toolTip.m_hWnd) {
        auto* info = reinterpret_cast<NMTTDISPINFO*>(lParam);
        POINT pt;
        GetCursorPos(&pt);
        ScreenToClient(&pt);
        // The tooltip reads the text after this method has returned, so the string must outlive
        // the call; the next request overwrites it.
        static std::string text;
        text = TipTextAt(CPoint(pt.x, pt.y));
        info->lpszText = text.empty() ? nullptr : text.data();
        if (result) *result = 0;
        return TRUE;
    }
    return CFileLB::OnNotify(wParam, lParam, result);
}

BOOL CFileLB2::PreTranslateMessage(MSG* msg) {
    if (m_toolTip.m_hWnd) {
        m_toolTip.RelayEvent(msg);
        if (msg->message == WM_MOUSEMOVE && msg->hwnd == m_hWnd) {
            const int hit = HitTest(GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam));
            if (hit != g_lastTipItem) {
                g_lastTipItem = hit;
                // All items lie in one tool, so moving between them never leaves it. Hiding the
                // tip makes the control ask for the new title.
                m_toolTip.Pop();
            }
        }
    }
    return CFileLB::PreTranslateMessage(msg);
}

// WM_SETREDRAW does not nest, so switching it here would end a caller's own redraw pause too
// early.
BOOL CFileLB2::Fill(LPCITEMIDLIST folder, const char* filter) {
    CWaitCursor wait;
    return FillItems(folder, filter);
}

CFileLB3::CFileLB3() {
    m_thumbStyle = 2;
}

void CFileLB3::OnSize(UINT type, int cx, int cy) {
    CFileLB2::OnSize(type, cx, cy);
    RECT client;
    GetClientRect(&client);
    // A client 500 wide with items 120 high gets 4 columns. The lower bound of 1 prevents a
    // division by zero.
    SetColumns((client.right - client.left) / std::max(1, m_itemHeight));
    UpdateLayout();
}
