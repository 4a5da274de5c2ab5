// Work areas with two monitors side by side (left 1280 × 1024, right 1920 ×
// 1080 at x 1280): saved dialog positions are pulled into the work area of
// the monitor nearest their centre.
#include "FrameworkTestUtil.h"

#include "framework/MultiMonitor.h"
#include "framework/dialogs/VRNDialog.h"

#include <gtest/gtest.h>

namespace {

bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(Monitors, EachPointAnswersForItsNearestMonitor) {
    ASSERT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
    CMultiMonitor m;
    ASSERT_TRUE(m.Init());
    RECT r;
    ASSERT_TRUE(m.GetWorkArea(100, 100, &r));
    EXPECT_TRUE(Same(r, RECT{0, 0, 1280, 1024}));
    ASSERT_TRUE(m.GetWorkArea(2000, 100, &r));
    EXPECT_TRUE(Same(r, RECT{1280, 0, 3200, 1080}));
    ASSERT_TRUE(m.GetMonitorRect(9000, 5000, &r)); // beyond both: the nearest
    EXPECT_TRUE(Same(r, RECT{1280, 0, 3200, 1080}));
}

class Saved : public CVRNDialog {
public:
    Saved() : CVRNDialog(IDD_HELPTEST, nullptr) {}
};

TEST(Monitors, RestoredPositionsStayOnAMonitor) {
    ScopedTestDialogs dialogs;
    std::string stored;
    struct Section : CProfileSection {
        std::string& value;
        explicit Section(std::string& v) : value(v) {}
        bool WriteString(const std::string&, const std::string& v) override {
            value = v;
            return true;
        }
        std::string GetString(const std::string&) override { return value; }
    };
    SetAppSectionOpener(
        [&](const std::string&, bool) { return std::make_unique<Section>(stored); });
    CWnd main;
    main.CreateEx(0, nullptr, "main", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr);
    AfxSetMainWnd(&main);
    struct Case {
        const char* stored;
        RECT expected;
    };
    const Case cases[] = {
        {"0100 0100 2100 0400", {0, 100, 1280, 400}}, // 2000 wide on the 1280 monitor: its width
        {"1150 0100 1350 0300",
         {1080, 100, 1280, 300}}, // centre on the left monitor: pulled back in
        {"9000 0100 9200 0300", {3000, 100, 3200, 300}}, // a monitor that is gone: the nearest one
        {"-100 -050 0100 0150", {0, 0, 200, 200}},       // above and left of the screen
    };
    for (const auto& c : cases) {
        stored = c.stored;
        Saved dlg;
        ASSERT_TRUE(dlg.Create(IDD_HELPTEST));
        RECT r;
        dlg.GetWindowRect(&r);
        EXPECT_TRUE(Same(r, c.expected))
            << c.stored << " -> " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
        dlg.m_hWnd ? (void)::DestroyWindow(dlg.m_hWnd) : (void)0;
    }
    AfxSetMainWnd(nullptr);
    SetAppSectionOpener(nullptr);
    main.DestroyWindow();
}

} // namespace
