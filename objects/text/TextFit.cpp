/*
 * Picks a font height for a text by trial: each trial creates a font, selects it into the DC,
 * measures and puts the old font back. The caller's LOGFONT carries the trial height, while its
 * other fields are only read. One measure at a fixed height gives the overflow ratio, which sets
 * where the downward steps begin.
 */
#include "objects/text/TextFit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/MulDiv.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"

namespace {

constexpr int kStartHeight = 240;
// Far above any height a label can show; keeps a tiny text in a huge box
// from starting an endless search.
constexpr int kHighestStart = 32767;

SIZE Measure(CDC* dc, const std::string& text, const LOGFONT& font) {
    CFont created;
    SIZE size{0, 0};
    if (!created.CreateFontIndirect(&font)) return size;
    // The old font goes back in before `created` leaves scope, since GDI fonts must not be deleted
    // while selected.
    CFont* old = dc->SelectObject(&created);
    dc->GetTextExtentPoint32(text.data(), static_cast<int>(text.size()), &size);
    dc->SelectObject(old);
    return size;
}

} // namespace

SIZE FitFontToRect(CDC* dc, const std::string& text, const RECT& rect, LOGFONT& font) {
    const int64_t width = int64_t(rect.right) - rect.left;
    const int64_t height = int64_t(rect.bottom) - rect.top;
    SIZE result{0, 0};
    if (!dc || width < 0 || height < 0) return result;

    const int saved = dc->SaveDC();
    font.lfHeight = kStartHeight;
    const SIZE first = Measure(dc, text, font);
    // A zero-sized rectangle overflows by an infinite ratio: nothing fits.
    const double ratioX =
        width > 0 ? double(first.cx) / double(width) : (first.cx ? INFINITY : 0.0);
    const double ratioY =
        height > 0 ? double(first.cy) / double(height) : (first.cy ? INFINITY : 0.0);
    if (ratioX != 0.0 && ratioY != 0.0) {
        const double larger = std::max(ratioX, ratioY);
        // A box 480 x 100 and a first extent of 960 x 240 give ratios 2 and 2.4, so the steps
        // start at 240 / 2.4 = 100.
        int h = std::isinf(larger)
                    ? 0
                    : std::min(kHighestStart, TruncToInt(std::floor(kStartHeight / larger)));
        while (h >= 1) {
            font.lfHeight = h;
            const SIZE measured = Measure(dc, text, font);
            --h;
            if (measured.cx < width && measured.cy < height) {
                result = measured;
                break;
            }
        }
        font.lfHeight = h;
    }
    dc->RestoreDC(saved);
    return result;
}
