#pragma once
// Device back ends shared by the DC kinds of platform/gdi and platform/print.
#include "platform/gdi/DC.h"

// A raster device over a caller's QImage.
class ImageDevice : public GdiDevice {
public:
    ImageDevice(QImage* image, int dpiX, int dpiY, bool printing = false);
    int Technology() const override { return m_printing ? DT_RASPRINTER : DT_RASDISPLAY; }
    int DpiX() const override { return m_dpiX; }
    int DpiY() const override { return m_dpiY; }
    QSize Size() const override { return m_bitmap->external->size(); }
    BitmapData* Raster() override;
    bool IsPrinting() const override { return m_printing; }

private:
    std::shared_ptr<BitmapData> m_bitmap;
    int m_dpiX, m_dpiY;
    bool m_printing;
};

// A fresh DC state with the default objects selected.
std::unique_ptr<HDC__> NewHdc(std::unique_ptr<GdiDevice> device);
