#include "objects/pictures/VRNBitmap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "objects/drawing/DrawUtil.h"
#include "objects/shapes/RectRotor.h"
#include "platform/core/MulDiv.h"
#include "platform/core/Pi.h"
#include "platform/gdi/ScreenDC.h"

IMPLEMENT_SERIAL(CVRNBitmap, CObject, 0)

CVRNBitmap::CVRNBitmap() = default;

CVRNBitmap::~CVRNBitmap() {
    Clear();
    m_dib.Free();
}

void CVRNBitmap::Clear() {
    ForgetStatedPrefix();
    ResetMask();
    m_dib.Free();
    m_nWidth = m_nHeight = 0;
    m_dwPixelCount = 0;
    m_rcMask = RECT{0, 0, 0, 0};
}

BOOL CVRNBitmap::Create(CSize size) {
    return Make(size, true);
}

BOOL CVRNBitmap::Make(CSize size, bool clear) {
    ForgetStatedPrefix();
    const bool sameSize = size.cx == m_nWidth && size.cy == m_nHeight;
    m_nWidth = m_nHeight = 0;
    m_dwPixelCount = 0;
    // A mask sized for another picture would be read past its end.
    if (!sameSize) ResetMask();
    if (size.cx <= 0 || size.cy <= 0) {
        m_dib.Free();
        return FALSE;
    }
    const BITMAPINFOHEADER* h = m_dib.GetHeader();
    if (sameSize && h && m_dib.GetBits() && h->biBitCount == 24 && h->biCompression == BI_RGB &&
        h->biWidth == size.cx && h->biHeight == size.cy &&
        m_dib.GetImageSize() >= static_cast<DWORD>(DibRowBytes(size.cx, 24)) * size.cy) {
        // A picture made again at its size keeps its rows: large blocks
        // are costly to map afresh. A caller that writes every pixel has
        // them left as they are (the row padding is never written and stays
        // zero).
        if (clear) {
            std::memset(m_dib.GetBits(), 0, m_dib.GetImageSize());
        } else if (const size_t stride = DibRowBytes(size.cx, 24), used = 3 * size_t(size.cx);
                   stride > used) {
            for (LONG y = 0; y < size.cy; ++y)
                std::memset(m_dib.GetBits() + y * stride + used, 0, stride - used);
        }
    } else {
        m_dib.Free();
    }
    if (!m_dib.GetBits() && !m_dib.CreateEmpty(size, 24)) {
        m_dib.Free();
        return FALSE;
    }
    m_nWidth = size.cx;
    m_nHeight = size.cy;
    m_dwPixelCount = static_cast<DWORD>(size.cx) * static_cast<DWORD>(size.cy);
    if (!m_pMask) m_rcMask = RECT{0, 0, m_nWidth, m_nHeight};
    return TRUE;
}

void CVRNBitmap::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        if (m_keepStated)
            ar << m_statedCount << m_statedWidth << m_statedHeight;
        else
            ar << m_dwPixelCount << static_cast<int32_t>(m_nWidth)
               << static_cast<int32_t>(m_nHeight);
        m_dib.Serialize(ar);
        return;
    }
    DWORD count = 0;
    int32_t width = 0, height = 0;
    ar >> count >> width >> height;
    Clear();
    m_dib.Serialize(ar);
    // The pixels are kept at the depth they were stored with and the prefix
    // as it was written, so the record goes out again byte for byte. What can
    // be drawn and read is what the bitmap really holds, whatever the prefix
    // claims.
    const CSize dibSize = m_dib.GetSize();
    if (m_dib.GetHeader() && m_dib.GetBits() && dibSize.cx > 0 && dibSize.cy > 0) {
        m_nWidth = dibSize.cx;
        m_nHeight = dibSize.cy;
        m_dwPixelCount = static_cast<DWORD>(m_nWidth) * static_cast<DWORD>(m_nHeight);
    } else {
        m_dib.Free();
    }
    m_rcMask = RECT{0, 0, m_nWidth, m_nHeight};
    m_keepStated = true;
    m_statedCount = count;
    m_statedWidth = width;
    m_statedHeight = height;
}

BOOL CVRNBitmap::Is24() const {
    const BITMAPINFOHEADER* h = m_dib.GetHeader();
    return h && m_dib.GetBits() && h->biBitCount == 24 && h->biCompression == BI_RGB &&
           h->biWidth == m_nWidth && h->biHeight == m_nHeight;
}

BOOL CVRNBitmap::Ensure24() {
    if (Is24()) return TRUE;
    if (!m_dib.GetHeader() || !m_nWidth || !m_nHeight) return FALSE;
    // CreateEmpty inside the conversion holds the picture limits.
    CDib converted;
    if (!m_dib.ConvertTo24(converted)) return FALSE;
    m_dib.Swap(converted);
    ForgetStatedPrefix();
    return TRUE;
}

BOOL CVRNBitmap::Copy(const CVRNBitmap* other, BOOL withMask) {
    if (!other) return FALSE;
    if (other == this) return TRUE;
    if (other->GetSize() != GetSize()) Clear();
    if (!Create(other->GetSize())) return FALSE;
    // A picture read from a record may hold another depth; the copy is 24 bits.
    if (!other->m_dib.ConvertTo24(m_dib)) {
        Clear();
        return FALSE;
    }
    if (withMask) CopyMask(other);
    return TRUE;
}

BOOL CVRNBitmap::CopyFromDib(const CDib* dib) {
    if (!dib) return FALSE;
    if (dib == &m_dib) return TRUE;
    const CSize size(dib->GetSize().cx, std::abs(dib->GetSize().cy));
    if (size != GetSize()) Clear();
    if (!Create(size)) return FALSE;
    if (!dib->ConvertTo24(m_dib)) {
        Clear();
        return FALSE;
    }
    return TRUE;
}

BOOL CVRNBitmap::TakeDib(CDib& dib) {
    const BITMAPINFOHEADER* h = dib.GetHeader();
    if (!h || !dib.GetBits() || h->biBitCount != 24 || h->biCompression != BI_RGB ||
        h->biWidth <= 0 || h->biHeight <= 0 || dib.GetColorCount() != 0 ||
        dib.GetImageSize() < static_cast<DWORD>(DibRowBytes(h->biWidth, 24)) * h->biHeight)
        return CopyFromDib(&dib);
    Clear();
    m_dib.Swap(dib);
    m_nWidth = m_dib.GetHeader()->biWidth;
    m_nHeight = m_dib.GetHeader()->biHeight;
    m_dwPixelCount = static_cast<DWORD>(m_nWidth) * static_cast<DWORD>(m_nHeight);
    m_rcMask = RECT{0, 0, m_nWidth, m_nHeight};
    return TRUE;
}

BOOL CVRNBitmap::KeepDib(CDib& dib) {
    const BITMAPINFOHEADER* h = dib.GetHeader();
    if (!h || !dib.GetBits() || h->biCompression != BI_RGB || h->biWidth <= 0 || h->biHeight <= 0 ||
        !DibBlockHolds(*h, DibFrontBytes(*h) + dib.GetImageSize()))
        return FALSE;
    Clear();
    m_dib.Swap(dib);
    m_nWidth = m_dib.GetHeader()->biWidth;
    m_nHeight = m_dib.GetHeader()->biHeight;
    m_dwPixelCount = static_cast<DWORD>(m_nWidth) * static_cast<DWORD>(m_nHeight);
    m_rcMask = RECT{0, 0, m_nWidth, m_nHeight};
    return TRUE;
}

BYTE* CVRNBitmap::PixelAt(int x, int y) const {
    const size_t stride = static_cast<size_t>(DibRowBytes(m_nWidth, 24));
    return m_dib.GetBits() + (m_nHeight - 1 - y) * stride + 3 * static_cast<size_t>(x);
}

BOOL CVRNBitmap::GetPixel(BYTE* out, int x, int y, BOOL honourMask) const {
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight || !m_dib.GetBits()) {
        out[0] = out[1] = out[2] = out[3] = 0;
        return FALSE;
    }
    if (honourMask && m_pMask && m_pMask[static_cast<size_t>(y) * m_nWidth + x] == 0) return FALSE;
    BYTE bgr[3];
    const BYTE* p = bgr;
    if (Is24())
        p = PixelAt(x, y);
    else
        m_dib.ReadPixel(x, y, bgr);
    out[0] = p[2];
    out[1] = p[1];
    out[2] = p[0];
    out[3] = 0;
    return TRUE;
}

void CVRNBitmap::BlendPixel(BYTE* dest, const BYTE* rgb, int opacity) {
    const BYTE bgr[3] = {rgb[2], rgb[1], rgb[0]};
    if (opacity >= 100) {
        std::memcpy(dest, bgr, 3);
        return;
    }
    const int a = opacity * 256 / 100;
    const int b = 256 - a;
    for (int i = 0; i < 3; ++i)
        dest[i] = static_cast<BYTE>(a * bgr[i] / 256 + ((dest[i] * b) >> 8));
}

BOOL CVRNBitmap::SetPixel(const BYTE* colour, int x, int y) {
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight) return FALSE;
    return PutPixel(colour, x, y);
}

BOOL CVRNBitmap::PutPixel(const BYTE* colour, int x, int y) {
    // The range is the caller's promise; it is still held here so that a
    // broken promise cannot write outside the rows.
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight || !m_dib.GetBits()) return FALSE;
    if (m_pMask && m_pMask[static_cast<size_t>(y) * m_nWidth + x] == 0) return FALSE;
    if (!Ensure24()) return FALSE;
    ForgetStatedPrefix();
    BlendPixel(PixelAt(x, y), colour, m_nOpacity);
    return TRUE;
}

void CVRNBitmap::FillRect(const BYTE* colour, int x, int y, int width, int height,
                          const CRgn* region) {
    if (x >= m_nWidth || x + width < 0 || y >= m_nHeight || y + height < 0) return;
    if (!Ensure24()) return;
    ForgetStatedPrefix();
    const int left = std::max(0, x), top = std::max(0, y);
    const int right = std::min<int>(m_nWidth, x + width),
              bottom = std::min<int>(m_nHeight, y + height);
    for (int row = top; row < bottom; ++row)
        for (int col = left; col < right; ++col) {
            if (m_pMask && m_pMask[static_cast<size_t>(row) * m_nWidth + col] == 0) continue;
            if (region && !region->PtInRegion(col - x, row - y)) continue;
            BlendPixel(PixelAt(col, row), colour, m_nOpacity);
        }
}

void CVRNBitmap::ResetMask() {
    m_pMask.reset();
    m_nMaskSize = 0;
    m_rcMask = RECT{0, 0, m_nWidth, m_nHeight};
}

void CVRNBitmap::AllocMask() {
    const int size = m_nWidth * m_nHeight;
    if (m_pMask && m_nMaskSize == size) return;
    // Every pixel counts until the owner says otherwise.
    m_pMask.reset(size > 0 ? new (std::nothrow) BYTE[static_cast<size_t>(size)] : nullptr);
    m_nMaskSize = m_pMask ? size : 0;
    if (m_pMask) std::memset(m_pMask.get(), 1, static_cast<size_t>(size));
}

void CVRNBitmap::CopyMask(const CVRNBitmap* other) {
    ResetMask();
    if (!other || !other->m_pMask) return;
    AllocMask();
    if (!m_pMask) return;
    const int n = std::min(m_nMaskSize, other->m_nMaskSize);
    if (n > 0) std::memcpy(m_pMask.get(), other->m_pMask.get(), static_cast<size_t>(n));
    m_rcMask = other->m_rcMask;
}

void CVRNBitmap::SetMapping(double scaleX, double scaleY, int originX, int originY) {
    m_mapScaleX = scaleX;
    m_mapScaleY = scaleY;
    m_mapOriginX = originX;
    m_mapOriginY = originY;
}

POINT* CVRNBitmap::MapPoint(POINT* out, POINT target) const {
    // A damaged frame's corners may lie a whole coordinate range apart.
    out->x = TruncToInt((double(target.x) - m_mapOriginX) * m_mapScaleX);
    out->y = TruncToInt((double(target.y) - m_mapOriginY) * m_mapScaleY);
    return out;
}

std::unique_ptr<CVRNBitmap> CVRNBitmap::CreateRotated(const RECT& target, int angle,
                                                      const BYTE* background,
                                                      BOOL pixelUnits) const {
    const int W = m_nWidth, H = m_nHeight;
    // A damaged frame may span more than the coordinate range.
    const int64_t targetW = int64_t{target.right} - target.left;
    const int64_t targetH = int64_t{target.bottom} - target.top;
    if (W <= 0 || H <= 0 || targetW == 0 || targetH == 0) return nullptr;
    double sx = W, sy = H;
    if (!pixelUnits) {
        const int dpiX = GetDeviceCaps(GdiDesktopDC(), LOGPIXELSX);
        const int dpiY = GetDeviceCaps(GdiDesktopDC(), LOGPIXELSY);
        if (dpiX <= 0 || dpiY <= 0) return nullptr;
        sx = W * 254 / dpiX;
        sy = H * 254 / dpiY;
    }
    const double fx = sx / double(targetW), fy = sy / double(targetH);
    if (fx == 0 || fy == 0) return nullptr;
    const double uprightW = std::trunc(W / fx) - 1, uprightH = std::trunc(H / fy) - 1;
    if (!(std::fabs(uprightW) < 65535 && std::fabs(uprightH) < 65535)) return nullptr;
    CRectRotate turned(RECT{0, 0, static_cast<LONG>(uprightW), static_cast<LONG>(uprightH)},
                       static_cast<int16_t>(angle));
    RECT bounds;
    turned.GetBounds(&bounds);
    auto out = std::make_unique<CVRNBitmap>();
    if (!out->Create(CSize(bounds.right - bounds.left, bounds.bottom - bounds.top))) return nullptr;
    double c, s;
    switch (angle) {
    case 0:
        c = 1;
        s = 0;
        break;
    case 180:
        c = -1;
        s = 0;
        break;
    case 90:
        c = 0;
        s = 1;
        break;
    case 270:
        c = 0;
        s = -1;
        break;
    default:
        c = std::cos(angle * kPi / 180);
        s = std::sin(angle * kPi / 180);
        break;
    }
    const double dcx = (out->m_nWidth - 1) * 0.5, dcy = (out->m_nHeight - 1) * 0.5;
    BYTE pixel[4];
    for (int i = 0; i < out->m_nHeight; ++i)
        for (int j = 0; j < out->m_nWidth; ++j) {
            const double dx = j - dcx, dy = i - dcy;
            const double fxs = (dx * c + dy * s) * fx + W * 0.5;
            const double fys = (-dx * s + dy * c) * fy + H * 0.5;
            const bool inside = fxs >= 0 && fys >= 0 && fxs < W && fys < H;
            if (!inside) {
                if (background) out->PutPixel(background, j, i);
                continue;
            }
            if (GetPixel(pixel, static_cast<int>(fxs), static_cast<int>(fys), TRUE))
                out->SetPixel(pixel, j, i);
        }
    return out;
}

std::unique_ptr<CVRNBitmap> CVRNBitmap::CreateQuarterTurn(const RECT& target, int angle) const {
    auto out = std::make_unique<CVRNBitmap>();
    if (!QuarterTurnInto(*out, target, angle)) return nullptr;
    return out;
}

namespace {

// Copies count pixels of 24 bits: dst runs along a row, src takes srcStep
// bytes a pixel. All but the last pixel move as four bytes (one load, one
// store instead of three each); the extra byte lands on the next pixel of the
// row, which the following copy writes. narrowLoads keeps every load at three
// bytes where the run reads the last pixel of the source block.
void CopyPixelRun(BYTE* dst, const BYTE* src, ptrdiff_t srcStep, int count, bool narrowLoads) {
    if (count <= 0) return;
    if (narrowLoads) {
        for (int i = 0; i < count; ++i, dst += 3, src += srcStep)
            std::memcpy(dst, src, 3);
        return;
    }
    for (int i = 1; i < count; ++i, dst += 3, src += srcStep) {
        uint32_t v;
        std::memcpy(&v, src, 4);
        std::memcpy(dst, &v, 4);
    }
    std::memcpy(dst, src, 3);
}

} // namespace

BOOL CVRNBitmap::QuarterTurnInto(CVRNBitmap& result, const RECT&, int angle) const {
    const int W = m_nWidth, H = m_nHeight;
    if ((angle != 90 && angle != 180 && angle != 270) || &result == this) return FALSE;
    CVRNBitmap* out = &result;
    const CSize size = angle == 180 ? CSize(W, H) : CSize(H, W);
    const bool direct = Is24() && !m_pMask;
    if (!out->Make(size, !direct)) return FALSE;
    if (direct) {
        // Without a mask every pixel is read and written: straight through
        // the rows of both pictures, no white fill first. In memory rows
        // (bottom-up), a quarter turn is a transpose: out row R holds source
        // column W-1-R (90) or R (270), and its pixel C comes from source row
        // C (90) or H-1-C (270). Done in square tiles, so that the source
        // rows a tile reads down stay in the cache.
        const BYTE* const src = m_dib.GetBits();
        BYTE* const dst = out->m_dib.GetBits();
        const ptrdiff_t srcStride = DibRowBytes(W, 24), outStride = DibRowBytes(size.cx, 24);
        // The last pixel of the source block has no fourth byte after it
        // unless its row is padded.
        const bool lastTight = srcStride == 3 * static_cast<ptrdiff_t>(W);
        if (angle == 180) {
            // Out row R is source row H-1-R read backwards.
            for (int R = 0; R < H; ++R)
                CopyPixelRun(dst + R * outStride, src + (H - 1 - R) * srcStride + 3 * (W - 1), -3,
                             W, lastTight && R == 0);
            return TRUE;
        }
        // Bands of out rows by short runs of source rows: each run reads a
        // few source rows straight along (which the memory prefetches) and
        // the band's out rows stay in the cache until their lines are full.
        constexpr int kBand = 512, kRun = 8;
        const ptrdiff_t srcStep = angle == 90 ? srcStride : -srcStride;
        // Neighbouring out rows are neighbouring source columns.
        const ptrdiff_t columnStep = angle == 90 ? -3 : 3;
        for (int r0 = 0; r0 < W; r0 += kBand) {
            const int r1 = std::min(W, r0 + kBand);
            for (int c0 = 0; c0 < H; c0 += kRun) {
                const int count = std::min(H, c0 + kRun) - c0;
                // Four-byte stores spill onto the next pixel of the row, which
                // the next run writes; a run that ends its row must not spill.
                const int wide = c0 + count == H ? count - 1 : count;
                const int firstRow = angle == 90 ? c0 : H - 1 - c0;
                int R = r0;
                // Four out rows at a time: each source row gives four
                // neighbouring pixels, one to each row.
                for (; R + 4 <= r1; R += 4) {
                    const int x = angle == 90 ? W - 1 - R : R;
                    const bool holdsLast = angle == 90 ? R == 0 : R + 3 == W - 1;
                    if (lastTight && holdsLast) break;
                    const BYTE* from = src + firstRow * srcStride + 3 * x;
                    BYTE* to = dst + R * outStride + 3 * c0;
                    for (int c = 0; c < wide; ++c, from += srcStep, to += 3)
                        for (int k = 0; k < 4; ++k) {
                            uint32_t v;
                            std::memcpy(&v, from + k * columnStep, 4);
                            std::memcpy(to + k * outStride, &v, 4);
                        }
                    if (wide < count)
                        for (int k = 0; k < 4; ++k)
                            std::memcpy(to + k * outStride, from + k * columnStep, 3);
                }
                for (; R < r1; ++R) {
                    const int x = angle == 90 ? W - 1 - R : R;
                    CopyPixelRun(dst + R * outStride + 3 * c0, src + firstRow * srcStride + 3 * x,
                                 srcStep, count, lastTight && x == W - 1);
                }
            }
        }
        return TRUE;
    }
    if (CDib* dib = out->GetDib();
        dib && dib->GetBits() && !out->GetMask() && out->GetOpacity() >= 100) {
        std::memset(dib->GetBits(), 0xFF, dib->GetImageSize());
    } else {
        const BYTE white[3] = {255, 255, 255};
        out->FillRect(white, 0, 0, size.cx, size.cy, nullptr);
    }
    BYTE pixel[4];
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            if (!GetPixel(pixel, x, y, TRUE)) continue;
            int tx, ty;
            switch (angle) {
            case 90:
                tx = size.cx - 1 - y;
                ty = x;
                break;
            case 180:
                tx = size.cx - 1 - x;
                ty = size.cy - 1 - y;
                break;
            default:
                tx = y;
                ty = size.cy - 1 - x;
                break;
            }
            out->SetPixel(pixel, tx, ty);
        }
    return TRUE;
}

std::unique_ptr<CVRNBitmap> CVRNBitmap::CreateMapped(const RECT& target, const POINT* corners) {
    auto out = std::make_unique<CVRNBitmap>();
    if (!MappedInto(*out, target, corners)) return nullptr;
    return out;
}

namespace {

// The points of a stepped line exactly as CDoubleLine gives them (each axis at
// start + d * step / count, rounded half away from zero), kept as running
// quotients and remainders: a picture's every pixel takes a step, and two
// divisions per step cost more than the copy.
class LineSteps {
public:
    LineSteps(POINT a, POINT b) : m_x(a.x, int64_t{b.x} - a.x), m_y(a.y, int64_t{b.y} - a.y) {
        const int64_t adx = std::llabs(int64_t{b.x} - a.x), ady = std::llabs(int64_t{b.y} - a.y);
        m_xMajor = adx >= ady;
        m_count = static_cast<int>(std::max(adx, ady));
        m_x.SetCount(m_count);
        m_y.SetCount(m_count);
    }
    int Count() const { return m_count; }
    bool IsXMajor() const { return m_xMajor; }
    POINT Current() const { return POINT{m_x.Value(), m_y.Value()}; }
    void Next() {
        if (m_step >= m_count) return;
        ++m_step;
        m_x.Next();
        m_y.Next();
    }

private:
    struct Axis {
        Axis(LONG start, int64_t d) : start(start), absD(std::llabs(d)), negative(d < 0) {}
        void SetCount(int64_t n) {
            twoN = 2 * n;
            rest = n; // the numerator 2 |d| step + n at step 0
        }
        void Next() {
            rest += 2 * absD;
            // |d| is at most the count: one carry at most.
            while (rest >= twoN) {
                rest -= twoN;
                ++quotient;
            }
        }
        LONG Value() const { return start + static_cast<LONG>(negative ? -quotient : quotient); }
        LONG start;
        int64_t absD;
        bool negative;
        int64_t twoN = 0, rest = 0, quotient = 0;
    };
    Axis m_x, m_y;
    int m_count = 0, m_step = 0;
    bool m_xMajor = true;
};

// One source row of 24-bit pixels laid along the stepped line from a to b of
// a 24-bit picture, written from dst (the pixel at a) on: the same points and
// pixels as LineSteps with the column taken at k * W / (count + 1), without
// per-pixel bounds tests (both ends lie inside the picture, and so does every
// point between them). The major axis moves one pixel a step; where the minor
// one moves too, the pixel also goes to the corner between the two points.
void MapRowDirect(const BYTE* sourceRow, int W, double columnStep, POINT a, POINT b, BYTE* dst,
                  ptrdiff_t stride) {
    const int64_t dx = int64_t{b.x} - a.x, dy = int64_t{b.y} - a.y;
    const int64_t adx = std::llabs(dx), ady = std::llabs(dy);
    const bool xMajor = adx >= ady;
    const int64_t n = std::max(adx, ady);
    // y counts down the picture; its rows lie bottom-up in memory.
    const ptrdiff_t xStep = dx < 0 ? -3 : 3, yStep = dy < 0 ? stride : -stride;
    const ptrdiff_t majorStep = xMajor ? xStep : yStep, minorStep = xMajor ? yStep : xStep;
    const int64_t twoD = 2 * (xMajor ? ady : adx), twoN = 2 * n;
    int64_t rest = n;
    double q = 0;
    for (int64_t k = 0; k < n; ++k) {
        const int sx = static_cast<int>(q);
        q += columnStep;
        if (sx >= W) return;
        const BYTE* p = sourceRow + 3 * static_cast<ptrdiff_t>(sx);
        std::memcpy(dst, p, 3);
        rest += twoD;
        const bool carry = rest >= twoN;
        rest -= carry ? twoN : 0;
        const ptrdiff_t minor = carry ? minorStep : 0;
        // Without a minor step this writes the same pixel again.
        std::memcpy(dst + minor, p, 3);
        dst += majorStep + minor;
    }
    const int sx = static_cast<int>(q);
    if (sx < W) std::memcpy(dst, sourceRow + 3 * static_cast<ptrdiff_t>(sx), 3);
}

} // namespace

BOOL CVRNBitmap::MappedInto(CVRNBitmap& result, const RECT& target, const POINT* corners) {
    const int W = m_nWidth, H = m_nHeight;
    // A damaged frame may span more than the coordinate range.
    const int64_t targetW = int64_t{target.right} - target.left;
    const int64_t targetH = int64_t{target.bottom} - target.top;
    if (!corners || W <= 0 || H <= 0 || targetW == 0 || targetH == 0 || &result == this)
        return FALSE;
    SetMapping(static_cast<double>(W) / double(targetW), static_cast<double>(H) / double(targetH),
               target.left, target.top);
    // The corners lie on the picture's outer edges, one past its last pixel
    // on the right and at the bottom; they are taken to the pixels they
    // close, and both ends of every stepped line are written, so that a
    // mirrored picture is its exact mirror image and no edge row or column
    // is lost.
    POINT m[4];
    for (int i = 0; i < 4; ++i) {
        MapPoint(&m[i], corners[i]);
        m[i].x = std::clamp<LONG>(m[i].x, 0, W - 1);
        m[i].y = std::clamp<LONG>(m[i].y, 0, H - 1);
    }
    CVRNBitmap* out = &result;
    // What no source pixel reaches stays white; without a mask or a blend
    // the rows are set whole (and need no clearing first).
    if (!out->Make(CSize(W, H), out->GetMask() || out->GetOpacity() < 100)) return FALSE;
    if (CDib* dib = out->GetDib();
        dib && dib->GetBits() && !out->GetMask() && out->GetOpacity() >= 100) {
        std::memset(dib->GetBits(), 0xFF, dib->GetImageSize());
    } else {
        const BYTE white[3] = {255, 255, 255};
        out->FillRect(white, 0, 0, W, H, nullptr);
    }

    CDoubleLine left(m[0].x, m[0].y, m[3].x, m[3].y);
    CDoubleLine right(m[1].x, m[1].y, m[2].x, m[2].y);
    if (left.Count() < right.Count())
        left.CopyCount(right);
    else
        right.CopyCount(left);
    left.Reset();
    right.Reset();
    const int n = left.Count() + 1;
    const bool direct = Is24() && !m_pMask && out->Is24();
    const double rowStep = static_cast<double>(H) / n;
    const size_t stride = static_cast<size_t>(DibRowBytes(W, 24));
    BYTE* const outBottom = direct ? out->PixelAt(0, H - 1) : nullptr;
    auto outPixel = [&](LONG x, LONG y) {
        return outBottom + static_cast<size_t>(H - 1 - y) * stride + 3 * static_cast<size_t>(x);
    };
    double r = 0;
    BYTE pixel[4];
    for (int i = 0; i < n; ++i) {
        const POINT a = left.Current(), b = right.Current();
        LineSteps across(a, b);
        const int count = across.Count() + 1;
        const double columnStep = static_cast<double>(W) / count;
        const int sy = static_cast<int>(r);
        if (direct) {
            left.Next();
            right.Next();
            r += rowStep;
            // The ends come from corners held inside the picture; the test
            // keeps a broken promise from writing outside the rows.
            const auto inside = [&](POINT p) { return p.x >= 0 && p.y >= 0 && p.x < W && p.y < H; };
            if (sy < 0 || sy >= H || !inside(a) || !inside(b)) continue;
            MapRowDirect(PixelAt(0, sy), W, columnStep, a, b, outPixel(a.x, a.y),
                         static_cast<ptrdiff_t>(stride));
            continue;
        }
        double q = 0;
        for (int k = 0; k < count; ++k) {
            const POINT before = across.Current();
            const int sx = static_cast<int>(q);
            across.Next();
            const POINT after = across.Current();
            // A diagonal step would leave a hole between the rows.
            const bool diagonal = before.x != after.x && before.y != after.y;
            const POINT extra =
                across.IsXMajor() ? POINT{before.x, after.y} : POINT{after.x, before.y};
            q += columnStep;
            if (!GetPixel(pixel, sx, sy, TRUE)) continue;
            out->SetPixel(pixel, before.x, before.y);
            if (diagonal) out->SetPixel(pixel, extra.x, extra.y);
        }
        left.Next();
        right.Next();
        r += rowStep;
    }
    return TRUE;
}
