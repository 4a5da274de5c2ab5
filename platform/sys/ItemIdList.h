#pragma once
// Item id lists: a sequence of items, each beginning with its 16-bit byte
// size, ended by a 16-bit zero. Every list is allocated with the one shell
// allocator (SHGetMalloc) and freed with it by its owner.
//
// Items of this program's namespace hold, after the size, a kind byte and a
// NUL-terminated UTF-8 name: a file-system entry's name inside its folder,
// the absolute path of a volume or of the home folder, nothing for the
// Computer folder.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/core/LastError.h"
#include "platform/core/WinTypes.h"

#pragma pack(push, 1)
struct SHITEMID {
    USHORT cb;
    BYTE abID[1];
};
struct ITEMIDLIST {
    SHITEMID mkid;
};
#pragma pack(pop)
typedef ITEMIDLIST* LPITEMIDLIST;
typedef const ITEMIDLIST* LPCITEMIDLIST;

// The shell allocator. A process-wide object: AddRef and Release only count.
class IMalloc {
public:
    virtual void* Alloc(size_t size) = 0;
    virtual void* Realloc(void* block, size_t size) = 0;
    virtual void Free(void* block) = 0;
    // The size asked for the block; (size_t)-1 for null.
    virtual size_t GetSize(void* block) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    virtual ~IMalloc() = default;
};
HRESULT SHGetMalloc(IMalloc** malloc);
// Frees a list (or any block) made by the shell allocator; null is ignored.
void ShellFree(void* block);

// Kinds of items.
enum : BYTE {
    SHELLITEM_FILE = 1,     // a name inside a file-system folder (or the desktop folder)
    SHELLITEM_COMPUTER = 2, // the Computer folder
    SHELLITEM_VOLUME = 3,   // a mounted volume, by its root path
    SHELLITEM_HOME = 4,     // the home folder, by its path
};
// A one-item list; null when the allocator fails or the name does not fit
// an item's 16-bit size.
LPITEMIDLIST MakeShellItem(BYTE kind, std::string_view name);
// The first item's kind (0 for an empty or malformed item) and name.
BYTE GetShellItemKind(LPCITEMIDLIST item);
std::string_view GetShellItemName(LPCITEMIDLIST item);
// The byte offset of the name inside an item.
constexpr UINT kShellItemNameOffset = 3;

// True for null or a list that holds no item.
bool IsEmptyPidl(LPCITEMIDLIST list);
// The list's size in bytes with its terminating zero; 0 for null.
UINT GetPidlSize(LPCITEMIDLIST list);
// The item after the list's first item; null at the end of the list or for null.
LPITEMIDLIST NextPidlItem(LPCITEMIDLIST list);
// The number of items.
UINT GetPidlItemCount(LPCITEMIDLIST list);
// A one-item list holding the first item (an empty list for an empty list).
LPITEMIDLIST CopyPidlItem(LPCITEMIDLIST list);
// A copy of the whole list; null for null.
LPITEMIDLIST CopyPidl(LPCITEMIDLIST list);
// The items before the last one as a new list; with last given, a one-item
// copy of the last item too (an empty list when there is none).
LPITEMIDLIST CopyFirstPidlItems(LPCITEMIDLIST list, LPITEMIDLIST* last = nullptr);
// The first n items as a new list.
LPITEMIDLIST CopyLeadingPidlItems(LPCITEMIDLIST list, UINT count);
// The items of first followed by those of second; either may be null.
LPITEMIDLIST ConcatPidls(LPCITEMIDLIST first, LPCITEMIDLIST second);
// The list's last item (the terminator for an empty list); null for null.
LPCITEMIDLIST LastPidlItem(LPCITEMIDLIST list);
