/*
 * Presents the desktop, the computer, the mounted volumes and the files below them as one tree of
 * shell folders addressed by item lists. A folder holds one node, and lists given to it are
 * resolved item by item from that node; the free functions resolve from the desktop in the same
 * way. ParseDisplayName goes the other way and turns an existing path into a list. The volumes
 * come from one cache shared by the whole process, which is filled on first use and stays as it is
 * until it is refreshed or its source is replaced.
 */
#include "platform/sys/ShellNamespace.h"

#include <QStorageInfo>
#include <QString>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <sys/stat.h>

#include "platform/core/TextCodec.h"
#include "platform/sys/ShellFolders.h"

const char* const kShellDesktopName = "デスクトップ";
const char* const kShellComputerName = "コンピューター";

namespace {

// ---- volumes ----------------------------------------------------------------

bool IsFolder(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::vector<ShellVolume> SystemVolumes() {
    std::vector<ShellVolume> volumes;
    for (const QStorageInfo& info : QStorageInfo::mountedVolumes()) {
        if (!info.isValid() || !info.isReady()) continue;
        std::string root = info.rootPath().toStdString();
        // Bind mounts of single files (a container's /etc/hosts) are no volumes.
        if (root.empty() || root[0] != '/' || !IsFolder(root)) continue;
        volumes.push_back({root, info.displayName().toStdString()});
    }
    return volumes;
}

// The mutex guards both other members. An empty source means the system's own mounts, and volumes
// without a value means that nothing has been read since the start or since the source was last
// set.
struct VolumeCache {
    std::mutex mutex;
    std::function<std::vector<ShellVolume>()> source;
    std::optional<std::vector<ShellVolume>> volumes;
};

VolumeCache& Volumes() {
    static VolumeCache cache;
    return cache;
}

std::vector<ShellVolume> ReadVolumes(const std::function<std::vector<ShellVolume>()>& source) {
    std::vector<ShellVolume> raw = source ? source() : SystemVolumes();
    std::vector<ShellVolume> volumes;
    for (ShellVolume& v : raw) {
        // Roots are kept without a trailing slash, so "/mnt/a/" becomes "/mnt/a" while "/" stays.
        // FindVolume compares the exact text and VolumeHolds looks at the character right after
        // the root, so both depend on this form.
        while (v.rootPath.size() > 1 && v.rootPath.back() == '/')
            v.rootPath.pop_back();
        if (v.rootPath.empty() || v.rootPath[0] != '/') continue;
        if (v.displayName.empty()) v.displayName = v.rootPath;
        auto same = std::find_if(volumes.begin(), volumes.end(),
                                 [&](const ShellVolume& o) { return o.rootPath == v.rootPath; });
        if (same != volumes.end())
            *same = v; // the later mount hides the earlier one
        else
            volumes.push_back(v);
    }
    // The list must hold "/" even when the source leaves it out, so that an absolute path lies on
    // at least one volume.
    if (std::none_of(volumes.begin(), volumes.end(),
                     [](const ShellVolume& v) { return v.rootPath == "/"; }))
        volumes.push_back({"/", "/"});
    std::sort(volumes.begin(), volumes.end(),
              [](const ShellVolume& a, const ShellVolume& b) { return a.rootPath < b.rootPath; });
    return volumes;
}

// Walks a copy of the cached list, so the returned volume stays usable after a refresh. The root
// must be spelled as ReadVolumes leaves it.
std::optional<ShellVolume> FindVolume(std::string_view root) {
    for (const ShellVolume& v : GetShellVolumes())
        if (v.rootPath == root) return v;
    return std::nullopt;
}

// The character after the root must be a slash: "/mnt/a" holds "/mnt/a/b" but not "/mnt/ab", whose
// character at index 6 is 'b'. The root "/" is handled first because it already ends in the slash
// that this test looks for.
bool VolumeHolds(const std::string& root, const std::string& path) {
    if (root == "/") return true;
    return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                            path[root.size()] == '/');
}

// ---- nodes: what a list resolves to -------------------------------------------

enum class NodeKind { Invalid, Desktop, Computer, FileSystem };
// The path is set for FileSystem nodes only. The desktop's folder is looked up when it is needed,
// so a changed user-dirs.dirs takes effect on nodes that already exist.
struct Node {
    NodeKind kind = NodeKind::Invalid;
    std::string path;
};

std::string DesktopFolder() {
    return GetXdgUserDir("DESKTOP");
}

std::string JoinPath(const std::string& folder, std::string_view name) {
    std::string out = folder;
    if (out.empty() || out.back() != '/') out += '/';
    out += name;
    return out;
}

// Item names are joined to the parent's path, so ".." or a name with a slash would lead out of
// that parent.
bool IsPlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

// Takes one step down the tree. File items carry a bare name and need a desktop or file-system
// parent, so one directly below the computer is invalid; nothing here looks at the disk, and a
// valid node may name a path that does not exist.
Node ChildNode(const Node& parent, LPCITEMIDLIST item) {
    const std::string_view name = GetShellItemName(item);
    switch (GetShellItemKind(item)) {
    case SHELLITEM_FILE:
        if (!IsPlainName(name)) return {};
        if (parent.kind == NodeKind::Desktop)
            return {NodeKind::FileSystem, JoinPath(DesktopFolder(), name)};
        if (parent.kind == NodeKind::FileSystem)
            return {NodeKind::FileSystem, JoinPath(parent.path, name)};
        return {};
    case SHELLITEM_COMPUTER:
        return parent.kind == NodeKind::Desktop ? Node{NodeKind::Computer, {}} : Node{};
    case SHELLITEM_VOLUME:
    case SHELLITEM_HOME:
        // Volume and home items carry a whole absolute path, so the parent's own path plays no
        // part in the result.
        if (name.empty() || name[0] != '/') return {};
        return {NodeKind::FileSystem, std::string(name)};
    default:
        return {};
    }
}

// Follows at most count items and stops at the first one that does not fit its parent. An empty
// list gives the starting node back, which is how a folder is asked about itself. The default
// count is the largest UINT, in effect no limit.
Node ResolveNode(Node node, LPCITEMIDLIST list, UINT count = UINT(-1)) {
    for (LPCITEMIDLIST p = list; count && !IsEmptyPidl(p); p = NextPidlItem(p), --count) {
        node = ChildNode(node, p);
        if (node.kind == NodeKind::Invalid) break;
    }
    return node;
}

std::string BaseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    // "/" is its own name; without the size test it would come out empty.
    if (slash == std::string::npos || path.size() == 1) return path;
    return path.substr(slash + 1);
}

bool EndsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// The attributes of an item (kind and name) that resolves to node; false
// when the item no longer exists.
bool ItemAttributes(const Node& node, BYTE kind, std::string_view name, ULONG* attributes) {
    if (node.kind == NodeKind::Desktop || node.kind == NodeKind::Computer) {
        *attributes = SFGAO_FOLDER | SFGAO_FILESYSANCESTOR;
        return true;
    }
    if (node.kind != NodeKind::FileSystem) {
        *attributes = 0;
        return false;
    }
    struct stat st {};
    // stat follows symbolic links, so a link to a folder gets the folder bit. When it fails, the
    // file-system bit is still set, and GetAttributesOf reports it unless the caller asked for
    // validation.
    if (stat(node.path.c_str(), &st) != 0) {
        *attributes = SFGAO_FILESYSTEM;
        return false;
    }
    ULONG a = SFGAO_FILESYSTEM;
    if (S_ISDIR(st.st_mode))
        a |= SFGAO_FOLDER;
    else if (EndsWith(name, ".desktop"))
        a |= SFGAO_LINK; // a launcher, the counterpart of a shortcut
    if (kind == SHELLITEM_FILE && !name.empty() && name[0] == '.') a |= SFGAO_HIDDEN;
    *attributes = a;
    return true;
}

std::string ItemDisplayName(const Node& node, BYTE kind, std::string_view name, DWORD flags) {
    const bool parsing = (flags & SHGDN_FORPARSING) != 0;
    const bool inFolder = (flags & SHGDN_INFOLDER) != 0;
    if (node.kind == NodeKind::Desktop) return parsing ? DesktopFolder() : kShellDesktopName;
    // The computer has no path, so its parsing name is empty.
    if (node.kind == NodeKind::Computer) return parsing ? std::string() : kShellComputerName;
    if (node.kind != NodeKind::FileSystem) return {};
    // Only a file item asked for its name within the folder gives the bare name for parsing;
    // volumes and homes give the full path even then, since the bare name could not be resolved
    // again.
    if (parsing) return kind == SHELLITEM_FILE && inFolder ? std::string(name) : node.path;
    switch (kind) {
    case SHELLITEM_FILE:
        return std::string(name);
    case SHELLITEM_VOLUME:
        // A volume that is no longer in the cached list is shown by its path.
        if (auto volume = FindVolume(node.path)) return volume->displayName;
        return node.path;
    default:
        return BaseName(node.path);
    }
}

// ---- STRRET -------------------------------------------------------------------

void SetStrRet(STRRET* out, const std::string& text) {
    // The strict comparison leaves room for the terminating zero. Longer text goes out as UTF-16
    // in memory from the shell's allocator, which the receiver has to free; if that memory cannot
    // be had, the name comes back empty.
    if (text.size() < sizeof out->cStr) {
        out->uType = STRRET_CSTR;
        std::memcpy(out->cStr, text.c_str(), text.size() + 1);
        return;
    }
    const std::u16string wide =
        QString::fromUtf8(text.data(), qsizetype(text.size())).toStdU16String();
    IMalloc* malloc = nullptr;
    SHGetMalloc(&malloc);
    auto* buffer = static_cast<char16_t*>(malloc->Alloc((wide.size() + 1) * sizeof(char16_t)));
    if (!buffer) {
        out->uType = STRRET_CSTR;
        out->cStr[0] = 0;
        return;
    }
    std::memcpy(buffer, wide.c_str(), (wide.size() + 1) * sizeof(char16_t));
    out->uType = STRRET_WSTR;
    out->pOleStr = buffer;
}

// ---- names and paths ----------------------------------------------------------

// The components of a path, "." dropped and ".." taking one back; false when
// ".." would climb above the start.
bool NormalizedComponents(std::string_view path, std::vector<std::string>& parts) {
    // Works on the text alone, before any link is followed: "a/../b" adds "a", takes it back and
    // leaves "b", while "../b" fails at once. Doubled and trailing slashes yield empty parts,
    // which are dropped.
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(start, end - start);
        if (part == "..") {
            if (parts.empty()) return false;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.emplace_back(part);
        }
        start = end + 1;
    }
    return true;
}

HRESULT ResultFromErrno(int err) {
    return HRESULT_FROM_WIN32(static_cast<LONG>(Win32ErrorFromErrno(err)));
}

// Builds an item list step by step and owns it until Release, so an early return in a caller frees
// what was built so far. Start has to come first, as it makes the empty list that Add extends.
class ListBuilder {
public:
    ~ListBuilder() { ShellFree(m_list); }
    bool Add(BYTE kind, std::string_view name) {
        LPITEMIDLIST item = MakeShellItem(kind, name);
        if (!item) return false;
        // The joined list is a new block, so the item and the old list are both freed. If joining
        // fails, the old list stays in place and the destructor still frees it.
        LPITEMIDLIST joined = ConcatPidls(m_list, item);
        ShellFree(item);
        if (!joined) return false;
        ShellFree(m_list);
        m_list = joined;
        return true;
    }
    bool Start() {
        // An item list ends with a 16-bit size of zero, so two zero bytes are a complete empty
        // list.
        m_list = CopyPidl(reinterpret_cast<LPCITEMIDLIST>("\0\0"));
        return m_list != nullptr;
    }
    LPITEMIDLIST Release() {
        LPITEMIDLIST out = m_list;
        m_list = nullptr;
        return out;
    }

private:
    LPITEMIDLIST m_list = nullptr;
};

// ---- enumeration ----------------------------------------------------------------

struct EnumEntry {
    BYTE kind;
    std::string name;
};

// Walks a snapshot taken by EnumObjects, so files that come or go meanwhile do not shift the
// position. The lists handed out by Next belong to the caller.
class EnumIDList final : public ShellRefCounted<IEnumIDList> {
public:
    explicit EnumIDList(std::vector<EnumEntry> entries) : m_entries(std::move(entries)) {}
    HRESULT Next(ULONG count, LPITEMIDLIST* lists, ULONG* fetched) override {
        if (!lists) return E_POINTER;
        ULONG n = 0;
        while (n < count && m_next < m_entries.size()) {
            LPITEMIDLIST item = MakeShellItem(m_entries[m_next].kind, m_entries[m_next].name);
            // The position has not moved yet, so a later call tries the same entry again. With
            // five entries, Next(3) gives three and S_OK, then Next(3) gives two and S_FALSE.
            if (!item) break;
            lists[n++] = item;
            ++m_next;
        }
        if (fetched) *fetched = n;
        return n == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override {
        m_next = std::min(m_entries.size(), m_next + count);
        return m_next < m_entries.size() ? S_OK : S_FALSE;
    }
    HRESULT Reset() override {
        m_next = 0;
        return S_OK;
    }

private:
    std::vector<EnumEntry> m_entries;
    size_t m_next = 0;
};

// A folder's file-system entries under the enumeration flags, in byte order.
HRESULT FolderEntries(const std::string& folder, DWORD flags, std::vector<EnumEntry>& out) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return ResultFromErrno(errno);
    std::vector<std::string> names;
    while (dirent* entry = readdir(dir)) {
        std::string_view name(entry->d_name);
        if (name == "." || name == "..") continue;
        if (name[0] == '.' && !(flags & SHCONTF_INCLUDEHIDDEN)) continue;
        struct stat st {};
        if (stat(JoinPath(folder, name).c_str(), &st) != 0) continue; // a dangling link
        // Since stat follows links, a link to a folder is listed among the folders. Each entry
        // falls under exactly one of the two flags, so flags with neither of them give an empty
        // list.
        const DWORD wanted = S_ISDIR(st.st_mode) ? SHCONTF_FOLDERS : SHCONTF_NONFOLDERS;
        if (flags & wanted) names.emplace_back(name);
    }
    closedir(dir);
    // readdir promises no order, so sorting makes the listing repeatable.
    std::sort(names.begin(), names.end());
    for (std::string& n : names)
        out.push_back({SHELLITEM_FILE, std::move(n)});
    return S_OK;
}

// The order in which CompareIDs sorts items of different kinds: home, computer, volumes, files,
// then anything unknown.
int KindRank(BYTE kind) {
    switch (kind) {
    case SHELLITEM_HOME:
        return 0;
    case SHELLITEM_COMPUTER:
        return 1;
    case SHELLITEM_VOLUME:
        return 2;
    case SHELLITEM_FILE:
        return 3;
    default:
        return 4;
    }
}

// ---- the folder ---------------------------------------------------------------------

class ShellFolder final : public ShellRefCounted<IShellFolder> {
public:
    explicit ShellFolder(Node node) : m_node(std::move(node)) {}

    HRESULT ParseDisplayName(HWND, void*, const char* displayName, ULONG* eaten, LPITEMIDLIST* list,
                             ULONG* attributes) override {
        if (!list) return E_POINTER;
        *list = nullptr;
        if (!displayName || !*displayName) return E_INVALIDARG;
        const std::string_view text(displayName);
        const bool absolute = text[0] == '/';
        // The desktop and the computer take only absolute paths and a file-system folder only
        // relative ones; either mismatch is refused.
        if (absolute != (m_node.kind != NodeKind::FileSystem)) return E_INVALIDARG;
        std::vector<std::string> parts;
        if (!NormalizedComponents(text, parts)) return E_INVALIDARG;
        std::string path = absolute ? "/" : m_node.path;
        for (const std::string& part : parts)
            path = JoinPath(path, part);
        struct stat st {};
        // Only paths that exist are turned into lists. The check follows the removal of ".." from
        // the text, so it sees the same path that the items will spell.
        if (stat(path.c_str(), &st) != 0) return ResultFromErrno(errno);

        ListBuilder builder;
        if (!builder.Start()) return E_OUTOFMEMORY;
        size_t first = 0;
        if (absolute) {
            // Seen from the desktop, a volume lies below the computer, so that item comes first;
            // the computer itself starts directly with the volume.
            if (m_node.kind == NodeKind::Desktop && !builder.Add(SHELLITEM_COMPUTER, {}))
                return E_OUTOFMEMORY;
            // The longest root that holds the path wins. With volumes "/" and "/mnt/disk", the
            // path "/mnt/disk/a" takes "/mnt/disk"; that root has two parts, so first becomes 2
            // and only "a" is added as a file item.
            std::string root = "/";
            for (const ShellVolume& v : GetShellVolumes())
                if (VolumeHolds(v.rootPath, path) && v.rootPath.size() > root.size())
                    root = v.rootPath;
            if (!builder.Add(SHELLITEM_VOLUME, root)) return E_OUTOFMEMORY;
            std::vector<std::string> rootParts;
            NormalizedComponents(root, rootParts);
            first = rootParts.size();
        }
        for (size_t i = first; i < parts.size(); ++i)
            if (!builder.Add(SHELLITEM_FILE, parts[i])) return E_OUTOFMEMORY;
        *list = builder.Release();
        // Parsing takes the whole text or fails, so the count is its full length in bytes.
        if (eaten) *eaten = static_cast<ULONG>(text.size());
        if (attributes) {
            LPCITEMIDLIST one = *list;
            GetAttributesOf(1, &one, attributes);
        }
        return S_OK;
    }

    HRESULT EnumObjects(HWND, DWORD flags, IEnumIDList** enumerator) override {
        if (!enumerator) return E_POINTER;
        *enumerator = nullptr;
        std::vector<EnumEntry> entries;
        switch (m_node.kind) {
        case NodeKind::Desktop:
            // Home and computer are folders, so a caller that asks only for files does not get
            // them.
            if (flags & SHCONTF_FOLDERS) {
                entries.push_back({SHELLITEM_HOME, GetHomeFolder()});
                entries.push_back({SHELLITEM_COMPUTER, {}});
            }
            // The result is ignored on purpose of the listing: a desktop folder that is missing or
            // unreadable adds no entries, and the fixed items still appear. For a file-system
            // folder the same failure is returned.
            if (IsFolder(DesktopFolder())) FolderEntries(DesktopFolder(), flags, entries);
            break;
        case NodeKind::Computer:
            if (flags & SHCONTF_FOLDERS)
                for (const ShellVolume& v : GetShellVolumes())
                    entries.push_back({SHELLITEM_VOLUME, v.rootPath});
            break;
        case NodeKind::FileSystem:
            if (HRESULT hr = FolderEntries(m_node.path, flags, entries); FAILED(hr)) return hr;
            break;
        default:
            return E_FAIL;
        }
        *enumerator = new EnumIDList(std::move(entries));
        return S_OK;
    }

    HRESULT BindToObject(LPCITEMIDLIST list, void*, IShellFolder** folder) override {
        if (!folder) return E_POINTER;
        *folder = nullptr;
        if (!list) return E_INVALIDARG;
        // The whole list is resolved at once, so a list of several items binds straight to the
        // deepest folder. An empty list gives a new object for this same folder.
        Node node = ResolveNode(m_node, list);
        if (node.kind == NodeKind::Invalid) return E_INVALIDARG;
        if (node.kind == NodeKind::FileSystem) {
            struct stat st {};
            // Resolving does not touch the disk, so this is where a vanished path or a plain file
            // is turned away. The desktop and the computer need no such check.
            if (stat(node.path.c_str(), &st) != 0) return ResultFromErrno(errno);
            if (!S_ISDIR(st.st_mode)) return HRESULT_FROM_WIN32(ERROR_DIRECTORY);
        }
        *folder = new ShellFolder(std::move(node));
        return S_OK;
    }

    HRESULT CompareIDs(LPARAM, LPCITEMIDLIST first, LPCITEMIDLIST second) override {
        int result = 0;
        LPCITEMIDLIST a = first, b = second;
        while (result == 0) {
            const bool aEnd = IsEmptyPidl(a), bEnd = IsEmptyPidl(b);
            // A list that ends first sorts before the longer one it begins, so a folder comes
            // before its contents; two that end together are equal.
            if (aEnd || bEnd) {
                result = aEnd == bEnd ? 0 : (aEnd ? -1 : 1);
                break;
            }
            result = KindRank(GetShellItemKind(a)) - KindRank(GetShellItemKind(b));
            if (result == 0) {
                const int c = GetShellItemName(a).compare(GetShellItemName(b));
                result = c < 0 ? -1 : (c > 0 ? 1 : 0);
            }
            a = NextPidlItem(a);
            b = NextPidlItem(b);
        }
        result = result < 0 ? -1 : (result > 0 ? 1 : 0);
        // The sign travels in the low 16 bits: -1 becomes 0x0000FFFF, which still counts as
        // success. Callers have to read the low word as a signed short.
        return static_cast<HRESULT>(static_cast<WORD>(static_cast<short>(result)));
    }

    HRESULT GetAttributesOf(UINT count, LPCITEMIDLIST* lists, ULONG* attributes) override {
        if (!attributes) return E_POINTER;
        // On entry *attributes holds the bits the caller asks about, so they are saved before the
        // answer overwrites them.
        const ULONG asked = *attributes;
        const bool validate = (asked & SFGAO_VALIDATE) != 0;
        // Validation reads the volumes again first, or a volume unmounted since the last read
        // would still be found in the cache.
        if (validate) RefreshShellVolumes();
        // Starts with all bits set, so that the first item's attributes pass the AND unchanged.
        ULONG common = ~ULONG(0);
        if (count == 0 || !lists) {
            Node self = m_node;
            ItemAttributes(self, 0, {}, &common);
        }
        for (UINT i = 0; lists && i < count; ++i) {
            LPCITEMIDLIST last = LastPidlItem(lists[i]);
            Node node = ResolveNode(m_node, lists[i]);
            ULONG a = 0;
            bool exists = ItemAttributes(node, GetShellItemKind(last), GetShellItemName(last), &a);
            // The folder of a mount point usually remains after unmounting and stat still succeeds
            // on it, so the volume list decides whether the volume exists.
            if (validate && node.kind == NodeKind::FileSystem &&
                GetShellItemKind(last) == SHELLITEM_VOLUME && !FindVolume(node.path))
                exists = false;
            if (validate && !exists) {
                *attributes = 0;
                return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
            }
            // Only bits that all items share survive: a folder and a plain file together lose
            // SFGAO_FOLDER but keep SFGAO_FILESYSTEM.
            common &= a;
        }
        *attributes = asked & common;
        return S_OK;
    }

    HRESULT GetDisplayNameOf(LPCITEMIDLIST list, DWORD flags, STRRET* name) override {
        if (!name) return E_POINTER;
        Node node = ResolveNode(m_node, list);
        if (node.kind == NodeKind::Invalid) return E_INVALIDARG;
        LPCITEMIDLIST last = IsEmptyPidl(list) ? nullptr : LastPidlItem(list);
        const BYTE kind = last ? GetShellItemKind(last) : 0;
        const std::string_view itemName = GetShellItemName(last);
        const std::string text = ItemDisplayName(node, kind, itemName, flags);
        // When the wanted text is the name already inside the item, only its distance from the
        // start of the list is returned. An item 20 bytes into the list gives 20 plus
        // kShellItemNameOffset. The caller must keep the list to read the name.
        const bool byOffset = kind == SHELLITEM_FILE && text == itemName;
        if (byOffset) {
            name->uType = STRRET_OFFSET;
            name->uOffset = static_cast<UINT>(reinterpret_cast<const BYTE*>(last) -
                                              reinterpret_cast<const BYTE*>(list)) +
                            kShellItemNameOffset;
        } else {
            SetStrRet(name, text);
        }
        return S_OK;
    }

private:
    Node m_node;
};

std::string TypeName(ULONG attributes, BYTE kind, const std::string& displayName) {
    if (kind == SHELLITEM_COMPUTER ||
        (attributes & SFGAO_FOLDER && !(attributes & SFGAO_FILESYSTEM)))
        return "システム フォルダー";
    if (attributes & SFGAO_FOLDER) return "ファイル フォルダー";
    // "notes.txt" gives "TXT ファイル". A name without a dot, one ending in a dot, or one whose only
    // dot is the first character, such as ".profile", has no extension and gets the plain word.
    const size_t dot = displayName.find_last_of('.');
    if (dot == std::string::npos || dot + 1 == displayName.size() || dot == 0) return "ファイル";
    return AsciiToUpper(displayName.substr(dot + 1)) + " ファイル";
}

void CopyCut(char* out, size_t size, const std::string& text) {
    std::string cut = text;
    if (cut.size() >= size) {
        // Cuts between characters, never inside one. With size 4 and two characters of three bytes
        // each, the first ends at 3 and fits, the second would end at 6, so three bytes and the
        // zero are written.
        size_t end = 0;
        for (size_t i = 0; i < text.size() && Utf8Next(text, i) < size; i = Utf8Next(text, i))
            end = Utf8Next(text, i);
        cut.resize(end);
    }
    std::memcpy(out, cut.c_str(), cut.size() + 1);
}

} // namespace

std::vector<ShellVolume> GetShellVolumes() {
    VolumeCache& cache = Volumes();
    std::lock_guard lock(cache.mutex);
    // The source runs while the lock is held, so it must not call the volume functions itself; the
    // mutex is not recursive. Callers get a copy and can walk it without the lock.
    if (!cache.volumes) cache.volumes = ReadVolumes(cache.source);
    return *cache.volumes;
}

void RefreshShellVolumes() {
    VolumeCache& cache = Volumes();
    std::lock_guard lock(cache.mutex);
    // Reads at once, whether or not anything was cached.
    cache.volumes = ReadVolumes(cache.source);
}

void SetShellVolumeSource(std::function<std::vector<ShellVolume>()> source) {
    VolumeCache& cache = Volumes();
    std::lock_guard lock(cache.mutex);
    cache.source = std::move(source);
    // Only drops the old list; the new source is first called when the volumes are next needed. An
    // empty source goes back to the system's mounts.
    cache.volumes.reset();
}

HRESULT SHGetDesktopFolder(IShellFolder** folder) {
    if (!folder) return E_POINTER;
    *folder = new ShellFolder(Node{NodeKind::Desktop, {}});
    return S_OK;
}

HRESULT SHGetSpecialFolderLocation(HWND owner, int csidl, LPITEMIDLIST* list) {
    if (!list) return E_POINTER;
    *list = nullptr;
    ListBuilder builder;
    if (!builder.Start()) return E_OUTOFMEMORY;
    switch (csidl) {
    // The desktop is the root of the tree, so its location is the empty list made by Start.
    case CSIDL_DESKTOP:
        break;
    case CSIDL_DRIVES:
        if (!builder.Add(SHELLITEM_COMPUTER, {})) return E_OUTOFMEMORY;
        break;
    case CSIDL_PROFILE:
        if (!builder.Add(SHELLITEM_HOME, GetHomeFolder())) return E_OUTOFMEMORY;
        break;
    default: {
        const std::string path = GetSpecialFolderPath(csidl, owner);
        if (path.empty()) return E_FAIL;
        IShellFolder* desktop = nullptr;
        SHGetDesktopFolder(&desktop);
        ShellFolderPtr hold(desktop);
        // Other folders go through the parser, so they must exist, and their lists run through the
        // computer and a volume. The builder's unused empty list is freed on return.
        return desktop->ParseDisplayName(owner, nullptr, path.c_str(), nullptr, list, nullptr);
    }
    }
    *list = builder.Release();
    return S_OK;
}

BOOL SHGetPathFromIDList(LPCITEMIDLIST list, std::string& path) {
    path.clear();
    if (!list) return FALSE;
    const Node node = ResolveNode(Node{NodeKind::Desktop, {}}, list);
    // The computer resolves but has no path, so it leaves path empty and gives FALSE, just as an
    // invalid list does.
    if (node.kind == NodeKind::Desktop)
        path = DesktopFolder();
    else if (node.kind == NodeKind::FileSystem)
        path = node.path;
    return path.empty() ? FALSE : TRUE;
}

uintptr_t SHGetFileInfo(const char* pathOrList, DWORD fileAttributes, SHFILEINFO* info,
                        UINT infoSize, UINT flags) {
    if (!pathOrList || (info && infoSize < sizeof(SHFILEINFO))) return 0;
    const Node desktopNode{NodeKind::Desktop, {}};
    ULONG attributes = 0;
    std::string displayName;
    BYTE kind = SHELLITEM_FILE;
    // A list takes precedence: with SHGFI_PIDL set, pathOrList is not text, and the given
    // attributes are ignored.
    if (flags & SHGFI_USEFILEATTRIBUTES && !(flags & SHGFI_PIDL)) {
        // Nothing is read from the disk: the name and the given attributes say it all.
        std::string path(pathOrList);
        attributes = SFGAO_FILESYSTEM;
        if (fileAttributes & FILE_ATTRIBUTE_DIRECTORY) attributes |= SFGAO_FOLDER;
        displayName = BaseName(path);
    } else {
        LPITEMIDLIST parsed = nullptr;
        LPCITEMIDLIST list = reinterpret_cast<LPCITEMIDLIST>(pathOrList);
        if (!(flags & SHGFI_PIDL)) {
            IShellFolder* desktop = nullptr;
            SHGetDesktopFolder(&desktop);
            ShellFolderPtr hold(desktop);
            if (FAILED(desktop->ParseDisplayName(nullptr, nullptr, pathOrList, nullptr, &parsed,
                                                 nullptr)))
                return 0;
            list = parsed;
        }
        const Node node = ResolveNode(desktopNode, list);
        LPCITEMIDLIST last = IsEmptyPidl(list) ? nullptr : LastPidlItem(list);
        kind = last ? GetShellItemKind(last) : 0;
        const std::string_view name = GetShellItemName(last);
        const bool valid = node.kind != NodeKind::Invalid;
        if (valid) {
            ItemAttributes(node, kind, name, &attributes);
            displayName = ItemDisplayName(node, kind, name, SHGDN_NORMAL);
        }
        // The name may point into the parsed list, so freeing waits until displayName holds its
        // own copy. For a list passed in by the caller parsed is null, and that list is left
        // alone.
        ShellFree(parsed);
        if (!valid) return 0;
    }
    // Without info the call only tells whether the item could be resolved.
    if (!info) return 1;
    if (flags & SHGFI_ATTRIBUTES) {
        // With SHGFI_ATTR_SPECIFIED, dwAttributes is input as well: it names the bits wanted and
        // is then overwritten with those that are set.
        const ULONG mask = flags & SHGFI_ATTR_SPECIFIED ? info->dwAttributes : ~ULONG(0);
        info->dwAttributes = attributes & mask;
    }
    if (flags & SHGFI_DISPLAYNAME)
        CopyCut(info->szDisplayName, sizeof info->szDisplayName, displayName);
    if (flags & SHGFI_TYPENAME)
        CopyCut(info->szTypeName, sizeof info->szTypeName, TypeName(attributes, kind, displayName));
    // No icons are supplied here, so callers must be ready for a null handle and index 0 even
    // though the call succeeds.
    if (flags & SHGFI_ICON) info->hIcon = nullptr;
    if (flags & SHGFI_SYSICONINDEX) info->iIcon = 0;
    return 1;
}
