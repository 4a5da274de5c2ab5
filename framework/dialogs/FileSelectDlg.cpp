/*
 * Lets the user browse folders and pick one entry by thumbnail. Each change of folder, from the
 * box, the up button or a folder opened in place, sets m_folder and then runs Refresh, which
 * refills the list and looks for the previously chosen title. KeepSelection copies the selection
 * into the m_kept fields, and OnOK and GetPathName read those copies, not the list. The folder and
 * filter may be set before the window exists, since window work waits behind handle checks.
 */
#include "framework/dialogs/FileSelectDlg.h"

#include "framework/AppHelp.h"
#include "framework/catalog/FileItem.h"
#include "framework/dialogs/FileOpenDlg.h"
#include "platform/sys/ShellNamespace.h"

#include <filesystem>

namespace {

// In each row the item height is the thumbnail edge plus 30, as in 23 + 30 = 53, and the label is
// as wide as the item is high.
struct ThumbSize {
    int radio, itemHeight, thumb, labelWidth;
};
constexpr ThumbSize kThumbSizes[] = {
    {IDC_FSD_SMALL, 53, 23, 53},
    {IDC_FSD_MEDIUM, 67, 37, 67},
    {IDC_FSD_LARGE, 134, 104, 134},
};

} // namespace

CFileSelectDlg::CFileSelectDlg(CWnd* parent, UINT templateId)
    : CDialog(templateId, parent), m_templateId(templateId) {
    MapControl(CBN_SELENDOK, IDC_FSD_FOLDER, [this] {
        const std::string path = m_folderBox.GetCurText(0);
        // An empty text from the box keeps the old folder, but the list is still refilled.
        if (!path.empty()) m_folder = path;
        Refresh();
    });
    MapCommand(IDC_FSD_UP, [this] { GoUp(); });
    MapCommand(IDC_FOD_STANDARD, [this] { EndDialog(IDC_FOD_STANDARD); });
    MapCommand(IDC_FOD_HELP, [] { OnHelpButtonClicked(); });
    for (const ThumbSize& size : kThumbSizes)
        MapCommand(static_cast<UINT>(size.radio), [this, r = size.radio] { ApplyThumbSize(r); });
    MapControl(ILBN_SELCHANGE, IDC_FSD_LIST, [this] { KeepSelection(); });
    // The selection must be kept before IDOK is sent, because OnOK decides by the kept copy
    // whether to open a folder or end the dialog.
    MapControl(ILBN_DBLCLK, IDC_FSD_LIST, [this] {
        KeepSelection();
        SendMessage(WM_COMMAND, IDOK, 0);
    });
    MapControl(ILBN_BACK, IDC_FSD_LIST, [this] { GoUp(); });
}

CFileSelectDlg::~CFileSelectDlg() = default;

// The root is its own top, so "/" gives true and "/a" false. An empty path counts as top too,
// which stops GoUp once a relative path has run out of parents.
bool CFileSelectDlg::IsTopFolder(const std::string& path) {
    const std::filesystem::path p(path);
    return path.empty() || p == p.root_path();
}

void CFileSelectDlg::SetFolder(const std::string& path) {
    // With the error_code overload a failing lookup yields false instead of throwing.
    std::error_code ec;
    // A folder that cannot be reached opens the top of the tree.
    m_folder = std::filesystem::is_directory(path, ec) ? path : std::string("/");
    // Before the window exists only m_folder is set; OnInitDialog hands it to the box later.
    if (m_hWnd && m_folderBox.m_hWnd) m_folderBox.Init(m_folder);
    Refresh();
}

void CFileSelectDlg::SetFilter(const std::string& filter) {
    m_filter = filter.empty() ? std::string("*.*") : filter;
    Refresh();
}

std::string CFileSelectDlg::GetPathName() const {
    return m_keptPath;
}

BOOL CFileSelectDlg::OnInitDialog() {
    // The template's control only marks a place: the real list takes over its rectangle, in client
    // coordinates, and its id. The old window goes first so that the id stays unique.
    if (HWND place = ::GetDlgItem(m_hWnd, IDC_FSD_LIST)) {
        RECT r;
        ::GetWindowRect(place, &r);
        ScreenToClient(&r);
        ::DestroyWindow(place);
        m_list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP, r, this,
                      IDC_FSD_LIST);
        // A window created by hand does not get the dialog's font by itself.
        m_list.SendMessage(WM_SETFONT, SendMessage(WM_GETFONT, 0, 0), 0);
    }
    CheckRadioButton(IDC_FSD_SMALL, IDC_FSD_LARGE, IDC_FSD_LARGE);
    ApplyThumbSize(IDC_FSD_LARGE);
    CDialog::OnInitDialog();
    if (::GetDlgItem(m_hWnd, IDC_FSD_FOLDER)) m_folderBox.SubclassDlgItem(IDC_FSD_FOLDER, this);
    // Without a folder from SetFolder or an earlier run, browsing starts in the process's current
    // directory.
    if (m_folder.empty()) {
        std::error_code ec;
        m_folder = std::filesystem::current_path(ec).string();
    }
    if (m_folderBox.m_hWnd) m_folderBox.Init(m_folder);
    SetHelpButtonPicture(m_hWnd, IDC_FOD_HELP);
    Refresh();

    struct {
        int id;
        BYTE flags;
    } anchors[] = {{IDC_FSD_LIST, 3},   {IDC_FSD_FOLDER, 2},   {IDC_FSD_UP, 10},
                   {IDC_FOD_HELP, 5},   {IDC_FOD_STANDARD, 5}, {IDC_FSD_SMALL, 5},
                   {IDC_FSD_MEDIUM, 5}, {IDC_FSD_LARGE, 5},    {IDOK, 15},
                   {IDCANCEL, 15}};
    // The layout object outlives the window, so entries from an earlier run are dropped before
    // this window's controls are added. Controls the template lacks are skipped.
    m_layout.RemoveAll();
    for (const auto& a : anchors)
        if (HWND child = ::GetDlgItem(m_hWnd, a.id)) m_layout.AddControl(m_hWnd, child, a.flags);
    return TRUE;
}

void CFileSelectDlg::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    // A size message can arrive before OnInitDialog has registered the controls; the count keeps
    // it from laying out nothing.
    if (m_hWnd && m_layout.GetCount()) m_layout.Relayout(m_hWnd);
}

void CFileSelectDlg::Refresh() {
    if (m_hWnd && m_list.m_hWnd) {
        OnFolderShown(m_folder);
        m_list.ResetContent();
        m_list.FillFromPath(m_folder.c_str(), m_filter.c_str());
        SelectByTitle(m_keptTitle);
        ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), !m_keptPath.empty());
    }
    if (m_hWnd)
        if (HWND up = ::GetDlgItem(m_hWnd, IDC_FSD_UP)) ::EnableWindow(up, !IsTopFolder(m_folder));
}

// The kept path is cleared but not m_keptTitle, which Refresh passes in by reference. A title
// missing from this folder is therefore looked for again at the next refresh, and returning to its
// folder selects it.
void CFileSelectDlg::SelectByTitle(const std::string& title) {
    m_keptPath.clear();
    m_keptIsFolder = FALSE;
    int index = -1;
    if (!title.empty()) index = m_list.FindItem(title);
    m_list.SetCurSel(index);
    if (index >= 0) KeepSelection();
}

void CFileSelectDlg::KeepSelection() {
    const int index = m_list.GetCurSel();
    CFileItem* item = index >= 0 ? m_list.GetFileItem(index) : nullptr;
    if (item) {
        m_keptPath = item->GetPath();
        m_keptTitle = item->GetTitle();
        m_keptIsFolder = (item->GetShellAttributes() & SFGAO_FOLDER) != 0;
    } else {
        m_keptPath.clear();
        m_keptIsFolder = FALSE;
    }
    ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), item != nullptr);
}

void CFileSelectDlg::GoUp() {
    if (IsTopFolder(m_folder)) return;
    // For example "/a/b" becomes "/a".
    m_folder = std::filesystem::path(m_folder).parent_path().string();
    if (m_folderBox.m_hWnd) m_folderBox.Init(m_folder);
    Refresh();
}

void CFileSelectDlg::OnOK() {
    if (m_keptPath.empty()) return;
    if (m_keptIsFolder) {
        // A folder opens in place; the dialog stays.
        m_folder = m_keptPath;
        // The title is forgotten as well, or Refresh would look for the opened folder's own name
        // among its contents.
        m_keptPath.clear();
        m_keptTitle.clear();
        if (m_folderBox.m_hWnd) m_folderBox.Init(m_folder);
        Refresh();
        return;
    }
    EndDialog(IDOK);
}

// Without a list window only the sizes are set. With one, the list is sent its unchanged client
// size so that its WM_SIZE handling runs again with the new measures.
void CFileSelectDlg::ApplyThumbSize(int radio) {
    for (const ThumbSize& size : kThumbSizes) {
        if (size.radio != radio) continue;
        m_list.SetItemHeight(size.itemHeight);
        m_list.SetThumbSize(size.thumb, size.thumb);
        m_list.SetLabelSize(size.labelWidth, 28);
        if (m_list.m_hWnd) {
            RECT r;
            m_list.GetClientRect(&r);
            m_list.SendMessage(WM_SIZE, 0, MAKELPARAM(r.right, r.bottom));
            m_list.Invalidate(TRUE);
        }
    }
}
