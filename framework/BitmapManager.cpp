/*
 * Maps resource ids to bitmap handles, which are deleted on replacement, removal or destruction.
 * Get looks in the map and calls Load on a miss; Load stores its result through Replace, which
 * disposes of the previous handle.
 */
#include "framework/BitmapManager.h"

#include "platform/gdi/GdiObject.h"
#include "platform/ui/Images.h"

CBitmapManager::~CBitmapManager() {
    for (auto& [id, bmp] : m_map)
        DeleteObject(bmp);
}

HBITMAP CBitmapManager::Load(UINT id, UINT loadFlags) {
    HBITMAP bmp = static_cast<HBITMAP>(
        LoadImage(m_hInstance, id, IMAGE_BITMAP, 0, 0, loadFlags | LR_CREATEDIBSECTION));
    if (!bmp) return nullptr;
    Replace(id, bmp);
    return bmp;
}

// The flags matter only on a miss; a kept bitmap is returned whatever they say.
HBITMAP CBitmapManager::Get(UINT id, UINT loadFlags) {
    if (HBITMAP b = Find(id)) return b;
    return Load(id, loadFlags);
}

HBITMAP CBitmapManager::Find(UINT id) const {
    auto it = m_map.find(id);
    return it == m_map.end() ? nullptr : it->second;
}

BOOL CBitmapManager::Replace(UINT id, HBITMAP bitmap) {
    if (!bitmap) return FALSE;
    auto it = m_map.find(id);
    if (it != m_map.end()) {
        // Deleting the same handle would leave a dead bitmap in the map.
        if (it->second == bitmap) return FALSE;
        DeleteObject(it->second);
        it->second = bitmap;
        return TRUE;
    }
    m_map.emplace(id, bitmap);
    return TRUE;
}

void CBitmapManager::Remove(UINT id) {
    auto it = m_map.find(id);
    if (it == m_map.end()) return;
    DeleteObject(it->second);
    m_map.erase(it);
}
