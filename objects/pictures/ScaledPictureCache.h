#pragma once
// Pictures kept at the size a view shows them. A sheet of many labels draws
// each label's pictures small; stretching every full-size picture down again
// on every paint costs far more than the paint itself. A view that owns a
// cache makes it current for its paint (CScaledPictureScope); the picture
// drawer then draws from a copy stretched once to the device size; a paint
// that had to make copies (a new zoom, new pictures) lets go of those it did
// not use, so the copies of an old zoom do not pile up.
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>

class CDC;
class CDib;

class CScaledPictureCache {
public:
    CScaledPictureCache();
    ~CScaledPictureCache();
    CScaledPictureCache(const CScaledPictureCache&) = delete;
    CScaledPictureCache& operator=(const CScaledPictureCache&) = delete;

    // The picture stretched to width x height device pixels, made on first
    // use; null when a copy would not pay (not smaller than the picture, or
    // too large to keep).
    const CDib* Find(const CDib& source, int width, int height);
    // Drops the copies no paint asked for since the last call.
    void EndPaint();
    void Clear();
    size_t GetCount() const { return m_entries.size(); }
    // Off, every picture is stretched from its full size on every paint
    // (the benchmark's comparison).
    void SetEnabled(bool enabled) {
        m_enabled = enabled;
        if (!enabled) Clear();
    }

    // The cache of the paint running on this thread, or null.
    static CScaledPictureCache* Current();

private:
    friend class CScaledPictureScope;
    // A copy is of these bits at this size: another picture in the same
    // object (a new load, a new transform) has other bits.
    using Key = std::tuple<const CDib*, const void*, const void*, int, int>;
    struct Entry {
        std::unique_ptr<CDib> copy; // null: the size did not pay
        bool used = false;
    };
    std::map<Key, Entry> m_entries;
    bool m_enabled = true;
    bool m_made = false; // the running paint made copies
};

// Makes a cache current for the scope of one paint on this thread.
class CScaledPictureScope {
public:
    explicit CScaledPictureScope(CScaledPictureCache* cache);
    ~CScaledPictureScope();
    CScaledPictureScope(const CScaledPictureScope&) = delete;
    CScaledPictureScope& operator=(const CScaledPictureScope&) = delete;

private:
    CScaledPictureCache* m_previous;
    CScaledPictureCache* m_cache;
};
