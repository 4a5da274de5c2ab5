#pragma once
// The shell namespace the file dialogs and folder boxes walk, without a
// window: the desktop (the empty list) holds the home folder, Computer and
// the entries of the XDG desktop folder; Computer holds the mounted volumes;
// every other folder is a file-system folder. Items are named by item id
// lists (platform/sys/ItemIdList.h).
//
// Enumeration follows links (a link to a folder is a folder) and leaves out
// dangling ones; names beginning with "." are hidden; entries come in byte
// order of their names. Parsing places a path under the deepest volume that
// holds it.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/sys/ItemIdList.h"

typedef struct HWND__* HWND;
typedef struct HICON__* HICON;

constexpr int CSIDL_DESKTOP = 0x00;
constexpr int CSIDL_CONTROLS = 0x03;
constexpr int CSIDL_DRIVES = 0x11;
constexpr int CSIDL_NETWORK = 0x12;
constexpr int CSIDL_PROFILE = 0x28;

// Attribute bits.
constexpr ULONG SFGAO_LINK = 0x00010000;
constexpr ULONG SFGAO_READONLY = 0x00040000;
constexpr ULONG SFGAO_HIDDEN = 0x00080000;
constexpr ULONG SFGAO_VALIDATE = 0x01000000;
constexpr ULONG SFGAO_REMOVABLE = 0x02000000;
constexpr ULONG SFGAO_FILESYSANCESTOR = 0x10000000;
constexpr ULONG SFGAO_FOLDER = 0x20000000;
constexpr ULONG SFGAO_FILESYSTEM = 0x40000000;
constexpr ULONG SFGAO_HASSUBFOLDER = 0x80000000;

// Enumeration flags.
constexpr DWORD SHCONTF_FOLDERS = 0x0020;
constexpr DWORD SHCONTF_NONFOLDERS = 0x0040;
constexpr DWORD SHCONTF_INCLUDEHIDDEN = 0x0080;

// Display-name flags.
constexpr DWORD SHGDN_NORMAL = 0x0000;
constexpr DWORD SHGDN_INFOLDER = 0x0001;
constexpr DWORD SHGDN_FOREDITING = 0x1000;
constexpr DWORD SHGDN_FORADDRESSBAR = 0x4000;
constexpr DWORD SHGDN_FORPARSING = 0x8000;

// A returned name: wide text made by the shell allocator (the receiver frees
// it), a NUL-terminated UTF-8 name at an offset inside the item list asked
// about, or UTF-8 text held inline.
constexpr UINT STRRET_WSTR = 0;
constexpr UINT STRRET_OFFSET = 1;
constexpr UINT STRRET_CSTR = 2;
struct STRRET {
    UINT uType = STRRET_CSTR;
    union {
        char16_t* pOleStr;
        UINT uOffset;
        char cStr[260];
    };
};

class IEnumIDList {
public:
    // Up to count lists, each the caller's to free; S_FALSE when fewer were left.
    virtual HRESULT Next(ULONG count, LPITEMIDLIST* lists, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    virtual ~IEnumIDList() = default;
};

class IShellFolder {
public:
    // A path (absolute for the desktop and Computer, relative to a file-system
    // folder otherwise) as a list relative to this folder. The path must exist.
    virtual HRESULT ParseDisplayName(HWND owner, void* bindContext, const char* displayName,
                                     ULONG* eaten, LPITEMIDLIST* list, ULONG* attributes) = 0;
    virtual HRESULT EnumObjects(HWND owner, DWORD flags, IEnumIDList** enumerator) = 0;
    // The folder a relative list names; the caller releases it.
    virtual HRESULT BindToObject(LPCITEMIDLIST list, void* bindContext, IShellFolder** folder) = 0;
    // The short in the result's low word: negative when first sorts before
    // second, 0 when they name the same item, positive otherwise.
    virtual HRESULT CompareIDs(LPARAM column, LPCITEMIDLIST first, LPCITEMIDLIST second) = 0;
    // In: the bits asked for; out: those that hold for every item. With
    // SFGAO_VALIDATE the volumes are read again and a vanished item fails.
    virtual HRESULT GetAttributesOf(UINT count, LPCITEMIDLIST* lists, ULONG* attributes) = 0;
    virtual HRESULT GetDisplayNameOf(LPCITEMIDLIST list, DWORD flags, STRRET* name) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    virtual ~IShellFolder() = default;
};

// The reference count behind an interface: the object deletes itself when
// the last reference is released.
template <class Interface> class ShellRefCounted : public Interface {
public:
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override {
        const ULONG left = --m_refs;
        if (left == 0) delete this;
        return left;
    }

private:
    std::atomic<ULONG> m_refs{1};
};

// Owners that release a folder and free a list when they go.
struct ShellFolderRelease {
    void operator()(IShellFolder* folder) const {
        if (folder) folder->Release();
    }
};
using ShellFolderPtr = std::unique_ptr<IShellFolder, ShellFolderRelease>;
struct ShellListFree {
    void operator()(ITEMIDLIST* list) const { ShellFree(list); }
};
using ShellListPtr = std::unique_ptr<ITEMIDLIST, ShellListFree>;

HRESULT SHGetDesktopFolder(IShellFolder** folder);
// The list of a special folder: the desktop (empty), Computer, the home
// folder, or any folder of GetSpecialFolderPath that exists; E_FAIL for the
// folders this system has none of (the network, the control panel).
HRESULT SHGetSpecialFolderLocation(HWND owner, int csidl, LPITEMIDLIST* list);
// The file-system path of an absolute list; FALSE for virtual items.
BOOL SHGetPathFromIDList(LPCITEMIDLIST list, std::string& path);

constexpr UINT SHGFI_LARGEICON = 0x000000;
constexpr UINT SHGFI_SMALLICON = 0x000001;
constexpr UINT SHGFI_OPENICON = 0x000002;
constexpr UINT SHGFI_SHELLICONSIZE = 0x000004;
constexpr UINT SHGFI_PIDL = 0x000008;
constexpr UINT SHGFI_USEFILEATTRIBUTES = 0x000010;
constexpr UINT SHGFI_ICON = 0x000100;
constexpr UINT SHGFI_DISPLAYNAME = 0x000200;
constexpr UINT SHGFI_TYPENAME = 0x000400;
constexpr UINT SHGFI_ATTRIBUTES = 0x000800;
constexpr UINT SHGFI_SYSICONINDEX = 0x004000;
constexpr UINT SHGFI_ATTR_SPECIFIED = 0x020000;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;

struct SHFILEINFO {
    HICON hIcon = nullptr;
    int iIcon = 0;
    DWORD dwAttributes = 0;
    char szDisplayName[260] = {};
    char szTypeName[80] = {};
};
// What the shell knows of a path, or of an absolute list passed as the path
// with SHGFI_PIDL. Non-zero on success. No icons are made (hIcon stays null).
uintptr_t SHGetFileInfo(const char* pathOrList, DWORD fileAttributes, SHFILEINFO* info,
                        UINT infoSize, UINT flags);

// The volumes Computer holds: root path and display name.
struct ShellVolume {
    std::string rootPath;
    std::string displayName;
};
// The ready volumes, "/" first, then by root path; read once and kept until
// RefreshShellVolumes (or an SFGAO_VALIDATE query).
std::vector<ShellVolume> GetShellVolumes();
void RefreshShellVolumes();
// Replaces the system's volume list (tests); an empty function restores it.
void SetShellVolumeSource(std::function<std::vector<ShellVolume>()> source);

// The display name of the desktop and of Computer.
extern const char* const kShellDesktopName;
extern const char* const kShellComputerName;
