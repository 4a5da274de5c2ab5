#pragma once
// Shared helpers of the drawing tests.
#include <QtGui/QImage>

#include "platform/core/WinTypes.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Resources.h"
#include "resources/lumora/LumoraResources.h"

inline COLORREF PixelAt(const QImage& img, int x, int y) {
    const QRgb p = img.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

// Registers the program's resources (the pattern strips) for one test.
struct LumoraResourcesScope {
    ScopedResourceModule module{LumoraResourceModule()};
};

#include <vector>

// A bitmap's pixels as RGB32 (empty image when it cannot be read).
inline QImage BitmapPixels(HBITMAP bmp) {
    BITMAP bm{};
    if (!bmp || ::GetObject(bmp, sizeof bm, &bm) == 0) return {};
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = bm.bmWidth;
    info.bmiHeader.biHeight = -bm.bmHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    QImage img(bm.bmWidth, bm.bmHeight, QImage::Format_RGB32);
    std::vector<uint32_t> px(size_t(bm.bmWidth) * bm.bmHeight);
    if (::GetDIBits(nullptr, bmp, 0, bm.bmHeight, px.data(), &info, DIB_RGB_COLORS) !=
        bm.bmHeight) {
        return {};
    }
    for (int y = 0; y < bm.bmHeight; ++y) {
        for (int x = 0; x < bm.bmWidth; ++x)
            img.setPixel(x, y, 0xFF000000u | px[size_t(y) * bm.bmWidth + x]);
    }
    return img;
}
