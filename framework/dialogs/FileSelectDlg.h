#pragma once
// The catalogue face of the program's file dialogs: a resizable dialog with
// the folder box and a thumbnail list of the folder's files. It keeps its
// folder, filter and chosen title across runs, so that switching back to it
// shows the same place.
#include "framework/WndPosMan.h"
#include "framework/thumbs/FileLB.h"
#include "framework/thumbs/FolderCB.h"
#include "platform/ui/dialogs/Dialog.h"
#include "resources/lumora/LumoraIds.h"

#include <memory>
#include <string>

class CFileSelectDlg : public CDialog {
public:
    CFileSelectDlg(CWnd* parent, UINT templateId);
    ~CFileSelectDlg() override;

    virtual void SetFolder(const std::string& path);
    void SetFilter(const std::string& filter);
    const std::string& GetFolderPath() const { return m_folder; }
    // The chosen file, empty when none.
    std::string GetPathName() const;

    CFileLBWeb& GetList() { return m_list; }
    CFolderCB& GetFolderBox() { return m_folderBox; }

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void OnSize(UINT type, int cx, int cy) override;
    void Refresh();
    // Called with the folder the list is about to show, before it is filled.
    virtual void OnFolderShown(const std::string& folder) { (void)folder; }
    void SelectByTitle(const std::string& title);
    // Keeps a copy of the list's selection and enables OK for it.
    void KeepSelection();
    void GoUp();
    void ApplyThumbSize(int radio);
    static bool IsTopFolder(const std::string& path);

    CFolderCB m_folderBox;
    CFileLBWeb m_list;
    std::string m_folder;
    std::string m_filter = "*.*";
    std::string m_keptTitle;
    std::string m_keptPath;
    BOOL m_keptIsFolder = FALSE;
    UINT m_templateId;
    CWndPosMan m_layout;
};
