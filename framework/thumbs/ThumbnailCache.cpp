/*
 * Keeps finished thumbnails in memory by key and converts them to and from BMP file images for the
 * disk cache. A key is built from the file's path, status and the requested size, so a changed
 * file gets a new key and its old entry simply ages out. Loading maps a stored image, checks it
 * and makes a device bitmap; storing goes through a 24-bit section and a byte buffer. The memory
 * map owns its bitmaps, while those returned by the conversion and load functions belong to the
 * caller. The clock and the disk cache pointer are shared by the whole program.
 */
#include "framework/thumbs/ThumbnailCache.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/core/BitmapTypes.h"
#include "platform/core/LastError.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/GdiTypes.h"
#include "util/PathUtil.h"

namespace {

// Built on first use, so it can be set during static initialisation. While it is empty, Now falls
// back to timeGetTime.
std::function<DWORD()>& Clock() {
    static std::function<DWORD()> clock;
    return clock;
}

CThumbnailDiskCache* g_diskCache = nullptr;

// The percent sign is escaped as well, so that different keys stay different: "a/b" becomes
// "a%2Fb", while a literal "a%2Fb" becomes "a%252Fb".
std::string EscapeKey(const std::string& key) {
    std::string out;
    out.reserve(key.size() + 16);
    for (char c : key) {
        if (c == '%' || c == '/' || c == '\\' || c == ':') {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
            out += buf;
        } else {
            out += c;
        }
    }
    return out;
}

int StrideOf(int width) {
    // BMP rows are padded to a multiple of four bytes: width 5 needs 15 bytes and gets 18 & ~3 =
    // 16.
    return (width * 3 + 3) & ~3;
}

void PutU16(BYTE* p, uint16_t v) {
    // Copying bytes allows the unaligned header offsets; the order is the host's, which must be
    // little-endian for BMP.
    std::memcpy(p, &v, 2);
}
void PutU32(BYTE* p, uint32_t v) {
    std::memcpy(p, &v, 4);
}

} // namespace

CFileItemBmpCache::~CFileItemBmpCache() {
    if (m_bitmap) ::DeleteObject(m_bitmap);
    if (m_mask) ::DeleteObject(m_mask);
}

void CFileItemBmpCacheMap::SetClock(std::function<DWORD()> clock) {
    Clock() = std::move(clock);
}

DWORD CFileItemBmpCacheMap::Now() {
    return Clock() ? Clock()() : timeGetTime();
}

std::string CFileItemBmpCacheMap::MakeKey(const std::string& path,
                                          const ThumbnailRequest& request) {
    const ThumbnailFileStatus status = ReadThumbnailFileStatus(path);
    int date[6] = {0, 0, 0, 0, 0, 0};
    if (status.read) {
        std::tm local{};
        const time_t t = status.modified;
        if (localtime_r(&t, &local)) {
            date[0] = local.tm_year + 1900;
            date[1] = local.tm_mon + 1;
            date[2] = local.tm_mday;
            date[3] = local.tm_hour;
            date[4] = local.tm_min;
            date[5] = local.tm_sec;
        }
    }
    char middle[160];
    // A 1234-byte file changed on 2 May 2021 at 14:03:05 and asked for at 48 by 48 gives
    // "[48-48][1234][2021-5-2][14-3-5-0],". An unreadable file has zeros for size and date. The
    // time is local, so another time zone gives another key.
    std::snprintf(middle, sizeof middle, "[%d-%d][%d][%d-%d-%d][%d-%d-%d-%d],", request.width,
                  request.height, static_cast<int>(status.size), date[0], date[1], date[2], date[3],
                  date[4], date[5], 0);
    return EscapeKey(GetFolderPart(path, true) + middle + GetFileNamePart(path) + ".bmp");
}

void CFileItemBmpCacheMap::Trim(size_t limit) {
    while (m_entries.size() > limit) {
        const DWORD now = Now();
        const std::string* oldest = nullptr;
        DWORD oldestAge = 0;
        unsigned long long oldestOrder = 0;
        for (const auto& [key, entry] : m_entries) {
            const DWORD age = now - entry->m_lastUse; // unsigned: the wrap is harmless
            const unsigned long long order = m_order[key];
            if (!oldest || age > oldestAge || (age == oldestAge && order < oldestOrder)) {
                oldest = &key;
                oldestAge = age;
                oldestOrder = order;
            }
        }
        // Must be a copy: oldest points at the key inside the map node, which Remove erases before
        // it uses the key again for m_order.
        const std::string victim = *oldest;
        Remove(victim);
    }
}

// A null entry only refreshes an existing one. Ownership passes to the map only when this returns
// true. A refresh keeps the old order number, which matters only between entries of equal age.
bool CFileItemBmpCacheMap::Touch(const std::string& key, CFileItemBmpCache* entry) {
    auto it = m_entries.find(key);
    if (it != m_entries.end()) {
        it->second->m_lastUse = Now();
        return false;
    }
    if (!entry) return false;
    entry->m_lastUse = Now();
    m_entries.emplace(key, std::unique_ptr<CFileItemBmpCache>(entry));
    m_order[key] = m_next++;
    return true;
}

void CFileItemBmpCacheMap::Remove(const std::string& key) {
    m_entries.erase(key);
    m_order.erase(key);
}

void CFileItemBmpCacheMap::RemoveAll() {
    m_entries.clear();
    m_order.clear();
}

// Does not count as a use; call Touch for that. The pointer is valid until the entry is removed or
// trimmed.
CFileItemBmpCache* CFileItemBmpCacheMap::Lookup(const std::string& key) const {
    auto it = m_entries.find(key);
    return it == m_entries.end() ? nullptr : it->second.get();
}

CFileItemBmpCacheMap& GetFileItemBmpCacheMap() {
    static CFileItemBmpCacheMap map;
    return map;
}

void SetThumbnailDiskCache(CThumbnailDiskCache* cache) {
    g_diskCache = cache;
}

CThumbnailDiskCache* GetThumbnailDiskCache() {
    return g_diskCache;
}

HBITMAP BitmapToDIBSection24(HBITMAP bitmap) {
    BITMAP bm{};
    if (!bitmap || !::GetObject(bitmap, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return nullptr;
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = bm.bmWidth;
    // A positive height makes the section bottom-up, the row order that WriteDIBFileImage copies
    // unchanged.
    bmi.bmiHeader.biHeight = bm.bmHeight;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 24;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP section = ::CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!section) return nullptr;
    HDC from = ::CreateCompatibleDC(nullptr);
    HDC to = ::CreateCompatibleDC(nullptr);
    HGDIOBJ oldFrom = ::SelectObject(from, bitmap);
    HGDIOBJ oldTo = ::SelectObject(to, section);
    ::BitBlt(to, 0, 0, bm.bmWidth, bm.bmHeight, from, 0, 0, SRCCOPY);
    ::SelectObject(from, oldFrom);
    ::SelectObject(to, oldTo);
    ::DeleteDC(from);
    ::DeleteDC(to);
    return section;
}

int GetDIBFileImageSize(HBITMAP dibSection) {
    DIBSECTION ds{};
    if (!dibSection || ::GetObject(dibSection, sizeof ds, &ds) != sizeof ds) return 0;
    // File header, info header and padded rows: 48 by 48 pixels take 54 + 144 * 48 = 6966 bytes.
    return 14 + 40 + StrideOf(ds.dsBm.bmWidth) * ds.dsBm.bmHeight;
}

bool WriteDIBFileImage(HBITMAP dibSection, BYTE* buffer) {
    DIBSECTION ds{};
    if (!dibSection || !buffer || ::GetObject(dibSection, sizeof ds, &ds) != sizeof ds ||
        ds.dsBm.bmBitsPixel != 24 || !ds.dsBm.bmBits)
        return false;
    const int width = ds.dsBm.bmWidth;
    const int height = ds.dsBm.bmHeight;
    const int stride = StrideOf(width);
    const uint32_t bitsSize = static_cast<uint32_t>(stride) * static_cast<uint32_t>(height);
    buffer[0] = 'B';
    buffer[1] = 'M';
    PutU32(buffer + 2, 54 + bitsSize);
    PutU32(buffer + 6, 0);
    PutU32(buffer + 10, 54);
    PutU32(buffer + 14, 40);
    PutU32(buffer + 18, static_cast<uint32_t>(width));
    PutU32(buffer + 22, static_cast<uint32_t>(height));
    PutU16(buffer + 26, 1);
    PutU16(buffer + 28, 24);
    // Zero covers the rest of the info header, including the compression field, where 0 is BI_RGB.
    std::memset(buffer + 30, 0, 24);
    // The section is bottom-up with rows of the same stride, as the file wants them.
    std::memcpy(buffer + 54, ds.dsBm.bmBits, bitsSize);
    return true;
}

HBITMAP BitmapFromDIBFileImage(const BYTE* data, int size, CDC* dc) {
    // 54 bytes are the two headers, so the reads below stay inside the data.
    if (!data || size < 54 || data[0] != 'B' || data[1] != 'M') return nullptr;
    BITMAPINFOHEADER bih;
    std::memcpy(&bih, data + 14, sizeof bih);
    uint32_t offset = 0;
    std::memcpy(&offset, data + 10, 4);
    // Top-down images, with their negative height, are refused too. The limit of 0x4000 a side
    // keeps the stride computation within an int.
    if (bih.biSize != 40 || bih.biBitCount != 24 || bih.biCompression != BI_RGB ||
        bih.biWidth <= 0 || bih.biHeight <= 0 || bih.biWidth > 0x4000 || bih.biHeight > 0x4000)
        return nullptr;
    const int64_t need = static_cast<int64_t>(StrideOf(bih.biWidth)) * bih.biHeight;
    // The offset is compared with the size first, so the subtraction cannot go negative; need is
    // 64-bit so that the product cannot overflow.
    if (offset < 54 || offset > static_cast<uint32_t>(size) ||
        need > static_cast<int64_t>(size) - offset)
        return nullptr;
    HDC ref = dc ? dc->GetSafeHdc() : nullptr;
    HBITMAP bitmap = ::CreateCompatibleBitmap(ref, bih.biWidth, bih.biHeight);
    if (!bitmap) return nullptr;
    BITMAPINFO bmi{};
    bmi.bmiHeader = bih;
    ::SetDIBits(ref, bitmap, 0, static_cast<UINT>(bih.biHeight), data + offset, &bmi,
                DIB_RGB_COLORS);
    return bitmap;
}

ThumbnailFileStatus ReadThumbnailFileStatus(const std::string& path) {
    ThumbnailFileStatus s;
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return s;
    s.read = true;
    // Only the low 32 bits are kept: a file of 4 GB plus 10 bytes reports 10.
    s.size = static_cast<DWORD>(static_cast<uint64_t>(st.st_size) & 0xFFFFFFFFu);
    s.changed = st.st_ctime;
    s.modified = st.st_mtime;
    return s;
}

bool LoadThumbnailFromDisk(CThumbnailDiskCache* disk, const std::string& key,
                           const ThumbnailFileStatus& status, CDC* dc, HBITMAP* bitmap,
                           HBITMAP* mask) {
    *bitmap = nullptr;
    *mask = nullptr;
    if (!disk || !status.read) return false;
    time_t stored = 0;
    // Any difference makes the entry stale, an older time as well as a newer one, so a file
    // restored from a backup is not shown with the wrong picture.
    if (!disk->FindModificationTime(key, &stored) || stored != status.modified) return false;
    const BYTE* data = nullptr;
    int size = 0;
    if (!disk->MapForRead(key, &data, &size)) return false;
    *bitmap = BitmapFromDIBFileImage(data, size, dc);
    if (!*bitmap) return false;
    // The bitmap is already decoded here, so data and size can be reused. A missing or malformed
    // mask leaves *mask null and the load still succeeds.
    if (disk->MapForRead(key + ".msk", &data, &size) && size != 0)
        *mask = BitmapFromDIBFileImage(data, size, dc);
    return true;
}

namespace {

bool StoreOne(CThumbnailDiskCache* disk, const std::string& key, const ThumbnailFileStatus& status,
              HBITMAP bitmap) {
    HBITMAP section = BitmapToDIBSection24(bitmap);
    if (!section) return false;
    const int size = GetDIBFileImageSize(section);
    std::vector<BYTE> buffer(static_cast<size_t>(size), 0);
    bool ok = size > 0 && WriteDIBFileImage(section, buffer.data());
    ::DeleteObject(section);
    // The change time goes in as the access time; the modification time is the one
    // LoadThumbnailFromDisk compares later.
    return ok && disk->Store(key, buffer.data(), size, status.changed, status.modified);
}

} // namespace

void StoreThumbnailToDisk(CThumbnailDiskCache* disk, const std::string& key,
                          const ThumbnailFileStatus& status, HBITMAP bitmap, HBITMAP mask) {
    if (!disk || !bitmap || !status.read || !disk->PathFits(key)) return;
    StoreOne(disk, key, status, bitmap);
    if (!mask) return;
    const std::string maskKey = key + ".msk";
    const BYTE* data = nullptr;
    int size = 0;
    // The mapping serves only to see whether a mask is there; its data is not used.
    if (!disk->MapForRead(maskKey, &data, &size)) StoreOne(disk, maskKey, status, mask);
}
