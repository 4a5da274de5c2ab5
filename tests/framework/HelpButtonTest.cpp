// The frame's HELP button.
#include "framework/controls/IHelpButton.h"
#include "platform/gdi/GdiObject.h"
#include "platform/ui/Resources.h"
#include "resources/lumora/LumoraResources.h"

#include <gtest/gtest.h>

namespace {

// An owner window that counts the WM_APP + 9 messages it gets, the number the test hands to
// SetNotify.
class Owner : public CWnd {
public:
    int helps = 0;
    Owner() {
        MapMessage(WM_APP + 9, [this](WPARAM, LPARAM) -> LRESULT {
            ++helps;
            return 0;
        });
        CreateEx(0, nullptr, "owner", WS_POPUP, 0, 0, 300, 100, nullptr, nullptr);
    }
    // Destroys the window while the counter its handler uses still exists.
    ~Owner() override { DestroyWindow(); }
};

TEST(IHelpButton, HiddenBitmapButtonThatNotifiesOnRelease) {
    ScopedResourceModule lumora(LumoraResourceModule());
    Owner owner;
    CIHelpButton button;
    ASSERT_TRUE(button.Create(&owner, 0xE800));
    EXPECT_FALSE(button.IsWindowVisible());
    EXPECT_EQ(button.GetWindowText(), "HELP");
    EXPECT_TRUE(button.GetExStyle() & WS_EX_TOOLWINDOW);
    EXPECT_EQ(button.GetStyle() & 0x0F80u, 0x0F80u);
    BITMAP bm{};
    ASSERT_NE(button.GetBitmap(), nullptr);
    CBitmap::FromHandle(static_cast<HBITMAP>(button.GetBitmap()))->GetBitmap(&bm);
    RECT r;
    button.GetClientRect(&r);
    // The client area is the bitmap plus 2 pixels in both directions: a 40 pixel wide bitmap gives
    // a width of 42.
    EXPECT_EQ(r.right, bm.bmWidth + 2);
    EXPECT_EQ(r.bottom, bm.bmHeight + 2);
    button.SendMessage(WM_LBUTTONUP, 0, 0); // no window to tell yet
    EXPECT_EQ(owner.helps, 0);
    button.SetNotify(&owner, WM_APP + 9);
    // The count is checked without pumping messages in between, so the button has to send its
    // notification, not post it.
    button.SendMessage(WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(owner.helps, 1);
}

} // namespace
