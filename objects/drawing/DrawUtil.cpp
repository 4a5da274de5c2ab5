#include "objects/drawing/DrawUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"

// ---- CDoubleLine ---------------------------------------------------------------

CDoubleLine::CDoubleLine(int x0, int y0, int x1, int y1)
    : m_current{x0, y0}, m_end{x1, y1}, m_start{x0, y0} {
    const int64_t dx = int64_t(x1) - x0;
    const int64_t dy = int64_t(y1) - y0;
    const int64_t adx = std::llabs(dx);
    const int64_t ady = std::llabs(dy);
    if (adx >= ady) {
        m_xMajor = 1;
        m_count = static_cast<int32_t>(adx);
        m_stepX = dx < 0 ? -1.0 : 1.0;
        m_stepY = adx ? double(dy) / double(adx) : 0.0;
    } else {
        m_xMajor = 0;
        m_count = static_cast<int32_t>(ady);
        m_stepY = dy < 0 ? -1.0 : 1.0;
        m_stepX = double(dx) / double(ady);
    }
    m_length = std::sqrt(double(dx) * double(dx) + double(dy) * double(dy));
}

void CDoubleLine::Reset() {
    m_step = 0;
    m_current = m_start;
}

namespace {

// v * i / n rounded half away from zero, in integers.
LONG Portion(int64_t v, int64_t i, int64_t n) {
    const int64_t num = v * i;
    const int64_t q = (std::llabs(num) * 2 + n) / (2 * n);
    return static_cast<LONG>(num < 0 ? -q : q);
}

} // namespace

void CDoubleLine::Next() {
    if (m_step < m_count) ++m_step;
    if (m_count <= 0) return;
    m_current.x = m_start.x + Portion(int64_t(m_end.x) - m_start.x, m_step, m_count);
    m_current.y = m_start.y + Portion(int64_t(m_end.y) - m_start.y, m_step, m_count);
}

// ---- CGdiSelectGuard -----------------------------------------------------------

CGdiSelectGuard::CGdiSelectGuard(CDC* dc, CPen* pen) : m_dc(dc) {
    if (m_dc && pen) m_savedPen = m_dc->SelectObject(pen);
}

CGdiSelectGuard::CGdiSelectGuard(CDC* dc, CBrush* brush) : m_dc(dc) {
    if (m_dc && brush) m_savedBrush = m_dc->SelectObject(brush);
}

CGdiSelectGuard::CGdiSelectGuard(CDC* dc, CFont* font) : m_dc(dc) {
    if (m_dc && font) m_savedFont = m_dc->SelectObject(font);
}

CGdiSelectGuard::~CGdiSelectGuard() {
    if (!m_dc) return;
    CGdiObject* guarded = nullptr;
    if (m_savedPen) guarded = m_dc->SelectObject(m_savedPen);
    if (m_savedBrush) guarded = m_dc->SelectObject(m_savedBrush);
    if (m_savedFont) guarded = m_dc->SelectObject(m_savedFont);
    if (guarded) guarded->DeleteObject();
}

// ---- TiledStretchDIBits --------------------------------------------------------

int TiledStretchTileSide(int destWidth, int destHeight, int srcWidth, int srcHeight) {
    const int minW = std::max(1, std::min(destWidth, srcWidth));
    const int minH = std::max(1, std::min(destHeight, srcHeight));
    const int rx = std::max(destWidth, srcWidth) / minW;
    const int ry = std::max(destHeight, srcHeight) / minH;
    if (rx > 99 || ry > 99) return 100;
    if (rx > 49 || ry > 49) return 150;
    return 200;
}

int TiledStretchDIBits(CDC* dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc,
                       int ySrc, int srcWidth, int srcHeight, const void* bits,
                       const BITMAPINFO* info, UINT usage, DWORD rop) {
    if (!dc || !dc->GetSafeHdc() || !bits || !info) return 0;
    if (destWidth < 1 || destHeight < 1 || srcWidth < 1 || srcHeight < 1) return 0;
    const int side = TiledStretchTileSide(destWidth, destHeight, srcWidth, srcHeight);
    const int64_t nx = (std::max(destWidth, srcWidth) + int64_t(side) - 1) / side;
    const int64_t ny = (std::max(destHeight, srcHeight) + int64_t(side) - 1) / side;
    const int tileW = static_cast<int>((destWidth + nx - 1) / nx);
    const int tileH = static_cast<int>((destHeight + ny - 1) / ny);
    const int srcTileW = static_cast<int>((srcWidth + nx - 1) / nx);
    const int srcTileH = static_cast<int>((srcHeight + ny - 1) / ny);
    CRect clip;
    dc->GetClipBox(&clip);
    clip.NormalizeRect();

    // Only the tiles that can meet the clip are visited: a picture stretched
    // over millions of tiles (a damaged frame) costs what shows. Tile k of n
    // starts at `at + k * length / n`; the range found holds every tile that
    // reaches into [lo, hi), and a few more that the test below skips.
    auto meeting = [](int at, int length, int64_t n, int tile, int lo, int hi) {
        auto index = [&](int64_t v) { return static_cast<int64_t>(__int128(v) * n / length); };
        const int64_t first = index(int64_t{lo} - tile - at) - 1;
        const int64_t last = index(int64_t{hi} + 1 - at) + 2;
        return std::pair<int64_t, int64_t>{std::clamp<int64_t>(first, 0, n),
                                           std::clamp<int64_t>(last, 0, n)};
    };
    const auto [j0, j1] = meeting(xDest, destWidth, nx, tileW, clip.left, clip.right);
    // Rows are placed from the bottom: row i at k = ny - 1 - i.
    const auto [k0, k1] = meeting(yDest, destHeight, ny, tileH, clip.top, clip.bottom);

    for (int64_t i = ny - k1; i <= ny - 1 - k0; ++i) {
        // Row 0 is the bottom row of the source: DIB rows run bottom-up.
        const int y = yDest + static_cast<int>((ny - 1 - i) * destHeight / ny);
        const int sy = ySrc + static_cast<int>(i * srcHeight / ny);
        for (int64_t j = j0; j < j1; ++j) {
            const int x = xDest + static_cast<int>(j * destWidth / nx);
            CRect tile(x, y, x + tileW, y + tileH);
            tile.NormalizeRect();
            CRect meet;
            if (!meet.IntersectRect(&tile, &clip)) continue;
            const int sx = xSrc + static_cast<int>(j * srcWidth / nx);
            if (dc->StretchDIBits(x, y, tileW, tileH, sx, sy, srcTileW, srcTileH, bits, info, usage,
                                  rop) == -1) {
                return -1;
            }
        }
    }
    // Every row of tiles counts, shown or not.
    return static_cast<int>(std::min<int64_t>(ny * srcTileH, INT32_MAX));
}

bool IsSaneBitmapSize(int width, int height) {
    // The platform makes no bitmap wider or taller than 65,536 pixels,
    // whatever its area: such a size is refused here, before the attempt.
    constexpr int kMaxSide = 65536;
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
           int64_t(width) * height <= (int64_t(1) << 26);
}

HBITMAP CreateDibSection24(CDC* dc, int width, int height) {
    if (!IsSaneBitmapSize(width, height)) return nullptr;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    return ::CreateDIBSection(dc ? dc->GetSafeHdc() : nullptr, &info, DIB_RGB_COLORS, &bits,
                              nullptr, 0);
}

BITMAPINFO TopDownInfo32(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

namespace {
// Drawing in device units whatever the DC's mapping, for the scope's life:
// an identity transform keeps device units as they are, and the clip is in
// device units already and stays.
class DeviceUnits {
public:
    explicit DeviceUnits(CDC* dc) : m_dc(dc), m_saved(dc->SaveDC()) {
        dc->SetMapMode(MM_TEXT);
        dc->SetWindowOrg(0, 0);
        dc->SetViewportOrg(0, 0);
    }
    ~DeviceUnits() { m_dc->RestoreDC(m_saved); }
    DeviceUnits(const DeviceUnits&) = delete;
    DeviceUnits& operator=(const DeviceUnits&) = delete;

private:
    CDC* m_dc;
    int m_saved;
};
} // namespace

BOOL FillDeviceRgn(CDC* dc, CRgn* rgn, CBrush* brush) {
    if (!dc) return FALSE;
    DeviceUnits units(dc);
    return dc->FillRgn(rgn, brush);
}

void DrawHatchedFrame(CDC* dc, const RECT& rect, int thickness, const RECT& edgeOffsets) {
    if (!dc) return;
    CRect r(rect);
    dc->LPtoDP(&r);
    r.left += edgeOffsets.left;
    r.top += edgeOffsets.top;
    r.right += edgeOffsets.right;
    r.bottom += edgeOffsets.bottom;
    DeviceUnits units(dc);
    // The pattern starts on the frame's own corner wherever the frame lies.
    dc->SetBrushOrg(((r.left % 8) + 8) % 8, ((r.top % 8) + 8) % 8);
    CBrush* halftone = CBrush::GetHalftoneBrush();
    const CRect bands[] = {
        {r.left, r.top, r.right, r.top + thickness},
        {r.left, r.bottom - thickness, r.right, r.bottom},
        {r.left, r.top, r.left + thickness, r.bottom},
        {r.right - thickness, r.top, r.right, r.bottom},
    };
    for (const CRect& band : bands)
        dc->FillRect(&band, halftone);
}
