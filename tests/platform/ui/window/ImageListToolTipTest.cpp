// Image lists cut from a masked strip, and the tooltip control's tools,
// texts and delays on the test clock.
#include "WindowTestUtil.h"

#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/ImageDC.h"
#include "platform/ui/controls/ImageList.h"
#include "platform/ui/controls/ToolTipCtrl.h"

#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Checks image lists by drawing them into small in-memory pictures and reading single pixels back,
// and checks tooltips by feeding mouse messages and moving a timer clock by hand. The image tests
// share one generated strip, whose bitmap goes into a list that is then drawn through a device
// context. The tooltip tests share a fixture that owns a window and its tip. Their steps depend on
// order, since each one starts from the tool, delay and visibility the previous step left behind.
constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr COLORREF kGreen = RGB(0, 128, 0);

// Three 4 x 4 pictures: picture i has colour i in its left half and
// magenta in its right half.
CBitmap* MakeStrip(CBitmap& bitmap) {
    const COLORREF colours[3] = {RGB(255, 0, 0), RGB(0, 0, 255), RGB(10, 20, 30)};
    std::vector<uint32_t> bits(12 * 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 12; ++x) {
            // The remainder picks the half and the quotient picks the picture. For x = 5, 5 % 4 =
            // 1 is in the left half and 5 / 4 = 1 gives blue; for x = 7 the remainder 3 gives
            // magenta.
            const COLORREF c = x % 4 < 2 ? colours[x / 4] : kMagenta;
            // A COLORREF keeps red in its low byte, while the 32-bit pixels keep blue there, so
            // the channels are swapped. RGB(10, 20, 30) is 0x1E140A and is stored as 0x0A141E.
            bits[static_cast<size_t>(y * 12 + x)] =
                (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
        }
    }
    bitmap.CreateBitmap(12, 4, 1, 32, bits.data());
    return &bitmap;
}

COLORREF At(const QImage& img, int x, int y) {
    // Turns Qt's channel order back into a COLORREF, so that results compare directly with RGB()
    // values.
    const QRgb p = img.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

TEST(ImageList, PicturesFromAMaskedStripDrawTransparently) {
    CBitmap strip;
    CImageList list;
    ASSERT_TRUE(list.Create(4, 4, ILC_COLOR24 | ILC_MASK, 0, 0));
    // The result is the index of the first new picture. A strip 12 wide cut at 4 gives three
    // pictures, 0 to 2.
    EXPECT_EQ(list.Add(MakeStrip(strip), kMagenta), 0);
    EXPECT_EQ(list.GetImageCount(), 3);
    int cx = 0, cy = 0;
    EXPECT_TRUE(ImageList_GetIconSize(list, &cx, &cy));
    EXPECT_EQ(cx, 4);
    EXPECT_EQ(cy, 4);

    const struct {
        UINT style;
        COLORREF left, right;
    } cases[] = {
        {ILD_TRANSPARENT, RGB(0, 0, 255), kGreen},    // the device shows through
        {ILD_NORMAL, RGB(0, 0, 255), kGreen},         // no background colour: transparent too
        {ILD_MASK, RGB(0, 0, 0), RGB(255, 255, 255)}, // the mask itself
    };
    for (const auto& c : cases) {
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(QColor(0, 128, 0));
        {
            // The inner scope ends the device context before the pixels are read.
            CImageDC dc(img);
            EXPECT_TRUE(list.Draw(&dc, 1, POINT{2, 2}, c.style));
        }
        // Picture 1 drawn at (2, 2) covers x and y from 2 to 5. So (2, 3) is in its left, blue
        // half, (5, 3) is in its masked half, and x = 1 and x = 6 lie just outside.
        EXPECT_EQ(At(img, 2, 3), c.left) << c.style;
        EXPECT_EQ(At(img, 5, 3), c.right) << c.style;
        EXPECT_EQ(At(img, 1, 3), kGreen) << c.style; // outside the picture
        EXPECT_EQ(At(img, 6, 3), kGreen) << c.style;
    }

    // A background colour fills the transparent part unless drawn transparently.
    list.SetBkColor(RGB(255, 255, 0));
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(QColor(0, 128, 0));
    {
        CImageDC dc(img);
        list.Draw(&dc, 2, POINT{0, 0}, ILD_NORMAL);
    }
    EXPECT_EQ(At(img, 0, 0), RGB(10, 20, 30));
    EXPECT_EQ(At(img, 3, 0), RGB(255, 255, 0));

    // Out of range draws nothing; -1 removes everything.
    QImage untouched(4, 4, QImage::Format_RGB32);
    untouched.fill(QColor(0, 128, 0));
    {
        CImageDC dc(untouched);
        // With three pictures the last valid index is 2, so 3 is the first one past the end.
        EXPECT_FALSE(list.Draw(&dc, 3, POINT{0, 0}, ILD_NORMAL));
        EXPECT_FALSE(list.Draw(&dc, -1, POINT{0, 0}, ILD_NORMAL));
    }
    EXPECT_EQ(At(untouched, 0, 0), kGreen);
    EXPECT_TRUE(list.Remove(-1));
    EXPECT_EQ(list.GetImageCount(), 0);
}

TEST(ImageList, UnmaskedListsAndSeparateMasks) {
    CBitmap strip;
    MakeStrip(strip);
    // Without ILC_MASK the magenta is just a colour.
    HIMAGELIST plain = ImageList_Create(4, 4, ILC_COLOR24, 0, 0);
    EXPECT_EQ(ImageList_AddMasked(plain, strip, kMagenta), 0);
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(QColor(0, 128, 0));
    {
        CImageDC dc(img);
        // ILD_TRANSPARENT changes nothing here, because the list has no mask to apply.
        ImageList_Draw(plain, 0, dc.GetSafeHdc(), 0, 0, ILD_TRANSPARENT);
    }
    EXPECT_EQ(At(img, 3, 3), kMagenta);
    EXPECT_TRUE(ImageList_Destroy(plain));
    // The handle is stale by now: destroying it again must fail and asking for its count must give
    // 0.
    EXPECT_FALSE(ImageList_Destroy(plain));
    EXPECT_EQ(ImageList_GetImageCount(plain), 0);

    // A mask bitmap: white marks transparent pixels (here the top row).
    HIMAGELIST masked = ImageList_Create(4, 4, ILC_COLOR24 | ILC_MASK, 0, 0);
    // Zero is black, which marks a pixel as opaque. The loop then whitens the first 12 entries,
    // which are row 0 across all three pictures.
    std::vector<uint32_t> maskBits(12 * 4, 0);
    for (int x = 0; x < 12; ++x)
        maskBits[static_cast<size_t>(x)] = 0xFFFFFF;
    CBitmap mask;
    mask.CreateBitmap(12, 4, 1, 32, maskBits.data());
    EXPECT_EQ(ImageList_Add(masked, strip, mask), 0);
    EXPECT_EQ(ImageList_GetImageCount(masked), 3);
    img.fill(QColor(0, 128, 0));
    {
        CImageDC dc(img);
        ImageList_Draw(masked, 0, dc.GetSafeHdc(), 0, 0, ILD_TRANSPARENT);
    }
    EXPECT_EQ(At(img, 0, 0), kGreen);
    EXPECT_EQ(At(img, 0, 1), RGB(255, 0, 0));
    // No colour key was given, so magenta below the top row is drawn like any other colour.
    EXPECT_EQ(At(img, 3, 1), kMagenta);
    ImageList_Destroy(masked);
}

// ---- tooltips ---------------------------------------------------------------------------
struct TipOwner {
    HWND wnd = MakeRecorder();
    CWnd owner;
    CToolTipCtrl tip;
    TipOwner() {
        MoveWindow(wnd, 0, 0, 200, 100, FALSE);
        owner.Attach(wnd);
        EXPECT_TRUE(tip.Create(&owner));
    }
    ~TipOwner() {
        // Detaching first leaves the CWnd without a handle, so its destructor has no window to
        // destroy a second time. The tip member is destroyed only after this body has run.
        owner.Detach();
        DestroyWindow(wnd);
    }
    void MoveTo(int x, int y) {
        MSG msg{wnd, WM_MOUSEMOVE, 0, MAKELPARAM(x, y), 0, {x, y}};
        // The message is handed straight to the tip and is not sent to the window, so a test
        // without subclassing must call this for the tip to notice the pointer.
        tip.RelayEvent(&msg);
    }
    bool Shown() const { return IsWindowVisible(tip.m_hWnd) != FALSE; }
};

TEST(ToolTipCtrl, ShowsAfterTheInitialDelayAndPopsAfterAutopop) {
    TipOwner t;
    const RECT left{0, 0, 100, 100}, right{100, 0, 200, 100};
    EXPECT_TRUE(t.tip.AddTool(&t.owner, "左のヒント", &left, 1));
    EXPECT_TRUE(t.tip.AddTool(&t.owner, "右", &right, 2));
    EXPECT_EQ(t.tip.GetToolCount(), 2);
    // The defaults stand in a fixed ratio: autopop is ten times the initial delay and reshow a
    // fifth of it.
    EXPECT_EQ(t.tip.GetDelayTime(TTDT_INITIAL), 500);
    EXPECT_EQ(t.tip.GetDelayTime(TTDT_AUTOPOP), 5000);
    EXPECT_EQ(t.tip.GetDelayTime(TTDT_RESHOW), 100);

    t.MoveTo(10, 10);
    AdvanceTimerClock(300);
    t.MoveTo(12, 10); // the pointer must rest for the whole delay
    // The move at 300 ms restarts the wait, so the tip is due at 800 ms, not 500. Stopping at 799
    // and then adding 1 pins the exact moment.
    AdvanceTimerClock(499);
    EXPECT_FALSE(t.Shown());
    AdvanceTimerClock(1);
    ASSERT_TRUE(t.Shown());
    RECT r;
    GetWindowRect(t.tip.m_hWnd, &r);
    // GetWindowRect answers in screen coordinates, so the last pointer position must be converted
    // before comparing.
    POINT pointer{12, 10};
    ClientToScreen(t.wnd, &pointer);
    EXPECT_EQ(r.left, pointer.x);
    EXPECT_GT(r.top, pointer.y);
    EXPECT_GT(r.right - r.left, 20);

    // To the next tool while shown: the reshow delay.
    t.MoveTo(150, 10);
    EXPECT_FALSE(t.Shown());
    // Only 100 ms pass, so a wait of the full initial delay would fail here.
    AdvanceTimerClock(100);
    EXPECT_TRUE(t.Shown());
    AdvanceTimerClock(4999);
    EXPECT_TRUE(t.Shown());
    AdvanceTimerClock(1);
    EXPECT_FALSE(t.Shown());
    // Timed out: not again until the pointer leaves the tool.
    t.MoveTo(151, 10);
    // x = 151 is still in the right tool, and 1000 ms is longer than both the initial and the
    // reshow delay.
    AdvanceTimerClock(1000);
    EXPECT_FALSE(t.Shown());
    t.MoveTo(50, 10);
    AdvanceTimerClock(500);
    EXPECT_TRUE(t.Shown());

    // A click puts it away; so does deactivating, which also stops new tips.
    MSG click{t.wnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 10), 0, {50, 10}};
    t.tip.RelayEvent(&click);
    EXPECT_FALSE(t.Shown());
    t.tip.Activate(FALSE);
    t.MoveTo(150, 10);
    AdvanceTimerClock(1000);
    EXPECT_FALSE(t.Shown());
    t.tip.Activate(TRUE);
    // The tip needs a fresh move after reactivation; this one starts the 500 ms wait.
    t.MoveTo(150, 12);
    AdvanceTimerClock(500);
    EXPECT_TRUE(t.Shown());
    t.tip.Pop();
    EXPECT_FALSE(t.Shown());

    // Off every tool nothing shows.
    t.MoveTo(250, 10);
    AdvanceTimerClock(1000);
    EXPECT_FALSE(t.Shown());

    // The one-argument form sets all three delays from one value: 1000 gives 1000, 10000 and 200.
    // The two-argument form below changes just the one it names.
    t.tip.SetDelayTime(1000);
    EXPECT_EQ(t.tip.GetDelayTime(TTDT_INITIAL), 1000);
    EXPECT_EQ(t.tip.GetDelayTime(TTDT_AUTOPOP), 10000);
    EXPECT_EQ(t.tip.GetDelayTime(TTDT_RESHOW), 200);
    t.tip.SetDelayTime(TTDT_INITIAL, 50);
    t.MoveTo(20, 20);
    AdvanceTimerClock(50);
    EXPECT_TRUE(t.Shown());
}

// The owner answers TTN_GETDISPINFO with the tool id's text (id 3: none).
LRESULT AnswerTips(HWND h, UINT m, WPARAM w, LPARAM l) {
    // The message is tested first because lParam points to an NMHDR only for WM_NOTIFY.
    if (m == WM_NOTIFY && reinterpret_cast<NMHDR*>(l)->code == TTN_GETDISPINFO) {
        auto* di = reinterpret_cast<NMTTDISPINFO*>(l);
        if (di->hdr.idFrom != 3)
            std::snprintf(di->szText, sizeof(di->szText), "tool %d",
                          static_cast<int>(di->hdr.idFrom));
        return 0;
    }
    return DefWindowProc(h, m, w, l);
}

TEST(ToolTipCtrl, TextsFromTheToolOrItsWindow) {
    TipOwner t;
    SetWindowLongPtr(t.wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AnswerTips));
    const RECT a{0, 0, 50, 50}, b{50, 0, 100, 50}, c{100, 0, 150, 50};
    // A null text makes the tip ask the owner window, which now answers through AnswerTips.
    t.tip.AddTool(&t.owner, nullptr, &a, 1);
    t.tip.AddTool(&t.owner, nullptr, &c, 3);
    t.tip.AddTool(&t.owner, "固定", &b, 2);
    EXPECT_EQ(t.tip.GetText(&t.owner, 1), "tool 1");
    EXPECT_EQ(t.tip.GetText(&t.owner, 2), "固定");
    t.tip.UpdateTipText("更新", &t.owner, 2);
    EXPECT_EQ(t.tip.GetText(&t.owner, 2), "更新");

    t.MoveTo(10, 10);
    AdvanceTimerClock(500);
    EXPECT_TRUE(t.Shown());
    // A tool whose text comes back empty shows no tip.
    t.MoveTo(110, 10);
    AdvanceTimerClock(1000);
    EXPECT_FALSE(t.Shown());

    t.tip.DelTool(&t.owner, 1);
    EXPECT_EQ(t.tip.GetToolCount(), 2);
    // This point lay in the deleted tool's rectangle, and no remaining tool covers it.
    t.MoveTo(10, 10);
    AdvanceTimerClock(1000);
    EXPECT_FALSE(t.Shown());

    // A whole-window tool.
    t.tip.AddTool(&t.owner, "窓");
    // y = 80 is below the 50-high rectangles, so only the whole-window tool can match.
    t.MoveTo(10, 80);
    AdvanceTimerClock(500);
    EXPECT_TRUE(t.Shown());
}

TEST(ToolTipCtrl, SubclassedToolsPassTheirMouseOnThemselves) {
    TipOwner t;
    HWND child = MakeRecorder(t.wnd, 5);
    // TTF_IDISHWND makes the id a window handle, so the tool is the child window itself and the
    // rectangle stays empty. TTF_SUBCLASS lets the tip hook the child's procedure, which is why no
    // RelayEvent call follows.
    TOOLINFO ti{sizeof(TOOLINFO),
                TTF_IDISHWND | TTF_SUBCLASS,
                t.wnd,
                reinterpret_cast<UINT_PTR>(child),
                RECT{0, 0, 0, 0},
                nullptr,
                const_cast<char*>("子"),
                0};
    t.tip.SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti));
    SendMessage(child, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    AdvanceTimerClock(500);
    EXPECT_TRUE(t.Shown());
    // Drops the earlier mouse move, so that the list below holds the click alone.
    Seen().clear();
    SendMessage(child, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_FALSE(t.Shown());
    // The window's own procedure still hears everything; its parent hears TTN_POP.
    const auto heard = [child] {
        std::vector<UINT> messages;
        for (const SeenMessage& m : Seen()) {
            if (m.hwnd == child) messages.push_back(m.message);
        }
        return messages;
    };
    // Exactly one entry shows that the hook passes the click on, and does so once.
    EXPECT_EQ(heard(), (std::vector<UINT>{WM_LBUTTONDOWN}));
    // Without the tooltip the window has its own procedure back.
    const LONG_PTR hooked = GetWindowLongPtr(child, GWLP_WNDPROC);
    t.tip.DestroyWindow();
    EXPECT_NE(GetWindowLongPtr(child, GWLP_WNDPROC), hooked);
    Seen().clear();
    SendMessage(child, WM_MOUSEMOVE, 0, MAKELPARAM(6, 6));
    EXPECT_EQ(heard(), (std::vector<UINT>{WM_MOUSEMOVE}));
}

} // namespace
