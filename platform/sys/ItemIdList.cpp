/*
 * Builds, walks and copies item lists: packed items that each start with a size counting the whole
 * item, closed by a zero size. Walks rely on those sizes alone, as no buffer length is passed. All
 * new lists come from one shared allocator and belong to the caller, who returns them through
 * ShellFree. NextPidlItem and LastPidlItem allocate nothing and point into the list they are
 * given.
 */
#include "platform/sys/ItemIdList.h"

#include <cstdlib>
#include <cstring>

namespace {

// Each block carries its requested size in front, so GetSize can answer.
class ShellMalloc final : public IMalloc {
public:
    // Two words go in front though one is used, so that on 64-bit targets the returned pointer
    // keeps malloc's 16-byte alignment.
    void* Alloc(size_t size) override {
        auto* block = static_cast<size_t*>(std::malloc(sizeof(size_t) * 2 + size));
        if (!block) return nullptr;
        block[0] = size;
        return block + 2;
    }
    void* Realloc(void* p, size_t size) override {
        if (!p) return Alloc(size);
        auto* block = static_cast<size_t*>(p) - 2;
        auto* moved = static_cast<size_t*>(std::realloc(block, sizeof(size_t) * 2 + size));
        // On failure the old block and its recorded size remain valid.
        if (!moved) return nullptr;
        moved[0] = size;
        return moved + 2;
    }
    void Free(void* p) override {
        if (p) std::free(static_cast<size_t*>(p) - 2);
    }
    size_t GetSize(void* p) override { return p ? (static_cast<size_t*>(p) - 2)[0] : size_t(-1); }
    // The allocator is a static object, so references aren't counted and Release never destroys
    // it.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
};

ShellMalloc& Allocator() {
    static ShellMalloc allocator;
    return allocator;
}

USHORT ItemSize(const void* item) {
    USHORT cb = 0;
    // Items are packed without padding and may start at an odd address, hence memcpy rather than a
    // direct read.
    std::memcpy(&cb, item, sizeof cb);
    return cb;
}

const BYTE* Bytes(LPCITEMIDLIST list) {
    return reinterpret_cast<const BYTE*>(list);
}

LPITEMIDLIST AllocList(size_t bytes) {
    return static_cast<LPITEMIDLIST>(Allocator().Alloc(bytes));
}

void PutTerminator(BYTE* at) {
    at[0] = 0;
    at[1] = 0;
}

// The bytes of the first count items (all when count is -1).
size_t LeadingBytes(LPCITEMIDLIST list, UINT count) {
    size_t bytes = 0;
    const BYTE* p = Bytes(list);
    for (UINT i = 0; p && i < count; ++i) {
        USHORT cb = ItemSize(p + bytes);
        // A list shorter than count ends the walk early. For items of 5 and 7 bytes, count 1 gives
        // 5 and UINT(-1) gives 12.
        if (cb == 0) break;
        bytes += cb;
    }
    return bytes;
}

// The source needs no terminator of its own, which lets callers cut a list after any item. With
// zero bytes the source may be null and the result is an empty list.
LPITEMIDLIST CopyBytes(const BYTE* from, size_t bytes) {
    LPITEMIDLIST out = AllocList(bytes + 2);
    if (!out) return nullptr;
    if (bytes) std::memcpy(out, from, bytes);
    PutTerminator(reinterpret_cast<BYTE*>(out) + bytes);
    return out;
}

} // namespace

HRESULT SHGetMalloc(IMalloc** malloc) {
    if (!malloc) return E_INVALIDARG;
    *malloc = &Allocator();
    return S_OK;
}

void ShellFree(void* block) {
    Allocator().Free(block);
}

LPITEMIDLIST MakeShellItem(BYTE kind, std::string_view name) {
    // Counts the fields before the name, the name and its null, but not the list terminator, which
    // is allocated on top.
    const size_t cb = kShellItemNameOffset + name.size() + 1;
    // A larger item would not fit its 16-bit size field.
    if (cb > 0xFFFF) return nullptr;
    LPITEMIDLIST item = AllocList(cb + 2);
    if (!item) return nullptr;
    auto* p = reinterpret_cast<BYTE*>(item);
    const auto size = static_cast<USHORT>(cb);
    std::memcpy(p, &size, sizeof size);
    p[2] = kind;
    if (!name.empty()) std::memcpy(p + kShellItemNameOffset, name.data(), name.size());
    p[kShellItemNameOffset + name.size()] = 0;
    PutTerminator(p + cb);
    return item;
}

BYTE GetShellItemKind(LPCITEMIDLIST item) {
    if (!item || ItemSize(item) < kShellItemNameOffset) return 0;
    return Bytes(item)[2];
}

// The view points into the item and is valid only as long as the item is. The name ends at the
// first null, or at the item's end if there is none.
std::string_view GetShellItemName(LPCITEMIDLIST item) {
    if (!item) return {};
    const USHORT cb = ItemSize(item);
    if (cb <= kShellItemNameOffset) return {};
    std::string_view raw(reinterpret_cast<const char*>(Bytes(item)) + kShellItemNameOffset,
                         cb - kShellItemNameOffset);
    const size_t nul = raw.find('\0');
    return nul == std::string_view::npos ? raw : raw.substr(0, nul);
}

bool IsEmptyPidl(LPCITEMIDLIST list) {
    return !list || ItemSize(list) == 0;
}

// Includes the terminator: items of 5 and 7 bytes give 14, an empty list 2, and null 0.
UINT GetPidlSize(LPCITEMIDLIST list) {
    if (!list) return 0;
    return static_cast<UINT>(LeadingBytes(list, UINT(-1)) + 2);
}

// After the last item this returns the terminator, not null; null comes only when the walk is
// already at the end.
LPITEMIDLIST NextPidlItem(LPCITEMIDLIST list) {
    if (IsEmptyPidl(list)) return nullptr;
    return reinterpret_cast<LPITEMIDLIST>(const_cast<BYTE*>(Bytes(list)) + ItemSize(list));
}

UINT GetPidlItemCount(LPCITEMIDLIST list) {
    UINT count = 0;
    for (LPCITEMIDLIST p = list; !IsEmptyPidl(p); p = NextPidlItem(p))
        ++count;
    return count;
}

LPITEMIDLIST CopyPidlItem(LPCITEMIDLIST list) {
    return CopyLeadingPidlItems(list, 1);
}

LPITEMIDLIST CopyPidl(LPCITEMIDLIST list) {
    if (!list) return nullptr;
    return CopyBytes(Bytes(list), LeadingBytes(list, UINT(-1)));
}

// A null list gives a new empty list here, whereas CopyPidl returns null for it.
LPITEMIDLIST CopyLeadingPidlItems(LPCITEMIDLIST list, UINT count) {
    return CopyBytes(Bytes(list), list ? LeadingBytes(list, count) : 0);
}

// Splits a list into parent and last item: A B C returns A B and puts C in last. An empty or null
// list gives two empty lists. Each result is a separate block to free.
LPITEMIDLIST CopyFirstPidlItems(LPCITEMIDLIST list, LPITEMIDLIST* last) {
    const UINT count = GetPidlItemCount(list);
    LPITEMIDLIST first = CopyLeadingPidlItems(list, count ? count - 1 : 0);
    if (last) *last = CopyPidlItem(count ? LastPidlItem(list) : nullptr);
    return first;
}

LPITEMIDLIST ConcatPidls(LPCITEMIDLIST first, LPCITEMIDLIST second) {
    const size_t a = first ? LeadingBytes(first, UINT(-1)) : 0;
    const size_t b = second ? LeadingBytes(second, UINT(-1)) : 0;
    // Only the first list's terminator is left out between the two: 12 and 5 bytes of items need
    // 19.
    LPITEMIDLIST out = AllocList(a + b + 2);
    if (!out) return nullptr;
    auto* p = reinterpret_cast<BYTE*>(out);
    if (a) std::memcpy(p, first, a);
    if (b) std::memcpy(p + a, second, b);
    PutTerminator(p + a + b);
    return out;
}

LPCITEMIDLIST LastPidlItem(LPCITEMIDLIST list) {
    if (!list) return nullptr;
    // An empty list returns itself. Otherwise the result is the last item with the list's
    // terminator behind it, so it is itself a valid one-item list.
    LPCITEMIDLIST last = list;
    for (LPCITEMIDLIST p = list; !IsEmptyPidl(p); p = NextPidlItem(p))
        last = p;
    return last;
}
