/*
 * Shows a whole sheet of labels and lets the user pick, copy, paste and delete whole label designs
 * on it. A click selects a label and tells the document its number. A drag to another cell copies
 * the design there through CopyLabelTo, and the row, column and sheet copies end in the same
 * PlaceImageOn. Layout indexes count from 0 and label numbers from 1, so the code adds or takes 1
 * wherever it crosses between the two. ComputePage sets the page whenever a device context is
 * prepared, and OnDraw relies on that page. Commands that change designs open an undo step first
 * and then have the views updated.
 */
#include "APP/views/VRNFormView.h"

#include <algorithm>
#include <cstdio>

#include "APP/app/AppFrame.h"
#include "APP/app/VRNApp.h"
#include "APP/views/StUndoRegister.h"
#include "APP/views/VRNLabelView.h"
#include "document/LabelObj.h"
#include "document/LabelObjDrawer.h"
#include "document/papers/FormEditDoc.h"
#include "document/papers/LabelFormManager.h"
#include "document/undo/CmdPacket.h"
#include "framework/controls/VRNControls.h"
#include "objects/model/ObjSet.h"
#include "platform/core/GlobalMemory.h"
#include "platform/gdi/GdiObject.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "resources/lumora/LumoraIds.h"

IMPLEMENT_DYNCREATE(CVRNFormView, CVRNBaseView)

namespace {

// These numbers lie in the WM_APP range (0x8000 to 0xBFFF), so they cannot collide with system or
// control messages.
constexpr UINT WM_VRN_TURN_PAGE = 0x8064;
constexpr UINT WM_VRN_BROADCAST = 0x8066;
constexpr UINT WM_VRN_GUIDE_STEP = 0x8069;
// Design numbers index tables of 256 entries.
constexpr int kMaxLabelNo = 255;

// Null while there is no application object or frame, so callers test the result before using it.
IAppFrame* Frame() {
    CVRNApp* app = GetVRNApp();
    return app ? app->GetAppFrame() : nullptr;
}

// Falls back to a system cursor when the program's resources lack the drag cursor: the hand for a
// copy, the barred circle otherwise. Cursors from LoadCursor are shared and must not be destroyed
// by the caller.
HCURSOR DragCursor(UINT id) {
    if (HCURSOR own = ::LoadCursor(AfxGetResourceHandle(), id)) return own;
    return ::LoadCursor(nullptr, id == IDC_DRAG_COPY ? IDC_HAND : IDC_NO);
}

} // namespace

CVRNFormView::CVRNFormView() {
    // The zoom is kept as a fraction for the mapping: the percentage over 100, so 150 % becomes
    // 150/100 on both axes.
    m_zoomNumX = m_zoomNumY = m_zoomPercent;
    m_zoomDenX = m_zoomDenY = 100;
    RegisterCommands();
    // The sender passes the address of an int32_t in lParam and finds the page there on return.
    // The answer is 1 even when the address is null and nothing was written.
    MapMessage(WM_VRN_PAGE_QUERY, [this](WPARAM, LPARAM l) -> LRESULT {
        if (l) *reinterpret_cast<int32_t*>(l) = m_page;
        return 1;
    });
    // The sheet takes these two messages and answers 0 without acting on them.
    MapMessage(WM_VRN_TURN_PAGE, [](WPARAM, LPARAM) -> LRESULT { return 0; });
    MapMessage(WM_VRN_BROADCAST, [](WPARAM, LPARAM) -> LRESULT { return 0; });
}

CVRNFormView::~CVRNFormView() = default;

// ---- the paper and the current label ----------------------------------------------------

CFormEditDoc* CVRNFormView::GetFormDoc() const {
    CVRNDoc* doc = GetDoc();
    return doc ? doc->GetFormDoc() : nullptr;
}

// Gives 0 without a document. Callers that divide by this number must first turn away n <= 0.
int CVRNFormView::LabelsPerSide() const {
    CVRNDoc* doc = GetDoc();
    return doc ? doc->GetLabelCount() : 0;
}

// What has to be added to a position on the edited side to get its label number. With 12 labels
// per side the front adds 0 and the back adds 12, so the first label on the back is number 13.
int CVRNFormView::SideBase() const {
    return GetEditedSide() == 1 ? LabelsPerSide() : 0;
}

// The number counts from 1, and 0 means that no label is current: a selection of -1 becomes 0 by
// the added 1. In link mode the selection is not asked, because the first label of the side stands
// for the whole sheet.
int16_t CVRNFormView::GetCurrentLabelNo() const {
    CVRNDoc* doc = GetDoc();
    CLabelFormManager* layout = GetLayout();
    if (!doc || !layout || !GetFormDoc()) return 0;
    if (doc->IsLinkMode()) return static_cast<int16_t>(doc->GetFirstLabelOfSide());
    if (layout->IsGrid()) return static_cast<int16_t>(layout->m_gridManager.GetSelected() + 1);
    return static_cast<int16_t>(layout->m_freeManager.GetSelection() + 1);
}

// Takes a label number, not an index. An unknown label gives an empty rectangle, which
// InvalidateLogical then ignores.
CRect CVRNFormView::GetCellRect(int labelNo) {
    CLabelFormManager* layout = GetLayout();
    if (!layout || labelNo <= 0) return CRect();
    CRect r = layout->GetLabelRect(labelNo - 1, TRUE);
    // The empty rectangle must leave before it is grown: inflated by 32 it would become a 64 by 64
    // area at the origin and cause a needless repaint.
    if (r.IsRectEmpty()) return r;
    r.InflateRect(32, 32);
    return r;
}

// The same growth by 32 as in GetCellRect, but for the selection. SelectLabel and OnLButtonDown
// call it before and after a change and compare the two results to learn whether anything moved.
CRect CVRNFormView::GetCurrentCellRect() {
    CLabelFormManager* layout = GetLayout();
    if (!layout) return CRect();
    CRect r;
    if (layout->IsGrid()) {
        r = layout->m_gridManager.GetLabelRect(layout->m_gridManager.GetSelected(), TRUE);
    } else {
        const CLabelObj* slot = layout->m_freeManager.GetSlot(-1);
        if (!slot) return CRect();
        r = slot->GetBleedRect();
    }
    if (r.IsRectEmpty()) return r;
    r.InflateRect(32, 32);
    return r;
}

// Takes sheet coordinates and turns the two corners into pixels.
void CVRNFormView::InvalidateLogical(CRect logical, BOOL erase) {
    if (!m_hWnd || logical.IsRectEmpty()) return;
    POINT two[2] = {logical.TopLeft(), logical.BottomRight()};
    LogicalToDeviceRect(two);
    CRect device(two[0], two[1]);
    // The mapping may swap the corners, and Windows treats an inverted rectangle as empty. The 2
    // pixels added next cover rounding at the edges.
    device.NormalizeRect();
    device.InflateRect(2, 2);
    InvalidateRect(&device, erase);
}

// Returns TRUE only if the current rectangle changed. It repaints this view but does not tell the
// document about the new label, as OnLButtonDown does.
BOOL CVRNFormView::SelectLabel(int index) {
    CLabelFormManager* layout = GetLayout();
    if (!GetDoc() || !layout) return FALSE;
    const CRect before = GetCurrentCellRect();
    layout->SelectLabel(index);
    const CRect after = GetCurrentCellRect();
    if (before == after) return FALSE;
    // The old cell is erased so that its mark disappears; the new one is painted over without
    // erasing, which avoids flicker. UpdateWindow then paints both at once.
    InvalidateLogical(before, TRUE);
    InvalidateLogical(after, FALSE);
    if (m_hWnd) UpdateWindow();
    return TRUE;
}

// Even pages are fronts and odd pages are backs, so the page also sets the edited side: page 5
// gives side 1.
void CVRNFormView::SetPage(int page) {
    m_page = page;
    SetEditedSide(page % 2);
}

// Returns a 0-based index, negative when no label is hit. It only looks and leaves the selection
// alone, so it can be called throughout a drag.
int CVRNFormView::HitTestCell(POINT pt) const {
    CLabelFormManager* layout = GetLayout();
    if (!layout) return -1;
    if (layout->IsGrid()) return layout->m_gridManager.HitTest(GetEditedSide() == 1, pt.x, pt.y);
    return layout->m_freeManager.HitTest(pt.x, pt.y);
}

bool CVRNFormView::CurrentSetHasObjects() const {
    CVRNDoc* doc = GetDoc();
    const int k = GetCurrentLabelNo();
    return doc && k > 0 && doc->GetObjSetMgr().HasObjects(k);
}

// ---- creation, updates, drawing ---------------------------------------------------------

int CVRNFormView::OnCreate(CREATESTRUCT* cs) {
    if (CVRNBaseView::OnCreate(cs) == -1) return -1;
    m_toolTip = std::make_unique<CVRNToolTipCtrl>();
    if (m_toolTip->Create(this)) {
        const std::string text = LoadResourceString(IDS_LINK_ONLY_FIRST);
        m_toolTip->AddTool(this, text.c_str());
        m_toolTip->SetMaxTipWidth(512);
        // The tip stays off until ShowLinkWarning turns it on. With no initial delay it then
        // appears at once, and it goes away after 2000 ms.
        m_toolTip->Activate(FALSE);
        m_toolTip->SetDelayTime(TTDT_AUTOPOP, 2000);
        m_toolTip->SetDelayTime(TTDT_INITIAL, 0);
        m_toolTip->SetDelayTime(TTDT_RESHOW, 0);
    }
    return 0;
}

void CVRNFormView::OnDestroy() {
    CVRNBaseView::OnDestroy();
    m_toolTip.reset();
}

void CVRNFormView::OnClose() {
    CVRNBaseView::OnClose();
    if (CVRNDoc* doc = GetDoc()) doc->OnCloseDocument();
}

BOOL CVRNFormView::PreTranslateMessage(MSG* msg) {
    // A tooltip control sees the mouse only through messages relayed to it, and this has to happen
    // before they are dispatched.
    if (m_toolTip && m_toolTip->m_hWnd && msg) m_toolTip->RelayEvent(msg);
    return CVRNBaseView::PreTranslateMessage(msg);
}

void CVRNFormView::OnInitialUpdate() {
    // The window is hidden while the page size and scroll ranges settle, so the half-set state is
    // not seen. The page size must come before RecalcScrollSizes.
    if (m_hWnd) ShowWindow(SW_HIDE);
    m_zoomNumX = m_zoomNumY = m_zoomPercent;
    m_zoomDenX = m_zoomDenY = 100;
    if (CLabelFormManager* layout = GetLayout()) layout->m_freeManager.SetNoHandles(TRUE);
    if (CVRNDoc* doc = GetDoc()) {
        const CSize paper = doc->GetPaperSize();
        if (paper.cx > 0 && paper.cy > 0) SetPageSize(paper.cx, paper.cy);
    }
    RecalcScrollSizes(FALSE);
    CVRNBaseView::OnInitialUpdate();
    if (m_hWnd) ShowWindow(SW_SHOW);
    UpdateCaption();
}

void CVRNFormView::UpdateCaption() {
    CVRNDoc* doc = GetDoc();
    if (!m_hWnd || !doc) return;
    char text[512];
    // A title too long for the buffer is cut off at 511 characters. The link mark is added to the
    // string afterwards, so it survives the cut.
    std::snprintf(text, sizeof text, "%s (%d%%)", doc->GetTitle().c_str(), m_zoomPercent);
    std::string caption = text;
    if (doc->IsLinkMode()) caption += LoadResourceString(IDS_LINK_PREVIEW);
    SetWindowText(caption.c_str());
    if (IAppFrame* frame = Frame()) {
        frame->UpdateTitle();
        frame->ShowPosition(POINT{0, 0});
    }
}

// Derives the page from the edited side and, in the link preview, from the current data row.
// Without labels the page stays as it was, which also keeps the division below from dividing by
// zero.
void CVRNFormView::ComputePage() {
    CVRNDoc* doc = GetDoc();
    const int n = LabelsPerSide();
    if (!doc || n <= 0) return;
    const int side = GetEditedSide() == 1 ? 1 : 0;
    IAppFrame* frame = Frame();
    const bool linkPreview = doc->IsLinkMode() && frame && frame->HasLinkTextPropView();
    if (linkPreview) {
        // A negative row counts as the first one.
        const int row = std::max(doc->GetLinkGridRow(), 0);
        // Each sheet takes n rows and has two pages. With 12 labels per side, row 30 falls on
        // sheet 30 / 12 = 2, so the back is page 1 + 2 * 2 = 5. SetPage takes side 1 from that
        // again, so the edited side does not change.
        SetPage(side + 2 * (row / n));
    } else {
        SetPage(side);
    }
}

// The framework prepares the context before it calls OnDraw, so the page is up to date by the time
// the labels are drawn.
void CVRNFormView::OnPrepareDC(CDC* dc, void* info) {
    CVRNBaseView::OnPrepareDC(dc, info);
    ComputePage();
}

void CVRNFormView::OnDraw(CDC* dc) {
    // Many small labels: each picture is stretched to the screen once per
    // zoom, not on every paint.
    CScaledPictureScope pictures(dc && !dc->IsPrinting() ? &m_pictureCache : nullptr);
    CVRNDoc* doc = GetDoc();
    CFormEditDoc* paper = GetFormDoc();
    CLabelFormManager* layout = GetLayout();
    if (!dc || !doc || !paper || !layout) return;
    IAppFrame* frame = Frame();
    const bool linkPreview = doc->IsLinkMode() && frame && frame->HasLinkTextPropView();
    {
        // The drawer lives only in this block and is gone before the clip region is reset and the
        // layout is drawn.
        CLabelObjDrawer drawer(doc, dc, doc->IsClipToOutline(), m_page, nullptr, m_zoomPercent);
        if (linkPreview) {
            drawer.SetFixedLabel(0);
            drawer.m_applyMerge = 1;
            drawer.m_startPosition = 0;
        }
        drawer.Walk();
    }
    // Clipping left over from the labels would otherwise cut off the layout marks and the paper
    // drawing that follow.
    dc->SelectClipRgn(nullptr);
    CBrush hatch(HS_DIAGCROSS, RGB(0, 255, 255));
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    layout->Draw(dc, GetEditedSide(), &hatch);
    dc->SetBkMode(oldMode);
    const CSize size = doc->GetPaperSize();
    paper->DrawBackground(dc, GetEditedSide(), CRect(0, 0, size.cx, size.cy), 0, 0, 0);
}

void CVRNFormView::OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) {
    // A changed design may have changed a picture where it lies.
    m_pictureCache.Clear();
    CVRNDoc* doc = GetDoc();
    // The high word of the hint says what changed, and for the label hints the low word holds a
    // label number, with 0 meaning all labels.
    const DWORD h = HIWORD(static_cast<DWORD>(hint));
    switch (h) {
    case 1:
        if (m_hWnd) ShowWindow(SW_HIDE);
        if (doc) {
            const CSize paper = doc->GetPaperSize();
            if (paper.cx > 0 && paper.cy > 0) SetPageSize(paper.cx, paper.cy);
        }
        RecalcScrollSizes(TRUE);
        if (m_hWnd) ShowWindow(SW_SHOW);
        UpdateCaption();
        break;
    case 4:
    case 5:
    case 7:
    case 8: {
        const int n = LabelsPerSide();
        if (!doc || n <= 0) return;
        // Taking 1 turns the label number into an index, and a low word of 0 wraps round to
        // 0xFFFF: 0x00040000 becomes 0x0003FFFF, which repaints the whole side.
        DWORD t = static_cast<DWORD>(hint) - 1;
        // In link mode this change can show on more than one label, so the whole side is
        // repainted.
        if (doc->IsLinkMode() && h == 7) t = 0xFFFF;
        CRect area;
        if (LOWORD(t) == 0xFFFF) {
            for (int k = 1; k <= n; ++k) {
                // UnionRect passes over empty rectangles, so the empty start value does not pull
                // the area to the origin.
                CRect r = doc->GetLabelRect(SideBase() + k, TRUE);
                area.UnionRect(&area, &r);
            }
        } else {
            // Reduces the label to its place on a side and puts it on the edited one. With 12 per
            // side, label 18 gives 17 % 12 = 5, so place 6: number 18 while the back is edited,
            // number 6 while the front is.
            area = doc->GetLabelRect(static_cast<int>((t % 65536) % n) + 1 + SideBase(), TRUE);
        }
        InvalidateLogical(area, TRUE);
        if (m_hWnd) UpdateWindow();
        // The label hints end here and reach neither the caption nor the base class.
        return;
    }
    case 11:
        if (m_hWnd) Invalidate();
        break;
    default:
        break;
    }
    UpdateCaption();
    CVRNBaseView::OnUpdate(sender, hint, hintObject);
}

void CVRNFormView::OnActivateView(BOOL activate, CView* activated, CView* deactivated) {
    if (activate)
        if (IAppFrame* frame = Frame()) frame->BroadcastToViews(0);
    CVRNBaseView::OnActivateView(activate, activated, deactivated);
}

// The cases are Windows virtual key codes: Page Up, Page Down, Home, End and the arrows. They
// scroll the sheet and do not change the current label.
void CVRNFormView::OnKeyDownHook(UINT key, UINT, UINT) {
    switch (key) {
    case 0x21:
        OnVScroll(SB_PAGEUP, 0, nullptr);
        break;
    case 0x22:
        OnVScroll(SB_PAGEDOWN, 0, nullptr);
        break;
    case 0x24:
        OnVScroll(SB_TOP, 0, nullptr);
        // SB_TOP and SB_LEFT have the same value, as have SB_BOTTOM and SB_RIGHT, so these codes
        // also work for the horizontal bar.
        OnHScroll(SB_TOP, 0, nullptr); // the left edge
        break;
    case 0x23:
        OnVScroll(SB_BOTTOM, 0, nullptr);
        OnHScroll(SB_BOTTOM, 0, nullptr); // the right edge
        break;
    case 0x25:
        OnHScroll(SB_LINELEFT, 0, nullptr);
        break;
    case 0x27:
        OnHScroll(SB_LINERIGHT, 0, nullptr);
        break;
    case 0x26:
        OnVScroll(SB_LINEUP, 0, nullptr);
        break;
    case 0x28:
        OnVScroll(SB_LINEDOWN, 0, nullptr);
        break;
    default:
        break;
    }
}

// ---- the mouse ------------------------------------------------------------------------------

void CVRNFormView::ShowLinkWarning() {
    ::MessageBeep(MB_ICONWARNING);
    CLabelFormManager* layout = GetLayout();
    if (!m_toolTip || !m_toolTip->m_hWnd || !layout) return;
    if (layout->IsGrid()) {
        m_toolTip->Activate(TRUE);
        // OnMouseMove blanks the tip's text, so it has to be set again before the tip is shown.
        const std::string text = LoadResourceString(IDS_LINK_ONLY_FIRST);
        m_toolTip->UpdateTipText(text.c_str(), this);
    } else {
        m_toolTip->Pop();
        m_toolTip->Activate(FALSE);
        m_toolTip->Activate(TRUE);
    }
    m_toolTip->Update();
}

void CVRNFormView::OnLButtonDown(UINT flags, CPoint pt) {
    CVRNDoc* doc = GetDoc();
    CLabelFormManager* layout = GetLayout();
    if (!doc || !layout) return;
    const CPoint logical = DeviceToLogical(pt);
    // Cleared first so that the early returns below leave no drag source behind from an earlier
    // press.
    m_dragSource = -1;
    const CRect before = GetCurrentCellRect();
    const int first = doc->GetFirstLabelOfSide() - 1;
    int index;
    int old;
    if (layout->IsGrid()) {
        // The old number and the rectangle before must be read ahead of the selection change;
        // afterwards there would be nothing to compare with.
        old = layout->m_gridManager.GetSelected() + 1;
        index = layout->m_gridManager.HitTest(GetEditedSide() == 1, logical.x, logical.y);
        if (index < 0) return;
        // HitTest does not select anything, so a refused click on the grid leaves the current
        // label as it was.
        if (doc->IsLinkMode() && index != first) {
            ShowLinkWarning();
            return;
        }
        layout->m_gridManager.SetSelected(index);
    } else {
        old = layout->m_freeManager.GetSelection() + 1;
        // Unlike the grid's HitTest, PickAt changes the selection itself, so the result is read
        // back from the manager.
        layout->PickAt(logical);
        index = layout->m_freeManager.GetSelection();
        if (index < 0) return;
        if (doc->IsLinkMode() && index != first) {
            ShowLinkWarning();
            return;
        }
    }
    m_dragSource = static_cast<int16_t>(index + 1);
    const CRect after = GetCurrentCellRect();
    if (before != after) {
        InvalidateLogical(before, TRUE);
        InvalidateLogical(after, FALSE);
        if (m_hWnd) UpdateWindow();
    }
    doc->SetCurrentLabelNo(index + 1);
    // The document is told the number on each successful click, but the other views are updated
    // only when the number really changed.
    if (index + 1 != old) doc->UpdateViews(Sender(), HINT_CURRENT_LABEL);
    CVRNBaseView::OnLButtonDown(flags, pt);
}

void CVRNFormView::OnMouseMove(UINT flags, CPoint pt) {
    CVRNBaseView::OnMouseMove(flags, pt);
    // Windows may send a mouse move without any movement, for instance when a window appears under
    // the pointer. Without this test such a message would blank the warning tip as soon as it came
    // up.
    if (m_lastMove.x != pt.x || m_lastMove.y != pt.y) {
        m_lastMove = pt;
        if (m_toolTip && m_toolTip->m_hWnd) m_toolTip->UpdateTipText("", this);
    }
    // The position pane takes lengths: the pointer, in 0.1 mm of the sheet.
    if (IAppFrame* frame = Frame()) frame->ShowPosition(DeviceToLogical(pt));
    CVRNDoc* doc = GetDoc();
    // Past this point a drag is under way: the left button is down and the press hit a label.
    if (!doc || !(flags & MK_LBUTTON) || m_dragSource < 0 || m_dragSource > kMaxLabelNo) return;
    if (doc->IsLinkMode()) {
        ::SetCursor(DragCursor(IDC_DRAG_REFUSED));
        return;
    }
    const int hit = HitTestCell(DeviceToLogical(pt));
    const int target = hit >= 0 ? hit + 1 : -1;
    // The cursor promises a copy only over a different label, the same condition under which
    // OnLButtonUp makes one.
    const bool copies = target >= 0 && target <= kMaxLabelNo && target != m_dragSource;
    ::SetCursor(DragCursor(copies ? IDC_DRAG_COPY : IDC_DRAG_REFUSED));
}

void CVRNFormView::OnLButtonUp(UINT flags, CPoint pt) {
    // The capture is released before any return, so the mouse is freed in link mode too.
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    CVRNDoc* doc = GetDoc();
    if (!doc || doc->IsLinkMode()) return;
    const int hit = HitTestCell(DeviceToLogical(pt));
    const int target = hit >= 0 ? hit + 1 : -1;
    if (m_dragSource >= 1 && m_dragSource <= kMaxLabelNo && target >= 1 && target <= kMaxLabelNo &&
        target != m_dragSource)
        CopyLabelTo(m_dragSource, target);
    // Ends the drag whether or not a copy was made, so later moves do not start from the old
    // label.
    m_dragSource = -1;
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    // Goes straight to CScrollView, past CVRNScrollView, the class in between.
    CScrollView::OnLButtonUp(flags, pt);
}

void CVRNFormView::OnLButtonDblClk(UINT, CPoint) {
    if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_VRN_GUIDE_STEP, 1, 0);
}

void CVRNFormView::OnRButtonDown(UINT flags, CPoint pt) {
    // Runs the left click first so that the menu applies to the label under the pointer. In link
    // mode a click on another label only warns, and the menu then still opens for the current
    // label.
    OnLButtonDown(flags | MK_LBUTTON, pt);
    // The borrowed left click also began a drag. Without undoing that, the next left button
    // release could copy a label.
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    m_dragSource = -1;
    CMenu menu;
    if (!menu.LoadMenu(IDM_SHEET_POPUP)) return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup) return;
    UpdateMenuState(popup->GetSafeHmenu());
    POINT screen = pt;
    ClientToScreen(&screen);
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, this);
}

// Serves both the popup menu and menus arriving with WM_INITMENU. EnableMenuItem passes over
// commands a menu does not contain, so the whole list can be applied to either.
void CVRNFormView::UpdateMenuState(HMENU menu) {
    CVRNDoc* doc = GetDoc();
    if (!menu || !doc) return;
    CLabelFormManager* layout = GetLayout();
    const bool link = doc->IsLinkMode();
    const int k = GetCurrentLabelNo();
    const bool sets = k > 0 && layout && layout->IsGrid() && CurrentSetHasObjects();
    // Columns and rows count as 0 for a free layout or a label without objects, which grays the
    // three copy commands without further tests.
    const int c = sets ? layout->m_gridManager.GetTackInfo().m_columns : 0;
    const int r = sets ? layout->m_gridManager.GetTackInfo().m_rows : 0;
    const bool hasObjects = k > 0 && CurrentSetHasObjects();
    auto gray = [menu](UINT id, bool grayed) {
        ::EnableMenuItem(menu, id, MF_BYCOMMAND | (grayed ? MF_GRAYED : MF_ENABLED));
    };
    gray(ID_SHEET_RESELECT, k <= 0);
    gray(ID_EDIT_UNDO, doc->GetCmdStack().CannotUndo());
    gray(ID_EDIT_REDO, doc->GetCmdStack().CannotRedo());
    gray(ID_SHEET_COPY_ALL, link || !(c > 1 || r > 1));
    gray(ID_SHEET_COPY_COLUMN, link || r <= 1);
    gray(ID_SHEET_COPY_ROW, link || c <= 1);
    gray(ID_SHEET_COPY, link || !hasObjects);
    gray(ID_SHEET_DELETE, link || !hasObjects);
    gray(ID_SHEET_PASTE, link || !doc->CanPaste(this, nullptr));
    gray(ID_SHEET_DELETE_ALL, doc->GetObjSetMgr().GetSetCount() == 0);
    gray(ID_SHEET_PAPER_INFO, false);
}

BOOL CVRNFormView::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // For this message wParam is the menu about to open. Returning TRUE ends the handling, so the
    // base class does not see it.
    if (message == WM_INITMENU) {
        UpdateMenuState(reinterpret_cast<HMENU>(wParam));
        if (result) *result = 0;
        return TRUE;
    }
    return CVRNBaseView::OnWndMsg(message, wParam, lParam, result);
}

// ---- commands -------------------------------------------------------------------------------

void CVRNFormView::RegisterCommands() {
    MapCommand(ID_SHEET_COPY_ALL, [this] { OnCopyToAll(); });
    MapCommand(ID_SHEET_COPY_ROW, [this] { OnCopyToRow(); });
    MapCommand(ID_SHEET_COPY_COLUMN, [this] { OnCopyToColumn(); });
    MapCommand(ID_SHEET_COPY, [this] { OnCopyLabel(); });
    MapCommand(ID_COPY, [this] { OnCopyLabel(); });
    MapCommand(ID_CUT, [this] { OnCutLabel(); });
    MapCommand(ID_SHEET_PASTE, [this] { OnPasteLabel(); });
    MapCommand(ID_PASTE, [this] { OnPasteLabel(); });
    MapCommand(ID_SHEET_DELETE, [this] { OnDeleteLabel(); });
    MapCommand(ID_DELETE, [this] { OnDeleteLabel(); });
    MapCommand(ID_SHEET_DELETE_OTHERS, [this] { OnDeleteOthers(); });
    MapCommand(ID_SHEET_DELETE_ALL, [this] { OnDeleteAll(); });
    // The cast gives both entries the same type, which the braced list needs.
    for (UINT id : {ID_PAPER_INFO, UINT(ID_SHEET_PAPER_INFO)})
        MapCommand(id, [] {
            if (IAppFrame* frame = Frame()) frame->ShowPaperInfo();
        });
    MapCommand(ID_SHEET_RESELECT, [this] {
        if (CVRNDoc* doc = GetDoc()) doc->SetCurrentLabelNo(GetCurrentLabelNo());
    });
    // The sheet has no selection of single objects, so these commands do nothing here.
    for (UINT id : {ID_SELECT_ALL, ID_SELECT_NONE, ID_NOTHING})
        MapCommand(id, [] {});

    for (UINT id : {ID_SELECT_ALL, ID_SELECT_NONE})
        MapUpdateUI(id, [](CCmdUI* ui) { ui->Enable(FALSE); });
    MapUpdateUI(ID_SHEET_DELETE_ALL, [this](CCmdUI* ui) {
        CVRNDoc* doc = GetDoc();
        ui->Enable(doc && doc->GetObjSetMgr().GetSetCount() > 0);
    });
    for (UINT id : {ID_SHEET_COPY, ID_SHEET_DELETE})
        MapUpdateUI(id, [this](CCmdUI* ui) { ui->Enable(CurrentSetHasObjects()); });
    MapUpdateUI(ID_SHEET_PASTE, [this](CCmdUI* ui) {
        CVRNDoc* doc = GetDoc();
        ui->Enable(doc && GetCurrentLabelNo() != 0 && doc->CanPaste(this, nullptr));
    });
    MapUpdateUI(ID_SHEET_COPY_ALL,
                [this](CCmdUI* ui) { ui->Enable(CanCopyToCells(CopyTarget::All)); });
    MapUpdateUI(ID_SHEET_COPY_ROW,
                [this](CCmdUI* ui) { ui->Enable(CanCopyToCells(CopyTarget::Row)); });
    MapUpdateUI(ID_SHEET_COPY_COLUMN,
                [this](CCmdUI* ui) { ui->Enable(CanCopyToCells(CopyTarget::Column)); });
    MapUpdateUI(ID_SHEET_RESELECT, [this](CCmdUI* ui) { ui->Enable(GetCurrentLabelNo() >= 0); });
    MapUpdateUI(ID_PAPER_INFO, [](CCmdUI* ui) { ui->Enable(TRUE); });
}

// A copy needs a grid, a current label with objects and at least one other cell to go to. With 1
// column and 5 rows, Column and All are possible but Row is not.
bool CVRNFormView::CanCopyToCells(CopyTarget which) const {
    CLabelFormManager* layout = GetLayout();
    if (!layout || !layout->IsGrid() || GetCurrentLabelNo() == 0 || !CurrentSetHasObjects())
        return false;
    const CTackInfo& grid = layout->m_gridManager.GetTackInfo();
    switch (which) {
    case CopyTarget::All:
        return grid.m_columns > 1 || grid.m_rows > 1;
    case CopyTarget::Row:
        return grid.m_columns > 1;
    case CopyTarget::Column:
        return grid.m_rows > 1;
    }
    return false;
}

// Replaces the design of each target with the image; nothing of the old design is kept. The caller
// must have a document and an open undo step, and it keeps ownership of the memory block.
void CVRNFormView::PlaceImageOn(HGLOBAL image, int angle, const std::vector<int>& targets,
                                int skip) {
    CVRNDoc* doc = GetDoc();
    CDMObjSetMgr& sets = doc->GetObjSetMgr();
    for (int target : targets) {
        // The source can be in the list, as the row, column and sheet copies include it. It has to
        // be skipped, or its own set would be deleted and built anew.
        if (target == skip || target < 1 || target > kMaxLabelNo) continue;
        sets.DeleteSetById(target);
        CDMObjSet* fresh = sets.AddSet(target);
        if (!fresh) continue;
        // The new set gets the source's angle before the objects are pasted in with that same
        // angle.
        sets.SetSetAngle(target, angle);
        doc->PasteTemplateMemory(*fresh, image, target, 1, angle);
        // A label open in its own view would go on showing the deleted design, so that view is
        // refreshed here.
        if (IVRNDocView* label = doc->FindLabelView(target)) label->ShowLabel();
    }
}

void CVRNFormView::CopyLabelTo(int source, int target) {
    CVRNDoc* doc = GetDoc();
    CLabelFormManager* layout = GetLayout();
    if (!doc || !layout || !GetFormDoc()) return;
    CDMObjSet* set = doc->GetObjSetMgr().FindSet(source);
    if (!set || !set->HasObjects()) return;
    const int angle = doc->GetObjSetMgr().GetSetAngle(source);
    // The image is complete before any set is touched, and a source without a usable image leaves
    // before an undo step is opened.
    GlobalBlockPtr image(doc->CopyLabelAsTemplate(*set, 1, angle));
    if (!image) return;
    CWaitCursor wait;
    // A free layout's empty slot takes no design.
    if (!layout->IsGrid() && !layout->m_freeManager.GetSlot(target - 1)) return;
    // Opened only after the last check and before the first change, so a refused copy leaves no
    // step and an accepted one can be undone as a whole.
    CStUndoRegister step(doc, 1, PACKET_ALL_SETS, OPERATION_MODIFY, 0, 0);
    PlaceImageOn(image.get(), angle, {target}, source);
    doc->UpdateViews(nullptr, HINT_FULL);
}

void CVRNFormView::CopyToCells(CopyTarget which) {
    CVRNDoc* doc = GetDoc();
    CLabelFormManager* layout = GetLayout();
    const int k = GetCurrentLabelNo();
    if (!doc || !layout || !layout->IsGrid() || doc->IsLinkMode() || !GetFormDoc() || k <= 0)
        return;
    CDMObjSet* set = doc->GetObjSetMgr().FindSet(k);
    if (!set || (which == CopyTarget::All && !set->HasObjects())) return;
    const CTackInfo& grid = layout->m_gridManager.GetTackInfo();
    const int c = grid.m_columns, r = grid.m_rows, n = LabelsPerSide(), b = SideBase();
    if (c <= 0 || n <= 0) return;
    std::vector<int> targets;
    // Each case collects label numbers and may include k itself, which PlaceImageOn leaves out.
    switch (which) {
    case CopyTarget::All:
        for (int i = 1; i <= n; ++i)
            targets.push_back(b + i);
        break;
    case CopyTarget::Row:
        if (c <= 1) return;
        for (int i = 0; i < c; ++i)
            targets.push_back(c * ((k - 1) / c) + 1 + i);
        break;
    case CopyTarget::Column:
        if (r <= 1) return;
        for (int j = 0; j < r; ++j)
            targets.push_back(b + ((k - 1) % c) + 1 + j * c);
        break;
    }
    const int angle = doc->GetObjSetMgr().GetSetAngle(k);
    GlobalBlockPtr image(doc->CopyLabelAsTemplate(*set, 1, angle));
    if (!image) return;
    CWaitCursor wait;
    CStUndoRegister step(doc, 1, PACKET_ALL_SETS, OPERATION_MODIFY, 0, 0);
    PlaceImageOn(image.get(), angle, targets, k);
    doc->UpdateViews(nullptr, HINT_FULL);
}

void CVRNFormView::OnCopyLabel() {
    CVRNDoc* doc = GetDoc();
    const int k = GetCurrentLabelNo();
    if (!doc || k <= 0) return;
    CWaitCursor wait;
    if (CDMObjSet* set = doc->GetObjSetMgr().FindSet(k))
        doc->CopyToClipboard(this, *set, 1, doc->GetObjSetMgr().GetSetAngle(k));
}

// The copy must come first, while the design still exists. Only the deletion opens an undo step,
// so one undo brings the cut label back.
void CVRNFormView::OnCutLabel() {
    OnCopyLabel();
    OnDeleteLabel();
}

void CVRNFormView::OnPasteLabel() {
    CVRNDoc* doc = GetDoc();
    const int k = GetCurrentLabelNo();
    if (!doc || k <= 0) return;
    CWaitCursor wait;
    CDMObjSetMgr& sets = doc->GetObjSetMgr();
    CStUndoRegister step(doc, 1, PACKET_ALL_SETS, OPERATION_TEMPLATE, 0, 0);
    // The face's turn and size belong to the label, not to its set.
    const int angle = sets.GetSetAngle(k);
    const SIZE pair = sets.GetSetPair(k);
    sets.DeleteSetById(k);
    sets.SetSetAngle(k, angle);
    sets.SetSetPair(k, pair.cx, pair.cy);
    CDMObjSet* set = sets.AddSet(k);
    if (!set) return;
    doc->PasteFromClipboard(this, *set, k, 1, angle);
    InvalidateLogical(GetCurrentCellRect(), FALSE);
    if (m_hWnd) UpdateWindow();
    doc->UpdateViews(Sender(), k);
}

void CVRNFormView::OnDeleteLabel() {
    CVRNDoc* doc = GetDoc();
    const int k = GetCurrentLabelNo();
    if (!doc || k <= 0) return;
    CDMObjSetMgr& sets = doc->GetObjSetMgr();
    CDMObjSet* set = sets.FindSet(k);
    if (!set) return;
    CWaitCursor wait;
    CStUndoRegister step(doc, 1, PACKET_ALL_SETS, OPERATION_REMOVE_OR_ORDER, 0, k);
    // Must be read before DeleteSet, since the pointer is no longer valid afterwards. A set
    // without objects showed nothing, so removing it needs no repaint.
    const bool drawn = set->HasObjects();
    sets.DeleteSet(set);
    if (drawn) {
        InvalidateLogical(GetCellRect(k), FALSE);
        doc->UpdateViews(Sender(), k);
    }
}

// Clears the edited side except for the current label; the other side is left alone. All deletions
// share one undo step.
void CVRNFormView::OnDeleteOthers() {
    CVRNDoc* doc = GetDoc();
    const int k = GetCurrentLabelNo();
    const int n = LabelsPerSide();
    if (!doc || k <= 0 || n <= 0) return;
    CDMObjSetMgr& sets = doc->GetObjSetMgr();
    CWaitCursor wait;
    CStUndoRegister step(doc, 1, PACKET_ALL_SETS, OPERATION_REMOVE_OR_ORDER, 0, k);
    const int b = SideBase();
    // With 12 labels per side and the back edited, this runs from 13 to 24. The upper limit keeps
    // it within the label numbers the tables can hold.
    for (int label = b + 1; label <= b + n && label <= kMaxLabelNo; ++label) {
        if (label == k) continue;
        CDMObjSet* set = sets.FindSet(label);
        if (!set) continue;
        const bool drawn = set->HasObjects();
        sets.DeleteSet(set);
        if (drawn) {
            InvalidateLogical(GetCellRect(label), FALSE);
            doc->UpdateViews(Sender(), label);
        }
    }
}

// Unlike OnDeleteOthers, this empties both sides, the current label included. Nothing is
// invalidated here, so the repaint is left to the full update, which names no sender.
void CVRNFormView::OnDeleteAll() {
    CVRNDoc* doc = GetDoc();
    if (!doc) return;
    CWaitCursor wait;
    CStUndoRegister step(doc, 1, PACKET_ALL_SETS, OPERATION_REMOVE_OR_ORDER, 0, 0);
    doc->GetObjSetMgr().DeleteAllSets();
    doc->UpdateViews(nullptr, HINT_FULL);
}
