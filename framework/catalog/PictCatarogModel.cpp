/*
 * Keeps the catalogue's state and carries out its steps without a window. A change of folder
 * replaces m_folderPidl, rebuilds m_items from it, selects the first item and then updates the OK
 * state. The folder is held twice, as the text m_folder and as the owned list m_folderPidl:
 * SetFolder and Show derive the list from the text, while navigation derives the text from the
 * list.
 */
#include "framework/catalog/PictCatarogModel.h"

#include "platform/ui/ResourceStyles.h"
#include "platform/ui/Resources.h"
#include "util/PathUtil.h"
#include "util/PidlUtil.h"

CPictCatarogModel::CPictCatarogModel() : m_filter(LoadResourceString(kFilterString)) {}

CPictCatarogModel::~CPictCatarogModel() {
    ShellFree(m_folderPidl);
}

void CPictCatarogModel::SetFolder(std::string_view path) {
    m_folder = RemoveTrailingBackslash(path);
    // While not shown only the text changes; Show looks the folder up later.
    if (!m_shown) return;
    SetFolderPidl(PathToPidlOrDesktop(m_folder));
    RefreshListFromPidl();
    UpdateOkButton();
}

std::string CPictCatarogModel::GetSelectedPath() const {
    if (m_curSel < 0 || m_curSel >= static_cast<int>(m_items.size())) return {};
    return m_items[static_cast<size_t>(m_curSel)]->GetPath();
}

void CPictCatarogModel::Show() {
    m_shown = true;
    m_result = 0;
    // A remembered title is dropped when no folder is set for it to belong to.
    if (m_folder.empty()) m_rememberedName.clear();
    SetFolderPidl(PathToPidlOrDesktop(m_folder));
    RefreshListFromPidl();
    if (!m_rememberedName.empty()) {
        const int index = FindFileItem(m_items, m_rememberedName);
        if (index >= 0)
            m_curSel = index;
        else
            m_rememberedName.clear();
    }
    UpdateOkButton();
}

void CPictCatarogModel::OnListSelChange(int index) {
    m_curSel = index >= 0 && index < static_cast<int>(m_items.size()) ? index : -1;
    // With no selection the earlier title stays remembered. The automatic choice of the first item
    // does not come through here, so it is not remembered either.
    if (m_curSel >= 0) m_rememberedName = m_items[static_cast<size_t>(m_curSel)]->GetTitle();
    UpdateOkButton();
}

void CPictCatarogModel::OnListDblClk(int index) {
    OnListSelChange(index);
    OnOK();
}

void CPictCatarogModel::OnOK() {
    if (m_items.empty() || m_curSel < 0) return;
    SHFILEINFO info;
    const LPCITEMIDLIST item = m_items[static_cast<size_t>(m_curSel)]->GetPidl();
    // When the attributes cannot be read the item is treated as a file, and OK ends the dialog
    // with it.
    const bool known = item && SHGetFileInfo(reinterpret_cast<const char*>(item), 0, &info,
                                             sizeof info, SHGFI_ATTRIBUTES | SHGFI_PIDL);
    if (known && (info.dwAttributes & SFGAO_FOLDER)) {
        // The copy is needed because the list belongs to the item, and NavigateTo clears m_items
        // before filling it again.
        NavigateTo(CopyPidl(item));
        TakeFolderBoxText();
        UpdateOkButton();
        return;
    }
    EndDialog(IDOK);
}

void CPictCatarogModel::OnUp() {
    if (!m_folderPidl || IsEmptyPidl(m_folderPidl)) return;
    // The new list passes to SetFolderPidl, which owns it from then on.
    LPITEMIDLIST parent = CopyFirstPidlItems(m_folderPidl);
    if (!parent) return;
    NavigateTo(parent);
    TakeFolderBoxText();
    UpdateOkButton();
}

void CPictCatarogModel::OnFolderSelEndOk(LPCITEMIDLIST folder) {
    SetFolderPidl(CopyPidl(folder));
    TakeFolderBoxText();
    RefreshListFromPidl();
    UpdateOkButton();
}

void CPictCatarogModel::OnStandardView() {
    EndDialog(kStandardView);
}

void CPictCatarogModel::OnCancel() {
    EndDialog(IDCANCEL);
}

void CPictCatarogModel::SetFolderPidl(LPITEMIDLIST folder) {
    // The old list is freed first, so the argument must never be m_folderPidl itself. Callers hand
    // over a list of their own making.
    ShellFree(m_folderPidl);
    m_folderPidl = folder;
    m_upEnabled = m_folderPidl && !IsEmptyPidl(m_folderPidl);
}

void CPictCatarogModel::RefreshListFromPidl() {
    m_items.clear();
    m_curSel = -1;
    if (m_folderPidl) FillFileItems(m_items, m_folderPidl, m_filter);
    if (!m_items.empty()) m_curSel = 0;
}

void CPictCatarogModel::NavigateTo(LPITEMIDLIST folder) {
    SetFolderPidl(folder);
    RefreshListFromPidl();
}

// The folder box shows a folder by its parsing name, or by its name when it
// has none (Computer).
void CPictCatarogModel::TakeFolderBoxText() {
    std::string text = GetPidlPath(m_folderPidl);
    if (text.empty()) text = GetPidlDisplayName(m_folderPidl, SHGDN_INFOLDER);
    m_folder = RemoveTrailingBackslash(text);
}

void CPictCatarogModel::UpdateOkButton() {
    m_okEnabled = m_curSel >= 0;
}

// Only records the outcome; the window is closed by whoever reads the result.
void CPictCatarogModel::EndDialog(int result) {
    m_result = result;
    m_shown = false;
}
