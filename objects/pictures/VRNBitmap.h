#pragma once
// CVRNBitmap: the picture of picture objects, background pictures and the QR
// symbol cache, with an optional per-pixel mask, an opacity for pixel writes,
// a mapping from label coordinates to pixels and transformed copies. Pictures
// it makes are 24 bits; a picture read from a record keeps the depth it was
// stored with until a pixel is written, so that it goes back out unchanged and
// a small 1-bit record does not swell to three bytes a pixel on opening.
#include <memory>

#include "objects/pictures/Dib.h"

class CRgn;

class CVRNBitmap : public CObject {
    DECLARE_SERIAL(CVRNBitmap)
public:
    CVRNBitmap();
    ~CVRNBitmap() override;
    CVRNBitmap(const CVRNBitmap&) = delete;
    CVRNBitmap& operator=(const CVRNBitmap&) = delete;

    void Serialize(CArchive& ar) override;

    void Clear();
    BOOL Create(CSize size);
    CSize GetSize() const { return CSize(m_nWidth, m_nHeight); }
    CDib* GetDib() { return m_nWidth && m_nHeight ? &m_dib : nullptr; }
    const CDib* GetDib() const { return m_nWidth && m_nHeight ? &m_dib : nullptr; }
    DWORD GetPixelCount() const { return m_dwPixelCount; }

    // Widens a picture read at another depth to 24 bits in place; FALSE when
    // there is no picture or the 24-bit form would exceed the picture limits.
    BOOL Ensure24();
    BOOL Is24() const;

    BOOL Copy(const CVRNBitmap* other, BOOL withMask);
    BOOL CopyFromDib(const CDib* dib);
    // As CopyFromDib, but a 24-bit bottom-up picture is taken over (dib is
    // left empty) instead of copied.
    BOOL TakeDib(CDib& dib);
    // Takes over a picture of any depth as it is (dib is left empty): for
    // pictures that are only drawn and read, where 1 bit a pixel is 24 times
    // smaller. A pixel write widens it to 24 bits first.
    BOOL KeepDib(CDib& dib);

    // Colours are red, green, blue (and a fourth byte 0 on output); y counts
    // from the top.
    BOOL GetPixel(BYTE* out, int x, int y, BOOL honourMask) const;
    BOOL SetPixel(const BYTE* colour, int x, int y);
    BOOL PutPixel(const BYTE* colour, int x, int y);
    void FillRect(const BYTE* colour, int x, int y, int width, int height, const CRgn* region);

    void SetOpacity(int percent) { m_nOpacity = percent; }
    int GetOpacity() const { return m_nOpacity; }

    void ResetMask();
    void AllocMask();
    void CopyMask(const CVRNBitmap* other);
    BYTE* GetMask() { return m_pMask.get(); }
    const BYTE* GetMask() const { return m_pMask.get(); }
    int GetMaskSize() const { return m_nMaskSize; }
    const RECT& GetMaskRect() const { return m_rcMask; }

    void SetMapping(double scaleX, double scaleY, int originX, int originY);
    POINT* MapPoint(POINT* out, POINT target) const;

    // New bitmaps owned by the caller; null when they cannot be sized.
    std::unique_ptr<CVRNBitmap> CreateRotated(const RECT& target, int angle, const BYTE* background,
                                              BOOL pixelUnits) const;
    std::unique_ptr<CVRNBitmap> CreateQuarterTurn(const RECT& target, int angle) const;
    // Draws the picture into the quadrilateral whose corners are the images
    // of its top-left, top-right, bottom-right and bottom-left corners
    // (target coordinates); sets this bitmap's mapping on the way.
    std::unique_ptr<CVRNBitmap> CreateMapped(const RECT& target, const POINT* corners);
    // The same into an existing bitmap, whose rows are kept when it already
    // has the size; FALSE when it cannot be made (or is this bitmap).
    BOOL QuarterTurnInto(CVRNBitmap& out, const RECT& target, int angle) const;
    BOOL MappedInto(CVRNBitmap& out, const RECT& target, const POINT* corners);

    static void BlendPixel(BYTE* destBgr, const BYTE* rgb, int opacity);

private:
    // Create, leaving the rows of a same-size block as they are unless clear.
    BOOL Make(CSize size, bool clear);
    BYTE* PixelAt(int x, int y) const;
    // The record's own prefix is written back as read until the picture changes.
    void ForgetStatedPrefix() { m_keepStated = false; }

    bool m_keepStated = false;
    DWORD m_statedCount = 0;
    int32_t m_statedWidth = 0;
    int32_t m_statedHeight = 0;

    int m_nOpacity = 100;
    CDib m_dib;
    DWORD m_dwPixelCount = 0;
    LONG m_nWidth = 0;
    LONG m_nHeight = 0;
    std::unique_ptr<BYTE[]> m_pMask;
    int m_nMaskSize = 0;
    RECT m_rcMask{0, 0, 0, 0};
    int m_mapOriginX = 0;
    int m_mapOriginY = 0;
    double m_mapScaleX = 1.0;
    double m_mapScaleY = 1.0;
};
