#pragma once
// The container window of the main frame's right-hand pane: a band
// container filling it, holding the right view and an optional dialog bar.
// It is made on the heap and deletes itself when its window is gone.
#include "framework/bars/VRNReBar.h"

class CVRNBaseBar : public CWnd {
    DECLARE_DYNCREATE(CVRNBaseBar)
public:
    static constexpr DWORD kReBarCtrlStyle = 0x6A00;
    static constexpr DWORD kReBarStyle = 0x16002800;
    // The child that takes the area the bars leave.
    static constexpr UINT kLeftOverId = 235;

    CVRNBaseBar();
    CVRNReBar& GetReBar() { return m_wndReBar; }

protected:
    int OnCreate(CREATESTRUCT* cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;
    void PostNcDestroy() override;

    CVRNReBar m_wndReBar;
};
