#pragma once
// Keeps child windows in place when their parent is resized: each recorded
// child keeps fixed distances from the parent's edges that its flags name.
#include "platform/ui/WinApi.h"

#include <memory>
#include <vector>

// Anchoring flags.
enum : BYTE {
    WPM_BOTTOM = 0x01,     // the bottom edge keeps its distance from the parent's bottom
    WPM_RIGHT = 0x02,      // the right edge keeps its distance from the parent's right
    WPM_TOP = 0x04,        // the top edge keeps its distance from the parent's bottom
    WPM_LEFT = 0x08,       // the left edge keeps its distance from the parent's right
    WPM_KEEPINVIEW = 0x10, // a negative left or top moves the whole window back in
};

class CWndPosMan {
public:
    struct Entry {
        HWND hwnd;
        BYTE flags;
        int32_t left, top, right, bottom;
    };

    CWndPosMan() = default;
    virtual ~CWndPosMan() = default;

    // Records a child (once per handle: a second call returns the first entry
    // unchanged); null for a null parent or child.
    Entry* AddControl(HWND parent, HWND child, BYTE flags);
    void Relayout(HWND parent);
    void RemoveAll() { m_entries.clear(); }
    size_t GetCount() const { return m_entries.size(); }

private:
    std::vector<std::unique_ptr<Entry>> m_entries;
};
