/*
 * Holds one catalogue item, known by a file path, a shell item list or both, and draws its
 * thumbnail, icon or label. DrawItem paints the surrounding style and passes the inner rectangle
 * through DrawContent to the method for the content. DrawThumbnail looks in the memory cache, then
 * on disk, then hands the work to a queue or makes the picture itself with CreateThumbnail.
 * AcceptThumbnail takes a finished picture and puts it into both caches under the key it was
 * requested with. Bitmaps in the cache belong to the cache; those of an item without a path are
 * deleted after drawing.
 */
#include "framework/catalog/FileItem.h"
#include "images/PictureLoaders.h"

#include <sys/stat.h>
#include <unistd.h>

#include "framework/thumbs/ShellIcons.h"
#include "framework/thumbs/ThumbnailQueue.h"
#include "images/BitmapFunctions.h"
#include "platform/core/TextCodec.h"
#include "platform/gdi/FontTypes.h"
#include "platform/gdi/GdiObject.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/Images.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/controls/DrawControls.h"
#include "util/FolderUtil.h"
#include "util/PathUtil.h"
#include "util/PidlUtil.h"

namespace {

constexpr DWORD kReadOnly = 0x01;
constexpr DWORD kHidden = 0x02;

// Titles ordered as the lists of the original system order them: in CP932,
// byte by byte, with single-byte ASCII letters folded to lower case and the
// trail bytes of double-byte characters left as they are.
int CompareTitles(std::string_view a, std::string_view b) {
    const std::string x = Utf8ToCp932(a);
    const std::string y = Utf8ToCp932(b);
    size_t i = 0;
    bool trail = false;
    for (; i < x.size() && i < y.size(); ++i) {
        // Unsigned bytes keep a lead byte such as 0x83 above the ASCII range; as signed values it
        // would sort below.
        auto cx = static_cast<unsigned char>(x[i]);
        auto cy = static_cast<unsigned char>(y[i]);
        // A trail byte can have the value of an ASCII letter, and folding it would make two
        // different characters equal: 0x41 and 0x61 stay distinct there.
        if (!trail) {
            cx = static_cast<unsigned char>(AsciiToLower(static_cast<char>(cx)));
            cy = static_cast<unsigned char>(AsciiToLower(static_cast<char>(cy)));
        }
        if (cx != cy) return cx < cy ? -1 : 1;
        // Equal so far: both texts are at the same place of the same character.
        trail = !trail && IsCp932LeadByte(static_cast<unsigned char>(x[i]));
    }
    // When one title begins with the other, the shorter comes first: "abc" before "abcd".
    if (x.size() == y.size()) return 0;
    return x.size() < y.size() ? -1 : 1;
}

} // namespace

CFileItem::~CFileItem() {
    ShellFree(m_pidl);
}

// The caller owns the copy. The item list is duplicated because each item frees its own, and the
// state goes along with the attributes, so attributes already fetched are not read again.
CFileItem* CFileItem::Clone() const {
    auto* copy = new CFileItem;
    copy->m_state = m_state;
    copy->m_kind = m_kind;
    copy->m_path = m_path;
    copy->m_sourcePath = m_sourcePath;
    copy->m_pidl = CopyPidl(m_pidl);
    copy->m_title = m_title;
    copy->m_resourceBitmap = m_resourceBitmap;
    copy->m_fileAttributes = m_fileAttributes;
    copy->m_shellAttributes = m_shellAttributes;
    return copy;
}

int CFileItem::GetKind() const {
    // An item with both a path and a list counts as kind 1.
    if (m_kind & kHasPath) return 1;
    if (m_kind & kHasPidl) return 2;
    return 0;
}

void CFileItem::Reset() {
    ShellFree(m_pidl);
    m_pidl = nullptr;
    m_path.clear();
    m_sourcePath.clear();
    m_title.clear();
    m_kind = 0;
    // This also drops the fetched mark, so the next path gets its attributes read anew.
    m_state = 0;
    m_resourceBitmap = 0;
    m_fileAttributes = static_cast<DWORD>(-1);
    m_shellAttributes = 0;
}

void CFileItem::SetPath(std::string_view path, std::string_view sourcePath) {
    // The arguments must not point into this item's own strings, which are cleared before the new
    // values are copied.
    Reset();
    m_kind = kHasPath;
    m_path = path;
    m_sourcePath = sourcePath;
    m_title = GetFileTitlePart(path);
}

// Without copy the item takes over the list and frees it later. The list must not be the one the
// item already holds, since Reset frees that first.
void CFileItem::SetPidl(LPITEMIDLIST pidl, bool copy) {
    Reset();
    m_pidl = copy ? CopyPidl(pidl) : pidl;
    m_kind = kHasPidl;
    LPITEMIDLIST lastItem = nullptr;
    // A shell folder names its direct children, so the list is split into the parent folder and
    // the last item. If the split or the binding fails, the item keeps its list but has neither
    // path nor title.
    ShellListPtr parent(CopyFirstPidlItems(m_pidl, &lastItem));
    ShellListPtr last(lastItem);
    if (!parent || !last) return;
    ShellFolderPtr folder(BindToPidlFolder(parent.get()));
    if (!folder) return;
    STRRET name{};
    if (SUCCEEDED(folder->GetDisplayNameOf(last.get(), SHGDN_FORPARSING, &name)))
        m_path = StrRetToString(last.get(), &name);
    // With a parsing name the item counts as kind 1 from here on, although it came from a list.
    if (!m_path.empty()) m_kind |= kHasPath;
    name = STRRET{};
    if (SUCCEEDED(folder->GetDisplayNameOf(last.get(), SHGDN_INFOLDER, &name)))
        m_title = StrRetToString(last.get(), &name);
    // A folder keeps its full display name; other items with a file name have theirs cut by
    // GetFileTitlePart.
    if (!GetFileNamePart(m_path).empty() && !(GetShellAttributes() & SFGAO_FOLDER))
        m_title = GetFileTitlePart(m_title);
}

LPITEMIDLIST CFileItem::GetPidl(bool copy) const {
    // Without copy the list stays the item's: the caller must not free it, and it is gone after
    // Reset or destruction.
    return copy ? CopyPidl(m_pidl) : m_pidl;
}

DWORD CFileItem::GetFileAttributes() {
    if (!(m_kind & kHasPath)) return static_cast<DWORD>(-1);
    // The file is asked once and a failure is remembered too, so a file that appears or changes
    // later goes unnoticed until Reset.
    if (!(m_state & kAttributesFetched)) {
        struct stat st {};
        if (stat(m_path.c_str(), &st) != 0) {
            m_fileAttributes = static_cast<DWORD>(-1);
        } else {
            DWORD a = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : 0;
            // Read-only means that this process may not write the file, and a leading dot stands
            // for hidden.
            if (access(m_path.c_str(), W_OK) != 0) a |= kReadOnly;
            const std::string name = GetFileNamePart(m_path);
            if (!name.empty() && name[0] == '.') a |= kHidden;
            // The normal attribute stands alone: a writable "a.txt" gets it, while a read-only
            // ".cfg" gets 0x03.
            m_fileAttributes = a ? a : FILE_ATTRIBUTE_NORMAL;
        }
        m_state |= kAttributesFetched;
    }
    return m_fileAttributes;
}

ULONG CFileItem::GetShellAttributes() {
    if (!m_pidl) return m_shellAttributes;
    SHFILEINFO info;
    // The list travels in the path argument, which SHGFI_PIDL announces. Unlike the file
    // attributes this is asked on each call; if it fails, the previous value is returned.
    if (SHGetFileInfo(reinterpret_cast<const char*>(m_pidl), 0, &info, sizeof info,
                      SHGFI_ATTRIBUTES | SHGFI_PIDL))
        m_shellAttributes = info.dwAttributes;
    return m_shellAttributes;
}

int CFileItem::Compare(const CFileItem& other) const {
    const int mine = GetKind();
    const int theirs = other.GetKind();
    if (mine == theirs) return CompareTitles(m_title, other.m_title);
    // Empty items first, then list-only items, then file-system items.
    static constexpr int kRank[3] = {0, 2, 1};
    // Kind 1 has rank 2 and kind 2 has rank 1, so an item with a path compared with a list-only
    // item gives 1.
    return kRank[mine] < kRank[theirs] ? -1 : 1;
}

bool CFileItem::Exists() const {
    return (m_kind & (kHasPath | kHasPidl)) && FileExists(m_path);
}

namespace {

// The window layer keeps no frame colour of its own; frames are drawn in the
// theme's text colour, as the frame colour of the original system was.
COLORREF WindowFrameColour() {
    return GetSysColor(COLOR_WINDOWTEXT);
}

} // namespace

// Tries the picture of the source path, then that of the item's path, then the shell icon, and
// last the resource bitmap. On 1 the caller owns what it receives; on 0 the outputs are untouched.
// Without a request the size is 48 by 48 and no source is excluded.
int CFileItem::CreateThumbnail(HBITMAP* bitmap, HBITMAP* mask, const ThumbnailRequest* request) {
    const int width = request ? request->width : 48;
    const int height = request ? request->height : 48;
    const UINT flags = request ? request->flags : 0;
    CDC* dc = request ? request->dc : nullptr;
    // Passes each bitmap to the caller, or deletes it when the caller gave no place for it.
    const auto hand = [&](HBITMAP made, HBITMAP madeMask) {
        if (bitmap)
            *bitmap = made;
        else if (made)
            ::DeleteObject(made);
        if (mask)
            *mask = madeMask;
        else if (madeMask)
            ::DeleteObject(madeMask);
        return 1;
    };
    if (m_kind & (kHasPath | kHasPidl)) {
        if (!(flags & FID_NO_PICTURE)) {
            HBITMAP made = nullptr;
            if (!m_sourcePath.empty()) made = LoadThumbnailPicture(m_sourcePath, width, height, dc);
            if (!made && !m_path.empty()) made = LoadThumbnailPicture(m_path, width, height, dc);
            if (made) return hand(made, nullptr);
        }
        if (!(flags & FID_NO_SHELL_ICON)) {
            HICON icon = GetShellItemIcon(m_pidl, m_path, (flags & FID_SMALLICON) != 0);
            // A failing icon ends the attempt; the resource bitmap is reached by items of no kind
            // or when the flags exclude the shell icon.
            if (!icon) return 0;
            ICONINFO info{};
            const BOOL got = GetIconInfo(icon, &info);
            // GetIconInfo makes bitmaps of its own, so the icon can go before they are used.
            DestroyIcon(icon);
            if (!got) return 0;
            return hand(info.hbmColor, info.hbmMask);
        }
    }
    // The mask output is not written on this path, so callers start theirs at null.
    if (m_resourceBitmap == 0) return 0;
    HBITMAP loaded = ::LoadBitmap(AfxGetResourceHandle(), static_cast<UINT>(m_resourceBitmap));
    if (!loaded) return 0;
    if (bitmap)
        *bitmap = loaded;
    else
        ::DeleteObject(loaded);
    return 1;
}

bool CFileItem::GetThumbnail(CBitmap* bitmap, CBitmap* mask, const ThumbnailRequest* request) {
    HBITMAP made = nullptr;
    HBITMAP madeMask = nullptr;
    // A monochrome icon yields a mask without a colour bitmap; that counts as failure here, and
    // the mask still has to be deleted.
    if (!CreateThumbnail(&made, &madeMask, request) || !made) {
        if (madeMask) ::DeleteObject(madeMask);
        return false;
    }
    if (bitmap)
        bitmap->Attach(made);
    else
        ::DeleteObject(made);
    if (madeMask) {
        if (mask)
            mask->Attach(madeMask);
        else
            ::DeleteObject(madeMask);
    }
    return true;
}

int CFileItem::IsThumbnailCached(int width, int height) const {
    if (m_path.empty()) return 0;
    ThumbnailRequest request;
    request.width = width;
    request.height = height;
    const CFileItemBmpCache* entry =
        GetFileItemBmpCacheMap().Lookup(CFileItemBmpCacheMap::MakeKey(m_path, request));
    if (!entry) return 0;
    // -1 tells a cached failure, an entry without a bitmap, from 0 for no entry at all.
    return entry->m_bitmap ? 1 : -1;
}

void CFileItem::DrawItem(CDC* dc, const RECT& rect, UINT flags) {
    CRect content(rect);
    switch (flags & FID_STYLE_MASK) {
    case FID_STYLE_FRAMED: {
        const COLORREF frame = WindowFrameColour();
        dc->Draw3dRect(&rect, frame, frame);
        content.DeflateRect(1, 1);
        break;
    }
    case FID_STYLE_SUNKEN:
        // The inset is 3 pixels on each side whether or not the edge is drawn, so selecting does
        // not shift the content: a cell 54 wide always leaves 48.
        content.DeflateRect(1, 1);
        if (flags & FID_SELECTED) DrawEdge(dc->GetSafeHdc(), &content, EDGE_SUNKEN, BF_RECT);
        content.DeflateRect(2, 2);
        break;
    case FID_STYLE_ROW: {
        if (flags & FID_SELECTED) dc->FillSolidRect(&rect, GetSysColor(COLOR_HIGHLIGHT));
        TEXTMETRIC tm{};
        dc->GetTextMetrics(&tm);
        // Centres one line of text: a row 20 high with a font 16 high is inset by 2 above and
        // below.
        content.DeflateRect(2, (content.Height() - tm.tmHeight) / 2);
        break;
    }
    default:
        break;
    }
    DrawContent(dc, content, flags);
    // The focus rectangle comes after the content, which would otherwise paint over it.
    if ((flags & FID_FOCUS) && (flags & FID_STYLE_MASK) == FID_STYLE_ROW) {
        dc->SetTextColor(RGB(255, 255, 255));
        dc->DrawFocusRect(&rect);
    }
}

void CFileItem::DrawContent(CDC* dc, const RECT& rect, UINT flags) {
    switch (flags & FID_CONTENT_MASK) {
    case FID_THUMBNAIL:
        DrawThumbnail(dc, rect, flags);
        break;
    case FID_LABEL:
        DrawLabel(dc, rect, flags);
        break;
    case FID_ICON:
        DrawIcon(dc, rect, flags);
        break;
    default:
        break;
    }
}

namespace {

void DrawMadeThumbnail(CDC* dc, const RECT& rect, UINT flags, HBITMAP bitmap, HBITMAP mask) {
    if (!bitmap) return;
    const CSize size = GetBitmapSize(bitmap);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    // A bitmap 32 wide in a cell 48 wide starts 8 from the left; one larger than the cell sticks
    // out evenly on both sides.
    int x = rect.left + (width - size.cx) / 2;
    int y = rect.top + (height - size.cy) / 2;
    if (flags & FID_PRESSED) {
        ++x;
        ++y;
    }
    // A picture with a mask, such as an icon, gets no frame.
    if (mask) {
        DrawBitmapMasked(dc, x, y, bitmap, nullptr, mask);
        return;
    }
    if (!(flags & FID_NO_FRAME)) {
        CBrush frame(WindowFrameColour());
        // The frame lies one pixel outside the bitmap and so covers none of it.
        const RECT around{x - 1, y - 1, x + size.cx + 1, y + size.cy + 1};
        dc->FrameRect(&around, &frame);
    }
    DrawBitmap(dc, x, y, bitmap, nullptr);
}

} // namespace

void CFileItem::DrawThumbnail(CDC* dc, const RECT& rect, UINT flags) {
    ThumbnailRequest request;
    request.dc = dc;
    // The inset leaves 2 pixels on each side: a cell 52 wide asks for a picture 48 wide, which is
    // then centred in the full rectangle.
    request.width = rect.right - rect.left - ((flags & FID_INSET) ? 4 : 0);
    request.height = rect.bottom - rect.top - ((flags & FID_INSET) ? 4 : 0);
    request.flags = flags;
    if (request.width <= 0 || request.height <= 0) return;

    HBITMAP bitmap = nullptr;
    HBITMAP mask = nullptr;
    // Set just for items without a path, whose bitmaps enter no cache and are deleted at the end.
    bool owned = false;
    {
        CThumbnailDiskLock disk;
        if (m_path.empty()) {
            owned = CreateThumbnail(&bitmap, &mask, &request) != 0;
        } else {
            CFileItemBmpCacheMap& map = GetFileItemBmpCacheMap();
            const std::string key = CFileItemBmpCacheMap::MakeKey(m_path, request);
            if (CFileItemBmpCache* entry = map.Lookup(key)) {
                bitmap = entry->m_bitmap;
                mask = entry->m_mask;
                map.Touch(key, nullptr);
            } else {
                // Trimming comes before the new bitmaps exist, so it cannot drop the ones drawn
                // below.
                map.Trim(kThumbnailCacheLimit);
                // Read once, so that the disk lookup and a later store use the same status.
                const ThumbnailFileStatus status = ReadThumbnailFileStatus(m_path);
                // With no queue in scope, with pictures excluded, or with a renderer for either
                // path, the thumbnail is made at once on this thread.
                CThumbnailQueue* queue = CThumbnailQueueScope::Current();
                if (!LoadThumbnailFromDisk(disk.Get(), key, status, dc, &bitmap, &mask)) {
                    // Documents and templates are read on this thread: their
                    // reading may speak to the user.
                    if (queue && !(flags & FID_NO_PICTURE) &&
                        !HasThumbnailRenderer(m_path.c_str()) &&
                        !HasThumbnailRenderer(m_sourcePath.c_str())) {
                        // A worker makes it; the list repaints the cell when it comes.
                        queue->Request(key, m_path, m_sourcePath, request.width, request.height);
                        // No entry is made and no picture drawn; the cell waits until
                        // AcceptThumbnail fills the caches under this key.
                        return;
                    }
                    // A failure is stored as well, as an entry without bitmaps, so later paints
                    // find it and draw nothing instead of trying again.
                    if (!CreateThumbnail(&bitmap, &mask, &request)) bitmap = mask = nullptr;
                    StoreThumbnailToDisk(disk.Get(), key, status, bitmap, mask);
                }
                auto* made = new CFileItemBmpCache(bitmap, mask);
                if (!map.Touch(key, made)) delete made;
            }
        }
    }
    DrawMadeThumbnail(dc, rect, flags, bitmap, mask);
    if (owned) {
        if (bitmap) ::DeleteObject(bitmap);
        if (mask) ::DeleteObject(mask);
    }
}

void CFileItem::DrawIcon(CDC* dc, const RECT& rect, UINT flags) {
    // Whether a picture or the shell icon appears is decided by FID_NO_PICTURE in the flags, not
    // by this method.
    DrawThumbnail(dc, rect, flags);
}

void CFileItem::DrawLabel(CDC* dc, const RECT& rect, UINT flags) {
    dc->SetBkMode(TRANSPARENT);
    const bool highlighted = (flags & FID_CONTENT_MASK) == FID_LABEL && (flags & FID_SELECTED);
    dc->SetTextColor(GetSysColor(highlighted ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    // DrawText takes a rectangle it may change, so it gets a copy.
    RECT r = rect;
    dc->DrawText(m_title, &r,
                 DT_NOPREFIX | DT_END_ELLIPSIS | ((flags & FID_CENTER) ? DT_CENTER : 0));
}

// Takes over the bitmap, where null means that the picture could not be made. The key must be the
// one DrawThumbnail looks up, or the result is not found at the next paint.
void CFileItem::AcceptThumbnail(const std::string& key, const std::string& path, int width,
                                int height, HBITMAP bitmap) {
    CThumbnailDiskLock disk;
    HBITMAP mask = nullptr;
    if (!bitmap) {
        // The picture failed: the file's icon stands in, as it would have at once.
        CFileItem item;
        item.SetPath(path);
        ThumbnailRequest request;
        request.width = width;
        request.height = height;
        // Skips the picture loaders that have already failed and goes straight to the shell icon.
        request.flags = FID_NO_PICTURE;
        if (!item.CreateThumbnail(&bitmap, &mask, &request)) bitmap = mask = nullptr;
    }
    const ThumbnailFileStatus status = ReadThumbnailFileStatus(path);
    // A pair of nulls is stored too when even the icon fails.
    StoreThumbnailToDisk(disk.Get(), key, status, bitmap, mask);
    CFileItemBmpCacheMap& map = GetFileItemBmpCacheMap();
    map.Trim(kThumbnailCacheLimit);
    auto* entry = new CFileItemBmpCache(bitmap, mask);
    // The map owns the entry once Touch accepts it; a refused one is deleted here.
    if (!map.Touch(key, entry)) delete entry;
}
