#pragma once
// The program's tool bars: the main one, the one at the top right, and the
// help bar whose outer rim does not take presses.
#include "platform/ui/bars/ToolBar.h"

class CVRNToolBar : public CToolBar {
    DECLARE_DYNAMIC(CVRNToolBar)
};

class CTopRightToolBar : public CToolBar {
    DECLARE_DYNAMIC(CTopRightToolBar)
};

class CIHelpToolBar : public CTopRightToolBar {
    DECLARE_DYNAMIC(CIHelpToolBar)
public:
    // The rim around the client area where presses are dropped.
    static constexpr int kRim = 2;
    CIHelpToolBar();

protected:
    void OnLButtonDown(UINT flags, CPoint pt) override;
};
