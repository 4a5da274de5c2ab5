#pragma once
// The band container inside the right-hand pane's base bar.
#include "platform/ui/bars/ReBar.h"

class CVRNReBar : public CReBar {
    DECLARE_DYNCREATE(CVRNReBar)
public:
    // Creation style of the container: visible, clipping, variable height,
    // fixed order, sized to its bands.
    static constexpr DWORD kCreateStyle = 0x16002A00;

    CVRNReBar();
    // A band for the child at the end: no gripper, variable height, at least
    // 10 wide, between the two heights (a negative minimum takes the rest),
    // its id the band count before it. TRUE when the container takes it.
    BOOL AddBand(CWnd* child, int minHeight, int maxHeight);

protected:
    int OnCreate(CREATESTRUCT* cs) override;
};
