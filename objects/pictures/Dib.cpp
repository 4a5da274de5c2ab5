/*
 * Holds Windows bitmaps in memory and moves them between files, archives, resources, GDI handles
 * and packed global blocks. CDib keeps a 40-byte header with its colour table, and the rows either
 * behind it in the same block, in a block of their own or in a DIB section; two ownership marks
 * tell Free what to release. Reading and resource loading check the header first, and TakeHeader
 * then derives the table's place and the sizes. The free functions work on packed blocks directly,
 * with one pair that reads and writes raw pixel values at each depth.
 */
#include "objects/pictures/Dib.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "objects/drawing/DrawUtil.h"
#include "platform/archive/File.h"
#include "platform/gdi/ScreenDC.h"
#include "platform/ui/Resources.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "resources/lumora/LumoraIds.h"

IMPLEMENT_SERIAL(CDib, CObject, 0)

namespace {

constexpr int64_t kMaxSide = kMaxPictureSide;
constexpr uint64_t kMaxImageBytes = kMaxPictureBytes;
// Header and colour table of a record: 40 bytes, at most 256 entries, and
// room for writers that leave a gap before the rows.
constexpr uint64_t kMaxHeaderBytes = 64 * 1024;

uint64_t RowBytes(int64_t width, int bits) {
    // Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, which round up to 4
    // words or 16 bytes. The arithmetic is done in 64 bits so that large sides do not wrap before
    // the limits are checked.
    return ((static_cast<uint64_t>(std::llabs(width)) * static_cast<uint64_t>(bits) + 31) / 32) * 4;
}

bool KnownDepth(int bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Blocks from this size on are photographs: they are backed by large pages
// where the system offers them. Touching a fresh block one small page at a
// time costs more than decoding or turning the picture held in it.
constexpr uint64_t kLargePageBlock = 8ull * 1024 * 1024;

BYTE* NewBytes(uint64_t n) {
    // Gives zeroed memory that the caller releases with delete[], or null for a length of 0, a
    // length above the limits, or exhausted memory.
    if (n == 0 || n > kMaxImageBytes + kMaxHeaderBytes) return nullptr;
    if (n < kLargePageBlock) return new (std::nothrow) BYTE[static_cast<size_t>(n)]();
    BYTE* p = new (std::nothrow) BYTE[static_cast<size_t>(n)];
    if (!p) return nullptr;
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Advice only: where it is refused the block works as it is.
    static const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    // madvise wants a start on a page boundary, so the address is rounded down: with pages of 4096
    // bytes, 0x12345 becomes 0x12000.
    const uintptr_t from = reinterpret_cast<uintptr_t>(p) & ~(page - 1);
    madvise(reinterpret_cast<void*>(from), reinterpret_cast<uintptr_t>(p) + n - from,
            MADV_HUGEPAGE);
#endif
    // Clearing must follow the advice, because the first touch is what gives the pages their
    // backing.
    std::memset(p, 0, static_cast<size_t>(n));
    return p;
}

void FlipRows(BYTE* rows, uint64_t stride, uint64_t height) {
    std::vector<BYTE> tmp(static_cast<size_t>(stride));
    // The middle row of an odd height stays where it is: with 5 rows, 0 swaps with 4 and 1 with 3.
    for (uint64_t i = 0; i < height / 2; ++i) {
        BYTE* a = rows + i * stride;
        BYTE* b = rows + (height - 1 - i) * stride;
        std::memcpy(tmp.data(), a, tmp.size());
        std::memcpy(a, b, tmp.size());
        std::memcpy(b, tmp.data(), tmp.size());
    }
}

} // namespace

// ---- CDibRowLayout ----------------------------------------------------------

void CDibRowLayout::Init(int w, int h, int bits) {
    width = w;
    height = h;
    bitCount = bits;
    pixelsPerByte = bits == 1 ? 8 : bits == 4 ? 2 : 1;
    int bytes = 0;
    switch (bits) {
    case 16:
    case 24:
    case 32:
        bytes = bits / 8 * w;
        break;
    case 1:
    case 4:
    case 8:
        // Part of a byte counts as a whole one: 10 pixels of 1 bit need 2 bytes, and the stride
        // below rounds that up to 4.
        bytes = (w + pixelsPerByte - 1) / pixelsPerByte;
        break;
    default:
        bytes = 0;
        break;
    }
    stride = (bytes + 3) & ~3;
}

BYTE* CDibRowLayout::GetPixelPtr(BYTE* bits, int x, int y, bool bottomUp) const {
    // y counts from the top of the picture. In a bottom-up picture of 100 rows, y = 0 is stored
    // row 99. At 1 and 4 bits the address is that of a byte shared by several pixels, and the
    // caller picks out the right bits.
    const int row = bottomUp ? height - 1 - y : y;
    const size_t offset = bitCount > 8 ? static_cast<size_t>(x) * (bitCount / 8)
                                       : static_cast<size_t>(x / pixelsPerByte);
    return bits + offset + static_cast<size_t>(row) * stride;
}

// ---- CDib ---------------------------------------------------------------------

CDib::CDib() = default;

CDib::~CDib() {
    Free();
}

// Releases what the object owns and leaves it empty, so a second call does nothing. The header
// goes by its ownership mark: heap memory is deleted, and a global block is unlocked before it is
// freed.
void CDib::Free() {
    if (m_pHeader) {
        if (m_headerOwnership == ownedHeap) {
            delete[] reinterpret_cast<BYTE*>(m_pHeader);
        } else if (m_headerOwnership == ownedGlobal && m_hGlobal) {
            GlobalUnlock(m_hGlobal);
            GlobalFree(m_hGlobal);
        }
    }
    // Rows inside the header's block or a DIB section are marked notOwned, so they go with that
    // block or section and are not released twice.
    if (m_pBits && m_bitsOwnership == ownedHeap) delete[] m_pBits;
    if (m_hSection) DeleteObject(m_hSection);
    m_pColorTable = nullptr;
    m_hSection = nullptr;
    m_pBits = nullptr;
    m_pHeader = nullptr;
    m_hGlobal = nullptr;
    m_dwImageSize = 0;
    m_headerOwnership = notOwned;
    m_bitsOwnership = notOwned;
    m_nColorCount = 0;
}

// Every field has to be exchanged here: one left behind would part a pointer from its ownership
// mark, and the two destructors would free the wrong memory.
void CDib::Swap(CDib& other) noexcept {
    std::swap(m_pColorTable, other.m_pColorTable);
    std::swap(m_hSection, other.m_hSection);
    std::swap(m_pBits, other.m_pBits);
    std::swap(m_pHeader, other.m_pHeader);
    std::swap(m_hGlobal, other.m_hGlobal);
    std::swap(m_dwImageSize, other.m_dwImageSize);
    std::swap(m_headerOwnership, other.m_headerOwnership);
    std::swap(m_bitsOwnership, other.m_bitsOwnership);
    std::swap(m_nColorCount, other.m_nColorCount);
}

void CDib::Reset() {
    // Only a global block is let go, neither unlocked nor freed; heap storage and a section are
    // still released by Free below.
    if (m_headerOwnership == ownedGlobal) {
        // The block stays with whoever gave it to us.
        m_headerOwnership = notOwned;
        m_hGlobal = nullptr;
    }
    Free();
}

CSize CDib::GetSize() const {
    if (!m_pHeader) return CSize(0, 0);
    return CSize(m_pHeader->biWidth, m_pHeader->biHeight);
}

int CDib::CalcColorCount() const {
    if (!m_pHeader) return 0;
    // A count given in the header wins over the depth's default, so an 8-bit picture may have a
    // table shorter than 256 entries.
    if (m_pHeader->biClrUsed) return static_cast<int>(m_pHeader->biClrUsed);
    switch (m_pHeader->biBitCount) {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    case 16:
    case 32:
        // Bit-field pictures keep three 4-byte masks where the table would be. Counted as three
        // entries, they are copied and stored along with it.
        return m_pHeader->biCompression == BI_BITFIELDS ? 3 : 0;
    default:
        return 0;
    }
}

DWORD CDib::CalcImageSize() const {
    if (!m_pHeader) return 0;
    // The header may leave its image size at 0; the size is then worked out from the padded rows.
    if (m_pHeader->biSizeImage) return m_pHeader->biSizeImage;
    return static_cast<DWORD>(RowBytes(m_pHeader->biWidth, m_pHeader->biBitCount) *
                              static_cast<uint64_t>(std::llabs(m_pHeader->biHeight)));
}

// Must run after m_pHeader is set and whenever a new header is taken, since the table pointer and
// both sizes are derived from it and the other methods rely on them.
void CDib::TakeHeader() {
    m_pColorTable = reinterpret_cast<RGBQUAD*>(reinterpret_cast<BYTE*>(m_pHeader) + 40);
    m_nColorCount = CalcColorCount();
    m_dwImageSize = CalcImageSize();
}

// Takes over a packed picture whose rows follow the colour table directly. Nothing is measured
// here, so the caller must know that the block holds the table and all rows. A null header simply
// leaves the object empty and still answers TRUE.
BOOL CDib::Attach(BITMAPINFOHEADER* header, BOOL takeOwnership, HGLOBAL global) {
    Free();
    if (!header) return TRUE;
    m_pHeader = header;
    // A global block handed over with ownership must be locked, because Free unlocks it before
    // freeing it. Without ownership the memory must outlive this object.
    m_headerOwnership = !takeOwnership ? notOwned : global ? ownedGlobal : ownedHeap;
    m_hGlobal = global;
    TakeHeader();
    m_pBits = reinterpret_cast<BYTE*>(m_pColorTable + m_nColorCount);
    m_bitsOwnership = notOwned;
    return TRUE;
}

BOOL CDib::Create(int width, int height, int bitCount) {
    // Builds only a header and a zeroed table, and refuses to replace a picture already held. A
    // negative height, meaning rows from the top down, is accepted here, unlike in CreateEmpty.
    // The rows are left for CreateSection.
    if (m_pHeader || !KnownDepth(bitCount) || width <= 0 || height == 0 ||
        std::llabs(height) > kMaxSide || width > kMaxSide)
        return FALSE;
    const int colours = bitCount <= 8 ? 1 << bitCount : 0;
    BYTE* block = NewBytes(40 + 4ull * colours);
    if (!block) return FALSE;
    auto* bih = reinterpret_cast<BITMAPINFOHEADER*>(block);
    bih->biSize = 40;
    bih->biWidth = width;
    bih->biHeight = height;
    bih->biPlanes = 1;
    bih->biBitCount = static_cast<WORD>(bitCount);
    bih->biCompression = BI_RGB;
    bih->biClrUsed = bih->biClrImportant = static_cast<DWORD>(colours);
    m_pHeader = bih;
    m_headerOwnership = ownedHeap;
    TakeHeader();
    return TRUE;
}

BOOL CDib::CreateEmpty(CSize size, int bitCount) {
    Free();
    if (!KnownDepth(bitCount) || size.cx <= 0 || size.cy <= 0 || size.cx > kMaxSide ||
        size.cy > kMaxSide)
        return FALSE;
    const uint64_t stride = RowBytes(size.cx, bitCount);
    // The sides may each be within their limit while the product is not, so the total is checked
    // on its own, in 64 bits.
    if (stride * static_cast<uint64_t>(size.cy) > kMaxImageBytes) return FALSE;
    const int colours = bitCount <= 8 ? 1 << bitCount : 0;
    BYTE* block = NewBytes(40 + 4ull * colours);
    if (!block) return FALSE;
    auto* bih = reinterpret_cast<BITMAPINFOHEADER*>(block);
    bih->biSize = 40;
    bih->biWidth = size.cx;
    bih->biHeight = size.cy;
    bih->biPlanes = 1;
    bih->biBitCount = static_cast<WORD>(bitCount);
    bih->biCompression = BI_RGB;
    bih->biSizeImage = static_cast<DWORD>(stride * static_cast<uint64_t>(size.cy));
    bih->biClrUsed = bih->biClrImportant = static_cast<DWORD>(colours);
    BYTE* bits = NewBytes(bih->biSizeImage);
    // No field has been set yet, so freeing the first block is enough to leave the object empty.
    if (!bits) {
        delete[] block;
        return FALSE;
    }
    m_pHeader = bih;
    m_headerOwnership = ownedHeap;
    TakeHeader();
    m_pBits = bits;
    m_bitsOwnership = ownedHeap;
    return TRUE;
}

HBITMAP CDib::CreateSection(CDC* dc) {
    // Needs a header that has no rows yet, as Create leaves it; otherwise the rows already held
    // would be lost.
    if (!m_pHeader || m_pBits) return nullptr;
    void* bits = nullptr;
    HBITMAP h = CreateDIBSection(dc ? dc->GetSafeHdc() : nullptr, GetInfo(), DIB_RGB_COLORS, &bits,
                                 nullptr, 0);
    if (!h) return nullptr;
    // The section holds the rows and Free deletes it, so the handle given back stays the property
    // of this object.
    m_hSection = h;
    m_pBits = static_cast<BYTE*>(bits);
    m_bitsOwnership = notOwned;
    return h;
}

HGLOBAL CDib::CreatePackedDib() {
    if (!m_pHeader) return nullptr;
    const size_t table = 4 * static_cast<size_t>(m_nColorCount);
    // A picture of 100 by 50 at 8 bits takes 40 + 1024 + 5000 = 6064 bytes. The block starts as
    // zeros, which then stand for rows the picture does not have.
    HGLOBAL h = GlobalAlloc(GMEM_ZEROINIT, 40 + table + m_dwImageSize);
    if (!h) return nullptr;
    auto* p = static_cast<BYTE*>(GlobalLock(h));
    if (!p) {
        GlobalFree(h);
        return nullptr;
    }
    std::memcpy(p, m_pHeader, 40);
    if (table) std::memcpy(p + 40, m_pColorTable, table);
    if (m_pBits && m_dwImageSize) std::memcpy(p + 40 + table, m_pBits, m_dwImageSize);
    GlobalUnlock(h);
    // On success the object gives up its picture and the caller owns the block; on the failures
    // above the picture is kept.
    Free();
    return h;
}

HPALETTE CDib::CreatePalette() const {
    // A bit-field picture has a count of 3 here, although its entries are masks and not colours.
    if (!m_nColorCount || !m_pColorTable || m_nColorCount > 256) return nullptr;
    std::vector<BYTE> block(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * m_nColorCount);
    auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = static_cast<WORD>(m_nColorCount);
    for (int i = 0; i < m_nColorCount; ++i)
        lp->palPalEntry[i] = PALETTEENTRY{m_pColorTable[i].rgbRed, m_pColorTable[i].rgbGreen,
                                          m_pColorTable[i].rgbBlue, 0};
    return ::CreatePalette(lp);
}

// Reads header, table and rows from the file or, when file is null, from the archive, just after
// the 14-byte file header. The answer is 0 on success, else the string id of the reason. The
// object must be empty on entry, and on failure it is empty again.
UINT CDib::ReadBody(const BITMAPFILEHEADER& bfh, CFile* file, CArchive* ar, ULONGLONG available) {
    auto read = [&](void* buffer, uint64_t count) -> bool {
        // A count beyond what the record has left is refused before anything is read, so a false
        // size cannot run into the data that follows.
        if (count > available) return false;
        UINT got = file ? file->Read(buffer, static_cast<UINT>(count))
                        : ar->Read(buffer, static_cast<UINT>(count));
        available -= got;
        return got == count;
    };
    const UINT invalid = IDS_NOT_A_BITMAP;
    // The offset of the rows counts from the start of the file header, so 54 is the least that
    // leaves room for both headers.
    if (bfh.bfOffBits < 14 + 40 || bfh.bfOffBits - 14 > kMaxHeaderBytes) return invalid;
    const uint64_t headerBytes = bfh.bfOffBits - 14;
    BYTE* header = NewBytes(headerBytes);
    if (!header) return invalid;
    if (!read(header, headerBytes)) {
        delete[] header;
        return IDP_FILE_CUT_SHORT;
    }
    m_pHeader = reinterpret_cast<BITMAPINFOHEADER*>(header);
    m_headerOwnership = ownedHeap;
    // This reference points into the block that Free releases, so each failure path has to return
    // without using it again.
    const BITMAPINFOHEADER& bih = *m_pHeader;
    // Every field is outside input: only what the program itself can draw
    // and convert is taken, and every size is checked against the record.
    const bool fieldsOk =
        bih.biSize == 40 && KnownDepth(bih.biBitCount) && bih.biWidth > 0 && bih.biHeight != 0 &&
        bih.biWidth <= kMaxSide && std::llabs(bih.biHeight) <= kMaxSide &&
        (bih.biCompression == BI_RGB ||
         (bih.biCompression == BI_BITFIELDS && (bih.biBitCount == 16 || bih.biBitCount == 32))) &&
        bih.biClrUsed <= 256 && (bih.biBitCount > 8 || bih.biClrUsed <= (1u << bih.biBitCount));
    if (!fieldsOk) {
        Free();
        return invalid;
    }
    TakeHeader();
    const uint64_t stride = RowBytes(bih.biWidth, bih.biBitCount);
    const uint64_t rows = static_cast<uint64_t>(std::llabs(bih.biHeight));
    // The table must fit into the bytes read before the rows, and the stated image size must cover
    // all rows. A size larger than the rows need is accepted up to the limit and read in full.
    if (40 + 4ull * m_nColorCount > headerBytes || m_dwImageSize < stride * rows ||
        m_dwImageSize > kMaxImageBytes) {
        Free();
        return invalid;
    }
    BYTE* bits = NewBytes(m_dwImageSize);
    // The last row may lack its padding, as writers that stop at the last
    // pixel leave it; the missing bytes stay zero.
    const uint64_t lastRowPad =
        stride - (static_cast<uint64_t>(bih.biWidth) * bih.biBitCount + 7) / 8;
    // A 24-bit row of 10 pixels has 30 bytes of data in a stride of 32, so a record 2 bytes short
    // is taken. One 3 bytes short still asks for the full size, and the read then refuses it.
    const uint64_t present = available < m_dwImageSize && m_dwImageSize - available <= lastRowPad
                                 ? available
                                 : m_dwImageSize;
    if (!bits || !read(bits, present)) {
        delete[] bits;
        Free();
        return bits ? IDP_FILE_CUT_SHORT : invalid;
    }
    m_pBits = bits;
    m_bitsOwnership = ownedHeap;
    // Pictures stored from the top down are turned over once here, so whatever this method loads
    // has a positive height and its bottom row first.
    if (m_pHeader->biHeight < 0) {
        FlipRows(m_pBits, stride, rows);
        m_pHeader->biHeight = -m_pHeader->biHeight;
    }
    return 0;
}

namespace {

// The picture that could not be read: its file (a picture file, or the
// document a picture is stored in) and why.
void TellUnreadable(const std::string& path, UINT reason) {
    FileMessageBox(IDS_PICTURE_UNREADABLE, path, MB_OK | MB_ICONWARNING,
                   LoadResourceString(reason));
}

} // namespace

BOOL CDib::LoadFile(const std::string& path) {
    CFile file;
    // A file that cannot be opened gives a plain FALSE without a message; the messages about its
    // content come from Read.
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) return FALSE;
    BOOL ok = Read(file);
    file.Abort();
    return ok;
}

BOOL CDib::Read(CFile& file) {
    Free();
    try {
        BITMAPFILEHEADER bfh{};
        if (file.Read(&bfh, 14) < 14) {
            TellUnreadable(file.GetFilePath(), IDP_FILE_CUT_SHORT);
            return FALSE;
        }
        if (bfh.bfType != BMP_MAGIC) {
            TellUnreadable(file.GetFilePath(), IDS_NOT_A_BITMAP);
            return FALSE;
        }
        const ULONGLONG length = file.GetLength();
        // The room is counted from the current position, so a picture may start in the middle of a
        // file. A position past the end gives 0 and not a huge unsigned difference.
        const ULONGLONG position = file.GetPosition();
        const UINT failure =
            ReadBody(bfh, &file, nullptr, length > position ? length - position : 0);
        if (failure) {
            TellUnreadable(file.GetFilePath(), failure);
            return FALSE;
        }
        return TRUE;
    } catch (CFileException& e) {
        // A read that throws after the header was taken would leave a picture without rows, so the
        // object is emptied.
        Free();
        FileMessageBox(IDS_PICTURE_UNREADABLE, file.GetFilePath(), MB_OK | MB_ICONWARNING,
                       DescribeLoadFailure(&e));
        return FALSE;
    }
}

void CDib::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        const DWORD table = m_pHeader ? 4 * static_cast<DWORD>(m_nColorCount) : 0;
        const DWORD image = m_pHeader ? m_dwImageSize : 0;
        // 54 is the file header's 14 bytes plus the 40 of the picture header. With 256 colours the
        // rows start at 54 + 1024 = 1078.
        BITMAPFILEHEADER bfh{BMP_MAGIC, 54 + table + image, 0, 0, 54 + table};
        ar.Write(&bfh, 14);
        // An object without a picture is stored as the bare file header with a total of 54; the
        // loading branch stops at that total and stays empty.
        if (!m_pHeader || image == 0) return;
        ar.Write(m_pHeader, 40);
        if (table) ar.Write(m_pColorTable, table);
        if (m_pBits) {
            ar.Write(m_pBits, image);
        } else {
            // The total is already written, so rows that do not exist are stored as zeros to give
            // the record its announced length.
            const std::vector<BYTE> zeros(image);
            ar.Write(zeros.data(), image);
        }
        return;
    }
    Free();
    // A picture inside a document is that document's.
    const std::string path = ar.GetFile() ? ar.GetFile()->GetFilePath() : std::string();
    BITMAPFILEHEADER bfh{};
    if (ar.Read(&bfh, 14) < 14) {
        TellUnreadable(path, IDP_FILE_CUT_SHORT);
        // The user has been told by now; the exception stops the loading of the whole document, as
        // the archive's position can no longer be relied on.
        throw CUserException();
    }
    if (bfh.bfType != BMP_MAGIC) {
        TellUnreadable(path, IDS_NOT_A_BITMAP);
        throw CUserException();
    }
    if (bfh.bfSize <= 54) return;
    // The record's own total bounds what its parts may take.
    const ULONGLONG remaining = ar.GetBytesRemaining();
    const ULONGLONG record = bfh.bfSize - 14;
    // The 14 bytes already read are taken off the record's total: 6078 leaves 6064. The archive's
    // own remainder caps a total that is too large.
    const UINT failure = ReadBody(bfh, nullptr, &ar, std::min(record, remaining));
    if (failure) {
        TellUnreadable(path, failure);
        throw CUserException();
    }
}

BOOL CDib::LoadResource(UINT bitmapId) {
    Free();
    const ImageResource* res = FindImageResource(bitmapId, ImageResourceKind::Bitmap);
    if (!res || res->data.size() < 40) return FALSE;
    const BYTE* data = res->data.data();
    size_t size = res->data.size();
    size_t bitsAt = 0;
    // Resources are kept as bitmap files; the rows start where the file says.
    if (size >= 14 && data[0] == 'B' && data[1] == 'M') {
        BITMAPFILEHEADER bfh;
        std::memcpy(&bfh, data, 14);
        data += 14;
        size -= 14;
        if (bfh.bfOffBits < 14) return FALSE;
        bitsAt = bfh.bfOffBits - 14;
    }
    if (size < 40) return FALSE;
    BITMAPINFOHEADER bih;
    std::memcpy(&bih, data, 40);
    if (bih.biSize != 40 || !KnownDepth(bih.biBitCount) || bih.biWidth <= 0 || bih.biHeight <= 0 ||
        bih.biClrUsed > 256)
        return FALSE;
    CDib probe;
    BITMAPINFOHEADER copy = bih;
    // The probe borrows a copy on the stack just to apply the rule for counting colours. Its
    // ownership mark stays notOwned, so its destructor frees nothing.
    probe.m_pHeader = &copy;
    const int colours = probe.CalcColorCount();
    const DWORD image = static_cast<DWORD>(RowBytes(bih.biWidth, bih.biBitCount) *
                                           static_cast<uint64_t>(bih.biHeight));
    probe.m_pHeader = nullptr;
    const size_t table = 4 * static_cast<size_t>(colours);
    // Without a file header there is no stated offset, and the rows are taken to follow the table
    // directly.
    if (bitsAt == 0) bitsAt = 40 + table;
    // The order of the tests matters: the unsigned subtraction is reached only when bitsAt is no
    // larger than size, so it cannot wrap.
    if (40 + table > size || bitsAt > size || size - bitsAt < image) return FALSE;
    BYTE* block = NewBytes(40 + table + image);
    if (!block) return FALSE;
    std::memcpy(block, data, 40 + table);
    // Any gap between table and rows is closed here, because Attach looks for the rows directly
    // behind the table.
    std::memcpy(block + 40 + table, data + bitsAt, image);
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(block);
    // Count and image size are written out in full, so that TakeHeader arrives at the same values
    // the block was sized with.
    header->biClrUsed = header->biClrImportant = static_cast<DWORD>(colours);
    header->biSizeImage = image;
    return Attach(header, TRUE, nullptr);
}

void CDib::Draw(CDC* dc, int x, int y, int width, int height) {
    if (!m_pHeader) return;
    StretchDraw(dc, 0, 0, m_pHeader->biWidth, std::abs(m_pHeader->biHeight), x, y, width, height,
                SRCCOPY);
}

int CDib::StretchDraw(CDC* dc, int xSrc, int ySrc, int wSrc, int hSrc, int xDest, int yDest,
                      int wDest, int hDest, DWORD rop) {
    if (!dc || !m_pHeader || !m_pBits) return 0;
    const COLORREF oldText = dc->SetTextColor(RGB(0, 0, 0));
    const COLORREF oldBack = dc->SetBkColor(RGB(255, 255, 255));
    // COLORONCOLOR drops surplus rows and columns when shrinking and does not combine them, which
    // keeps coloured pictures from darkening. Colours and mode are put back afterwards, since the
    // device context belongs to the caller.
    const int oldMode = dc->SetStretchBltMode(COLORONCOLOR);
    dc->SetBrushOrg(0, 0);
    const int lines = TiledStretchDIBits(dc, xDest, yDest, wDest, hDest, xSrc, ySrc, wSrc, hSrc,
                                         m_pBits, GetInfo(), DIB_RGB_COLORS, rop);
    dc->SetStretchBltMode(oldMode);
    dc->SetBkColor(oldBack);
    dc->SetTextColor(oldText);
    return lines;
}

int CDib::SetBitsToDevice(CDC* dc, int xSrc, int ySrc, int width, int height, int xDest,
                          int yDest) {
    if (!dc || !m_pHeader || !m_pBits) return 0;
    return dc->SetDIBitsToDevice(xDest, yDest, static_cast<DWORD>(width),
                                 static_cast<DWORD>(height), xSrc, ySrc, static_cast<UINT>(ySrc),
                                 static_cast<UINT>(height), m_pBits, GetInfo(), DIB_RGB_COLORS);
}

void CDib::ReadPixel(int x, int y, BYTE bgr[3]) const {
    // Black is the answer for an empty picture and for a point outside it. The bytes come as blue,
    // green, red, so callers can let them be written straight into a 24-bit row.
    bgr[0] = bgr[1] = bgr[2] = 0;
    if (!m_pHeader || !m_pBits) return;
    const int bits = m_pHeader->biBitCount;
    const int height = std::abs(m_pHeader->biHeight);
    if (x < 0 || y < 0 || x >= m_pHeader->biWidth || y >= height) return;
    CDibRowLayout layout;
    layout.Init(m_pHeader->biWidth, height, bits);
    const BYTE* p = layout.GetPixelPtr(m_pBits, x, y, m_pHeader->biHeight > 0);
    int index = -1;
    switch (bits) {
    case 1:
        // The leftmost pixel sits in the highest bit: x = 10 is in byte 1 at bit 5.
        index = (*p >> (7 - (x & 7))) & 1;
        break;
    case 4:
        index = (x & 1) ? *p & 0x0F : *p >> 4;
        break;
    case 8:
        index = *p;
        break;
    case 16: {
        const DWORD v = static_cast<DWORD>(p[0] | (p[1] << 8));
        DWORD masks[3] = {0x7C00, 0x03E0, 0x001F};
        // The masks are read from the table's place, so they are used only when at least three
        // entries are known to be there.
        const bool fields = m_pHeader->biCompression == BI_BITFIELDS && m_nColorCount >= 3;
        if (fields) std::memcpy(masks, m_pColorTable, 12);
        if (!fields) {
            // Five-bit values move to the top of the byte and the low three bits stay 0, so the
            // brightest value 0x7FFF reads as 248 in each channel, not 255.
            bgr[1] = static_cast<BYTE>((v >> 2) & 0xF8);
            bgr[2] = static_cast<BYTE>((v >> 7) & 0xF8);
            bgr[0] = static_cast<BYTE>((v & 0x1F) << 3);
        } else if (masks[1] == 0x7E0) {
            bgr[2] = static_cast<BYTE>((v >> 8) & (masks[0] >> 8));
            // Green has six bits in this layout, so two low bits are dropped and not three: v =
            // 0x07E0 gives 252.
            bgr[1] = static_cast<BYTE>((v >> 3) & 0xFC);
            bgr[0] = static_cast<BYTE>((v & masks[2]) << 3);
        } else {
            bgr[2] = static_cast<BYTE>((v >> 7) & (masks[0] >> 7));
            bgr[1] = static_cast<BYTE>((v >> 2) & (masks[1] >> 2));
            bgr[0] = static_cast<BYTE>((v & masks[2]) << 3);
        }
        return;
    }
    case 24:
    case 32:
        bgr[0] = p[0];
        bgr[1] = p[1];
        bgr[2] = p[2];
        return;
    default:
        return;
    }
    // Indices beyond a short table take its last entry.
    if (m_nColorCount <= 0 || !m_pColorTable) return;
    const RGBQUAD& q = m_pColorTable[std::min(index, m_nColorCount - 1)];
    bgr[0] = q.rgbBlue;
    bgr[1] = q.rgbGreen;
    bgr[2] = q.rgbRed;
}

BOOL CDib::ConvertTo24(CDib& target) const {
    // The target is emptied before it is filled, so converting a picture into itself would destroy
    // the source.
    if (&target == this || !m_pHeader) return FALSE;
    const int width = m_pHeader->biWidth;
    const int height = std::abs(m_pHeader->biHeight);
    if (!target.CreateEmpty(CSize(width, height), 24)) return FALSE;
    // A header without rows still counts as converted; the target is then all black.
    if (!m_pBits) return TRUE;
    const uint64_t stride = RowBytes(width, 24);
    if (m_pHeader->biBitCount == 24) {
        if (m_pHeader->biHeight > 0) {
            std::memcpy(target.m_pBits, m_pBits, static_cast<size_t>(stride * height));
        } else {
            for (int y = 0; y < height; ++y)
                std::memcpy(target.m_pBits + (height - 1 - y) * stride, m_pBits + y * stride,
                            static_cast<size_t>(stride));
        }
        return TRUE;
    }
    for (int y = 0; y < height; ++y) {
        // The target is stored bottom-up whatever the source is, so the top row y = 0 goes into
        // the last stride.
        BYTE* row = target.m_pBits + (height - 1 - y) * stride;
        for (int x = 0; x < width; ++x)
            ReadPixel(x, y, row + 3 * x);
    }
    return TRUE;
}

std::unique_ptr<CDib> CDib::CopySubImage(int left, int top, int right, int bottom) const {
    if (!m_pHeader || !m_pBits || m_pHeader->biBitCount < 8) return nullptr;
    CRect want(left, top, right, bottom),
        all(0, 0, m_pHeader->biWidth, std::abs(m_pHeader->biHeight));
    CRect r;
    // Only the part within the picture is copied: on a picture of 200 by 100, a request from (-10,
    // -10) to (50, 50) gives 50 by 50. No overlap gives null.
    if (!r.IntersectRect(&want, &all)) return nullptr;
    auto out = std::make_unique<CDib>();
    if (!out->CreateEmpty(CSize(r.Width(), r.Height()), 24)) return nullptr;
    const uint64_t stride = RowBytes(r.Width(), 24);
    for (int y = r.top; y < r.bottom; ++y) {
        BYTE* row = out->m_pBits + (r.Height() - 1 - (y - r.top)) * stride;
        for (int x = r.left; x < r.right; ++x)
            ReadPixel(x, y, row + 3 * (x - r.left));
    }
    return out;
}

// ---- free functions ---------------------------------------------------------

WORD DibNumColors(const void* header) {
    const auto* bih = static_cast<const BITMAPINFOHEADER*>(header);
    WORD bits;
    // A header size other than 40 is read as the older core header, whose depth field lies
    // elsewhere and which has no count of its own.
    if (bih->biSize == 40) {
        if (bih->biClrUsed) return static_cast<WORD>(bih->biClrUsed);
        if ((bih->biBitCount == 16 || bih->biBitCount == 32) && bih->biCompression == BI_BITFIELDS)
            return 3;
        bits = bih->biBitCount;
    } else {
        bits = static_cast<const BITMAPCOREHEADER*>(header)->bcBitCount;
    }
    return static_cast<WORD>(DefaultColorCount(bits));
}

WORD DibPaletteSize(const void* header) {
    const auto* bih = static_cast<const BITMAPINFOHEADER*>(header);
    // Entries take 4 bytes after a 40-byte header and 3 after a core header, so 256 colours need
    // 1024 or 768 bytes.
    return static_cast<WORD>(DibNumColors(header) * (bih->biSize == 40 ? 4 : 3));
}

BYTE* FindDibBits(void* header) {
    auto* bih = static_cast<BITMAPINFOHEADER*>(header);
    return static_cast<BYTE*>(header) + bih->biSize + DibPaletteSize(header);
}

HPALETTE CreateDibPalette(HGLOBAL dib) {
    GlobalLockGuard lock(dib);
    if (!lock.get() || lock.size() < 40) return nullptr;
    const auto* bih = lock.as<BITMAPINFOHEADER>();
    const WORD n = DibNumColors(bih);
    const bool info = bih->biSize == 40;
    const size_t headerSize = info ? 40 : 12;
    // The table is measured against the locked block before it is read, as its length comes from
    // the header's own count.
    if (n == 0 || n > 256 || headerSize + DibPaletteSize(bih) > lock.size()) return nullptr;
    std::vector<BYTE> block(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * n);
    auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = n;
    const BYTE* table = lock.as<BYTE>() + headerSize;
    for (WORD i = 0; i < n; ++i) {
        const BYTE* e = table + i * (info ? 4 : 3);
        // The DIB stores blue first and the palette wants red first, so bytes 2, 1 and 0 are taken
        // in that order.
        lp->palPalEntry[i] = PALETTEENTRY{e[2], e[1], e[0], 0};
    }
    return ::CreatePalette(lp);
}

HBITMAP DibToBitmap(HGLOBAL dib, HPALETTE palette, HDC dc) {
    GlobalLockGuard lock(dib);
    if (!lock.get() || lock.size() < 40) return nullptr;
    auto* bih = lock.as<BITMAPINFOHEADER>();
    if (bih->biSize != 40) return nullptr;
    // Header, table and padded rows must all lie inside the block, since CreateDIBitmap reads as
    // much as the header announces.
    const uint64_t need =
        40 + DibPaletteSize(bih) +
        RowBytes(bih->biWidth, bih->biBitCount) * static_cast<uint64_t>(std::llabs(bih->biHeight));
    if (need > lock.size()) return nullptr;
    HDC target = dc ? dc : GdiDesktopDC();
    HPALETTE old = palette ? SelectPalette(target, palette, FALSE) : nullptr;
    if (palette) RealizePalette(target);
    HBITMAP h = CreateDIBitmap(target, bih, CBM_INIT, FindDibBits(bih),
                               reinterpret_cast<BITMAPINFO*>(bih), DIB_RGB_COLORS);
    // The earlier palette is selected again, so that the caller may delete his own; a palette
    // still selected in a device context must not be deleted.
    if (palette) SelectPalette(target, old, FALSE);
    return h;
}

void InitBitmapInfoHeader(BITMAPINFOHEADER* header, DWORD width, DWORD height, int depth) {
    std::memset(header, 0, 40);
    header->biSize = 40;
    header->biWidth = static_cast<LONG>(width);
    header->biHeight = static_cast<LONG>(height);
    header->biPlanes = 1;
    // The depth goes up to the next one offered: 2 becomes 4, 5 becomes 8, and 16 or 32 become 24.
    header->biBitCount = static_cast<WORD>(depth < 2 ? 1 : depth < 5 ? 4 : depth < 9 ? 8 : 24);
    header->biSizeImage =
        static_cast<DWORD>(RowBytes(static_cast<LONG>(width), header->biBitCount) * height);
}

HGLOBAL BitmapToDib(HBITMAP bitmap, HPALETTE palette) {
    BITMAP bm{};
    if (!bitmap || !GetObject(bitmap, sizeof(bm), &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return nullptr;
    BITMAPINFOHEADER bih;
    // Planes times bits gives the true depth, so 4 planes of 1 bit count as 4. The result is
    // stored uncompressed and bottom-up, and the caller owns the block.
    InitBitmapInfoHeader(&bih, static_cast<DWORD>(bm.bmWidth), static_cast<DWORD>(bm.bmHeight),
                         bm.bmPlanes * bm.bmBitsPixel);
    const size_t table = DibPaletteSize(&bih);
    HGLOBAL h = GlobalAlloc(GPTR, 40 + table + bih.biSizeImage);
    if (!h) return nullptr;
    auto* p = static_cast<BYTE*>(GlobalLock(h));
    if (!p) {
        GlobalFree(h);
        return nullptr;
    }
    std::memcpy(p, &bih, 40);
    HDC screen = GdiDesktopDC();
    HPALETTE old = palette ? SelectPalette(screen, palette, FALSE) : nullptr;
    if (palette) RealizePalette(screen);
    // GetDIBits fills in the colour table behind the header as well as the rows, which is why room
    // for both was set aside.
    const int lines = GetDIBits(screen, bitmap, 0, static_cast<UINT>(bm.bmHeight), p + 40 + table,
                                reinterpret_cast<BITMAPINFO*>(p), DIB_RGB_COLORS);
    if (palette) SelectPalette(screen, old, FALSE);
    GlobalUnlock(h);
    if (lines == 0) {
        GlobalFree(h);
        return nullptr;
    }
    return h;
}

HGLOBAL LoadBitmapResourceGlobal(UINT id) {
    CDib dib;
    if (!dib.LoadResource(id)) return nullptr;
    const size_t table = 4 * static_cast<size_t>(dib.GetColorCount());
    const size_t size = 40 + table + dib.GetImageSize();
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (!h) return nullptr;
    auto* p = static_cast<BYTE*>(GlobalLock(h));
    if (!p) {
        GlobalFree(h);
        return nullptr;
    }
    // One copy takes header and table together, which holds because LoadResource builds them as
    // one block.
    std::memcpy(p, dib.GetHeader(), 40 + table);
    std::memcpy(p + 40 + table, dib.GetBits(), dib.GetImageSize());
    GlobalUnlock(h);
    return h;
}

// ---- packed pictures in global memory ---------------------------------------

DWORD PictureColorCount(const BITMAPINFOHEADER& bih) {
    // Bit-field masks are not counted here, unlike in DibNumColors; DibFrontBytes adds their 12
    // bytes itself.
    if (bih.biClrUsed != 0) return bih.biClrUsed;
    return DefaultColorCount(bih.biBitCount);
}

size_t DibFrontBytes(const BITMAPINFOHEADER& bih) {
    size_t front = 40 + 4 * static_cast<size_t>(PictureColorCount(bih));
    if (bih.biCompression == BI_BITFIELDS && (bih.biBitCount == 16 || bih.biBitCount == 32))
        front += 12;
    return front;
}

bool DibBlockHolds(const BITMAPINFOHEADER& bih, size_t size) {
    switch (bih.biBitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        return false;
    }
    if (bih.biClrUsed > 256) return false;
    if (!PictureSizeSane(bih.biWidth, bih.biHeight, bih.biBitCount) || bih.biWidth <= 0)
        return false;
    // The height is widened to 64 bits before its sign is dropped, because the smallest 32-bit
    // value has no positive counterpart.
    const uint64_t need = DibFrontBytes(bih) +
                          PictureRowBytes(bih.biWidth, bih.biBitCount) *
                              static_cast<uint64_t>(std::abs(static_cast<int64_t>(bih.biHeight)));
    return need <= size;
}

DWORD DibGetRowPixel(const BYTE* row, int x, int bits) {
    switch (bits) {
    case 1:
        return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4:
        // Two pixels share a byte, and the left one, with even x, is in the upper half.
        return (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4;
    case 8:
        return row[x];
    case 16:
        return static_cast<DWORD>(row[2 * x] | (row[2 * x + 1] << 8));
    case 24:
        // The value is raw and depends on the depth: an index up to 8 bits, packed bytes above.
        // Bytes 0x10, 0x20, 0x30 give 0x302010. Neither this function nor its writing partner
        // checks x, so the caller keeps it inside the row.
        return static_cast<DWORD>(row[3 * x] | (row[3 * x + 1] << 8) | (row[3 * x + 2] << 16));
    default: {
        DWORD v;
        std::memcpy(&v, row + 4 * x, 4);
        return v;
    }
    }
}

void DibPutRowPixel(BYTE* row, int x, int bits, DWORD v) {
    switch (bits) {
    case 1: {
        const BYTE m = static_cast<BYTE>(0x80 >> (x & 7));
        // Only the pixel's own bit changes, so neighbours in the same byte survive; any value
        // other than 0 sets it.
        row[x >> 3] = static_cast<BYTE>(v ? row[x >> 3] | m : row[x >> 3] & ~m);
        break;
    }
    case 4:
        if (x & 1)
            row[x >> 1] = static_cast<BYTE>((row[x >> 1] & 0xF0) | (v & 0x0F));
        else
            row[x >> 1] = static_cast<BYTE>((row[x >> 1] & 0x0F) | ((v & 0x0F) << 4));
        break;
    case 8:
        row[x] = static_cast<BYTE>(v);
        break;
    case 16:
        row[2 * x] = static_cast<BYTE>(v);
        row[2 * x + 1] = static_cast<BYTE>(v >> 8);
        break;
    case 24:
        row[3 * x] = static_cast<BYTE>(v);
        row[3 * x + 1] = static_cast<BYTE>(v >> 8);
        row[3 * x + 2] = static_cast<BYTE>(v >> 16);
        break;
    default:
        std::memcpy(row + 4 * x, &v, 4);
        break;
    }
}

// On success the block comes back zeroed and still locked, so the caller has to unlock it as well
// as free it. On failure nothing remains allocated.
HGLOBAL NewLockedGlobal(size_t bytes, BYTE** p) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    if (!h) return nullptr;
    *p = static_cast<BYTE*>(GlobalLock(h));
    if (!*p) {
        GlobalFree(h);
        return nullptr;
    }
    return h;
}

DibBlockView::DibBlockView(HGLOBAL handle) : h(handle) {
    if (!h) return;
    p = static_cast<const BYTE*>(GlobalLock(h));
    if (!p) return;
    size = GlobalSize(h);
    // The header is copied out only when the block is large enough for one. The lock lasts as long
    // as the view, so pointers taken from it must not be used after the view is gone.
    if (size >= 40) std::memcpy(&bih, p, 40);
}

DibBlockView::~DibBlockView() {
    if (p) GlobalUnlock(h);
}

void MirrorDIBBits(const BITMAPINFOHEADER* header, void* bitsPtr, BOOL vertical, BOOL horizontal) {
    if (!header || !bitsPtr || header->biWidth <= 0 || header->biHeight == 0) return;
    const int bits = header->biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return;
    auto* rows = static_cast<BYTE*>(bitsPtr);
    const int width = header->biWidth;
    const int height = std::abs(header->biHeight);
    // The rows are changed in place, and the stride must be the usual one padded to 4 bytes. With
    // both directions asked for, the result is a half turn.
    const size_t stride = static_cast<size_t>(DibRowBytes(width, static_cast<WORD>(bits)));
    if (vertical) {
        std::vector<BYTE> tmp(stride);
        for (int i = 0; i < height / 2; ++i) {
            BYTE* a = rows + i * stride;
            BYTE* b = rows + (height - 1 - i) * stride;
            std::memcpy(tmp.data(), a, stride);
            std::memcpy(a, b, stride);
            std::memcpy(b, tmp.data(), stride);
        }
    }
    if (horizontal) {
        for (int y = 0; y < height; ++y) {
            BYTE* row = rows + y * stride;
            // Pixels are exchanged in pairs from the outside in: with width 5, 0 swaps with 4 and
            // 1 with 3, and pixel 2 stays. Going pixel by pixel also works at 1 and 4 bits, where
            // reversing bytes would leave the order inside each byte wrong.
            for (int x = 0; x < width / 2; ++x) {
                const DWORD a = DibGetRowPixel(row, x, bits);
                const DWORD b = DibGetRowPixel(row, width - 1 - x, bits);
                DibPutRowPixel(row, x, bits, b);
                DibPutRowPixel(row, width - 1 - x, bits, a);
            }
        }
    }
}

void MirrorDIB(HGLOBAL* dib, BOOL vertical) {
    if (!dib || !*dib) return;
    HGLOBAL result = nullptr;
    {
        // The inner block ends the view, and with it the lock, before the old handle is freed
        // further down.
        DibBlockView src(*dib);
        if (!src.Valid()) return;
        const int bits = src.bih.biBitCount;
        const int width = src.bih.biWidth;
        const int height = std::abs(src.bih.biHeight);
        const size_t stride = static_cast<size_t>(DibRowBytes(width, static_cast<WORD>(bits)));
        // The masks of a bit-field picture travel with it, or its rows could
        // not be read any more.
        const size_t front = DibFrontBytes(src.bih);
        BYTE* out = nullptr;
        result = NewLockedGlobal(front + stride * height, &out);
        // Until a complete result exists the caller's handle is left alone, so a picture that
        // cannot be mirrored stays as it was.
        if (!result) return;
        std::memcpy(out, src.p, front);
        auto* bih = reinterpret_cast<BITMAPINFOHEADER*>(out);
        bih->biPlanes = 1;
        const DWORD colours = PictureColorCount(src.bih);
        for (DWORD i = 0; i < colours; ++i)
            out[40 + 4 * i + 3] = 0;
        const BYTE* rows = src.Rows();
        BYTE* dst = out + front;
        for (int y = 0; y < height; ++y) {
            // A call mirrors in one direction only: either whole rows are taken from the other
            // end, or each row is reversed in its place.
            const BYTE* s = rows + (vertical ? height - 1 - y : y) * stride;
            BYTE* d = dst + y * stride;
            if (vertical) {
                std::memcpy(d, s, stride);
            } else if (bits >= 8) {
                const int bpp = bits / 8;
                for (int x = 0; x < width; ++x)
                    std::memcpy(d + x * bpp, s + (width - 1 - x) * bpp, bpp);
            } else {
                for (int x = 0; x < width; ++x)
                    DibPutRowPixel(d, x, bits, DibGetRowPixel(s, width - 1 - x, bits));
            }
        }
        GlobalUnlock(result);
    }
    // The old block is freed and the caller's handle replaced, so other copies of the old handle
    // are no longer valid.
    GlobalFree(*dib);
    *dib = result;
}
