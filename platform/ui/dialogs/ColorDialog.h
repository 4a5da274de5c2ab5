#pragma once
// The standard colour dialog: a non-native QColorDialog run through the modal
// responder (a dialog request with template id 0 and the caption "色の設定").
#include "platform/ui/Wnd.h"

class CColorDialog {
public:
    explicit CColorDialog(COLORREF initial = 0, DWORD flags = 0, CWnd* parent = nullptr);
    virtual ~CColorDialog() = default;

    // IDOK with a colour chosen, IDCANCEL otherwise.
    virtual INT_PTR DoModal();
    // The chosen colour as RGB (the starting one until a colour is chosen).
    COLORREF GetColor() const { return m_color; }

    DWORD m_flags;
    CWnd* m_pParentWnd;

private:
    COLORREF m_color;
};
