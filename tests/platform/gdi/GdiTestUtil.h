#pragma once
#include <gtest/gtest.h>

#include <string>

#include "platform/gdi/ImageDC.h"

// Renders the pixels of a rectangle as text: '#' for black, '.' for white,
// '?' for anything else, one line per row.
inline std::string Ascii(const QImage& img, int x0, int y0, int w, int h) {
    std::string s;
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            QRgb p = img.pixel(x, y) & 0xFFFFFF;
            s += p == 0 ? '#' : p == 0xFFFFFF ? '.' : '?';
        }
        s += '\n';
    }
    return s;
}

inline COLORREF Px(const QImage& img, int x, int y) {
    return GdiFromRgb(img.pixel(x, y));
}

// The bounding box of the non-white pixels.
inline QRect InkBox(const QImage& img) {
    QRect r;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) r |= QRect(x, y, 1, 1);
    return r;
}
