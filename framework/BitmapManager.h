#pragma once
// A cache of bitmap resources by id; the manager owns every bitmap in it.
#include "platform/gdi/GdiTypes.h"
#include "platform/ui/WinMessages.h"

#include <map>

class CBitmapManager {
public:
    CBitmapManager() = default;
    virtual ~CBitmapManager();
    CBitmapManager(const CBitmapManager&) = delete;
    CBitmapManager& operator=(const CBitmapManager&) = delete;

    // Loads the bitmap resource id (a DIB section) and keeps it; null and no
    // change when it cannot be loaded.
    HBITMAP Load(UINT id, UINT loadFlags);
    // The bitmap kept under the id, loading it on first use.
    HBITMAP Get(UINT id, UINT loadFlags);
    // The bitmap kept under the id, or null.
    HBITMAP Find(UINT id) const;
    // Keeps the bitmap under the id, deleting the one kept before; FALSE for a
    // null bitmap or the very handle already kept there.
    BOOL Replace(UINT id, HBITMAP bitmap);
    void Remove(UINT id);

    HINSTANCE m_hInstance = nullptr;

private:
    std::map<UINT, HBITMAP> m_map;
};
