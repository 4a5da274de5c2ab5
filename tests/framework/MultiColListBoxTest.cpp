// The two-column owner-drawn list box.
#include "framework/controls/MultiColListBox.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/ScreenDC.h"
#include "platform/ui/WindowGrab.h"

#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Host : public CWnd {
public:
    Host() { CreateEx(0, nullptr, "host", WS_POPUP, 200, 200, 400, 300, nullptr, nullptr); }
    ~Host() override { DestroyWindow(); }
};

class TwoColumns : public CMultiColListBox {
public:
    std::vector<std::pair<std::string, std::string>> rows;
    int greyFrom = 99; // rows from here prepare their cells themselves (grey)
    std::string GetColumnText(int item, int column) override {
        return column == 0 ? rows.at(item).first : rows.at(item).second;
    }
    bool IsEntryDisabled(CDC* dc, int item, const RECT& cell) override {
        if (item < greyFrom) return false;
        dc->FillSolidRect(&cell, RGB(128, 128, 128));
        return true;
    }
};

bool IsInk(QRgb p) {
    return qRed(p) < 100 && qGreen(p) < 100 && qBlue(p) < 100;
}

// Dark pixels in the columns [from, to) of the image, the split line excluded by the caller.
int InkBetween(const QImage& img, int from, int to) {
    int n = 0;
    for (int y = 1; y < img.height() - 1; ++y)
        for (int x = from; x < to; ++x)
            n += IsInk(img.pixel(x, y));
    return n;
}

QImage DrawRow(TwoColumns& box, int item, UINT state = 0) {
    QImage img(200, 20, QImage::Format_RGB32);
    img.fill(Qt::white);
    CScreenDC dc(img);
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_LISTBOX;
    dis.itemID = static_cast<UINT>(item);
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = state;
    dis.hwndItem = box.m_hWnd;
    dis.hDC = dc.m_hDC;
    dis.rcItem = RECT{0, 0, 200, 20};
    box.DrawItem(&dis);
    return img;
}

TEST(MultiColListBox, EachColumnStaysInItsHalfWithAnEllipsis) {
    Host host;
    TwoColumns box;
    ASSERT_TRUE(
        box.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED, {0, 0, 200, 100}, &host, 1700));
    const std::string longText(60, 'W');
    box.rows = {{longText, ""}, {"", longText}, {"ab", "cd"}};

    // Column 0 long: ink reaches the end of the left half and nothing passes the split.
    const QImage left = DrawRow(box, 0);
    EXPECT_GT(InkBetween(left, 80, 99), 0);
    EXPECT_EQ(InkBetween(left, 101, 200), 0);
    // The ellipsis: the last few pixels before the split hold dots, not a full W,
    // so that there is less ink there than in a stretch of W's.
    EXPECT_LT(InkBetween(left, 90, 99), InkBetween(left, 10, 19));

    const QImage right = DrawRow(box, 1);
    EXPECT_EQ(InkBetween(right, 0, 100), 0);
    EXPECT_GT(InkBetween(right, 180, 199), 0);

    // The split line runs down the whole item.
    const QImage plain = DrawRow(box, 2);
    for (int y = 0; y < 20; ++y)
        EXPECT_TRUE(IsInk(plain.pixel(100, y))) << y;
}

TEST(MultiColListBox, SelectionColoursAndCellsTheSubclassPrepared) {
    Host host;
    TwoColumns box;
    ASSERT_TRUE(
        box.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED, {0, 0, 200, 100}, &host, 1700));
    box.rows = {{"", ""}, {"", ""}};
    box.greyFrom = 1;
    const QImage selected = DrawRow(box, 0, ODS_SELECTED);
    const COLORREF h = GetSysColor(COLOR_HIGHLIGHT);
    EXPECT_EQ(selected.pixel(50, 10), qRgb(GetRValue(h), GetGValue(h), GetBValue(h)));
    const QImage grey = DrawRow(box, 1, ODS_SELECTED);
    EXPECT_EQ(grey.pixel(50, 10), qRgb(128, 128, 128)) << "the prepared cell is not overfilled";
    EXPECT_EQ(grey.pixel(150, 10), qRgb(128, 128, 128));
}

TEST(MultiColListBox, ItemHeightFollowsTheFont) {
    Host host;
    TwoColumns box;
    ASSERT_TRUE(
        box.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED, {0, 0, 200, 100}, &host, 1700));
    CFont font;
    font.CreateFont(-15, 0, 0, 0, 400, 0, 0, 0, 128, 0, 0, 0, 0, "ＭＳ ゴシック");
    box.SetFont(static_cast<HFONT>(font));
    MEASUREITEMSTRUCT mis{};
    box.MeasureItem(&mis);
    EXPECT_EQ(mis.itemHeight, 19u);
    EXPECT_EQ(mis.itemWidth, 204u);
    box.DestroyWindow();
}

} // namespace
