#pragma once
// A static control that shows one file item: the preview of the file dialogs.
#include <memory>

#include "platform/ui/controls/CtrlWrappers.h"

class CFileItem;

class CFileItemStatic : public CStatic {
public:
    CFileItemStatic();
    ~CFileItemStatic() override;

    // Keeps a copy of the item (none: shows nothing) and repaints.
    void SetItem(const CFileItem* item);
    const CFileItem* GetItem() const { return m_item.get(); }
    void SetDrawFlags(UINT flags);
    UINT GetDrawFlags() const { return m_drawFlags; }
    void SetMargins(int x, int y, BOOL dialogUnits);
    void SetBackColor(COLORREF color);
    // A system colour; the own colour is forgotten. No repaint.
    void SetBackSysColor(int index);
    // The client rectangle less the margins (dialog units through the
    // parent's font).
    void GetItemRect(RECT* rect) const;

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    RECT ShrunkClient(HWND fontWindow) const;

    std::unique_ptr<CFileItem> m_item;
    UINT m_drawFlags = 0x20;
    int m_marginX = 0;
    int m_marginY = 0;
    BOOL m_dialogUnits = TRUE;
    COLORREF m_backColor = static_cast<COLORREF>(-1);
    int m_backSysColor = COLOR_WINDOW;
};
