// What the text drawer leaves on a picture of one pixel per 0.1 mm.
#include <gtest/gtest.h>

#include <cmath>

#include <QtGui/QPainterPath>

#include "TextTestUtil.h"
#include "objects/text/DMDTextObjDrawer2.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/ImageDC.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 160, 0);

} // namespace

TEST(TextPaint, ShadowLiesHalfAMillimetreRightAndDownAtAnyAngle) {
    for (const int angle : {0, 90, 30}) {
        COwnedImageDC dc(400, 400);
        auto text = MakeText("■", {100, 100, 300, 300}, angle);
        text->Data().style = 0x08;
        text->Data().shadowColor = kRed;
        text->Draw(&dc, nullptr, nullptr);
        const QRect ink = BoxOf(dc.Image(), kBlack);
        const QRect all = InkBox(dc.Image());
        ASSERT_FALSE(ink.isEmpty()) << angle;
        // The shadow shows only where the text does not cover it: right and
        // below. Its box is the text's box moved by (5, 5).
        EXPECT_NEAR(all.right() - ink.right(), 5, 1) << angle;
        EXPECT_NEAR(all.bottom() - ink.bottom(), 5, 1) << angle;
        EXPECT_EQ(all.left(), ink.left()) << angle;
        EXPECT_EQ(all.top(), ink.top()) << angle;
        if (angle % 90 == 0) {
            EXPECT_EQ(PixelOf(dc.Image(), ink.right() + 3, ink.center().y()), kRed) << angle;
        }
    }
}

TEST(TextPaint, EdgedLettersHaveTheEdgeColourOnTheOutline) {
    COwnedImageDC dc(400, 300);
    auto text = MakeText("■", {100, 100, 300, 300});
    text->Data().style = 0x10;
    text->Data().edgeColor = kBlue;
    text->SetForeColor(kGreen);
    text->Draw(&dc, nullptr, nullptr);
    const QImage& img = dc.Image();
    const QRect ink = InkBox(img);
    ASSERT_GT(ink.width(), 40);
    const int cy = ink.center().y(), cx = ink.center().x();
    EXPECT_EQ(PixelOf(img, cx, cy), kGreen);
    // Walking in from each side, the first ink is the edge colour.
    int x = 0;
    while (x < img.width() && PixelOf(img, x, cy) == kWhite)
        ++x;
    EXPECT_EQ(PixelOf(img, x, cy), kBlue);
    x = img.width() - 1;
    while (x > 0 && PixelOf(img, x, cy) == kWhite)
        --x;
    EXPECT_EQ(PixelOf(img, x, cy), kBlue);
    EXPECT_EQ(BoxOf(img, kBlack), QRect());
}

TEST(TextPaint, UnderlineInItsColourShortOfTheCellsAtBothEnds) {
    for (const BYTE vertical : {0, 1}) {
        COwnedImageDC dc(400, 400);
        auto text = MakeText("AB漢", {100, 100, 350, 350});
        text->Data().style = 0x04;
        text->Data().underlineColor = kRed;
        text->Data().vertical = vertical;
        CapturingDrawer drawer(&dc, text.get());
        drawer.Draw(nullptr, nullptr);
        ASSERT_EQ(drawer.lines.size(), 1u);
        const auto [from, to] = drawer.lines[0];
        const int length = 423 + 423 + 846; // the line's cells
        if (vertical) {
            // Left of the column (its cells end at 3500 - 846), shadow room
            // and half the gap further.
            EXPECT_EQ(from.x, 3500 - 846 - 50 - 25);
            EXPECT_EQ(from.y, 1000 + 20);
            EXPECT_EQ(to.y, 1000 + length - 20);
        } else {
            EXPECT_EQ(CPoint(from), CPoint(1000 + 20, 1000 + 846));
            EXPECT_EQ(CPoint(to), CPoint(1000 + length - 20, 1000 + 846));
        }
        // On the picture: the underline colour, within the line's length.
        const QRect red = BoxOf(dc.Image(), kRed);
        ASSERT_FALSE(red.isEmpty());
        const QRect along = vertical ? red.transposed() : red;
        EXPECT_NEAR(vertical ? red.top() : red.left(), 102, 3);
        EXPECT_NEAR(vertical ? red.bottom() : red.right(), 100 + length / 10 - 2, 3);
        EXPECT_LE(along.height(), 7);
    }
    // With the shadow, the underline has a shadow of its own.
    COwnedImageDC dc(400, 400);
    auto text = MakeText("AB", {100, 100, 350, 350});
    text->Data().style = 0x0C;
    text->Data().underlineColor = kBlue;
    text->Data().shadowColor = kRed;
    CapturingDrawer drawer(&dc, text.get());
    drawer.Draw(nullptr, nullptr);
    ASSERT_EQ(drawer.lines.size(), 2u);
    EXPECT_EQ(drawer.lines[0].first.x, drawer.lines[1].first.x + 50);
    EXPECT_EQ(drawer.lines[0].first.y, drawer.lines[1].first.y + 50);
    EXPECT_FALSE(BoxOf(dc.Image(), kBlue).isEmpty());
}

TEST(TextPaint, NothingLeavesTheTurnedFrame) {
    for (const int angle : {0, 30, 200}) {
        COwnedImageDC dc(500, 500);
        auto text = MakeText("漢字漢字漢字\r\n漢字漢字漢字\r\nWWWWWW", {150, 180, 350, 320}, angle);
        text->Data().fontSize = 360;
        text->Data().style = 0x0C; // shadow and underline reach furthest
        text->Draw(&dc, nullptr, nullptr);
        // The frame as the object's rotor turns it, a pixel wider all round.
        const CRectRotor& rotor = text->GetRotor();
        QPolygonF frame;
        for (const int corner : {0, 1, 3, 2})
            frame << QPointF(rotor.GetCorner(corner).x, rotor.GetCorner(corner).y);
        QPainterPath inside;
        inside.addPolygon(frame);
        QPainterPathStroker stroker;
        stroker.setWidth(4);
        inside = inside.united(stroker.createStroke(inside));
        int ink = 0, outside = 0;
        for (int y = 0; y < 500; ++y)
            for (int x = 0; x < 500; ++x)
                if (PixelOf(dc.Image(), x, y) != kWhite) {
                    ++ink;
                    if (!inside.contains(QPointF(x + 0.5, y + 0.5))) ++outside;
                }
        EXPECT_GT(ink, 2000) << angle;
        EXPECT_EQ(outside, 0) << angle;
    }
    // The caller's region clips as well.
    COwnedImageDC dc(500, 500);
    auto text = MakeText("■■■", {100, 100, 400, 400});
    CRgn left;
    left.CreateRectRgn(0, 0, 150, 500);
    text->Draw(&dc, &left, nullptr);
    const QRect ink = InkBox(dc.Image());
    EXPECT_GE(ink.left(), 100);
    EXPECT_LE(ink.right(), 149);
}

TEST(TextPaint, ZeroFrameDrawsNothing) {
    COwnedImageDC dc(100, 100);
    auto text = MakeText("ABC", {0, 0, 0, 0});
    text->Draw(&dc, nullptr, nullptr);
    EXPECT_EQ(InkBox(dc.Image()), QRect());
    // An empty text measures nothing and draws nothing.
    auto empty = MakeText("", {10, 10, 90, 90});
    empty->Draw(&dc, nullptr, nullptr);
    EXPECT_EQ(InkBox(dc.Image()), QRect());
    CDMDTextObjDrawer2 drawer(&dc, empty.get());
    EXPECT_EQ(CPoint(drawer.MeasureText()), CPoint(0, 0));
    // The text colour is set back after drawing.
    dc.SetTextColor(RGB(1, 2, 3));
    auto colored = MakeText("A", {10, 10, 90, 90});
    colored->SetForeColor(kRed);
    colored->Draw(&dc, nullptr, nullptr);
    EXPECT_EQ(dc.GetTextColor(), RGB(1, 2, 3));
}

// Lines of large type run out of the bottom of a turned frame, which cuts
// them off. A small picture wholly inside the frame, one wholly outside it
// and one across its edge each show what the same part of a large picture
// shows: the frame clips alike whether it covers the picture, misses it or
// crosses it.
TEST(TextPaint, ATurnedFrameClipsAlikeOnLargeAndSmallPictures) {
    auto text = MakeText("■■■\r\n■■■\r\n■■■\r\n■■■\r\n■■■\r\n■■■", {60, 60, 240, 240}, 30);
    text->Data().fontSize = 160;
    COwnedImageDC whole(300, 300);
    text->Draw(&whole, nullptr, nullptr);
    const QImage& big = whole.Image();
    ASSERT_FALSE(BoxOf(big, kBlack).isEmpty());
    // No ink outside the frame (turned either way: the test need not know
    // which way the angle runs), though the lines run past its bottom.
    auto inFrame = [](QPoint p, double degrees) {
        const double a = degrees * M_PI / 180, dx = p.x() + 0.5 - 150, dy = p.y() + 0.5 - 150;
        const double x = dx * std::cos(a) - dy * std::sin(a),
                     y = dx * std::sin(a) + dy * std::cos(a);
        return std::abs(x) <= 91 && std::abs(y) <= 91;
    };
    int outside = 0;
    for (int y = 0; y < big.height(); ++y)
        for (int x = 0; x < big.width(); ++x)
            if (PixelOf(big, x, y) == kBlack && !inFrame({x, y}, 30) && !inFrame({x, y}, -30))
                ++outside;
    EXPECT_EQ(outside, 0);
    auto tall = MakeText("■■■\r\n■■■\r\n■■■\r\n■■■\r\n■■■\r\n■■■", {60, 60, 240, 600}, 30);
    tall->Data().fontSize = 160;
    COwnedImageDC unclipped(700, 700);
    tall->Draw(&unclipped, nullptr, nullptr);
    auto inked = [](const QImage& img) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += PixelOf(img, x, y) == kBlack;
        return n;
    };
    EXPECT_GT(inked(unclipped.Image()), inked(big) * 5 / 4) << "the lines run past the frame";
    int shown = 0;
    for (const QPoint at : {QPoint(140, 140), QPoint(120, 170), QPoint(4, 4), QPoint(250, 270),
                            QPoint(60, 230), QPoint(200, 60)}) {
        COwnedImageDC part(24, 24);
        const POINT offset{-at.x(), -at.y()};
        text->Draw(&part, nullptr, &offset);
        EXPECT_EQ(part.Image(), big.copy(QRect(at, QSize(24, 24)))) << at.x() << "," << at.y();
        shown += !BoxOf(part.Image(), kBlack).isEmpty();
    }
    EXPECT_GE(shown, 2);
}
