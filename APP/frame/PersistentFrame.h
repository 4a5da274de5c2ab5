#pragma once
// A frame that comes back where the user left it: its normal rectangle is
// restored when the window is made and stored, with the minimised and
// maximised state, when it is destroyed (profile section "Window size").
#include <string>

#include "platform/ui/docview/FrameWnd.h"

class CPersistentFrame : public CFrameWnd {
    DECLARE_DYNAMIC(CPersistentFrame)
public:
    CPersistentFrame() = default;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(CREATESTRUCT* cs) override;
    void OnDestroy() override;

    // The stored "Rect" text turned into a window rectangle in screen
    // coordinates, kept inside the work area it belongs to: nothing a stored
    // value says may put the frame off every screen. FALSE for an empty text.
    static BOOL RestoreRect(const std::string& stored, RECT& rect);
    // The first window when the profile holds none: most of the primary work area.
    static RECT FirstRect();
};
