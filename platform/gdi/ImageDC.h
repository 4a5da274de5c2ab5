#pragma once
// A DC drawing straight into a caller's QImage (converted to Format_RGB32 on
// construction when it has another format). The image must outlive the DC.
#include "platform/gdi/DC.h"

class CImageDC : public CDC {
public:
    explicit CImageDC(QImage& image, int dpi = 96) { Open(image, dpi, dpi); }
    CImageDC(QImage& image, int dpiX, int dpiY) { Open(image, dpiX, dpiY); }

protected:
    CImageDC() = default;
    void Open(QImage& image, int dpiX, int dpiY, bool printing = false);
};

// An image DC owning its own RGB32 picture, filled with one colour.
class COwnedImageDC : public CImageDC {
public:
    COwnedImageDC(int width, int height, int dpi = 96, COLORREF fill = 0xFFFFFF);
    QImage& Image() { return m_image; }

private:
    QImage m_image;
};
