/*
 * Runs the dialogs that tie label objects to the columns of a text table, and smaller ones that
 * choose a worksheet, sort options and serial numbers. The column dialog lets entries be dragged
 * in two swap lists and hands their final order to the table on OK. The object dialog edits a copy
 * of each object's column; RunLinkManageDialog writes the copies back, marks the document as
 * modified and updates its views only after OK. In both, a row's item data is an index that leads
 * from the visible row to the column or entry behind it.
 */
#include "APP/panes/LinkDialogs.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "APP/panes/FigurePane.h"
#include "APP/views/VRNLabelView.h"
#include "document/VRNDoc.h"
#include "merge/LinkType.h"
#include "merge/SerialMaker.h"
#include "merge/TextTable.h"
#include "objects/model/ObjBase.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/dialogs/DataExchange.h"
#include "resources/lumora/LumoraIds.h"
#include "symbols/ObjQRCode.h"

namespace {

// Replaces each "%d" with the row number and copies all other characters as they are, a lone "%"
// included. For row 3, "(%d 行目)" becomes "(3 行目)".
std::string FormatRow(const std::string& pattern, int row) {
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 'd') {
            out += std::to_string(row);
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

std::string LowerClassName(HWND hwnd) {
    // A class name too long for the buffer is cut off, which does no harm to the prefix tests made
    // on the result.
    char name[64] = {};
    ::GetClassName(hwnd, name, sizeof(name));
    std::string s = name;
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool StartsWith(const std::string& s, const char* head) {
    return s.rfind(head, 0) == 0;
}

// The entry of a list at a point of its client area, -1 when none.
int ListItemAt(HWND list, POINT pt) {
    // Testing each rectangle gives -1 for the blank space below the last entry, where a
    // nearest-item query would still name an entry. The right and bottom edges do not belong to an
    // entry.
    const int n = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        RECT r{};
        if (::SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(i),
                          reinterpret_cast<LPARAM>(&r)) == LB_ERR)
            continue;
        if (pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom) return i;
    }
    return -1;
}

} // namespace

// ---- texts --------------------------------------------------------------------------------

std::string CLinkBindMessage::GetHint() const {
    return "ドラッグで列タイトルやファイルの読み込み順位を変更できます。";
}
std::string CLinkBindMessage::GetTitleCaption() const {
    return "列タイトル";
}
std::string CLinkBindMessageCsv::GetDataCaption() const {
    return "CSVファイル (%d 行目)";
}
std::string CLinkBindMessageExcel::GetDataCaption() const {
    return "EXCELファイル (%d 行目)";
}
std::string CLinkBindMessageNormal::GetDataCaption() const {
    return "列データ (%d 行目)";
}

// ---- swap lists -----------------------------------------------------------------------------

int CListBox2::ItemAt(POINT pt) const {
    return ListItemAt(m_hWnd, pt);
}

// Exchanges only the item data, not the visible strings. The onSwapped handler has to rebuild the
// texts from the data; without one, the rows would go on showing the old order.
void CListBox2::SwapEntries(int a, int b) {
    if (a < 0 || b < 0 || a == b || a >= GetCount() || b >= GetCount()) return;
    const DWORD_PTR da = GetItemData(a), db = GetItemData(b);
    SetItemData(a, db);
    SetItemData(b, da);
    if (onSwapped) onSwapped();
}

LRESULT CListBox2::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
    case WM_LBUTTONDOWN:
        m_dragItem = ItemAt(pt);
        break;
    case WM_LBUTTONUP: {
        const int from = m_dragItem;
        // Reset before anything else runs, so the drag is over whatever happens next; the local
        // copy also outlasts a WM_CAPTURECHANGED that arrives while the base class handles the
        // release.
        m_dragItem = -1;
        const int to = ItemAt(pt);
        if (from >= 0 && to >= 0 && from != to) {
            // The base class finishes its own mouse handling first. It would otherwise act on the
            // release after the swap and could move the selection again.
            const LRESULT r = CListBox::WindowProc(message, wParam, lParam);
            SwapEntries(from, to);
            // Refilling the list restores the selection by position, so the selection is set last
            // to follow the entry to where it was dropped.
            SetCurSel(to);
            return r;
        }
        break;
    }
    case WM_CAPTURECHANGED:
        m_dragItem = -1;
        break;
    default:
        break;
    }
    return CListBox::WindowProc(message, wParam, lParam);
}

// ---- rearranging dialog ---------------------------------------------------------------------

CLinkBindDlg::CLinkBindDlg(CWnd* parent, int, CTextTable* table)
    : CVRNDialog(IDD, parent), m_table(table) {
    // Both orders start empty because OnOK appends to them. After a cancel they are therefore
    // empty, not what they were before the dialog.
    if (m_table) {
        m_table->DataColumnOrder().clear();
        m_table->TitleOrder().clear();
    }
}

void CLinkBindDlg::SetMessage(std::unique_ptr<CLinkBindMessage> message) {
    m_message = std::move(message);
}

BOOL CLinkBindDlg::OnInitDialog() {
    CVRNDialog::OnInitDialog();
    if (!m_table) {
        EndDialog(IDCANCEL);
        return FALSE;
    }
    // The default wording applies when no message was set; the captions below and SetPreviewRow
    // use the pointer without testing it.
    if (!m_message) m_message = std::make_unique<CLinkBindMessageNormal>();
    m_titles.SubclassDlgItem(IDC_TITLES, this);
    m_data.SubclassDlgItem(IDC_DATA, this);
    for (int i = 0; i < CTextTable::kColumns; ++i) {
        m_titles.AddString("");
        // The item data is the original column number. It travels with the entry through all
        // swaps, while the position in the list is the new place of that column.
        m_titles.SetItemData(i, static_cast<DWORD_PTR>(i));
        m_data.AddString("");
        m_data.SetItemData(i, static_cast<DWORD_PTR>(i));
    }
    m_titles.onSwapped = [this] { FillLists(); };
    m_data.onSwapped = [this] { FillLists(); };
    m_lastRow = m_table->GetLastUsedRow();
    ::SetScrollRange(::GetDlgItem(m_hWnd, IDC_SCROLL), SB_CTL, 0, std::max(m_lastRow, 0), TRUE);
    ::SetScrollPos(::GetDlgItem(m_hWnd, IDC_SCROLL), SB_CTL, 0, TRUE);
    SetDlgItemText(IDC_TITLE_CAPTION, m_message->GetTitleCaption());
    SetDlgItemText(IDC_DATA_CAPTION, FormatRow(m_message->GetDataCaption(), 1));
    SetDlgItemText(IDC_HINT, m_message->GetHint());
    FillLists();
    return TRUE;
}

void CLinkBindDlg::FillLists() {
    if (!m_table) return;
    auto refill = [](CListBox2& list, auto text) {
        const int sel = list.GetCurSel();
        // The data must be saved first, because ResetContent discards it together with the
        // strings.
        std::vector<DWORD_PTR> data;
        for (int i = 0; i < list.GetCount(); ++i)
            data.push_back(list.GetItemData(i));
        list.ResetContent();
        for (size_t i = 0; i < data.size(); ++i) {
            const char* t = text(static_cast<int>(data[i]));
            list.AddString(t ? t : "");
            // Position i is right only while AddString appends, so neither list may be sorted.
            list.SetItemData(static_cast<int>(i), data[i]);
        }
        if (sel >= 0) list.SetCurSel(sel);
    };
    refill(m_titles, [this](int c) { return m_table->GetColumnTitle(c); });
    refill(m_data, [this](int c) { return m_table->GetCell(c, m_previewRow); });
}

void CLinkBindDlg::SetPreviewRow(int row) {
    // Rows outside the table are ignored, not clamped, so stepping past either end leaves the
    // preview as it is. The caption counts from 1: row 0 is shown as 1.
    if (row < 0 || row > m_lastRow) return;
    m_previewRow = row;
    ::SetScrollPos(::GetDlgItem(m_hWnd, IDC_SCROLL), SB_CTL, row, TRUE);
    SetDlgItemText(IDC_DATA_CAPTION, FormatRow(m_message->GetDataCaption(), row + 1));
    FillLists();
}

void CLinkBindDlg::OnHScroll(UINT code, UINT pos, CScrollBar*) {
    // Line and page steps both move by one row. The bar does not move its own thumb; SetPreviewRow
    // does that after the range test.
    switch (code) {
    case SB_LINERIGHT:
    case SB_PAGERIGHT:
    case SB_BOTTOM: // the right end
        SetPreviewRow(m_previewRow + 1);
        break;
    case SB_LINELEFT:
    case SB_PAGELEFT:
    case SB_TOP: // the left end
        SetPreviewRow(m_previewRow - 1);
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        SetPreviewRow(static_cast<int>(pos));
        break;
    default:
        break;
    }
}

void CLinkBindDlg::OnOK() {
    if (m_table) {
        // The lists are read from top to bottom, so position is the new place and the value is the
        // old column: after swapping the first and third entries the order begins 2, 1, 0. Both
        // orders must be complete before ApplyColumnOrder runs.
        for (int i = 0; i < m_data.GetCount(); ++i)
            m_table->DataColumnOrder().push_back(static_cast<int32_t>(m_data.GetItemData(i)));
        for (int i = 0; i < m_titles.GetCount(); ++i)
            m_table->TitleOrder().push_back(static_cast<int32_t>(m_titles.GetItemData(i)));
        m_table->ApplyColumnOrder();
    }
    EndDialog(IDOK);
}

// ---- object list ----------------------------------------------------------------------------

bool CObjLinkListBox::IsPhoneQr(const CObjBase* object) {
    if (!object || object->GetType() != OBJ_QRCODE) return false;
    const auto* qr = dynamic_cast<const CObjQRCode*>(object);
    return qr && qr->GetKind() != 0;
}

// Takes the linkable objects and a copy of each one's column, leaving the objects themselves
// unchanged. It can be called before the window exists: the entries are then kept and only the
// filling of the list is skipped. The entries hold plain pointers, so the objects must outlive
// this list's use.
void CObjLinkListBox::SetObjects(const std::vector<CObjBase*>& objects) {
    m_entries.clear();
    for (CObjBase* obj : objects)
        if (obj && obj->IsLinkable()) m_entries.push_back({obj, obj->GetLink().GetColumn()});
    if (!m_hWnd) return;
    ResetContent();
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const int item = AddString(m_entries[i].object->GetName().c_str());
        // The index returned by AddString is used, not i, because a sorted list may insert the
        // name elsewhere. The item data keeps the way back to the entry.
        SetItemData(item, static_cast<DWORD_PTR>(i));
    }
}

// Column 0 is the object's name and column 1 the title of its bound column. An unbound object
// (-1), a missing table and an untitled column all give an empty text.
std::string CObjLinkListBox::GetColumnText(int item, int column) {
    if (item < 0 || item >= GetCount()) return {};
    const size_t n = static_cast<size_t>(GetItemData(item));
    if (n >= m_entries.size()) return {};
    const Entry& e = m_entries[n];
    if (column == 0) return e.object->GetName();
    if (column != 1 || e.column < 0) return {};
    const char* title = m_table ? m_table->GetColumnTitle(e.column) : nullptr;
    return title ? title : "";
}

bool CObjLinkListBox::IsPhoneQrItem(int item) const {
    // This test also takes the -1 that ListItemAt gives for a click on empty space.
    if (item < 0 || item >= GetCount()) return false;
    const size_t n = static_cast<size_t>(GetItemData(item));
    return n < m_entries.size() && IsPhoneQr(m_entries[n].object);
}

// Does more than answer: for such a QR code it also fills the cell with the grey text colour
// before returning true.
bool CObjLinkListBox::IsEntryDisabled(CDC* dc, int item, const RECT& cell) {
    if (!IsPhoneQrItem(item)) return false;
    dc->FillSolidRect(&cell, GetSysColor(COLOR_GRAYTEXT));
    return true;
}

void CObjLinkListBox::OnLButtonDown(UINT flags, CPoint pt) {
    // The list still lets such an entry be bound; the tip only says why it
    // will not follow the column.
    if (IsPhoneQrItem(ListItemAt(m_hWnd, pt))) {
        // The tip window is created at the first click that needs it and is then reused with its
        // text set anew.
        if (!m_tip.m_hWnd) m_tip.Create(this);
        m_tip.SetText(LoadResourceString(IDS_PHONE_QR_UNLINKABLE));
        m_tip.Hide(FALSE);
        m_tip.Show(pt, TRUE);
    } else {
        m_tip.Hide(FALSE);
    }
    CMultiColListBox::OnLButtonDown(flags, pt);
}

// ---- link setting dialog --------------------------------------------------------------------

CLinkManageDlg::CLinkManageDlg(CWnd* parent, CTextTable* table)
    : CVRNDialog2(IDD, parent), m_table(table) {
    m_objects.SetTable(table);
    MapControl(BN_CLICKED, IDC_BIND, [this] { Bind(); });
    MapControl(BN_CLICKED, IDC_UNBIND, [this] { Unbind(); });
    MapControl(LBN_DBLCLK, IDC_OBJECTS, [this] {
        const int item = m_objects.GetCurSel();
        if (item < 0) return;
        const size_t n = static_cast<size_t>(m_objects.GetItemData(item));
        auto& entries = m_objects.GetEntries();
        // A column number is also a position in the column list, so it can be selected directly.
        // Unbound entries leave the column selection alone.
        if (n < entries.size() && entries[n].column != -1) m_columns.SetCurSel(entries[n].column);
    });
}

// The objects are kept as well as passed on, since the list has no window yet and OnInitDialog
// must fill it again once it has one.
void CLinkManageDlg::SetObjects(const std::vector<CObjBase*>& objects, CObjBase* preselect) {
    m_pending = objects;
    m_preselect = preselect;
    m_objects.SetObjects(objects);
}

BOOL CLinkManageDlg::OnInitDialog() {
    CVRNDialog2::OnInitDialog();
    m_objects.SubclassDlgItem(IDC_OBJECTS, this);
    m_columns.SubclassDlgItem(IDC_COLUMNS, this);
    m_objects.SetObjects(m_pending);
    for (int c = 0; c < CTextTable::kColumns; ++c) {
        const char* title = m_table ? m_table->GetColumnTitle(c) : nullptr;
        // Columns without a title still get an empty row; skipping them would shift the later rows
        // and break the match between position and column number.
        m_columns.AddString(title ? title : "");
    }
    int select = m_objects.GetCount() > 0 ? 0 : -1;
    auto& entries = m_objects.GetEntries();
    // Objects are compared by id, not by address. If the wanted one is not in the list, the first
    // entry stays selected.
    for (int i = 0; m_preselect && i < m_objects.GetCount(); ++i) {
        const size_t n = static_cast<size_t>(m_objects.GetItemData(i));
        if (n < entries.size() && entries[n].object->GetId() == m_preselect->GetId()) select = i;
    }
    if (select >= 0) m_objects.SetCurSel(select);
    RegisterChildren();
    return TRUE;
}

void CLinkManageDlg::Bind() {
    const int item = m_objects.GetCurSel(), column = m_columns.GetCurSel();
    if (item < 0 || column < 0) return;
    const size_t n = static_cast<size_t>(m_objects.GetItemData(item));
    auto& entries = m_objects.GetEntries();
    if (n >= entries.size()) return;
    // Changes only the dialog's copy; the object keeps its old link until ApplyBindings.
    entries[n].column = column;
    m_objects.Invalidate();
}

void CLinkManageDlg::Unbind() {
    const int item = m_objects.GetCurSel();
    if (item < 0) return;
    const size_t n = static_cast<size_t>(m_objects.GetItemData(item));
    auto& entries = m_objects.GetEntries();
    if (n >= entries.size()) return;
    entries[n].column = -1;
    m_objects.Invalidate();
}

// Works from the entries, not the list window, so it can run after DoModal has returned. It writes
// each entry back, changed or not.
void CLinkManageDlg::ApplyBindings() {
    for (const auto& e : m_objects.GetEntries())
        e.object->GetLink().SetColumn(e.column);
}

// Classes are matched by the start of their lower-case name. A combo box matches none of these
// prefixes and gets 15; buttons are split further by id, so only OK and Cancel get 5.
BYTE CLinkManageDlg::GetAnchorFlags(HWND child) {
    const std::string cls = LowerClassName(child);
    if (StartsWith(cls, "edit")) return 3;
    if (StartsWith(cls, "static")) return 2;
    if (StartsWith(cls, "button")) {
        const int id = ::GetDlgCtrlID(child);
        return (id == IDOK || id == IDCANCEL) ? 5 : 0;
    }
    if (StartsWith(cls, "listbox")) return 1;
    return 15;
}

bool RunLinkSettingsFor(CWnd* page, CVRNDoc* doc, CObjBase* target) {
    // False stands for a refusal as well as for a cancelled dialog; callers cannot tell them
    // apart.
    if (!doc || !target || !doc->IsLinkMode()) return false;
    return RunLinkManageDialog(page, doc, target);
}

bool RunLinkSettingsForPage(CVRNPropertyPage* page) {
    CVRNLabelView* view = ActiveLabelView();
    CObjBase* target = page->GetTargetObject();
    if (!view || !RunLinkSettingsFor(page, view->GetDoc(), target)) return false;
    // The page still shows the link as it was before the dialog, so it is reloaded, but only when
    // the bindings were applied.
    page->ReloadFromObject(target);
    return true;
}

bool RunLinkManageDialog(CWnd* parent, CVRNDoc* doc, CObjBase* selected) {
    if (!doc) return false;
    CLinkManageDlg dlg(parent, &doc->GetMergeTable());
    dlg.SetObjects(doc->CollectLinkable(FALSE), selected);
    if (dlg.DoModal() != IDOK) return false;
    dlg.ApplyBindings();
    doc->SetModifiedFlag();
    // The null sender means that no view is left out of the update.
    doc->UpdateAllViews(nullptr, 0x80000);
    return true;
}

// ---- worksheet ------------------------------------------------------------------------------

CSheetSelectDlg::CSheetSelectDlg(CWnd* parent) : CVRNDialog2(IDD, parent) {
    MapControl(LBN_DBLCLK, IDC_SHEETS, [this] { OnOK(); });
}

void CSheetSelectDlg::SetSheets(const std::vector<std::string>* names, int preselected) {
    // Only the pointer is kept, so the vector must live until the dialog has been filled.
    m_names = names;
    m_sheet = preselected;
}

BOOL CSheetSelectDlg::OnInitDialog() {
    CVRNDialog2::OnInitDialog();
    HWND list = ::GetDlgItem(m_hWnd, IDC_SHEETS);
    if (m_names)
        for (const std::string& name : *m_names)
            ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    ::SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(m_sheet - 1), 0);
    RegisterChildren();
    return TRUE;
}

void CSheetSelectDlg::OnOK() {
    const LRESULT sel = ::SendDlgItemMessage(m_hWnd, IDC_SHEETS, LB_GETCURSEL, 0, 0);
    // The reverse of the step in OnInitDialog: row 2 gives sheet 3. With nothing selected the
    // result is 0, although the dialog still ends with IDOK.
    m_sheet = sel == LB_ERR ? 0 : static_cast<int>(sel) + 1;
    EndDialog(IDOK);
}

BYTE CSheetSelectDlg::GetAnchorFlags(HWND child) {
    const int id = ::GetDlgCtrlID(child);
    if (id == IDOK || id == IDCANCEL) return 26;
    return CVRNDialog2::GetAnchorFlags(child);
}

// ---- sort -----------------------------------------------------------------------------------

CLTTSortDlg::CLTTSortDlg(CWnd* parent) : CVRNDialog(IDD, parent) {}

BOOL CLTTSortDlg::OnInitDialog() {
    CVRNDialog::OnInitDialog();
    HWND combo = ::GetDlgItem(m_hWnd, IDC_KEY);
    for (const std::string& key : m_keys)
        ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(key.c_str()));
    ::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(m_keyPreset), 0);
    // The range covers just this one button, so the call checks it without clearing any other; the
    // descending button is therefore cleared separately.
    CheckRadioButton(IDC_ASCENDING, IDC_ASCENDING, IDC_ASCENDING);
    CheckDlgButton(IDC_DESCENDING, BST_UNCHECKED);
    CheckDlgButton(IDC_AUTO, BST_CHECKED);
    CheckDlgButton(m_allRows ? IDC_ALL_ROWS : IDC_SELECTED_ROWS, BST_CHECKED);
    CheckDlgButton(m_allRows ? IDC_SELECTED_ROWS : IDC_ALL_ROWS, BST_UNCHECKED);
    return TRUE;
}

void CLTTSortDlg::OnOK() {
    m_ascending = IsDlgButtonChecked(IDC_ASCENDING) != 0;
    // The four choices give 0 to 3 in this order; if none is checked, m_comparison keeps its
    // earlier value.
    if (IsDlgButtonChecked(IDC_AUTO))
        m_comparison = 0;
    else if (IsDlgButtonChecked(IDC_NUMERIC))
        m_comparison = 1;
    else if (IsDlgButtonChecked(IDC_TEXT_NO_CASE))
        m_comparison = 2;
    else if (IsDlgButtonChecked(IDC_TEXT_WITH_CASE))
        m_comparison = 3;
    m_allRows = IsDlgButtonChecked(IDC_ALL_ROWS) != 0;
    const LRESULT sel = ::SendDlgItemMessage(m_hWnd, IDC_KEY, CB_GETCURSEL, 0, 0);
    m_keyChosen = sel == CB_ERR ? -1 : static_cast<int>(sel);
    // Without a chosen key m_keyChosen is -1 and m_keyText keeps its earlier value, so the index
    // is the one to test.
    if (m_keyChosen >= 0 && static_cast<size_t>(m_keyChosen) < m_keys.size())
        m_keyText = m_keys[static_cast<size_t>(m_keyChosen)];
    EndDialog(IDOK);
}

// ---- serial numbers -------------------------------------------------------------------------

CLinkTextSerialMakerDlg::CLinkTextSerialMakerDlg(CWnd* parent, CSerialMaker& maker)
    : CVRNDialog(IDD, parent), m_maker(maker) {
    MapControl(BN_CLICKED, IDC_FIXED, [this] { EnableDigits(); });
}

BOOL CLinkTextSerialMakerDlg::OnInitDialog() {
    // Set before the base class runs, because its OnInitDialog makes the first data exchange and
    // the check box takes its state from m_fixed. EnableDigits comes after it, since it reads that
    // box.
    m_fixed = m_maker.fixedDigits ? 1 : 0;
    CVRNDialog::OnInitDialog();
    EnableDigits();
    return TRUE;
}

void CLinkTextSerialMakerDlg::EnableDigits() {
    if (CWnd* digits = GetDlgItem(IDC_DIGITS))
        digits->EnableWindow(IsDlgButtonChecked(IDC_FIXED) != 0);
}

void CLinkTextSerialMakerDlg::DoDataExchange(CDataExchange* dx) {
    // The same code serves both directions: when the controls are filled the numbers return to the
    // maker unchanged, and when they are read the typed values replace them. The maker is held by
    // reference, so a read changes the caller's object at once.
    int count = m_maker.count, begin = m_maker.begin, digits = m_maker.digits, step = m_maker.step;
    DDX_Text(dx, IDC_COUNT, count);
    DDX_Text(dx, IDC_BEGIN, begin);
    DDX_Text(dx, IDC_HEAD, m_maker.head);
    DDX_Text(dx, IDC_FOOT, m_maker.foot);
    DDX_Check(dx, IDC_FIXED, m_fixed);
    DDX_Text(dx, IDC_DIGITS, digits);
    DDX_Text(dx, IDC_STEP, step);
    m_maker.count = count;
    m_maker.begin = begin;
    m_maker.digits = digits;
    m_maker.step = step;
    m_maker.fixedDigits = m_fixed != 0;
}
