#include "objects/drawing/Gradation.h"

#include <algorithm>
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
        const int x0 = std::max<int>(0, band.left), x1 = std::min<int>(m_rowsW, band.right);
        const int y0 = std::max<int>(0, band.top), y1 = std::min<int>(m_rowsH, band.bottom);
        for (int y = y0; y < y1 && x0 < x1; ++y)
            std::fill(m_rows + size_t(y) * m_rowsW + x0, m_rows + size_t(y) * m_rowsW + x1,
                      PixelOf(color));
        return;
    }
    if (m_memDC) m_memDC->FillSolidRect(&band, color);
}

void CDMDObjGradation::SetPixel(int x, int y, COLORREF color) {
    if (m_rows) {
        if (x >= 0 && y >= 0 && x < m_rowsW && y < m_rowsH)
            m_rows[size_t(y) * m_rowsW + x] = PixelOf(color);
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
    switch (direction) {
    case GRAD_NONE:
        FillRect(device, start);
        return;
    case GRAD_TOP:
    case GRAD_BOTTOM:
        for (int i = 0; i < h; ++i) {
            const int row = direction == GRAD_TOP ? i : h - 1 - i;
            FillRect(RECT{0, row, w, row + 1}, Blend(start, end, BandParameter(i, h, twoWay)));
        }
        return;
    case GRAD_LEFT:
    case GRAD_RIGHT:
        for (int j = 0; j < w; ++j) {
            const int col = direction == GRAD_LEFT ? j : w - 1 - j;
            FillRect(RECT{col, 0, col + 1, h}, Blend(start, end, BandParameter(j, w, twoWay)));
        }
        return;
    default:
        break;
    }
    for (int i = 0; i < h; ++i) {
        const int v = static_cast<int>(static_cast<int64_t>(i) * 256 / (2 * int64_t(h)));
        for (int j = 0; j < w; ++j) {
            const int u = static_cast<int>(static_cast<int64_t>(j) * 256 / (2 * int64_t(w)));
            int t = u + v;
            if (twoWay) {
                t *= 2;
                if (t >= 256) t = 512 - t;
            }
            const COLORREF c = Blend(start, end, t);
            switch (direction) {
            case GRAD_TOPRIGHT:
                SetPixel(w - 1 - j, i, c);
                break;
            case GRAD_BOTTOMRIGHT:
                SetPixel(w - 1 - j, h - 1 - i, c);
                break;
            case GRAD_BOTTOMLEFT:
                SetPixel(j, h - 1 - i, c);
                break;
            default:
                SetPixel(j, i, c);
                break;
            }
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
    const int w = std::abs(corners[1].x - corners[0].x);
    const int h = std::abs(corners[1].y - corners[0].y);
    if (w <= 0 || h <= 0) return;

    auto mem = std::make_unique<CDC>();
    if (!mem->CreateCompatibleDC(dc)) throw CVRNException(IDS_GDI_OBJECT_FAILED);
    CBitmap bitmap;
    // On a colour device the gradient is written straight into the rows of
    // a 32-bit picture: a diagonal one sets every pixel, and a DC call per
    // pixel made a large fill take seconds. A one-bit device keeps its own
    // compatible bitmap and the DC's colour matching.
    void* rows = nullptr;
    if (dc->GetDeviceCaps(BITSPIXEL) * dc->GetDeviceCaps(PLANES) > 1) {
        // The bound of a compatible bitmap.
        if (int64_t{w} * h > (int64_t{1} << 27)) throw CVRNException(IDS_GDI_OBJECT_FAILED);
        const BITMAPINFO info = TopDownInfo32(w, h);
        if (!bitmap.Attach(
                ::CreateDIBSection(dc->GetSafeHdc(), &info, DIB_RGB_COLORS, &rows, nullptr, 0)))
            throw CVRNException(IDS_GDI_OBJECT_FAILED);
    } else if (!bitmap.CreateCompatibleBitmap(dc, w, h)) {
        throw CVRNException(IDS_GDI_OBJECT_FAILED);
    }
    CBitmap* old = mem->SelectObject(&bitmap);
    m_memDC = mem.get();
    m_rows = static_cast<uint32_t*>(rows);
    m_rowsW = w;
    m_rowsH = h;
    Fill(RECT{0, 0, w, h}, start, end, direction, twoWay);
    m_rows = nullptr;
    m_memDC = nullptr;
    dc->StretchBlt(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, mem.get(),
                   0, 0, w, h, SRCCOPY);
    mem->SelectObject(old);
}
