#pragma once
// One entry of the program's file lists: a file given by path, or a shell
// item given by an item id list, with the title the lists show, and the
// thumbnail it makes, caches and draws of itself.
#include <string>
#include <string_view>

#include "framework/thumbs/ThumbnailCache.h"
#include "platform/sys/ShellNamespace.h"

class CBitmap;

class CFileItem {
public:
    // Kind bits.
    static constexpr UINT kHasPath = 1;
    static constexpr UINT kHasPidl = 2;

    CFileItem() = default;
    virtual ~CFileItem();
    CFileItem(const CFileItem&) = delete;
    CFileItem& operator=(const CFileItem&) = delete;

    // A new item with every field copied; the list is copied, not shared.
    virtual CFileItem* Clone() const;
    virtual UINT GetFlags() const { return m_kind; }
    // 1 with a path (with or without a list), 2 with only a list, 0 empty.
    virtual int GetKind() const;
    virtual void Reset();
    virtual bool IsEmpty() const { return m_kind == 0; }
    // A file by path; the title is its name without extension.
    virtual void SetPath(std::string_view path, std::string_view sourcePath = {});
    // A shell item by its absolute list, copied when asked, else taken over.
    // Path and title come from the folder holding it; when that folder cannot
    // be bound the item keeps only its list.
    virtual void SetPidl(LPITEMIDLIST pidl, bool copy);
    virtual std::string GetTitle() const { return m_title; }
    virtual std::string GetInfoText() const { return {}; }
    // The system's attributes of the path, fetched once; -1 without a path.
    virtual DWORD GetFileAttributes();
    // The shell's attributes of the list, asked anew each time; 0 without one.
    virtual ULONG GetShellAttributes();
    // <0 when this item comes first: by title (ASCII letters folded, compared
    // as CP932 bytes) between items of one kind, else empty items, then
    // list-only items, then file-system items.
    virtual int Compare(const CFileItem& other) const;
    virtual bool Exists() const;

    // Operations kept for the lists that expect them; they have no effect here.
    virtual void Reserved1(WPARAM, LPARAM, LPARAM) {}
    virtual void Reserved2(WPARAM, LPARAM) {}

    // 1 with a new bitmap (and possibly a mask), 0 when there is nothing to
    // show: the picture, else the shell's icon, else the resource bitmap, as
    // the request's flags allow. A null out pointer deletes that bitmap.
    virtual int CreateThumbnail(HBITMAP* bitmap, HBITMAP* mask, const ThumbnailRequest* request);
    virtual bool GetThumbnail(CBitmap* bitmap, CBitmap* mask, const ThumbnailRequest* request);
    // 0 when the memory cache holds nothing for this size, 1 when it holds a
    // bitmap, -1 when it holds the knowledge that there is none.
    int IsThumbnailCached(int width, int height) const;

    virtual void DrawItem(CDC* dc, const RECT& rect, UINT flags);
    virtual void DrawContent(CDC* dc, const RECT& rect, UINT flags);
    // Through both caches; inside a CThumbnailQueueScope a miss is made on a
    // worker and the cell stays empty until it arrives.
    virtual void DrawThumbnail(CDC* dc, const RECT& rect, UINT flags);
    virtual void DrawIcon(CDC* dc, const RECT& rect, UINT flags);
    virtual void DrawLabel(CDC* dc, const RECT& rect, UINT flags);

    // Takes a thumbnail a worker made for the key (null: the picture could
    // not be decoded, and the item's icon takes its place) into both caches.
    static void AcceptThumbnail(const std::string& key, const std::string& path, int width,
                                int height, HBITMAP bitmap);

    std::string GetPath() const { return m_path; }
    std::string GetSourcePath() const { return m_sourcePath; }
    // The list (a new copy when asked; else the item keeps owning it).
    LPITEMIDLIST GetPidl(bool copy = false) const;
    int GetResourceBitmap() const { return m_resourceBitmap; }
    void SetResourceBitmap(int id) { m_resourceBitmap = id; }

private:
    static constexpr UINT kAttributesFetched = 0x8000;

    UINT m_state = 0;
    UINT m_kind = 0;
    std::string m_path;
    std::string m_sourcePath;
    LPITEMIDLIST m_pidl = nullptr;
    std::string m_title;
    int m_resourceBitmap = 0;
    DWORD m_fileAttributes = static_cast<DWORD>(-1);
    ULONG m_shellAttributes = 0;
};
