#include "objects/pictures/ScaledPictureCache.h"

#include <QtGui/QImage>

#include <cstring>

#include "objects/pictures/Dib.h"
#include "platform/gdi/ImageDC.h"

namespace {
thread_local CScaledPictureCache* t_current = nullptr;

// Copies above this many pixels are not kept: a picture shown that large is
// not the many-small-pictures case the cache is for.
constexpr int64_t kMaxCopyPixels = 1024 * 1024;
} // namespace

CScaledPictureCache::CScaledPictureCache() = default;
CScaledPictureCache::~CScaledPictureCache() = default;

CScaledPictureCache* CScaledPictureCache::Current() {
    return t_current;
}

const CDib* CScaledPictureCache::Find(const CDib& source, int width, int height) {
    if (!m_enabled || !source.GetHeader() || !source.GetBits() || width <= 0 || height <= 0)
        return nullptr;
    const Key key{&source, source.GetHeader(), source.GetBits(), width, height};
    auto found = m_entries.find(key);
    if (found != m_entries.end()) {
        found->second.used = true;
        return found->second.copy.get();
    }
    Entry& entry = m_entries[key];
    entry.used = true;
    m_made = true;
    const CSize size = source.GetSize();
    const int sourceHeight = size.cy < 0 ? -size.cy : size.cy;
    if (width >= size.cx && height >= sourceHeight) return nullptr;
    if (int64_t{width} * height > kMaxCopyPixels) return nullptr;
    // The copy is stretched as the drawer would have stretched the picture
    // onto the device, so that drawing it 1:1 shows the same pixels.
    COwnedImageDC dc(width, height);
    if (const_cast<CDib&>(source).StretchDraw(&dc, 0, 0, size.cx, sourceHeight, 0, 0, width, height,
                                              SRCCOPY) <= 0)
        return nullptr;
    auto copy = std::make_unique<CDib>();
    if (!copy->CreateEmpty(CSize(width, height), 32) || !copy->GetBits()) return nullptr;
    const QImage& image = dc.Image();
    const size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::memcpy(copy->GetBits() + static_cast<size_t>(height - 1 - y) * row,
                    image.constScanLine(y), row);
    entry.copy = std::move(copy);
    return entry.copy.get();
}

void CScaledPictureCache::EndPaint() {
    // A paint of part of the view uses only some copies; only a paint that
    // had to make new ones (a new zoom, new pictures) lets the unused go.
    const bool made = m_made;
    m_made = false;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (!made) {
            it->second.used = false;
            ++it;
            continue;
        }
        if (!it->second.used) {
            it = m_entries.erase(it);
        } else {
            it->second.used = false;
            ++it;
        }
    }
}

void CScaledPictureCache::Clear() {
    m_entries.clear();
}

CScaledPictureScope::CScaledPictureScope(CScaledPictureCache* cache)
    : m_previous(t_current), m_cache(cache) {
    t_current = cache;
}

CScaledPictureScope::~CScaledPictureScope() {
    if (m_cache) m_cache->EndPaint();
    t_current = m_previous;
}
