#pragma once
// CDib: one device-independent bitmap in memory (header, colour table, rows)
// with a note of who owns each part; the pixel store under picture bitmaps,
// frames, bar backgrounds and thumbnails. Its archive record is a complete
// bitmap-file image.
#include <memory>

#include "platform/archive/Archive.h"
#include "platform/archive/Object.h"
#include "platform/core/BitmapTypes.h"
#include "platform/core/Geometry.h"
#include "platform/core/GlobalMemory.h"
#include "platform/gdi/DC.h"

class CFile;

// The limits that keep a hostile header from asking for absurd blocks
// (kMaxPictureSide, kMaxPictureBytes, PictureSizeSane) live with the bitmap
// types, so that pictures made below the model (scans) obey them too. A side
// of 65535 covers every format we read; the byte limit is far above any label
// picture the program prints.

// Colour-table entries of a packed picture as the picture in memory lays it
// out: colours used when non-zero, else 2, 16 or 256 for 1, 4 or 8 bits.
// Bit-field masks are not counted here.
DWORD PictureColorCount(const BITMAPINFOHEADER& bih);
// Bytes in front of the rows of a packed DIB: header, colour table and the
// three masks of a 16- or 32-bit BI_BITFIELDS picture.
size_t DibFrontBytes(const BITMAPINFOHEADER& bih);
// True when the block of size bytes really holds the picture its header
// describes (sane size, known depth, every row inside the block).
bool DibBlockHolds(const BITMAPINFOHEADER& bih, size_t size);

// Reads and writes one pixel of a row whatever its depth (1 to 32 bits).
DWORD DibGetRowPixel(const BYTE* row, int x, int bits);
void DibPutRowPixel(BYTE* row, int x, int bits, DWORD v);

// A movable zero-filled global block, locked into *p; null when out of memory.
HGLOBAL NewLockedGlobal(size_t bytes, BYTE** p);

// A locked view of a caller's packed picture, checked against its block.
struct DibBlockView {
    HGLOBAL h;
    const BYTE* p = nullptr;
    BITMAPINFOHEADER bih{};
    size_t size = 0;
    explicit DibBlockView(HGLOBAL handle);
    ~DibBlockView();
    DibBlockView(const DibBlockView&) = delete;
    DibBlockView& operator=(const DibBlockView&) = delete;
    bool Valid() const { return p && size >= 40 && DibBlockHolds(bih, size); }
    const BYTE* Rows() const { return p + DibFrontBytes(bih); }
};

// Replaces *dib with a new block holding the mirrored picture and frees the old
// one; the handle is left alone when the mirror cannot be made.
void MirrorDIB(HGLOBAL* dib, BOOL vertical);
// In place, on a header and its separate rows (a DIB section).
void MirrorDIBBits(const BITMAPINFOHEADER* header, void* bits, BOOL vertical, BOOL horizontal);

// Pixel addressing in a bottom-up DIB of 1, 4, 8, 16, 24 or 32 bits.
struct CDibRowLayout {
    int width = 0;
    int height = 0;
    int bitCount = 0;
    int pixelsPerByte = 1;
    int stride = 0;

    void Init(int w, int h, int bits);
    int GetStride() const { return stride; }
    DWORD GetImageSize() const { return static_cast<DWORD>(stride) * static_cast<DWORD>(height); }
    // y counts from the top of the picture when bottomUp is set.
    BYTE* GetPixelPtr(BYTE* bits, int x, int y, bool bottomUp) const;
    const BYTE* GetPixelPtr(const BYTE* bits, int x, int y, bool bottomUp) const {
        return GetPixelPtr(const_cast<BYTE*>(bits), x, y, bottomUp);
    }
};

class CDib : public CObject {
    DECLARE_SERIAL(CDib)
public:
    enum Ownership { notOwned = 0, ownedHeap = 1, ownedGlobal = 2 };

    CDib();
    ~CDib() override;
    CDib(const CDib&) = delete;
    CDib& operator=(const CDib&) = delete;

    void Free();
    // Exchanges everything, ownership included.
    void Swap(CDib& other) noexcept;
    // As Free, but a global header block is left to its owner.
    void Reset();

    CSize GetSize() const;
    int GetColorCount() const { return m_nColorCount; }
    RGBQUAD* GetColorTable() const { return m_nColorCount ? m_pColorTable : nullptr; }
    BITMAPINFOHEADER* GetHeader() const { return m_pHeader; }
    BITMAPINFO* GetInfo() const { return reinterpret_cast<BITMAPINFO*>(m_pHeader); }
    BYTE* GetBits() const { return m_pBits; }
    DWORD GetImageSize() const { return m_dwImageSize; }
    HBITMAP GetSection() const { return m_hSection; }

    // Takes a packed DIB (header, table and rows in one block). With
    // takeOwnership and a global handle, header must be that block's locked
    // address; with takeOwnership and no handle it must come from new BYTE[].
    BOOL Attach(BITMAPINFOHEADER* header, BOOL takeOwnership, HGLOBAL global);
    BOOL Create(int width, int height, int bitCount);
    BOOL CreateEmpty(CSize size, int bitCount);
    HBITMAP CreateSection(CDC* dc);
    // A fixed zero-filled global block holding the packed DIB; the CDib is
    // emptied on success and untouched on failure.
    HGLOBAL CreatePackedDib();
    HPALETTE CreatePalette() const;

    BOOL LoadFile(const std::string& path);
    BOOL Read(CFile& file);
    void Serialize(CArchive& ar) override;
    BOOL LoadResource(UINT bitmapId);

    void Draw(CDC* dc, int x, int y, int width, int height);
    int StretchDraw(CDC* dc, int xSrc, int ySrc, int wSrc, int hSrc, int xDest, int yDest,
                    int wDest, int hDest, DWORD rop);
    int SetBitsToDevice(CDC* dc, int xSrc, int ySrc, int width, int height, int xDest, int yDest);

    BOOL ConvertTo24(CDib& target) const;
    // A new 24-bit bitmap of the rectangle (clipped to the picture); null for
    // sources below 8 bits, an empty rectangle or when memory runs out.
    std::unique_ptr<CDib> CopySubImage(int left, int top, int right, int bottom) const;

    // Blue, green, red of pixel (x, y), y from the top; black for depths
    // that cannot be read and palette indices beyond the table clamped.
    void ReadPixel(int x, int y, BYTE bgr[3]) const;

private:
    int CalcColorCount() const;
    DWORD CalcImageSize() const;
    void TakeHeader();
    // Reads a bitmap-file image after its 14-byte file header; on failure the
    // CDib is empty and the string id of the reason is returned (0: read).
    UINT ReadBody(const BITMAPFILEHEADER& bfh, CFile* file, CArchive* ar, ULONGLONG available);

    RGBQUAD* m_pColorTable = nullptr;
    HBITMAP m_hSection = nullptr;
    BYTE* m_pBits = nullptr;
    BITMAPINFOHEADER* m_pHeader = nullptr;
    HGLOBAL m_hGlobal = nullptr;
    DWORD m_dwImageSize = 0;
    int m_headerOwnership = notOwned;
    int m_bitsOwnership = notOwned;
    int m_nColorCount = 0;
};

// Free functions on packed DIBs (a BITMAPINFOHEADER, or a 12-byte
// BITMAPCOREHEADER with RGBTRIPLE entries, followed by table and rows).
WORD DibNumColors(const void* header);
WORD DibPaletteSize(const void* header);
BYTE* FindDibBits(void* header);
HPALETTE CreateDibPalette(HGLOBAL dib);
HBITMAP DibToBitmap(HGLOBAL dib, HPALETTE palette, HDC dc);
void InitBitmapInfoHeader(BITMAPINFOHEADER* header, DWORD width, DWORD height, int depth);
HGLOBAL BitmapToDib(HBITMAP bitmap, HPALETTE palette);
// The bitmap resource's header, table and rows in a movable global block.
HGLOBAL LoadBitmapResourceGlobal(UINT id);
