#pragma once
// The small flat HELP button at the top right of the frame: a bitmap button
// that tells a window when it is released.
#include "platform/ui/controls/CtrlWrappers.h"
#include "resources/lumora/LumoraIds.h"

class CIHelpButton : public CButton {
public:
    CWnd* m_notify = nullptr;
    UINT m_notifyMessage = 0;

    // Sized to bitmap 685 plus the edge, created hidden at (0, 0): the owner
    // shows it where it wants it.
    BOOL Create(CWnd* parent, UINT id);
    void SetNotify(CWnd* window, UINT message) {
        m_notify = window;
        m_notifyMessage = message;
    }

protected:
    int OnCreate(CREATESTRUCT* cs) override;
    void OnLButtonUp(UINT flags, CPoint pt) override;
};
