#pragma once
// Fitted sizes of auto-sized texts, kept by everything the fit depends on.
// A merged print fits every label's text and a repaint fits every visible
// one again: measuring a text is the dear part, and the same text in the
// same frame always gets the same size, so each distinct fit is measured
// once and then looked up. The number of entries is bounded; the ones used
// longest ago make room.
#include <cstddef>
#include <cstdint>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/core/WinTypes.h"

struct STextFitKey {
    std::string text; // as shown: a linked text's merge cell
    std::string face;
    int32_t width = 0; // the frame, 0.1 mm
    int32_t height = 0;
    BYTE style = 0;
    BYTE vertical = 0;
    int16_t charSpacing = 0;
    int16_t lineSpacing = 0;
    int32_t angle = 0;
    BYTE printing = 0;
    int32_t dpiX = 0;
    int32_t dpiY = 0;

    bool operator==(const STextFitKey&) const = default;
};

class CTextFitCache {
public:
    static constexpr size_t kDefaultCapacity = 8192;

    explicit CTextFitCache(size_t capacity = kDefaultCapacity);
    CTextFitCache(const CTextFitCache&) = delete;
    CTextFitCache& operator=(const CTextFitCache&) = delete;

    // The one the text objects use. Safe from any thread.
    static CTextFitCache& Shared();

    // A hit makes the entry the most recently used.
    std::optional<int> Find(const STextFitKey& key);
    void Store(const STextFitKey& key, int size);
    void Clear();

    size_t GetCount() const;
    size_t GetCapacity() const { return m_capacity; }
    // Look-ups answered and fits that had to be measured, since the start or
    // the last ResetCounts.
    uint64_t GetHits() const;
    uint64_t GetMisses() const;
    void ResetCounts();

private:
    struct KeyHash {
        size_t operator()(const STextFitKey& key) const;
    };
    using Entry = std::pair<STextFitKey, int>;

    const size_t m_capacity;
    mutable std::mutex m_mutex;
    std::list<Entry> m_order; // most recently used first
    std::unordered_map<STextFitKey, std::list<Entry>::iterator, KeyHash> m_index;
    uint64_t m_hits = 0;
    uint64_t m_misses = 0;
};
