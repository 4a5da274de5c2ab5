/*
 * Fills and draws a drop-down box of shell folders. A folder, given as a path or as an item list,
 * becomes the current one in CFolderList; Refill then has Rebuild enumerate the desktop, its
 * children and the drives, and splice in the folders that lead down to the current one. The combo
 * items carry pointers to those entries rather than copies, so the box and the list have to be
 * refilled together. Choosing an entry feeds its item list back in and starts the same round
 * again.
 */
#include "framework/thumbs/FolderCB.h"

#include <algorithm>

#include "framework/thumbs/ShellIcons.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/FontTypes.h"
#include "platform/sys/ShellFolders.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/PaintDC.h"
#include "util/PidlUtil.h"

namespace {

// Combo messages the window layer does not name.
constexpr UINT kSetDroppedWidth = 0x0160;
constexpr UINT kSetTopIndex = 0x015C;
constexpr UINT kDeviceChange = 0x0219;
constexpr UINT kFontChange = 0x001D;
constexpr WPARAM kConfigChanged = 0x0018;
constexpr WPARAM kDeviceArrival = 0x8000;
constexpr WPARAM kDeviceRemoveComplete = 0x8004;

std::string NameOf(IShellFolder* folder, LPCITEMIDLIST item, DWORD flags) {
    STRRET name{};
    if (!folder || FAILED(folder->GetDisplayNameOf(item, flags, &name))) return {};
    return StrRetToString(item, &name);
}

bool SamePidl(LPCITEMIDLIST a, LPCITEMIDLIST b) {
    IShellFolder* desktop = nullptr;
    if (FAILED(SHGetDesktopFolder(&desktop)) || !desktop) return false;
    ShellFolderPtr hold(desktop);
    return static_cast<short>(desktop->CompareIDs(0, a, b) & 0xFFFF) == 0;
}

// The list of a path a directory folder holds, or of its child.
bool StartsWithFolder(const std::string& text, const std::string& folder) {
    // True only for something strictly below the folder. The added separator keeps a mere common
    // prefix out: with folder /data/a, /data/a/b passes, while /data/ab and /data/a itself do not.
    if (folder.empty()) return false;
    std::string withSep = folder;
    if (withSep.back() != '/') withSep += '/';
    return text.compare(0, withSep.size(), withSep) == 0;
}

} // namespace

// Each entry owns its icon and item list and frees both in Clear, so a copy needs duplicates of
// its own; sharing the handles would free them twice.
CFolderData::CFolderData(const CFolderData& other)
    : m_name(other.m_name), m_path(other.m_path), m_indent(other.m_indent),
      m_icon(other.m_icon ? CopyIcon(other.m_icon) : nullptr), m_pidl(CopyPidl(other.m_pidl)) {}

CFolderData& CFolderData::operator=(const CFolderData& other) {
    if (this == &other) return *this;
    Clear();
    m_name = other.m_name;
    m_path = other.m_path;
    m_indent = other.m_indent;
    m_icon = other.m_icon ? CopyIcon(other.m_icon) : nullptr;
    m_pidl = CopyPidl(other.m_pidl);
    return *this;
}

CFolderData::~CFolderData() {
    Clear();
}

void CFolderData::Clear() {
    if (m_icon) DestroyIcon(m_icon);
    m_icon = nullptr;
    ShellFree(m_pidl);
    m_pidl = nullptr;
}

CFolderList::CFolderList() = default;

CFolderList::~CFolderList() {
    ShellFree(m_curPidl);
}

void CFolderList::SetPathText(const std::string& text) {
    std::string path = text;
    if (path.size() > 1 && path.back() == '/') path.pop_back();
    m_curPath = path.empty() ? text : path;
    // The item list is dropped with the old path, since it would still describe the earlier
    // folder; from here until SetCurPidl only a rebuild by path finds the current one.
    ShellFree(m_curPidl);
    m_curPidl = nullptr;
}

void CFolderList::SetCurPidl(LPCITEMIDLIST pidl) {
    ShellFree(m_curPidl);
    m_curPidl = CopyPidl(pidl);
    m_curPath = GetPidlDisplayName(m_curPidl, SHGDN_FORPARSING);
    // A folder without a parsing name is known by its display name from here on, which is why
    // Refill also matches entries by name.
    if (m_curPath.empty()) m_curPath = GetPidlDisplayName(m_curPidl, SHGDN_INFOLDER);
}

// Walks down from the desktop, binding each item to reach the folder that can name the next one.
// The result is the name of the last item reached: if a folder on the way can't be opened, that
// folder's own name comes back instead of the target's.
std::string CFolderList::GetPidlDisplayName(LPCITEMIDLIST pidl, DWORD flags) {
    IShellFolder* desktop = nullptr;
    if (FAILED(SHGetDesktopFolder(&desktop)) || !desktop) return {};
    ShellFolderPtr folder(desktop);
    if (!pidl || IsEmptyPidl(pidl)) {
        // The desktop names itself through its empty list.
        ITEMIDLIST empty{};
        return NameOf(folder.get(), &empty, flags);
    }
    std::string name;
    for (LPCITEMIDLIST p = pidl; p && !IsEmptyPidl(p); p = NextPidlItem(p)) {
        ShellListPtr item(CopyPidlItem(p));
        name = NameOf(folder.get(), item.get(), flags);
        IShellFolder* child = nullptr;
        if (FAILED(folder->BindToObject(item.get(), nullptr, &child)) || !child) break;
        folder.reset(child);
    }
    return name;
}

std::string CFolderList::GetSpecialFolderName(HWND owner, int csidl, DWORD flags) {
    LPITEMIDLIST pidl = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(owner, csidl, &pidl)) || !pidl) return {};
    ShellListPtr hold(pidl);
    return GetPidlDisplayName(pidl, flags);
}

// item is relative to parent and supplies the names, while absolute starts at the desktop and is
// what the entry keeps a copy of. The entry must be fresh: icon and list are assigned without
// freeing earlier ones. It fails only when the folder gives neither a path nor a name; with a name
// alone, that name stands in as the path.
bool CFolderList::MakeEntry(CFolderData& entry, LPCITEMIDLIST absolute, LPCITEMIDLIST item,
                            IShellFolder* parent, int indent) {
    std::string name = NameOf(parent, item, SHGDN_INFOLDER);
    std::string path = NameOf(parent, item, SHGDN_FORPARSING);
    if (path.empty()) path = name;
    if (path.empty() && name.empty()) return false;
    entry.m_name = name;
    entry.m_path = path;
    entry.m_indent = indent;
    entry.m_icon = GetShellItemIcon(absolute, path, true, path == m_curPath);
    entry.m_pidl = CopyPidl(absolute);
    return true;
}

// The desktop is the entry at indent 0, with an empty item list; its children follow at 1 and the
// drives at 2. InsertPathChain looks for its anchor at exactly these depths.
void CFolderList::AddRoots() {
    IShellFolder* desktop = nullptr;
    if (FAILED(SHGetDesktopFolder(&desktop)) || !desktop) return;
    ShellFolderPtr folder(desktop);
    ITEMIDLIST empty{};
    CFolderData root;
    root.m_name = NameOf(folder.get(), &empty, SHGDN_INFOLDER);
    root.m_path = NameOf(folder.get(), &empty, SHGDN_FORPARSING);
    if (root.m_path.empty()) root.m_path = root.m_name;
    root.m_indent = 0;
    root.m_icon = GetShellItemIcon(&empty, root.m_path, true, root.m_path == m_curPath);
    root.m_pidl = CopyPidl(&empty);
    m_entries.push_back(root);
    AddChildren(folder.get(), &empty, 1);
}

// Adds the folder's children in the order the shell lists them, and goes one level deeper for a
// single child, the Computer folder. Its drives are therefore placed directly behind it, which
// keeps a parent ahead of its children in the list.
void CFolderList::AddChildren(IShellFolder* folder, LPCITEMIDLIST folderPidl, int indent) {
    LPITEMIDLIST drivesPidl = nullptr;
    SHGetSpecialFolderLocation(m_owner, CSIDL_DRIVES, &drivesPidl);
    ShellListPtr drivesHold(drivesPidl);
    IEnumIDList* enumerator = nullptr;
    if (FAILED(folder->EnumObjects(m_owner, SHCONTF_FOLDERS, &enumerator)) || !enumerator) return;
    LPITEMIDLIST child = nullptr;
    ULONG fetched = 0;
    while (enumerator->Next(1, &child, &fetched) == S_OK && fetched == 1) {
        ShellListPtr item(child);
        ShellListPtr absolute(ConcatPidls(folderPidl, child));
        SHFILEINFO info;
        if (!SHGetFileInfo(reinterpret_cast<const char*>(absolute.get()), 0, &info, sizeof info,
                           SHGFI_ATTRIBUTES | SHGFI_PIDL) ||
            !(info.dwAttributes & (SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR)))
            continue;
        const std::string path = NameOf(folder, child, SHGDN_FORPARSING);
        if (!m_excluded.empty() && path == m_excluded) continue;
        CFolderData entry;
        if (!MakeEntry(entry, absolute.get(), child, folder, indent)) continue;
        m_entries.push_back(entry);
        if (drivesPidl && SamePidl(absolute.get(), drivesPidl)) {
            IShellFolder* drives = nullptr;
            if (SUCCEEDED(folder->BindToObject(child, nullptr, &drives)) && drives) {
                ShellFolderPtr hold(drives);
                AddChildren(drives, absolute.get(), indent + 1);
            }
        }
    }
    enumerator->Release();
}

CFolderList::Iter CFolderList::FindIter(const std::string& path, int indent) {
    return std::find_if(m_entries.begin(), m_entries.end(), [&](const CFolderData& e) {
        return e.m_path == path && e.m_indent == indent;
    });
}

const CFolderData* CFolderList::FindNode(const std::string& path, int indent) const {
    for (const CFolderData& e : m_entries)
        if (e.m_path == path && e.m_indent == indent) return &e;
    return nullptr;
}

// The excluded name is fetched first because AddRoots filters by it, and the roots come before the
// chain because the chain is hung below one of them. Clearing the entries invalidates the pointers
// GetEntry or FindNode has handed out, and the item data of the combo box.
void CFolderList::Rebuild(bool byPidl) {
    m_excluded = GetSpecialFolderName(m_owner, CSIDL_CONTROLS, SHGDN_FORPARSING);
    m_entries.clear();
    AddRoots();
    if (byPidl)
        InsertPidlChain(m_curPidl);
    else
        InsertPathChain(m_curPath);
}

// Finds the deepest root that lies on the way to the folder and adds the missing levels below it.
// The desktop, with 0 items, matches any list, and later matches replace earlier ones; as children
// follow their parents, the last match is the deepest. For a list of four items, Computer, drive,
// A and B, the anchor is the drive with 2 items at indent 2, so A is added at 3 and B at 4.
void CFolderList::InsertPidlChain(LPCITEMIDLIST pidl) {
    if (!pidl || m_entries.empty()) return;
    const UINT count = GetPidlItemCount(pidl);
    Iter anchor = m_entries.end();
    for (Iter it = m_entries.begin(); it != m_entries.end(); ++it) {
        const UINT n = GetPidlItemCount(it->m_pidl);
        if (n > count) continue;
        ShellListPtr leading(CopyLeadingPidlItems(pidl, n));
        if (n == 0 || SamePidl(it->m_pidl, leading.get())) anchor = it;
    }
    if (anchor == m_entries.end() || anchor->m_indent == 0) return;
    const UINT anchorItems = GetPidlItemCount(anchor->m_pidl);
    IShellFolder* desktop = nullptr;
    if (FAILED(SHGetDesktopFolder(&desktop)) || !desktop) return;
    ShellFolderPtr folder(desktop);
    int indent = anchor->m_indent;
    Iter after = anchor;
    UINT index = 0;
    // The walk starts at the desktop again, since each item is bound through its parent here.
    // Items the anchor already covers are bound but not added. indent goes up even when MakeEntry
    // fails, so deeper entries keep their true depth.
    for (LPCITEMIDLIST p = pidl; p && !IsEmptyPidl(p); p = NextPidlItem(p), ++index) {
        ShellListPtr item(CopyPidlItem(p));
        if (index >= anchorItems) {
            ShellListPtr absolute(CopyLeadingPidlItems(pidl, index + 1));
            CFolderData entry;
            if (MakeEntry(entry, absolute.get(), item.get(), folder.get(), ++indent))
                after = m_entries.insert(std::next(after), entry);
        }
        IShellFolder* child = nullptr;
        if (FAILED(folder->BindToObject(item.get(), nullptr, &child)) || !child) break;
        folder.reset(child);
    }
}

void CFolderList::InsertPathChain(const std::string& path) {
    if (path.empty()) return;
    const std::string desktop = GetSpecialFolderName(m_owner, CSIDL_DESKTOP, SHGDN_FORPARSING);
    const std::string computer = GetSpecialFolderName(m_owner, CSIDL_DRIVES, SHGDN_FORPARSING);
    if (path == desktop || path == computer) return;
    // Inside the desktop folder: below the desktop's entry of its first folder.
    const std::string desktopDir = GetSpecialFolderPath(CSIDL_DESKTOPDIRECTORY);
    std::string top;
    int indent = 0;
    if (StartsWithFolder(path, desktopDir)) {
        // With the desktop folder /u/Desktop and path /u/Desktop/A/B, rest is A/B and top becomes
        // /u/Desktop/A; the chain then starts with B at indent 2.
        const std::string rest = path.substr(desktopDir.size() + 1);
        top = desktopDir + "/" + rest.substr(0, rest.find('/'));
        indent = 1;
    } else {
        // Elsewhere: below the entry of the deepest volume that holds it.
        for (const ShellVolume& v : GetShellVolumes())
            if ((path == v.rootPath || StartsWithFolder(path, v.rootPath) || v.rootPath == "/") &&
                v.rootPath.size() >= top.size())
                top = v.rootPath;
        // The longest matching root wins: among / and /mnt/d, the path /mnt/d/x takes /mnt/d.
        // Volumes stand below Computer, hence depth 2.
        indent = 2;
    }
    if (top.empty()) return;
    Iter anchor = FindIter(top, indent);
    if (anchor == m_entries.end() || path == top) return;
    LPITEMIDLIST topPidl = CopyPidl(anchor->m_pidl);
    ShellListPtr holdTop(topPidl);
    ShellFolderPtr folder(BindToPidlFolder(topPidl));
    if (!folder) return;
    InsertFolderChain(folder.get(), topPidl, anchor, indent + 1);
}

// Goes down toward m_curPath one folder per call. anchor is passed by reference and moves to each
// new entry, so the next level lands right behind its parent. If no child matches, the chain ends
// there and the levels found so far stay.
void CFolderList::InsertFolderChain(IShellFolder* folder, LPCITEMIDLIST folderPidl, Iter& anchor,
                                    int indent) {
    IEnumIDList* enumerator = nullptr;
    if (FAILED(folder->EnumObjects(m_owner, SHCONTF_FOLDERS, &enumerator)) || !enumerator) return;
    const std::string& target = m_curPath;
    LPITEMIDLIST child = nullptr;
    ULONG fetched = 0;
    while (enumerator->Next(1, &child, &fetched) == S_OK && fetched == 1) {
        ShellListPtr item(child);
        std::string p = NameOf(folder, child, SHGDN_FORPARSING);
        if (p.empty()) p = NameOf(folder, child, SHGDN_INFOLDER);
        if (p != target && !StartsWithFolder(target, p)) continue;
        ShellListPtr absolute(ConcatPidls(folderPidl, child));
        CFolderData entry;
        if (MakeEntry(entry, absolute.get(), child, folder, indent))
            anchor = m_entries.insert(std::next(anchor), entry);
        if (p != target) {
            IShellFolder* sub = nullptr;
            if (SUCCEEDED(folder->BindToObject(child, nullptr, &sub)) && sub) {
                ShellFolderPtr hold(sub);
                InsertFolderChain(sub, absolute.get(), anchor, indent + 1);
            }
        }
        break; // only one child of a folder lies on the way
    }
    enumerator->Release();
}

CFolderCB::CFolderCB() {
    MapReflectEx(CBN_SELENDOK, [this]() -> BOOL {
        const int sel = GetCurSel();
        // The entry belongs to the list that SetCurFolder is about to clear; this works because
        // SetCurPidl copies the item list before Refill runs.
        if (const CFolderData* entry = GetEntry(sel)) SetCurFolder(entry->m_pidl, true);
        return FALSE; // the parent hears of it too
    });
    MapReflectEx(CBN_SELENDCANCEL, [this]() -> BOOL {
        SetCurSel(m_savedSel);
        return TRUE;
    });
    MapReflect(CBN_DROPDOWN, [this]() {
        const int sel = GetCurSel();
        // Keeps two entries above the selection in view when there are that many: selection 7 puts
        // entry 5 on top, and selection 2 starts at 0.
        SendMessage(kSetTopIndex, static_cast<WPARAM>(sel >= 3 ? sel - 2 : 0), 0);
    });
    MapMessage(kDeviceChange, [this](WPARAM wParam, LPARAM) -> LRESULT {
        if (wParam == kConfigChanged || wParam == kDeviceArrival ||
            wParam == kDeviceRemoveComplete) {
            RefreshDrivesFolder();
            Refill(false);
        }
        return Default();
    });
    MapMessage(kFontChange, [this](WPARAM, LPARAM) -> LRESULT {
        const LRESULT r = Default();
        CalcItemHeight();
        return r;
    });
}

CFolderCB::~CFolderCB() = default;

void CFolderCB::PreSubclassWindow() {
    COwnerDrawn<CComboBox>::PreSubclassWindow();
    Init("");
}

int CFolderCB::OnCreate(CREATESTRUCT* cs) {
    const int result = COwnerDrawn<CComboBox>::OnCreate(cs);
    if (result != -1) Init("");
    return result;
}

void CFolderCB::Init(const std::string& path) {
    CalcItemHeight();
    SetOwnerWnd(nullptr);
    AddFolder(path, true);
    m_savedSel = 0;
}

void CFolderCB::AddFolder(const std::string& path, bool rebuild) {
    m_folders.SetPathText(path);
    if (rebuild) Refill(false);
}

void CFolderCB::SetCurFolder(LPCITEMIDLIST pidl, bool rebuild) {
    m_folders.SetCurPidl(pidl);
    if (rebuild) Refill(true);
}

// The pointer leads into the folder list and is good only until the next Refill.
const CFolderData* CFolderCB::GetEntry(int index) const {
    if (!m_hWnd || index < 0 || index >= GetCount()) return nullptr;
    return reinterpret_cast<const CFolderData*>(GetItemData(index));
}

// Without copy the list still belongs to the entry and goes with it at the next Refill; a copy is
// the caller's to free.
LPITEMIDLIST CFolderCB::GetCurFolderPidl(bool copy) const {
    const CFolderData* entry = GetEntry(GetCurSel());
    if (!entry) return nullptr;
    return copy ? CopyPidl(entry->m_pidl) : entry->m_pidl;
}

std::string CFolderCB::GetCurText(int mode) const {
    const CFolderData* entry = GetEntry(m_hWnd ? GetCurSel() : -1);
    if (mode == 0) return entry ? entry->m_path : m_folders.GetCurPath();
    if (mode == 1) return entry ? entry->m_name : (m_hWnd ? GetWindowText() : std::string());
    return {};
}

void CFolderCB::SetOwnerWnd(CWnd* owner) {
    HWND h = owner ? owner->m_hWnd : nullptr;
    if (!h && m_hWnd) {
        CWnd* mine = GetOwner();
        h = mine ? mine->m_hWnd : nullptr;
    }
    m_folders.SetOwner(h);
}

void CFolderCB::CalcItemHeight() {
    int textHeight = 12;
    if (m_hWnd) {
        CClientDC dc(this);
        HFONT font = GetFont();
        HGDIOBJ old = font ? dc.SelectObject(font) : nullptr;
        TEXTMETRIC tm{};
        if (dc.GetTextMetrics(&tm)) textHeight = tm.tmHeight;
        if (old) dc.SelectObject(old);
    }
    const int edge = GetSystemMetrics(SM_CYEDGE);
    // Leaves one edge above and below the text and makes the icon a square of the same height:
    // text of 16 with an edge of 2 gives 20.
    const int h = textHeight + 2 * edge;
    m_iconWidth = m_iconHeight = h;
    m_textOffset = edge;
    if (m_hWnd) {
        SendMessage(CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), h);
        SendMessage(CB_SETITEMHEIGHT, 0, h);
    }
}

void CFolderCB::Refill(bool byPidl) {
    if (!m_hWnd) {
        m_folders.Rebuild(byPidl);
        return;
    }
    SendMessage(WM_SETREDRAW, FALSE, 0);
    // The box is emptied before Rebuild destroys the entries its item data points to, so an item
    // can't be drawn from a freed one.
    ResetContent();
    m_folders.Rebuild(byPidl);
    const int h = m_iconHeight;
    int widest = 0;
    {
        CClientDC dc(this);
        HFONT font = GetFont();
        HGDIOBJ old = font ? dc.SelectObject(font) : nullptr;
        for (const CFolderData& entry : m_folders.GetEntries()) {
            const int index = AddString(entry.m_name.c_str());
            // The address stays valid because a std::list doesn't move its nodes and the entries
            // change only in Rebuild.
            SetItemData(index, reinterpret_cast<DWORD_PTR>(&entry));
            // Indent, icon and margins plus the text: height 20, indent 3 and text 100 wide give
            // 30 + 40 + 10 + 100 = 180.
            const int width =
                h * entry.m_indent / 2 + 2 * h + 10 + dc.GetTextExtent(entry.m_name).cx;
            widest = std::max(widest, width);
        }
        if (old) dc.SelectObject(old);
    }
    m_droppedWidth = widest;
    SendMessage(kSetDroppedWidth, static_cast<WPARAM>(widest), 0);
    int chosen = 0;
    const std::string& current = m_folders.GetCurPath();
    int index = 0;
    // The position counted here is used as the combo index, so the box mustn't sort its strings.
    // The first entry that matches by path or name wins; with none, the desktop at 0 is selected.
    for (const CFolderData& entry : m_folders.GetEntries()) {
        if (entry.m_path == current || entry.m_name == current) {
            chosen = index;
            break;
        }
        ++index;
    }
    SetCurSel(chosen);
    m_savedSel = chosen;
    SendMessage(WM_SETREDRAW, TRUE, 0);
    Invalidate();
}

void CFolderCB::DrawItem(DRAWITEMSTRUCT* dis) {
    if (static_cast<int>(dis->itemID) < 0) return;
    CDC* dc = CDC::FromHandle(dis->hDC);
    const RECT& r = dis->rcItem;
    if (dis->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
        COLORREF text, back;
        if (dis->itemState & ODS_SELECTED) {
            text = GetSysColor(COLOR_HIGHLIGHTTEXT);
            back = GetSysColor(COLOR_HIGHLIGHT);
        } else if (dis->itemState & ODS_DISABLED) {
            text = GetSysColor(COLOR_GRAYTEXT);
            back = GetSysColor(COLOR_BTNFACE);
        } else {
            text = GetSysColor(COLOR_WINDOWTEXT);
            back = GetSysColor(COLOR_WINDOW);
        }
        dc->FillSolidRect(&r, back);
        const CFolderData* entry = GetEntry(static_cast<int>(dis->itemID));
        if (!entry) return;
        const int h = m_iconHeight;
        int x = r.left + 3;
        // The closed field shows the entry flush left; in the list each level adds half an icon
        // width.
        if (!(dis->itemState & ODS_COMBOBOXEDIT)) x += entry->m_indent * h / 2;
        if (entry->m_icon) DrawIconEx(dis->hDC, x, r.top, entry->m_icon, h, h, 0, nullptr, 3);
        dc->SetTextColor(text);
        dc->SetBkMode(TRANSPARENT);
        RECT clip = r;
        clip.left = x + h + 2;
        clip.top = r.top + m_textOffset;
        dc->DrawText(entry->m_name, &clip, DT_SINGLELINE | DT_NOPREFIX);
    }
    // DrawFocusRect inverts, so the same call both draws the frame and takes it away.
    if (dis->itemAction & ODA_FOCUS) dc->DrawFocusRect(&r);
}

void CFolderCB::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
    // While the list is closed, these keys open it instead of stepping the selection.
    if ((ch == VK_RIGHT || ch == VK_DOWN) && !SendMessage(CB_GETDROPPEDSTATE, 0, 0)) {
        SendMessage(CB_SHOWDROPDOWN, TRUE, 0);
        return;
    }
    COwnerDrawn<CComboBox>::OnKeyDown(ch, repeat, flags);
}
