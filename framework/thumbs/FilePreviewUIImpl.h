#pragma once
// A small file browser that a dialog or property page carries as a second
// base: the folder box, a thumbnail list in place of a placeholder static,
// Up and Open buttons, column radios, and one selected file. The host routes
// its messages here and overrides the hooks to keep its own column count and
// last path for the run.
#include "framework/WndPosMan.h"
#include "framework/thumbs/FileLB.h"
#include "framework/thumbs/FolderCB.h"
#include "resources/lumora/LumoraIds.h"

#include <memory>
#include <string>

class CDataExchange;
class CFileItem;
class CWnd;

class CFilePreviewUIImpl {
public:
    CFilePreviewUIImpl();
    virtual ~CFilePreviewUIImpl();
    CFilePreviewUIImpl(const CFilePreviewUIImpl&) = delete;
    CFilePreviewUIImpl& operator=(const CFilePreviewUIImpl&) = delete;

    virtual void EnableControls(BOOL enable);
    virtual void SetColumns(int columns);
    virtual int GetColumns() { return 5; }
    // The path the list selects when the host opens; a folder followed by
    // "/." shows that folder with nothing selected.
    virtual std::string GetInitialPath() { return {}; }
    virtual void SaveLastPath(const std::string&) {}
    virtual void DoDataExchange(CDataExchange* dx);
    virtual void InitControls();

    void ApplyColumns();
    void SelectFile(const std::string& path);
    const std::string& GetSelectedPath() const { return m_selectedPath; }
    std::string GetSelectedFolder() const;
    const std::string& GetLastPath() const { return m_folder; }
    void SetFilter(const std::string& filter) { m_filter = filter; }
    const std::string& GetFilter() const { return m_filter; }
    void SetHostWnd(CWnd* host) { m_host = host; }

    void UpdateButtons();
    void OnListSelect();
    void OnListDblClk();
    // TRUE when the host may take the choice as a file; a folder is opened
    // in the list instead.
    BOOL OpenIfFolder();
    void GoUp();
    void OnFolderSelEndOk();
    void OnSize();
    void OnDestroy();
    void ResetSelection();
    void ClearSelection();

    CFileLB2& GetPreviewList() { return m_list; }
    CFolderCB& GetFolderBox() { return m_folderBox; }
    const CFileItem* GetKeptItem() const { return m_kept.get(); }

protected:
    void SetFolderByPath(const std::string& path, BOOL updateBox);
    void Refill();
    void SelectByTitle(const std::string& title);
    bool IsTopFolder() const;
    HWND Control(int id) const;
    void SetListRedraw(BOOL on);

    CFolderCB m_folderBox;
    CFileLB2 m_list;
    std::string m_filter;
    std::string m_folder;
    std::string m_selectedPath;
    std::string m_selectedTitle;
    std::unique_ptr<CFileItem> m_kept;
    CWnd* m_host = nullptr;
    CWndPosMan m_layout;
};
