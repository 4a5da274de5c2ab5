/*
 * Drives the file chooser controls inside a host window: a folder box, a thumbnail list, column
 * buttons, Up and Open. m_folder says what is listed, while m_kept holds a copy of the chosen
 * item, with its path and title beside it. Refill lists the folder again and finds the choice by
 * its title, so changes of folder set m_folder first and then refill. InitControls has to run
 * first, as it creates the list and selects the initial file. Controls are looked up by id when
 * used, so a host may leave some of them out.
 */
#include "framework/thumbs/FilePreviewUIImpl.h"

#include "framework/catalog/FileItem.h"
#include "platform/core/TextCodec.h"
#include "platform/sys/ShellFolders.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/dialogs/DataExchange.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

namespace fs = std::filesystem;

struct ColumnRadio {
    int id, columns;
};
constexpr ColumnRadio kColumnRadios[] = {
    {IDC_PREVIEW_COLUMNS5, 5},
    {IDC_PREVIEW_COLUMNS4, 4},
    {IDC_PREVIEW_COLUMNS2, 2},
};

bool IsFolderItem(CFileItem& item) {
    // The shell attributes are asked first and the file system only when they do not name a
    // folder. With the error code, a failed lookup counts as no folder instead of throwing.
    if (item.GetShellAttributes() & SFGAO_FOLDER) return true;
    std::error_code ec;
    const std::string path = item.GetPath();
    return !path.empty() && fs::is_directory(path, ec);
}

// "/a/b/." names the folder /a/b with no file in it.
std::string TitleOf(const fs::path& path) {
    const std::string name = path.filename().string();
    if (name.empty() || name == "." || name == "..") return {};
    // Only the last extension is cut: cat.png gives cat, and cat.tar.gz gives cat.tar.
    // SelectByTitle compares the result with the item titles.
    return path.stem().string();
}

} // namespace

CFilePreviewUIImpl::CFilePreviewUIImpl() = default;

CFilePreviewUIImpl::~CFilePreviewUIImpl() = default;

HWND CFilePreviewUIImpl::Control(int id) const {
    return m_host && m_host->m_hWnd ? ::GetDlgItem(m_host->m_hWnd, id) : nullptr;
}

void CFilePreviewUIImpl::SetListRedraw(BOOL on) {
    if (!m_list.m_hWnd) return;
    // The switch is a flag and not a count, so an inner call with TRUE ends the pause of an outer
    // one.
    m_list.SendMessage(WM_SETREDRAW, on, 0);
    if (on) m_list.Invalidate(TRUE);
}

void CFilePreviewUIImpl::InitControls() {
    // The template's control only marks the place. It is destroyed before the list is created
    // under the same id, so later lookups of that id find the list.
    if (HWND place = Control(IDC_PREVIEW_LIST)) {
        RECT r;
        ::GetWindowRect(place, &r);
        m_host->ScreenToClient(&r);
        ::DestroyWindow(place);
        m_list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP, r, m_host,
                      IDC_PREVIEW_LIST);
        m_list.SendMessage(WM_SETFONT, m_host->SendMessage(WM_GETFONT, 0, 0), 0);
        m_list.SetThumbStyle(2);
    }
    // Old entries go first, so that a second initialisation does not register the controls twice.
    m_layout.RemoveAll();
    // The buttons under the list make room for it as it grows; a host
    // without the list keeps its buttons where its template put them.
    if (HWND list = Control(IDC_PREVIEW_LIST)) {
        m_layout.AddControl(m_host->m_hWnd, list, WPM_BOTTOM);
        for (int id : {IDC_PREVIEW_COLUMNS5, IDC_PREVIEW_COLUMNS4, IDC_PREVIEW_COLUMNS2,
                       IDC_PREVIEW_SCAN, IDC_PREVIEW_OPEN})
            if (HWND c = Control(id)) m_layout.AddControl(m_host->m_hWnd, c, WPM_BOTTOM | WPM_TOP);
        // So do the host's own controls below it.
        RECT listRect;
        ::GetWindowRect(list, &listRect);
        for (HWND child = ::GetWindow(m_host->m_hWnd, GW_CHILD); child;
             child = ::GetWindow(child, GW_HWNDNEXT)) {
            RECT r;
            ::GetWindowRect(child, &r);
            if (child != list && r.top >= listRect.bottom)
                m_layout.AddControl(m_host->m_hWnd, child, WPM_BOTTOM | WPM_TOP);
        }
    }
    ApplyColumns();
    ResetSelection();
    // ResetSelection has emptied the folder, so an empty initial path leaves the list empty and OK
    // disabled.
    SelectFile(GetInitialPath());
}

void CFilePreviewUIImpl::DoDataExchange(CDataExchange* dx) {
    if (Control(IDC_PREVIEW_FOLDER)) DDX_Control(dx, IDC_PREVIEW_FOLDER, m_folderBox);
    if (dx->m_bSaveAndValidate || !m_host) return;
    // A column count other than 5, 4 or 2 checks no button.
    const int columns = GetColumns();
    for (const ColumnRadio& radio : kColumnRadios)
        if (radio.columns == columns && Control(radio.id))
            m_host->CheckRadioButton(IDC_PREVIEW_COLUMNS5, IDC_PREVIEW_COLUMNS2, radio.id);
}

void CFilePreviewUIImpl::SetColumns(int columns) {
    if (!m_list.m_hWnd || columns <= 0) return;
    RECT r;
    m_list.GetClientRect(&r);
    // In a client 500 wide, 5 columns give cells of 100 with thumbnails of 70; with the label of
    // 28 they fill 98 of the cell's height.
    const int cell = (r.right - r.left) / columns;
    m_list.SetColumns(columns);
    m_list.SetItemHeight(cell);
    m_list.SetThumbSize(cell - 30, cell - 30);
    m_list.SetLabelSize(cell, 28);
    m_list.Invalidate(TRUE);
}

void CFilePreviewUIImpl::ApplyColumns() {
    SetColumns(GetColumns());
}

// OK is not among these, as its state follows the selection through UpdateButtons.
void CFilePreviewUIImpl::EnableControls(BOOL enable) {
    for (int id : {IDC_PREVIEW_COLUMNS5, IDC_PREVIEW_COLUMNS4, IDC_PREVIEW_COLUMNS2, IDC_PREVIEW_UP,
                   IDC_PREVIEW_OPEN, IDC_PREVIEW_FOLDER, IDC_PREVIEW_LIST})
        if (HWND c = Control(id)) ::EnableWindow(c, enable);
}

// For /a/b/cat.png this lists /a/b and selects the title cat. When no such item is found the title
// is cleared but m_selectedPath stays, and OnDestroy saves it.
void CFilePreviewUIImpl::SelectFile(const std::string& path) {
    SetListRedraw(FALSE);
    m_selectedPath = path;
    const fs::path p(path);
    m_selectedTitle = TitleOf(p);
    const std::string folder = p.parent_path().string();
    if (!folder.empty()) SetFolderByPath(folder, TRUE);
    Refill();
    SetListRedraw(TRUE);
}

std::string CFilePreviewUIImpl::GetSelectedFolder() const {
    return fs::path(m_selectedPath).parent_path().string();
}

void CFilePreviewUIImpl::SetFolderByPath(const std::string& path, BOOL updateBox) {
    if (path.empty()) return;
    std::error_code ec;
    // A folder that cannot be reached shows the desktop, the top of the
    // tree the folder box offers (the user's home when there is no desktop
    // folder), never the system's root with its bin and dev.
    if (fs::is_directory(path, ec)) {
        m_folder = fs::path(path).lexically_normal().string();
    } else {
        m_folder = GetSpecialFolderPath(CSIDL_DESKTOPDIRECTORY);
        if (m_folder.empty() || !fs::is_directory(m_folder, ec)) {
            const char* home = std::getenv("HOME");
            m_folder = home && *home ? home : "/";
        }
    }
    // With a trailing slash the parent of /a/b/ would be /a/b again and GoUp would not move; the
    // root itself keeps its slash.
    if (m_folder.size() > 1 && m_folder.back() == '/') m_folder.pop_back();
    // The box is left alone when the change came from the box itself.
    if (updateBox && m_host && m_folderBox.m_hWnd) m_folderBox.Init(m_folder);
}

void CFilePreviewUIImpl::Refill() {
    if (!m_host || !m_host->m_hWnd) return;
    if (m_list.m_hWnd) {
        m_list.ResetContent();
        if (!m_folder.empty()) m_list.FillFromPath(m_folder.c_str(), m_filter.c_str());
    }
    // The title set before the refill is what carries the choice over, so it may be cleared only
    // after this search has failed.
    SelectByTitle(m_selectedTitle);
    if (!m_kept) ClearSelection();
    UpdateButtons();
}

void CFilePreviewUIImpl::SelectByTitle(const std::string& title) {
    m_kept.reset();
    int index = -1;
    if (!title.empty() && m_list.m_hWnd) index = m_list.FindItem(title);
    if (index >= 0) {
        // A copy is kept because ResetContent frees the list's own items on the next refill.
        m_kept.reset(m_list.GetFileItem(index)->Clone());
        m_selectedTitle = title;
        m_list.InvalidateItem(index);
    }
    if (m_list.m_hWnd) m_list.SetCurSel(index);
}

bool CFilePreviewUIImpl::IsTopFolder() const {
    if (m_folder.empty()) return true;
    const fs::path p(m_folder);
    if (p == p.root_path()) return true;
    const std::string desktop = GetSpecialFolderPath(CSIDL_DESKTOPDIRECTORY);
    std::error_code ec;
    // The folders themselves are compared, not their spelling, so a link to the desktop counts as
    // the desktop. A failed comparison means not the top.
    return !desktop.empty() && fs::equivalent(desktop, m_folder, ec);
}

void CFilePreviewUIImpl::UpdateButtons() {
    if (!m_host || !m_host->m_hWnd) return;
    if (HWND ok = Control(IDOK)) ::EnableWindow(ok, m_kept != nullptr);
    if (HWND up = Control(IDC_PREVIEW_UP)) ::EnableWindow(up, !IsTopFolder());
    if (HWND open = Control(IDC_PREVIEW_OPEN))
        ::EnableWindow(open, m_kept && !m_kept->IsEmpty() && IsFolderItem(*m_kept));
}

void CFilePreviewUIImpl::OnListSelect() {
    const int index = m_list.m_hWnd ? m_list.GetCurSel() : -1;
    CFileItem* item = index >= 0 ? m_list.GetFileItem(index) : nullptr;
    // Without a selection the item, path and title are all emptied, so the three stay in step.
    m_kept.reset(item ? item->Clone() : nullptr);
    m_selectedPath = m_kept ? m_kept->GetPath() : std::string();
    m_selectedTitle = m_kept ? m_kept->GetTitle() : std::string();
    UpdateButtons();
    // The host takes the file at once, for example into the edited object.
    if (m_host && m_host->m_hWnd) m_host->SendMessage(WM_COMMAND, IDOK, 0);
}

void CFilePreviewUIImpl::OnListDblClk() {
    OnListSelect();
    OpenIfFolder();
}

// TRUE means that the kept item is empty or no folder; FALSE means that nothing was kept or that
// the folder was opened here.
BOOL CFilePreviewUIImpl::OpenIfFolder() {
    if (!m_kept) return FALSE;
    if (m_kept->IsEmpty()) return TRUE;
    if (!IsFolderItem(*m_kept)) return TRUE;
    // The path is copied first, because ClearSelection destroys the item it comes from.
    const std::string folder = m_kept->GetPath();
    SetListRedraw(FALSE);
    ClearSelection();
    SetFolderByPath(folder, TRUE);
    Refill();
    SetListRedraw(TRUE);
    return FALSE;
}

void CFilePreviewUIImpl::GoUp() {
    SetListRedraw(FALSE);
    if (!IsTopFolder()) {
        SetFolderByPath(fs::path(m_folder).parent_path().string(), TRUE);
        Refill();
    }
    // The added dot makes SelectFile list the folder itself with nothing selected: /a/. has the
    // parent /a and no title, while /a alone would list the root and select a.
    SelectFile((fs::path(m_folder) / ".").string());
    SetListRedraw(TRUE);
}

void CFilePreviewUIImpl::OnFolderSelEndOk() {
    const std::string path = m_folderBox.m_hWnd ? m_folderBox.GetCurText(0) : std::string();
    if (path.empty()) return;
    SetListRedraw(FALSE);
    SetFolderByPath(path, FALSE);
    // The old title is still set, so an item of the same title in the new folder becomes the
    // choice.
    Refill();
    SetListRedraw(TRUE);
}

void CFilePreviewUIImpl::OnSize() {
    // The layout comes first, since the cell size is worked out from the list's new width.
    if (m_host && m_host->m_hWnd && m_layout.GetCount()) m_layout.Relayout(m_host->m_hWnd);
    if (m_list.m_hWnd) ApplyColumns();
}

void CFilePreviewUIImpl::OnDestroy() {
    SaveLastPath(m_selectedPath);
    ClearSelection();
    m_layout.RemoveAll();
}

void CFilePreviewUIImpl::ResetSelection() {
    ClearSelection();
    m_selectedPath.clear();
    m_folder.clear();
}

// The path is left as it was, unlike in ResetSelection, so it can still be saved when the host
// closes.
void CFilePreviewUIImpl::ClearSelection() {
    m_kept.reset();
    m_selectedTitle.clear();
}
