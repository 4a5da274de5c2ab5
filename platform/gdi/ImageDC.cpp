/*
 * Lets a DC draw into a QImage: ImageDevice wraps the picture as an external bitmap, NewHdc puts
 * that device into an initialized HDC__, and Open hands the result to the DC, which from then on
 * works on the caller's picture.
 */
#include "platform/gdi/ImageDC.h"

#include "platform/gdi/GdiDevices.h"

void GdiInitDC(HDC__& d);

ImageDevice::ImageDevice(QImage* image, int dpiX, int dpiY, bool printing)
    : m_bitmap(std::make_shared<BitmapData>()), m_dpiX(dpiX), m_dpiY(dpiY), m_printing(printing) {
    if (image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32)
        *image = image->convertToFormat(QImage::Format_RGB32);
    m_bitmap->external = image;
}

BitmapData* ImageDevice::Raster() {
    // The caller may have replaced the picture; follow its size.
    m_bitmap->width = m_bitmap->external->width();
    m_bitmap->height = m_bitmap->external->height();
    return m_bitmap.get();
}

std::unique_ptr<HDC__> NewHdc(std::unique_ptr<GdiDevice> device) {
    auto d = std::make_unique<HDC__>();
    d->device = std::move(device);
    GdiInitDC(*d);
    return d;
}

void CImageDC::Open(QImage& image, int dpiX, int dpiY, bool printing) {
    AdoptHdc(NewHdc(std::make_unique<ImageDevice>(&image, dpiX, dpiY, printing)));
}

COwnedImageDC::COwnedImageDC(int width, int height, int dpi, COLORREF fill)
    : m_image(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32) {
    // Open is called here and not by the base constructor, because m_image does not exist until
    // the base is built.
    m_image.fill(GdiToRgb(fill));
    Open(m_image, dpi, dpi);
}
