#include "images/Bmp.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Every field of the file is checked before a block is sized from it.
bool HeaderAcceptable(const BITMAPINFOHEADER& bih, bool core) {
    switch (bih.biBitCount) {
    case 1:
    case 4:
    case 8:
    case 24:
        break;
    case 16:
    case 32:
        if (core) return false;
        break;
    default:
        return false;
    }
    if (bih.biWidth <= 0 || bih.biHeight == 0) return false;
    if (!PictureSizeSane(bih.biWidth, bih.biHeight, bih.biBitCount)) return false;
    switch (bih.biCompression) {
    case BI_RGB:
        break;
    case BI_RLE8:
        // Run-length pictures are always bottom-up.
        if (bih.biBitCount != 8 || bih.biHeight < 0) return false;
        break;
    case BI_BITFIELDS:
        if (bih.biBitCount != 16 && bih.biBitCount != 32) return false;
        break;
    default:
        return false;
    }
    if (bih.biClrUsed > 256) return false;
    if (bih.biBitCount <= 8 && bih.biClrUsed > (1u << bih.biBitCount)) return false;
    return true;
}

// Run-length data is the one body whose picture is not bounded by the file:
// a hundred bytes can claim a picture of a gigabyte. A picture is believed
// up to what the thumbnail guard lets through (4,320,000 pixels, more than a
// label at full resolution ever shows), or beyond it while the data could
// really fill it: a two-byte run gives at most 255 pixels, so a denser claim
// can only be padding, and padding of that size is no picture.
bool RleExpansionPlausible(uint64_t pixels, uint64_t dataBytes) {
    constexpr uint64_t kAlwaysAllowed = 4320000;
    constexpr uint64_t kPixelsPerByte = 128;
    return pixels <= kAlwaysAllowed || pixels / kPixelsPerByte <= dataBytes;
}

// A top-down file becomes the bottom-up picture every other part expects.
void FlipRows(BYTE* rows, uint64_t stride, uint64_t height) {
    std::vector<BYTE> tmp(stride);
    for (uint64_t i = 0; i < height / 2; ++i) {
        BYTE* a = rows + i * stride;
        BYTE* b = rows + (height - 1 - i) * stride;
        std::memcpy(tmp.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, tmp.data(), stride);
    }
}

struct LockedBlock {
    HGLOBAL h = nullptr;
    BYTE* p = nullptr;
    explicit LockedBlock(uint64_t bytes) {
        if (bytes == 0 || bytes > kMaxPictureBytes + 4096) return;
        h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<size_t>(bytes));
        if (h) p = static_cast<BYTE*>(GlobalLock(h));
        if (h && !p) {
            GlobalFree(h);
            h = nullptr;
        }
    }
    ~LockedBlock() {
        if (p) GlobalUnlock(h);
        if (h) GlobalFree(h);
    }
    HGLOBAL Release() {
        GlobalUnlock(h);
        p = nullptr;
        HGLOBAL out = h;
        h = nullptr;
        return out;
    }
};

} // namespace

DWORD CBmp::ColorCountOf(int bitCount) {
    return DefaultColorCount(bitCount);
}

BOOL CBmp::CheckSignature(CFile& file) {
    BYTE head[14];
    if (!SeekTo(file, 0) || !ReadExact(file, head, sizeof(head))) return FALSE;
    return head[0] == 'B' && head[1] == 'M';
}

bool CBmp::ReadFileHeader(BITMAPFILEHEADER& bfh) {
    return SeekTo(*m_file, 0) && ReadExact(*m_file, &bfh, sizeof(bfh));
}

CBmp::HeaderKind CBmp::ReadHeaderKind() {
    DWORD size = 0;
    if (!SeekTo(*m_file, 14) || !ReadExact(*m_file, &size, 4)) return HeaderKind::None;
    if (size == 12) return HeaderKind::Core;
    if (size == 40) return HeaderKind::Info;
    return HeaderKind::None;
}

bool CBmp::ReadInfoHeader(HeaderKind kind, BITMAPINFOHEADER& bih) {
    bih = {};
    if (kind == HeaderKind::Core) {
        WORD v[4];
        if (!SeekTo(*m_file, 18) || !ReadExact(*m_file, v, sizeof(v))) return false;
        bih.biSize = 40;
        bih.biWidth = v[0];
        bih.biHeight = v[1];
        bih.biPlanes = 1;
        bih.biBitCount = v[3];
        bih.biCompression = BI_RGB;
        bih.biXPelsPerMeter = 96;
        bih.biYPelsPerMeter = 96;
        bih.biClrUsed = ColorCountOf(v[3]);
        return HeaderAcceptable(bih, true);
    }
    if (kind != HeaderKind::Info) return false;
    if (!SeekTo(*m_file, 18) || !ReadExact(*m_file, reinterpret_cast<BYTE*>(&bih) + 4, 36))
        return false;
    bih.biSize = 40;
    return HeaderAcceptable(bih, false);
}

BOOL CBmp::Read(int reserved, RECT* rect) {
    if (!m_file || !CheckFileSignature()) return FALSE;
    HeaderKind kind = ReadHeaderKind();
    BITMAPINFOHEADER bih;
    if (!ReadInfoHeader(kind, bih)) return FALSE;
    m_width = bih.biWidth;
    m_height = bih.biHeight;
    if (!IsSizeAllowed()) return FALSE;
    return ReadBody(reserved, rect);
}

BOOL CBmp::ReadBody(int, RECT*) {
    if (!m_file || !CheckFileSignature()) return FALSE;
    HeaderKind kind = ReadHeaderKind();
    BITMAPINFOHEADER bih;
    if (!ReadInfoHeader(kind, bih)) return FALSE;
    HGLOBAL dib = nullptr;
    if (kind == HeaderKind::Core)
        dib = ReadCore(bih);
    else if (bih.biCompression == BI_RLE8)
        dib = ReadRle8(bih);
    else
        dib = ReadUncompressed(bih, bih.biCompression == BI_BITFIELDS);
    if (!dib) return FALSE;
    InstallDib(dib);
    return TRUE;
}

HGLOBAL CBmp::ReadUncompressed(const BITMAPINFOHEADER& fileHeader, bool bitfields) {
    BITMAPFILEHEADER bfh;
    if (!ReadFileHeader(bfh)) return nullptr;
    const uint64_t fileLength = FileLength(*m_file);
    const DWORD n = bitfields ? 3 : PictureColorCount(fileHeader);
    const uint64_t stride = PictureRowBytes(fileHeader.biWidth, fileHeader.biBitCount);
    const uint64_t rows = static_cast<uint64_t>(std::llabs(fileHeader.biHeight));
    const uint64_t imageBytes = stride * rows;
    const uint64_t front = 40 + 4ull * n;
    // The table and every row must really be in the file; the last row may
    // lack its padding, as writers that stop at the last pixel leave it.
    if (14 + front > fileLength) return nullptr;
    const uint64_t lastRowPad =
        rows ? stride -
                   (static_cast<uint64_t>(std::llabs(fileHeader.biWidth)) * fileHeader.biBitCount +
                    7) /
                       8
             : 0;
    if (bfh.bfOffBits > fileLength || fileLength - bfh.bfOffBits < imageBytes - lastRowPad)
        return nullptr;
    const uint64_t present = std::min(imageBytes, fileLength - bfh.bfOffBits);

    LockedBlock block(front + imageBytes);
    if (!block.p) return nullptr;
    if (!SeekTo(*m_file, 14) || !ReadExact(*m_file, block.p, front)) return nullptr;
    BYTE* bits = block.p + front;
    if (!SeekTo(*m_file, bfh.bfOffBits) || !ReadExact(*m_file, bits, present)) return nullptr;

    auto* bih = reinterpret_cast<BITMAPINFOHEADER*>(block.p);
    bih->biSize = 40;
    if (bitfields) bih->biClrUsed = 0;
    if (bih->biHeight < 0) {
        FlipRows(bits, stride, rows);
        bih->biHeight = -bih->biHeight;
    }
    // A stored image size smaller than the rows would make later readers
    // under-read; a larger one would make them read past the block.
    if (bih->biSizeImage != 0) bih->biSizeImage = static_cast<DWORD>(imageBytes);
    return block.Release();
}

HGLOBAL CBmp::ReadRle8(const BITMAPINFOHEADER& fileHeader) {
    BITMAPFILEHEADER bfh;
    if (!ReadFileHeader(bfh)) return nullptr;
    const uint64_t fileLength = FileLength(*m_file);
    const DWORD n = fileHeader.biClrUsed ? fileHeader.biClrUsed : 256;
    const uint64_t tableEnd = 54 + 4ull * n;
    if (tableEnd > fileLength) return nullptr;
    // The data normally follows the table; a file that says its data starts
    // later is believed as long as that place is inside the file.
    uint64_t dataStart = tableEnd;
    if (bfh.bfOffBits > tableEnd && bfh.bfOffBits < fileLength) dataStart = bfh.bfOffBits;
    const uint64_t dataBytes = fileLength - dataStart;
    if (dataBytes > kMaxPictureBytes) return nullptr;

    const uint64_t R = (static_cast<uint64_t>(fileHeader.biWidth) + 3) / 4 * 4;
    const uint64_t height = static_cast<uint64_t>(fileHeader.biHeight);
    const uint64_t imageBytes = R * height;
    if (!RleExpansionPlausible(imageBytes, dataBytes)) return nullptr;
    LockedBlock block(40 + 4ull * n + imageBytes);
    if (!block.p) return nullptr;
    auto* bih = reinterpret_cast<BITMAPINFOHEADER*>(block.p);
    *bih = fileHeader;
    bih->biCompression = BI_RGB;
    bih->biSizeImage = 0;
    bih->biClrUsed = n;
    if (!SeekTo(*m_file, 54) || !ReadExact(*m_file, block.p + 40, 4ull * n)) return nullptr;
    for (DWORD i = 0; i < n; ++i)
        block.p[40 + 4 * i + 3] = 0;

    std::vector<BYTE> data(static_cast<size_t>(dataBytes));
    if (!SeekTo(*m_file, dataStart) || !ReadExact(*m_file, data.data(), data.size()))
        return nullptr;

    BYTE* out = block.p + 40 + 4ull * n;
    uint64_t pos = 0, column = 0, row = 0;
    size_t in = 0;
    const size_t end = data.size();
    auto put = [&](BYTE v) {
        if (pos < imageBytes) out[pos] = v;
        ++pos;
        ++column;
    };
    while (in + 1 < end && row < height) {
        BYTE c = data[in], d = data[in + 1];
        in += 2;
        if (c > 0) {
            for (unsigned k = 0; k < c && pos < imageBytes; ++k)
                put(d);
            continue;
        }
        if (d == 0 || d == 1) {
            while (column < R && pos < imageBytes)
                put(0);
            ++row;
            column = 0;
            if (d == 1) break;
        } else if (d == 2) {
            if (in + 1 >= end) break;
            BYTE dx = data[in], dy = data[in + 1];
            in += 2;
            pos += static_cast<uint64_t>(dy) * R + dx;
            column += dx;
        } else {
            const size_t k = d;
            for (size_t i = 0; i < k && in + i < end; ++i)
                put(data[in + i]);
            in += k + (k & 1);
        }
    }
    return block.Release();
}

HGLOBAL CBmp::ReadCore(const BITMAPINFOHEADER& fileHeader) {
    BITMAPFILEHEADER bfh;
    if (!ReadFileHeader(bfh)) return nullptr;
    const uint64_t fileLength = FileLength(*m_file);
    const DWORD n = ColorCountOf(fileHeader.biBitCount);
    const uint64_t stride = PictureRowBytes(fileHeader.biWidth, fileHeader.biBitCount);
    const uint64_t imageBytes = stride * static_cast<uint64_t>(fileHeader.biHeight);
    const uint64_t tableEnd = 26 + 3ull * n;
    // The rows usually follow the table; the file header's offset is taken
    // when it points further into the file.
    uint64_t rowsAt = tableEnd;
    if (bfh.bfOffBits > tableEnd && bfh.bfOffBits <= fileLength) rowsAt = bfh.bfOffBits;
    if (rowsAt > fileLength || fileLength - rowsAt < imageBytes) return nullptr;

    LockedBlock block(40 + 4ull * n + imageBytes);
    if (!block.p) return nullptr;
    std::memcpy(block.p, &fileHeader, 40);
    if (n > 0) {
        std::vector<BYTE> triples(3ull * n);
        if (!SeekTo(*m_file, 26) || !ReadExact(*m_file, triples.data(), triples.size()))
            return nullptr;
        for (DWORD i = 0; i < n; ++i) {
            BYTE* q = block.p + 40 + 4 * i;
            q[0] = triples[3 * i];
            q[1] = triples[3 * i + 1];
            q[2] = triples[3 * i + 2];
            q[3] = 0;
        }
    }
    if (!SeekTo(*m_file, rowsAt) || !ReadExact(*m_file, block.p + 40 + 4ull * n, imageBytes))
        return nullptr;
    return block.Release();
}
