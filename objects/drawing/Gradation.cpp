#include "objects/drawing/Gradation.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>

#include "objects/drawing/DrawUtil.h"
#include "objects/model/VRNException.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"

CDMDObjGradation::~CDMDObjGradation() = default;

namespace {

// A colour as a pixel of a 32-bit picture (blue in the low byte).
uint32_t PixelOf(COLORREF c) {
    return (uint32_t{GetRValue(c)} << 16) | (uint32_t{GetGValue(c)} << 8) | GetBValue(c);
}

} // namespace

void CDMDObjGradation::FillRect(const RECT& band, COLORREF color) {
    if (m_rows) {
        // The band's part inside the window, as columns and rows of the
        // window's picture (which stands the device's way up).
        const int x0 = std::max<int>(m_window.left, band.left);
        const int x1 = std::min<int>(m_window.right, band.right);
        const int y0 = std::max<int>(m_window.top, band.top);
        const int y1 = std::min<int>(m_window.bottom, band.bottom);
        if (x0 >= x1 || y0 >= y1) return;
        const int c0 = m_flipX ? m_window.right - x1 : x0 - m_window.left;
        const int c1 = c0 + (x1 - x0);
        for (int y = y0; y < y1; ++y) {
            uint32_t* row = m_rows + size_t(RowOf(y)) * m_rowsW;
            std::fill(row + c0, row + c1, PixelOf(color));
        }
        return;
    }
    if (m_memDC) m_memDC->FillSolidRect(&band, color);
}

void CDMDObjGradation::SetPixel(int x, int y, COLORREF color) {
    if (m_rows) {
        if (x >= m_window.left && y >= m_window.top && x < m_window.right && y < m_window.bottom)
            m_rows[size_t(RowOf(y)) * m_rowsW + ColumnOf(x)] = PixelOf(color);
        return;
    }
    if (m_memDC) m_memDC->SetPixelV(x, y, color);
}

COLORREF CDMDObjGradation::Blend(COLORREF start, COLORREF end, int t) {
    auto channel = [t](int s, int e) {
        // Arithmetic shift: the step rounds toward minus infinity.
        return s + ((t * (e - s)) >> 8);
    };
    return RGB(channel(GetRValue(start), GetRValue(end)), channel(GetGValue(start), GetGValue(end)),
               channel(GetBValue(start), GetBValue(end)));
}

namespace {

int BandParameter(int i, int n, BOOL twoWay) {
    if (!twoWay) return i * 256 / n;
    int t = i * 512 / n;
    return t >= 256 ? 512 - t : t;
}

} // namespace

void CDMDObjGradation::Fill(const RECT& device, COLORREF start, COLORREF end, int direction,
                            BOOL twoWay) {
    const int w = device.right - device.left;
    const int h = device.bottom - device.top;
    if (w <= 0 || h <= 0) return;
    // Only the rows and columns of the window are worked: a gradient larger
    // than what shows costs what shows.
    const RECT all{0, 0, w, h};
    RECT win = m_rows ? m_window : all;
    IntersectRect(&win, &win, &all);
    if (IsRectEmpty(&win)) return;
    switch (direction) {
    case GRAD_NONE:
        FillRect(device, start);
        return;
    case GRAD_TOP:
    case GRAD_BOTTOM: {
        const bool top = direction == GRAD_TOP;
        for (int i = top ? win.top : h - win.bottom; i < (top ? win.bottom : h - win.top); ++i) {
            const int row = top ? i : h - 1 - i;
            FillRect(RECT{0, row, w, row + 1}, Blend(start, end, BandParameter(i, h, twoWay)));
        }
        return;
    }
    case GRAD_LEFT:
    case GRAD_RIGHT: {
        const bool left = direction == GRAD_LEFT;
        for (int j = left ? win.left : w - win.right; j < (left ? win.right : w - win.left); ++j) {
            const int col = left ? j : w - 1 - j;
            FillRect(RECT{col, 0, col + 1, h}, Blend(start, end, BandParameter(j, w, twoWay)));
        }
        return;
    }
    default:
        break;
    }
    // The start colour's corner: where i (down from it) and j (across from
    // it) are 0.
    const bool fromRight = direction == GRAD_TOPRIGHT || direction == GRAD_BOTTOMRIGHT;
    const bool fromBottom = direction == GRAD_BOTTOMRIGHT || direction == GRAD_BOTTOMLEFT;
    for (int y = win.top; y < win.bottom; ++y) {
        const int i = fromBottom ? h - 1 - y : y;
        const int v = static_cast<int>(static_cast<int64_t>(i) * 256 / (2 * int64_t(h)));
        for (int x = win.left; x < win.right; ++x) {
            const int j = fromRight ? w - 1 - x : x;
            const int u = static_cast<int>(static_cast<int64_t>(j) * 256 / (2 * int64_t(w)));
            int t = u + v;
            if (twoWay) {
                t *= 2;
                if (t >= 256) t = 512 - t;
            }
            SetPixel(x, y, Blend(start, end, t));
        }
    }
}

void CDMDObjGradation::Draw(CDC* dc, const RECT& rect, COLORREF start, COLORREF end, int direction,
                            BOOL twoWay) {
    if (!dc || !dc->GetSafeHdc()) return;
    if (direction == GRAD_NONE) {
        CRect r(rect);
        r.NormalizeRect();
        dc->FillSolidRect(&r, start);
        return;
    }
    POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
    dc->LPtoDP(corners, 2);
    const int64_t wideW = std::llabs(int64_t{corners[1].x} - corners[0].x);
    const int64_t wideH = std::llabs(int64_t{corners[1].y} - corners[0].y);
    if (wideW <= 0 || wideH <= 0 || wideW > INT32_MAX || wideH > INT32_MAX) return;
    const int w = static_cast<int>(wideW);
    const int h = static_cast<int>(wideH);
    const bool colour = dc->GetDeviceCaps(BITSPIXEL) * dc->GetDeviceCaps(PLANES) > 1;

    // On a raster device only the part that can show is built: the gradient
    // on the device's pixels and inside the clip. A frame far larger than
    // the view (a zoomed label, a damaged record) then costs what the view
    // shows. The picture of that part stands the device's way up and goes
    // onto the device pixel for pixel.
    const CRect onDevice(
        std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y),
        std::min<int64_t>(std::min(corners[0].x, corners[1].x) + wideW, INT32_MAX),
        std::min<int64_t>(std::min(corners[0].y, corners[1].y) + wideH, INT32_MAX));
    CRect shown = onDevice;
    GdiDevice* target = dc->Device();
    if (colour && target && target->Raster()) {
        const QSize size = target->Size();
        const CRect pixels(0, 0, size.width(), size.height());
        if (size.width() > 0 && size.height() > 0) shown.IntersectRect(&shown, &pixels);
        CRect clip;
        if (dc->GetClipBox(&clip) != NULLREGION && dc->GetClipBox(&clip) != ERROR) {
            POINT box[2] = {{clip.left, clip.top}, {clip.right, clip.bottom}};
            dc->LPtoDP(box, 2);
            CRect clipOnDevice(box[0], box[1]);
            clipOnDevice.NormalizeRect();
            // A pixel of slack against rounding between the two mappings.
            clipOnDevice.InflateRect(1, 1);
            shown.IntersectRect(&shown, &clipOnDevice);
        }
        if (shown.IsRectEmpty()) return;
    }
    const bool windowed = !EqualRect(&shown, &onDevice);

    auto mem = std::make_unique<CDC>();
    if (!mem->CreateCompatibleDC(dc)) throw CVRNException(IDS_GDI_OBJECT_FAILED);
    CBitmap bitmap;
    // On a colour device the gradient is written straight into the rows of
    // a 32-bit picture: a diagonal one sets every pixel, and a DC call per
    // pixel made a large fill take seconds. A one-bit device keeps its own
    // compatible bitmap and the DC's colour matching.
    void* rows = nullptr;
    const int pictureW = windowed ? shown.Width() : w;
    const int pictureH = windowed ? shown.Height() : h;
    if (colour) {
        // The bound of a compatible bitmap.
        if (int64_t{pictureW} * pictureH > (int64_t{1} << 27))
            throw CVRNException(IDS_GDI_OBJECT_FAILED);
        const BITMAPINFO info = TopDownInfo32(pictureW, pictureH);
        if (!bitmap.Attach(
                ::CreateDIBSection(dc->GetSafeHdc(), &info, DIB_RGB_COLORS, &rows, nullptr, 0)))
            throw CVRNException(IDS_GDI_OBJECT_FAILED);
    } else if (!bitmap.CreateCompatibleBitmap(dc, w, h)) {
        throw CVRNException(IDS_GDI_OBJECT_FAILED);
    }
    CBitmap* old = mem->SelectObject(&bitmap);
    m_memDC = mem.get();
    m_rows = static_cast<uint32_t*>(rows);
    m_rowsW = pictureW;
    m_rowsH = pictureH;
    // The window in the gradient's own columns and rows, which run from the
    // corner of rect.left, rect.top: mirrored where the device runs the
    // other way.
    m_flipX = windowed && corners[0].x > corners[1].x;
    m_flipY = windowed && corners[0].y > corners[1].y;
    const int sx = shown.left - onDevice.left, sy = shown.top - onDevice.top;
    m_window.left = m_flipX ? w - (sx + pictureW) : sx;
    m_window.top = m_flipY ? h - (sy + pictureH) : sy;
    m_window.right = m_window.left + pictureW;
    m_window.bottom = m_window.top + pictureH;
    Fill(RECT{0, 0, w, h}, start, end, direction, twoWay);
    m_rows = nullptr;
    m_memDC = nullptr;
    if (windowed) {
        const int saved = dc->SaveDC();
        dc->SetMapMode(MM_TEXT);
        dc->SetWindowOrg(0, 0);
        dc->SetViewportOrg(0, 0);
        dc->BitBlt(shown.left, shown.top, pictureW, pictureH, mem.get(), 0, 0, SRCCOPY);
        dc->RestoreDC(saved);
    } else {
        dc->StretchBlt(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                       mem.get(), 0, 0, w, h, SRCCOPY);
    }
    mem->SelectObject(old);
}
