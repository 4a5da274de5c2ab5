#pragma once
// The folder box of the program's own file dialogs: an owner-drawn drop-down
// list of shell folders showing the desktop, its children, the drives under
// Computer and the chain of folders down to the current one, each indented
// by its depth with its small icon. Choosing an entry makes it current and
// rebuilds the list around it.
#include <list>
#include <string>

#include "platform/sys/ShellNamespace.h"
#include "platform/ui/controls/CtrlWrappers.h"
#include "platform/ui/controls/OwnerDraw.h"

class CFolderData {
public:
    CFolderData() = default;
    CFolderData(const CFolderData& other);
    CFolderData& operator=(const CFolderData& other);
    ~CFolderData();
    void Clear();

    std::string m_name;
    std::string m_path;
    int m_indent = 0;
    HICON m_icon = nullptr;
    LPITEMIDLIST m_pidl = nullptr;
};

class CFolderList {
public:
    CFolderList();
    ~CFolderList();
    CFolderList(const CFolderList&) = delete;
    CFolderList& operator=(const CFolderList&) = delete;

    void SetOwner(HWND owner) { m_owner = owner; }
    // A trailing separator is dropped, but not from the root.
    void SetPathText(const std::string& text);
    void SetCurPidl(LPCITEMIDLIST pidl);
    const std::string& GetCurPath() const { return m_curPath; }
    LPCITEMIDLIST GetCurPidl() const { return m_curPidl; }

    // The entries again: the roots, then the chain down to the current folder.
    void Rebuild(bool byPidl);
    const std::list<CFolderData>& GetEntries() const { return m_entries; }
    // The first entry of that path at that indentation; null when none.
    const CFolderData* FindNode(const std::string& path, int indent) const;

    static std::string GetPidlDisplayName(LPCITEMIDLIST pidl, DWORD flags);
    static std::string GetSpecialFolderName(HWND owner, int csidl, DWORD flags);

private:
    using Iter = std::list<CFolderData>::iterator;
    bool MakeEntry(CFolderData& entry, LPCITEMIDLIST absolute, LPCITEMIDLIST item,
                   IShellFolder* parent, int indent);
    void AddRoots();
    void AddChildren(IShellFolder* folder, LPCITEMIDLIST folderPidl, int indent);
    void InsertPidlChain(LPCITEMIDLIST pidl);
    void InsertPathChain(const std::string& path);
    void InsertFolderChain(IShellFolder* folder, LPCITEMIDLIST folderPidl, Iter& anchor,
                           int indent);
    Iter FindIter(const std::string& path, int indent);

    HWND m_owner = nullptr;
    std::string m_excluded;
    std::list<CFolderData> m_entries;
    std::string m_curPath;
    LPITEMIDLIST m_curPidl = nullptr;
};

class CFolderCB : public COwnerDrawn<CComboBox> {
public:
    CFolderCB();
    ~CFolderCB() override;

    void Init(const std::string& path);
    void AddFolder(const std::string& path, bool rebuild);
    void SetCurFolder(LPCITEMIDLIST pidl, bool rebuild);
    // The selected entry's list (a new copy when asked); null with none.
    LPITEMIDLIST GetCurFolderPidl(bool copy) const;
    // Mode 0 the path, 1 the name.
    std::string GetCurText(int mode) const;
    void SetOwnerWnd(CWnd* owner);
    void Refill(bool byPidl);
    void CalcItemHeight();

    const CFolderList& GetFolderList() const { return m_folders; }
    int GetItemHeight() const { return m_iconHeight; }
    int GetDroppedWidth() const { return m_droppedWidth; }
    int GetSavedSel() const { return m_savedSel; }
    const CFolderData* GetEntry(int index) const;

    void DrawItem(DRAWITEMSTRUCT* dis) override;

protected:
    void PreSubclassWindow() override;
    int OnCreate(CREATESTRUCT* cs) override;
    void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;

    int m_iconWidth = 16;
    int m_iconHeight = 16;
    int m_textOffset = 2;
    CFolderList m_folders;
    int m_savedSel = 0;
    int m_droppedWidth = 0;
};
