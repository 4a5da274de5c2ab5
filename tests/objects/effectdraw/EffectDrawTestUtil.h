#pragma once
// Effect and circle texts on pixels and on the recording DC.
#include <QtGui/QImage>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "objects/effects/EffectsTestUtil.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiTypes.h"

inline COLORREF PixelAt(const QImage& img, int x, int y) {
    const QRgb p = img.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

// The bounding box of the pixels of one colour (or of every non-white one),
// as (left, top, right, bottom) with right and bottom excluded; empty when
// there is none.
inline RECT InkBounds(const QImage& img, COLORREF only = CLR_INVALID) {
    RECT r{img.width(), img.height(), 0, 0};
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const COLORREF c = PixelAt(img, x, y);
            if (only == CLR_INVALID ? c == 0xFFFFFF : c != only) continue;
            r.left = std::min<LONG>(r.left, x);
            r.top = std::min<LONG>(r.top, y);
            r.right = std::max<LONG>(r.right, x + 1);
            r.bottom = std::max<LONG>(r.bottom, y + 1);
        }
    if (r.left >= r.right) return {0, 0, 0, 0};
    return r;
}

inline int CountColor(const QImage& img, COLORREF c) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += PixelAt(img, x, y) == c;
    return n;
}

// The calls of a log that start with the prefix.
inline std::vector<std::string> CallsStarting(const std::vector<std::string>& calls,
                                              const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& c : calls)
        if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
}

// The last call before index `before` that starts with the prefix, or "".
inline std::string LastBefore(const std::vector<std::string>& calls, size_t before,
                              const std::string& prefix) {
    for (size_t i = std::min(before, calls.size()); i-- > 0;)
        if (calls[i].rfind(prefix, 0) == 0) return calls[i];
    return {};
}

inline int IndexOf(const std::vector<std::string>& calls, const std::string& prefix,
                   size_t from = 0) {
    for (size_t i = from; i < calls.size(); ++i)
        if (calls[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
    return -1;
}

// A w x h box of kind 0 at (x, y) on the page: the outline fills the frame at
// scales of 1, so that its converted points are the box's corners.
inline std::unique_ptr<CObjTextTrf> BoxText(int x, int y, int w, int h, int chars = 1) {
    auto t = MakeEffectText(0, w * chars, h, kTallFont, BoxOutline(w, h, chars));
    t->SetRect({x, y, x + w * chars, y + h});
    t->GetTransform()->Transform();
    return t;
}
