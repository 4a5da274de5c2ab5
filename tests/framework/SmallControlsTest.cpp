// The flat picture button, the printer notice and the off-screen DC.
#include "framework/controls/BmpWnd.h"
#include "framework/controls/ButtonFlat.h"
#include "framework/dialogs/LumoraDialog.h"
#include "framework/views/MemDC.h"
#include "framework/views/VRNSplitterWnd.h"
#include "platform/gdi/ImageDC.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WindowGrab.h"
#include "resources/lumora/LumoraResources.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QScreen>
#include <QtWidgets/QLabel>

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

class Host : public CWnd {
public:
    Host() { CreateEx(0, nullptr, "host", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr); }
    ~Host() override { DestroyWindow(); }
};

TEST(ButtonFlat, PicturesSizeTheButtonAndFocusShowsTheOther) {
    const std::string dir = LUMORA_TEST_TMPDIR;
    QImage normal(24, 12, QImage::Format_RGB32), focus(24, 12, QImage::Format_RGB32);
    // Both pictures have the same size and differ only in colour, so a single pixel tells which
    // one is shown.
    normal.fill(QColor(0, 0, 255));
    focus.fill(QColor(255, 0, 0));
    ASSERT_TRUE(normal.save(QString::fromStdString(dir + "/normal.png")));
    ASSERT_TRUE(focus.save(QString::fromStdString(dir + "/focus.png")));
    Host host;
    CButtonFlat button;
    ASSERT_TRUE(button.Setup(&host, 1800, 5, 6, dir + "/normal.png", dir + "/focus.png"));
    // Without BS_NOTIFY a button does not send its parent the focus notifications.
    EXPECT_TRUE(button.GetStyle() & BS_NOTIFY);
    // The caption is the file name without its folder.
    EXPECT_EQ(button.GetWindowText(), "normal.png");
    RECT r;
    button.GetClientRect(&r);
    EXPECT_EQ(r.right, 24);
    EXPECT_EQ(r.bottom, 12);
    button.Invalidate();
    button.UpdateWindow();
    // QImage returns alpha in the top byte, so it is masked off. Here blue is the low byte, the
    // reverse of COLORREF.
    EXPECT_EQ(BackBufferOf(button.m_hWnd).pixel(10, 6) & 0xFFFFFF, 0x0000FFu);
    // Hovering takes the focus from the parent's windows and shows the other picture.
    host.SetFocus();
    button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
    EXPECT_EQ(GetFocus(), button.m_hWnd);
    button.Invalidate();
    button.UpdateWindow();
    EXPECT_EQ(BackBufferOf(button.m_hWnd).pixel(10, 6) & 0xFFFFFF, 0xFF0000u);

    CButtonFlat missing;
    // Missing files are no error: Setup succeeds, but the button has no size and no bitmap.
    ASSERT_TRUE(missing.Setup(&host, 1801, 0, 0, dir + "/none.png", dir + "/none2.png"));
    missing.GetClientRect(&r);
    EXPECT_EQ(r.right, 0);
    EXPECT_EQ(missing.m_normal.GetDib(), nullptr);
}

TEST(LumoraDialog, TextReplacesTheTemplates) {
    ScopedResourceModule lumora(LumoraResourceModule());
    CLumoraDialog dlg(nullptr);
    // Set before Create, which puts the text into the dialog while building it.
    dlg.m_text = "このプリンタでは使えません。";
    ASSERT_TRUE(dlg.Create(IDD_PRINTER_NOTICE));
    EXPECT_EQ(dlg.GetDlgItemText(IDC_PRINTER_NOTICE_TEXT), "このプリンタでは使えません。");
    dlg.DestroyWindow();
}

// The notice grows to the text it is given: as wide as the text's line up to
// the widest a box may be on the screen, as high as the wrapped lines need,
// its button still centred below the text.
TEST(LumoraDialog, GrowsToTheTextItIsGiven) {
    ScopedResourceModule lumora(LumoraResourceModule());
    // The widest text allowed is five eighths of this width, so the expectations below move with
    // the screen the test runs on.
    const int screen = QGuiApplication::primaryScreen()->availableGeometry().width();
    const std::string sentence = "選択されているプリンタでは、かんたん設定は使用できません。";
    const struct {
        const char* what;
        std::string text;
        bool grows;
    } cases[] = {
        {"a short text keeps the template's size", "使えません。", false},
        {"one line wider than the template", sentence, true},
        {"a paragraph wider than any box", sentence + sentence + sentence + sentence, true},
    };
    // Created without a text to learn the template's own size, which the cases are measured
    // against.
    CLumoraDialog plain(nullptr);
    ASSERT_TRUE(plain.Create(IDD_PRINTER_NOTICE));
    RECT templateSize;
    plain.GetClientRect(&templateSize);
    plain.DestroyWindow();
    // Gives a control's rectangle in the dialog's client coordinates. The screen rectangle is
    // mapped as two points, its top left and bottom right corners.
    auto place = [](CWnd& dlg, int id) {
        RECT r;
        ::GetWindowRect(::GetDlgItem(dlg.m_hWnd, id), &r);
        ::MapWindowPoints(nullptr, dlg.m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        return r;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CLumoraDialog dlg(nullptr);
        dlg.m_text = c.text;
        ASSERT_TRUE(dlg.Create(IDD_PRINTER_NOTICE));
        RECT client;
        dlg.GetClientRect(&client);
        EXPECT_EQ(client.right > templateSize.right, c.grows);
        auto* label = qobject_cast<QLabel*>(
            WidgetOfWindow(::GetDlgItem(dlg.m_hWnd, IDC_PRINTER_NOTICE_TEXT)));
        ASSERT_NE(label, nullptr);
        const RECT text = place(dlg, IDC_PRINTER_NOTICE_TEXT);
        const int width = text.right - text.left;
        const int advance =
            QFontMetrics(label->font()).horizontalAdvance(QString::fromStdString(c.text));
        // A line that has room stays whole; a longer one wraps at the widest.
        EXPECT_EQ(width >= advance, advance <= screen * 5 / 8);
        EXPECT_LE(width, screen * 5 / 8 + 2);
        // The label's own height for wrapped text must fit the space it was given, or the last
        // line would be cut off.
        EXPECT_LE(label->heightForWidth(width), text.bottom - text.top);
        const RECT ok = place(dlg, IDOK);
        EXPECT_GE(ok.top, text.bottom);
        EXPECT_LE(ok.bottom, client.bottom);
        // For a centred button left + right equals the client width. The sum doubles any shift, so
        // 3 allows for one and a half pixels of rounding.
        EXPECT_LE(std::abs(ok.left + ok.right - client.right), 3);
        EXPECT_LE(text.right, client.right);
        dlg.DestroyWindow();
    }
}

TEST(MemDC, CopiesToTheOriginWhenDone) {
    QImage target(20, 10, QImage::Format_RGB32);
    target.fill(Qt::white);
    CImageDC dc(target);
    {
        // The copy to the target happens when mem is destroyed, so the pixels are read only after
        // the block closes.
        CMemDC mem(&dc, 8, 4);
        mem.m_dc.FillSolidRect(0, 0, 20, 20, RGB(0, 0, 255)); // beyond 8 × 4 is lost
    }
    // (7, 3) is the last pixel copied; (8, 3) and (7, 4) are the first ones beyond the right and
    // bottom edges.
    EXPECT_EQ(target.pixel(7, 3) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(target.pixel(8, 3) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(target.pixel(7, 4) & 0xFFFFFF, 0xFFFFFFu);
    {
        CMemDC empty(&dc, 0, 5); // no bitmap: nothing copied
        empty.m_dc.FillSolidRect(0, 0, 5, 5, RGB(0, 255, 0));
    }
    // Still blue from the first block; a copy from the empty one would have left green.
    EXPECT_EQ(target.pixel(0, 0) & 0xFFFFFF, 0x0000FFu);
}

// A guide bar that tiles a plain yellow background behind its picture.
class GuideBar : public CWnd, public IGuideBackground {
public:
    int tiles = 0;
    GuideBar() { CreateEx(0, nullptr, "guide", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr); }
    ~GuideBar() override { DestroyWindow(); }
    // The fill is larger than any picture window in this test, so wherever the origin lies the
    // whole window is covered.
    void TileBackground(CDC* dc, CWnd*) override {
        ++tiles;
        dc->FillSolidRect(0, 0, 400, 400, RGB(255, 255, 0));
    }
};

TEST(BmpWnd, BitmapCentredAndCutMagentaShowsTheBarBehind) {
    // 30 × 10: blue with a magenta column at x 0.
    std::vector<uint32_t> px(30 * 10, 0x0000FF);
    for (int y = 0; y < 10; ++y)
        px[static_cast<size_t>(y * 30)] = 0xFF00FF;
    CBitmap bmp;
    ASSERT_TRUE(bmp.CreateBitmap(30, 10, 1, 32, px.data()));
    GuideBar bar;
    CBmpGuideBar picture;
    // Smaller than the bitmap on purpose: (20 - 30) / 2 = -5 and (6 - 10) / 2 = -2, so it is cut
    // on all four sides.
    ASSERT_TRUE(picture.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 0, 0, 20, 6, bar.m_hWnd,
                                 reinterpret_cast<HMENU>(1)));
    picture.SetBitmap(bmp);
    EXPECT_EQ(picture.m_bitmapWidth, 30);
    picture.Invalidate();
    picture.UpdateWindow();
    // The bar is asked once per paint, even though the picture hides all of the background here.
    EXPECT_EQ(bar.tiles, 1);
    const QImage img = BackBufferOf(picture.m_hWnd);
    // Centred: left -5, top -2; the magenta column falls outside, so all is blue.
    EXPECT_EQ(img.pixel(0, 0) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(img.pixel(19, 5) & 0xFFFFFF, 0x0000FFu);

    CBmpGuideBar wide;
    // Wider than the bitmap: (40 - 30) / 2 = 5, so the magenta column lands at x 5, blue starts at
    // 6 and x 1 lies outside the picture.
    ASSERT_TRUE(wide.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 0, 20, 40, 10, bar.m_hWnd,
                              reinterpret_cast<HMENU>(2)));
    wide.SetBitmap(bmp);
    wide.Invalidate();
    wide.UpdateWindow();
    const QImage w = BackBufferOf(wide.m_hWnd);
    EXPECT_EQ(w.pixel(5, 5) & 0xFFFFFF, 0xFFFF00u); // magenta: the bar's background
    EXPECT_EQ(w.pixel(6, 5) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(w.pixel(1, 5) & 0xFFFFFF, 0xFFFF00u); // beside the picture
}

// A frame that counts the splitter's collapse message.
class Frame : public CWnd {
public:
    int collapsed = 0;
    Frame() {
        // Mapped before the window exists, so no message can be missed.
        MapMessage(CVRNSplitterWnd::kColumnCollapsedMessage, [this](WPARAM, LPARAM) -> LRESULT {
            ++collapsed;
            return 0;
        });
        CreateEx(0, nullptr, "frame", WS_POPUP, 0, 0, 800, 400, nullptr, nullptr);
    }
    ~Frame() override { DestroyWindow(); }
};

TEST(VRNSplitterWnd, PropertyColumnTogglesBetweenZeroAnd300) {
    Frame frame;
    CVRNSplitterWnd splitter;
    ASSERT_TRUE(splitter.CreateStatic(&frame, 1, 2));
    ASSERT_TRUE(splitter.CreateView(0, 0, RUNTIME_CLASS(CWnd), SIZE{-1, 100}, nullptr));
    ASSERT_TRUE(splitter.CreateView(0, 1, RUNTIME_CLASS(CWnd), SIZE{100, 100}, nullptr));
    splitter.RecalcLayout();
    int current = 0, minimum = 0;
    splitter.GetColumnInfo(0, current, minimum);
    EXPECT_EQ(current, 300); // -1 asks for 300
    // The second step starts from the width the first one leaves. Collapsing sends the message
    // twice and restoring sends none; widthBefore only labels failures.
    const struct { int widthBefore, widthAfter, messages; } steps[] = {{300, 0, 2}, {0, 300, 0}};
    for (const auto& s : steps) {
        frame.collapsed = 0;
        splitter.TogglePane();
        splitter.GetColumnInfo(0, current, minimum);
        EXPECT_EQ(current, s.widthAfter) << s.widthBefore;
        EXPECT_EQ(frame.collapsed, s.messages) << s.widthBefore;
    }
    // The width is stored on collapsing and the restore leaves it alone.
    EXPECT_EQ(splitter.m_rememberedWidth, 300);
    // Restoring always gives 300, whatever the width before.
    splitter.TrackColumnSize(120, 0);
    splitter.RecalcLayout();
    splitter.TogglePane();
    EXPECT_EQ(splitter.m_rememberedWidth, 120);
    splitter.TogglePane();
    splitter.GetColumnInfo(0, current, minimum);
    EXPECT_EQ(current, 300);
    RECT pane;
    splitter.GetPane(0, 1)->GetWindowRect(&pane);
    // The right pane gets what the 800-wide frame has left after the first column and the bar.
    EXPECT_EQ(pane.right - pane.left, 800 - 300 - CSplitterWnd::kBarWidth);
}

} // namespace
