/*
 * Keeps fitted sizes in a list ordered by use, with a hash index from each key to its list node. A
 * look-up or a store moves its entry to the front, and a new entry in a full cache pushes out the
 * back one. List and index change together under one mutex, so they hold the same keys whenever it
 * is free.
 */
#include "objects/text/TextFitCache.h"

#include <algorithm>
#include <functional>

namespace {

void Mix(size_t& seed, size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

} // namespace

// At least one entry, because Store would otherwise take the back of an empty list.
CTextFitCache::CTextFitCache(size_t capacity) : m_capacity(std::max<size_t>(capacity, 1)) {}

CTextFitCache& CTextFitCache::Shared() {
    static CTextFitCache cache;
    return cache;
}

size_t CTextFitCache::KeyHash::operator()(const STextFitKey& key) const {
    size_t seed = std::hash<std::string>()(key.text);
    Mix(seed, std::hash<std::string>()(key.face));
    // The unsigned casts keep a negative value's sign bits out of the other half.
    Mix(seed, (size_t(uint32_t(key.width)) << 32) | uint32_t(key.height));
    Mix(seed, (size_t(key.style) << 40) | (size_t(key.vertical) << 32) |
                  (size_t(uint16_t(key.charSpacing)) << 16) | uint16_t(key.lineSpacing));
    Mix(seed, (size_t(uint32_t(key.angle)) << 8) | key.printing);
    Mix(seed, (size_t(uint32_t(key.dpiX)) << 32) | uint32_t(key.dpiY));
    return seed;
}

std::optional<int> CTextFitCache::Find(const STextFitKey& key) {
    std::lock_guard lock(m_mutex);
    const auto found = m_index.find(key);
    if (found == m_index.end()) {
        ++m_misses;
        return std::nullopt;
    }
    ++m_hits;
    // Splicing moves the node without copying it, so the iterator held in the index stays valid.
    m_order.splice(m_order.begin(), m_order, found->second);
    return found->second->second;
}

void CTextFitCache::Store(const STextFitKey& key, int size) {
    std::lock_guard lock(m_mutex);
    // Two threads can both miss a key and both store it; the second only updates the entry.
    if (const auto found = m_index.find(key); found != m_index.end()) {
        found->second->second = size;
        m_order.splice(m_order.begin(), m_order, found->second);
        return;
    }
    if (m_order.size() >= m_capacity) {
        // The index entry goes first, as its key is read from the node about to be removed.
        m_index.erase(m_order.back().first);
        m_order.pop_back();
    }
    m_order.emplace_front(key, size);
    m_index.emplace(key, m_order.begin());
}

void CTextFitCache::Clear() {
    std::lock_guard lock(m_mutex);
    m_index.clear();
    m_order.clear();
}

size_t CTextFitCache::GetCount() const {
    std::lock_guard lock(m_mutex);
    return m_order.size();
}

uint64_t CTextFitCache::GetHits() const {
    std::lock_guard lock(m_mutex);
    return m_hits;
}

uint64_t CTextFitCache::GetMisses() const {
    std::lock_guard lock(m_mutex);
    return m_misses;
}

void CTextFitCache::ResetCounts() {
    std::lock_guard lock(m_mutex);
    m_hits = m_misses = 0;
}
