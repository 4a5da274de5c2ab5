/*
 * Shows the label's objects in a virtual list: the control stores no rows and asks OnGetDispInfo
 * for each cell, which finds the object through ObjectOfRow. Selection normally lives in the
 * objects, so clicks and the space key go to the document through SelectRow and come back as row
 * state on the next query. While a rubber band is drawn, m_marquee reverses this: the control
 * keeps its own selection, and OnClick copies it to the document at the end. Renaming likewise
 * goes through the document.
 */
#include "framework/controls/ObjListCtrl.h"

#include "framework/LabelEditAccess.h"
#include "objects/model/ObjBase.h"
#include "platform/core/TextCodec.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Resources.h"

#include <algorithm>
#include <cstring>

CObjListCtrl::CObjListCtrl(CLabelEditAccess* doc)
    : m_doc(doc), m_imageList(std::make_unique<CVRNImageList>()) {
    MapNotifyReflect(LVN_GETDISPINFO, [this](NMHDR* nm, LRESULT* r) { OnGetDispInfo(nm, r); });
    MapNotifyReflect(LVN_ENDLABELEDIT, [this](NMHDR* nm, LRESULT* r) { OnEndLabelEdit(nm, r); });
    MapNotifyReflect(LVN_BEGINLABELEDIT,
                     [this](NMHDR* nm, LRESULT* r) { OnBeginLabelEdit(nm, r); });
    MapNotifyReflect(NM_CUSTOMDRAW, [this](NMHDR* nm, LRESULT* r) { OnCustomDraw(nm, r); });
    MapNotifyReflect(LVN_MARQUEEBEGIN, [this](NMHDR* nm, LRESULT* r) { OnMarqueeBegin(nm, r); });
    MapNotifyReflect(LVN_KEYDOWN, [this](NMHDR* nm, LRESULT* r) { OnListKeyDown(nm, r); });
    MapNotifyReflect(NM_CLICK, [this](NMHDR* nm, LRESULT* r) { OnClick(nm, r); });
    // Consumed here, so the parent never hears them.
    for (UINT code :
         {LVN_ITEMCHANGING, LVN_ITEMACTIVATE, LVN_ODSTATECHANGED, LVN_COLUMNCLICK, LVN_HOTTRACK})
        MapNotifyReflect(code, [](NMHDR*, LRESULT* r) { *r = 0; });
}

// Destroying the window here lets messages sent during its destruction still find this class's
// members, including the image list the control uses.
CObjListCtrl::~CObjListCtrl() {
    if (m_hWnd) DestroyWindow();
}

// The numbers are positions in the image strip loaded by PreSubclassWindow, so they must follow
// the order of its pictures. Lines and Bézier curves share picture 3.
int CObjListCtrl::IconOfType(int type) {
    switch (type) {
    case OBJ_TEXT:
        return 0;
    case OBJ_TEXTTRF:
        return 1;
    case OBJ_TEXTCIR:
        return 2;
    case OBJ_LINE:
    case OBJ_BEZIER:
        return 3;
    case OBJ_SHAPESMPL:
        return 4;
    case OBJ_GRAPHIC:
        return 5;
    case OBJ_ELLIPSE:
        return 6;
    case OBJ_RECT:
        return 7;
    case OBJ_EDGE:
        return 8;
    case OBJ_GROUP:
        return 9;
    case OBJ_QRCODE:
        return 10;
    case OBJ_BARCODE:
        return 11;
    default:
        return -1;
    }
}

// With five objects, row 0 gives object 4 and row 4 gives object 0; row 5 and negative rows give
// null.
CObjBase* CObjListCtrl::ObjectOfRow(int row) const {
    if (!m_doc || row < 0) return nullptr;
    const int count = m_doc->GetLabelObjectCount();
    // The object drawn last is on top, so it comes first.
    return row < count ? m_doc->GetLabelObject(count - 1 - row) : nullptr;
}

void CObjListCtrl::PreSubclassWindow() {
    CVRNListCtrl::PreSubclassWindow();
    ModifyStyle(0, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDATA | LVS_NOSORTHEADER);
    // Any earlier image list is dropped first, so that attaching to a window again starts from an
    // empty one.
    m_imageList->DeleteImageList();
    // Each picture is 16 pixels wide, and magenta marks its transparent pixels.
    m_imageList->Create(IDB_OBJECT_KINDS, 16, 0, RGB(255, 0, 255));
    SetImageList(m_imageList.get(), LVSIL_SMALL);
    // Each column as wide as its title on the window's own DC.
    HDC hdc = ::GetWindowDC(m_hWnd);
    CDC* dc = CDC::FromHandle(hdc);
    const UINT titles[] = {IDS_OBJLIST_NAME, IDS_OBJLIST_LOCK};
    for (int c = 0; c < 2; ++c) {
        const std::string title = LoadResourceString(titles[c]);
        const int width = dc ? dc->GetTextExtent(title).cx : 0;
        InsertColumn(c, title.c_str(), LVCFMT_LEFT, width);
    }
    ::ReleaseDC(m_hWnd, hdc);
}

void CObjListCtrl::OnGetDispInfo(NMHDR* nm, LRESULT* result) {
    *result = 0;
    auto* di = reinterpret_cast<NMLVDISPINFO*>(nm);
    LVITEM& item = di->item;
    CObjBase* obj =
        m_doc && item.iItem < m_doc->GetLabelObjectCount() ? ObjectOfRow(item.iItem) : nullptr;
    // A row past the end, for instance after objects were removed, leaves the item as the control
    // passed it.
    if (!obj) return;
    item.mask |= LVIF_PARAM;
    // During a rubber band the state is not reported, because the document's selection would
    // override the rows the band has just picked.
    if (!m_marquee) {
        item.mask |= LVIF_STATE;
        item.stateMask = 0xFFFFFFFFu;
    }
    // The text stays empty in the lock column of an unlocked object; OnCustomDraw relies on that
    // to tell the two apart.
    if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0) {
        std::string text;
        if (item.iSubItem == 0)
            text = obj->GetName();
        else if (item.iSubItem == 1 && obj->IsLocked())
            text = kObjListLockMark;
        CopyUtf8ToBuffer(text, item.pszText, static_cast<size_t>(item.cchTextMax));
    }
    if (item.mask & LVIF_IMAGE) item.iImage = IconOfType(obj->GetType());
    item.lParam = static_cast<LPARAM>(obj->GetId());
    if (!m_marquee)
        item.state = item.iSubItem == 0 && (obj->GetTrackState() & 1) ? UINT{LVIS_SELECTED} : 0u;
}

// A nonzero result cancels the edit, so a locked object's name cannot be changed in place.
void CObjListCtrl::OnBeginLabelEdit(NMHDR* nm, LRESULT* result) {
    const auto* di = reinterpret_cast<NMLVDISPINFO*>(nm);
    CObjBase* obj = ObjectOfRow(di->item.iItem);
    *result = obj && obj->IsLocked() ? 1 : 0;
}

void CObjListCtrl::OnEndLabelEdit(NMHDR* nm, LRESULT* result) {
    *result = 0;
    const auto* di = reinterpret_cast<NMLVDISPINFO*>(nm);
    CObjBase* obj = ObjectOfRow(di->item.iItem);
    // The text is null when the user cancelled the edit.
    if (!obj || !di->item.pszText || !m_doc) return;
    m_doc->RenameObj(obj, di->item.pszText);
    // The control keeps no text of its own, so the row is redrawn to fetch the name from the
    // object again.
    RedrawItems(di->item.iItem, di->item.iItem);
}

// Drawing is reported in stages, and each answer asks for the next finer one: the whole list, then
// the row, then the cell. Only the lock column's cells are drawn here.
void CObjListCtrl::OnCustomDraw(NMHDR* nm, LRESULT* result) {
    auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(nm);
    *result = CDRF_DODEFAULT;
    switch (cd->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
    case CDDS_ITEMPREPAINT:
        *result = CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYSUBITEMDRAW;
        return;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
        if (cd->iSubItem != 1) return;
        const int row = static_cast<int>(cd->nmcd.dwItemSpec);
        if (GetItemText(row, 1).empty()) return;
        CDC* dc = CDC::FromHandle(cd->nmcd.hdc);
        RECT cell;
        if (!dc || !GetSubItemRect(row, 1, LVIR_LABEL, &cell)) return;
        dc->PatBlt(cell.left, cell.top, cell.right - cell.left, cell.bottom - cell.top, WHITENESS);
        // The cell becomes a square at its left edge. A cell from (100,20) to (140,38) shrinks to
        // (101,21)-(139,37), and its right side then moves to 101 + 16 = 117.
        InflateRect(&cell, -1, -1);
        cell.right = cell.left + (cell.bottom - cell.top);
        const POINT start{cell.right, (cell.top + cell.bottom) / 2};
        // Equal start and end points make Arc draw the full ellipse, here a circle. Skipping the
        // default drawing afterwards keeps the mark's text from being painted over it.
        dc->Arc(&cell, start, start);
        *result = CDRF_SKIPDEFAULT;
        return;
    }
    default:
        return;
    }
}

// The zero result lets the band go ahead. The flag stays set until OnClick ends the band.
void CObjListCtrl::OnMarqueeBegin(NMHDR*, LRESULT* result) {
    *result = 0;
    m_marquee = 1;
    SetCapture();
    Invalidate();
}

void CObjListCtrl::SelectRow(int row) {
    CObjBase* obj = ObjectOfRow(row);
    if (!obj || !m_doc) return;
    // A negative key state means Ctrl is down at this moment.
    m_doc->SelectObj(obj, GetAsyncKeyState(VK_CONTROL) < 0 ? TRUE : FALSE);
}

void CObjListCtrl::OnClick(NMHDR* nm, LRESULT* result) {
    *result = 0;
    if (!m_marquee) {
        // A click beside the rows has item -1, for which SelectRow does nothing.
        SelectRow(reinterpret_cast<NMITEMACTIVATE*>(nm)->iItem);
        return;
    }
    // The end of a rubber band: the label view takes exactly the rows chosen.
    if (m_doc) {
        // The old selection is cleared first because the loop adds each row with TRUE.
        m_doc->ClearSelection();
        for (int row = GetNextItem(-1, LVNI_SELECTED); row >= 0;
             row = GetNextItem(row, LVNI_SELECTED)) {
            if (CObjBase* obj = ObjectOfRow(row)) m_doc->SelectObj(obj, TRUE);
        }
    }
    // The flag falls only after the loop has read the control's own selection. From here
    // OnGetDispInfo reports the objects' state again, and the repaint below makes the rows ask for
    // it.
    m_marquee = 0;
    ::ReleaseCapture();
    Invalidate();
}

void CObjListCtrl::OnListKeyDown(NMHDR* nm, LRESULT* result) {
    *result = 0;
    if (reinterpret_cast<NMLVKEYDOWN*>(nm)->wVKey != VK_SPACE) return;
    // Space acts on the focused row, which need not be selected, and follows the same Ctrl rule as
    // a click.
    const int row = GetNextItem(-1, LVNI_FOCUSED);
    if (row >= 0) SelectRow(row);
}

void CObjListCtrl::OnLButtonDown(UINT flags, CPoint pt) {
    Invalidate();
    CVRNListCtrl::OnLButtonDown(flags, pt);
}
