#pragma once
// The picture catalogue without its window: the folder it shows, the picture
// filter, the remembered title, the listing, and what OK, Up and the folder
// box do. The catalogue dialog owns one and mirrors it in its controls
// (list, folder box, OK and Up buttons); it can be shown again after the
// user switched to the standard file dialog, keeping folder and title.
#include <string>
#include <string_view>

#include "framework/catalog/FileList.h"

class CPictCatarogModel {
public:
    // The dialog's result when the user asks for the standard file dialog.
    static constexpr int kStandardView = 16191;
    // The string holding the picture filter.
    static constexpr UINT kFilterString = 835;

    CPictCatarogModel();
    ~CPictCatarogModel();
    CPictCatarogModel(const CPictCatarogModel&) = delete;
    CPictCatarogModel& operator=(const CPictCatarogModel&) = delete;

    // Keeps the path without a trailing '/' ("/" stays); while shown, the
    // list and the folder box follow it.
    void SetFolder(std::string_view path);
    const std::string& GetFolder() const { return m_folder; }
    // The selected item's path; empty when nothing is selected.
    std::string GetSelectedPath() const;
    const std::string& GetFilter() const { return m_filter; }
    void SetFilter(std::string_view filter) { m_filter = filter; }
    const std::string& GetRememberedName() const { return m_rememberedName; }

    // What showing the dialog does: the folder box takes the folder (the
    // desktop when it cannot be found), the list is filled from it with the
    // first item selected, the remembered title selected again when it is
    // there (else forgotten), OK enabled with a selection.
    void Show();
    bool IsShown() const { return m_shown; }
    // The modal result once the dialog ended: IDOK, IDCANCEL or kStandardView;
    // 0 while it runs.
    int GetResult() const { return m_result; }

    const FileItemList& GetItems() const { return m_items; }
    int GetCurSel() const { return m_curSel; }
    // The folder box's current folder (the desktop is the empty list).
    LPCITEMIDLIST GetFolderPidl() const { return m_folderPidl; }
    bool IsOkEnabled() const { return m_okEnabled; }
    bool IsUpEnabled() const { return m_upEnabled; }

    // The user selected an item (-1 for none): its title is remembered.
    void OnListSelChange(int index);
    // A double click: the same, then OK.
    void OnListDblClk(int index);
    // A selected folder opens in place; a selected file ends the dialog with
    // IDOK. Nothing happens with an empty list.
    void OnOK();
    // Up one folder (the Up button and Backspace in the list); nothing at the
    // desktop.
    void OnUp();
    // The user chose a folder in the folder box.
    void OnFolderSelEndOk(LPCITEMIDLIST folder);
    void OnStandardView();
    void OnCancel();

private:
    void SetFolderPidl(LPITEMIDLIST folder);
    void RefreshListFromPidl();
    void NavigateTo(LPITEMIDLIST folder);
    void TakeFolderBoxText();
    void UpdateOkButton();
    void EndDialog(int result);

    std::string m_folder;
    std::string m_filter;
    std::string m_rememberedName;
    bool m_shown = false;
    int m_result = 0;
    FileItemList m_items;
    int m_curSel = -1;
    LPITEMIDLIST m_folderPidl = nullptr;
    bool m_okEnabled = false;
    bool m_upEnabled = false;
};
