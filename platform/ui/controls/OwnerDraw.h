#pragma once
// Owner-drawn controls draw themselves: the WM_DRAWITEM and WM_MEASUREITEM
// their parent receives come back to the control object (reflection), to
// its DrawItem and MeasureItem.
#include "platform/ui/Wnd.h"

template <class T> class COwnerDrawn : public T {
public:
    virtual void DrawItem(DRAWITEMSTRUCT*) {}
    virtual void MeasureItem(MEASUREITEMSTRUCT*) {}

    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
        if (message == WM_DRAWITEM) {
            DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
            if (result) *result = TRUE;
            return TRUE;
        }
        if (message == WM_MEASUREITEM) {
            MeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
            if (result) *result = TRUE;
            return TRUE;
        }
        return T::OnChildNotify(message, wParam, lParam, result);
    }
};
